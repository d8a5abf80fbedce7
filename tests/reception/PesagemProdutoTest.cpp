// A weighed box on the reception plant, from the weight in the panel to the
// box row the box path records: box numbers (typed, from the sequence with
// the company code, a return's shipped box), the EAN, composites, hook racks,
// bone-in rounding, traced pieces, the transfer box waiting for its weight,
// and what the one barcode builder refuses before anything is recorded.
// Then the label-quantity dialog over the real weighing, and the material
// panel over the server's package (failing on request).

#include <QDir>
#include <QTemporaryDir>

#include "datamodule/DataModule.h"
#include "framework/U_Erro.h"
#include "framework/U_MensagemPadrao.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "reception/U_Recepcao_Produto_Quantidade_Etiqueta.h"
#include "reception/U_Recepcao_Produto_Sequencia.h"
#include "support/LabelJobs.h"
#include "support/PortCapture.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;
using D = TF_Recepcao_Produto_Detalhe;

using testsupport::U;

// No pause between labels until the guard goes, once the label jobs are done.
std::shared_ptr<void> SemPausaEntreEtiquetas() {
  TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(0);
  return {nullptr, [](void*) {
            EXPECT_TRUE(testsupport::WaitForLabelJobs());
            TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(800);
          }};
}

class PesagemProdutoTest : public ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    qputenv("ClientName", "RECEPCAO01");
    pasta = QDir::currentPath();
    QDir::setCurrent(temporaria.path());
  }
  void TearDown() override {
    ReceptionTest::TearDown();
    QDir::setCurrent(pasta);
  }
  void CarregaDados() override {
    ReceptionTest::CarregaDados();
    CompraNaBalanca();
    // Two components of a composite besides picanha (101): fraldinha (104)
    // and maminha (105), each with its EAN, on the same line and in stock.
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, "
                        "SEQUENCIAL_LINHA, CODIGO_ALMOXARIFADO) VALUES (104, '10401', 'FRALDINHA', '10401', 1, 1)"));
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, "
                        "SEQUENCIAL_LINHA, CODIGO_ALMOXARIFADO) VALUES (105, '10501', 'MAMINHA', '10501', 1, 1)"));
    for (const char* linha : {"104, 1, '7891234567901'", "105, 1, '7891234567918'"})
      Exec(QStringLiteral("INSERT INTO KESTO_VEN.PRODUTO_EAN (SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN) VALUES (") +
           QLatin1String(linha) + QStringLiteral(")"));
    for (const char* material : {"10401", "10501"})
      Exec(QStringLiteral("INSERT INTO KESTO_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO) VALUES (1, %1, 1)")
               .arg(QLatin1String(material)));
    Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET ID_DESTINO_RECEPCAO_PRODUTO = 1"));
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETROS (CODIGO_EMPRESA, TARA_CARRETILHA, TARA_GANCHEIRA) VALUES (1, 1.5, 0.8)"));
  }

  // The detail form on the header, the header in edit, weighing `produto`
  // by the entry form (scale unless told).
  D& Pesagem(int recepcao = 150, const char* forma = "B", int tipoLista = 3) {
    TF_Recepcao_Produto_Detalhe& d = Detalhe(recepcao, tipoLista);
    Cabecalho().Edit();
    Campo("Forma Entrada")->SetAsString(QLatin1String(forma));
    d.rgFormaEntrada->SetValue(QLatin1String(forma));
    d.edPecas->SetText(QStringLiteral("1"));
    d.edProduto->SetText(QStringLiteral("10101"));
    return d;
  }
  // Weighs `peso` kg: the weighing's result.
  static bool Pesa(D& d, const char* peso) {
    d.edPeso->SetText(QLatin1String(peso));
    return d.ExecutaPesagemProduto();
  }
  // The header's boxes as "number=weight", in the order recorded.
  QString Caixas(int recepcao = 150) const {
    QStringList caixas;
    engine::Result r = erp.session->Execute(
        QStringLiteral("SELECT NUMERO_CAIXA || '=' || TO_CHAR(PESO, 'FM9990.000') FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO "
                       "WHERE ID_RECEPCAO_PRODUTO = %1 ORDER BY ID_ITEM_RECEPCAO_PRODUTO")
            .arg(recepcao));
    for (const auto& row : r.rows) caixas << row[0].AsString();
    return caixas.join(QLatin1Char(' '));
  }
  // Draws the box-number sequence until its next value is `proximo`.
  void ProximaCaixa(qint64 proximo) const {
    while (Valor(QStringLiteral("SELECT KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL")).AsInt64() < proximo - 1) {
    }
  }

  // The weights of the header's boxes, in the order recorded.
  QString Pesos(int recepcao = 150) const {
    QStringList pesos;
    for (const QString& c : Caixas(recepcao).split(QLatin1Char(' '), Qt::SkipEmptyParts)) pesos << c.section(u'=', 1);
    return pesos.join(QLatin1Char(' '));
  }
  // Sets a header field, the header put into edit first when saved.
  void Define(const char* campo, const QString& valor) {
    if (Cabecalho().State() == TDataSetState::dsBrowse) Cabecalho().Edit();
    Campo(campo)->SetAsString(valor);
  }
  qint64 SequenciaCaixa() const { return Valor(QStringLiteral("SELECT KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL")).AsInt64(); }

  QString pasta;
  QTemporaryDir temporaria;
};

