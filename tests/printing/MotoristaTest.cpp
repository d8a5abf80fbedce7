// The small-driver certificates and guides: item windows and their footers
// under the window (relative to the current line), "CONTINUA..." where the
// footer leaves it, observations in struck chunks, the paper chosen by the
// host's LayoutGuia, consignees cut to the paper, the running values kept on
// the form, the statements and marks, bad input.

#include <gtest/gtest.h>

#include "printing/MotoristaSupport.h"
#include "ui/UiTestSupport.h"

namespace {

using motorista::Riscadas;
using printtest::At;
using printtest::LinesOf;
using printtest::Placements;
using printtest::Range;

class Motorista : public motorista::MotoristaTest {};

// ---- Zelkora guide ----

TEST_F(Motorista, ZelkoraGuideTenItemsFillOnePageAndTheFooterStandsOneLineUnderTheWindow) {
  // Row i of Items(n) has quantity i and weight 10 x i. Ten rows therefore total 1 + 2 + ... + 10
  // = 55 and 550, and the page totals in the other tests follow the same sums.
  const auto run = Run(motorista::kGuiaZelkora, 10);
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(15, 24));
  EXPECT_TRUE(Riscadas(log, 1, 5, 132).empty());
  EXPECT_EQ(At(log, 1, 26, 20), QStringLiteral("13002"));
  EXPECT_EQ(At(log, 1, 26, 97), QStringLiteral("   55,000"));  // three decimals in the footer
  // The last two digits of the fixed clock's year.
  EXPECT_EQ(At(log, 1, 36, 131), QStringLiteral("26"));
  printtest::ExpectGolden(QStringLiteral("guia_zelkora_10_itens"), run);
}

TEST_F(Motorista, ZelkoraGuideEleventhItemGoesOnAfterTheFooterAndContinuationOnTheInvoiceLine) {
  const auto run = Run(motorista::kGuiaZelkora, 11);
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 26, 125), QStringLiteral("CONTINUA..."));
  // Totals belong to the page, not the document: 550 for the first ten items here, and on page 2
  // only the eleventh's quantity, 11.
  EXPECT_EQ(At(log, 1, 26, 77), QStringLiteral("        550,000"));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral("ITEM ")), std::vector<int>{15});
  EXPECT_EQ(At(log, 2, 15, 97), QStringLiteral("    11,00"));
  EXPECT_EQ(Riscadas(log, 2, 5, 132), Range(16, 24));
  EXPECT_EQ(At(log, 2, 26, 97), QStringLiteral("   11,000"));
  // The last page must not announce another one.
  EXPECT_EQ(At(log, 2, 26, 125), QStringLiteral("<none>"));
  printtest::ExpectGolden(QStringLiteral("guia_zelkora_11_itens"), run);
}

TEST_F(Motorista, ZelkoraGuideJoinsItsSourcesWithNothingAndChunksOneHundredThirtyTwo) {
  auto run = Run(motorista::kGuiaZelkora, 2, [](TF_CertificadoInspecao& f) { f.edObsGeral->SetText(QString(130, u'G')); });
  auto log = Placements(run.log);
  // The label counts towards the chunk: 5 characters of "OBS: " and 127 of the 130 G's make 132.
  // The other 3 go to the next line, which 129 stars fill to 132 again.
  EXPECT_EQ(At(log, 1, 17, 5), QStringLiteral("OBS: ") + QString(127, u'G'));
  EXPECT_EQ(At(log, 1, 18, 5), QStringLiteral("GGG") + QString(129, u'*'));
  EXPECT_EQ(Riscadas(log, 1, 5, 132), Range(19, 24));
  printtest::ExpectGolden(QStringLiteral("guia_zelkora_observacao_130"), run);

  run = Run(motorista::kGuiaZelkora, 1, [](TF_CertificadoInspecao& f) {
    f.edObsGeral->SetText(QStringLiteral(" ABC "));
    f.Memo1->SetText(QStringLiteral("DEF\n"));
  });
  log = Placements(run.log);
  // Each source loses its outer blanks and line break before the join: 5 + 6 characters, then 121
  // stars to reach 132.
  EXPECT_EQ(At(log, 1, 16, 5), QStringLiteral("OBS: ABCDEF") + QString(121, u'*'));
}

// ---- Hexford and WQX Alimentos certificates ----

