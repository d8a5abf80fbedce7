// Recording a received box on the reception plant, with the real palletizing
// frame and label jobs writing ZPL to a FIFO port: the row's columns, its lot
// and expected box, the box read twice, a hook rack's boxes and weights, a
// failure in the middle that leaves nothing behind (rows, lots, tags, pallets,
// labels), a full pallet closed and labelled after the commit, the reception
// pallet, a box kept without a label, and the messages of the recording shown
// only once its transaction has ended, in order.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "datamodule/DataModule.h"
#include "pallets/U_FramePaletizar.h"
#include "framework/U_KESTO.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Paths.h"
#include "reception/GravacaoRecepcaoComum.h"
#include "reception/MensagensAdiadas.h"
#include "support/LabelJobs.h"
#include "support/PortCapture.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;
using D = TF_Recepcao_Produto_Detalhe;

using testsupport::U;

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
  // Shows the detail form on the header (101: transfer, reader), the list on
  // the type at `tipo`, and runs `f` in it, label printing on LPT1 with
  // layout 40.
  void Detalhe(const std::function<void(D&)>& f, int recepcao = 101, int tipo = 0) {
    TF_Recepcao_Produto* l = AbreLista(tipo);
    VaiPara(recepcao);
    script->ExpectForm<D>([&](D& d) {
      d.cbImprimeEtq->SetChecked(true);
      d.cbPortaImpressora->SetItemIndex(d.cbPortaImpressora->Items().indexOf(QStringLiteral("LPT1")));
      f(d);
      ASSERT_TRUE(testsupport::WaitForLabelJobs());
      ui::UserClick(d.B_Sair);
    });
    script->SetDefaultAnswer(mrNo);
    ui::UserClick(l->B_Altera);
  }
  // The box label's layout and the whole weighing's weight the box path
  // hands over with each box.
  double layoutCaixa = 40;
  long double pesoPesagem = 0;
  // One box of product 101 as the box path hands it over.
  void Grava(D& d, const QString& numero, double peso, int etiquetas = 1, bool imprimir = true,
             bool paletizarAutomatico = false) const {
    d.retornoFuncaoLDE = false;
    d.GravaItemRecepcao({.etiquetas = etiquetas, .larguraNumero = int(numero.size()), .numeroCaixa = numero, .peso = peso,
                         .produto = 101, .quantidade = 4, .taraTotal = 0.5, .taraEmbalagem = 0.2, .taraCaixa = 0.3,
                         .dataProducao = 45360, .destino = Variant(1), .idioma = Variant(0), .imprimirEtiqueta = imprimir,
                         .paletizarAutomatico = paletizarAutomatico, .idLayoutEtiqueta = layoutCaixa,
                         .pesoPesagem = pesoPesagem});
  }
  // The standard message with the text, checking that no transaction is open
  // while it shows.
  void EsperaPadraoForaDaTransacao(const QString& texto) {
    script->ExpectForm(QStringLiteral("TF_MensagemPadrao"), [this](TForm& f) {
      EXPECT_FALSE(BaseDados()->InTransaction()) << "shown inside the transaction";
      mostradas << f.ScriptText();
      f.SetModalResult(mrOk);
    }).Text(texto);
  }
  // The header's boxes as "number=weight", in the order recorded.
  QString Caixas(int recepcao = 101) const {
    QStringList caixas;
    Variant id = Valor(QStringLiteral("SELECT MIN(ID_ITEM_RECEPCAO_PRODUTO) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO "
                                      "WHERE ID_RECEPCAO_PRODUTO = %1").arg(recepcao));
    while (!id.IsClear()) {
      const QString where =
          QStringLiteral(" FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1 AND ").arg(recepcao);
      caixas << Valor(QStringLiteral("SELECT NUMERO_CAIXA || '=' || TO_CHAR(PESO, 'FM990.000')") + where +
                      QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO = ") + id.AsString())
                    .AsString();
      id = Valor(QStringLiteral("SELECT MIN(ID_ITEM_RECEPCAO_PRODUTO)") + where + QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO > ") +
                 id.AsString());
    }
    return caixas.join(QLatin1Char(' '));
  }
  // Each box fills a pallet of the frame (capacity 1, so the first box closes
  // one), and goes on the reception pallet 900 too.
  void PalletsQueFechamNaPrimeiraCaixa() const {
    Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET QUANTIDADE_CAIXA_PALLET = 1 WHERE SEQUENCIAL_PRODUTO = 101"));
    Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET ID_PALLET_RECEPCAO_PRODUTO = 900 WHERE CODIGO_EMPRESA = 1"));
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SEQUENCIAL_PRODUTO, SITUACAO, TIPO, ORIGEM) "
                        "VALUES (900, 101, 'I', 'N', 'R')"));
  }
  // The box row's trigger fails at the second box of the next recording: its
  // lot finds its number taken.
  void OcupaLoteDaSegundaCaixa() const {
    const qint64 lote = Valor(QStringLiteral("SELECT KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL FROM DUAL")).AsInt64();
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA) VALUES (%1, 'OCUPADO')")
             .arg(lote + 2));
  }
  // Station and product read tags, and the antenna read one (only one).
  static void LeUmaTag(D& d) {
    d.terminal_utiliza_rfid = true;
    d.produto_utiliza_rfid = true;
    d.UltimaTag = Variant(QStringLiteral("E2000017221101441890ABCD"));
  }
  // Three boxes at a rack's weights, labelled, on the frame's pallet and the
  // reception pallet, in a recording that fails and says so after its
  // rollback.
  void GravaTresCaixasQueFalham(D& d) {
    d.cbPaletizar->SetChecked(true);
    d.pnlPaletizar->SetVisible(true);
    script->ExpectMessage(mrOk).Containing(U("Problemas ao Gravar o Item da Recepção!\r")).Icon(ui::MsgIcon::Error);
    Grava(d, QStringLiteral("00000042007"), 3.333, 3, true, true);
    EXPECT_FALSE(d.retornoFuncaoLDE);
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_FALSE(BaseDados()->InTransaction());
  }
  // Nothing of a recording rolled back on the header: no row, lot, hook rack,
  // tag, pallet of the frame (closed or not), box on the reception pallet or
  // label.
  void NadaFicou(int recepcao) const {
    EXPECT_EQ(Caixas(recepcao), QString()) << "no box kept";
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA <> 'OCUPADO' AND "
                                   "ID_RECEPCAO_ORIGEM = %1").arg(recepcao))
                  .AsInteger(),
              0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.GANCHEIRA")).AsInteger(), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.TAG_RFID")).AsInteger(), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.PALLET WHERE ID_PALLET <> 900")).AsInteger(), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_PALLET = 900")).AsInteger(), 0);
    EXPECT_TRUE(lpt->Labels().isEmpty()) << "no label for a recording rolled back";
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