// The box number of a weighing: the sequence's next value with the company
// code (the 41-character barcode), without it (38), or the one typed; the
// row takes the weighed weight and the reception date the barcode carries.
TEST_F(PesagemProdutoTest, TheBoxNumberComesFromTheSequenceWithTheCompanyCodeOrAsTyped) {
  D& d = Pesagem();
  ProximaCaixa(12);
  DefineCodigoEmpresaEtiqueta(QStringLiteral("007"));
  EXPECT_TRUE(Pesa(d, "20"));
  EXPECT_EQ(Caixas(), QStringLiteral("00000012007=20.000"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT TO_CHAR(DATA_PRODUCAO, 'DD/MM/YYYY') FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO "
                                 "WHERE NUMERO_CAIXA = '00000012007'"))
                .AsString(),
            QStringLiteral("15/03/2024"));
  EXPECT_EQ(d.edPeso->Text(), QStringLiteral("0"));
  // The confirmation shows clear of every edit the clerk reads.
  EXPECT_TRUE(d.pnlPesagemConfirmada->isVisibleTo(&d));
  EsperaLegendasLegiveis(&d);
  SalvaFigura(&d, QStringLiteral("pesagem_realizada"));

  DefineCodigoEmpresaEtiqueta(QString());
  EXPECT_TRUE(Pesa(d, "12,3456"));
  d.edtNumeroCaixa->SetText(QStringLiteral("4321"));
  EXPECT_TRUE(Pesa(d, "7,5"));
  EXPECT_FALSE(d.informouCaixa);
  EXPECT_EQ(Caixas(), QStringLiteral("00000012007=20.000 00000013=12.346 00004321=7.500"));
  EXPECT_EQ(script->PendingExpectations(), 0);
  Cabecalho().Cancel();
}

// What cannot make a barcode is refused with its message before anything is
// recorded: no EAN for the company, a typed box number with letters or too
// wide, an EAN over 13 digits, 10,000 kg.
TEST_F(PesagemProdutoTest, WhatCannotMakeABarcodeIsRefusedAndNothingIsRecorded) {
  D& d = Pesagem();
  struct Caso {
    const char* nome;
    const char* caixa;
    const char* peso;
    const char* ean;  // null: the product's own
    const char* mensagem;
    bool padrao;  // the standard message (else a message box)
    bool aborta;
  };
  const Caso casos[] = {
      {"no EAN", "", "20", "",
       "Código EAN do produto 10101 não cadastrado para a empresa 1!\rAcesse o cadastro de Produtos e cadastre para continuar!",
       true, true},
      {"letters in the box number", "12A4", "20", nullptr, "Número da caixa inválido (12A4)", false, false},
      {"box number too wide", "123456789", "20", nullptr, "Número da caixa inválido (123456789)", false, false},
      {"EAN over 13", "", "20", "78912345678951", "Código EAN inválido (78912345678951)", false, false},
      {"10,000 kg", "", "10000", nullptr, "Peso líquido inválido (10000.000 kg)", false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.ean) Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO_EAN SET CODIGO_EAN = '%1' WHERE SEQUENCIAL_PRODUTO = 101")
                        .arg(QLatin1String(*c.ean ? c.ean : "-")));
    if (c.ean && !*c.ean) Exec(QStringLiteral("DELETE FROM KESTO_VEN.PRODUTO_EAN WHERE SEQUENCIAL_PRODUTO = 101"));
    d.edtNumeroCaixa->SetText(QLatin1String(c.caixa));
    if (c.padrao)
      EsperaMensagem(U(c.mensagem), 19);
    else
      script->ExpectMessage(mrOk).Containing(U(c.mensagem)).Icon(ui::MsgIcon::Error);
    if (c.aborta)
      EXPECT_THROW(Pesa(d, c.peso), EAbort);
    else
      EXPECT_FALSE(Pesa(d, c.peso));
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_EQ(Caixas(), QString());
    Exec(QStringLiteral("DELETE FROM KESTO_VEN.PRODUTO_EAN WHERE SEQUENCIAL_PRODUTO = 101"));
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.PRODUTO_EAN (SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN) VALUES (101, 1, '7891234567895')"));
  }
  Cabecalho().Cancel();
}

// A box-number sequence that gives 0 (one made again with MINVALUE 0,
// starting at 0) makes no box number: the message and the abort, nothing
// recorded.
TEST_F(PesagemProdutoTest, ASequenceGivingZeroMakesNoBoxNumber) {
  auto admin = erp.Admin();
  admin->Execute(QStringLiteral("DROP SEQUENCE KESTO_PCP.SQ_NUMERO_CAIXA"));
  admin->Execute(QStringLiteral("CREATE SEQUENCE KESTO_PCP.SQ_NUMERO_CAIXA MINVALUE 0 START WITH 0"));
  admin->Close();
  D& d = Pesagem();
  script->ExpectMessage(mrOk)
      .Text(U("Problemas ao gerar um número de caixa novo.\r\nProcesso abortado!"))
      .Title(U(".:: Advertência ::."));
  EXPECT_THROW(Pesa(d, "20"), EAbort);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Caixas(), QString());
  Cabecalho().Cancel();
}