TEST_F(Motorista, HexfordCertificateFooterFromLineTwentyFourAndContinuationOnTheLineItLeaves) {
  auto run = Run(motorista::kHexford, 10);
  auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(14, 23));
  EXPECT_EQ(At(log, 1, 24, 95), QStringLiteral("   55,000"));
  EXPECT_EQ(At(log, 1, 33, 134), QStringLiteral("26"));
  EXPECT_FALSE(run.log.contains(QStringLiteral("CONTINUA")));

  run = Run(motorista::kHexford, 11);
  log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 24, 78), QStringLiteral("        550,000"));
  EXPECT_EQ(At(log, 1, 25, 125), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral("ITEM ")), std::vector<int>{14});
  EXPECT_EQ(Riscadas(log, 2, 5, 132), Range(15, 23));
  // Page 2 totals the eleventh item alone, 11 x 10 = 110.
  EXPECT_EQ(At(log, 2, 24, 78), QStringLiteral("        110,000"));
  printtest::ExpectGolden(QStringLiteral("hexford_11_itens"), run);
}

TEST_F(Motorista, WQXCertificateElevenItemsThenTheFooterAfterAnEmptyLine) {
  const auto run = Run(motorista::kWQX, 12);
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  // Eleven lines, 12 to 22, so the twelfth row is the one that opens page 2.
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(12, 22));
  EXPECT_EQ(At(log, 1, 23, 7), QStringLiteral("<none>"));
  EXPECT_EQ(At(log, 1, 24, 25), QStringLiteral("13002"));
  EXPECT_EQ(At(log, 1, 25, 125), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(At(log, 1, 34, 132), QStringLiteral("26"));
  EXPECT_EQ(Riscadas(log, 2, 7, 130), Range(13, 22));
  printtest::ExpectGolden(QStringLiteral("wqx_12_itens"), run);
}

TEST_F(Motorista, WQXCutsAFortyCharacterConsigneeToThirtyFourTypedOrFromTheRowAndKeepsItCut) {
  const QString longo = QStringLiteral("CONSIGNATARIO DE NOME BEM LONGO 40 CHAR");
  // The literal is one short of forty, so the X appended next is the fortieth character and any
  // cut loses it.
  ASSERT_EQ(longo.size(), 39);
  const QString quarenta = longo + u'X';
  for (bool typed : {true, false}) {
    SCOPED_TRACE(typed);
    auto rows = printtest::ReportRows().Items(2);
    // Both rows get the long name, so the result does not hang on which row the footer reads.
    if (!typed) rows.Set(0, QStringLiteral("CONSIGNATARIO"), quarenta).Set(1, QStringLiteral("CONSIGNATARIO"), quarenta);
    const auto prepare = [&](TF_CertificadoInspecao& f) {
      if (typed) f.edit_consignatario->SetText(quarenta);
    };
    const auto wqx = Run(motorista::kWQX, rows, prepare);
    EXPECT_EQ(At(Placements(wqx.log), 1, 27, 89), quarenta.left(34));
    // The WQX routine stores the shortened name back on the form, so what comes after it sees 34
    // characters; the Hexford routine, run on the same rows, prints and keeps all 40.
    EXPECT_EQ(wqx.consignatarioGuardado, quarenta.left(34));
    const auto hexford = Run(motorista::kHexford, rows, prepare);
    EXPECT_EQ(At(Placements(hexford.log), 1, 27, 94), quarenta);
    EXPECT_EQ(hexford.consignatarioGuardado, quarenta);
  }
}

TEST_F(Motorista, CertificatesJoinTheirSourcesWithABlankEvenAroundAnEmptyMemo) {
  const auto run = Run(motorista::kHexford, 1, [](TF_CertificadoInspecao& f) {
    f.edObsGeral->SetText(QStringLiteral("GERAL"));
    f.MemoObsComplementar->SetText(QStringLiteral("COMPLEMENTO"));
  });
  // Two blanks stand between the words: one on each side of the empty memo, which still takes its
  // place in the join.
  EXPECT_EQ(At(Placements(run.log), 1, 15, 5), (QStringLiteral("OBS: GERAL  COMPLEMENTO")).leftJustified(132, u'*'));
  const auto wqx = Run(motorista::kWQX, 1, [](TF_CertificadoInspecao& f) { f.MemoObsComplementar->SetText(QStringLiteral("SO")); });
  // With the two sources before it empty, "SO" still follows the label directly: their separators
  // leave no blanks at the front.
  EXPECT_EQ(At(Placements(wqx.log), 1, 13, 7), QStringLiteral("OBS: SO").leftJustified(130, u'*'));
}

