// Recording a returned box on the stock-return form, on the reception plant:
// invoice 12007 (order 7007) shipped boxes 00001001 to 00001004 of product
// 101; the open stock return 107 takes them back. Label jobs write to a FIFO
// behind "LPT1" (pause 0, awaited); one spooler-flag box goes through a
// private cupsd. The refusals before anything is written, the box history's
// counters, the product by EAN for a box without history, a hook rack, a full
// pallet, and an error in the middle of a rack that keeps (and labels) the
// pieces recorded before it.

#include <QDir>
#include <QScopeGuard>
#include <algorithm>
#include <chrono>
#include <thread>

#include "datamodule/DataModule.h"
#include "pallets/U_FramePaletizar.h"
#include "support/CupsTestServer.h"
#include "support/LabelJobs.h"
#include "support/PortCapture.h"
#include "support/PtyDevice.h"
#include "support/TcpDevicePeer.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;
using R = TF_RecepcaoProdutoDetalheRetornoEstoque;

using testsupport::U;


// The stock-return barcode (37 characters): box number (8), EAN (13), net
// grams (7), decimals "3", production date YYMMDD, "01".
QString Barra(const char* caixa, const char* ean = "7890000001010", const char* gramas = "0020500") {
  return QString::fromLatin1(caixa) + QString::fromLatin1(ean) + QString::fromLatin1(gramas) + QStringLiteral("324031001");
}

