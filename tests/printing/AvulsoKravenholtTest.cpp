// The stand-alone guide and certificate of Kravenholt, printed from the
// stand-alone form on the test database: items from the form's item query,
// the star line, the memo in X-fill chunks over the band above the footer,
// the footer's edits as typed, and the observation that a full band carries
// to the next page.

#include <gtest/gtest.h>

#include "printing/PrintRoutines.h"
#include "printing/PrintTestSupport.h"
#include "printing/PrintingFixture.h"

namespace {

using printtest::At;
using printtest::LinesOf;
using printtest::Placements;
using printtest::Range;

// A full line of fill, 126 characters wide. LinesOf matches on the start of a text, so a line that
// still begins with memo characters is not counted among the X lines and has to be checked with
// At.
const QString kXs = QString(126, u'X');

struct Documento {
  const char* exportName;
  void (*routine)(void*);
  int F, banda, coluna;
};
const Documento kGuia{"ex_impressao_guia_transito_avulso_kravenholt", &ImpressaoGuiaTransitoAvulsoKravenholt, 12, 14,
                      5};
const Documento kCertificado{"ex_impressao_certificado_sanitario_avulso_kravenholt",
                             &ImpressaoCertificadoSanitarioAvulsoKravenholt, 11, 12, 9};

class AvulsoKravenholtTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    // The footers print the current date, so the clock is held still; otherwise the expected
    // "2026", "Janeiro" and "26" and the golden files would change with the day of the run.
    Clock::Set(EncodeDateTime(2026, 1, 15, 10, 30, 0, 0));
  }
  // n items "ITEM 1" .. (weights 10, 20, ..., volumes 1, 2, ...), the memo typed, then `prepare`.
  testsupport::CertificateRun Run(const Documento& d, int n, const QString& memo = {},
                                  const std::function<void(TF_CertificadoInspecaoAvulsa&)>& prepare = {}) {
    // Each row is description, weight, volume and kind of packing, in the order FromItems takes
    // them.
    std::vector<std::vector<Variant>> items;
    // Numbering from 1 makes the totals easy to derive: n items weigh 10 * n(n+1)/2 and have
    // n(n+1)/2 volumes, so three items give 60 and 6.
    for (int i = 1; i <= n; ++i)
      items.push_back({QStringLiteral("ITEM %1").arg(i), double(10 * i), double(i), QStringLiteral("CAIXA")});
    testsupport::CertificateForm cf(erp, QLatin1String(d.exportName));
    cf.FromItems(items);
    cf.StandAloneForm().Memo1->SetText(memo);
    // Runs last, when the items are loaded and the memo is set, so a test can overwrite an edit or
    // close and replace the item query just before the routine starts.
    if (prepare) prepare(cf.StandAloneForm());
    return cf.Run(d.routine);
  }
};

// The text has no blanks, so nothing is trimmed at a chunk border, and a shorter result is always
// the beginning of a longer one: Letras(126) is the first line of Letras(130).
QString Letras(int n) {
  QString s;
  for (int i = 0; i < n; ++i) s += QChar(u'a' + i % 26);
  return s;
}

TEST_F(AvulsoKravenholtTest, AGuideOfThreeItemsStarsItsItemsAndFillsTheBandWithX) {
  const auto run = Run(kGuia, 3);
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u) << run.error.toStdString();
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(12, 14));
  EXPECT_EQ(LinesOf(log, 1, QString(74, u'*')), std::vector<int>{15});
  EXPECT_EQ(printtest::Starting(log, QString(74, u'*')).at(0).font, 16);
  EXPECT_EQ(LinesOf(log, 1, kXs), Range(16, 25));
  // 10 + 20 + 30, right-aligned in 15 characters with a decimal comma. The padding is part of the
  // expected text.
  EXPECT_EQ(At(log, 1, 27, 76), QStringLiteral("         60,000"));
  EXPECT_EQ(At(log, 1, 27, 96), QStringLiteral("     6,00"));
  printtest::ExpectGolden(QStringLiteral("avulso_guia_3_itens"), run);
}