// ---- Hexford and WQX Alimentos guides ----

TEST_F(Motorista, HexfordGuideNineItemPaperAndItsBreak) {
  auto run = Run(motorista::kGuiaHexford, 9);
  auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  // Nine lines, 15 to 23, on the paper taken when LayoutGuia is left as the run gives it.
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(15, 23));
  EXPECT_EQ(At(log, 1, 25, 90), QStringLiteral("   45,000"));
  EXPECT_EQ(At(log, 1, 30, 30), QStringLiteral("RODOVIARIO"));
  EXPECT_EQ(At(log, 1, 30, 55), QStringLiteral("EMBARCADOR E"));
  EXPECT_EQ(At(log, 1, 35, 50), QStringLiteral("   CIDADE DA LINHA - MT,"));

  run = Run(motorista::kGuiaHexford, 10);
  log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  // The tenth row went to page 2, so page 1 stays at 10 x (1 + ... + 9) = 450.
  EXPECT_EQ(At(log, 1, 25, 70), QStringLiteral("        450,000"));
  EXPECT_EQ(At(log, 1, 26, 125), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral("ITEM ")), std::vector<int>{15});
  EXPECT_EQ(Riscadas(log, 2, 8, 128), Range(16, 23));
  printtest::ExpectGolden(QStringLiteral("guia_hexford_10_itens"), run);
}

TEST_F(Motorista, HexfordGuideAnySwitchButZeroTakesTheTwelveItemPaper) {
  // The value -1 shows that the test is for zero, not for 1 or for a positive number.
  for (int layout : {1, -1}) {
    SCOPED_TRACE(layout);
    const auto run = Run(motorista::kGuiaHexford, 13, [&](TF_CertificadoInspecao& f) { f.LayoutGuia = layout; });
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), 2u);
    // Twelve lines, 16 to 27; the thirteenth row forces the second page.
    EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(16, 27));
    EXPECT_EQ(At(log, 1, 16, 114), QStringLiteral("CAIXA"));
    EXPECT_EQ(At(log, 1, 29, 32), QStringLiteral("13002"));
    EXPECT_EQ(At(log, 1, 30, 125), QStringLiteral("CONTINUA..."));
    EXPECT_EQ(At(log, 1, 37, 28), QStringLiteral("RODOVIARIO - VEI5678"));
    EXPECT_EQ(At(log, 1, 49, 134), QStringLiteral("26"));
    if (layout == 1) printtest::ExpectGolden(QStringLiteral("guia_hexford_12_13_itens"), run);
  }
}