class RetornoEstoqueGravacaoTest : public ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    qputenv("ClientName", "RECEPCAO01");
    TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(0);
    lpt = std::make_unique<testsupport::PortCapture>(QStringLiteral("LPT1"));
    Exec(QStringLiteral(
        "BEGIN"
        // Box, pallet and hook-rack labels, one line each.
        "  INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, LAYOUT_ETIQUETA)"
        "    VALUES (40, 'ZPL', 'SELECT :NUMERO_CAIXA CAIXA FROM DUAL', 1, 1, 'CX<<CAIXA>>');"
        "  INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, LAYOUT_ETIQUETA)"
        "    VALUES (41, 'ZPL', 'SELECT :ID_PALLET PALLET FROM DUAL', 1, 1, 'PL<<PALLET>>');"
        "  INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, LAYOUT_ETIQUETA)"
        "    VALUES (42, 'ZPL', 'SELECT :ID_GANCHEIRA GANCHEIRA FROM DUAL', 1, 1, 'GA<<GANCHEIRA>>');"
        "  DELETE FROM KESTO_PCP.PARAMETROS WHERE CODIGO_EMPRESA = 1;"
        "  INSERT INTO KESTO_PCP.PARAMETROS (CODIGO_EMPRESA, LAYOUT_GANCHEIRA, LAYOUT_PALLET_HOMOGENEO) VALUES (1, 42, 41);"
        "  UPDATE KESTO_VEN.PARAMETROS SET ID_LAYOUT_TESTEIRA_RECEPCAO = 40 WHERE CODIGO_EMPRESA = 1;"
        "  INSERT INTO KESTO_PCP.IDIOMA (ID_IDIOMA, DESCRICAO) VALUES (1, 'PORTUGUES');"
        "  INSERT INTO KESTO_VEN.LINHA (SEQUENCIAL_LINHA, DESCRICAO, ORIGEM) VALUES (1, 'CORTES', 'E');"
        "  UPDATE KESTO_VEN.PRODUTO SET SEQUENCIAL_LINHA = 1, UTILIZA_GANCHEIRA = 1 WHERE SEQUENCIAL_PRODUTO = 101;"
        "  INSERT INTO KESTO_VEN.PRODUTO_EAN (SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN) VALUES (101, 1, '7890000001010');"
        "  UPDATE KESTO_VEN.DESTINO_RECEPCAO_PRODUTO SET ID_ENDERECO_ALMOXARIFADO = 77 WHERE ID_DESTINO_RECEPCAO_PRODUTO = 1;"
        // The stock return 107 on invoice 12007, destination 1.
        "  UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET SEQUENCIAL_NOTA_SAIDA = 9007, ID_DESTINO_RECEPCAO_PRODUTO = 1"
        "   WHERE ID_RECEPCAO_PRODUTO = 107;"
        "END;"));
    for (int i = 1; i <= 4; ++i) Expedida(QStringLiteral("0000100%1").arg(i), 700720 + i);
  }
  void TearDown() override {
    EXPECT_TRUE(testsupport::WaitForLabelJobs());
    lpt.reset();
    TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(800);
    ReceptionTest::TearDown();
  }
  // A box of order 7007 shipped on its order lot.
  void Expedida(const QString& caixa, int itemLote) const {
    Exec(QStringLiteral("BEGIN"
                        "  INSERT INTO KESTO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA,"
                        "    QUANTIDADE, PESO) VALUES (%2, 70071, '%1', 2, 18.75);"
                        "  INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, PESO_EXPEDIDO,"
                        "    QUANTIDADE, DATA_PRODUCAO, TARA_EMBALAGEM, TARA_CAIXA, TARA_TOTAL, ID_ITEM_PEDIDO_LOTE, EXPEDIDO)"
                        "  VALUES (KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL, '%1', 101, 19, 18.75, 2,"
                        "    TO_DATE('10/03/2024', 'DD/MM/YYYY'), 0.2, 0.3, 0.5, %2, 1);"
                        "END;")
             .arg(caixa)
             .arg(itemLote));
  }
  // A box the invoice shipped whose only history is company 2's (its lot
  // came from reception 112, moved to company 2).
  void DeOutraEmpresa(const QString& caixa) const {
    Expedida(caixa, 700731);
    // The shipped lot is the row's one lot, in place of the one its trigger made.
    Exec(QStringLiteral("DELETE FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = 1121"));
    Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET ID_ITEM_RECEPCAO_PRODUTO = 1121 WHERE NUMERO_CAIXA = '%1'").arg(caixa));
    Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET CODIGO_EMPRESA = 2 WHERE ID_RECEPCAO_PRODUTO = 112"));
  }
  // The stock-return form shown on 107, the barcode layout of 37 characters
  // in place, labels on LPT1 in Portuguese.
  R& Retorno() {
    Exec(QStringLiteral(
        "BEGIN"
        "  INSERT INTO KESTO_PCP.PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS, CAMPO_CHAVE) VALUES (37, 37);"
        "  INSERT INTO KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS,"
        "    COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (371, 37, 'NUMERO_CAIXA', 1, 8);"
        "  INSERT INTO KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS,"
        "    COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (372, 37, 'EAN13', 9, 13);"
        "  INSERT INTO KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS,"
        "    COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (373, 37, 'PESO_LIQUIDO', 22, 7);"
        "  INSERT INTO KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS,"
        "    COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (374, 37, 'NUMERO_DECIMAIS', 29, 1);"
        "  INSERT INTO KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS,"
        "    COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (375, 37, 'DATA_PRODUCAO', 30, 6);"
        "END;"));
    AbreLista(1);
    VaiPara(107);
    R* r = lista->F_RecepcaoProdutoDetalheRetornoEstoque;
    r->MainTable = lista->MainTable;
    r->Show();
    formulario = r;
    DefineCodigoEmpresaEtiqueta(QString());
    r->ckbImprimeEtiqueta->SetChecked(true);
    r->cmbPortaImpressora->SetItemIndex(r->cmbPortaImpressora->Items().indexOf(QStringLiteral("LPT1")));
    r->edtIdioma->SetText(QStringLiteral("1"));
    return *r;
  }
  // What every recording here stands on: the box check accepts 00001001,
  // which went out on the document's invoice.
  static bool DocumentoPronto(R& r) { return r.validaCaixa(0, QStringLiteral("00001001")); }
  void EsperaBarra(const QString& texto) {
    script->ExpectForm(QStringLiteral("TF_Mensagem_Expedicao"), [](TForm& f) {
      EXPECT_FALSE(BaseDados()->InTransaction()) << "shown inside the transaction";
      f.SetModalResult(mrOk);
    }).Text(texto);
  }
  // The header's boxes as "number=weight", in the order recorded.
  QString Caixas() const {
    QStringList caixas;
    const QString de = QStringLiteral(" FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 107");
    Variant id = Valor(QStringLiteral("SELECT MIN(ID_ITEM_RECEPCAO_PRODUTO)") + de);
    while (!id.IsClear()) {
      caixas << Valor(QStringLiteral("SELECT NUMERO_CAIXA || '=' || TO_CHAR(PESO, 'FM990.000')") + de +
                      QStringLiteral(" AND ID_ITEM_RECEPCAO_PRODUTO = ") + id.AsString())
                    .AsString();
      id = Valor(QStringLiteral("SELECT MIN(ID_ITEM_RECEPCAO_PRODUTO)") + de + QStringLiteral(" AND ID_ITEM_RECEPCAO_PRODUTO > ") +
                 id.AsString());
    }
    return caixas.join(QLatin1Char(' '));
  }
  int Linhas(const QString& sql) const { return Valor(sql).AsInteger(); }
  // A column of the stock return's first box row.
  Variant Coluna(const char* coluna) const {
    return Valor(QStringLiteral("SELECT %1 FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO ="
                                " (SELECT MIN(ID_ITEM_RECEPCAO_PRODUTO) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO"
                                " WHERE ID_RECEPCAO_PRODUTO = 107)")
                     .arg(QLatin1String(coluna)));
  }

  // The header on the scale and the product hanging four pieces to a rack
  // (before the form is shown, which reads them).
  void ProdutoDeQuatroPorGancheiraNaBalanca() {
    Exec(QStringLiteral("BEGIN"
                        "  UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET FORMA_ENTRADA = 'B' WHERE ID_RECEPCAO_PRODUTO = 107;"
                        "  UPDATE KESTO_VEN.PRODUTO SET QUANTIDADE_CAIXA_PALLET = 4 WHERE SEQUENCIAL_PRODUTO = 101;"
                        "END;"));
  }
  // The rack ticked at 4 on the shown form, on the scale.
  void GancheiraDeQuatroNaBalanca(R& r) {
    r.cbGancheira->SetChecked(true);
    r.SpinGancheira->SetValue(4);
    r.vUtilizaGancheira = true;
    r.vArredondaPesoGancheira = 0;
    r.edtPecas->SetText(QStringLiteral("1"));
    ASSERT_EQ(r.IndiceFormaEntrada(), 1);
    ASSERT_TRUE(r.verificaGancheira());
  }
  // The whole weighing's weight the weighing hands over with a rack's box.
  static constexpr double kPesoGancheira = 40.5;

  std::unique_ptr<testsupport::PortCapture> lpt;
  QPointer<R> formulario;
};


