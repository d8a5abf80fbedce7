// Recording a received box on the reception plant, with the real palletizing
// frame and label jobs writing ZPL to a FIFO port: the row's columns, its lot
// and expected box, the box read twice, a hook rack's boxes and weights, a
// failure in the middle that leaves nothing behind (rows, lots, tags, pallets,
// labels), a full pallet closed and labelled after the commit, the reception
// pallet, a box kept without a label, and the messages of the recording shown
// only once its transaction has ended, in order.

#include <QDir>
#include <QTemporaryDir>

#include "pallets/U_FramePaletizar.h"
#include "reception/MensagensAdiadas.h"
#include "support/LabelJobs.h"
#include "support/PortCapture.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;
using D = TF_Recepcao_Produto_Detalhe;

QString U(const char* s) { return QString::fromUtf8(s); }

class GravacaoCaixaTest : public ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    qputenv("ClientName", "RECEPCAO01");
    pasta = QDir::currentPath();
    QDir::setCurrent(temporaria.path());
    TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(0);
    lpt = std::make_unique<testsupport::PortCapture>(QStringLiteral("LPT1"));
    // Box, pallet and hook-rack labels, one line each.
    layout(40, "SELECT :NUMERO_CAIXA CAIXA FROM DUAL", "CX<<CAIXA>>");
    layout(41, "SELECT :ID_PALLET PALLET FROM DUAL", "PL<<PALLET>>");
    layout(42, "SELECT :ID_GANCHEIRA GANCHEIRA FROM DUAL", "GA<<GANCHEIRA>>");
    Exec(QStringLiteral("DELETE FROM KESTO_PCP.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETROS (CODIGO_EMPRESA, LAYOUT_GANCHEIRA, LAYOUT_PALLET_HOMOGENEO) "
                        "VALUES (1, 42, 41)"));
    // Palletizing needs the station's printer.
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, "
                        "PORTA_IMPRESSORA_1) VALUES (1, 1, 'RECEPCAO01', 'LPT1')"));
  }
  void TearDown() override {
    EXPECT_TRUE(testsupport::WaitForLabelJobs());
    lpt.reset();
    TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(800);
    QDir::setCurrent(pasta);
    ReceptionTest::TearDown();
  }
  void layout(int id, const char* sql, const char* zpl) const {
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, "
                        "LAYOUT_ETIQUETA) VALUES (%1, 'ZPL', '%2', 1, 1, '%3')")
             .arg(id)
             .arg(QString::fromLatin1(sql).replace(QLatin1Char('\''), QStringLiteral("''")), QLatin1String(zpl)));
  }
  // Shows the detail form on header 101 (transfer, reader) and runs `f` in it,
  // label printing on LPT1 with layout 40.
  void Detalhe(const std::function<void(D&)>& f) {
    TF_Recepcao_Produto* l = AbreLista();
    VaiPara(101);
    script->ExpectForm<D>([&](D& d) {
      d.cbImprimeEtq->SetChecked(true);
      d.cbPortaImpressora->SetItemIndex(d.cbPortaImpressora->Items().indexOf(QStringLiteral("LPT1")));
      d.vIdLayoutEtiqueta = 40;
      f(d);
      ASSERT_TRUE(testsupport::WaitForLabelJobs());
      ui::UserClick(d.B_Sair);
    });
    script->SetDefaultAnswer(mrNo);
    ui::UserClick(l->B_Altera);
  }
  // One box of product 101 as the box path hands it over.
  static void Grava(D& d, const QString& numero, double peso, int etiquetas = 1, bool imprimir = true,
                    bool paletizarAutomatico = false) {
    Variant destino(1), idioma(0);
    d.retornoFuncaoLDE = false;
    d.GravaItemRecepcao(etiquetas, int(numero.size()), numero, peso, 101, 4, 0.5, 0.2, 0.3, 45360, destino, idioma,
                        imprimir, paletizarAutomatico);
  }
  // The standard message with the text, checking that no transaction is open
  // while it shows.
  void EsperaPadraoForaDaTransacao(const QString& texto) {
    script->ExpectForm(QStringLiteral("TF_MensagemPadrao"), [this](TForm& f) {
      EXPECT_FALSE(TDatabase::Find(QStringLiteral("Data_Base"))->InTransaction()) << "shown inside the transaction";
      mostradas << f.ScriptText();
      f.SetModalResult(mrOk);
    }).Text(texto);
  }
  // The header's boxes as "number=weight", in the order recorded.
  QString Caixas() const {
    QStringList caixas;
    Variant id = Valor(QStringLiteral("SELECT MIN(ID_ITEM_RECEPCAO_PRODUTO) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO "
                                      "WHERE ID_RECEPCAO_PRODUTO = 101"));
    while (!id.IsClear()) {
      const QString where = QStringLiteral(" FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 101 AND ");
      caixas << Valor(QStringLiteral("SELECT NUMERO_CAIXA || '=' || TO_CHAR(PESO, 'FM990.000')") + where +
                      QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO = ") + id.AsString())
                    .AsString();
      id = Valor(QStringLiteral("SELECT MIN(ID_ITEM_RECEPCAO_PRODUTO)") + where + QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO > ") +
                 id.AsString());
    }
    return caixas.join(QLatin1Char(' '));
  }
  int Linhas(const char* where) const {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ") + QLatin1String(where))
        .AsInteger();
  }

  QString pasta;
  QTemporaryDir temporaria;
  std::unique_ptr<testsupport::PortCapture> lpt;
  QStringList mostradas;
};