TEST_F(Motorista, WQXGuidePrintsAlikeOnBothSwitchesAndTheBrandByItsSource) {
  const auto zero = Run(motorista::kGuiaWQX, 13);
  const auto one = Run(motorista::kGuiaWQX, 13, [](TF_CertificadoInspecao& f) { f.LayoutGuia = 1; });
  // The logs are compared whole, so the positions checked below on the run with zero hold for the
  // other switch too.
  EXPECT_EQ(zero.log, one.log);
  const auto log = Placements(zero.log);
  ASSERT_EQ(zero.pages.size(), 2u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(12, 23));
  EXPECT_EQ(At(log, 1, 24, 125), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(At(log, 1, 26, 34), QStringLiteral("MARCA M"));
  printtest::ExpectGolden(QStringLiteral("guia_wqx_13_itens"), zero);

  const QString quarenta(40, u'Q');
  const auto split = Run(motorista::kGuiaWQX, 1, [&](TF_CertificadoInspecao& f) {
    // CheckBox2 swaps the source of the brand: the typed text at column 30 instead of the row's at
    // column 34.
    f.CheckBox2->SetChecked(true);
    f.edtMarca->SetText(QStringLiteral("MARCA DIGITADA"));
    f.edit_consignatario->SetText(quarenta);
  });
  const auto s = Placements(split.log);
  EXPECT_EQ(At(s, 1, 26, 30), QStringLiteral("MARCA DIGITADA"));
  // The row's brand must give way to the typed one, not print beside it.
  EXPECT_EQ(At(s, 1, 26, 34), QStringLiteral("<none>"));
  // The typed consignee cut to 34 and, from column 104, at the page's 136th
  // column; the kept one whole.
  EXPECT_EQ(At(s, 1, 26, 104), QString(33, u'Q'));
  EXPECT_EQ(split.consignatarioGuardado, quarenta);
  const auto hexford = Run(motorista::kGuiaHexford, 1, [&](TF_CertificadoInspecao& f) { f.edit_consignatario->SetText(quarenta); });
  // From column 97 forty characters end exactly at column 136, so this guide prints the name
  // whole. On the WQX guide 34 characters from column 104 would reach 137, which is why one is
  // lost there.
  EXPECT_EQ(At(Placements(hexford.log), 1, 28, 97), quarenta);
}

TEST_F(Motorista, GuidesJoinTheirSourcesWithNothing) {
  // The result holds "GERALMEMO" without a blank, where the certificates would put one between the
  // two sources.
  const auto run = Run(motorista::kGuiaWQX, 1, [](TF_CertificadoInspecao& f) {
    f.edObsGeral->SetText(QStringLiteral("GERAL"));
    f.Memo1->SetText(QStringLiteral("MEMO"));
  });
  // A chunk of 125 from column 13 would end past the 136 columns: its last star is cut.
  EXPECT_EQ(At(Placements(run.log), 1, 13, 13), QStringLiteral("OBS: GERALMEMO").leftJustified(124, u'*'));
}

// ---- Quintoro certificate and guide (C = -5: columns as printed are 5 less) ----

const QString kProducao = QStringLiteral("PRODUCAO: 05/01/2026 VALIDADE: 05/02/2026");

TEST_F(Motorista, QuintoroCertificateElevenItemsWithProductionFillTheWindow) {
  const auto rows = motorista::ComProducao(printtest::ReportRows().Items(12), std::vector<QString>(12, kProducao));
  // The rows carry the production text in any case; CheckBox1 is what makes the routine print it.
  const auto run = Run(motorista::kQuintoro, rows, [](TF_CertificadoInspecao& f) { f.CheckBox1->SetChecked(true); });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  // An item with production takes two lines, so the 22 lines from 15 to 36 hold eleven items and
  // the twelfth goes to page 2.
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), (std::vector<int>{15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35}));
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("PRODUCAO")).back(), 36);
  // Stars fill the production line to 150 characters, the width of a struck line.
  EXPECT_EQ(At(log, 1, 16, 7), kProducao + QString(150 - kProducao.size(), u'*'));
  EXPECT_EQ(At(log, 1, 15, 113), QStringLiteral("        1,00"));  // quantity in 12
  EXPECT_EQ(At(log, 1, 36, 135), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral("ITEM ")), std::vector<int>{15});
  // The item and its production line use 15 and 16; the other twenty lines are struck.
  EXPECT_EQ(Riscadas(log, 2, 7, 150), Range(17, 36));
  EXPECT_EQ(At(log, 2, 51, 152), QStringLiteral("2026"));
}

TEST_F(Motorista, QuintoroCertificateContinuesBesideTheProductionLineOfThePagesLastItem) {
  // Twenty-one empty texts come first, so the production text falls on row 22; ComProducao gives
  // row 23 an empty one.
  std::vector<QString> producao(21);
  producao.push_back(kProducao);
  const auto rows = motorista::ComProducao(printtest::ReportRows().Items(23), producao);
  const auto run = Run(motorista::kQuintoro, rows, [](TF_CertificadoInspecao& f) { f.CheckBox1->SetChecked(true); });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 36, 7), QStringLiteral("ITEM 22"));
  // The first 21 items take one line each, 15 to 35, so item 22 starts on the window's last line.
  // Its production line goes to 37, one past the window, and is not parted from the item; the page
  // breaks only before the next item.
  EXPECT_EQ(At(log, 1, 37, 7).left(kProducao.size()), kProducao);
  EXPECT_EQ(At(log, 1, 37, 135), QStringLiteral("CONTINUA..."));
  // The 22 items of this page: 10 x (1 + ... + 22) = 2530. The 23rd alone gives 230 on page 2.
  EXPECT_EQ(At(log, 1, 38, 93), QStringLiteral("      2.530,000"));
  EXPECT_EQ(At(log, 2, 38, 93), QStringLiteral("        230,000"));
  printtest::ExpectGolden(QStringLiteral("quintoro_21_mais_1_producao"), run);
}