// A box check that refuses the document's box fails the test: nothing below
// could be recorded.
#define PRECISA_DO_DOCUMENTO(r) ASSERT_TRUE(DocumentoPronto(r)) << "the box check refuses a box on the document"

// The box check itself: a box that went out on the document's invoice is
// accepted, one the system does not know is refused with its message.
TEST_F(RetornoEstoqueGravacaoTest, TheBoxCheckAcceptsTheDocumentsBoxAndRefusesAnUnknownOne) {
  R& r = Retorno();
  EXPECT_TRUE(DocumentoPronto(r));
  script->ExpectForm(QStringLiteral("TF_Mensagem_Expedicao"), mrOk)
      .Text(U("Atenção!\rCaixa não encontrada no sistema ou não foi expedido para o documento informado!"));
  EXPECT_FALSE(r.validaCaixa(0, QStringLiteral("99999999")));
  EXPECT_EQ(script->PendingExpectations(), 0);
}

// Each refused barcode shows its message and writes nothing: no row, no lot,
// no label.
TEST_F(RetornoEstoqueGravacaoTest, RefusalsWriteNothing) {
  struct Caso {
    const char* nome;
    QString barra;
    QString mensagem;
    const char* prepara;  // SQL run first, or null
  };
  const QString eanRecusado =
      U("Código EAN do produto não cadastrado ou parametrizado com quantidade de dígitos diferente no cadastro de "
        "\"Parâmetros de Código de Barras\"!");
  // 00002001 went out on the invoice but its history is company 2's: the
  // product comes from the EAN.
  const std::vector<Caso> casos = {
      {"an unknown length, before anything else", Barra("00001001").left(36),
       U("É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra!\n\rCódigo de Barras lido com 36 "
         "posições."),
       nullptr},
      {"a NUL inside", Barra("00001001").left(10) + QChar(u'\0') + Barra("00001001").mid(11),
       U("Código de Barras inválido!\rO código lido contém caracteres de controle."), nullptr},
      {"a 1,000-character packet", QString(1000, u'1'),
       U("É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra!\n\rCódigo de Barras lido com 1000 "
         "posições."),
       nullptr},
      {"a lot returned to stock and not shipped since", Barra("00001002"), U("Este produto já Retornou ao Estoque!"),
       "INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
       " NUMERO_CAIXA, QUANTIDADE, PESO) VALUES (1131, 113, 101, '00001002', 1, 19)"},
      {"an order lot whose newest lot is not shipped", Barra("00001003"),
       U("Tipo Recepção inválido! Este produto não foi expedido!"),
       "INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, EXPEDIDO)"
       " VALUES (KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL, '00001003', 101, 19, 0)"},
      {"an EAN of \"%\" signs matches no product", Barra("00002001", "%%%%%%%%%%%%%"), eanRecusado, nullptr},
      {"a blank EAN", Barra("00002001", "             "), eanRecusado, nullptr},
      // A letter in the decimals digit: no 12,345 kg box.
      {"a letter in the decimals", Barra("00002001", "7890000001010", "0012345").replace(28, 1, u'X'),
       U("Problema ao Obter os \"Decimais\" dos pesos !"), nullptr},
      {"a sign in the weight", Barra("00002001", "7890000001010", "-012345"),
       U("Peso do produto deve ser maior que zero!"), nullptr},
      // Last: the header's destination gets a cold room, which a station
      // that addresses none does not take.
      {"a destination with a cold room", Barra("00001001"), U("Destino da Recepção inválido!"),
       "UPDATE KESTO_VEN.DESTINO_RECEPCAO_PRODUTO SET ID_CAMARA = 5"},
  };
  DeOutraEmpresa(QStringLiteral("00002001"));
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.prepara) Exec(QString::fromLatin1(c.prepara));
    const int antes = Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA"));
    EsperaBarra(c.mensagem);
    EXPECT_FALSE(r.EntradaCodigoBarras(c.barra));
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_EQ(Caixas(), QString());
    EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA")), antes);
  }
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  EXPECT_TRUE(lpt->Lines().isEmpty());
}

