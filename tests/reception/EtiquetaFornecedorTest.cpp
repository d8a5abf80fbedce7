// Supplier labels: the cutting of a label by its layout as a table, then on
// the reception plant an open purchase from the supplier 1002 whose labels
// are cut by its 27-character layout: the row recorded with its columns and
// its box label on a FIFO behind "LPT1", the same label twice, the completion
// dialog, the refusals before anything is written, a full pallet closed with
// its label, a forced failure that leaves nothing, and the reader on a
// pseudo-terminal.

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "datamodule/DataModule.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_MensagemPadrao.h"
#include "pallets/U_FramePaletizar.h"
#include "reception/EtiquetaFornecedor.h"
#include "reception/U_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor.h"
#include "support/LabelJobs.h"
#include "support/PortCapture.h"
#include "support/PtyDevice.h"
#include "support/TcpDevicePeer.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using namespace etiqueta_fornecedor;
using receptiontest::ReceptionTest;
using Dialogo = TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor;

using testsupport::U;

// ---------------------------------------------------------------- extraction

// Supplier code 4321 is product 10101 (60 shelf days, 11.1 kg gross).
std::optional<TProduto> Busca(double codigo) {
  // The 60 and the 11.1 are what the table below needs for its computed validity and computed
  // gross weight. Any other code, and a text that is no number, comes back empty and so drives the
  // "missing" cases.
  if (codigo == 4321) return TProduto{QStringLiteral("10101"), 101, 60, 11.1};
  return std::nullopt;
}

// Each row pairs a layout and a barcode with its own check. A layout entry reads as field,
// position counted from 1, length, type, format, CASO_NULO and the computed flag.
TEST(EtiquetaFornecedorExtracao, CutsEachFieldAsItsLayoutRowSays) {
  struct Caso {
    const char* nome;
    TLayout layout;
    const char* barras;
    std::function<void(const TValores&)> confere;
  };
  // In the first row, position 3 with length 6 on "XX004321YY" cuts "004321". Read as a number
  // that is 4321, so the leading zeros do not hide it from Busca.
  const Caso casos[] = {
      {"C at 3/6 over 00 + code maps the code as a number",
       {{"CODIGO_PRODUTO", 3, 6, "C", "", "", 0}}, "XX004321YY",
       [](const TValores& v) {
         EXPECT_EQ(v.codigoProduto, QStringLiteral("10101"));
         EXPECT_EQ(v.sequencialProduto, 101);
         EXPECT_FALSE(v.faltaProduto);
       }},
      {"an unknown or unreadable code is missing",
       {{"CODIGO_PRODUTO", 1, 4, "C", "", "", 0}}, "43X1",
       [](const TValores& v) { EXPECT_TRUE(v.faltaProduto); EXPECT_TRUE(v.codigoProduto.isEmpty()); }},
      {"YYMMDD on 241231 is 31/12/24",
       {{"DATA_PRODUCAO", 1, 6, "C", "YYMMDD", "", 0}}, "241231",
       [](const TValores& v) { EXPECT_EQ(v.dataProducao, EncodeDate(2024, 12, 31)); EXPECT_FALSE(v.faltaDataProducao); }},
      {"a day that does not exist is missing, not an error",
       {{"DATA_PRODUCAO", 1, 6, "C", "YYMMDD", "", 0}}, "241332",
       [](const TValores& v) { EXPECT_EQ(v.dataProducao, 0); EXPECT_TRUE(v.faltaDataProducao); }},
      {"012345 with FORMATO 3 is 12.345",
       {{"PESO_LIQUIDO", 1, 6, "C", "3", "", 0}}, "012345",
       [](const TValores& v) { EXPECT_DOUBLE_EQ(v.pesoLiquido, 12.345); EXPECT_FALSE(v.faltaPesoLiquido); }},
      {"letters and a sign in a weight are missing",
       {{"PESO_LIQUIDO", 1, 6, "C", "3", "", 0}, {"PESO_BRUTO", 7, 6, "C", "3", "", 0}}, "01A345-01000",
       [](const TValores& v) {
         // The cuts are "01A345" and "-01000". Neither is all digits, so both weights are left to
         // the operator, and neither stops the extraction with an error.
         EXPECT_TRUE(v.faltaPesoLiquido);
         EXPECT_TRUE(v.faltaPesoBruto);
         EXPECT_EQ(v.pesoBruto, 0) << "a negative weight is none";
       }},
      {"computed tare 10.6 - 10 is 0.6 and validity is production + shelf days",
       {{"CODIGO_PRODUTO", 1, 4, "C", "", "", 0},
        {"DATA_PRODUCAO", 5, 6, "C", "DDMMYY", "", 0},
        {"DATA_VALIDADE", 0, 0, "C", "", "", 1},
        {"PESO_LIQUIDO", 11, 5, "C", "3", "", 0},
        {"PESO_BRUTO", 16, 5, "C", "3", "", 0},
        {"TARA_TOTAL", 0, 0, "C", "", "", 1}},
       "43210103241000010600",
       [](const TValores& v) {
         // The 20 characters split into 4321, 010324, 10000 and 10600: product, 1 March 2024, net
         // 10.000 and gross 10.600. The tare has no characters of its own and comes from gross
         // minus net.
         EXPECT_DOUBLE_EQ(v.taraTotal, 0.6);
         EXPECT_FALSE(v.faltaTara);
         // The computed validity needs both the product and the production date: 1 March 2024 plus
         // the 60 days given by Busca is 30 April 2024.
         EXPECT_EQ(v.dataValidade, EncodeDate(2024, 3, 1) + 60);
         EXPECT_FALSE(v.AlgumFaltando() && !v.faltaQuantidade);
       }},
      {"gross below net leaves the computed tare to the operator",
       {{"PESO_LIQUIDO", 1, 2, "C", "", "", 0}, {"PESO_BRUTO", 3, 2, "C", "", "", 0}, {"TARA_TOTAL", 0, 0, "C", "", "", 1}},
       "1210",
       [](const TValores& v) { EXPECT_EQ(v.taraTotal, 0); EXPECT_TRUE(v.faltaTara); }},
      {"computed gross is the product's",
       {{"CODIGO_PRODUTO", 1, 4, "C", "", "", 0}, {"PESO_BRUTO", 0, 0, "C", "", "", 1}}, "4321",
       [](const TValores& v) { EXPECT_DOUBLE_EQ(v.pesoBruto, 11.1); EXPECT_FALSE(v.faltaPesoBruto); }},
      {"D takes CASO_NULO",
       {{"QUANTIDADE", 0, 0, "D", "", "6", 0}, {"DATA_PRODUCAO", 0, 0, "D", "", "05/03/2024", 0},
        {"CODIGO_PRODUTO", 0, 0, "D", "", "4321", 0}},
       "",
       [](const TValores& v) {
         // Type D ignores the barcode, which is empty here, and takes its constant as final, so no
         // flag is raised. The date constant is written day/month/year although FORMATO is empty.
         EXPECT_EQ(v.quantidade, 6);
         EXPECT_EQ(v.dataProducao, EncodeDate(2024, 3, 5));
         // The constant 4321 is still a supplier code: it goes through Busca like a code cut from
         // the barcode, and does not name the product directly.
         EXPECT_EQ(v.sequencialProduto, 101);
         EXPECT_FALSE(v.faltaQuantidade || v.faltaDataProducao || v.faltaProduto);
       }},
      {"M only proposes",
       {{"PESO_LIQUIDO", 1, 4, "M", "1", "", 0}, {"CODIGO_PRODUTO", 0, 0, "M", "", "4321", 0}}, "0125",
       [](const TValores& v) {
         // Type M fills the value and still keeps its flag raised, so the operator has to confirm
         // it. "0125" with one decimal proposes 12.5, and the product, having no position, is
         // proposed from CASO_NULO.
         EXPECT_DOUBLE_EQ(v.pesoLiquido, 12.5);
         EXPECT_TRUE(v.faltaPesoLiquido);
         EXPECT_EQ(v.codigoProduto, QStringLiteral("10101"));
         EXPECT_TRUE(v.faltaProduto);
       }},
      {"a missing quantity is 1 and asked for",
       {{"PESO_LIQUIDO", 1, 2, "C", "", "", 0}}, "12",
       [](const TValores& v) {
         // The default of 1 is only a proposal; the raised flag is what makes the dialog ask for
         // the quantity.
         EXPECT_EQ(v.quantidade, 1);
         EXPECT_TRUE(v.faltaQuantidade);
         // Fields that the layout does not mention at all count as missing, just like fields that
         // could not be read.
         EXPECT_TRUE(v.faltaDataProducao && v.faltaDataValidade && v.faltaProduto && v.faltaTara);
       }},
  };
  // The trace puts the row's name into a failure message. A layout error ends the whole test at
  // the ASSERT, since the values would then mean nothing to the row's check.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TResultado r = Extrai(c.layout, QString::fromUtf8(c.barras), Busca);
    ASSERT_TRUE(r.Ok()) << r.erro.toStdString();
    c.confere(r.valores);
  }
  // The mask is case sensitive. With upper-case letters "241231" is spread over day, month and
  // year; with lower-case ones day and month stay empty and every character falls behind the
  // second slash.
  EXPECT_EQ(FormatarDataEtiqueta(QStringLiteral("241231"), QStringLiteral("YYMMDD")), QStringLiteral("31/12/24"));
  EXPECT_EQ(FormatarDataEtiqueta(QStringLiteral("2412"), QStringLiteral("yymmdd")), QStringLiteral("//2412"))
      << "lower-case letters are year";
}