TEST_F(Motorista, QuintoroProductionLinesAreCutOnlyAtThePagesEdgeAndFollowTheCheckBox) {
  const auto rows = motorista::ComProducao(printtest::ReportRows().Items(2), {QString(160, u'p'), QString(10, u'q')});
  auto run = Run(motorista::kQuintoro, rows, [](TF_CertificadoInspecao& f) { f.CheckBox1->SetChecked(true); });
  auto log = Placements(run.log);
  // From column 7 to column 156 there is room for 150 of the 160 characters; the rest is lost, not
  // carried to another line.
  EXPECT_EQ(At(log, 1, 16, 7), QString(150, u'p'));  // whole up to the page's 156th column
  EXPECT_EQ(At(log, 1, 18, 7), QString(10, u'q') + QString(140, u'*'));
  run = Run(motorista::kQuintoro, rows);
  log = Placements(run.log);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(15, 16));
  EXPECT_TRUE(LinesOf(log, 1, QStringLiteral("ppp")).empty());
}

TEST_F(Motorista, QuintoroCertificateObservationBreaksBesideTheCurrentLine) {
  // The 22 items fill the window before the observation begins. "OBS: " and 146 characters make
  // 151, one more than a chunk of 150, so the text needs two lines on the new page.
  const auto run = Run(motorista::kQuintoro, 22, [](TF_CertificadoInspecao& f) { f.Memo1->SetText(QString(146, u'o')); });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 36, 135), QStringLiteral("<none>"));
  EXPECT_EQ(At(log, 1, 37, 135), QStringLiteral("CONTINUA..."));  // L after the window, not the last item's line
  EXPECT_EQ(At(log, 2, 15, 7), QStringLiteral("OBS: ") + QString(145, u'o'));
  EXPECT_EQ(At(log, 2, 16, 7), QStringLiteral("o") + QString(149, u'*'));
}

TEST_F(Motorista, QuintoroGuideWindowsOfTwentyOneItemLinesAndTwentyTwoObservationLines) {
  auto run = Run(motorista::kGuiaQuintoro, 22);
  auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  // One line fewer than the certificate's window: with 22 rows the certificate would fill its
  // page, while the guide starts a second.
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(15, 35));
  EXPECT_EQ(At(log, 1, 36, 135), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(At(log, 1, 15, 113), QStringLiteral("     1,00"));  // quantity in 9

  const auto rows = motorista::ComProducao(printtest::ReportRows().Items(12), std::vector<QString>(12, kProducao));
  run = Run(motorista::kGuiaQuintoro, rows, [](TF_CertificadoInspecao& f) { f.CheckBox1->SetChecked(true); });
  log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  // Items start on every second line from 15, so the eleventh begins on 35, the last line an item
  // may start on, and its production line takes 36.
  EXPECT_EQ(At(log, 1, 35, 7), QStringLiteral("ITEM 11"));
  EXPECT_EQ(At(log, 1, 37, 135), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(At(log, 2, 15, 7), QStringLiteral("ITEM 12"));

  run = Run(motorista::kGuiaQuintoro, 21, [](TF_CertificadoInspecao& f) { f.Memo1->SetText(QString(146, u'o')); });
  log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 36, 7), QStringLiteral("OBS: ") + QString(145, u'o'));
  EXPECT_EQ(At(log, 1, 37, 135), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(At(log, 2, 15, 7), QStringLiteral("o") + QString(149, u'*'));
  printtest::ExpectGolden(QStringLiteral("guia_quintoro_21_itens_observacao"), run);
}