// A shipped box comes back with its history's weight, quantity and tares,
// becomes a lot of the reception and prints after the commit; while that lot
// is not shipped again the box cannot return a second time.
TEST_F(RetornoEstoqueGravacaoTest, ReturnedBoxIsRecordedAndReturnsAgainOnlyOnceShipped) {
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  EXPECT_TRUE(r.EntradaCodigoBarras(Barra("00001001")));
  EXPECT_EQ(Caixas(), QStringLiteral("00001001=18.750"));
  EXPECT_EQ(Coluna("QUANTIDADE").AsInteger(), 2);
  EXPECT_DOUBLE_EQ(Coluna("TARA_TOTAL").AsDouble(), 0.5);
  EXPECT_EQ(Coluna("FORMA_ENTRADA").AsString(), QStringLiteral("L"));
  EXPECT_EQ(Coluna("ID_IDIOMA").AsInteger(), 1);
  EXPECT_EQ(Coluna("TO_CHAR(DATA_PRODUCAO, 'DD/MM/YYYY')").AsString(), QStringLiteral("10/03/2024"));
  EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = '00001001'"
                                  " AND ID_RECEPCAO_ORIGEM = 107 AND NVL(EXPEDIDO, 0) = 0")),
            1);
  ASSERT_TRUE(lpt->WaitForLines(1));
  EXPECT_EQ(lpt->Lines(), QList<QByteArray>{"CX00001001\r\n"});

  // Returned on another stock return of the invoice and not shipped since.
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                      " SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO) VALUES (1132, 113, 101, '00001004', 1, 19)"));
  EsperaBarra(U("Este produto já Retornou ao Estoque!"));
  EXPECT_FALSE(r.EntradaCodigoBarras(Barra("00001004")));
  // Shipped again, it may come back, with that lot's weight.
  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET EXPEDIDO = 1 WHERE ID_ITEM_RECEPCAO_PRODUTO = 1132"));
  EXPECT_TRUE(r.EntradaCodigoBarras(Barra("00001004")));
  EXPECT_EQ(Caixas(), QStringLiteral("00001001=18.750 00001004=19.000"));
}

// Another station holds what a closing holds (the box table in SHARE mode;
// on the file, its write lock) past the busy timeout: the returned box is
// refused saying the database is busy with what it waited for, and nothing
// of it stays; afterwards it goes in.
TEST_F(RetornoEstoqueGravacaoTest, ALockHeldByAnotherStationIsNamedAndNothingIsRecorded) {
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  auto outra = OutraEstacaoComTrava(QStringLiteral("LOCK TABLE KESTO_VEN.ITEM_RECEPCAO_PRODUTO IN SHARE MODE"));
  script->ExpectMessage(mrOk)
      .Containing(U("Problemas ao Gravar o Item da Recepção!\rBanco de dados ocupado por outra estação (KESTO"))
      .Icon(ui::MsgIcon::Error);
  EXPECT_FALSE(r.EntradaCodigoBarras(Barra("00001001")));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_TRUE(script->Messages().value(script->Messages().size() - 1).endsWith(U(").\rTente novamente.")));
  outra->Rollback();
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  EXPECT_EQ(Caixas(), QString());
  EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_RECEPCAO_ORIGEM = 107")), 0);
  EXPECT_TRUE(lpt->Lines().isEmpty());
  EXPECT_TRUE(r.EntradaCodigoBarras(Barra("00001001")));
  EXPECT_EQ(Caixas(), QStringLiteral("00001001=18.750"));
}

// A box without history is the product its EAN names, "%" and "_" taken
// literally; its weight, date and pieces come from the barcode.
TEST_F(RetornoEstoqueGravacaoTest, BoxWithoutHistoryTakesTheProductOfItsEan) {
  Exec(QStringLiteral("BEGIN"
                      "  INSERT INTO KESTO_VEN.PRODUTO_EAN (SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN)"
                      "    VALUES (103, 1, '78900_0001011');"
                      "  INSERT INTO KESTO_VEN.PRODUTO_EAN (SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN)"
                      "    VALUES (101, 1, '7890000001011');"
                      "END;"));
  DeOutraEmpresa(QStringLiteral("00002001"));
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  // "78900_0001011" is product 103's own code; product 101's
  // "7890000001011" would match it were the "_" a wildcard.
  EXPECT_TRUE(r.EntradaCodigoBarras(Barra("00002001", "78900_0001011", "0012345")));
  EXPECT_EQ(Coluna("SEQUENCIAL_PRODUTO").AsInteger(), 103);
  EXPECT_EQ(Caixas(), QStringLiteral("00002001=12.345"));
  EXPECT_EQ(Coluna("TO_CHAR(DATA_PRODUCAO, 'DD/MM/YYYY')").AsString(), QStringLiteral("10/03/2024"));
}

