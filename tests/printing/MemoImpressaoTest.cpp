// The memo pieces the print routines share: a padded copy laid out as the
// memo lays it out, the memo untouched; the observation joined into the memo's
// text.

#include <gtest/gtest.h>

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "printing/MemoImpressao.h"

namespace {

// Checks two functions against a real TMemo that wraps at 74 characters: MemoPreenchido returns
// the memo's text padded with a filler and broken into lines, MemoComObservacao returns the text
// with an observation joined on. Both only read the memo. For the first, the expected lines are
// also made a second way, by giving the padded text to the memo itself, so function and control
// must break lines alike.
class MemoImpressaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = TForm::Create<TForm>(nullptr);
    memo = new TMemo(form, QStringLiteral("Memo1"));
    memo->SetWrapWidth(74);
  }
  void TearDown() override { form->Free(); }
  TForm* form = nullptr;
  TMemo* memo = nullptr;
};

TEST_F(MemoImpressaoTest, APaddedCopyIsTheMemosOwnLayoutCutAndTheMemoKeepsItsText) {
  const struct {
    const char* name;
    QString typed;
    QString firstLine;
  } cases[] = {
      {"empty", QString(), QStringLiteral(" X").repeated(37) + u' '},  // a blank past the width stays
      {"blanks and a closing break", QStringLiteral("  carga lacrada\r\n"),
       QStringLiteral("carga lacrada") + QStringLiteral(" X").repeated(30) + u' '},
      {"a break inside", QStringLiteral("linha um\r\nlinha dois"), QStringLiteral("linha um")},
      {"100 without a blank", QString(100, u'w'), QString(74, u'w')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    memo->SetText(c.typed);
    // 584 fillers of two characters make 1168, well over the 8 x 74 = 592 that eight lines hold,
    // so even an empty memo fills them.
    const QStringList lines = impressao::MemoPreenchido(*memo, QStringLiteral(" X"), 584, 8);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], c.firstLine);
    // Trailing blanks are dropped before measuring, because a blank at the break stays on its line
    // and makes it 75 long.
    for (QString line : lines) {
      while (line.endsWith(u' ')) line.chop(1);
      EXPECT_LE(line.size(), 74);
    }
    EXPECT_EQ(memo->Text(), c.typed);
    // The lines the memo itself would hold for that text.
    TMemoTextScope scope(*memo, memo->Text().trimmed() + QStringLiteral(" X").repeated(584));
    EXPECT_EQ(memo->Lines().List().mid(0, 8), lines);
  }
  memo->SetText(QStringLiteral("abc"));
  // Ten is a limit, not a promise: two fillers after "abc" fit one line, so one line comes back.
  EXPECT_EQ(impressao::MemoPreenchido(*memo, QStringLiteral(" X"), 2, 10), QStringList{QStringLiteral("abc X X")});
}

// ComoEsta keeps the memo's tail and adds a blank; Aparado trims first and leaves no blank at
// either end. A blank observation returns the memo unchanged, even under Aparado.
TEST_F(MemoImpressaoTest, TheObservationJoinsTheMemoOnlyWhenItIsNotBlank) {
  using impressao::MemoNaJuncao;
  const struct {
    QString memo, observacao;
    MemoNaJuncao juncao;
    QString joined;
  } cases[] = {
      {QStringLiteral("A\r\n "), QStringLiteral("B"), MemoNaJuncao::ComoEsta, QStringLiteral("A\r\n  B")},
      {QStringLiteral("A\r\n "), QStringLiteral("B"), MemoNaJuncao::Aparado, QStringLiteral("A B")},
      {QString(), QStringLiteral(" B "), MemoNaJuncao::Aparado, QStringLiteral("B")},
      {QStringLiteral("A\r\n "), QStringLiteral("  "), MemoNaJuncao::Aparado, QStringLiteral("A\r\n ")},
  };
  for (const auto& c : cases) {
    memo->SetText(c.memo);
    EXPECT_EQ(impressao::MemoComObservacao(*memo, c.observacao, c.juncao), c.joined) << c.memo.toStdString();
  }
}

}  // namespace