TEST_F(Motorista, QuintoroOriginUnderMetodoCOnlyFromTheTransferSplitAndTheDestinationOfTheNextPage) {
  for (const motorista::Rotina* r : {&motorista::kQuintoro, &motorista::kGuiaQuintoro})
    for (bool metodoC : {false, true})
      for (bool split : {false, true}) {
        SCOPED_TRACE(std::string(r->exportName) + (metodoC ? " METODO_C" : "") + (split ? " split" : ""));
        BillingMethod(metodoC ? QStringLiteral("METODO_C") : QStringLiteral("METODO_A"));
        // Twenty-three rows give both routines a second page: the certificate breaks after 22, the
        // guide after 21.
        auto rows = printtest::ReportRows().Items(23);
        // The next page's first row: the 23rd on the certificate, the 22nd on the guide.
        rows.Set(21, QStringLiteral("DESTINO"), QStringLiteral("DESTINO DA PAGINA 2"))
            .Set(22, QStringLiteral("DESTINO"), QStringLiteral("DESTINO DA PAGINA 2"));
        const auto run = Run(*r, rows, [&](TF_CertificadoInspecao& f) {
          f.CheckBox2->SetChecked(split);
          f.edtEstabelecimentoOrigem->SetText(QStringLiteral("ORIGEM DIGITADA"));
        });
        const auto log = Placements(run.log);
        // The split wins over the billing method: the typed origin prints under either method.
        // Without the split "METODO_C" prints nothing here, and otherwise the brand and inspection
        // number appear.
        EXPECT_EQ(At(log, 1, 43, 35), split    ? QStringLiteral("ORIGEM DIGITADA")
                                      : metodoC ? QStringLiteral("<none>")
                                                : QStringLiteral("MARCA M - S.I.F 2207"));
        // Page 1's footer is placed once the report has moved on to the row that did not fit, so
        // the destination it reads is that of page 2's first row.
        EXPECT_EQ(At(log, 1, 44, 93), QStringLiteral("DESTINO DA PAGINA 2"));
        EXPECT_EQ(At(log, 1, 42, 98), QStringLiteral("CLIENTE A"));
      }
}

TEST_F(Motorista, WithoutAConfigurationRowTheBillingMethodIsNotMetodoC) {
  // With the table empty the lookup finds no method; the routine must go on without an error and
  // print the origin as under "METODO_A".
  erp.session->Execute(QStringLiteral("DELETE FROM KESTO.CONFIG_KESTO"));
  const auto run = Run(motorista::kQuintoro, 2);
  EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
  EXPECT_EQ(At(Placements(run.log), 1, 43, 35), QStringLiteral("MARCA M - S.I.F 2207"));
}

TEST_F(Motorista, QuintoroGuideReopensSifBeforeTheShipperAndAFailingReopenKeepsThePages) {
  // The host opens Q_SIF once for each document; the guide's footer opens it again.
  printtest::StatementLog statements(*erp.session);
  auto run = Run(motorista::kGuiaQuintoro, 2);
  EXPECT_EQ(statements.Containing(QStringLiteral("LE.CODIGO_SIF SIF")).size(), 2u);
  EXPECT_TRUE(run.error.isEmpty());
  // Clearing the log makes the next count cover the certificate's run alone. It finds only the
  // host's open, as the certificate does not reopen the query.
  statements.all.clear();
  run = Run(motorista::kQuintoro, 2);
  EXPECT_EQ(statements.Containing(QStringLiteral("LE.CODIGO_SIF SIF")).size(), 1u);

  // The host has opened the query by the time this callback runs, so the bad SQL is met only when
  // the footer reopens it.
  run = Run(motorista::kGuiaQuintoro, 2, [](TF_CertificadoInspecao& f) {
    f.Q_SIF->Close();
    f.Q_SIF->SQL.SetText(QStringLiteral("SELECT SIF FROM TABELA_QUE_NAO_EXISTE"));
  });
  // The failure comes back in run.error and does not escape the run, so the texts placed up to
  // that point can still be read.
  EXPECT_FALSE(run.error.isEmpty());
  const auto log = Placements(run.log);
  EXPECT_EQ(At(log, 1, 42, 98), QStringLiteral("CLIENTE A"));     // before the reopen
  EXPECT_EQ(At(log, 1, 43, 95), QStringLiteral("<none>"));        // the shipper after it
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(15, 16));
}