// A composite of 60 and 40 % weighed at 20 kg: one box per component with
// its share, named after the parent; the weight stays in the panel until the
// last component. Each component is recorded on its own, so one refused
// after another leaves the first in place.
TEST_F(PesagemProdutoTest, ACompositeBecomesOneBoxPerComponentAndTheWeightStaysUntilTheLast) {
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_COMPONENTE, "
                      "PERCENTUAL_PESO, ROMANEIO_COMPOSICAO) VALUES (1, 101, 104, 60, 0)"));
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_COMPONENTE, "
                      "PERCENTUAL_PESO, ROMANEIO_COMPOSICAO) VALUES (2, 101, 105, 40, 0)"));
  D& d = Pesagem();
  EXPECT_TRUE(Pesa(d, "20"));
  EXPECT_EQ(Pesos(), QStringLiteral("12.000 8.000"));
  engine::Result origem = erp.session->Execute(
      QStringLiteral("SELECT SEQUENCIAL_PRODUTO || '/' || SEQUENCIAL_PRODUTO_ORIGEM FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO "
                     "WHERE ID_RECEPCAO_PRODUTO = 150 ORDER BY ID_ITEM_RECEPCAO_PRODUTO"));
  ASSERT_EQ(origem.rows.size(), 2u);
  EXPECT_EQ(origem.rows[0][0].AsString(), QStringLiteral("104/101"));
  EXPECT_EQ(origem.rows[1][0].AsString(), QStringLiteral("105/101"));
  EXPECT_EQ(d.edPeso->Text(), QStringLiteral("0"));

  // The second component without its EAN: the first is kept, and the
  // weighing is reset as after a recorded one, saying what went in and what
  // not; F5 once the EAN is back records nothing twice.
  Exec(QStringLiteral("DELETE FROM KESTO_VEN.PRODUTO_EAN WHERE SEQUENCIAL_PRODUTO = 105"));
  EsperaMensagem(U("Código EAN do produto 10501 não cadastrado para a empresa 1!\rAcesse o cadastro de Produtos e cadastre "
                   "para continuar!"),
                 19);
  EsperaMensagem(U("Componentes gravados: 10401.\rNão gravados: 10501."), 14);
  EXPECT_THROW(Pesa(d, "10"), EAbort);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Pesos(), QStringLiteral("12.000 8.000 6.000"));
  EXPECT_EQ(d.edPeso->Text(), QStringLiteral("0"));
  EXPECT_FALSE(d.B_Pesagem->Enabled());
  EXPECT_FALSE(d.NovaPesagem);
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.PRODUTO_EAN (SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN) "
                      "VALUES (105, 1, '7891234567918')"));
  d.edPeso->SetFocus();
  ui::PressKey(&d, Qt::Key_F5);
  d.B_Pesagem->Click();  // even a confirm that gets through has nothing to record
  EXPECT_EQ(Pesos(), QStringLiteral("12.000 8.000 6.000"));
  EXPECT_EQ(script->PendingExpectations(), 0);
  Cabecalho().Cancel();
}

// A hook rack of 4 pieces at 10.1 kg: each piece 2.5 kg rounded to one
// decimal, or 2.525 kg to the gram; a bone-in line rounds the same way, a
// half gram going to the even one.
TEST_F(PesagemProdutoTest, HookRacksAndBoneInLinesRoundTheirWeights) {
  D& d = Pesagem();
  d.cbGancheira->SetChecked(true);
  d.SpinGancheira->SetValue(4);
  d.vArredondaPesoGancheira = 1;
  EXPECT_TRUE(Pesa(d, "10,1"));
  EXPECT_EQ(Pesos(), QStringLiteral("2.500 2.500 2.500 2.500"));
  d.vArredondaPesoGancheira = 0;
  EXPECT_TRUE(Pesa(d, "10,1"));
  EXPECT_EQ(Pesos(), QStringLiteral("2.500 2.500 2.500 2.500 2.525 2.525 2.525 2.525"));

  d.cbGancheira->SetChecked(false);
  Exec(QStringLiteral("UPDATE KESTO_VEN.LINHA SET CARNE_COM_OSSO = 1"));
  Exec(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 150"));
  EXPECT_TRUE(Pesa(d, "12,0125"));
  EXPECT_TRUE(Pesa(d, "12,0135"));
  d.vArredondaPesoGancheira = 1;
  EXPECT_TRUE(Pesa(d, "12,35"));
  EXPECT_EQ(Pesos(), QStringLiteral("12.012 12.014 12.400"));
  EXPECT_EQ(script->PendingExpectations(), 0);
  Cabecalho().Cancel();
}

// A listed box weighed without a hook rack, then a box of no list weighed on
// one: the rack hangs on the company's first hanging line, not on the listed
// box's line left over from the box before.
TEST_F(PesagemProdutoTest, ARackOfAnUnlistedBoxTakesTheFirstHangingLineNotAnEarlierBoxs) {
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE,"
                      " LIBERADO, ID_LINHA_PRODUCAO) VALUES (KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL, '00007001', 101, 20, 1, 1, 4)"));
  for (const char* linha : {"(4, 1, 'T')", "(3, 1, 'T')"})
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, TIPO_PROCESSO) VALUES ") +
         QLatin1String(linha));
  Exec(QStringLiteral("UPDATE KESTO_VEN.DESTINO_RECEPCAO_PRODUTO SET ID_ENDERECO_ALMOXARIFADO = 77"));
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET UTILIZA_GANCHEIRA = 1 WHERE SEQUENCIAL_PRODUTO = 101"));
  // A shipping list's boxes: the scale shows the box number.
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET TIPO_DOCUMENTO = 'R', NUMERO_ROMANEIO = 5002"
                      " WHERE ID_RECEPCAO_PRODUTO = 150"));
  D& d = Pesagem();
  // The product entered by the clerk, so that its hook-rack setting is read.
  ASSERT_TRUE(ui::UserClick(d.edProduto));
  ui::PressKey(&d, Qt::Key_Tab);
  if (!d.cbImprimeEtq->Checked()) ASSERT_TRUE(ui::UserClick(d.cbImprimeEtq));
  ASSERT_FALSE(d.cbGancheira->Checked());

  ASSERT_TRUE(ui::UserClick(d.edtNumeroCaixa));
  ui::TypeText(&d, QStringLiteral("00007001"));
  EXPECT_TRUE(Pesa(d, "20"));
  ASSERT_TRUE(Caixas().startsWith(QStringLiteral("00007001="))) << Caixas().toStdString();
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.GANCHEIRA")).AsInteger(), 0);

  // The next box has no number of its own: the clerk empties the edit.
  ASSERT_TRUE(ui::UserClick(d.edtNumeroCaixa));
  ui::PressKey(&d, Qt::Key_A, Qt::ControlModifier);
  ui::PressKey(&d, Qt::Key_Backspace);
  ASSERT_TRUE(d.edtNumeroCaixa->Text().isEmpty());
  ASSERT_TRUE(ui::UserClick(d.cbGancheira));
  ASSERT_TRUE(d.UsaQuantidadeGancheira());
  // No rack layout here: the rack is kept and said to have no label.
  EsperaMensagem(U("É necessário configurar o Layout de Gancheira no Cadastro de \"Parâmetros da Produção\"!"), 19);
  EXPECT_TRUE(Pesa(d, "10"));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) || '|' || MAX(ID_LINHA_PRODUCAO) FROM KESTO_PCP.GANCHEIRA")).AsString().toStdString(),
            "1|3");
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_GANCHEIRA IS NOT NULL"))
                .AsInteger(),
            1)
      << Caixas().toStdString();
  Cabecalho().Cancel();
}