// The memo no longer fits on the page its items leave: it goes on at F of the next one.
TEST_F(AvulsoKravenholtTest, AGuideWhoseItemsUseTheBandCarriesTheMemoToTheNextPage) {
  const struct {
    int itens, estrela;  // 0: no star line
  } cases[] = {{13, 25}, {14, 26}, {15, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.itens);
    const auto run = Run(kGuia, c.itens, QStringLiteral("CARGA REFRIGERADA"));
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), 2u);
    EXPECT_EQ(LinesOf(log, 1, QString(74, u'*')), c.estrela ? std::vector<int>{c.estrela} : std::vector<int>{});
    EXPECT_TRUE(LinesOf(log, 2, QString(74, u'*')).empty());
    // "OBS:" counts towards the 126 characters, so the X fill is cut shorter by the prefix as well
    // as by the memo.
    EXPECT_EQ(At(log, 2, 12, 5), (QStringLiteral("OBS:CARGA REFRIGERADA") + kXs).left(126));
    EXPECT_EQ(LinesOf(log, 2, kXs), Range(13, 25));
    EXPECT_EQ(At(log, 2, 27, 76), QStringLiteral("          0,000"));  // the page holds no item
    if (c.itens == 14) printtest::ExpectGolden(QStringLiteral("avulso_guia_14_itens_memo"), run);
  }
}

TEST_F(AvulsoKravenholtTest, ACertificateOfTwelveItemsContinuesAndPrintsTheMemoOnTheNextPage) {
  const auto run = Run(kCertificado, 12, QStringLiteral("LOTE INSPECIONADO"));
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(11, 22));
  EXPECT_EQ(At(log, 1, 22, 124), QStringLiteral("CONTINUA..."));
  EXPECT_TRUE(LinesOf(log, 2, QString(73, u'*')).empty());
  // The certificate prints the memo without the "OBS:" prefix of the guide.
  EXPECT_EQ(At(log, 2, 11, 9), (QStringLiteral("LOTE INSPECIONADO") + kXs).left(126));
  EXPECT_EQ(LinesOf(log, 2, kXs), Range(12, 22));
  // Counted over the whole log: the last page must not announce a continuation.
  EXPECT_TRUE(printtest::Starting(log, QStringLiteral("CONTINUA")).size() == 1);
  printtest::ExpectGolden(QStringLiteral("avulso_certificado_12_itens_memo"), run);
}

TEST_F(AvulsoKravenholtTest, ACertificateObservationIsNeverDroppedNorCutShort) {
  // Eleven items: the star line uses the band's last line, the memo goes on.
  auto log = Placements(Run(kCertificado, 11, QStringLiteral("MEMO")).log);
  EXPECT_EQ(LinesOf(log, 1, QString(73, u'*')), std::vector<int>{22});
  // The mark belongs to the last item's line, 21, although the star line below it is the last one
  // used.
  EXPECT_EQ(At(log, 1, 21, 124), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(At(log, 2, 11, 9), (QStringLiteral("MEMO") + kXs).left(126));

  // Ten items and 127 characters: the last one on the next page, completed with X.
  const QString memo = Letras(127);
  const auto run = Run(kCertificado, 10, memo);
  log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 22, 9), memo.left(126));
  EXPECT_EQ(At(log, 1, 20, 124), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(At(log, 2, 11, 9), memo.right(1) + QString(125, u'X'));
  printtest::ExpectGolden(QStringLiteral("avulso_certificado_10_itens_memo_127"), run);

  // 130 characters: a line of 126, then 4 completed with 122 X.
  log = Placements(Run(kCertificado, 3, Letras(130)).log);
  EXPECT_EQ(At(log, 1, 15, 9), Letras(126));
  EXPECT_EQ(At(log, 1, 16, 9), Letras(130).right(4) + QString(122, u'X'));
  EXPECT_EQ(LinesOf(log, 1, kXs), Range(17, 22));
}