// A field the barcode cannot hold, or a number format that is no count of
// decimals, names the field; nothing comes out.
TEST(EtiquetaFornecedorExtracao, ALayoutThatCannotCutTheBarcodeNamesTheField) {
  // The barcode has 10 characters, so position 8 with length 6 would end at 13. The row with two
  // 2147483647 values would overflow a 32-bit sum of position and length, so the bounds test must
  // not depend on that sum. The last row shows that a bad format is refused even for a type D
  // constant that cuts nothing.
  const struct {
    TCampoLayout campo;
    const char* parte;
  } casos[] = {
      {{"PESO_LIQUIDO", 8, 6, "C", "", "", 0}, "PESO_LIQUIDO (posição 8, tamanho 6)"},
      {{"QUANTIDADE", 0, 2, "C", "", "", 0}, "QUANTIDADE (posição 0, tamanho 2)"},
      {{"DATA_PRODUCAO", 1, -1, "M", "DDMMYY", "", 0}, "DATA_PRODUCAO (posição 1, tamanho -1)"},
      {{"CODIGO_PRODUTO", 2147483647, 2147483647, "C", "", "", 0}, "CODIGO_PRODUTO"},
      {{"PESO_BRUTO", 1, 2, "C", "X", "", 0}, "formato \"X\" do campo PESO_BRUTO"},
      {{"TARA_TOTAL", 1, 2, "D", "-1", "5", 0}, "formato \"-1\" do campo TARA_TOTAL"},
  };
  for (const auto& c : casos) {
    // Each layout holds a single field, so the name in the error can come only from the row under
    // test.
    const TResultado r = Extrai({c.campo}, QStringLiteral("1234567890"), Busca);
    EXPECT_FALSE(r.Ok());
    EXPECT_TRUE(r.erro.contains(U(c.parte))) << r.erro.toStdString();
  }
}

// ---------------------------------------------------------------- on the form

// Purchase 160 from the supplier 1002, read by the reader, against the entry
// invoice 3003 (which has no items: the invoice check neither refuses nor
// confirms), box labels of layout 40 on LPT1.
class EtiquetaFornecedorTest : public ReceptionTest {
 protected:
  // It cuts into 004321, 240312, 010500, 002 and 011100: supplier code 4321, 12 March 2024, net
  // 10.500, quantity 2 and gross 11.100. The computed tare is therefore 0.600.
  static constexpr const char* kEtiqueta = "004321240312010500002011100";

