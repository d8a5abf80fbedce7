// The Zelkora certificate: the edible or the non-edible window chosen over
// the printed orders, the footer below the current line with "CONTINUA..."
// where it leaves it, the observation in chunks of 132 and the struck window,
// the lots marked once, the running values kept on the form.

#include <gtest/gtest.h>

#include "printing/PrintRoutines.h"
#include "printing/PrintTestSupport.h"
#include "printing/PrintingFixture.h"

namespace {

using printtest::At;
using printtest::LinesOf;
using printtest::Placements;
using printtest::Range;

// Columns as printed: the layout's offset of -1 is added to each.
const QString kEstrelasZelkora = QString(132, u'*');

class ZelkoraTest : public printtest::RoutineTest {
 protected:
  void SetUp() override {
    RoutineTest::SetUp();
    printtest::MakeOrder(*erp.session, 9101, {105});
  }
  // Edible: the rows of order 7005; non-edible: of order 9101 (tallow only).
  testsupport::CertificateRun Run(bool edible, int items,
                                  const std::function<void(TF_CertificadoInspecao&)>& prepare = {}) {
    const int order = edible ? 7005 : 9101;
    return RunRoutine(QStringLiteral("ex_impressao_certificado_sanitario_zelkora"), &ImpressaoCertificadoSanitarioZelkora,
                      printtest::ReportRows().Items(items, order), {order}, prepare);
  }
};

TEST_F(ZelkoraTest, TenEdibleItemsFillTheWindowAndTheFooterStartsUnderIt) {
  const auto run = Run(true, 10);
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(15, 24));
  EXPECT_EQ(At(log, 1, 15, 71), QStringLiteral("         10,000"));
  EXPECT_TRUE(LinesOf(log, 1, kEstrelasZelkora).empty());
  EXPECT_EQ(At(log, 1, 25, 21), QStringLiteral("13002"));
  EXPECT_EQ(At(log, 1, 25, 91), QStringLiteral("   55,000"));  // three decimals in the footer
  EXPECT_EQ(At(log, 1, 35, 129), QStringLiteral("24"));
  printtest::ExpectGolden(QStringLiteral("zelkora_comestivel_10"), run);
}

TEST_F(ZelkoraTest, ThreeNonEdibleItemsAreStruckToTheWindowsEndAndTheFooterMovesOneDown) {
  const auto run = Run(false, 3);
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("ITEM ")), Range(12, 14));
  EXPECT_EQ(LinesOf(log, 1, kEstrelasZelkora), Range(15, 23));
  EXPECT_EQ(At(log, 1, 25, 75), QStringLiteral("         60,000"));
  EXPECT_EQ(At(log, 1, 35, 120), QStringLiteral("24"));
  EXPECT_EQ(At(log, 1, 27, 32), QStringLiteral("<none>"));  // no boarding point outside the edible window
  printtest::ExpectGolden(QStringLiteral("zelkora_nao_comestivel_3"), run);
}

TEST_F(ZelkoraTest, ThirteenNonEdibleItemsContinueOnTheFootersFirstLine) {
  const auto run = Run(false, 13);
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 25, 123), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral("ITEM ")), std::vector<int>{12});
  EXPECT_EQ(LinesOf(log, 2, kEstrelasZelkora), Range(13, 23));
  EXPECT_EQ(At(log, 2, 25, 75), QStringLiteral("        130,000"));
  printtest::ExpectGolden(QStringLiteral("zelkora_nao_comestivel_13"), run);
}

TEST_F(ZelkoraTest, AnObservationOfOneHundredFortyCharactersTakesTwoLines) {
  const QString obs = QStringLiteral("GERAL") + QString(60, u'm') + QString(70, u'c');  // 135 + "OBS: "
  const auto run = Run(true, 2, [](TF_CertificadoInspecao& f) {
    f.edObsGeral->SetText(QStringLiteral("GERAL"));
    f.Memo1->SetText(QString(60, u'm'));
    f.MemoObsComplementar->SetText(QString(70, u'c'));
  });
  const auto log = Placements(run.log);
  const QString text = QStringLiteral("OBS: ") + obs;
  ASSERT_EQ(text.size(), 140);
  EXPECT_EQ(At(log, 1, 17, 3), text.left(132));
  EXPECT_EQ(At(log, 1, 18, 3), text.mid(132) + QString(124, u'*'));
  EXPECT_EQ(LinesOf(log, 1, kEstrelasZelkora), Range(19, 24));
  printtest::ExpectGolden(QStringLiteral("zelkora_observacao_140"), run);
}

TEST_F(ZelkoraTest, TheLotsCarryTheKindAndTheFormKeepsTheDocumentsValues) {
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    const auto run = Run(true, 3, [&](TF_CertificadoInspecao& f) {
      f.AdrockRadioGroup1->SetItemIndex(kind);
      f.NumeroDocumento = 555 + kind;
    });
    // Order 7005's lots of company 3's S.I.F. (the tongue came from another plant).
    ASSERT_EQ(run.marks.size(), 8u);
    for (const auto& m : run.marks) {
      EXPECT_EQ(m.tipo, kind == 0 ? QStringLiteral("G") : QStringLiteral("C"));
      EXPECT_EQ(m.numero.AsInteger(), 555 + kind);
    }
    EXPECT_EQ(run.consignatarioGuardado, QStringLiteral("CLIENTE A"));
    EXPECT_EQ(run.destinoGuardado, QStringLiteral("CIDADE A - GO"));
    EXPECT_DOUBLE_EQ(run.totalPesoGuardado, 60);
    EXPECT_DOUBLE_EQ(run.totalQuantidadeGuardado, 6);
    EXPECT_TRUE(run.diversosVerificado);
  }
}

// "CONTINUA..." stands beside the temperature at a break: the temperature
// it shortens on page 1 is cut the same way on the last page, which has no
// neighbour there, so the document reads one value (certificate and guide).
TEST_F(ZelkoraTest, TheTemperatureReadsTheSameOnBothPagesOfTheInedibleCertificateAndTheGuide) {
  const auto temperatura = [](TF_CertificadoInspecao& f) {
    f.edGrau1->SetText(QStringLiteral("-12"));
    f.edGrau2->SetText(QStringLiteral("GRAUS CELSIUS"));
  };
  struct Caso {
    const char* exportName;
    void (*routine)(void*);
    int order, items, line, column;
  };
  for (const Caso& c : {Caso{"ex_impressao_certificado_sanitario_zelkora", &ImpressaoCertificadoSanitarioZelkora, 9101, 13, 25, 112},
                        Caso{"ex_ImpressaoGuiaTransitoZelkora", &ImpressaoGuiaTransitoZelkora, 7005, 11, 26, 114}}) {
    SCOPED_TRACE(c.exportName);
    const auto run = RunRoutine(QLatin1String(c.exportName), c.routine, printtest::ReportRows().Items(c.items, c.order),
                                {c.order}, temperatura);
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), 2u);
    EXPECT_EQ(At(log, 1, c.line, c.column + 11), QStringLiteral("CONTINUA..."));
    const QString primeira = At(log, 1, c.line, c.column), ultima = At(log, 2, c.line, c.column);
    EXPECT_EQ(primeira.trimmed(), QStringLiteral("-12 GRAUS"));
    EXPECT_EQ(ultima, primeira);
  }
}

}  // namespace
