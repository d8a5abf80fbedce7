// The two-layout certificates' and guides' statements as the connection
// receives them: each routine's texts, the marks (the certificates one row at
// a time before its window test, the guides every row before the first
// print), the kind, the S.I.F. as text, a reprint; and what bad input does.

#include <gtest/gtest.h>

#include "platform/data/DBTables.h"
#include "printing/FamiliaBSupport.h"
#include "ui/UiTestSupport.h"

namespace familiabsqltest {

using namespace familiab;
using printtest::BindList;
using printtest::LinesOf;
using printtest::Placements;
using printtest::StatementLog;

// Three rows of one order and product (the lots of order 7005's product 101).
printtest::ReportRows TresLinhas() { return printtest::ReportRows().Items(3, 7005, {}, 101); }

TEST_F(FamiliaBTest, EachRoutineSendsItsOwnEdibleCheckAndMarkingTexts) {
  const struct {
    const Rotina* rotina;
    const char* comestivel;  // the check's first line
    const char* cursor;      // the marking block's line 2
    const char* atualiza;    // its line 15
  } casos[] = {
      {&kOlvarine, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA", "   UPDATE KESTO_PCP.LOTE_ENTRADA"},
      {&kQanderos, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA", "   UPDATE KESTO_PCP.LOTE_ENTRADA"},
      {&kArvik, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ", "FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA",
       "   UPDATE /*PRG# 8274*/ KESTO_PCP.LOTE_ENTRADA"},
      {&kDrovik, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "FOR REG IN (SELECT /*PRG# 8159*/ LE.ID_LOTE_ENTRADA", "   UPDATE KESTO_PCP.LOTE_ENTRADA"},
      {&kPellori, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "FOR REG IN (SELECT /*PRG# 8165*/ LE.ID_LOTE_ENTRADA", "   UPDATE KESTO_PCP.LOTE_ENTRADA"},
      {&kVelmorad, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ", "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA",
       "   UPDATE KESTO_PCP.LOTE_ENTRADA"},
      {&kGuiaBrensol, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ", "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA",
       "   UPDATE KESTO_PCP.LOTE_ENTRADA"},
      {&kGuiaOlvarine, "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ", "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA",
       "   UPDATE KESTO_PCP.LOTE_ENTRADA"},
      {&kGuiaArvik, "SELECT /*PRG# 8273*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "FOR REG IN (SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA", "   UPDATE /*PRG# 8273*/ KESTO_PCP.LOTE_ENTRADA"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.rotina->exportName);
    StatementLog sent(*erp.session);
    const auto run = Run(*c.rotina, printtest::ReportRows().Items(1, 7005, {}, 102),
                         [](TF_CertificadoInspecao& f) { f.NumeroDocumento = 733; });
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const auto checks = sent.Containing(QStringLiteral("COMESTIVEL"));
    ASSERT_EQ(checks.size(), 1u);
    const QStringList check = checks[0].sql.split(u'\n');
    ASSERT_EQ(check.size() - (check.last().isEmpty() ? 1 : 0), 7);
    EXPECT_EQ(check[0], QString::fromUtf8(c.comestivel));
    EXPECT_EQ(check[6], QStringLiteral("   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO"));
    const auto marks = sent.Containing(QStringLiteral("FOR REG IN"));
    ASSERT_EQ(marks.size(), 1u);
    const QStringList block = marks[0].sql.split(u'\n');
    ASSERT_GE(block.size(), 21);
    EXPECT_EQ(block[1], QString::fromUtf8(c.cursor));
    EXPECT_EQ(block[12], QStringLiteral("               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
    EXPECT_EQ(block[13], QStringLiteral("               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)"));
    EXPECT_EQ(block[15], QString::fromUtf8(c.atualiza));
    EXPECT_EQ(BindList(marks[0].binds),
              (QStringList{"SEQUENCIAL_PEDIDO=7005", "SEQUENCIAL_PRODUTO=102", "TIPO_DOCUMENTO=" + QString(c.rotina->guia ? "G" : "C"),
                           "NUMERO_DOCUMENTO=733"}));
  }
}

// Every row marks its own lots, a row repeating an order and product too. A
// certificate marks each row before its window test, so the row that opens
// page 2 is marked before page 1's block prints; a guide marks every row
// before its first print, and the last rows' lots are marked as well.
TEST_F(FamiliaBTest, CertificatesMarkEachRowBeforeItsLineAndGuidesEveryRowBeforeTheFirstPrint) {
  for (const Rotina* r : kTodas) {
    SCOPED_TRACE(r->exportName);
    StatementLog sent(*erp.session);
    const auto run = Run(*r, TresLinhas());
    EXPECT_EQ(sent.Containing(QStringLiteral("FOR REG IN")).size(), 3u);
    EXPECT_EQ(run.marks.size(), 1u);
  }
  for (const Rotina* r : {&kArvik, &kVelmorad}) {
    SCOPED_TRACE(r->exportName);
    TRDprint* report = nullptr;
    std::vector<QString> logAtMark;
    erp.session->OnStatement = [&](const QString& sql, const engine::Binds&) {
      if (sql.contains(QStringLiteral("FOR REG IN"))) logAtMark.push_back(report->PlacementLog());
    };
    // 19 rows: the 19th opens page 2 in both (18 and 14 lines a page); the
    // last row is another product of the order.
    const auto run = Run(*r, printtest::ReportRows().Items(18, 7005).Items(1, 7005, {}, 102),
                         [&report](TF_CertificadoInspecao& f) { report = f.RDprint1; });
    erp.session->OnStatement = nullptr;
    ASSERT_EQ(logAtMark.size(), 19u);
    EXPECT_EQ(run.marks.size(), 2u);  // products 101 and 102 of order 7005
    if (r == &kArvik) {
      // A page is placed once it is complete (each print cut to its room):
      // at the 19th mark page 1 is not yet, and its block has not printed.
      EXPECT_FALSE(logAtMark[18].contains(QStringLiteral("newpage")));
      EXPECT_EQ(printtest::At(Placements(logAtMark[18]), 1, 35, 30), QStringLiteral("<none>"));
      EXPECT_EQ(LinesOf(Placements(run.log), 1, QStringLiteral("ITEM ")).size(), 18u);
    } else {
      for (const QString& log : logAtMark) EXPECT_TRUE(Placements(log).empty());
    }
  }
}

TEST_F(FamiliaBTest, TheKindIsGForTheGuideChoiceAndCOtherwiseAndTheSifMarksAsText) {
  erp.session->Execute(QStringLiteral("UPDATE KESTO_FIS.EMPRESA SET SIF = 123 WHERE CODIGO_EMPRESA = 3"));
  printtest::MakeOrder(*erp.session, 9201, {101}, 3, QStringLiteral("123"));
  printtest::MakeOrder(*erp.session, 9202, {102}, 3, QStringLiteral("0123"));
  const auto rows = printtest::ReportRows().Items(1, 9201).Items(1, 9202, {}, 102);
  const struct {
    int escolha;
    const char* tipo;
  } casos[] = {{0, "G"}, {1, "C"}, {2, "C"}, {-1, "C"}};
  int numero = 800;
  for (const Rotina* r : {&kPellori, &kGuiaArvik})
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(r->exportName) + " " + std::to_string(c.escolha));
      const auto run = Run(*r, rows, [&](TF_CertificadoInspecao& f) {
        f.AdrockRadioGroup1->SetItemIndex(c.escolha);
        f.NumeroDocumento = ++numero;
      });
      ASSERT_EQ(run.marks.size(), 1u);  // the lot coded "123", not "0123"
      EXPECT_EQ(run.marks[0].caixa, QStringLiteral("CX920101"));
      EXPECT_EQ(run.marks[0].tipo, QString::fromLatin1(c.tipo));
      EXPECT_EQ(run.marks[0].numero.AsInteger(), numero);  // a reprint overwrites
    }
}

TEST_F(FamiliaBTest, AnEmptyReportOrAnOrderWithoutInvoicesIsRefusedBeforeAnythingIsPlacedOrMarked) {
  erp.session->Execute(QStringLiteral(
      "INSERT INTO KESTO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, SITUACAO) VALUES (9300, 3, 9300, 'A')"));
  for (const Rotina* r : kTodas)
    for (bool vazio : {true, false}) {
      SCOPED_TRACE(std::string(r->exportName) + (vazio ? " empty" : " without invoices"));
      ScriptedUi script;
      script.ExpectMessage(mrOk).Containing(QStringLiteral("Não há produtos para imprimir!"));
      const auto run = Run(*r, vazio ? printtest::ReportRows() : printtest::ReportRows().Items(3, 9300));
      EXPECT_TRUE(run.aborted);
      EXPECT_TRUE(run.error.isEmpty());
      EXPECT_TRUE(Placements(run.log).empty());
      EXPECT_TRUE(run.marks.empty());
      // The Velmorad guide writes its page before the check; the Pellori certificate only after it.
      EXPECT_EQ(run.log.contains(QStringLiteral("geom lines=48 cols=136 spacing=1")), r == &kVelmorad);
      EXPECT_FALSE(run.log.contains(QStringLiteral("lines=57")));
      EXPECT_EQ(script.PendingExpectations(), 0);
    }
}

TEST_F(FamiliaBTest, AProductWithoutTheEdibleFlagTakesTheInedibleLayout) {
  printtest::MakeOrder(*erp.session, 9103, {107});
  const auto run = Run(kGuiaBrensol, printtest::ReportRows().Items(17, 9103));
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);  // 17 lines a page inedible (18 edible)
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")).back(), 33);
  EXPECT_EQ(printtest::At(log, 1, 35, 30), QStringLiteral("13002"));
}

// A failing mark goes to the host as the error: a certificate keeps the pages
// placed before it, a guide, which marks before it prints, prints nothing, and
// the host takes back the marks made before it.
TEST_F(FamiliaBTest, AFailingMarkEndsTheRunACertificateKeepingItsPagesAGuidePrintingNothing) {
  for (const Rotina* r : {&kArvik, &kDrovik, &kVelmorad, &kGuiaBrensol}) {
    SCOPED_TRACE(r->exportName);
    int marks = 0;
    erp.session->OnStatement = [&](const QString& sql, const engine::Binds&) {
      if (sql.contains(QStringLiteral("FOR REG IN")) && ++marks == 19)
        throw engine::OracleError(54, QStringLiteral("resource busy and acquire with NOWAIT specified"));
    };
    const auto run = Run(*r, printtest::ReportRows().Items(18, 7005).Items(2, 7005, {}, 102));
    erp.session->OnStatement = nullptr;
    EXPECT_TRUE(run.error.contains(QStringLiteral("ORA-00054"))) << run.error.toStdString();
    EXPECT_TRUE(run.marks.empty()) << "product 101's lot, marked by the 18 rows before, is taken back";
    const auto log = Placements(run.log);
    if (r->guia) {
      EXPECT_TRUE(log.empty());
    } else {
      EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")).size(), r == &kArvik ? 18u : 16u);
    }
    // The host discards what it got; nothing further was sent.
    EXPECT_EQ(marks, 19);
  }
}

}  // namespace familiabsqltest