  void CarregaDados() override {
    // The base data goes in first because the UPDATE statements below change rows that must
    // already exist; on an empty table they would do nothing and raise no error.
    ReceptionTest::CarregaDados();
    Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET UTILIZA_LEITURA_ETQ_FORNECEDOR = 1, ID_LAYOUT_TESTEIRA_RECEPCAO = 40"));
    // This material name differs on purpose from the product description that the dialog shows,
    // which lets a test tell which of the two is displayed.
    Exec(QStringLiteral("INSERT INTO KESTO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (10101, 'PICANHA')"));
    // With 30 shelf days, a label produced on 12/03/2024 is valid until 11/04/2024. The extraction
    // tests above use 60 days from Busca and do not touch this row.
    Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET DIAS_VALIDADE = 30, CODIGO_ALMOXARIFADO = 1 WHERE SEQUENCIAL_PRODUTO = 101"));
    // This row is the database counterpart of Busca: for supplier 1002 the code 4321 stands for
    // material 10101.
    Exec(QStringLiteral("INSERT INTO KESTO_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)"
                        " VALUES (1002, 4321, 10101)"));
    // Language 1 is the one that Compra types into the form; the refusal test relies on there
    // being no language 9.
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.IDIOMA (ID_IDIOMA, DESCRICAO) VALUES (1, 'PORTUGUES')"));
    Layout(1, 27, 0, CamposEtiqueta());
    // The form of entry, invoice number, warehouse and destination given here are later expected,
    // copied, in each recorded box row.
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO,"
                        " TIPO_RECEPCAO, FORMA_ENTRADA, NUMERO_NOTA_ENTRADA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, IMPRESSO, ORIGEM,"
                        " ID_DESTINO_RECEPCAO_PRODUTO)"
                        " VALUES (160, 1, 1002, '1', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'C', 'L', 3003, 'N', 1, 0, 'M', 1)"));
    // Box and pallet labels, one line each; the station's printer for the pallets.
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, CODIGO_EMPRESA, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, LAYOUT_ETIQUETA)"
                        " VALUES (40, 1, 'ZPL', 'SELECT :NUMERO_CAIXA CAIXA FROM DUAL', 1, 1, 'CX<<CAIXA>>')"));
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, CODIGO_EMPRESA, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, LAYOUT_ETIQUETA)"
                        " VALUES (41, 1, 'ZPL', 'SELECT :ID_PALLET PALLET FROM DUAL', 1, 1, 'PL<<PALLET>>')"));
    // Removing the company's row first leaves a single parameter row, so layout 41 is the one
    // found for pallet labels.
    Exec(QStringLiteral("DELETE FROM KESTO_PCP.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETROS (CODIGO_EMPRESA, LAYOUT_PALLET_HOMOGENEO) VALUES (1, 41)"));
  }
  void SetUp() override {
    ReceptionTest::SetUp();
    // The terminal name is read from this variable. It must match the ESTACAO of the
    // PARAMETRO_BALANCA rows that some tests insert, and it is stored in the box row as
    // NOME_TERMINAL.
    qputenv("ClientName", "RECEPCAO01");
    // The working directory belongs to the whole process, so it is remembered before the change
    // and put back by TearDown.
    pasta = QDir::currentPath();
    QDir::setCurrent(temporaria.path());
    // The pause is a static setting shared by all tests in the process; it is zero here for speed
    // and TearDown sets it to 800 again.
    TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(0);
    lpt = std::make_unique<testsupport::PortCapture>(QStringLiteral("LPT1"));
  }
  void TearDown() override {
    // Label jobs run in the background and write to the captured port, so they must end before the
    // capture is released. An EXPECT is used so that the rest of the teardown still runs if they
    // do not.
    EXPECT_TRUE(testsupport::WaitForLabelJobs());
    lpt.reset();
    TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(800);
    ReceptionTest::TearDown();
    // The temporary directory is deleted when the fixture is destroyed, after TearDown, so the
    // process has to leave it before then.
    QDir::setCurrent(pasta);
  }

  // One row of CODBAR_FORNECEDOR_CAMPO as the tests write it. The order of the members matters
  // because the lists are plain aggregates.
  struct Campo_ {
    const char* campo;
    int posicao, tamanho;
    const char* tipo;
    const char* formato;
    const char* casoNulo;
    int calcula;
  };
  // The 27 characters of the supplier's labels: product, production date,
  // net, quantity, gross; validity and tare computed.
  static std::vector<Campo_> CamposEtiqueta() {
    // The cuts follow each other without a gap: 1-6, 7-12, 13-18, 19-21 and 22-27. Computed fields
    // have position and length 0 and only the last flag set.
    return {{"CODIGO_PRODUTO", 1, 6, "C", "", "", 0},
            {"DATA_PRODUCAO", 7, 6, "C", "YYMMDD", "", 0},
            {"PESO_LIQUIDO", 13, 6, "C", "3", "", 0},
            {"QUANTIDADE", 19, 3, "C", "", "", 0},
            {"PESO_BRUTO", 22, 6, "C", "3", "", 0},
            {"DATA_VALIDADE", 0, 0, "C", "", "", 1},
            {"TARA_TOTAL", 0, 0, "C", "", "", 1}};
  }
  // Stores a layout for supplier 1002. The length has to equal that of the barcodes meant for it,
  // because the tests give their layouts different lengths (27, 31, 24, 10, 300) and so decide
  // which one cuts a read.
  void Layout(int id, int tamanho, int permiteRepetida, const std::vector<Campo_>& campos) {
    Exec(QStringLiteral("INSERT INTO KESTO_MAT.CODBAR_FORNECEDOR (ID_CODBAR_FORNECEDOR, CODIGO_FORNECEDOR, TAMANHO_CODBAR,"
                        " PERMITE_LEITURA_ETQ_REPETIDA) VALUES (%1, 1002, %2, %3)")
             .arg(id)
             .arg(tamanho)
             .arg(permiteRepetida));
    // The three texts go in through one arg call with several arguments, which fills %6 to %8
    // together and does not scan inserted text for further markers. Values are put between quotes
    // unescaped, so they must not contain a quote.
    for (const Campo_& c : campos)
      Exec(QStringLiteral("INSERT INTO KESTO_MAT.CODBAR_FORNECEDOR_CAMPO (ID_CODBAR_FORNECEDOR_CAMPO, ID_CODBAR_FORNECEDOR, CAMPO,"
                          " POSICAO, TAMANHO, TIPO, FORMATO, CASO_NULO, CALCULA_CAMPO) VALUES (%1, %2, '%3', %4, %5, '%6', '%7', '%8', %9)")
               .arg(++campoLayout)
               .arg(id)
               .arg(QLatin1String(c.campo))
               .arg(c.posicao)
               .arg(c.tamanho)
               .arg(QLatin1String(c.tipo), QLatin1String(c.formato), QLatin1String(c.casoNulo))
               .arg(c.calcula));
  }
  // The purchase on the reader, labels on LPT1 in language 1.
  TF_Recepcao_Produto_Detalhe& Compra() {
    // Opening the reception comes first, since the printing choices that follow are set on the
    // form it returns. Tests insert their station parameters before calling Compra, so that the
    // form finds them when it opens.
    TF_Recepcao_Produto_Detalhe& d = Detalhe(160, 3);
    d.cbImprimeEtq->SetChecked(true);
    // The port is chosen by its text rather than by a fixed index; if it were not in the list,
    // indexOf would give -1 and nothing would be selected.
    d.cbPortaImpressora->SetItemIndex(d.cbPortaImpressora->Items().indexOf(QStringLiteral("LPT1")));
    d.edtIdioma->SetText(QStringLiteral("1"));
    return d;
  }
  // Counts in the database and not on the form, so rows written by another session are included
  // once they are committed.
  int Caixas() const {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 160")).AsInteger();
  }
  // Evaluates an SQL expression on the box with the highest id, taken as the latest one. A row
  // inserted by hand with a high id would be picked instead. The expression is pasted into the
  // statement, so pass only literals from the tests.
  QString Coluna(const char* expressao) const {
    return Valor(QStringLiteral("SELECT ") + QLatin1String(expressao) +
                 QStringLiteral(" FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 160"
                                " AND ID_ITEM_RECEPCAO_PRODUTO = (SELECT MAX(ID_ITEM_RECEPCAO_PRODUTO)"
                                " FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 160)"))
        .AsString();
  }

  QString pasta;
  QTemporaryDir temporaria;
  std::unique_ptr<testsupport::PortCapture> lpt;
  // Grows across all layouts of one test, so that two layouts never give their fields the same id.
  int campoLayout = 0;
};

