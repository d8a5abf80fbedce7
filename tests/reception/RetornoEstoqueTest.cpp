// The stock-return form on the reception plant: the fiscal document rule,
// the station's scale items and printer port, the weighing rule with its
// limits, the box on the document (order lots and coupons), the weighed box's
// barcode, and a serial reader and a serial scale on pseudo-terminals behind
// one form.

#include <QDir>
#include <QTemporaryDir>

#include "framework/U_Mensagem_Expedicao.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/rtl/IniFiles.h"
#include "platform/serial/ComPort.h"
#include "support/PtyDevice.h"
#include "support/TcpDevicePeer.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;
namespace re = retorno_estoque;

const char* const kEstacao = "RECEPCAO01";

class RetornoEstoqueTest : public ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    qputenv("ClientName", kEstacao);
    pasta = QDir::currentPath();
    QDir::setCurrent(temporaria.path());
    // A cancelled invoice 12007 (the header's), an authorized 12008, and two
    // cancelled 12009 of different days, all of entity 1002's customer.
    for (const char* valores : {"9008, 12008, '1', 'I', '14/03/2024'", "9091, 12009, '1', 'C', '10/03/2024'",
                                "9092, 12009, '2', 'C', '13/03/2024'"}) {
      const QStringList v = QString::fromLatin1(valores).split(QStringLiteral(", "));
      Exec(QStringLiteral("INSERT INTO KESTO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, ESPECIE, "
                          "CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SITUACAO, DATA_SAIDA) VALUES (%1, 1, %2, %3, 'NFe', 1002, 7007, "
                          "%4, TO_DATE(%5, 'DD/MM/YYYY'))")
               .arg(v[0], v[1], v[2], v[3], v[4]));
    }
    // The box of invoice 12007's order lot, and the product's stock, gross
    // weight (20 kg) and EAN.
    Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET SEQUENCIAL_NOTA_SAIDA = 9007 WHERE ID_RECEPCAO_PRODUTO = 107"));
    Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = 700711 WHERE NUMERO_CAIXA = '00070071001'"));
    Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET PESO_BRUTO = 20, TARA_PRODUCAO = 0.5 WHERE SEQUENCIAL_PRODUTO = 101"));
    Exec(QStringLiteral("INSERT INTO KESTO_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO) VALUES (1, 10101, 1)"));
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.PRODUTO_EAN (SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN) "
                        "VALUES (101, 1, '7891234567895')"));
  }
  void TearDown() override {
    if (retorno) retorno->Hide();
    ReceptionTest::TearDown();
    QDir::setCurrent(pasta);
  }
  // The station with scale items of the given descriptions (settings of the
  // first item: `item`, "columns|values").
  void Estacao(const QString& estacao, const QStringList& itens, const QString& item = QString()) const {
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO%1) "
                        "VALUES (1, 1, '%3'%2)")
             .arg(estacao.isEmpty() ? QString() : QStringLiteral(", ") + estacao.section(u'|', 0, 0),
                  estacao.isEmpty() ? QString() : QStringLiteral(", ") + estacao.section(u'|', 1, 1),
                  QLatin1String(kEstacao)));
    if (itens.isEmpty()) return;
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.BALANCA (ID_BALANCA, NOME_MODELO_BALANCA, ROTINA) VALUES (1, 'GENERICA', 'G')"));
    for (int i = 0; i < itens.size(); ++i)
      Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA_ITEM, ID_PARAMETRO_BALANCA, "
                          "ID_BALANCA, DESCRICAO_BALANCA, PADRAO%1) VALUES (%2, 1, 1, '%3', %4%5)")
               .arg(i == 0 && !item.isEmpty() ? QStringLiteral(", ") + item.section(u'|', 0, 0) : QString())
               .arg(10 + i)
               .arg(itens[i])
               .arg(i == 0 ? 1 : 0)
               .arg(i == 0 && !item.isEmpty() ? QStringLiteral(", ") + item.section(u'|', 1, 1) : QString()));
  }
  // The stock-return form shown (not modally) on the header, put into edit.
  TF_RecepcaoProdutoDetalheRetornoEstoque& Retorno(int recepcao = 107) {
    AbreLista(1);
    VaiPara(recepcao);
    retorno = lista->F_RecepcaoProdutoDetalheRetornoEstoque;
    retorno->MainTable = lista->MainTable;
    retorno->Show();
    if (Cabecalho().State() == TDataSetState::dsBrowse) Cabecalho().Edit();
    return *retorno;
  }
  // The generic parser: stability character at 1 ("S"), weight at 2, seven
  // digits, three decimals.
  static void ParserGenerico(TF_RecepcaoProdutoDetalheRetornoEstoque& r) {
    r.parametroPeriferico.TipoRotinaBalanca = QStringLiteral("G");
    r.objBalanca.FUtilizaEstabilizacaoBalanca = 1;
    r.objBalanca.FPosicaoCaracterEstabilizacao = 1;
    r.objBalanca.FCaracterPesoEstavel = QStringLiteral("S");
    r.objBalanca.FPosicaoInicioPeso = 2;
    r.objBalanca.FTamanhoPeso = 7;
    r.objBalanca.FCasasDecimaisPeso = 3;
  }
  // A frame of the parser above: stable or not, the weight in kg.
  static QString Quadro(bool estavel, double kg) {
    return (estavel ? QStringLiteral("S") : QStringLiteral("M")) + QStringLiteral("%1").arg(qRound64(kg * 1000), 7, 10, QLatin1Char('0'));
  }
  // The product of invoice 12007 typed in the weighing panel, the weight
  // field entered.
  void ProdutoNaBalanca(TF_RecepcaoProdutoDetalheRetornoEstoque& r) {
    Campo("Forma Entrada")->SetAsString(QStringLiteral("B"));
    r.FormaEntrada();
    r.edtProduto->SetText(QStringLiteral("10101"));
    r.edtProdutoExit(r.edtProduto);
    ASSERT_EQ(r.vSequencialProduto, 101);
    r.edtPesoBrutoEnter(r.edtPesoBruto);
  }
  int Caixas() const { return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO")).AsInteger(); }

  QPointer<TF_RecepcaoProdutoDetalheRetornoEstoque> retorno;
  QString pasta;
  QTemporaryDir temporaria;
};