TEST_F(GravacaoCaixaTest, TheRowTakesTheHeaderFormAndBoxValues) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET NUMERO_NOTA_ENTRADA = 4321 WHERE ID_RECEPCAO_PRODUTO = 101"));
  Detalhe([&](D& d) {
    d.edtSif->SetText(QStringLiteral("1234"));
    Grava(d, QStringLiteral("00000042"), 12.5, 1, false);
    EXPECT_TRUE(d.retornoFuncaoLDE);
  });
  const QString linha = QStringLiteral(
      "SELECT ID_RECEPCAO_PRODUTO || '|' || SEQUENCIAL_PRODUTO || '|' || NUMERO_CAIXA || '|' || CODIGO_ALMOXARIFADO || '|' ||"
      " QUANTIDADE || '|' || PESO || '|' || FORMA_ENTRADA || '|' || ID_DESTINO_RECEPCAO_PRODUTO || '|' || TARA_TOTAL || '|' ||"
      " TARA_EMBALAGEM || '|' || TARA_CAIXA || '|' || NVL(TO_CHAR(ID_IDIOMA), '-') || '|' || NVL(TO_CHAR(BANDA), '-') || '|' ||"
      " NVL(TO_CHAR(ID_GANCHEIRA), '-') || '|' || SIF || '|' || NVL(TO_CHAR(ID_PALLET), '-') || '|' || NUMERO_NOTA_ENTRADA"
      " || '|' || NOME_TERMINAL || '|' || TO_CHAR(DATA_PRODUCAO, 'DD/MM/YYYY') FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO"
      " WHERE NUMERO_CAIXA = '00000042'");
  EXPECT_EQ(Valor(linha).AsString().toStdString(),
            "101|101|00000042|1|4|12.5|L|1|.5|.2|.3|-|-|-|1234|-|4321|RECEPCAO01|09/03/2024");
}

TEST_F(GravacaoCaixaTest, TheSameBoxTwiceIsRefusedAfterTheRollback) {
  Detalhe([&](D& d) {
    Grava(d, QStringLiteral("00000042"), 12.5, 1, false);
    ASSERT_TRUE(d.retornoFuncaoLDE);
    EsperaPadraoForaDaTransacao(U("Atenção!\rEsta etiqueta já foi recepcionada!"));
    script->ExpectMessage(mrOk).Containing(U("Problemas ao Gravar o Item da Recepção!\r")).Icon(ui::MsgIcon::Error);
    Grava(d, QStringLiteral("00000042"), 12.5, 1, false);
    EXPECT_FALSE(d.retornoFuncaoLDE);
    EXPECT_EQ(script->PendingExpectations(), 0);
  });
  EXPECT_EQ(Linhas("NUMERO_CAIXA = '00000042'"), 1);
}

// The box row's trigger makes the inbound lot the label is read from and
// takes the expected box of the number; the label then names the box.
TEST_F(GravacaoCaixaTest, ARecordedBoxHasItsLotItsExpectedBoxTakenAndItsLabel) {
  Detalhe([&](D& d) {
    Grava(d, QStringLiteral("00050021001"), 20.1);
    EXPECT_TRUE(d.retornoFuncaoLDE);
  });
  const QString item = Valor(QStringLiteral("SELECT ID_ITEM_RECEPCAO_PRODUTO FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO "
                                            "WHERE NUMERO_CAIXA = '00050021001'"))
                           .AsString();
  ASSERT_FALSE(item.isEmpty());
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = '00050021001' "
                                 "AND ID_RECEPCAO_ORIGEM = 101 AND ID_ITEM_RECEPCAO_PRODUTO = ") + item)
                .AsInteger(),
            1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT ID_ITEM_RECEPCAO_PRODUTO FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO "
                                 "WHERE ID_CONSISTENCIA_ITEM_RECEPCAO = 1"))
                .AsString(),
            item);
  ASSERT_TRUE(lpt->WaitForLabels(1));
  EXPECT_TRUE(lpt->All().contains("CX00050021001")) << lpt->All().toStdString();
}