// The whole label: every column of the row, its lot, its label after the
// commit; the invoice check that can neither refuse nor confirm records it.
// The same label again is refused naming the reception, unless the layout
// allows it.
TEST_F(EtiquetaFornecedorTest, ALabelIsRecordedWithItsColumnsAndLabelledAndNotTakenTwice) {
  TF_Recepcao_Produto_Detalhe& d = Compra();
  // The text becomes the end of every box number and is kept outside the form, which is why the
  // test clears it again in its last line.
  DefineCodigoEmpresaEtiqueta(QStringLiteral("007"));
  // Drawing a value uses it up, so the label gets the next one: if this returned 500, the box
  // number would be "501007". Nothing else may draw from the sequence in between.
  const qint64 proxima = Valor(QStringLiteral("SELECT KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL")).AsInt64() + 1;
  ASSERT_TRUE(d.ProcessaCodigoBarras(QLatin1String(kEtiqueta)));
  EXPECT_EQ(script->PendingExpectations(), 0);
  ASSERT_EQ(Caixas(), 1);
  const QString numero = QString::number(proxima) + QStringLiteral("007");
  EXPECT_EQ(Coluna("NUMERO_CAIXA"), numero);
  EXPECT_EQ(Coluna("ETIQUETA_FORNECEDOR"), QLatin1String(kEtiqueta));
  // The 0.600 is the gross weight of 11.100 less the net weight of 10.500. The whole tare goes
  // into TARA_TOTAL, and the packaging and box tares stay 0.
  EXPECT_EQ(Coluna("SEQUENCIAL_PRODUTO || '/' || TO_CHAR(PESO, 'FM990.000') || '/' || QUANTIDADE || '/' || "
                   "TO_CHAR(TARA_TOTAL, 'FM990.000') || '/' || TARA_EMBALAGEM || '/' || TARA_CAIXA"),
            QStringLiteral("101/10.500/2/0.600/0/0"));
  // The production date is cut from "240312"; the validity adds the product's 30 days to it.
  EXPECT_EQ(Coluna("TO_CHAR(DATA_PRODUCAO, 'DD/MM/YYYY') || ' ' || TO_CHAR(DATA_VALIDADE, 'DD/MM/YYYY')"),
            QStringLiteral("12/03/2024 11/04/2024"));
  // None of these values is on the label: the first four come from the reception's header, the
  // language from the form and the terminal from the environment variable set in SetUp.
  EXPECT_EQ(Coluna("FORMA_ENTRADA || '/' || NUMERO_NOTA_ENTRADA || '/' || CODIGO_ALMOXARIFADO || '/' || "
                   "ID_DESTINO_RECEPCAO_PRODUTO || '/' || ID_IDIOMA || '/' || NOME_TERMINAL"),
            QStringLiteral("L/3003/1/1/1/RECEPCAO01"));
  // Joining a null to a text leaves no trace in Oracle, so each null is replaced by a word. Six
  // words in a row show that all six columns are empty.
  EXPECT_EQ(Coluna("NVL(TO_CHAR(SIF), 'nulo') || NVL(TO_CHAR(DATA_ABATE), 'nulo') || NVL(TO_CHAR(ID_PALLET), 'nulo') || "
                   "NVL(NUMERO_LOTE, 'nulo') || NVL(TO_CHAR(ID_GANCHEIRA), 'nulo') || NVL(TO_CHAR(SEQUENCIAL_PRODUTO_ORIGEM), 'nulo')"),
            QStringLiteral("nulonulonulonulonulonulo"));
  // The lot is not written by the test; it has to come with the box row, and it is found by the
  // same box number.
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = '%1'").arg(numero)).AsInteger(), 1);
  // Printing happens in a background job after the commit, so the label may arrive later than the
  // return of ProcessaCodigoBarras and has to be waited for.
  ASSERT_TRUE(lpt->WaitForLabels(1));
  EXPECT_EQ(QString::fromLatin1(lpt->All()).trimmed(), QStringLiteral("CX") + numero);

  // The message is shown inside the call that follows, so the script has to know the answer
  // beforehand.
  EsperaMensagem(U("Etiqueta informada já foi lida na Recepção: 160!"), 28);
  EXPECT_FALSE(d.ProcessaCodigoBarras(QLatin1String(kEtiqueta)));
  EXPECT_EQ(script->PendingExpectations(), 0);
  // A refused read must not stay in the input buffer, where it would mix with the next one.
  EXPECT_TRUE(d.DadosEntrada.isEmpty());
  EXPECT_EQ(Caixas(), 1);

  // The flag is changed while the form stays open, and the next read already obeys it: the
  // layout's permission is looked up for each label.
  Exec(QStringLiteral("UPDATE KESTO_MAT.CODBAR_FORNECEDOR SET PERMITE_LEITURA_ETQ_REPETIDA = 1"));
  EXPECT_TRUE(d.ProcessaCodigoBarras(QLatin1String(kEtiqueta)));
  EXPECT_EQ(Caixas(), 2);
  DefineCodigoEmpresaEtiqueta(QString());
}