TEST_F(Motorista, AtTheDesignWidthOnlyTheYearsPastItAreRefused) {
  struct Caso {
    const motorista::Rotina* rotina;
    int linha, coluna;
    const char* ano;
  };
  // A text that starts inside the paper and runs over its edge is cut, as the 150-character lines
  // are here. These years start at columns 152 and 143, past 136, and are refused whole.
  const Caso casos[] = {{&motorista::kQuintoro, 51, 152, "2026"},
                        {&motorista::kGuiaQuintoro, 51, 152, "2026"},
                        {&motorista::kGuiaArvik, 40, 143, "26"}};  // the form's footer, on its own offset
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.rotina->exportName);
    // An entry without a page profile of its own: the design's 136 columns.
    const auto run = RunRoutine(QStringLiteral("ex_impressao_certificado_sanitario_hexford"), c.rotina->routine,
                                motorista::ComHoraLacre(printtest::ReportRows().Items(2)), {7005});
    std::vector<printtest::Placement> refused;
    for (const auto& p : Placements(run.log))
      if (!p.placed) refused.push_back(p);
    // Fatal, because the checks below index the first entry.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].status, QStringLiteral("rej#09"));
    EXPECT_EQ(refused[0].line, c.linha);
    EXPECT_EQ(refused[0].column, c.coluna);
    EXPECT_EQ(refused[0].text, QLatin1String(c.ano));
  }
}

TEST_F(Motorista, TheDemoShippingListPrintsProductionUnderTheDatedLotsOnly) {
  testsupport::CertificateForm cf(erp, QString::fromLatin1(motorista::kQuintoro.exportName));
  cf.FromHost(5811, {7811, 7812});
  cf.Form().CheckBox1->SetChecked(true);
  EXPECT_EQ(cf.Form().Q_SIF->RecordCount(), 3);  // three plants' lots in one shipping list
  const auto run = cf.Run(motorista::kQuintoro.routine);
  EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
  const auto log = Placements(run.log);
  // Nine of the document's thirteen items have dated lots; the other four print no line under them
  // although the box is checked.
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("PRODUCAO: 19/03/2024")).size(), 9u);  // the first order's nine lines
  // The list also holds lots of other plants, which print but are left unmarked.
  EXPECT_EQ(run.marks.size(), 11u);  // the lots of company 3's own S.I.F.
  ASSERT_EQ(run.pages.size(), 1u);   // 9 x 2 + 4 lines: the 22 of a page exactly
  EXPECT_NE(At(log, 1, 36, 7), QStringLiteral("<none>"));
  // A full window leaves nothing to strike.
  EXPECT_TRUE(Riscadas(log, 1, 7, 150).empty());
}

// ---- all of them ----