// A hook rack of three pieces weighing 10 kg: the further boxes take new
// numbers as long as the first one, ending in the company code; the last one
// takes the remainder.
TEST_F(GravacaoCaixaTest, AHookRacksFurtherBoxesGetNewNumbersAndTheLastTheRemainder) {
  const qint64 proximo = Valor(QStringLiteral("SELECT KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL")).AsInt64() + 1;
  Detalhe([&](D& d) {
    DefineCodigoEmpresaEtiqueta(QStringLiteral("007"));  // the show sets it from the company
    d.vArredondaPesoGancheira = 0;
    d.peso_item = 10;
    Grava(d, QStringLiteral("00000042007"), 3.333, 3, false);
    EXPECT_TRUE(d.retornoFuncaoLDE);
  });
  auto numero = [](qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')) + QStringLiteral("007"); };
  EXPECT_EQ(Caixas().toStdString(),
            QStringLiteral("00000042007=3.333 %1=3.333 %2=3.334").arg(numero(proximo), numero(proximo + 1)).toStdString());
}

// A further number that does not fit the first box's width fails the whole
// recording; its messages show after the rollback, in the order raised.
TEST_F(GravacaoCaixaTest, AFurtherNumberWiderThanTheFirstRollsTheRecordingBack) {
  Detalhe([&](D& d) {
    DefineCodigoEmpresaEtiqueta(QStringLiteral("007"));
    script->ExpectMessage(mrOk)
        .Title(QStringLiteral(".:: Advertência ::."))
        .Text(U("Problemas ao gerar um numero de caixa novo.\r\nProcesso não concluído na totalidade!"))
        .Icon(ui::MsgIcon::Error);
    script->ExpectMessage(mrOk).Containing(U("Problemas ao Gravar o Item da Recepção!\r")).Icon(ui::MsgIcon::Error);
    d.peso_item = 10;
    // Three digits: no sequence value followed by "007" fits.
    Grava(d, QStringLiteral("042"), 3.333, 3, false);
    EXPECT_FALSE(d.retornoFuncaoLDE);
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_FALSE(TDatabase::Find(QStringLiteral("Data_Base"))->InTransaction());
  });
  EXPECT_EQ(Caixas(), QString()) << "no box kept";
  EXPECT_TRUE(lpt->Labels().isEmpty()) << "no label for a recording rolled back";
}

// A failure at the second of three boxes, in the box row's trigger (its lot
// cannot be made) or in binding the tag where station and product read tags
// (the first box's tag is used up), leaves nothing of the first box: no row,
// lot, tag, pallet (the first box fills one of one box and closes it), box on
// the reception pallet or label.
TEST_F(GravacaoCaixaTest, AFailureAtTheSecondBoxLeavesNothingOfTheFirst) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET QUANTIDADE_CAIXA_PALLET = 1 WHERE SEQUENCIAL_PRODUTO = 101"));
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET ID_PALLET_RECEPCAO_PRODUTO = 900 WHERE CODIGO_EMPRESA = 1"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SEQUENCIAL_PRODUTO, SITUACAO, TIPO, ORIGEM) "
                      "VALUES (900, 101, 'I', 'N', 'R')"));
  struct Caso {
    const char* nome;
    std::function<void(D&)> prepara;
  };
  const Caso casos[] = {
      {"trigger",
       [this](D&) {
         // The second box's lot finds its number taken.
         const qint64 lote = Valor(QStringLiteral("SELECT KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL FROM DUAL")).AsInt64();
         Exec(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA) VALUES (%1, 'OCUPADO')")
                  .arg(lote + 2));
       }},
      {"tag",
       [](D& d) {
         d.terminal_utiliza_rfid = true;
         d.produto_utiliza_rfid = true;
         d.UltimaTag = Variant(QStringLiteral("E2000017221101441890ABCD"));
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Detalhe([&](D& d) {
      DefineCodigoEmpresaEtiqueta(QStringLiteral("007"));
      d.peso_item = 10;
      d.cbPaletizar->SetChecked(true);
      d.pnlPaletizar->SetVisible(true);
      caso.prepara(d);
      script->ExpectMessage(mrOk).Containing(U("Problemas ao Gravar o Item da Recepção!\r")).Icon(ui::MsgIcon::Error);
      Grava(d, QStringLiteral("00000042007"), 3.333, 3, true, true);
      EXPECT_FALSE(d.retornoFuncaoLDE);
      EXPECT_EQ(script->PendingExpectations(), 0);
      EXPECT_FALSE(TDatabase::Find(QStringLiteral("Data_Base"))->InTransaction());
    });
    EXPECT_EQ(Caixas(), QString()) << "no box kept";
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA <> 'OCUPADO' AND "
                                   "ID_RECEPCAO_ORIGEM = 101"))
                  .AsInteger(),
              0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.TAG_RFID")).AsInteger(), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.PALLET WHERE ID_PALLET <> 900")).AsInteger(), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_PALLET = 900")).AsInteger(), 0);
    EXPECT_TRUE(lpt->Labels().isEmpty()) << "no label for a recording rolled back";
  }
}