// A return weighed on the reader brings a bought-in product's shipped box of
// the same weight back under its own number; without one it is refused. On
// the scale a return takes a new number even when such a box exists.
TEST_F(PesagemProdutoTest, AReturnReusesTheShippedBoxOfTheSameWeightOnlyOnTheReader) {
  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET EXPEDIDO = 1 WHERE NUMERO_CAIXA = '00070051001'"));
  D& d = Pesagem();
  Define("Tipo Recepção", QStringLiteral("D"));
  const qint64 antes = SequenciaCaixa();
  EXPECT_TRUE(Pesa(d, "20"));
  EXPECT_EQ(Caixas(), QStringLiteral("%1=20.000").arg(antes + 1, 8, 10, QLatin1Char('0')));

  Exec(QStringLiteral("UPDATE KESTO_VEN.LINHA SET PRODUTO_TERCEIRO = 1"));
  Define("Forma Entrada", QStringLiteral("L"));
  d.rgFormaEntrada->SetValue(QStringLiteral("L"));
  d.lblProduto->SetCaption(QStringLiteral("PICANHA BOVINA RESFRIADA"));
  script->ExpectMessage(mrOk)
      .Text(U("Não foram encontradas etiquetas expedidas do produto PICANHA BOVINA RESFRIADA. \r\nVerifique o peso ou use o "
              "tipo de recepção \"Entrada\"."))
      .Title(U(".:: Advertência ::."));
  EXPECT_THROW(Pesa(d, "20,5"), EAbort);
  EXPECT_EQ(script->PendingExpectations(), 0);

  // Found: the shipped number goes down the box path, no new number is drawn.
  const qint64 depois = SequenciaCaixa();
  DefineCodigoEmpresaEtiqueta(QStringLiteral("001"));
  EsperaMensagem(U("Atenção!\rEtiqueta não encontrada!"), 28);
  EXPECT_FALSE(Pesa(d, "20"));
  EXPECT_EQ(SequenciaCaixa(), depois + 1);
  EXPECT_EQ(script->PendingExpectations(), 0);
  Cabecalho().Cancel();
}

// A traced piece must be on the reception's map and not yet received; the
// validity may not come before the slaughter. Nothing is recorded.
TEST_F(PesagemProdutoTest, TracedPiecesAndValidityAreCheckedBeforeTheBarcode) {
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, "
                      "SEQUENCIAL_PRODUTO, SEQUENCIA_ABATE, BANDA, DATA_ABATE) VALUES (1, 150, 101, 5, 1, TO_DATE('14/03/2024', 'DD/MM/YYYY'))"));
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, "
                      "NUMERO_CAIXA, QUANTIDADE, PESO, SEQUENCIA_RASTREABILIDADE, BANDA, ID_RECEPCAO_ITEM_RASTREADO) "
                      "VALUES (1501, 150, 101, '00000001', 1, 20, 5, 1, 1)"));
  D& d = Pesagem();
  Define("Tipo Recepção", QStringLiteral("R"));
  auto peca = [&](const char* sequencia, const char* banda) {
    script->ExpectForm<TF_Recepcao_Produto_Sequencia>([=](TF_Recepcao_Produto_Sequencia& s) {
      s.Edit_Sequencia->SetText(QLatin1String(sequencia));
      s.Edit_Banda->SetText(QLatin1String(banda));
      s.cxDataAbate->SetDate(EncodeDate(2024, 3, 14));
      s.SetModalResult(mrOk);
    });
  };
  peca("6", "1");
  EsperaMensagem(U("Sequencia 6 - 1 - 14/03/2024 da peça não foi encontrada no mapa de rastreabilidade!"), 14);
  EXPECT_FALSE(Pesa(d, "20"));
  peca("5", "1");
  EsperaMensagem(U("A peça sequencia 5-1-14/03/2024 já foi recepcionada! !"), 14);
  EXPECT_FALSE(Pesa(d, "20"));
  EXPECT_EQ(script->PendingExpectations(), 0);

  Define("Tipo Recepção", QStringLiteral("C"));
  d.cxDataValidade->SetVisible(true);
  d.cxDataAbate->SetDate(EncodeDate(2024, 3, 14));
  d.cxDataValidade->SetDate(EncodeDate(2024, 3, 13));
  script->ExpectMessage(mrOk).Text(U("Operação Não Permitida! A Data Validade deve ser maior ou igual a Data Abate.")).Icon(ui::MsgIcon::Error);
  EXPECT_FALSE(Pesa(d, "20"));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Caixas(), QStringLiteral("00000001=20.000"));
  Cabecalho().Cancel();
}