// The guard's message is the whole answer: no failure box after it.
TEST_F(GravacaoCaixaTest, TheSameBoxTwiceIsRefusedAfterTheRollback) {
  Detalhe([&](D& d) {
    Grava(d, QStringLiteral("00000042"), 12.5, 1, false);
    ASSERT_TRUE(d.retornoFuncaoLDE);
    EsperaPadraoForaDaTransacao(U("Atenção!\rEsta etiqueta já foi recepcionada!"));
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

// LPT1 on a file, as a station without its printer is set up: six boxes
// with labels fill a pallet of six, which closes and is labelled; the file
// holds the seven labels, in order, as the printer would have printed them.
TEST_F(GravacaoCaixaTest, AFileBehindLPT1KeepsEveryLabelInOrder) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET QUANTIDADE_CAIXA_PALLET = 6 WHERE SEQUENCIAL_PRODUTO = 101"));
  const QString papel = temporaria.filePath(QStringLiteral("lpt1.zpl"));
  LibrarySettings::Set(QStringLiteral("ports/LPT1"), papel);
  QStringList esperadas;
  Detalhe([&](D& d) {
    d.cbPaletizar->SetChecked(true);
    d.pnlPaletizar->SetVisible(true);
    for (int n = 1; n <= 6; ++n) {
      const QString caixa = QStringLiteral("0000004%1").arg(n);
      Grava(d, caixa, 12.5);
      ASSERT_TRUE(d.retornoFuncaoLDE) << n;
      esperadas << QStringLiteral("CX") + caixa;
    }
  });
  LibrarySettings::Set(QStringLiteral("ports/LPT1"), lpt->Path());
  const QString pallet = Valor(QStringLiteral("SELECT MAX(ID_PALLET) FROM KESTO_PCP.PALLET WHERE ID_RECEPCAO_PRODUTO = 101 "
                                              "AND SITUACAO = 'C'"))
                             .AsString();
  ASSERT_FALSE(pallet.isEmpty()) << "the sixth box closed the pallet";
  esperadas << QStringLiteral("PL") + pallet;
  EXPECT_EQ(testsupport::ReadTextFile(papel), esperadas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  EXPECT_TRUE(lpt->All().isEmpty());
}

// The station's printer is not there (LPT1 on a device that does not
// exist): the box is recorded once with its lot, no label byte goes
// anywhere, and the clerk reads the port's first line, where LPT1 leads, why
// it failed, and that the box is recorded without its label.
TEST_F(GravacaoCaixaTest, APrinterPortThatCannotBeOpenedKeepsTheBoxOnceAndSaysSo) {
  const QString ausente = QStringLiteral("/dev/qv-lpt-nao-existe");
  LibrarySettings::Set(QStringLiteral("ports/LPT1"), ausente);
  Detalhe([&](D& d) {
    EsperaPadraoForaDaTransacao(U("Problemas ao abrir a porta LPT1 da impressora !\rA porta LPT1 leva a "
                                  "/dev/qv-lpt-nao-existe (configuração ports/LPT1).\rMotivo: %1.\rA caixa 00050021001 "
                                  "está gravada; a etiqueta não foi impressa.")
                                    .arg(QString::fromLocal8Bit(std::strerror(ENOENT))));
    Grava(d, QStringLiteral("00050021001"), 20.1);
    EXPECT_TRUE(d.retornoFuncaoLDE);
    ASSERT_TRUE(testsupport::WaitForLabelJobs());
    EXPECT_EQ(script->PendingExpectations(), 0);
  });
  LibrarySettings::Set(QStringLiteral("ports/LPT1"), lpt->Path());
  EXPECT_EQ(Linhas("NUMERO_CAIXA = '00050021001'"), 1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = '00050021001'")).AsInteger(),
            1);
  EXPECT_EQ(mostradas.size(), 1);
  EXPECT_FALSE(QFile::exists(ausente)) << "nothing made where the device should be";
  EXPECT_TRUE(lpt->All().isEmpty());
}

// Another station holds what a closing holds (the box table in SHARE mode;
// on the file, its write lock) past the busy timeout while a box is recorded:
// the clerk reads that the database is busy and what it waited for (no
// missing sequence), after the rollback, and nothing of the box stays; once
// the other station is done the same box goes in.
TEST_F(GravacaoCaixaTest, ALockHeldByAnotherStationIsNamedAndNothingIsRecorded) {
  Detalhe([&](D& d) {
    auto outra = OutraEstacaoComTrava(QStringLiteral("LOCK TABLE KESTO_VEN.ITEM_RECEPCAO_PRODUTO IN SHARE MODE"));
    script->ExpectMessage(mrOk)
        .Containing(U("Problemas ao Gravar o Item da Recepção!\rBanco de dados ocupado por outra estação ("))
        .Icon(ui::MsgIcon::Error);
    Grava(d, QStringLiteral("00050021001"), 20.1);
    EXPECT_FALSE(d.retornoFuncaoLDE);
    EXPECT_EQ(script->PendingExpectations(), 0);
    const QString texto = script->Messages().value(script->Messages().size() - 1);
    const QRegularExpression nomeado(U("^Problemas ao Gravar o Item da Recepção!\rBanco de dados ocupado por outra estação "
                                       "\\(KESTO[A-Z_]*\\.[A-Z_]+\\)\\.\rTente novamente\\.$"));
    EXPECT_TRUE(nomeado.match(texto).hasMatch()) << texto.toStdString();
    EXPECT_FALSE(texto.contains(U("não existe"))) << texto.toStdString();
    outra->Rollback();
    ASSERT_TRUE(testsupport::WaitForLabelJobs());
    NadaFicou(101);
    Grava(d, QStringLiteral("00050021001"), 20.1);
    EXPECT_TRUE(d.retornoFuncaoLDE);
  });
  EXPECT_EQ(Linhas("NUMERO_CAIXA = '00050021001'"), 1);
  ASSERT_TRUE(lpt->WaitForLabels(1));
}

// A hook rack of three pieces weighing 10 kg: the further boxes take new
// numbers as long as the first one, ending in the company code; the last one
// takes the remainder.
TEST_F(GravacaoCaixaTest, AHookRacksFurtherBoxesGetNewNumbersAndTheLastTheRemainder) {
  const qint64 proximo = Valor(QStringLiteral("SELECT KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL")).AsInt64() + 1;
  Detalhe([&](D& d) {
    DefineCodigoEmpresaEtiqueta(QStringLiteral("007"));  // the show sets it from the company
    d.vArredondaPesoGancheira = 0;
    pesoPesagem = 10;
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
    pesoPesagem = 10;
    // Three digits: no sequence value followed by "007" fits.
    Grava(d, QStringLiteral("042"), 3.333, 3, false);
    EXPECT_FALSE(d.retornoFuncaoLDE);
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_FALSE(BaseDados()->InTransaction());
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
  PalletsQueFechamNaPrimeiraCaixa();
  struct Caso {
    const char* nome;
    std::function<void(D&)> prepara;
  };
  const Caso casos[] = {
      {"trigger", [this](D&) { OcupaLoteDaSegundaCaixa(); }},
      {"tag", LeUmaTag},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Detalhe([&](D& d) {
      DefineCodigoEmpresaEtiqueta(QStringLiteral("007"));
      pesoPesagem = 10;
      caso.prepara(d);
      GravaTresCaixasQueFalham(d);
    });
    NadaFicou(101);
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
    layoutCaixa = 0;
    // The box has its lot, so the message is the layout's; either way the
    // box stays.
    script->ExpectForm(QStringLiteral("TF_MensagemPadrao"), [](TForm& f) {
      EXPECT_FALSE(BaseDados()->InTransaction());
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

// The tares of a product for the weighing: its total tare from the gross
// weight of its empty boxes (a hook rack's pieces each a box), the share of
// the packaging beside the box itself, and the trolley and hook-rack tares of
// a "CCO" product, its own when it has them, else the company's.
TEST_F(GravacaoCaixaTest, TheProductsTareTakesItsPackagingTrolleyAndHookRack) {
  Exec(QStringLiteral("UPDATE KESTO_PCP.PARAMETROS SET TARA_CARRETILHA = 2.5, TARA_GANCHEIRA = 4 WHERE CODIGO_EMPRESA = 1"));
  // A box of 0.8 kg with a 0.05 kg wrapping per piece, and one with nothing set.
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.EMBALAGEM (CODIGO_EMBALAGEM, DESCRICAO, PESO_EMBALAGEM, EMBALAGEM_PLASTICA, "
                      "PESO_EMBALAGEM_PLASTICA, QUANTIDADE_PECAS, QUANTIDADE_EMBALAGEM_PLASTICA) "
                      "VALUES (1, 'CAIXA 20 KG', 0.8, 1, 0.05, 10, 0)"));
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.EMBALAGEM (CODIGO_EMBALAGEM, EMBALAGEM_PLASTICA, ATIVO) VALUES (2, NULL, NULL)"));
  struct Caso {
    const char* nome;
    const char* produto;  // the SET of product 101
    int gancheira;        // hook-rack count ticked; 0 unticked
    const char* codigo;
    double total, embalagem, caixa, unidade, carretilha, gancho;
  };
  const Caso casos[] = {
      {"CCO, the company's trolley",
       "TIPO_CLASSIFICACAO = 'CCO', TARA_CARRETILHA = 0, UTILIZA_GANCHEIRA = 0, CODIGO_EMBALAGEM = 1", 0, "10101",
       3.35, 0.05, 0.8, 0.85, 2.5, 0},
      {"CCO, its own trolley", "TIPO_CLASSIFICACAO = 'CCO', TARA_CARRETILHA = 1.2, UTILIZA_GANCHEIRA = 0, CODIGO_EMBALAGEM = 1",
       0, "10101", 2.05, 0.05, 0.8, 0.85, 1.2, 0},
      {"hook rack of 3, the company's hook tare",
       "TIPO_CLASSIFICACAO = 'CCO', TARA_CARRETILHA = 1.2, UTILIZA_GANCHEIRA = 1, TARA_GANCHEIRA = 0, CODIGO_EMBALAGEM = 1", 3,
       " 10101 ", 7.75, 1.75 / 3, 0.8, 0.85, 1.2, 4},
      {"hook rack of 3, its own hook tare",
       "TIPO_CLASSIFICACAO = 'CCO', TARA_CARRETILHA = 1.2, UTILIZA_GANCHEIRA = 1, TARA_GANCHEIRA = 0.7, CODIGO_EMBALAGEM = 1", 3,
       "10101", 4.45, 1.75 / 3, 0.8, 0.85, 1.2, 0.7},
      {"not CCO: no trolley or hook",
       "TIPO_CLASSIFICACAO = 'CSO', TARA_CARRETILHA = 1.2, UTILIZA_GANCHEIRA = 1, TARA_GANCHEIRA = 0.7, CODIGO_EMBALAGEM = 1", 0,
       "10101", 0.85, 0.05, 0.8, 0.85, 0, 0},
      {"nulls as 0",
       "TIPO_CLASSIFICACAO = 'CCO', TARA_CARRETILHA = NULL, UTILIZA_GANCHEIRA = NULL, TARA_GANCHEIRA = NULL, "
       "CODIGO_EMBALAGEM = 2",
       0, "10101", 2.5, 0, 0, 0, 2.5, 0},
      {"no packaging", "TIPO_CLASSIFICACAO = NULL, CODIGO_EMBALAGEM = NULL", 0, "10101", 0, 0, 0, 0, 0, 0},
      {"unknown product", "TIPO_CLASSIFICACAO = 'CCO'", 0, "99999", 0, 0, 0, 0, 0, 0},
  };
  Detalhe([&](D& d) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET %1 WHERE SEQUENCIAL_PRODUTO = 101").arg(QLatin1String(c.produto)));
      d.cbGancheira->SetChecked(c.gancheira > 0);
      d.SpinGancheira->SetValue(c.gancheira > 0 ? c.gancheira : 1);
      // Left over from an earlier product: each call sets them anew.
      d.p_pesoCarretilha = d.p_pesoGancheira = d.p_tara_embalagem = d.p_tara_caixa = d.p_tara_total_und = 9;
      EXPECT_NEAR(d.CalcularTaraProduto(QLatin1String(c.codigo)), c.total, 1e-9);
      EXPECT_NEAR(double(d.p_tara_embalagem), c.embalagem, 1e-9);
      EXPECT_NEAR(double(d.p_tara_caixa), c.caixa, 1e-9);
      EXPECT_NEAR(double(d.p_tara_total_und), c.unidade, 1e-9);
      EXPECT_NEAR(double(d.p_pesoCarretilha), c.carretilha, 1e-9);
      EXPECT_NEAR(double(d.p_pesoGancheira), c.gancho, 1e-9);
    }
  });
}

// The one box-row writer, as each recording path fills it: every column read
// back from the database. The rules of the nulls are the writer's, whichever
// path writes (an id, date or count of 0, an empty text, a language 0, the
// entry invoice outside entry form "L", the hook rack's count without a rack).
TEST_F(GravacaoCaixaTest, EachPathsBoxRowIsWrittenColumnByColumn) {
  using recepcao_produto::TLinhaCaixa;
  const double producao = EncodeDate(2024, 3, 9), abate = EncodeDate(2024, 3, 8), validade = EncodeDate(2024, 4, 9);
  TLinhaCaixa comum;
  comum.idRecepcao = 101;
  comum.produto = 101;
  comum.almoxarifado = Variant(1);
  comum.quantidade = 4;
  comum.peso = 12.5;
  comum.formaEntrada = QStringLiteral("L");
  comum.dataProducao = Variant::FromDate(producao);
  comum.destino = Variant(1);
  comum.taraTotal = 0.5;
  comum.notaEntrada = Variant(4321);
  comum.nomeTerminal = QStringLiteral("RECEPCAO01");
  comum.quantidadeGancheira = 3;

  // The detail form's box of a traced reception: composite origin, hook rack,
  // dates, lot, SIF and pallet.
  TLinhaCaixa detalhe = comum;
  detalhe.taraEmbalagem = 0.2;
  detalhe.taraCaixa = 0.3;
  detalhe.idioma = Variant(1);
  detalhe.rastreado = true;
  detalhe.sequenciaRastreabilidade = 7;
  detalhe.banda = 2;
  detalhe.idRecepcaoItemRastreado = 55;
  detalhe.produtoOrigem = 102;
  detalhe.dataAbate = abate;
  detalhe.dataValidade = validade;
  detalhe.numeroLote = QStringLiteral("L-9");
  detalhe.idGancheira = 77;
  detalhe.sif = 1234;
  detalhe.idPallet = 61;
  // A supplier label: the supplier's barcode, no packaging tares, a blank lot,
  // and a trace sequence that an untraced box does not write.
  TLinhaCaixa fornecedor = comum;
  fornecedor.etiquetaFornecedor = QStringLiteral("004321'%_");
  fornecedor.numeroLote = QStringLiteral("  ");
  fornecedor.sequenciaRastreabilidade = 7;
  fornecedor.idioma = Variant(1);
  // A stock return on the scale: entry form "B" keeps no invoice, no station,
  // language 0 is none.
  TLinhaCaixa retorno = comum;
  retorno.formaEntrada = QStringLiteral("B");
  retorno.nomeTerminal.clear();
  retorno.idioma = Variant(0);
  retorno.dataAbate = abate;

  const char* const colunas[] = {"ID_RECEPCAO_PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_ALMOXARIFADO", "QUANTIDADE", "PESO",
                                 "FORMA_ENTRADA", "USUARIO", "TO_CHAR(DATA_PRODUCAO, 'DD/MM/YYYY')",
                                 "ID_DESTINO_RECEPCAO_PRODUTO", "TARA_EMBALAGEM", "TARA_CAIXA", "TARA_TOTAL", "ID_IDIOMA",
                                 "SEQUENCIA_RASTREABILIDADE", "BANDA", "ID_RECEPCAO_ITEM_RASTREADO",
                                 "SEQUENCIAL_PRODUTO_ORIGEM", "TO_CHAR(DATA_ABATE, 'DD/MM/YYYY')",
                                 "TO_CHAR(DATA_VALIDADE, 'DD/MM/YYYY')", "NUMERO_LOTE", "ID_GANCHEIRA",
                                 "QUANTIDADE_GANCHEIRA", "SIF", "ETIQUETA_FORNECEDOR", "ID_PALLET", "NUMERO_NOTA_ENTRADA",
                                 "NOME_TERMINAL"};
  const QString usuario = RetornaUsuarioBanco();
  struct Caso {
    const char* caminho;
    TLinhaCaixa linha;
    std::vector<QString> esperado;  // in the order of the columns; "-" null
  };
  const auto e = [&](std::initializer_list<const char*> v) {
    std::vector<QString> r;
    for (const char* c : v) r.push_back(QString::fromUtf8(c) == QLatin1String("$U") ? usuario : QString::fromUtf8(c));
    return r;
  };
  const Caso casos[] = {
      {"detail form", detalhe,
       e({"101", "101", "1", "4", "12.5", "L", "$U", "09/03/2024", "1", ".2", ".3", ".5", "1", "7", "2", "55", "102",
          "08/03/2024", "09/04/2024", "L-9", "77", "3", "1234", "-", "61", "4321", "RECEPCAO01"})},
      {"supplier label", fornecedor,
       e({"101", "101", "1", "4", "12.5", "L", "$U", "09/03/2024", "1", "0", "0", ".5", "1", "-", "-", "-", "-", "-", "-",
          "-", "-", "-", "-", "004321'%_", "-", "4321", "RECEPCAO01"})},
      {"stock return", retorno,
       e({"101", "101", "1", "4", "12.5", "B", "$U", "09/03/2024", "1", "0", "0", ".5", "-", "-", "-", "-", "-",
          "08/03/2024", "-", "-", "-", "-", "-", "-", "-", "-", "-"})},
  };
  TQuery insercao;
  int caixa = 900;
  for (Caso c : casos) {
    SCOPED_TRACE(c.caminho);
    c.linha.idItem = 9000 + caixa;
    c.linha.numeroCaixa = QString::number(++caixa);
    recepcao_produto::GravaLinhaCaixa(insercao, c.linha);
    ASSERT_EQ(std::size(colunas), c.esperado.size());
    for (size_t i = 0; i < std::size(colunas); ++i)
      EXPECT_EQ(Valor(QStringLiteral("SELECT NVL(TO_CHAR(%1), '-') FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE NUMERO_CAIXA = '%2'")
                          .arg(QLatin1String(colunas[i]), c.linha.numeroCaixa))
                    .AsString(),
                c.esperado[i])
          << colunas[i];
  }
}

// A purchase weighed on the scale (header 151) whose product hangs on hook
// racks: "Gancheira" with 3 pieces and "Imprimir Etiqueta" ticked, so each
// weighing of the product is a hook rack kept at the destination's storage
// address, on the first hanging line of the company.
class GancheiraGravacaoTest : public GravacaoCaixaTest {
 protected:
  void CarregaDados() override {
    GravacaoCaixaTest::CarregaDados();
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, "
                        "DATA_RECEPCAO, TIPO_RECEPCAO, FORMA_ENTRADA, NUMERO_NOTA_ENTRADA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, "
                        "ID_DESTINO_RECEPCAO_PRODUTO, IMPRESSO, ORIGEM) "
                        "VALUES (151, 1, 1002, '1', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'C', 'B', 3003, 'N', 1, 1, 0, 'M')"));
    Exec(QStringLiteral("UPDATE KESTO_VEN.DESTINO_RECEPCAO_PRODUTO SET ID_ENDERECO_ALMOXARIFADO = 77 "
                        "WHERE ID_DESTINO_RECEPCAO_PRODUTO = 1"));
    for (const char* linha : {"(1, 1, 'P')", "(4, 1, 'T')", "(3, 1, 'T')", "(2, 2, 'T')"})
      Exec(QStringLiteral("INSERT INTO KESTO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, TIPO_PROCESSO) VALUES ") +
           QLatin1String(linha));
    Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET UTILIZA_GANCHEIRA = 1 WHERE SEQUENCIAL_PRODUTO = 101"));
  }
  void SetUp() override {
    GravacaoCaixaTest::SetUp();
    // The rack's label says how many of its boxes its job saw committed.
    Exec(QStringLiteral("UPDATE KESTO_VEN.LAYOUT_EXP SET SQL = 'SELECT :ID_GANCHEIRA || ''/'' || (SELECT COUNT(*) FROM "
                        "KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_GANCHEIRA = :ID_GANCHEIRA) GANCHEIRA FROM DUAL' "
                        "WHERE ID_LAYOUT_EXP = 42"));
  }
  // The detail form on header 151 ready for a rack of 3 of product 101
  // weighing 10 kg in all, the box path having found the product by its EAN.
  void Gancheira(const std::function<void(D&)>& f) {
    Detalhe(
        [&](D& d) {
          DefineCodigoEmpresaEtiqueta(QStringLiteral("007"));
          ASSERT_EQ(d.rgFormaEntrada->Value(), QStringLiteral("B"));
          d.cbGancheira->SetChecked(true);
          d.SpinGancheira->SetValue(3);
          d.vUtilizaGancheira = true;
          d.vArredondaPesoGancheira = 0;
          pesoPesagem = 10;
          ASSERT_TRUE(d.UsaQuantidadeGancheira());
          f(d);
        },
        151, 3);
  }
};

// The rack of 3 at 10 kg: one rack row, three boxes on it with the remainder
// on the last and new numbers ending in the company code, and one label, the
// rack's, printed once all three boxes were committed.
TEST_F(GancheiraGravacaoTest, AHookRackIsOneRackOfBoxesWithOneLabelAfterTheCommit) {
  const qint64 proximo = Valor(QStringLiteral("SELECT KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL")).AsInt64() + 1;
  Gancheira([&](D& d) {
    Grava(d, QStringLiteral("00000042007"), 3.333, 3);
    EXPECT_TRUE(d.retornoFuncaoLDE);
    EXPECT_EQ(script->PendingExpectations(), 0);
  });
  auto numero = [](qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')) + QStringLiteral("007"); };
  EXPECT_EQ(Caixas(151).toStdString(),
            QStringLiteral("00000042007=3.333 %1=3.333 %2=3.334").arg(numero(proximo), numero(proximo + 1)).toStdString());
  const QString rack = Valor(QStringLiteral("SELECT MAX(ID_GANCHEIRA) FROM KESTO_PCP.GANCHEIRA")).AsString();
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) || '|' || MAX(SEQUENCIAL_PRODUTO) || '|' || MAX(ID_ENDERECO_ALMOXARIFADO) || "
                                 "'|' || MAX(ID_LINHA_PRODUCAO) || '|' || TO_CHAR(MAX(DATA_CRIACAO), 'DD/MM/YYYY') || '|' || "
                                 "MAX(USUARIO_CRIACAO) FROM KESTO_PCP.GANCHEIRA"))
                .AsString()
                .toStdString(),
            (QStringLiteral("1|101|77|3|15/03/2024|") + Valor(QStringLiteral("SELECT USER FROM DUAL")).AsString()).toStdString());
  EXPECT_EQ(Linhas("ID_RECEPCAO_PRODUTO = 151 AND QUANTIDADE_GANCHEIRA = 3 AND ID_GANCHEIRA = (SELECT MAX(ID_GANCHEIRA) "
                   "FROM KESTO_PCP.GANCHEIRA)"),
            3);
  ASSERT_TRUE(lpt->WaitForLabels(1));
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  EXPECT_EQ(QString::fromLatin1(lpt->All()).trimmed(), QStringLiteral("GA") + rack + QStringLiteral("/3"))
      << "one label, the rack's, after the commit";
}

// The hook failing at the rack's second box: nothing of the recording stays,
// the rack and the first box's tag, pallet and reception-pallet place included.
TEST_F(GancheiraGravacaoTest, AFailureAtTheRacksSecondBoxLeavesNoRackOrBox) {
  PalletsQueFechamNaPrimeiraCaixa();
  Gancheira([&](D& d) {
    OcupaLoteDaSegundaCaixa();
    LeUmaTag(d);
    GravaTresCaixasQueFalham(d);
  });
  NadaFicou(151);
}

// A destination without a storage address has no place for the rack: the
// recording is rolled back and says so once the rollback is done, before its
// own failure message.
TEST_F(GancheiraGravacaoTest, ADestinationWithoutStorageAddressRefusesTheRackAfterTheRollback) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.DESTINO_RECEPCAO_PRODUTO SET ID_ENDERECO_ALMOXARIFADO = NULL"));
  const QString semEndereco = U("Endereço Almoxarifado não localizado para o Destino Informado!");
  Gancheira([&](D& d) {
    {
      // Kept while a recording is on.
      recepcao_produto::TMensagensAdiadas mensagens;
      EXPECT_THROW(d.CriarGancheira({.produto = 101}), EAbort);
      EXPECT_EQ(recepcao_produto::TMensagensAdiadas::Pendentes(), 1);
      script->ExpectMessage(mrOk).Text(semEndereco).Icon(ui::MsgIcon::Error);
      mensagens.Mostrar();
    }
    script->ExpectMessage(mrOk).Text(semEndereco).Icon(ui::MsgIcon::Error);
    script->ExpectMessage(mrOk).Containing(U("Problemas ao Gravar o Item da Recepção!\r")).Icon(ui::MsgIcon::Error);
    Grava(d, QStringLiteral("00000042007"), 3.333, 3);
    EXPECT_FALSE(d.retornoFuncaoLDE);
    EXPECT_EQ(script->PendingExpectations(), 0);
  });
  EXPECT_EQ(Caixas(151), QString());
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.GANCHEIRA")).AsInteger(), 0);
  EXPECT_TRUE(lpt->Labels().isEmpty());
}

}  // namespace