// The typed document against the reception parameter: with 0 only cancelled
// documents are taken (an authorized one is refused although the search would
// list it), with 1 only authorized or denied ones; the newest of two with one
// number gives series and sequence; a number with letters is refused before
// any lookup.
TEST_F(RetornoEstoqueTest, TheDocumentRuleFollowsTheCancellationSwitchAndTheNewestDocumentWins) {
  struct Caso {
    int exige;
    const char* numero;
    const char* serie;     // null: refused
    int sequencial;
  };
  const Caso casos[] = {
      {0, "12007", "1", 9007}, {0, "12008", nullptr, 0}, {1, "12008", "1", 9008},
      {1, "12007", nullptr, 0}, {0, "12009", "2", 9092}, {0, "12A07", nullptr, 0},
      {0, "99999", nullptr, 0},
  };
  TF_RecepcaoProdutoDetalheRetornoEstoque& r = Retorno();
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.exige).arg(QLatin1String(c.numero)).toStdString());
    Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET EXIGE_RECEPCAO_CANCELAMENTO = %1").arg(c.exige));
    lista->Q_Parametros->Close();
    lista->Q_Parametros->Open();
    Campo("SEQUENCIAL_NOTA_SAIDA")->Clear();
    Campo("SERIE_NOTA_SAIDA")->Clear();
    if (QByteArray(c.numero) == "12A07") {
      // The number field itself refuses letters: nothing reaches the lookup.
      EXPECT_ANY_THROW(Campo("NOTA_SAIDA")->SetAsString(QLatin1String(c.numero)));
      EXPECT_TRUE(Campo("SEQUENCIAL_NOTA_SAIDA")->IsNull());
      continue;
    }
    Campo("NOTA_SAIDA")->SetAsString(QLatin1String(c.numero));
    if (!c.serie)
      script->ExpectMessage(mrOk)
          .Text(QStringLiteral("Documento Fiscal %1, não localizado. O Documento deverá estar %2")
                    .arg(QLatin1String(c.numero),
                         c.exige == 1 ? QStringLiteral("Autorizado ou Denegado.") : QStringLiteral("Cancelado.")))
          .Icon(ui::MsgIcon::Error);
    bool recusou = false;
    try {
      r.edtNumeroDocumentoExit(r.edtNumeroDocumento);
    } catch (const EAbort&) {
      recusou = true;
    }
    EXPECT_EQ(recusou, c.serie == nullptr);
    EXPECT_EQ(script->PendingExpectations(), 0);
    if (!c.serie) {
      EXPECT_TRUE(Campo("SEQUENCIAL_NOTA_SAIDA")->IsNull());
      continue;
    }
    EXPECT_EQ(Campo("SERIE_NOTA_SAIDA")->AsString(), QLatin1String(c.serie));
    EXPECT_EQ(Campo("Série")->AsString(), QLatin1String(c.serie));
    EXPECT_EQ(Campo("SEQUENCIAL_NOTA_SAIDA")->AsInteger(), c.sequencial);
    EXPECT_EQ(Campo("Número Nota Entrada")->AsString(), QLatin1String(c.numero));
    EXPECT_EQ(Campo("DOCUMENTO")->AsString(), QLatin1String(c.numero));
  }
  Cabecalho().Cancel();
}

