// The Tuvenlar certificate on RDprint2: twelve item lines from line 11, the
// footer on every page with "CONTINUA..." beside the last item of a full
// page, the star line and the memo in fixed lines; its sender rule.

#include <gtest/gtest.h>

#include "printing/PrintRoutines.h"
#include "printing/PrintTestSupport.h"
#include "printing/PrintingFixture.h"

namespace {

using printtest::At;
using printtest::LinesOf;
using printtest::Placements;
using printtest::Range;

// Search key for the star line. The tests look for it both where it must appear and where a page
// full of items leaves no room for it.
const QString kEstrelasTuvenlar = QString(73, u'*');

class TuvenlarTest : public printtest::RoutineTest {
 protected:
  // Each document holds order 7005 alone, so the tests differ only in their rows and in what
  // `prepare` sets on the form; by default it sets nothing.
  testsupport::CertificateRun Run(const printtest::ReportRows& rows,
                                  const std::function<void(TF_CertificadoInspecao&)>& prepare = {}) {
    return RunRoutine(QStringLiteral("ex_impressao_certificado_sanitario_tuvenlar"),
                      &ImpressaoCertificadoSanitarioTuvenlar, rows, {7005}, prepare);
  }
};

TEST_F(TuvenlarTest, TwelveItemsAndNoMemoFillOnePageWithoutStarsOrContinuation) {
  const auto run = Run(printtest::ReportRows().Items(12));
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(11, 22));
  EXPECT_TRUE(LinesOf(log, 1, kEstrelasTuvenlar).empty());
  EXPECT_TRUE(printtest::Starting(log, QStringLiteral("CONTINUA")).empty());
  // The weights run 10, 20, ... 120 for items 1 to 12, so the total is 10 * 78 = 780.
  EXPECT_EQ(At(log, 1, 24, 76), QStringLiteral("        780,000"));
  EXPECT_EQ(At(log, 1, 30, 30), QStringLiteral("00:00:00"));  // printed even when zero
  printtest::ExpectGolden(QStringLiteral("tuvenlar_12_itens"), run);
}

TEST_F(TuvenlarTest, ThirteenItemsContinueBesideTheTwelfthAndStarTheSecondPage) {
  const auto run = Run(printtest::ReportRows().Items(13));
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 22, 124), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral("ITEM ")), std::vector<int>{11});
  // The star line follows the last item directly, and it prints although the memo was left empty.
  EXPECT_EQ(LinesOf(log, 2, kEstrelasTuvenlar), std::vector<int>{12});
  EXPECT_EQ(printtest::Starting(log, kEstrelasTuvenlar).at(0).font, 16);
  // The footer totals its own page: only item 13's 130 here, not the 910 of the whole document.
  EXPECT_EQ(At(log, 2, 24, 76), QStringLiteral("        130,000"));
  printtest::ExpectGolden(QStringLiteral("tuvenlar_13_itens"), run);
}

// Both cases fill the two edits, so the unsplit one also proves that typed values are ignored
// while CheckBox2 is off.
TEST_F(TuvenlarTest, ATransferOfCorvasselIsSentByCompanyThreeUnlessSplit) {
  const struct {
    bool split;
    QString sender, shipper;
  } cases[] = {{false, QStringLiteral("Corvassel Indústria de Alimentos Ltda"), QStringLiteral("FRIGORIFICO TUVENLAR LTDA")},
               {true, QStringLiteral("REMETENTE SPLIT"), QStringLiteral("EMBARCADOR SPLIT")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.split);
    printtest::ReportRows rows;
    // Only the first row is changed, which is enough to select the rule for the document.
    rows.Items(2).Set(0, QStringLiteral("REMETENTE"), QStringLiteral("CORVASSEL"));
    const auto log = Placements(Run(rows, [&](TF_CertificadoInspecao& f) {
                                  f.CheckBox2->SetChecked(c.split);
                                  f.edtRemetente->SetText(QStringLiteral("REMETENTE SPLIT"));
                                  f.edtEmbarcador->SetText(QStringLiteral("EMBARCADOR SPLIT"));
                                }).log);
    EXPECT_EQ(At(log, 1, 26, 86), c.sender);
    EXPECT_EQ(At(log, 1, 28, 86), c.shipper);
  }
  // Another sender is the first row's, with its shipper.
  const auto log = Placements(Run(printtest::ReportRows().Items(2)).log);
  EXPECT_EQ(At(log, 1, 26, 86), QStringLiteral("REMETENTE R"));
  EXPECT_EQ(At(log, 1, 28, 86), QStringLiteral("EMBARCADOR E"));
}

TEST_F(TuvenlarTest, AMemoOfThreeHundredCharactersPrintsThreeLinesUnderTheStars) {
  QString memo;
  // The letters repeat every 26 characters, which does not divide 126: the three chunks start with
  // "a", "w" and "s", so a repeated or shifted chunk fails the comparison.
  for (int i = 0; memo.size() < 300; ++i) memo += QChar(u'a' + i % 26);
  const auto run = Run(printtest::ReportRows().Items(3), [&](TF_CertificadoInspecao& f) { f.Memo1->SetText(memo); });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(LinesOf(log, 1, kEstrelasTuvenlar), std::vector<int>{14});
  EXPECT_EQ(At(log, 1, 15, 9), memo.left(126));
  EXPECT_EQ(At(log, 1, 16, 9), memo.mid(126, 126));
  // The remainder after two full lines: 300 - 2 * 126 = 48 characters.
  EXPECT_EQ(At(log, 1, 17, 9), memo.mid(252));
  EXPECT_EQ(memo.mid(252).size(), 48);
  printtest::ExpectGolden(QStringLiteral("tuvenlar_memo_300"), run);

  // Past 378 characters nothing more; a memo of one character gets its star line only.
  const auto longo = Placements(Run(printtest::ReportRows().Items(3), [&](TF_CertificadoInspecao& f) {
                       f.Memo1->SetText(memo + memo);
                     }).log);
  // With 600 characters the third line is full too, holding positions 252 to 377, across the join
  // of the two copies.
  EXPECT_EQ(At(longo, 1, 17, 9), (memo + memo).mid(252, 126));
  EXPECT_EQ(At(longo, 1, 18, 9), QStringLiteral("<none>"));
  const auto curto = Placements(Run(printtest::ReportRows().Items(3), [](TF_CertificadoInspecao& f) {
                       f.Memo1->SetText(QStringLiteral("A"));
                     }).log);
  EXPECT_EQ(LinesOf(curto, 1, kEstrelasTuvenlar), std::vector<int>{14});
  EXPECT_EQ(At(curto, 1, 15, 9), QStringLiteral("<none>"));
}

}  // namespace
