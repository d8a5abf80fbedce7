// The print routines' statements as the connection receives them (texts and
// binds in order), the refusal of a document without products, the marks
// they leave, and the billing date with its fallbacks.

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include "platform/data/DBTables.h"
#include "printing/PassosBanco.h"
#include "printing/PrintRoutines.h"
#include "printing/PrintTestSupport.h"
#include "printing/PrintingFixture.h"
#include "ui/UiTestSupport.h"

namespace {

using printtest::BindList;
using printtest::StatementLog;

// Every line gets a newline, the last one too, so a statement whose final line lacks its line end
// does not equal the expected text.
QString LinhasEsperadas(std::initializer_list<const char*> lines) {
  QString text;
  for (const char* l : lines) text += QString::fromUtf8(l) + u'\n';
  return text;
}

// Compared as a whole with the text sent, so the blank after COMESTIVEL, the leading commas and
// the padding before the equals sign all count. The order arrives as the one bind.
const QString kEsperadoComestivelBrensol = LinhasEsperadas({
    "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
    "  FROM KESTO_MAT.NOTA_SAIDA NOTA ",
    "     , KESTO_VEN.ITEM_SAIDA_PRODUTO ITEM ",
    "     , KESTO_VEN.PRODUTO PROD",
    " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
    "   AND ITEM.SEQUENCIAL_PRODUTO    = PROD.SEQUENCIAL_PRODUTO ",
    "   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO",
});
// There is no placeholder here: the orders are read from KESTO.CLAUSULA_IN under key 0, which is
// why the test expects an empty bind list.
const QString kEsperadoComestivelZelkora = LinhasEsperadas({
    "SELECT /*PRG#8641*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL ",
    "  FROM KESTO_MAT.NOTA_SAIDA         NOTA,",
    "       KESTO_VEN.ITEM_SAIDA_PRODUTO ITEM,",
    "       KESTO_VEN.PRODUTO            PROD",
    " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
    "   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
    "   AND NOTA.SEQUENCIAL_PEDIDO in (SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE=0)",
});
// The marking block: the cursor line and the selection of the orders differ.
QString MarcacaoEsperada(const char* cursor, std::initializer_list<const char*> selecao) {
  // The joins between the cursor line and the selection are common to both routines. The company's
  // SIF is turned into text before it is compared with the lot's CODIGO_SIF.
  QString text = LinhasEsperadas({"BEGIN"}) + LinhasEsperadas({cursor}) +
                 LinhasEsperadas({"              FROM KESTO_FIS.EMPRESA E,", "                   KESTO_VEN.PEDIDO P,",
                        "                   KESTO_VEN.ITEM_PEDIDO IP,", "                   KESTO_VEN.ITEM_PEDIDO_LOTE IPL,",
                        "                   KESTO_PCP.LOTE_ENTRADA LE",
                        "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
                        "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO",
                        "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO",
                        "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE",
                        "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF"});
  // The cursor line opens a parenthesis with "FOR REG IN (" and nothing in the fixed part closes
  // it, so the last line passed in selecao must end with the closing one.
  text += LinhasEsperadas(selecao);
  // These two placeholders come after those of the selection, so the document's kind and number
  // are the last binds of a marking block.
  return text + LinhasEsperadas({" LOOP", "   UPDATE KESTO_PCP.LOTE_ENTRADA", "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,",
                       "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO", "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;",
                       " END LOOP;", "END;"});
}

// Runs the export routines against the fixture's database. Each helper returns the run's outcome,
// from which the tests read the log, the marks, the error and the aborted flag.
class PrintDbStepsTest : public printtest::RoutineTest {
 protected:
  // The document number is set on the form before the routine starts and comes back as the
  // NUMERO_DOCUMENTO bind, 700 unless a test passes another.
  testsupport::CertificateRun Run(const char* exportName, void (*routine)(void*), const printtest::ReportRows& rows,
                                  const std::vector<int>& orders, int numero = 700) {
    return RunRoutine(QString::fromLatin1(exportName), routine, rows, orders,
                      [numero](TF_CertificadoInspecao& f) { f.NumeroDocumento = numero; });
  }
  // The orders are taken from the rows themselves, which suits a routine that binds order and
  // product row by row.
  testsupport::CertificateRun Brensol(const printtest::ReportRows& rows, int numero = 700) {
    return Run("ex_impressao_certificado_sanitario_brensol", &ImpressaoCertificadoSanitarioBrensol, rows, OrdersOf(rows),
               numero);
  }
  // The orders are passed apart from the rows because the statements select by key list. A test
  // can thus give order 7005 with an empty report.
  testsupport::CertificateRun Zelkora(const printtest::ReportRows& rows, const std::vector<int>& orders, int numero = 700) {
    return Run("ex_impressao_certificado_sanitario_zelkora", &ImpressaoCertificadoSanitarioZelkora, rows, orders, numero);
  }
};

// Each block opens its own log before its run, so the expected count of one statement concerns a
// single routine.
TEST_F(PrintDbStepsTest, EachStatementIsSentWithItsTextAndItsBindsInOrder) {
  {
    StatementLog sent(*erp.session);
    printtest::ReportRows rows;
    // One row of order 7005 and product 103. Both numbers must come back in the binds below, the
    // order in the product check and both in the marking block.
    rows.Items(1, 7005, {}, 103);
    Brensol(rows);
    const auto check = sent.Containing(QStringLiteral("COMESTIVEL"));
    // A fatal check, because the next lines read element 0 and a log without the statement would
    // be indexed out of range.
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0].sql, kEsperadoComestivelBrensol);
    EXPECT_EQ(BindList(check[0].binds), QStringList{QStringLiteral("SEQUENCIAL_PEDIDO=7005")});
    const auto marks = sent.Containing(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA"));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].sql, MarcacaoEsperada("FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA",
                                     {"               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                                      "               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)"}));
    // The binds follow the placeholders' order in the text: the cursor's two first, then the two
    // of the UPDATE.
    EXPECT_EQ(BindList(marks[0].binds), (QStringList{"SEQUENCIAL_PEDIDO=7005", "SEQUENCIAL_PRODUTO=103",
                                                     "TIPO_DOCUMENTO=C", "NUMERO_DOCUMENTO=700"}));
  }
  {
    StatementLog sent(*erp.session);
    Zelkora(printtest::ReportRows().Items(1), {7005});
    const auto check = sent.Containing(QStringLiteral("COMESTIVEL"));
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0].sql, kEsperadoComestivelZelkora);
    EXPECT_TRUE(check[0].binds.empty());
    const auto marks = sent.Containing(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA"));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].sql,
              MarcacaoEsperada("FOR REG IN (SELECT LE.ID_LOTE_ENTRADA",
                       {"               AND IP.SEQUENCIAL_PEDIDO IN (select numero from kesto.clausula_in where chave = 0))"}));
    // With the orders taken from the key list, only the UPDATE's two binds remain.
    EXPECT_EQ(BindList(marks[0].binds), (QStringList{"TIPO_DOCUMENTO=C", "NUMERO_DOCUMENTO=700"}));
  }
  {
    StatementLog sent(*erp.session);
    printtest::ReportRows rows;
    rows.Items(1).Set(0, QStringLiteral("REMETENTE"), QStringLiteral("CORVASSEL"));
    Run("ex_impressao_certificado_sanitario_tuvenlar", &ImpressaoCertificadoSanitarioTuvenlar, rows, {7005});
    const auto sender = sent.Containing(QStringLiteral("Razao_Social"));
    ASSERT_EQ(sender.size(), 1u);
    // The company code stands in the text as a literal, not as a bind.
    EXPECT_EQ(sender[0].sql, LinhasEsperadas({"Select Razao_Social", "  from kesto_fis.empresa", " where codigo_empresa = 3"}));
    // This routine prints without marking lots, so the log must hold no marking block.
    EXPECT_TRUE(sent.Containing(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA")).empty());
  }
}

TEST_F(PrintDbStepsTest, ADocumentWithoutProductsIsRefusedBeforeAnythingIsPrintedOrMarked) {
  // The order gets a PEDIDO row and no outgoing note. The product check joins NOTA_SAIDA, its
  // items and PRODUTO, so it finds no row for 9300.
  erp.session->Execute(QStringLiteral(
      "INSERT INTO KESTO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, SITUACAO) VALUES (9300, 3, 9300, 'A')"));
  for (bool zelkora : {false, true}) {
    SCOPED_TRACE(zelkora);
    ScriptedUi script;
    script.ExpectMessage(mrOk).Containing(QStringLiteral("Não há produtos para imprimir!"));
    // The report does have three rows, so the refusal can only come from the database check and
    // not from an empty report.
    const auto rows = printtest::ReportRows().Items(3, 9300);
    const auto run = zelkora ? Zelkora(rows, {9300}) : Brensol(rows);
    // The refusal stops the run as an abort: the user sees the message, and no error text is left
    // for the host.
    EXPECT_TRUE(run.aborted);
    EXPECT_TRUE(run.error.isEmpty());
    EXPECT_TRUE(printtest::Placements(run.log).empty());
    EXPECT_TRUE(run.marks.empty());
  }
}

// TO_CHAR turns the company's SIF 123 into '123', which equals the lots of order 9201 but not the
// '0123' of order 9202. A numeric comparison would mark both.
TEST_F(PrintDbStepsTest, MarksGoToTheCompanysSifAsTextAndAReprintOverwritesThem) {
  erp.session->Execute(QStringLiteral("UPDATE KESTO_FIS.EMPRESA SET SIF = 123 WHERE CODIGO_EMPRESA = 3"));
  printtest::MakeOrder(*erp.session, 9201, {101}, 3, QStringLiteral("123"));
  printtest::MakeOrder(*erp.session, 9202, {102}, 3, QStringLiteral("0123"));
  const auto rows = printtest::ReportRows().Items(1, 9201).Items(1, 9202);
  auto run = Zelkora(rows, {9201, 9202}, 801);
  ASSERT_EQ(run.marks.size(), 1u);
  EXPECT_EQ(run.marks[0].caixa, QStringLiteral("CX920101"));
  EXPECT_EQ(run.marks[0].numero.AsInteger(), 801);
  // The UPDATE has no condition on an existing mark, so the second run replaces 801 with 802 on
  // the same lot, and the count stays at one.
  run = Zelkora(rows, {9201, 9202}, 802);
  ASSERT_EQ(run.marks.size(), 1u);
  EXPECT_EQ(run.marks[0].numero.AsInteger(), 802);
}

// Three rows of one order and product and one of another product: a block
// for each pair, at its first row.
TEST_F(PrintDbStepsTest, EachOrderAndProductMarksOnceAndAnEmptyReportMarksNothing) {
  {
    StatementLog sent(*erp.session);
    // Four rows make two pairs, 7005 with 101 and 7005 with 102, hence two blocks and not four.
    const auto run = Brensol(printtest::ReportRows().Items(3, 7005, {}, 101).Items(1, 7005, {}, 102));
    const auto blocks = sent.Containing(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA"));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(printtest::BindList(blocks[0].binds).contains(QStringLiteral("SEQUENCIAL_PRODUTO=101")));
    EXPECT_TRUE(printtest::BindList(blocks[1].binds).contains(QStringLiteral("SEQUENCIAL_PRODUTO=102")));
    ASSERT_EQ(run.marks.size(), 2u);  // the lots of order 7005's products 101 and 102
  }
  {
    StatementLog sent(*erp.session);
    // The product check depends on the key list and is still sent once. Without rows there is no
    // pair to mark, and the run ends without an error.
    const auto run = Zelkora(printtest::ReportRows(), {7005});
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_EQ(sent.Containing(QStringLiteral("COMESTIVEL")).size(), 1u);
    EXPECT_TRUE(sent.Containing(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA")).empty());
  }
}

TEST_F(PrintDbStepsTest, AFailingMarkEndsTheRunAndTheHostTakesBackTheMarksBeforeIt) {
  int marks = 0;
  // The hook sees each statement of the session. The counter grows only on marking blocks, because
  // && skips the increment for other texts, so the second block is the one that throws.
  erp.session->OnStatement = [&](const QString& sql, const engine::Binds&) {
    if (sql.contains(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA")) && ++marks == 2)
      throw engine::OracleError(54, QStringLiteral("resource busy and acquire with NOWAIT specified"));
  };
  const auto run = Brensol(printtest::ReportRows().Items(1, 7005, {}, 101).Items(1, 7005, {}, 102).Items(1, 7005, {}, 103));
  // The hook holds a reference to the local counter, so it is removed before the test returns.
  erp.session->OnStatement = nullptr;
  EXPECT_TRUE(run.error.contains(QStringLiteral("ORA-00054"))) << run.error.toStdString();
  // The first block succeeded before the second threw, so an empty list shows that its mark was
  // undone.
  EXPECT_TRUE(run.marks.empty());
  EXPECT_EQ(printtest::LinesOf(printtest::Placements(run.log), 1, QStringLiteral("ITEM ")), std::vector<int>{16});
}

// The billing date: the company's own day, else the server's; a Null answer,
// no answer or a failure dates the document today, is logged and never shown.
TEST_F(PrintDbStepsTest, TheBillingDateFallsBackToTodayAndSaysSoOnlyInTheLog) {
  // Three different days tell the sources apart: the workstation says 5 January, the server 6
  // January, and the company's own day is later set to 4 January.
  Clock::Set(EncodeDateTime(2026, 1, 5, 9, 0, 0, 0));
  erp.db->SetNow(EncodeDateTime(2026, 1, 6, 1, 30, 0, 0));
  // Static because a handler passed as a plain function pointer cannot capture locals. It outlives
  // the test, so it is cleared in case the test is repeated in the same process.
  static QStringList logged;
  logged.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
    if (QLatin1String(c.category) == QLatin1String("quorvane.printing")) logged << m;
  });
  // The guard puts the previous handler back even when a fatal check leaves the test early.
  const auto restore = qScopeGuard([&] { qInstallMessageHandler(previous); });
  ScriptedUi script;  // nothing may be shown
  {
    StatementLog sent(*erp.session);
    // Company 3 has no day of its own yet, so the server's date is the answer, without its 01:30.
    EXPECT_EQ(impressao::DataFaturamento(3), EncodeDate(2026, 1, 6));
    ASSERT_EQ(sent.all.size(), 1u);
    EXPECT_EQ(sent.all[0].sql, LinhasEsperadas({"SELECT Kesto_ven.pkg_nota_saida.data_faturamento(:CODIGO_EMPRESA) Data_Faturamento   FROM dual "}));
    EXPECT_EQ(BindList(sent.all[0].binds), QStringList{QStringLiteral("CODIGO_EMPRESA=3")});
  }
  erp.session->Execute(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('04/01/2026', 'DD/MM/YYYY') WHERE CODIGO_EMPRESA = 3"));
  EXPECT_EQ(impressao::DataFaturamento(3), EncodeDate(2026, 1, 4));
  // Neither the company's day nor the server's counts as a fallback to today, so nothing is logged
  // so far.
  EXPECT_TRUE(logged.isEmpty());

  EXPECT_EQ(impressao::DataFaturamento(99), EncodeDate(2026, 1, 5));  // Null: no such company
  EXPECT_EQ(logged.size(), 1);
  erp.db->SetRoutineFailure(QStringLiteral("KESTO_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO"), QStringLiteral("falha no faturamento"));
  EXPECT_EQ(impressao::DataFaturamento(3), EncodeDate(2026, 1, 5));
  erp.db->SetRoutineFailure(QStringLiteral("KESTO_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO"), QString());
  ASSERT_EQ(logged.size(), 2);
  EXPECT_TRUE(logged[1].contains(QStringLiteral("falha no faturamento"))) << logged[1].toStdString();
  // No row: an empty DUAL of the session's schema, which both storages read
  // before the system's for an unqualified name.
  auto admin = erp.Admin();
  admin->Execute(QStringLiteral("CREATE TABLE KESTO_VEN.DUAL (DUMMY VARCHAR2(1))"));
  // The statement names dual without a schema, so the switch makes it read the empty table and get
  // no row.
  erp.session->Execute(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = KESTO_VEN"));
  EXPECT_EQ(impressao::DataFaturamento(3), EncodeDate(2026, 1, 5));
  // The schema is restored and the table dropped before the next fatal check, so a wrong log count
  // cannot leave the empty DUAL behind for other tests.
  erp.session->Execute(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + erp.user);
  admin->Execute(QStringLiteral("DROP TABLE KESTO_VEN.DUAL"));
  admin->Close();
  ASSERT_EQ(logged.size(), 3);
  EXPECT_TRUE(logged[2].contains(QStringLiteral("sem resposta"))) << logged[2].toStdString();
}

}  // namespace