// A rack of 4 weighed on the scale: one rack row, four box rows (the read
// number and three drawn ones, padded to the box field), the per-piece
// weight and the rest of the weighing on the last, and one rack label.
TEST_F(RetornoEstoqueGravacaoTest, HookRackOfFourIsOneRackAndFourBoxesWithOneLabel) {
  ProdutoDeQuatroPorGancheiraNaBalanca();
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  ASSERT_NO_FATAL_FAILURE(GancheiraDeQuatroNaBalanca(r));
  const qint64 proxima = Valor(QStringLiteral("SELECT KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL")).AsInt64() + 1;
  EXPECT_TRUE(r.EntradaCodigoBarras(Barra("00001001", "7890000001010", "0010125"), kPesoGancheira));
  auto numero = [](qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); };
  EXPECT_EQ(Caixas(), QStringLiteral("00001001=10.125 %1=10.125 %2=10.125 %3=10.125")
                          .arg(numero(proxima), numero(proxima + 1), numero(proxima + 2)));
  const Variant rack = Valor(QStringLiteral("SELECT MAX(ID_GANCHEIRA) FROM KESTO_PCP.GANCHEIRA"));
  EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.GANCHEIRA WHERE ID_ENDERECO_ALMOXARIFADO = 77"
                                  " AND SEQUENCIAL_PRODUTO = 101")),
            1);
  EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 107"
                                  " AND ID_GANCHEIRA = %1 AND QUANTIDADE_GANCHEIRA = 4")
                        .arg(rack.AsString())),
            4);
  ASSERT_TRUE(lpt->WaitForLines(1));
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  EXPECT_EQ(lpt->Lines(), QList<QByteArray>{"GA" + rack.AsString().toLatin1() + "\r\n"});
}

// A rack's label the serial reader reads while the form is on the scale was
// never weighed: each of its pieces weighs what the label says, the last one
// too (the rest of no weighing would be negative).
TEST_F(RetornoEstoqueGravacaoTest, ARackReadByTheReaderOnTheScaleGivesEachPieceTheLabelsWeight) {
  ProdutoDeQuatroPorGancheiraNaBalanca();
  testsupport::PtyDevice leitor(QStringLiteral("COM5"));
  Exec(QStringLiteral("BEGIN"
                      "  INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR,"
                      "    PORTA_LEITOR) VALUES (1, 1, 'RECEPCAO01', 'S', 'COM5');"
                      "  UPDATE KESTO_VEN.PARAMETROS SET ARREDONDA_PESO_GANCHEIRA = 0 WHERE CODIGO_EMPRESA = 1;"
                      "END;"));
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  ASSERT_EQ(r.IndiceFormaEntrada(), 1);
  ASSERT_TRUE(r.ComPortLeitor->Connected());
  // The clerk ticks the rack and enters its product, which proposes its four pieces.
  ASSERT_TRUE(ui::UserClick(r.cbGancheira));
  ASSERT_TRUE(ui::UserClick(r.edtProduto));
  ui::TypeText(&r, QStringLiteral("10101"));
  ui::PressKey(&r, Qt::Key_Tab);
  ASSERT_EQ(r.SpinGancheira->Value(), 4);
  const qint64 proxima = Valor(QStringLiteral("SELECT KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL")).AsInt64() + 1;
  leitor.Write((Barra("00001001", "7890000001010", "0010125") + QStringLiteral("\r\n")).toLatin1());
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    return Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 107")) == 4;
  }));
  auto numero = [](qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); };
  EXPECT_EQ(Caixas(), QStringLiteral("00001001=10.125 %1=10.125 %2=10.125 %3=10.125")
                          .arg(numero(proxima), numero(proxima + 1), numero(proxima + 2)));
}

// A single box whose weighing lay outside (1, 300) kg would go in at 0 kg:
// the recording refuses it however it was reached.
TEST_F(RetornoEstoqueGravacaoTest, ScaleBoxOutsideTheLimitsIsRefused) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET FORMA_ENTRADA = 'B' WHERE ID_RECEPCAO_PRODUTO = 107"));
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  ASSERT_EQ(r.IndiceFormaEntrada(), 1);
  r.edtPecas->SetText(QStringLiteral("1"));
  r.vPesoForaLimites = true;
  r.vLiquidoForaLimites = 300;
  r.vPesoGravar = 0;
  EsperaBarra(retorno_estoque::TextoPesoForaLimites(300));
  EXPECT_FALSE(r.EntradaCodigoBarras(Barra("00001001", "7890000001010", "0300000")));
  EXPECT_EQ(Caixas(), QString());
}