// The station's scale items: none leaves the combo disabled and cold-room
// destinations out; two enable it. Palletizing on a station whose printer is
// "LPT4" selects no port and hands the frame none. The chosen port is written
// for the form's section at close, and the next showing starts at "PRN".
TEST_F(RetornoEstoqueTest, ScaleItemsPrinterPortAndThePortFile) {
  {
    TF_RecepcaoProdutoDetalheRetornoEstoque& r = Retorno();
    EXPECT_FALSE(r.cmbBalanca->Enabled());
    EXPECT_FALSE(r.vPermiteEnderecarCamara);
    EXPECT_EQ(r.IdBalancaSelecionada(), 0);
    Cabecalho().Cancel();
    r.Close();
  }
  Estacao(QStringLiteral("PERMITE_ENDERECAR_CAMARA, PORTA_IMPRESSORA_1|1, 'LPT4'"),
          {QStringLiteral("Balança da doca"), QStringLiteral("Balança reserva")});
  TF_RecepcaoProdutoDetalheRetornoEstoque& r = Retorno();
  EXPECT_TRUE(r.cmbBalanca->Enabled());
  EXPECT_EQ(r.cmbBalanca->Items(), (QStringList{QStringLiteral("Balança da doca"), QStringLiteral("Balança reserva")}));
  EXPECT_TRUE(r.vPermiteEnderecarCamara);
  EXPECT_EQ(r.IdBalancaSelecionada(), 10);
  EXPECT_EQ(r.cmbPortaImpressora->Text(), QStringLiteral("PRN"));
  r.cbPaletizar->SetChecked(true);
  EXPECT_TRUE(r.pnlPaletizar->Visible());
  EXPECT_EQ(r.cmbPortaImpressora->ItemIndex(), -1);
  EXPECT_EQ(r.F_FramePaletizar1->porta_impressora, QString());
  SalvaFigura(&r, QStringLiteral("retorno_estoque_paletizar"));
  EsperaLegendasLegiveis(&r);
  r.cbPaletizar->SetChecked(false);

  r.cmbPortaImpressora->SetItemIndex(r.cmbPortaImpressora->Items().indexOf(QStringLiteral("COM3")));
  Cabecalho().Cancel();
  r.Close();
  TIniFile ini(TF_RecepcaoProdutoDetalheRetornoEstoque::ArquivoPortaImpressora());
  EXPECT_EQ(ini.ReadString(QStringLiteral("F_RecepcaoProdutoDetalheRetornoEstoque"), QStringLiteral("PORTIMPRESSORA"), {}),
            QStringLiteral("COM3"));
  r.Show();
  EXPECT_EQ(r.cmbPortaImpressora->Text(), QStringLiteral("PRN"));
}