// A pallet of two boxes: the second box closes it, and its label is asked
// for once the boxes are committed: an inactive pallet layout then says so
// and undoes neither the boxes nor the closing.
TEST_F(GravacaoCaixaTest, TheBoxThatFillsThePalletClosesItAndItIsLabelledAfterTheCommit) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET QUANTIDADE_CAIXA_PALLET = 2 WHERE SEQUENCIAL_PRODUTO = 101"));
  for (const bool ativo : {true, false}) {
    SCOPED_TRACE(ativo ? "active layout" : "inactive layout");
    Exec(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 101"));
    Exec(QStringLiteral("UPDATE KESTO_VEN.LAYOUT_EXP SET ATIVO = %1 WHERE ID_LAYOUT_EXP = 41").arg(ativo ? 1 : 0));
    lpt->Clear();
    Detalhe([&](D& d) {
      d.cbPaletizar->SetChecked(true);
      d.pnlPaletizar->SetVisible(true);
      Grava(d, QStringLiteral("00000042"), 12.5, 1, false);
      ASSERT_TRUE(d.retornoFuncaoLDE);
      EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.PALLET WHERE ID_RECEPCAO_PRODUTO = 101 AND "
                                     "SITUACAO = 'I'"))
                    .AsInteger(),
                1);
      if (!ativo)
        script->ExpectMessage(mrOk).Containing(QStringLiteral("encontra-se inativo"));
      Grava(d, QStringLiteral("00000043"), 12.5, 1, false);
      EXPECT_TRUE(d.retornoFuncaoLDE);
      EXPECT_EQ(script->PendingExpectations(), 0);
    });
    const QString pallet = Valor(QStringLiteral("SELECT MAX(ID_PALLET) FROM KESTO_PCP.PALLET WHERE ID_RECEPCAO_PRODUTO = 101"))
                               .AsString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KESTO_PCP.PALLET WHERE ID_PALLET = ") + pallet).AsString(),
              QStringLiteral("C"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_PALLET = ") + pallet).AsInteger(), 2);
    if (ativo) {
      ASSERT_TRUE(lpt->WaitForLabels(1));
      EXPECT_EQ(QString::fromLatin1(lpt->All()).trimmed(), QStringLiteral("PL") + pallet);
    } else {
      EXPECT_TRUE(lpt->Labels().isEmpty());
    }
  }
}

// Without a layout the box is kept without a label; the message waits for the
// commit.
TEST_F(GravacaoCaixaTest, NoLayoutKeepsTheBoxWithoutALabel) {
  Detalhe([&](D& d) {
    d.vIdLayoutEtiqueta = 0;
    // The box has its lot, so the message is the layout's; either way the
    // box stays.
    script->ExpectForm(QStringLiteral("TF_MensagemPadrao"), [](TForm& f) {
      EXPECT_FALSE(TDatabase::Find(QStringLiteral("Data_Base"))->InTransaction());
      f.SetModalResult(mrOk);
    });
    Grava(d, QStringLiteral("00000042"), 12.5);
    EXPECT_TRUE(d.retornoFuncaoLDE);
    EXPECT_EQ(script->PendingExpectations(), 0);
  });
  EXPECT_EQ(Linhas("NUMERO_CAIXA = '00000042'"), 1);
  EXPECT_TRUE(lpt->Labels().isEmpty());
}