TEST_F(AvulsoKravenholtTest, LineBreaksOfTheMemoCountAndPrintAsBlanks) {
  const auto log = Placements(Run(kGuia, 1, QStringLiteral("PRIMEIRA\r\nSEGUNDA")).log);
  // The carriage return and the line feed each become one blank, hence two blanks between the
  // words.
  EXPECT_EQ(At(log, 1, 14, 5), (QStringLiteral("OBS:PRIMEIRA  SEGUNDA") + kXs).left(126));
  // A chunk ending in blanks is trimmed.
  const auto cortado = Placements(Run(kGuia, 1, Letras(120) + QStringLiteral("  \r\nFIM")).log);
  EXPECT_EQ(At(cortado, 1, 14, 5), QStringLiteral("OBS:") + Letras(120));
  // The fill is computed before trimming: two break characters, "FIM" and 121 X make 126. Trimming
  // then removes the two leading blanks and leaves 124 characters.
  EXPECT_EQ(At(cortado, 1, 15, 5), QStringLiteral("FIM") + QString(121, u'X'));  // the break trimmed away
}

TEST_F(AvulsoKravenholtTest, EveryFooterShowsTheTotalsOfItsOwnPage) {
  const auto log = Placements(Run(kGuia, 32).log);
  EXPECT_EQ(At(log, 1, 27, 76), QStringLiteral("      1.200,000"));
  EXPECT_EQ(At(log, 1, 27, 96), QStringLiteral("   120,00"));
  EXPECT_EQ(At(log, 2, 27, 76), QStringLiteral("      3.450,000"));
  EXPECT_EQ(At(log, 2, 27, 96), QStringLiteral("   345,00"));
  EXPECT_EQ(At(log, 3, 27, 76), QStringLiteral("        630,000"));
  EXPECT_EQ(At(log, 3, 27, 96), QStringLiteral("    63,00"));
  EXPECT_EQ(LinesOf(log, 3, QStringLiteral("ITEM ")), Range(12, 13));
}

TEST_F(AvulsoKravenholtTest, TheFooterPrintsTheEditsAsTyped) {
  // Fills only four edits, so the same run also shows what the untouched ones print. The blanks
  // before "CLIENTE" prove that the text is not trimmed.
  const auto preenche = [](TF_CertificadoInspecaoAvulsa& f) {
    f.EditNotaFiscal->SetText(QStringLiteral("13001"));
    f.EditEstabelecimentoOrigem->SetText(QStringLiteral("SIF 2207"));
    f.EditNumeroLacre->SetText(QStringLiteral("L-9"));
    f.EditConsignatario->SetText(QStringLiteral("  CLIENTE"));
  };
  auto log = Placements(Run(kGuia, 2, {}, preenche).log);
  // These four values are the form's defaults, printed because the edits were left alone.
  EXPECT_EQ(At(log, 1, 34, 33), QStringLiteral("PLACA: "));
  EXPECT_EQ(At(log, 1, 35, 35), QStringLiteral("00:00:00"));
  EXPECT_EQ(At(log, 1, 37, 74), QStringLiteral("03"));
  EXPECT_EQ(At(log, 1, 27, 122), QStringLiteral("0 GRAUS"));
  // One footer field joins two edits, the seal number first and the establishment of origin after
  // it.
  EXPECT_EQ(At(log, 1, 35, 84), QStringLiteral("L-9 / SIF 2207"));
  EXPECT_EQ(At(log, 1, 31, 84), QStringLiteral("  CLIENTE"));
  EXPECT_EQ(At(log, 1, 31, 28), QStringLiteral("CARIMBO OFICIAL"));
  EXPECT_EQ(At(log, 1, 39, 128), QStringLiteral("2026"));
  log = Placements(Run(kCertificado, 2, {}, preenche).log);
  EXPECT_EQ(At(log, 1, 24, 22), QStringLiteral("13001"));
  EXPECT_EQ(At(log, 1, 28, 36), QStringLiteral("SIF 2207"));
  EXPECT_EQ(At(log, 1, 30, 86), QStringLiteral("L-9 / SIF 2207"));
  EXPECT_EQ(At(log, 1, 31, 61), QStringLiteral("03"));
  EXPECT_EQ(At(log, 1, 34, 86), QStringLiteral("Janeiro"));
  EXPECT_EQ(At(log, 1, 34, 126), QStringLiteral("26"));
}