// A traced piece on the map and not yet in is asked once for its box: the
// box path takes the weighing's answer, and the row carries the piece.
TEST_F(PesagemProdutoTest, ATracedBoxAsksItsPieceOnce) {
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, "
                      "SEQUENCIAL_PRODUTO, SEQUENCIA_ABATE, BANDA, DATA_ABATE) VALUES (2, 150, 101, 7, 2, TO_DATE('14/03/2024', 'DD/MM/YYYY'))"));
  // A traced reception of its own (one cannot be made one on this form).
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET TIPO_RECEPCAO = 'R' WHERE ID_RECEPCAO_PRODUTO = 150"));
  D& d = Pesagem(150, "B", 4);
  int perguntas = 0;
  script->OnForm(QStringLiteral("TF_Recepcao_Produto_Sequencia"), [&](TForm& f) {
    auto& s = dynamic_cast<TF_Recepcao_Produto_Sequencia&>(f);
    ++perguntas;
    s.Edit_Sequencia->SetText(QStringLiteral("7"));
    s.Edit_Banda->SetText(QStringLiteral("2"));
    s.cxDataAbate->SetDate(EncodeDate(2024, 3, 14));
    s.SetModalResult(mrOk);
  });
  ProximaCaixa(30);
  EXPECT_TRUE(Pesa(d, "20"));
  EXPECT_EQ(perguntas, 1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT NUMERO_CAIXA || '/' || SEQUENCIA_RASTREABILIDADE || '/' || BANDA || '/' || "
                                 "ID_RECEPCAO_ITEM_RASTREADO FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 150"))
                .AsString(),
            QStringLiteral("00000030/7/2/2"));
  // The same piece again is already in: asked once more (a new box), refused, nothing recorded.
  EsperaMensagem(U("A peça sequencia 7-2-14/03/2024 já foi recepcionada! !"), 14);
  EXPECT_FALSE(Pesa(d, "20"));
  EXPECT_EQ(perguntas, 2);
  EXPECT_EQ(Caixas(), QStringLiteral("00000030=20.000"));
  EXPECT_EQ(script->PendingExpectations(), 0);
  Cabecalho().Cancel();
}

// A trolley box of a transfer read by the reader waits for its weight: the
// weighing records it with the saved values and the weight, and nothing
// else; without a weight it keeps waiting.
TEST_F(PesagemProdutoTest, TheWaitingTransferBoxIsRecordedWithTheWeighedWeight) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET CONFIRMAR_PESO_TRANSFERENCIA = 1 WHERE CODIGO_EMPRESA = 1"));
  D& d = Pesagem(101, "L", 0);
  d.vconfirmou_peso_transferencia = false;
  d.caixaAguardandoPeso = leitura_caixa::TCaixaRecebida{.larguraNumero = 11,
                                                        .numeroCaixa = QStringLiteral("00050021001"),
                                                        .produto = 101,
                                                        .dataProducao = EncodeDate(2024, 3, 14),
                                                        .destino = Variant(1)};
  EXPECT_FALSE(Pesa(d, "0"));
  EXPECT_FALSE(d.vconfirmou_peso_transferencia);
  EXPECT_FALSE(Pesa(d, "21,7"));
  EXPECT_TRUE(d.vconfirmou_peso_transferencia);
  EXPECT_EQ(Caixas(101), QStringLiteral("00050021001=21.700"));
  EXPECT_EQ(d.edProduto->Text(), QString());
  EXPECT_FALSE(d.B_Pesagem->Enabled());
  // Nothing waits now: the next weighing records nothing.
  EXPECT_FALSE(Pesa(d, "21,7"));
  EXPECT_EQ(Caixas(101), QStringLiteral("00050021001=21.700"));
  EXPECT_EQ(script->PendingExpectations(), 0);
  Cabecalho().Cancel();
}

// The waiting box's label takes the layout its check found, whatever layout
// the form works out meanwhile (ticking "print label" again while the box
// waits).
TEST_F(PesagemProdutoTest, TheWaitingBoxsLabelTakesTheLayoutItsCheckFound) {
  testsupport::PortCapture lpt(QStringLiteral("LPT1"));
  const auto pausa = SemPausaEntreEtiquetas();
  for (const char* layout : {"40, 1, 'ZPL', 'SELECT :NUMERO_CAIXA CAIXA FROM DUAL', 1, 1, 'CX<<CAIXA>>'",
                             "44, 1, 'ZPL', 'SELECT :NUMERO_CAIXA CAIXA FROM DUAL', 1, 1, 'TD<<CAIXA>>'"})
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, CODIGO_EMPRESA, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, "
                        "LAYOUT_ETIQUETA) VALUES (%1)")
             .arg(QLatin1String(layout)));
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET CONFIRMAR_PESO_TRANSFERENCIA = 1, ID_LAYOUT_TESTEIRA_RECEPCAO = 44 "
                      "WHERE CODIGO_EMPRESA = 1"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.IDIOMA (ID_IDIOMA, DESCRICAO) VALUES (1, 'PORTUGUÊS')"));
  D& d = Pesagem(101, "L", 0);
  d.edtIdioma->SetText(QStringLiteral("1"));
  d.cbPortaImpressora->SetItemIndex(d.cbPortaImpressora->Items().indexOf(QStringLiteral("LPT1")));
  d.vconfirmou_peso_transferencia = false;
  d.caixaAguardandoPeso = leitura_caixa::TCaixaRecebida{.larguraNumero = 11,
                                                        .numeroCaixa = QStringLiteral("00050021001"),
                                                        .produto = 101,
                                                        .dataProducao = EncodeDate(2024, 3, 14),
                                                        .destino = Variant(1),
                                                        .idioma = Variant(1),
                                                        .imprimirEtiqueta = true,
                                                        .idLayoutEtiqueta = 40};
  ASSERT_TRUE(ui::UserClick(d.cbImprimeEtq));
  ASSERT_EQ(d.edtLayoutEtiqueta->Text(), QStringLiteral("44"));
  EXPECT_FALSE(Pesa(d, "21,7"));
  EXPECT_EQ(Caixas(101), QStringLiteral("00050021001=21.700"));
  ASSERT_TRUE(lpt.WaitForBytes(qsizetype(sizeof("CX00050021001") - 1)));
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  EXPECT_EQ(QString::fromLatin1(lpt.All()).trimmed().toStdString(), "CX00050021001");
  EXPECT_EQ(script->PendingExpectations(), 0);
  Cabecalho().Cancel();
}