// Characters a layout does not read still belong to the label: quotes,
// wildcards and non-Latin text are recorded and compared as they are, so one
// label never stands for another.
TEST_F(EtiquetaFornecedorTest, QuotesWildcardsAndOtherScriptsStayLiteral) {
  // The fields still cover only the first 27 characters. The four that follow are read by no field
  // and yet count as part of the label's identity.
  Layout(4, 31, 0, CamposEtiqueta());
  TF_Recepcao_Produto_Detalhe& d = Compra();
  // The second label differs only in having "x" where this one has "%". As a LIKE pattern this
  // text would match it, and cutting both at the quote would make them equal; either way the
  // second would be refused as already read.
  const QString primeira = QLatin1String(kEtiqueta) + U("'%_Ж");
  ASSERT_TRUE(d.ProcessaCodigoBarras(primeira));
  EXPECT_EQ(Coluna("ETIQUETA_FORNECEDOR"), primeira);
  // Another label that a pattern or a cut quote would take for the first.
  EXPECT_TRUE(d.ProcessaCodigoBarras(QLatin1String(kEtiqueta) + U("'x_Ж")));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Caixas(), 2);
}

// A layout without quantity whose product the operator confirms: only those
// two edits are enabled; OK checks in order and then the product; the values
// typed are recorded. Cancel records nothing.
TEST_F(EtiquetaFornecedorTest, TheDialogAsksOnlyForWhatIsMissing) {
  // The product is a type M constant, so it needs confirming, and no QUANTIDADE row exists. The
  // first six characters of the barcode are not read by this layout.
  Layout(2, 24, 0,
         {{"CODIGO_PRODUTO", 0, 0, "M", "", "4321", 0},
          {"DATA_PRODUCAO", 7, 6, "C", "YYMMDD", "", 0},
          {"PESO_LIQUIDO", 13, 6, "C", "3", "", 0},
          {"PESO_BRUTO", 19, 6, "C", "3", "", 0},
          {"DATA_VALIDADE", 0, 0, "C", "", "", 1},
          {"TARA_TOTAL", 0, 0, "C", "", "", 1}});
  TF_Recepcao_Produto_Detalhe& d = Compra();
  // The block runs only when ProcessaCodigoBarras opens the dialog further down; until then it is
  // just registered. Captures by reference hold because the dialog is answered before the test
  // function ends.
  script->ExpectForm<Dialogo>([&](Dialogo& f) {
    EXPECT_EQ(f.Caption(), QStringLiteral("Etiqueta do Fornecedor"));
    EXPECT_EQ(f.edtProduto->Text(), QStringLiteral("10101"));
    // This is the description of the product, not the name 'PICANHA' of the material inserted by
    // the fixture.
    EXPECT_EQ(f.lblProduto->Caption(), QStringLiteral("PICANHA BOVINA RESFRIADA"));
    // The proposed 1 is the default that the extraction gives to a quantity it could not find.
    EXPECT_EQ(f.edtQuantidade->Text(), QStringLiteral("1"));
    EXPECT_EQ(f.edtDataProducao->Date(), EncodeDate(2024, 3, 12));
    const std::pair<QWidget*, bool> estados[] = {
        {f.edtProduto, true},      {f.B_Produto, true},      {f.edtQuantidade, true},  {f.B_Quantidade, true},
        {f.edtDataProducao, false}, {f.edtDataValidade, false}, {f.edtPesoLiquido, false}, {f.edtPesoBruto, false},
        {f.edtTaraTotal, false},   {f.B_TaraTotal, false},
    };
    for (const auto& [w, on] : estados) EXPECT_EQ(w->isEnabled(), on) << w->objectName().toStdString();
    // TColor stores blue, green and red from the high byte down, so this is a light yellow. It
    // marks an edit that waits for input, while a locked one takes the colour of the button face.
    EXPECT_EQ(f.edtProduto->Color(), TColor(0x0080FFFF));
    EXPECT_EQ(f.edtPesoLiquido->Color(), clBtnFace);
    SalvaFigura(&f, QStringLiteral("etiqueta_fornecedor"));

    // F2 lists the products with the supplier's codes beside them.
    script->ExpectForm(QStringLiteral("TF_PesquisaGlobal5"), [](TForm& p) {
      // The cast to a reference throws if another form opens. Locate moves the query to the row
      // with the supplier code 4321, and the next line reads the product from that same row.
      auto& pesquisa = dynamic_cast<TF_PesquisaGlobal5&>(p);
      EXPECT_TRUE(pesquisa.Query->Locate(QStringLiteral("Material Fornecedor"), 4321));
      EXPECT_EQ(pesquisa.Query->FieldByName(U("Código"))->AsString(), QStringLiteral("10101"));
      // Cancelling the search must leave the product edit as it was, which is checked right after
      // the click returns.
      p.SetModalResult(mrCancel);
    });
    ui::UserClick(f.B_Produto);
    EXPECT_EQ(f.edtProduto->Text(), QStringLiteral("10101"));

    // Each round breaks one value and keeps the earlier ones valid, since the first failing check
    // ends the validation. The product is put back before the quantity becomes 0, and the quantity
    // becomes 3 before the unknown product 99999 is tried.
    f.edtProduto->SetText(QString());
    script->ExpectMessage(mrOk).Text(U("É Necessário Informar o Produto!")).Icon(ui::MsgIcon::Warning);
    ui::UserClick(f.B_Ok);
    f.edtProduto->SetText(QStringLiteral("10101"));
    f.edtQuantidade->SetText(QStringLiteral("0"));
    script->ExpectMessage(mrOk).Text(U("É Necessário Informar a Quantidade!"));
    ui::UserClick(f.B_Ok);
    f.edtQuantidade->SetText(QStringLiteral("3"));
    f.edtProduto->SetText(QStringLiteral("99999"));
    script->ExpectMessage(mrOk).Text(U("Produto Inválido!"));
    ui::UserClick(f.B_Ok);
    // Three refused clicks on OK have left the dialog open and unconfirmed, so the same form can
    // be corrected and confirmed.
    EXPECT_FALSE(f.Confirmado);
    f.edtProduto->SetText(QStringLiteral("10101"));
    ui::UserClick(f.B_Ok);
    EXPECT_TRUE(f.Confirmado);
  });
  // The 24 characters hold 004321, 240312, 010500 and 011100, the same box as in the fixture
  // without its quantity.
  EXPECT_TRUE(d.ProcessaCodigoBarras(QStringLiteral("004321240312010500011100")));
  EXPECT_EQ(script->PendingExpectations(), 0);
  ASSERT_EQ(Caixas(), 1);
  // The quantity is the 3 typed in the dialog and not the proposed 1; the tare is still 11.100
  // less 10.500.
  EXPECT_EQ(Coluna("SEQUENCIAL_PRODUTO || '/' || QUANTIDADE || '/' || TO_CHAR(TARA_TOTAL, 'FM990.000')"),
            QStringLiteral("101/3/0.600"));
  EXPECT_TRUE(d.F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor.isNull()) << "released after the label";

  script->ExpectForm<Dialogo>([&](Dialogo& f) { ui::UserClick(f.B_Sair); });
  // The net weight is changed to 010600, because repeating the first label would be refused as
  // already read before the dialog could be cancelled.
  EXPECT_FALSE(d.ProcessaCodigoBarras(QStringLiteral("004321240312010600011100")));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Caixas(), 1) << "a cancelled dialog records nothing";
}