// The weighing's numbers: the 15 % minimum, the single-box limits (open at
// 1 and 300 kg, four decimals inside), and a hook rack's per-piece weight.
TEST(RetornoEstoquePesos, MinimumLimitsAndHookRackPieces) {
  EXPECT_DOUBLE_EQ(re::PesoMinimoProduto(20), 3);
  EXPECT_DOUBLE_EQ(re::PesoMinimoProduto(0), 0);
  const std::pair<double, double> limites[] = {{1, 0},           {300, 0},          {0.5, 0},      {300.5, 0},
                                               {1.0001, 1.0001}, {299.9999, 299.9999}, {20.12346, 20.1235}};
  for (const auto& [liquido, gravar] : limites) EXPECT_DOUBLE_EQ(re::PesoGravar(liquido), gravar) << liquido;
  EXPECT_DOUBLE_EQ(re::PesoCodigoBarras(123.4, true, 10, false, 0), 12.34);
  EXPECT_DOUBLE_EQ(re::PesoCodigoBarras(123.4, true, 10, false, 1), 12.3);
  EXPECT_DOUBLE_EQ(re::PesoCodigoBarras(20.1234, false, 10, false, 0), 20.1234) << "a single box keeps its weight";
  EXPECT_DOUBLE_EQ(re::PesoCodigoBarras(20.1236, false, 1, true, 0), 20.124) << "bone-in: three decimals";
  EXPECT_TRUE(re::TextoPesoForaLimites(300).contains(QStringLiteral("1 kg")));
  EXPECT_TRUE(re::TextoPesoForaLimites(300).contains(QStringLiteral("300 kg")));
}

// The weighing rule on frames: a stable reading at or below 15 % of the
// product's 20 kg is not confirmed automatically, one above it is; after an
// empty scale a stable reading lights the LED and enables the button; the
// same product again without emptying the scale does not; an unstable
// reading turns it off. A single box outside (1, 300) kg is
// refused with the limits before any barcode is built, and nothing is written.
// "&Estornar" opens the reversal form on this reception, modally, and the
// product list is read again afterwards.
TEST_F(RetornoEstoqueTest, EstornarOpensTheReversalFormOnTheHeader) {
  TF_RecepcaoProdutoDetalheRetornoEstoque& r = Retorno();
  const bool aberta = r.Q_ItemRecepcaoProduto->Active();
  int vista = 0;
  script->ExpectForm(QStringLiteral("TF_Recepcao_Produto_Estornar"), mrCancel);
  r.Q_ItemRecepcaoProduto->AfterOpen = [&](TDataSet&) { ++vista; };
  r.btnEstornarClick(r.btnEstornar);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(vista, aberta ? 1 : 0);
  Cabecalho().Cancel();
  r.Close();
}

TEST_F(RetornoEstoqueTest, TheWeighingRuleAndTheSingleBoxLimits) {
  TF_RecepcaoProdutoDetalheRetornoEstoque& r = Retorno();
  ParserGenerico(r);
  ProdutoNaBalanca(r);
  EXPECT_DOUBLE_EQ(r.vPesoMinimoProduto, 3);
  // Automatic confirmation waits for more than 15 % of the 20 kg.
  r.cbPesoAutomatico->SetChecked(true);
  r.ComDataPacketBalancaPacket(nullptr, Quadro(true, 2.9));
  EXPECT_TRUE(r.LedProduto->Active()) << "2.4 kg net shows, but nothing is confirmed";
  EXPECT_TRUE(r.vNovaPesagem);
  script->ExpectMessage(mrOk)
      .Title(QStringLiteral(".:: Advertência ::."))
      .Text(QStringLiteral("É necessário informar o número da caixa.\r\nProcesso abortado!"));
  r.ComDataPacketBalancaPacket(nullptr, Quadro(true, 3.5));
  EXPECT_EQ(script->PendingExpectations(), 0) << "3.5 kg confirms at once (and stops at the missing box number)";
  EXPECT_FALSE(r.vNovaPesagem);
  r.cbPesoAutomatico->SetChecked(false);
  r.ComDataPacketBalancaPacket(nullptr, Quadro(false, 0));
  EXPECT_FALSE(r.btnPesagem->Enabled());
  EXPECT_TRUE(r.vNovaPesagem) << "an empty scale";
  r.ComDataPacketBalancaPacket(nullptr, Quadro(true, 20.5));
  EXPECT_TRUE(r.LedProduto->Active());
  EXPECT_TRUE(r.btnPesagem->Enabled());
  EXPECT_DOUBLE_EQ(double(r.vPesoGravar), 20);
  EXPECT_EQ(r.edtPesoBruto->Text(), QStringLiteral("20,000"));

  // Out of bounds: 300.5 kg stable, net 300.
  r.ComDataPacketBalancaPacket(nullptr, Quadro(true, 300.5));
  EXPECT_DOUBLE_EQ(double(r.vPesoGravar), 0);
  ASSERT_TRUE(r.btnPesagem->Enabled());
  r.edtNumeroCaixa->SetText(QStringLiteral("123"));
  const int antes = Caixas();
  script->ExpectMessage(mrOk).Text(re::TextoPesoForaLimites(300)).Icon(ui::MsgIcon::Error);
  r.btnPesagem->Click();
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Caixas(), antes);
  EXPECT_EQ(r.edtNumeroCaixa->Text(), QString()) << "the box number is cleared after every confirmation";

  // The same product, the scale not emptied: no new weighing.
  r.ComDataPacketBalancaPacket(nullptr, Quadro(true, 20.5));
  EXPECT_FALSE(r.btnPesagem->Enabled());
  r.ComDataPacketBalancaPacket(nullptr, Quadro(false, 7));
  EXPECT_FALSE(r.LedProduto->Active());

  // While a weighing error is being shown, frames are dropped.
  r.vErroPesagemAberto = true;
  r.ComDataPacketBalancaPacket(nullptr, Quadro(false, 9));
  EXPECT_EQ(r.edtPesoBruto->Text(), QStringLiteral("7,000"));
  r.vErroPesagemAberto = false;
  SalvaFigura(&r, QStringLiteral("retorno_estoque_balanca"));
  EsperaLegendasLegiveis(&r);
  Cabecalho().Cancel();
}