// A trolley product ("CCO") adds the trolley tare, its own when it has one,
// else the company's, and the hook rack's the same way when it uses one.
TEST_F(PesagemProdutoTest, ATrolleyProductTakesItsOwnTaresOrTheCompanys) {
  D& d = Pesagem();
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET TIPO_CLASSIFICACAO = 'CCO', UTILIZA_GANCHEIRA = 1 WHERE SEQUENCIAL_PRODUTO = 101"));
  const double base = d.CalcularTaraProduto(QStringLiteral("10101")) - 1.5 - 0.8;
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET TARA_CARRETILHA = 2, TARA_GANCHEIRA = 0.3 WHERE SEQUENCIAL_PRODUTO = 101"));
  EXPECT_NEAR(d.CalcularTaraProduto(QStringLiteral("10101")), base + 2.3, 1e-9);
  EXPECT_NEAR(double(d.p_pesoCarretilha), 2, 1e-9);
  EXPECT_NEAR(double(d.p_pesoGancheira), 0.3, 1e-9);
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET TIPO_CLASSIFICACAO = NULL WHERE SEQUENCIAL_PRODUTO = 101"));
  EXPECT_NEAR(d.CalcularTaraProduto(QStringLiteral("10101")), base, 1e-9);
  Cabecalho().Cancel();
}

// The entry invoice's first item names the warehouse: the header's passes,
// another product's passes, the product's own in another warehouse is
// refused with the whole text and the warehouse emptied.
TEST_F(PesagemProdutoTest, TheInvoicesWarehouseMustBeTheHeaders) {
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES (2, 1, 'CONGELADOS', 1)"));
  Exec(QStringLiteral("UPDATE KESTO_MAT.NOTA_ENTRADA SET DATA_EMISSAO = TO_DATE('12/03/2024', 'DD/MM/YYYY') WHERE NOTA_ENTRADA = 3003"));
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                      "CODIGO_ALMOXARIFADO) VALUES (1, 8003, '10101', 1)"));
  D& d = Pesagem();
  EXPECT_TRUE(d.ValidarAlmoxarifadoNotaEntrada());
  Exec(QStringLiteral("UPDATE KESTO_MAT.ITEM_ENTRADA SET CODIGO_ALMOXARIFADO = 2"));
  d.edProduto->SetText(QStringLiteral("10205"));
  EXPECT_FALSE(d.ValidarAlmoxarifadoNotaEntrada());
  d.edProduto->SetText(QStringLiteral("10101"));
  script->ExpectMessage(mrOk)
      .Text(U("O Almoxarifado: 1 -  está Divergente do Almoxarifado 2 - CONGELADOS Informado nos Itens da Nota: 3003 Série: 1 "
              "Emitida Dia: 12/03/2024 Por Favor, Verifique o Almoxarifado!"))
      .Icon(ui::MsgIcon::Error);
  EXPECT_THROW(d.ValidarAlmoxarifadoNotaEntrada(), EAbort);
  EXPECT_TRUE(Campo("Código Almoxarifado")->IsNull());
  EXPECT_EQ(script->PendingExpectations(), 0);
  Cabecalho().Cancel();
}

// ---------------------------------------------------------------- label quantity

class QuantidadeEtiquetaTest : public PesagemProdutoTest {
 protected:
  // The dialog of a standard-weight weighing of 20 kg, with the cap.
  void Dialogo(int cap, const std::function<void(TF_Recepcao_Produto_Quantidade_Etiqueta&)>& f) {
    Exec(QStringLiteral("UPDATE KESTO_PCP.PARAMETROS SET QUANTIDADE_MAX_ETIQ_MULTIPLA = %1").arg(cap));
    D& d = Pesagem(150, "P");
    d.edPeso->SetText(QStringLiteral("20"));
    script->ExpectForm<TF_Recepcao_Produto_Quantidade_Etiqueta>([&](TF_Recepcao_Produto_Quantidade_Etiqueta& q) {
      f(q);
      ui::UserClick(q.SpeedButton1);
    });
    TF_Recepcao_Produto_Quantidade_Etiqueta q(&d);
    q.ShowModal();
    EXPECT_EQ(script->PendingExpectations(), 0);
    Cabecalho().Cancel();
  }
};

// The cap is proposed; the cap itself generates that many boxes, one more is
// refused when the field is left and when Enter prints from inside it.
TEST_F(QuantidadeEtiquetaTest, TheCapIsProposedAndOneMoreIsRefusedOnExitAndOnEnter) {
  const QString aviso = U("A quantidade máxima de etiquetas múltiplas não pode exceder o valor de 3!\rEste parâmetro está "
                          "definido na guia Etiquetas.");
  Dialogo(3, [&](TF_Recepcao_Produto_Quantidade_Etiqueta& q) {
    EXPECT_EQ(q.nedQtdEtq->Value(), 3);
    q.nedQtdEtq->setFocus();
    q.nedQtdEtq->SetValue(4);
    script->ExpectMessage(mrOk).Text(aviso).Icon(ui::MsgIcon::Warning);
    EXPECT_THROW(q.nedQtdEtqExit(q.nedQtdEtq), EAbort);
    script->ExpectMessage(mrOk).Text(aviso).Icon(ui::MsgIcon::Warning);
    q.Imprimir1->Click();
    EXPECT_EQ(Caixas(), QString());
    EXPECT_EQ(q.BarEtiquetas->SimpleText(), QString());
    q.nedQtdEtq->SetValue(3);
    q.Imprimir1->Click();
    EXPECT_EQ(Pesos(), QStringLiteral("20.000 20.000 20.000"));
    EXPECT_EQ(q.Gauge1->Progress(), 3);
    EXPECT_EQ(q.BarEtiquetas->SimpleText(), QStringLiteral("Etiquetas geradas com sucesso!"));
    SalvaFigura(&q, QStringLiteral("quantidade_etiqueta"));
  });
}