// Each refusal comes before anything is numbered or written; the entry
// invoice's warehouse check among them, which refuses only a divergence.
TEST_F(EtiquetaFornecedorTest, RefusalsWriteNothing) {
  // The layout is 10 long, as is the barcode used with it, but its field would end at character
  // 13.
  Layout(3, 10, 0, {{"PESO_LIQUIDO", 8, 6, "C", "3", "", 0}});
  TF_Recepcao_Produto_Detalhe& d = Compra();
  // Drawn once here and once after all the refusals. A difference of exactly 1 then proves that no
  // refusal drew a box number.
  const Variant sequencia = Valor(QStringLiteral("SELECT KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL"));
  // All rows share one open form, so desfaz must restore what prepara changed; otherwise the next
  // row could be refused for the wrong reason.
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    std::function<void()> espera;
    const char* barras;
    std::function<void()> desfaz;
  };
  // Returns a function, so the expectation is registered only after the row's prepara has run. The
  // text and size are captured by copy because the parameters are gone by then.
  const auto padrao = [&](const char* texto, int tamanho) { return [=, this] { EsperaMensagem(U(texto), tamanho); }; };
  const Caso casos[] = {
      {"layout past the barcode", [] {},
       [&] { script->ExpectMessage(mrOk).Containing(QStringLiteral("PESO_LIQUIDO (posi")).Icon(ui::MsgIcon::Error); },
       "1234567890", [] {}},
      {"destination", [&] { d.permite_enderecar_camara = 1; }, padrao("Destino da Recepção inválido!", 18), kEtiqueta,
       [&] { d.permite_enderecar_camara = 0; }},
      {"unknown language", [&] { d.edtIdioma->SetText(QStringLiteral("9")); },
       padrao("Idioma da Etiqueta a ser Impressa não localizado!", 23), kEtiqueta,
       [&] { d.edtIdioma->SetText(QStringLiteral("1")); }},
      {"language not a number", [&] { d.edtIdioma->SetText(QStringLiteral("x'")); },
       padrao("Problemas ao localizar o Idioma da Etiqueta a ser Impressa!", 23), kEtiqueta,
       [&] { d.edtIdioma->SetText(QStringLiteral("1")); }},
      {"purchase SIF",
       [&] {
         Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET OBRIGA_SIF_COMPRA_PRODUTOS = 1, SOLICITA_SIF_COMPRA_PRODUTOS = 1"));
         // The parameters are held in an open query, and the change in the table is seen only
         // after it is closed and opened again. The undo step needs the same.
         lista->Q_Parametros->Close();
         lista->Q_Parametros->Open();
         d.edtSif->SetText(QStringLiteral("0"));
       },
       [&] { script->ExpectMessage(mrOk).Text(U("É Necessário Informar o S.I.F")).Icon(ui::MsgIcon::Warning); }, kEtiqueta,
       [&] {
         Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET OBRIGA_SIF_COMPRA_PRODUTOS = 0"));
         lista->Q_Parametros->Close();
         lista->Q_Parametros->Open();
       }},
      {"no warehouse",
       [&] {
         // Product and header both get warehouse 11. Changing only the header would not be
         // refused, since the product's own warehouse would then replace it, as the end of this
         // test shows.
         Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET CODIGO_ALMOXARIFADO = 11"));
         // A dataset field accepts a value only while its record is being edited, so a header at
         // rest is put into edit first; one already in edit is left alone.
         if (Cabecalho().State() == TDataSetState::dsBrowse) Cabecalho().Edit();
         Campo("Código Almoxarifado")->SetAsInteger(11);
       },
       padrao("Almoxarifado não encontrado ou inativo !", 28), kEtiqueta,
       [&] {
         Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET CODIGO_ALMOXARIFADO = 1"));
         Campo("Código Almoxarifado")->SetAsInteger(1);
       }},
      {"the entry invoice names another warehouse for the product",
       [&] {
         // The item links material 10101 to warehouse 11 while the header says 1, and this is the
         // divergence that gets refused. Without an item the invoice check has nothing to compare.
         Exec(QStringLiteral("INSERT INTO KESTO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                             " CODIGO_ALMOXARIFADO) VALUES (80031, 8003, '10101', 11)"));
         d.edProduto->SetText(QStringLiteral("10101"));
       },
       [&] { script->ExpectMessage(mrOk).Containing(QStringLiteral("Divergente do Almoxarifado 11")).Icon(ui::MsgIcon::Error); },
       kEtiqueta,
       [&] {
         // The check stands in the undo step because it must look at the header after the refusal
         // and before warehouse 1 is put back for the next row.
         EXPECT_TRUE(Campo("Código Almoxarifado")->IsNull()) << "the header's warehouse is emptied";
         Exec(QStringLiteral("DELETE FROM KESTO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 80031"));
         d.edProduto->SetText(QString());
         Campo("Código Almoxarifado")->SetAsInteger(1);
       }},
      {"closed at another workstation",
       [&] { Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = SYSDATE WHERE ID_RECEPCAO_PRODUTO = 160")); },
       padrao("Recepção encerrada!\rImpossível adicionar algum item.", 20), kEtiqueta,
       [&] { Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = NULL WHERE ID_RECEPCAO_PRODUTO = 160")); }},
  };
  // The order is fixed: the state is prepared, the message is expected, then the barcode is read.
  // The count of 0 after each row covers all the rows before it too.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.prepara();
    c.espera();
    EXPECT_FALSE(d.ProcessaCodigoBarras(QLatin1String(c.barras)));
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_EQ(Caixas(), 0);
    c.desfaz();
  }
  EXPECT_EQ(Valor(QStringLiteral("SELECT KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL")).AsInt64(), sequencia.AsInt64() + 1)
      << "no box number was drawn";
  EXPECT_TRUE(lpt->Labels().isEmpty());

  // A warehouse of another company: the product's goes into the header.
  Campo("Código Almoxarifado")->SetAsInteger(11);
  // The header holds warehouse 11 while the product belongs to 1, so the label is accepted and the
  // header is corrected. That it passes also shows that the rows above undid their changes.
  EXPECT_TRUE(d.ProcessaCodigoBarras(QLatin1String(kEtiqueta)));
  EXPECT_EQ(Campo("Código Almoxarifado")->AsInteger(), 1);
  EXPECT_EQ(Coluna("CODIGO_ALMOXARIFADO"), QStringLiteral("1"));
}

// A read longer than the box row's supplier-label column is refused as it is
// read: no completion dialog, nothing kept, no box number drawn, even when a
// layout of that length exists (no layout can make it fit the column).
TEST_F(EtiquetaFornecedorTest, AReadLongerThanTheColumnIsRefusedBeforeAnyDialog) {
  Layout(5, 300, 0, CamposEtiqueta());
  TF_Recepcao_Produto_Detalhe& d = Compra();
  const qint64 sequencia = Valor(QStringLiteral("SELECT KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL")).AsInt64();
  const QString mensagem = U("Código de Barras inválido!\rO código lido tem mais de 200 caracteres.");
  // A layout exists for 300 characters but not for 100000, so the same refusal in both rounds
  // shows that the length is checked before any layout matters. The barcode is padded with sevens
  // up to the wanted length, 273 of them in the first round.
  for (const int tamanho : {300, 100000}) {
    SCOPED_TRACE(tamanho);
    // Forms and problems recorded in the round before are dropped, so the count of shown forms
    // belongs to this round alone.
    script->Clear();
    EsperaMensagem(mensagem, 19);
    EXPECT_FALSE(d.ProcessaCodigoBarras(QLatin1String(kEtiqueta) + QString(tamanho - 27, u'7')));
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_TRUE(script->Problems().isEmpty()) << script->Problems().join(u'\n').toStdString();
    for (const ui::ShownItem& item : script->Shown(ui::ShownKind::Form))
      EXPECT_NE(item.formClass, QStringLiteral("TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor"));
    // The refusal message is itself shown as a form, which is why one is expected and not none.
    EXPECT_EQ(script->Shown(ui::ShownKind::Form).size(), 1) << "the refusal alone";
    EXPECT_TRUE(d.DadosEntrada.isEmpty());
    EXPECT_EQ(Caixas(), 0);
  }
  EXPECT_EQ(Valor(QStringLiteral("SELECT KESTO_PCP.SQ_NUMERO_CAIXA.NEXTVAL FROM DUAL")).AsInt64(), sequencia + 1);
  // A read the column holds goes on as before.
  EXPECT_TRUE(d.ProcessaCodigoBarras(QLatin1String(kEtiqueta)));
  EXPECT_EQ(Caixas(), 1);
}

// On the palletizing panel a pallet of one box: the label closes it and its
// label follows the commit. A failure of the row's hook then leaves no row,
// lot, pallet or label, and says so after the rollback.
TEST_F(EtiquetaFornecedorTest, APalletIsClosedWithTheBoxAndAFailureLeavesNothing) {
  // With one box to a pallet, the first label both opens the pallet and fills it, so it is closed
  // at once with situation 'C'.
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET QUANTIDADE_CAIXA_PALLET = 1 WHERE SEQUENCIAL_PRODUTO = 101"));
  // The pallet label goes to the printer registered for this station, and the station name must
  // equal the ClientName set by the fixture.
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, "
                      "PORTA_IMPRESSORA_1) VALUES (1, 1, 'RECEPCAO01', 'LPT1')"));
  TF_Recepcao_Produto_Detalhe& d = Compra();
  // With box labels off, the pallet label is the only text that can reach LPT1, and the whole
  // capture can be compared with it.
  d.cbImprimeEtq->SetChecked(false);
  d.cbPaletizar->SetChecked(true);
  d.pnlPaletizar->SetVisible(true);
  ASSERT_TRUE(d.ProcessaCodigoBarras(QLatin1String(kEtiqueta)));
  const QString pallet = Coluna("ID_PALLET");
  ASSERT_FALSE(pallet.isEmpty());
  EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KESTO_PCP.PALLET WHERE ID_PALLET = ") + pallet).AsString(),
            QStringLiteral("C"));
  ASSERT_TRUE(lpt->WaitForLabels(1));
  EXPECT_EQ(QString::fromLatin1(lpt->All()).trimmed(), QStringLiteral("PL") + pallet);
  // The label's job stamps the pallet after printing, on a connection of its
  // own: on the file it holds the write lock until then.
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  // Emptied so that the check at the end of the test sees only what the failing recording printed.
  lpt->Clear();

  // The next box's lot finds its number taken.
  Exec(QStringLiteral("UPDATE KESTO_MAT.CODBAR_FORNECEDOR SET PERMITE_LEITURA_ETQ_REPETIDA = 1"));
  // If this draws 70, the next lot will ask for 71. A row with that id is put in beforehand, so
  // the insert of the lot fails on the duplicate key in the middle of the recording.
  const qint64 lote = Valor(QStringLiteral("SELECT KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL FROM DUAL")).AsInt64();
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA) VALUES (%1, 'OCUPADO')").arg(lote + 1));
  const int pallets = Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.PALLET")).AsInteger();
  // Only the beginning of the text is compared, because the message goes on with the details of
  // the database error.
  script->ExpectMessage(mrOk)
      .Containing(U("Problemas ao Gravar o Item da Recepção!\r"))
      .Icon(ui::MsgIcon::Error);
  EXPECT_FALSE(d.ProcessaCodigoBarras(QLatin1String(kEtiqueta)));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_FALSE(BaseDados()->InTransaction());
  EXPECT_EQ(Caixas(), 1);
  // The pallet created for the failing box belongs to the same transaction and must vanish with
  // it.
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.PALLET")).AsInteger(), pallets);
  // The one lot is that of the first box; the row put in as 'OCUPADO' has no pallet and does not
  // count.
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_PALLET IS NOT NULL")).AsInteger(), 1);
  // Waiting first gives a label sent by mistake the time to arrive; an empty port checked too
  // early would prove nothing.
  EXPECT_TRUE(testsupport::WaitForLabelJobs());
  EXPECT_TRUE(lpt->Labels().isEmpty()) << "no label for a recording rolled back";
}

