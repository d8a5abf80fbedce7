// The Brensol certificate: the edible and the inedible layout, items marked
// one by one, the observation in lines reserved in the item window, the
// footer on every page with that page's totals.

#include <gtest/gtest.h>

#include "printing/PrintRoutines.h"
#include "printing/PrintTestSupport.h"
#include "printing/PrintingFixture.h"

namespace {

using printtest::At;
using printtest::LinesOf;
using printtest::Placements;
using printtest::Range;

// A text whose every tenth character tells its position: "000000000x" ...
QString ObservacaoNumerada(int length) {
  // Blocks of ten characters: the block number in nine digits, then "x". The first is
  // "000000001x"; the number wraps at 100, so the hundredth is "000000000x". A shorter text is the
  // beginning of a longer one, which lets the tests cut expected lines with mid.
  QString t;
  for (int i = 1; t.size() < length; ++i) t += QStringLiteral("%1").arg(i % 100, 9, 10, QLatin1Char('0')) + u'x';
  return t.left(length);
}
// A struck line is 120 "x", the width of an observation line. Observation lines begin with a
// digit, so LinesOf never mistakes one for a struck line.
const QString kRiscoBrensol = QString(120, u'x');

class BrensolTest : public printtest::RoutineTest {
 protected:
  testsupport::CertificateRun Run(const printtest::ReportRows& rows,
                                  const std::function<void(TF_CertificadoInspecao&)>& prepare = {},
                                  const QString& exportName = QStringLiteral("ex_impressao_certificado_sanitario_brensol")) {
    // The orders handed to the form are taken from the rows themselves, so rows and selected
    // orders agree.
    return RunRoutine(exportName, &ImpressaoCertificadoSanitarioBrensol, rows, OrdersOf(rows), prepare);
  }
};

TEST_F(BrensolTest, SeventeenItemsAndAHundredCharactersFillOnePage) {
  const auto run = Run(printtest::ReportRows().Items(17, 7005, ObservacaoNumerada(100)));
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(16, 32));
  EXPECT_EQ(At(log, 1, 33, 8), ObservacaoNumerada(100));
  EXPECT_TRUE(LinesOf(log, 1, kRiscoBrensol).empty());
  EXPECT_EQ(At(log, 1, 35, 80), QStringLiteral("      1.530,000"));  // 10 + 20 + ... + 170
  printtest::ExpectGolden(QStringLiteral("brensol_17_itens_100"), run);
}

TEST_F(BrensolTest, TwentyItemsPutTheObservationAfterTheSeventeenthAndAgainOnTheLastPage) {
  const auto run = Run(printtest::ReportRows().Items(20, 7005, ObservacaoNumerada(100)));
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 33, 8), ObservacaoNumerada(100));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral("ITEM ")), Range(16, 18));
  EXPECT_EQ(LinesOf(log, 2, kRiscoBrensol), Range(19, 32));
  EXPECT_EQ(At(log, 2, 33, 8), ObservacaoNumerada(100));
  // Each footer shows its own page's totals: items 1-17, then 18 to 20.
  EXPECT_EQ(At(log, 1, 35, 80), QStringLiteral("      1.530,000"));
  EXPECT_EQ(At(log, 2, 35, 80), QStringLiteral("        570,000"));
  // Volumes of this page only: 18 + 19 + 20.
  EXPECT_EQ(At(log, 2, 35, 103), QStringLiteral("     57,00"));
  printtest::ExpectGolden(QStringLiteral("brensol_20_itens_100"), run);
}

TEST_F(BrensolTest, ThirtyThreeItemsAndTwoHundredCharactersRunOntoAThirdPage) {
  const auto run = Run(printtest::ReportRows().Items(33, 7005, ObservacaoNumerada(200)));
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 3u);
  // 200 characters need two lines, so the window keeps 32 and 33 free and takes sixteen items.
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(16, 31));
  EXPECT_EQ(At(log, 1, 32, 8), ObservacaoNumerada(120));
  EXPECT_EQ(At(log, 1, 33, 8), ObservacaoNumerada(200).mid(120));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral("ITEM ")), Range(16, 32));
  EXPECT_EQ(At(log, 2, 33, 8), ObservacaoNumerada(120));
  EXPECT_EQ(LinesOf(log, 3, kRiscoBrensol), Range(16, 31));
  // The second part keeps its own reserved line, 32, on the new page instead of moving up to the
  // first line.
  EXPECT_EQ(At(log, 3, 32, 8), ObservacaoNumerada(200).mid(120));
  printtest::ExpectGolden(QStringLiteral("brensol_33_itens_200"), run);
}

TEST_F(BrensolTest, AnObservationOverNineHundredSixtyCharactersFollowsTheItemsAndStrikesOneLineOnEachNewPage) {
  const auto run = Run(printtest::ReportRows().Items(15, 7005, ObservacaoNumerada(1000)));
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(16, 30));
  // 1,000 characters make nine lines: eight of 120 and one of 40. Such a long text reserves
  // nothing; it starts right after item 15 and three of its lines fit on page 1.
  EXPECT_EQ(At(log, 1, 31, 8), ObservacaoNumerada(120));
  EXPECT_EQ(At(log, 1, 33, 8), ObservacaoNumerada(360).mid(240));
  EXPECT_EQ(LinesOf(log, 2, kRiscoBrensol), std::vector<int>{16});
  EXPECT_EQ(At(log, 2, 17, 8), ObservacaoNumerada(480).mid(360));
  // The six remaining lines run from 17 to 22, and the last holds the 40 characters after the
  // 960th.
  EXPECT_EQ(At(log, 2, 22, 8), ObservacaoNumerada(1000).mid(960));
  printtest::ExpectGolden(QStringLiteral("brensol_15_itens_1000"), run);
}