// A product marked "Sem Código de Barras" gets no lot: the box is kept,
// without a label, and the message says why once the commit is done.
TEST_F(GravacaoCaixaTest, AProductWithoutBarcodeKeepsTheBoxWithoutALotOrALabel) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET SEM_CODIGO_BARRAS = 1 WHERE SEQUENCIAL_PRODUTO = 101"));
  Detalhe([&](D& d) {
    EsperaPadraoForaDaTransacao(
        U("Atenção! O Cadastro do produto está com a opção \"Sem Código de Barras\" marcada! \rVerificar o cadastro de "
          "produto, aba informações complementares!!!"));
    Grava(d, QStringLiteral("00000042"), 12.5);
    EXPECT_TRUE(d.retornoFuncaoLDE);
    EXPECT_EQ(script->PendingExpectations(), 0);
  });
  EXPECT_EQ(Linhas("NUMERO_CAIXA = '00000042'"), 1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = '00000042'")).AsInteger(),
            0);
  EXPECT_EQ(mostradas.size(), 1);
  EXPECT_TRUE(lpt->Labels().isEmpty());
}

// Palletizing each box on the reception pallet of the parameters: the box's
// lot goes on it, and a failure of putting it there rolls the box back.
TEST_F(GravacaoCaixaTest, AFailurePuttingTheBoxOnTheReceptionPalletRollsItBack) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET ID_PALLET_RECEPCAO_PRODUTO = 900 WHERE CODIGO_EMPRESA = 1"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SEQUENCIAL_PRODUTO, SITUACAO, TIPO, ORIGEM) "
                      "VALUES (900, 101, 'I', 'N', 'R')"));
  const QString rotina = QStringLiteral("KESTO_PCP.PKG_PALLET.ADICIONA_CAIXA_PALLET");
  for (const bool falha : {false, true}) {
    SCOPED_TRACE(falha ? "failing" : "going through");
    Exec(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 101"));
    lpt->Clear();
    erp.db->SetRoutineFailure(rotina, falha ? QStringLiteral("ORA-20001: Pallet bloqueado") : QString());
    Detalhe([&](D& d) {
      if (falha)
        script->ExpectMessage(mrOk).Containing(U("Problemas ao Gravar o Item da Recepção!\r")).Icon(ui::MsgIcon::Error);
      Grava(d, QStringLiteral("00000042"), 12.5, 1, true, true);
      EXPECT_EQ(d.retornoFuncaoLDE, !falha);
      EXPECT_EQ(script->PendingExpectations(), 0);
    });
    erp.db->SetRoutineFailure(rotina, QString());
    EXPECT_EQ(Linhas("NUMERO_CAIXA = '00000042'"), falha ? 0 : 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_PALLET = 900")).AsInteger(),
              falha ? 0 : 1);
    if (falha) {
      EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = '00000042'"))
                    .AsInteger(),
                0);
      EXPECT_TRUE(lpt->Labels().isEmpty()) << "no label for a recording rolled back";
    } else {
      ASSERT_TRUE(lpt->WaitForLabels(1));
    }
  }
}

// The queue itself: kept in order while a scope is open, inner scopes leave
// the showing to the outermost, shown at once without one.
TEST_F(GravacaoCaixaTest, DeferredMessagesShowInOrderOnceTheOutermostScopeEnds) {
  using namespace recepcao_produto;
  QStringList ordem;
  {
    TMensagensAdiadas externa;
    TMensagensAdiadas::Adiar([&] { ordem << QStringLiteral("1"); });
    {
      TMensagensAdiadas interna;
      TMensagensAdiadas::Adiar([&] { ordem << QStringLiteral("2"); });
      interna.Mostrar();
      EXPECT_TRUE(ordem.isEmpty()) << "an inner scope shows nothing";
    }
    TMensagensAdiadas::Adiar([&] { ordem << QStringLiteral("3"); });
    EXPECT_EQ(TMensagensAdiadas::Pendentes(), 3);
    externa.Mostrar();
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    TMensagensAdiadas::Adiar([&] { ordem << QStringLiteral("4"); });
    EXPECT_EQ(ordem.size(), 4) << "after the showing, at once";
  }
  {
    // Left by an exception: the destructor still shows what was kept.
    try {
      TMensagensAdiadas escopo;
      TMensagensAdiadas::Adiar([&] { ordem << QStringLiteral("5"); });
      throw Exception(QStringLiteral("falha"));
    } catch (const Exception&) {
    }
  }
  EXPECT_EQ(ordem.last(), QStringLiteral("5"));
  EXPECT_FALSE(TMensagensAdiadas::Ativa());
}

}  // namespace