// The reader on a pseudo-terminal behind "COM1": with supplier labels on, its
// packets skip the internal layouts and go to the supplier path.
TEST_F(EtiquetaFornecedorTest, TheSerialReaderHandsPacketsToTheSupplierPath) {
  testsupport::PtyDevice leitor(QStringLiteral("COM1"));
  // The row has to exist before Compra opens the form, which loads the station's reader type from
  // it, as the check just below confirms.
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR, PORTA_LEITOR)"
                      " VALUES (1, 1, 'RECEPCAO01', 'S', 'COM1')"));
  TF_Recepcao_Produto_Detalhe& d = Compra();
  ASSERT_EQ(d.parametroPeriferico.TipoLeitor, QStringLiteral("S"));
  d.ComPortLeitor->SetPort(QStringLiteral("COM1"));
  d.ComPortLeitor->Open();
  ASSERT_TRUE(d.ComPortLeitor->Connected());
  // The carriage return and line feed end the packet; they are not part of the label, and the
  // column is later expected without them.
  leitor.Write(QByteArray(kEtiqueta) + "\r\n");
  // The packet is handled through events, so the row appears some time after the write and is
  // polled for.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Caixas() == 1; }));
  ASSERT_TRUE(lpt->WaitForLabels(1));
  EXPECT_EQ(Coluna("ETIQUETA_FORNECEDOR"), QLatin1String(kEtiqueta));
  // The row can be seen before the reader's handler has finished. Waiting for the empty buffer and
  // for DiscardNull to be off keeps the teardown from starting while the handler still works.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return d.DadosEntrada.isEmpty() && !d.ComPortLeitor->DiscardNull; }));
}

}  // namespace