TEST_F(Motorista, EachRoutineMarksTheLotsOnceWithTheKindAndKeepsTheDocumentsValues) {
  for (const motorista::Rotina* r : motorista::kTodas)
    for (int kind : {0, 1}) {
      SCOPED_TRACE(std::string(r->exportName) + " " + std::to_string(kind));
      printtest::StatementLog statements(*erp.session);
      const auto run = Run(*r, 3, [&](TF_CertificadoInspecao& f) {
        // The host's choice overrides the kind a routine would mark by itself: index 0 gives "G"
        // even on a certificate, index 1 gives "C" even on a guide.
        f.AdrockRadioGroup1->SetItemIndex(kind);
        // Set before the routine starts, since the marking writes this number on the lots; a
        // different one for each kind keeps the two runs apart.
        f.NumeroDocumento = 700 + kind;
      });
      EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
      ASSERT_EQ(run.marks.size(), 8u);  // order 7005's lots of company 3's S.I.F.
      for (const auto& m : run.marks) {
        EXPECT_EQ(m.tipo, kind == 0 ? QStringLiteral("G") : QStringLiteral("C"));
        EXPECT_EQ(m.numero.AsInteger(), 700 + kind);
      }
      const auto marking = statements.Containing(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA"));
      // A single statement covers all eight lots, because it loops over them with its own cursor.
      ASSERT_EQ(marking.size(), 1u);
      // The line break is part of the match, so a statement with the program number fails the
      // plain form and the other way round.
      EXPECT_TRUE(marking[0].sql.contains(r->prg6111 ? QStringLiteral("FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA\n")
                                                     : QStringLiteral("FOR REG IN (SELECT LE.ID_LOTE_ENTRADA\n")));
      const auto edible = statements.Containing(QStringLiteral("COMESTIVEL"));
      EXPECT_EQ(edible.size(), r->comestivel ? 1u : 0u);
      EXPECT_EQ(run.consignatarioGuardado, QStringLiteral("CLIENTE A"));
      EXPECT_EQ(run.destinoGuardado, QStringLiteral("CIDADE A - GO"));
      // Three rows: 10 + 20 + 30 = 60 in weight and 1 + 2 + 3 = 6 in quantity.
      EXPECT_DOUBLE_EQ(run.totalPesoGuardado, 60);
      EXPECT_DOUBLE_EQ(run.totalQuantidadeGuardado, 6);
    }
}

TEST_F(Motorista, TheEdibleCheckCarriesEachRoutinesProgramNumber) {
  const std::pair<const motorista::Rotina*, const char*> casos[] = {
      {&motorista::kGuiaZelkora, "SELECT /*PRG#8637*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL "},
      {&motorista::kHexford, "SELECT /*PRG#8936*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL "},
      {&motorista::kWQX, "SELECT /*PRG#8992*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL "}};
  for (const auto& [r, select] : casos) {
    SCOPED_TRACE(r->exportName);
    printtest::StatementLog statements(*erp.session);
    Run(*r, 1);
    const auto edible = statements.Containing(QStringLiteral("COMESTIVEL"));
    ASSERT_EQ(edible.size(), 1u);
    // The whole first line is matched, up to its line break, because the program number is all
    // that differs between the three.
    EXPECT_TRUE(edible[0].sql.startsWith(QString::fromLatin1(select) + u'\n'));
    // The products are found through key list 0, so that list must be filled with the document's
    // orders before the check runs.
    EXPECT_TRUE(edible[0].sql.contains(QStringLiteral("(SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE=0)")));
  }
}

TEST_F(Motorista, AKeyListEmptyOrWithoutInvoicesIsRefusedByTheCheckingRoutinesBeforeAnythingIsPlacedOrMarked) {
  // An order with no invoice: the key list then has an entry, yet the check still finds no
  // product.
  erp.session->Execute(QStringLiteral(
      "INSERT INTO KESTO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, SITUACAO) VALUES (9300, 3, 9300, 'A')"));
  for (const motorista::Rotina* r : motorista::kTodas) {
    if (!r->comestivel) continue;
    for (bool vazia : {true, false}) {
      SCOPED_TRACE(std::string(r->exportName) + (vazia ? " empty" : " without invoices"));
      ScriptedUi script;
      script.ExpectMessage(mrOk).Containing(QStringLiteral("Não há produtos para imprimir!"));
      // The report itself has three rows in both cases, so the refusal can come only from the key
      // list.
      const auto run = RunRoutine(QString::fromLatin1(r->exportName), r->routine, printtest::ReportRows().Items(3),
                                  vazia ? std::vector<int>{} : std::vector<int>{9300});
      EXPECT_TRUE(run.aborted);
      EXPECT_TRUE(Placements(run.log).empty());
      EXPECT_TRUE(run.marks.empty());
      // Zero pending means the message was really shown, not merely that the run stopped.
      EXPECT_EQ(script.PendingExpectations(), 0);
    }
  }
}

TEST_F(Motorista, AnEmptyReportMarksNothingAndPrintsTheStruckWindowAndZeroTotals) {
  for (const motorista::Rotina* r : motorista::kTodas) {
    // Left out because these routines stop with a message when the key list finds no product,
    // before a page is begun.
    if (r->comestivel) continue;
    SCOPED_TRACE(r->exportName);
    const auto run = Run(*r, printtest::ReportRows());
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_TRUE(run.marks.empty());
    EXPECT_EQ(run.pages.size(), 1u);
    EXPECT_FALSE(run.log.contains(QStringLiteral("ITEM ")));
    // The blank in front and the quote behind tie the match to a total of exactly zero; the end of
    // "10,000" would not fit.
    EXPECT_TRUE(run.log.contains(QStringLiteral(" 0,000\"")));
  }
}

TEST_F(Motorista, AnObservationOfTenThousandCharactersEndsOverNewPages) {
  const auto run = Run(motorista::kGuiaZelkora, 1, [](TF_CertificadoInspecao& f) { f.Memo1->SetText(QString(10000, u'm')); });
  // Rounds up: 10005 characters with the label, plus 131, divided by 132, gives 76 lines.
  const int chunks = (10000 + 5 + 131) / 132;  // 76
  // The item's line and the 76 chunks make 77 lines; at ten to a page, rounded up, that is 8
  // pages.
  EXPECT_EQ(run.pages.size(), std::size_t((1 + chunks + 9) / 10));
  // Seven continuations for eight pages, since the last page has none.
  EXPECT_EQ(run.log.count(QStringLiteral("CONTINUA...")), int(run.pages.size()) - 1);
}

}  // namespace