// The box that fills the frame's pallet closes it, and the pallet's label
// prints after the box's.
TEST_F(RetornoEstoqueGravacaoTest, BoxThatFillsThePalletClosesAndPrintsIt) {
  // Pallets of one box; palletizing needs the station's printer.
  Exec(QStringLiteral(
      "BEGIN"
      "  UPDATE KESTO_VEN.PRODUTO SET QUANTIDADE_CAIXA_PALLET = 1 WHERE SEQUENCIAL_PRODUTO = 101;"
      "  INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, PORTA_IMPRESSORA_1)"
      "    VALUES (1, 1, 'RECEPCAO01', 'LPT1');"
      "  INSERT INTO KESTO_PCP.BALANCA (ID_BALANCA, NOME_MODELO_BALANCA, ROTINA) VALUES (1, 'GENERICA', 'G');"
      "  INSERT INTO KESTO_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA_ITEM, ID_PARAMETRO_BALANCA, ID_BALANCA,"
      "    DESCRICAO_BALANCA, PADRAO) VALUES (10, 1, 1, 'BALANCA', 1);"
      "END;"));
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  r.cbPaletizar->SetChecked(true);
  r.pnlPaletizar->SetVisible(true);
  r.F_FramePaletizar1->PrepararFrame(1, 101, 1, 0, 107, QStringLiteral("R"));
  r.F_FramePaletizar1->porta_impressora = QStringLiteral("LPT1");
  EXPECT_TRUE(r.EntradaCodigoBarras(Barra("00001001")));
  const Variant pallet = Coluna("ID_PALLET");
  ASSERT_FALSE(pallet.IsClear());
  EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KESTO_PCP.PALLET WHERE ID_PALLET = ") + pallet.AsString()).AsString(),
            QStringLiteral("C"));
  ASSERT_TRUE(lpt->WaitForLines(2));
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  // Both start after the commit, in either order.
  QList<QByteArray> linhas = lpt->Lines();
  std::sort(linhas.begin(), linhas.end());
  QList<QByteArray> esperadas{"CX00001001\r\n", "PL" + pallet.AsString().toLatin1() + "\r\n"};
  std::sort(esperadas.begin(), esperadas.end());
  EXPECT_EQ(linhas, esperadas);
}

// An error at the third piece keeps the two before it, committed and
// labelled, and says so once the transaction has ended.
TEST_F(RetornoEstoqueGravacaoTest, ErrorAtThirdPieceKeepsTheFirstTwoWithTheirLabels) {
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  r.cbGancheira->SetChecked(true);
  r.SpinGancheira->SetValue(4);
  // The third box's lot finds its number taken.
  const qint64 lote = Valor(QStringLiteral("SELECT KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL FROM DUAL")).AsInt64();
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA) VALUES (%1, 'OCUPADO')").arg(lote + 3));
  script->ExpectMessage(mrOk).Containing(U("Problemas ao Gravar o Item da Recepção!\r")).Icon(ui::MsgIcon::Error);
  EXPECT_FALSE(r.EntradaCodigoBarras(Barra("00001001")));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_FALSE(BaseDados()->InTransaction());
  const QStringList caixas = Caixas().split(u' ');
  ASSERT_EQ(caixas.size(), 2) << Caixas().toStdString();
  EXPECT_EQ(caixas[0], QStringLiteral("00001001=18.750"));
  ASSERT_TRUE(lpt->WaitForLines(2));
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  // Both start at the commit, in either order.
  QList<QByteArray> linhas = lpt->Lines();
  std::sort(linhas.begin(), linhas.end());
  QList<QByteArray> esperadas{"CX00001001\r\n", "CX" + caixas[1].section(u'=', 0, 0).toLatin1() + "\r\n"};
  std::sort(esperadas.begin(), esperadas.end());
  EXPECT_EQ(linhas, esperadas);
}

// A hook rack of 4 on the scale whose third piece fails: the two pieces
// before it stay, and the rack holds 2 by its boxes' count.
TEST_F(RetornoEstoqueGravacaoTest, ARackStoppedAtTheThirdPieceCountsTheTwoItHolds) {
  ProdutoDeQuatroPorGancheiraNaBalanca();
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  ASSERT_NO_FATAL_FAILURE(GancheiraDeQuatroNaBalanca(r));
  // The third box's lot finds its number taken.
  const qint64 lote = Valor(QStringLiteral("SELECT KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL FROM DUAL")).AsInt64();
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA) VALUES (%1, 'OCUPADO')").arg(lote + 3));
  script->ExpectMessage(mrOk).Containing(U("Problemas ao Gravar o Item da Recepção!\r")).Icon(ui::MsgIcon::Error);
  EXPECT_FALSE(r.EntradaCodigoBarras(Barra("00001001", "7890000001010", "0010125"), kPesoGancheira));
  EXPECT_EQ(script->PendingExpectations(), 0);
  const Variant rack = Valor(QStringLiteral("SELECT MAX(ID_GANCHEIRA) FROM KESTO_PCP.GANCHEIRA"));
  ASSERT_FALSE(rack.IsClear());
  EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 107"
                                  " AND ID_GANCHEIRA = %1 AND QUANTIDADE_GANCHEIRA = 2")
                        .arg(rack.AsString())),
            2);
  EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 107")), 2);
}