// A first order without observation reserves no line; a last order with one
// used to strike every line of every new page for ever. A page without a
// reserved line now strikes one line and prints the text under it.
TEST_F(BrensolTest, AFirstOrderWithoutObservationAndALastOneWithOneEndOnTheNextPage) {
  const auto run = Run(printtest::ReportRows().Items(10, 7005).Items(10, 7004, ObservacaoNumerada(100), 102));
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 3u);
  // With no line reserved, all eighteen lines of the window take items, and two go to the next
  // page.
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(16, 33));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral("ITEM ")), Range(16, 17));
  EXPECT_EQ(LinesOf(log, 2, kRiscoBrensol), Range(18, 33));
  EXPECT_EQ(LinesOf(log, 3, kRiscoBrensol), std::vector<int>{16});
  EXPECT_EQ(At(log, 3, 17, 8), ObservacaoNumerada(100));
  printtest::ExpectGolden(QStringLiteral("brensol_primeiro_pedido_sem_observacao"), run);
}

TEST_F(BrensolTest, TheFooterTakesTheTemperatureUnlessZeroAndTheTransferSplitInEveryCopy) {
  // Twenty items without an observation make two pages, 18 and 2, so the footer can be checked on
  // both copies.
  const auto run = Run(printtest::ReportRows().Items(20, 7005), [](TF_CertificadoInspecao& f) {
    f.edGrau1->SetText(QStringLiteral("4"));
    f.CheckBox2->SetChecked(true);
    f.edtPontoEmbarque->SetText(QStringLiteral("PONTO SPLIT"));
    f.edtRemetente->SetText(QStringLiteral("REMETENTE SPLIT"));
    f.edtMarca->SetText(QStringLiteral("MARCA SPLIT"));
    f.edtEstabelecimentoOrigem->SetText(QStringLiteral("ORIGEM SPLIT"));
    f.edtEmbarcador->SetText(QStringLiteral("EMBARCADOR SPLIT"));
    f.AdrockDateTimeEdit3->SetTime(EncodeTime(7, 40, 0, 0));
  });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    EXPECT_EQ(At(log, page, 35, 122), QStringLiteral("4 GRAUS"));
    EXPECT_EQ(At(log, page, 37, 37), QStringLiteral("PONTO SPLIT"));
    EXPECT_EQ(At(log, page, 37, 106), QStringLiteral("REMETENTE SPLIT"));
    EXPECT_EQ(At(log, page, 39, 37), QStringLiteral("MARCA SPLIT"));
    EXPECT_EQ(At(log, page, 41, 49), QStringLiteral("ORIGEM SPLIT"));
    EXPECT_EQ(At(log, page, 41, 106), QStringLiteral("EMBARCADOR SPLIT"));
    EXPECT_EQ(At(log, page, 45, 49), QStringLiteral("07:40:00"));
  }
  const auto plain = Placements(Run(printtest::ReportRows().Items(2, 7005)).log);
  EXPECT_EQ(At(plain, 1, 35, 122), QStringLiteral("<none>"));
  EXPECT_EQ(At(plain, 1, 41, 49), QStringLiteral("SIF - 2207"));
  EXPECT_EQ(At(plain, 1, 45, 49), QStringLiteral("<none>"));
}

// An order of inedible products only, or of products without the flag, takes
// the inedible layout: window from line 19, footer from line 34.
TEST_F(BrensolTest, InedibleOrNullProductsTakeTheInedibleLayout) {
  // The orders have to exist in the database before the run, because the layout is chosen from
  // their products and not from the report rows.
  printtest::MakeOrder(*erp.session, 9101, {105});
  printtest::MakeOrder(*erp.session, 9102, {107});
  for (int order : {9101, 9102}) {
    SCOPED_TRACE(order);
    const auto run = Run(printtest::ReportRows().Items(15, order));
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), 2u);
    EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(19, 32));
    EXPECT_EQ(At(log, 1, 19, 78), QStringLiteral("         10,000"));
    // 10 + 20 + ... + 140, the fourteen items of the first page.
    EXPECT_EQ(At(log, 1, 34, 78), QStringLiteral("      1.050,000"));
    EXPECT_EQ(At(log, 2, 49, 150), QStringLiteral("2024"));
    EXPECT_EQ(LinesOf(log, 2, kRiscoBrensol), Range(20, 32));
    // Both orders give the same layout, so one golden file is enough; the assertions above cover
    // the other.
    if (order == 9101) printtest::ExpectGolden(QStringLiteral("brensol_nao_comestivel"), run);
  }
}

// At the geometry the form was designed with (136 columns) the year at column
// 150 is refused with #09, and the rest of the document prints.
TEST_F(BrensolTest, AtTheDesignGeometryTheFarColumnsAreRefusedAndTheDocumentGoesOn) {
  // Zelkora's page profile is the design's.
  const auto run = Run(printtest::ReportRows().Items(20, 7005), {},
                       QStringLiteral("ex_impressao_certificado_sanitario_zelkora"));
  EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  std::vector<int> refused;
  for (const auto& p : log)
    if (!p.placed) refused.push_back(p.column);
  // One refusal for each of the two pages. Comparing the whole list also proves that no other
  // column was refused.
  EXPECT_EQ(refused, (std::vector<int>{150, 150}));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral("ITEM ")), Range(16, 17));
}

}  // namespace