// The weighing fields the reception leaves out leave no gap: the dates and
// the lot that stay follow one another from the left, the weight columns move
// into a hidden tare's place, and the group and family stay clear of them.
TEST_F(RetornoEstoqueTest, HiddenWeighingFieldsCloseUp) {
  TF_RecepcaoProdutoDetalheRetornoEstoque& r = Retorno();
  ProdutoNaBalanca(r);
  const struct {
    int abate, validade, lote;
    const char* tara;
    int xValidade, xLote, xPeso, xGrupo;  // -1: hidden
  } casos[] = {
      {1, 1, 1, "", 110, 216, 640, 372},
      {0, 1, 1, "B", 4, 110, 566, 266},
      {0, 0, 1, "", -1, 4, 640, 160},
      {0, 0, 0, "B", -1, -1, 566, 4},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1%2%3%4").arg(c.abate).arg(c.validade).arg(c.lote).arg(QLatin1String(c.tara)).toStdString());
    Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET UTILIZA_DATA_ABATE_RECEPCAO = %1, UTILIZA_DATA_VALIDADE_RECEPCAO = %2, "
                        "UTILIZA_NUMERO_LOTE_RECEPCAO = %3")
             .arg(c.abate)
             .arg(c.validade)
             .arg(c.lote));
    lista->Q_Parametros->Close();
    lista->Q_Parametros->Open();
    r.vTaraRecepcao = QLatin1String(c.tara);
    r.MostrarCamposPesagem();
    EXPECT_EQ(r.edtDataAbate->Visible(), c.abate == 1);
    if (c.abate) EXPECT_EQ(r.edtDataAbate->x(), 4);
    EXPECT_EQ(r.edtDataValidade->Visible() ? r.edtDataValidade->x() : -1, c.xValidade);
    EXPECT_EQ(r.edtNumeroLote->Visible() ? r.edtNumeroLote->x() : -1, c.xLote);
    EXPECT_EQ(r.edtPesoBruto->x(), c.xPeso);
    EXPECT_EQ(r.txtPesoLiquido->x(), c.xPeso);
    EXPECT_EQ(r.edtPecas->x(), c.xPeso + 84);
    EXPECT_EQ(r.lblGrupo->x(), c.xGrupo);
    EXPECT_LE(r.lblFamilia->x() + r.lblFamilia->width(), c.xPeso) << "clear of the net weight";
    EXPECT_LT(r.edtPecas->x() + r.edtPecas->width(), r.btnPesagem->x());
    if (c.abate == 0 && c.validade == 1) SalvaFigura(&r, QStringLiteral("retorno_estoque_campos_fechados"));
    EsperaLegendasLegiveis(&r);
  }
  Cabecalho().Cancel();
}