// The station's spooler flag sends a field-layout label to the default
// printer as one raw job.
TEST_F(RetornoEstoqueGravacaoTest, SpoolerFlagSendsTheLabelToTheDefaultPrinter) {
  CupsTestServer& cups = CupsTestServer::Shared();
  ASSERT_TRUE(cups.Running()) << cups.Failure().toStdString();
  ASSERT_TRUE(cups.AddQueue(QStringLiteral("RETORNO")));
  ASSERT_TRUE(cups.SetDefault(QStringLiteral("RETORNO")));
  cups.ClearJobs(QStringLiteral("RETORNO"));
  Exec(QStringLiteral(
      "BEGIN"
      "  INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT) VALUES (43, 'CAMPOS',"
      "    'SELECT NUMERO_CAIXA FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA', 1, 0);"
      "  INSERT INTO KESTO_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP_REGISTRO, ID_LAYOUT_EXP, ORDEM, FIXO) VALUES (431, 43, 1, 0);"
      "  INSERT INTO KESTO_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_CAMPO, ID_LAYOUT_EXP_REGISTRO, ORDEM, TIPO, CONTEUDO,"
      "    ELIMINA_ESPACO_VAZIO) VALUES (43101, 431, 1, 'V', 'NUMERO_CAIXA', 0);"
      "  UPDATE KESTO_VEN.PARAMETROS SET ID_LAYOUT_TESTEIRA_RECEPCAO = 43 WHERE CODIGO_EMPRESA = 1;"
      "END;"));
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  r.parametroPeriferico.UsaSpoolImpressaoEtiqueta = true;
  EXPECT_TRUE(r.EntradaCodigoBarras(Barra("00001001")));
  // The job's screen updates run on this thread: wait for it here first.
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  const QList<QByteArray> jobs = cups.WaitForJobs(QStringLiteral("RETORNO"), 1);
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(jobs[0], QByteArray("00001001\r\n"));
  EXPECT_TRUE(lpt->Lines().isEmpty());
}

}  // namespace

// Another station holds the write lock with the same box recorded (or the
// reception closed) when this one reads it; this one passes its first
// checks, waits for the lock and, once it holds it, finds the other's
// commit: it is told so and keeps nothing (no row, lot or label).
TEST_F(RetornoEstoqueGravacaoTest, AnotherStationsCommitMadeWhileWaitingForTheLockRefusesTheBox) {
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  struct Caso {
    const char* nome;
    const char* sql;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"the same box",
       "INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
       " NUMERO_CAIXA, QUANTIDADE, PESO) VALUES (99001, 107, 101, '00001002', 2, 18.75)",
       "Atenção!\rEsta Caixa ja foi recepcionada!"},
      {"the reception closed",
       "UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = SYSDATE, USUARIO_ENCERRAMENTO = 'OUTRA'"
       " WHERE ID_RECEPCAO_PRODUTO = 107",
       "Recepção encerrada!\rImpossível adicionar algum item."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const int lotes = Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA"));
    const QString deste = QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 107"
                                         " AND ID_ITEM_RECEPCAO_PRODUTO <> 99001");
    const int antes = Linhas(deste);
    std::shared_ptr<engine::Session> outra = erp.Connect();
    outra->StartTransaction();
    outra->Execute(QString::fromUtf8(c.sql));
    std::thread estacao([outra] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      outra->Commit();
    });
    EsperaBarra(U(c.mensagem));
    EXPECT_FALSE(r.EntradaCodigoBarras(Barra("00001002")));
    estacao.join();
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_EQ(Linhas(deste), antes);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA")),
              lotes + (c.nome == std::string("the same box") ? 1 : 0));
    outra->Close();
    Exec(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = 99001"));
  }
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  EXPECT_TRUE(lpt->Lines().isEmpty()) << "no label for a refused box";
}

// Two boxes typed into the barcode field, each left with Tab: the second (the
// steady state, statements prepared) takes at most 12 statements (11 on a
// file, one more on the server), the palletizing frame hidden.
TEST_F(RetornoEstoqueGravacaoTest, ABoxTypedIntoTheBarcodeFieldTakesAtMost12Statements) {
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR)"
                      " VALUES (1, 1, 'RECEPCAO01', 'L')"));
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  QStringList ditas;
  erp.session->OnStatement = [&](const QString& sql, const engine::Binds&) { ditas << sql.simplified().left(90); };
  const auto solta = qScopeGuard([this] { erp.session->OnStatement = nullptr; });
  unsigned long long segunda = 0;
  for (const char* numero : {"00001001", "00001002"}) {
    ASSERT_TRUE(ui::UserClick(r.edtCodBar));
    ui::TypeText(&r, Barra(numero));
    ditas.clear();
    const engine::StatementCount contadas(*erp.session);
    ui::PressKey(&r, Qt::Key_Tab);
    segunda = contadas.Sent();
  }
  EXPECT_EQ(Caixas(), QStringLiteral("00001001=18.750 00001002=18.750"));
  EXPECT_LE(segunda, 12u) << ditas.join(QLatin1Char('\n')).toStdString();
}