TEST_F(AvulsoKravenholtTest, NoItemsPrintTheObservationFromTheFirstLineWithZeroTotals) {
  const auto log = Placements(Run(kCertificado, 0, QStringLiteral("SEM ITENS")).log);
  // Without items there is no star line either, so the memo takes the band's first line.
  EXPECT_EQ(At(log, 1, 11, 9), (QStringLiteral("SEM ITENS") + kXs).left(126));
  EXPECT_EQ(LinesOf(log, 1, kXs), Range(12, 22));
  EXPECT_EQ(At(log, 1, 24, 76), QStringLiteral("          0,000"));
  EXPECT_TRUE(printtest::Starting(log, QStringLiteral("CONTINUA")).empty());
}

TEST_F(AvulsoKravenholtTest, NullWeightsAndVolumesCountAsZero) {
  // Builds the form directly because Run can only make numbered items with weights and volumes.
  testsupport::CertificateForm cf(erp, QLatin1String(kGuia.exportName));
  cf.FromItems({{QStringLiteral("SEM PESO"), Variant::Null(), Variant::Null(), Variant::Null()},
                {QStringLiteral("COM PESO"), 12.5, 2.0, QStringLiteral("CAIXA")}});
  const auto log = Placements(cf.Run(kGuia.routine).log);
  // A Null weight is printed as zero rather than left blank, and it does not turn the page total
  // into Null: the footer shows the other item's 12,500.
  EXPECT_EQ(At(log, 1, 12, 76), QStringLiteral("          0,000"));
  EXPECT_EQ(At(log, 1, 12, 96), QStringLiteral("     0,00"));
  EXPECT_EQ(At(log, 1, 27, 76), QStringLiteral("         12,500"));
}

TEST_F(AvulsoKravenholtTest, AVeryLongMemoRunsOverPagesAndEnds) {
  const QString memo = Letras(10000);
  const auto run = Run(kGuia, 0, memo);
  const auto log = Placements(run.log);
  // "OBS:" and 10,000 characters are 80 chunks, 14 a page.
  ASSERT_EQ(run.pages.size(), 6u);
  EXPECT_EQ(At(log, 6, 12 + 79 - 70, 5), ((QStringLiteral("OBS:") + memo).mid(79 * 126) + kXs).left(126));
  EXPECT_EQ(LinesOf(log, 6, kXs), Range(22, 25));
}

TEST_F(AvulsoKravenholtTest, BadInputIsRefusedBeforeAnythingIsPrinted) {
  // Another form, or no form at all.
  testsupport::CertificateForm outro(erp, QStringLiteral("ex_impressao_certificado_sanitario_tuvenlar"));
  const auto run = outro.Run(kCertificado.routine);
  // The message names the form class the routine needs, which tells the caller what was passed
  // wrongly.
  EXPECT_TRUE(run.error.contains(QStringLiteral("TF_CertificadoInspecaoAvulsa"))) << run.error.toStdString();
  EXPECT_TRUE(Placements(run.log).empty());
  // Called directly, not through the test form's Run, which would turn the exception into an error
  // text.
  EXPECT_THROW(ImpressaoGuiaTransitoAvulsoKravenholt(nullptr), Exception);

  // An item query without one of its columns: an Exception naming it, nothing placed.
  const auto semColuna = Run(kGuia, 2, {}, [](TF_CertificadoInspecaoAvulsa& f) {
    // The query is reopened with every column but NATUREZA, so the rows are readable and only the
    // missing column can stop the run.
    f.Q_Certificado_Avulsa->Close();
    f.Q_Certificado_Avulsa->SQL.SetText(QStringLiteral(
        "SELECT SEQUENCIA, DESCRICAO, PESO, VOLUME FROM KESTO_VEN.TEMP_CERTIFICADO_AVULSA ORDER BY SEQUENCIA"));
    f.Q_Certificado_Avulsa->Open();
  });
  EXPECT_TRUE(semColuna.error.contains(QStringLiteral("NATUREZA"))) << semColuna.error.toStdString();
  // An empty log shows that the columns are looked up before the first placement; a later lookup
  // would leave half a page behind.
  EXPECT_TRUE(Placements(semColuna.log).empty());

  // An item query that cannot be read: the platform's exception reaches the host.
  const auto fechada =
      Run(kCertificado, 2, {}, [](TF_CertificadoInspecaoAvulsa& f) { f.Q_Certificado_Avulsa->Close(); });
  EXPECT_FALSE(fechada.error.isEmpty());
  EXPECT_TRUE(Placements(fechada.log).empty());
}

}  // namespace