// The barcode of a weighed box: eleven digits of box number with the company
// code set, eight without; the EAN as read; no end mark. A box number with
// letters builds nothing.
TEST_F(RetornoEstoqueTest, TheWeighedBoxsBarcode) {
  TF_RecepcaoProdutoDetalheRetornoEstoque& r = Retorno();
  struct Caso {
    const char* empresa;
    const char* caixa;
    const char* inicio;  // null: refused
    int tamanho;
  };
  const Caso casos[] = {{"001", "123", "00000000123", 40}, {"", "123", "00000123", 37}, {"", "0123", "00000123", 37},
                        {"", "12A", nullptr, 0},           {"", "", nullptr, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("'%1' %2").arg(QLatin1String(c.empresa), QLatin1String(c.caixa)).toStdString());
    DefineCodigoEmpresaEtiqueta(QLatin1String(c.empresa));
    const codigo_barras_caixa::Montagem m =
        r.CodigoBarrasPesagem(QLatin1String(c.caixa), QStringLiteral("7891234567895"), 20.5);
    EXPECT_EQ(m.Ok(), c.inicio != nullptr) << m.erro.toStdString();
    if (!c.inicio) continue;
    EXPECT_TRUE(m.codigo.startsWith(QLatin1String(c.inicio))) << m.codigo.toStdString();
    EXPECT_EQ(m.codigo.size(), c.tamanho);
    EXPECT_EQ(m.codigo.mid(QByteArray(c.inicio).size(), 13), QStringLiteral("7891234567895"));
    EXPECT_FALSE(m.codigo.endsWith(u'A'));
  }
  DefineCodigoEmpresaEtiqueta(QString());
  Cabecalho().Cancel();
}

// The box on the document: an order lot's box and a coupon item's box are
// found (in scale entry the product and pieces come from it, and a coupon's
// product passes the product check), a box already
// in this reception or not on the document is refused, and so is a number
// with letters.
TEST_F(RetornoEstoqueTest, TheBoxMustBeOnTheDocumentsOrderLotsOrCoupon) {
  Exec(QStringLiteral("INSERT INTO KESTO_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, NUMERO_CUPOM) VALUES (1, 1, 555)"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE) "
                      "VALUES (88001, '00088001001', 101, 18.2, 3)"));
  Exec(QStringLiteral("INSERT INTO KESTO_PDV.CUPOM_ITEM (ID_CUPOM_ITEM, ID_CUPOM, SEQUENCIAL_PRODUTO, ID_LOTE_ENTRADA, QUANTIDADE, PESO) "
                      "VALUES (1, 1, 101, 88001, 3, 18.2)"));
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, ESPECIE, "
                      "CODIGO_CLIENTE, ID_CUPOM, SITUACAO) VALUES (9100, 1, 555, '1', 'CF', 1002, 1, 'C')"));
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, "
                      "NUMERO_CAIXA, QUANTIDADE, PESO) VALUES (1071, 107, 101, '00070071001', 1, 20)"));
  TF_RecepcaoProdutoDetalheRetornoEstoque& r = Retorno();
  const int antes = Caixas();
  const QString naoEncontrada =
      QStringLiteral("Atenção!\rCaixa não encontrada no sistema ou não foi expedido para o documento informado!");
  struct Caso {
    int sequencial;
    const char* caixa;
    std::int16_t forma;
    const char* mensagem;  // null: accepted
    int tamanho;
  };
  const Caso casos[] = {
      {9007, "00070071001", 0, "Atenção!\rEsta Caixa ja foi recepcionada!", 28},
      {9007, "00070051001", 0, "*", 14},  // not tied to the order lot
      {9100, "00088001001", 1, nullptr, 0},
      {9007, "00088001001", 0, "*", 14},
      {9100, "0008800100A", 0, "*", 14},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.sequencial).arg(QLatin1String(c.caixa)).toStdString());
    Campo("SEQUENCIAL_NOTA_SAIDA")->SetAsInteger(c.sequencial);
    Campo("NOTA_SAIDA")->SetAsInteger(c.sequencial == 9100 ? 555 : 12007);
    if (c.mensagem)
      script->ExpectForm(QStringLiteral("TF_Mensagem_Expedicao"), mrOk)
          .Text(QByteArray(c.mensagem) == "*" ? naoEncontrada : QString::fromUtf8(c.mensagem));
    EXPECT_EQ(r.validaCaixa(c.forma, QLatin1String(c.caixa)), c.mensagem == nullptr);
    EXPECT_EQ(script->PendingExpectations(), 0);
  }
  // In scale entry the coupon box's product passes the product check (the
  // coupon's items count as shipped), so the box can be weighed.
  EXPECT_EQ(r.edtProduto->Text(), QStringLiteral("10101")) << "the coupon box's product in scale entry";
  EXPECT_EQ(r.txtProduto->Caption(), QStringLiteral("PICANHA BOVINA RESFRIADA"));
  EXPECT_EQ(r.edtPecas->Text(), QStringLiteral("3"));
  // A product the coupon did not carry is still refused.
  script->ExpectMessage(mrOk).Text(QStringLiteral("O Produto informado não foi expedido no documento 555. Por Favor verifique."));
  r.edtProduto->SetText(QStringLiteral("10205"));
  r.edtProdutoExit(r.edtProduto);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(r.txtProduto->Caption(), QString());
  EXPECT_EQ(Caixas(), antes) << "the checks write nothing";
  Cabecalho().Cancel();
}