// The first box that fails stops the generation with its text; 0 does
// nothing; no cap accepts any quantity.
TEST_F(QuantidadeEtiquetaTest, TheFirstFailureStopsAndZeroDoesNothing) {
  Dialogo(0, [&](TF_Recepcao_Produto_Quantidade_Etiqueta& q) {
    EXPECT_EQ(q.nedQtdEtq->Value(), 0);
    q.Imprimir1->Click();
    EXPECT_EQ(q.BarEtiquetas->SimpleText(), QString());
    // A typed box number: the second box is the first one again.
    detalhe->edtNumeroCaixa->SetText(QStringLiteral("4321"));
    q.nedQtdEtq->SetValue(5);
    EsperaMensagem(U("Atenção!\rEsta etiqueta já foi recepcionada!"), 28);
    q.Imprimir1->Click();
    EXPECT_EQ(Caixas(), QStringLiteral("00004321=20.000"));
    EXPECT_EQ(q.Gauge1->Progress(), 2);
    EXPECT_EQ(q.BarEtiquetas->SimpleText(), QStringLiteral("Falha ao gerar as etiquetas!"));
  });
}

// Three labelled boxes: each label's job, on its own connection, reads its
// box as committed (its layout counts the box's rows it sees), so every label
// started after its box's commit; the dialog did not wait for them.
TEST_F(QuantidadeEtiquetaTest, EachLabelStartsAfterItsBoxsCommit) {
  testsupport::PortCapture lpt(QStringLiteral("LPT1"));
  const auto pausa = SemPausaEntreEtiquetas();
  // The company's box layout, in Portuguese: the box and how many rows of it the job sees.
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, CODIGO_EMPRESA, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, "
                      "LAYOUT_ETIQUETA) VALUES (40, 1, 'ZPL', 'SELECT :NUMERO_CAIXA CAIXA, (SELECT COUNT(*) FROM "
                      "KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE NUMERO_CAIXA = :NUMERO_CAIXA) VISTAS FROM DUAL', 1, 1, "
                      "'CX<<CAIXA>>/<<VISTAS>>;')"));
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET ID_LAYOUT_TESTEIRA_RECEPCAO = 40 WHERE CODIGO_EMPRESA = 1"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.IDIOMA (ID_IDIOMA, DESCRICAO) VALUES (1, 'PORTUGUÊS')"));
  Dialogo(3, [&](TF_Recepcao_Produto_Quantidade_Etiqueta& q) {
    detalhe->cbImprimeEtq->SetChecked(true);
    detalhe->edtIdioma->SetText(QStringLiteral("1"));
    detalhe->cbPortaImpressora->SetItemIndex(detalhe->cbPortaImpressora->Items().indexOf(QStringLiteral("LPT1")));
    q.Imprimir1->Click();
    EXPECT_EQ(q.BarEtiquetas->SimpleText(), QStringLiteral("Etiquetas geradas com sucesso!"));
  });
  QStringList esperadas;
  for (const QString& c : Caixas().split(u' ', Qt::SkipEmptyParts))
    esperadas << QStringLiteral("CX") + c.section(u'=', 0, 0) + QStringLiteral("/1");
  ASSERT_EQ(esperadas.size(), 3);
  ASSERT_TRUE(lpt.WaitForBytes(3 * qsizetype(esperadas[0].size() + 1)));
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  QStringList etiquetas = QString::fromLatin1(lpt.All()).split(u';', Qt::SkipEmptyParts);
  for (QString& e : etiquetas) e = e.trimmed();
  etiquetas.removeAll(QString());
  etiquetas.sort();
  EXPECT_EQ(etiquetas.join(u' ').toStdString(), esperadas.join(u' ').toStdString()) << "every label saw its box committed";
}

// ---------------------------------------------------------------- materials

class MaterialTest : public PesagemProdutoTest {
 protected:
  void CarregaDados() override {
    PesagemProdutoTest::CarregaDados();
    // Typed weights exist only outside stock-control version 2.
    Exec(QStringLiteral("UPDATE KESTO.CONFIG_KESTO SET VERSAO_CONTROLE_ESTOQUE = 1"));
    // The plant's material line 1 was written with the sequence's first value.
    Exec(QStringLiteral("SELECT KESTO_VEN.SQ_ITEM_RECEPCAO_MATERIAL.NEXTVAL FROM DUAL"));
    Exec(QStringLiteral("INSERT INTO KESTO_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'EMBALAGENS')"));
    Exec(QStringLiteral("INSERT INTO KESTO_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (1, 2, 'PAPELÃO')"));
    Exec(QStringLiteral("INSERT INTO KESTO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, CODIGO_GRUPO, PESO_BRUTO) "
                        "VALUES (10, 'CAIXA DE PAPELÃO', 1, 2, 20)"));
    Exec(QStringLiteral("INSERT INTO KESTO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (11, 'FITA', 1, 2)"));
    for (const char* m : {"10", "11"})
      Exec(QStringLiteral("INSERT INTO KESTO_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO) VALUES (1, %1, 1)")
               .arg(QLatin1String(m)));
  }
  // The purchase 150 as a material reception on the scale.
  D& Materiais(const char* forma = "B") {
    D& d = Pesagem(150);
    Define("Tipo Recepção", QStringLiteral("M"));
    Define("Forma Entrada", QLatin1String(forma));
    d.rgFormaEntrada->SetValue(QLatin1String(forma));
    return d;
  }
  static void Material(D& d, const char* codigo) {
    d.edMaterial->SetText(QLatin1String(codigo));
    d.edMaterialExit(d.edMaterial);
  }
  QString Linhas() const {
    engine::Result r = erp.session->Execute(QStringLiteral(
        "SELECT CODIGO_MATERIAL || '=' || TO_CHAR(PESO, 'FM990.000') || '/' || QUANTIDADE || '/' || FORMA_ENTRADA"
        "  FROM KESTO_VEN.ITEM_RECEPCAO_MATERIAL WHERE ID_RECEPCAO_PRODUTO = 150 ORDER BY ID_ITEM_RECEPCAO_MATERIAL"));
    QStringList l;
    for (const auto& row : r.rows) l << row[0].AsString();
    return l.join(QLatin1Char(' '));
  }
};