// A label language typed that the plant does not have: said as the field is
// left for the serial reader's box, which is refused for it, nothing recorded.
TEST_F(RetornoEstoqueGravacaoTest, AnUnknownLabelLanguageRefusesTheReadersBox) {
  testsupport::PtyDevice leitor(QStringLiteral("COM5"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR,"
                      " PORTA_LEITOR) VALUES (1, 1, 'RECEPCAO01', 'S', 'COM5')"));
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  ASSERT_TRUE(r.ComPortLeitor->Connected());
  ASSERT_TRUE(ui::UserClick(r.edtIdioma));
  ui::PressKey(&r, Qt::Key_End);
  ui::PressKey(&r, Qt::Key_Backspace);
  ui::TypeText(&r, QStringLiteral("9"));
  EsperaBarra(QStringLiteral("Idioma informado não encontrado!"));
  EsperaBarra(U("Idioma da Etiqueta a ser Impressa não localizado!"));
  leitor.Write((Barra("00001001") + QStringLiteral("\r\n")).toLatin1());
  EXPECT_TRUE(testsupport::WaitUntil([&] { return script->PendingExpectations() == 0; }));
  EXPECT_EQ(Caixas(), QString());
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  EXPECT_TRUE(lpt->Lines().isEmpty());
}

// After each box typed at the barcode field the products grid holds the
// header's boxes as they stand: one row per product, destination and
// warehouse with its sums, and the totals over every box of the header (one
// without a destination too, which has no row); a box another station took
// out is gone from its row and the totals.
TEST_F(RetornoEstoqueGravacaoTest, TheProductsGridSumsTheHeadersBoxesAsTheyStandAfterEachBox) {
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR)"
                      " VALUES (1, 1, 'RECEPCAO01', 'L')"));
  R& r = Retorno();
  PRECISA_DO_DOCUMENTO(r);
  // Another station's boxes: two of product 101 and one of 103 to
  // destination 1, one of 103 without a destination.
  for (auto [id, produto, destino, peso, pecas] :
       {std::tuple{1701, 101, "1", "10.5", "3"}, std::tuple{1702, 101, "1", "9.25", "NULL"}, std::tuple{1703, 103, "1", "5", "1"},
        std::tuple{1704, 103, "NULL", "7", "2"}})
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
                        " NUMERO_CAIXA, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, ID_DESTINO_RECEPCAO_PRODUTO)"
                        " VALUES (%1, 107, %2, 'OUTRA%1', 1, %5, %4, %3)")
             .arg(id)
             .arg(produto)
             .arg(QLatin1String(destino), QLatin1String(peso), QLatin1String(pecas)));
  TQuery& grade = *r.Q_ItemRecepcaoProduto;
  auto linhas = [&] {
    QStringList out;
    const char* const campos[] = {"SEQUENCIAL_PRODUTO", "CODIGO_DESTINO", "CODIGO_ALMOXARIFADO", "PESO", "PESO_ITEM",
                                  "QUANTIDADE_PC", "QUANTIDADE_CAIXA", "PESO_TOTAL", "QUANTIDADE_PC_TOTAL", "QUANTIDADE_CAIXA_TOTAL"};
    for (int i = 0; i < grade.RecordCount(); ++i) {
      QStringList linha;
      for (const char* c : campos) {
        const Variant v = grade.ValueAt(i, grade.FieldByName(QLatin1String(c))->Index());
        linha << (v.IsClear() ? QString() : QString::number(v.AsDouble(), 'f', 3));
      }
      out << linha.join(u'|');
    }
    return out.join(u'\n').toStdString();
  };
  auto le = [&](const char* numero) {
    ASSERT_TRUE(ui::UserClick(r.edtCodBar));
    ui::TypeText(&r, Barra(numero));
    ui::PressKey(&r, Qt::Key_Tab);
  };
  le("00001001");  // 101 to destination 1: 18.75 kg, 2 pieces
  const Variant almoxarifado = Coluna("CODIGO_ALMOXARIFADO");
  ASSERT_EQ(almoxarifado.AsInteger(), 1) << "the clerk's box is in the other station's warehouse";
  EXPECT_EQ(linhas(), "101.000|1.000|1.000|38.500|7.700|5.000|3.000|50.500|8.000|5.000\n"
                      "103.000|1.000|1.000|5.000|5.000|1.000|1.000|50.500|8.000|5.000");
  Exec(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO IN (1701, 1703)"));
  le("00001002");
  EXPECT_EQ(linhas(), "101.000|1.000|1.000|46.750|11.688|4.000|3.000|53.750|6.000|4.000");
}