// A serial reader on "COM5" and a serial scale on "COM6" behind one form: both
// open at show; a stable frame from the scale reaches the weight field; NUL
// bytes and a 1,000-character packet from the scale move no weight and write
// nothing; closing the form closes both.
TEST_F(RetornoEstoqueTest, AReaderAndAScaleOnPseudoTerminalsBehindOneForm) {
  testsupport::PtyDevice leitor(QStringLiteral("COM5"));
  testsupport::PtyDevice balanca(QStringLiteral("COM6"));
  Estacao(QStringLiteral("TIPO_LEITOR, PORTA_LEITOR|'S', 'COM5'"), {QStringLiteral("Balança da doca")},
          QStringLiteral("COMUNICACAO, PORTA, POSICOES_ESTAB, CARACTER_ESTAB, POSICOES_PESO, TAMANHO_STRING, NUMERO_DECIMAIS, "
                         "UTILIZA_ESTABILIZACAO_BALANCA, FIM_STRING|'S', 'COM6', 1, 'S', 2, 7, 3, 1, 13"));
  TF_RecepcaoProdutoDetalheRetornoEstoque& r = Retorno();
  ASSERT_TRUE(r.ComPortLeitor->Connected());
  ASSERT_TRUE(r.ComPortBalanca->Connected());
  EXPECT_EQ(r.ComPortBalanca->DevicePath(), balanca.SlavePath());
  EXPECT_EQ(r.ComPortLeitor->DevicePath(), leitor.SlavePath());
  EXPECT_EQ(r.parametroPeriferico.TipoRotinaBalanca, QStringLiteral("G"));
  ProdutoNaBalanca(r);
  const int antes = Caixas();
  balanca.Write((Quadro(true, 12.5) + u'\r').toLatin1());
  EXPECT_TRUE(testsupport::WaitUntil([&] { return r.edtPesoBruto->Text() == QStringLiteral("12,000"); }))
      << r.edtPesoBruto->Text().toStdString();
  EXPECT_TRUE(r.btnPesagem->Enabled());

  QByteArray lixo(1000, 'S');
  balanca.Write(QByteArray("\0\0\0\r", 4));
  balanca.Write(lixo + '\r');
  balanca.Write((Quadro(false, 0) + u'\r').toLatin1());
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !r.LedProduto->Active(); }));
  EXPECT_EQ(Caixas(), antes);
  EXPECT_TRUE(script->Problems().isEmpty()) << script->Problems().join(u'\n').toStdString();
  Cabecalho().Cancel();
  r.Close();
  EXPECT_FALSE(r.ComPortLeitor->Connected());
  EXPECT_FALSE(r.ComPortBalanca->Connected());
}

}  // namespace