// The material's name, family and group, its minimum (15 % of its gross
// weight) and, on a change of material only, the trolley tare when the
// reception takes it.
TEST_F(MaterialTest, TheMaterialCheckSetsTheMinimumAndTheTrolleyTareOnAChange) {
  D& d = Materiais();
  d.v_tara_recepcao = QStringLiteral("P");
  Material(d, "10");
  EXPECT_EQ(d.lblMaterial->Caption(), U("CAIXA DE PAPELÃO"));
  EXPECT_EQ(d.lblGrupoMaterial->Caption(), U("PAPELÃO"));
  EXPECT_EQ(d.lblFamiliaMaterial->Caption(), QStringLiteral("EMBALAGENS"));
  EXPECT_NEAR(d.peso_minimo, 3, 1e-9);
  EXPECT_EQ(d.edtTaraMaterial->Text(), QStringLiteral("1,5"));
  Material(d, "11");
  EXPECT_EQ(d.peso_minimo, 0);
  d.edtTaraMaterial->SetText(QStringLiteral("0,7"));
  Material(d, "11");
  EXPECT_EQ(d.edtTaraMaterial->Text(), QStringLiteral("0,7"));
  d.v_tara_recepcao = QString();
  Material(d, "10");
  EXPECT_EQ(d.edtTaraMaterial->Text(), QStringLiteral("0"));
  Cabecalho().Cancel();
}

// Only the latest blocking row counts: "B" refuses the material and clears
// the panel.
TEST_F(MaterialTest, ABlockedMaterialIsRefused) {
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, DATA, TIPO) "
                      "VALUES (1, 10, TO_DATE('01/03/2024', 'DD/MM/YYYY'), 'B')"));
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, DATA, TIPO) "
                      "VALUES (2, 10, TO_DATE('02/03/2024', 'DD/MM/YYYY'), 'L')"));
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, DATA, TIPO) "
                      "VALUES (3, 11, TO_DATE('01/03/2024', 'DD/MM/YYYY'), 'B')"));
  D& d = Materiais();
  Material(d, "10");
  EXPECT_EQ(d.edMaterial->Text(), QStringLiteral("10"));
  d.edPesoMaterial->SetText(QStringLiteral("5"));
  script->ExpectMessage(mrOk).Text(U("Não é possível realizar esta operação com um material bloqueado !")).Icon(ui::MsgIcon::Error);
  EXPECT_THROW(Material(d, "11"), EAbort);
  EXPECT_EQ(d.edMaterial->Text(), QString());
  EXPECT_EQ(d.edPesoMaterial->Text(), QString());
  EXPECT_EQ(script->PendingExpectations(), 0);
  Cabecalho().Cancel();
}

// Two weighings of 5 and 7 kg become two lines and one grid row of 12; a
// typed weight of 0 or less enables nothing and records nothing; the
// package's failure reaches the exception dialog and writes nothing.
TEST_F(MaterialTest, EachWeighingIsOneLineAndTheGridSumsThem) {
  D& d = Materiais("M");
  Material(d, "10");
  for (const char* peso : {"5", "7"}) {
    d.edPesoMaterial->SetText(QLatin1String(peso));
    EXPECT_TRUE(d.b_PesagemMaterial->Enabled());
    ui::UserClick(d.b_PesagemMaterial);
  }
  EXPECT_EQ(Linhas(), QStringLiteral("10=5.000/0/M 10=7.000/0/M"));
  ASSERT_TRUE(d.Q_Item_Recepcao_Material->Active());
  EXPECT_EQ(d.Q_Item_Recepcao_Material->RecordCount(), 1);
  EXPECT_EQ(d.Q_Item_Recepcao_Material->FieldByName(QStringLiteral("PESO"))->DisplayText(), QStringLiteral("12,000"));
  EXPECT_EQ(d.Q_Item_Recepcao_Material->FieldByName(QStringLiteral("PESO_MATERIAL"))->AsFloat(), 12);
  EXPECT_EQ(d.edPesoMaterial->Text(), QStringLiteral("0"));

  for (const char* peso : {"0", "-3"}) {
    d.edPesoMaterial->SetText(QLatin1String(peso));
    EXPECT_FALSE(d.b_PesagemMaterial->Enabled()) << peso;
    EsperaMensagem(QStringLiteral("Peso do material deve ser maior que zero!"), 26);
    d.b_PesagemMaterialClick(d.b_PesagemMaterial);
  }
  EXPECT_EQ(Linhas(), QStringLiteral("10=5.000/0/M 10=7.000/0/M"));

  erp.db->SetRoutineFailure(QStringLiteral("KESTO_VEN.PKG_ITEM_RECEPCAO_MATERIAL.INCLUIR"),
                            QStringLiteral("ORA-20001: Material indisponível"));
  d.edPesoMaterial->SetText(QStringLiteral("4"));
  QString erro;
  script->ExpectForm(QStringLiteral("TF_Erro"), [&](TForm& f) {
    erro = dynamic_cast<TF_Erro&>(f).Memo1->Text();
    f.SetModalResult(mrOk);
  });
  ui::UserClick(d.b_PesagemMaterial);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_TRUE(erro.contains(U("Material indisponível"))) << erro.toStdString();
  EXPECT_EQ(Linhas(), QStringLiteral("10=5.000/0/M 10=7.000/0/M"));
  EXPECT_FALSE(BaseDados()->InTransaction());
  Cabecalho().Cancel();
}

}  // namespace