// Another station holds the write lock with the same label read (or the
// reception closed) when this one reads it; this one passes its first check,
// waits for the lock and, once it holds it, finds the other's commit: it is
// told so and keeps nothing (no row, lot or label).
TEST_F(EtiquetaFornecedorTest, AnotherStationsCommitMadeWhileWaitingForTheLockRefusesTheLabel) {
  TF_Recepcao_Produto_Detalhe& d = Compra();
  struct Caso {
    const char* nome;
    const char* sql;
    const char* mensagem;
    int tamanho;
  };
  // The closing comes last because the loop does not reopen the reception. Its condition on '%1'
  // is true for the label; it gives the statement the marker that the shared arg call fills.
  const Caso casos[] = {
      {"the same label",
       "INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
       " NUMERO_CAIXA, QUANTIDADE, PESO, ETIQUETA_FORNECEDOR) VALUES (99001, 160, 101, '99001007', 2, 10.5, '%1')",
       "Etiqueta informada já foi lida na Recepção: 160!", 28},
      {"the reception closed",
       "UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = SYSDATE, USUARIO_ENCERRAMENTO = 'OUTRA'"
       " WHERE ID_RECEPCAO_PRODUTO = 160 AND '%1' IS NOT NULL",
       "Recepção encerrada!\rImpossível adicionar algum item.", 20},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Both counts are taken anew in each round, so whatever an earlier round left behind does not
    // disturb the comparison.
    const int antes = Caixas();
    const int lotes = Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA")).AsInteger();
    // The rival station needs its own session, because within a single one there would be no lock
    // to wait for and its changes would be visible before the commit.
    std::shared_ptr<engine::Session> outra = erp.Connect();
    outra->StartTransaction();
    // What a station's recording takes first: the header's row (on the file,
    // its write lock).
    outra->Execute(QStringLiteral("SELECT 1 FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 160 FOR UPDATE"));
    outra->Execute(QString::fromUtf8(c.sql).arg(QLatin1String(kEtiqueta)));
    // This thread has to make the commit, since the test's own thread is by then blocked inside
    // ProcessaCodigoBarras. The 400 ms let it pass its first check and reach the lock. The session
    // is captured by value, so it stays alive for the thread.
    std::thread estacao([outra] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      outra->Commit();
    });
    EsperaMensagem(U(c.mensagem), c.tamanho);
    EXPECT_FALSE(d.ProcessaCodigoBarras(QLatin1String(kEtiqueta)));
    // The thread must have ended before the session is used again or closed, and destroying a
    // std::thread that was not joined would end the program.
    estacao.join();
    EXPECT_EQ(script->PendingExpectations(), 0);
    // Leaving out row 99001 counts only what this station wrote, which must be nothing new.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 160"
                                   " AND ID_ITEM_RECEPCAO_PRODUTO <> 99001")).AsInteger(),
              antes);
    // Each box row brings one lot. In the first round the other station's row therefore adds one
    // lot, in the second none is added, and one more than that would belong to the refused label.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA")).AsInteger(),
              lotes + (Caixas() - antes));
    outra->Close();
    // The other station's row is removed so that the next round is refused for the closed
    // reception and not for the repeated label.
    Exec(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = 99001"));
  }
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  EXPECT_TRUE(lpt->All().isEmpty()) << "no label for a refused label";
}
