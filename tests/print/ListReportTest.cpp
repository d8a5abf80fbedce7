// The listing built from a grid's columns: orientation and left-out columns,
// alignment, and what prints.

#include <gtest/gtest.h>

#include "platform/print/ListReport.h"
#include "platform/rtl/DateUtils.h"
#include "support/test_support.h"
#include "tests/print/DataSets.h"

namespace {

std::unique_ptr<TClientDataSet> receptionRows() {
  return fixture::MakeDataSet({{"A", TFieldType::ftInteger, {}},
                               {"B", TFieldType::ftString, {}},
                               {"C", TFieldType::ftFloat, {}},
                               {"D", TFieldType::ftString, {}},
                               {"E", TFieldType::ftDate, {}}},
                              {{Variant(881), Variant("Frigorífico São João"), Variant(12345.5), Variant("Aberta"),
                                Variant::FromDate(EncodeDate(2024, 3, 5))},
                               {Variant(882), Variant("Açougue Irmãos"), Variant(0.25), Variant("Encerrada"),
                                Variant::FromDate(EncodeDate(2024, 3, 6))}});
}

struct LayoutCase {
  const char* name;
  std::vector<int> widths;  // grid pixels of columns A.. in order
  bool landscape;
  QStringList omitted;
};

class ListingLayout : public ::testing::TestWithParam<LayoutCase> {};

// Columns go 10 units apart from unit 1; a column passing the portrait width
// (190 mm = 718 units) turns the page; one passing the landscape width (277 mm
// = 1046 units) is left out, and the next ones are tried after the last kept.
TEST_P(ListingLayout, TurnsLandscapeAndLeavesOutWhatFitsNeither) {
  const LayoutCase& c = GetParam();
  auto rows = receptionRows();
  TListReport r;
  r.SetDataSet(rows.get());
  std::vector<TListColumn> cols;
  const char* names[] = {"A", "B", "C", "D", "E"};
  for (size_t i = 0; i < c.widths.size(); ++i) cols.push_back({names[i], names[i], c.widths[i], {}, {}});
  r.CreateReport(cols);
  EXPECT_EQ(r.Page.Orientation == TReportOrientation::Landscape, c.landscape);
  EXPECT_EQ(r.OmittedColumns(), c.omitted);

  // Every kept column is inside the printable width, and the footer's page
  // number ends at the right margin of the chosen orientation.
  const TReportDocument doc = r.Prepare();
  const double right = r.Page.Size().width() - r.Page.Margins.Right;
  for (const auto& it : doc.Pages[0].items) EXPECT_LE(it.rect.right(), right + 1e-6) << it.text.toStdString();
  const auto& last = doc.Pages[0].items.back();
  EXPECT_TRUE(last.text == "1");
  EXPECT_NEAR(last.rect.right(), right, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListingLayout,
    ::testing::Values(LayoutCase{"portrait", {100, 200, 100, 150, 80}, false, {}},
                      // 1..701 fits; 711..791 passes 718: landscape
                      LayoutCase{"turns", {300, 390, 80}, true, {}},
                      // C (1001..1301) and D (1001..1101) pass even landscape; E (1001..1031) fits
                      LayoutCase{"dropsOne", {500, 480, 300, 100, 30}, true, {"C", "D"}},
                      LayoutCase{"firstTooWide", {1100, 50}, true, {"A"}},
                      LayoutCase{"exactlyPortrait", {717}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Listing, NumbersAlignRightTextsLeftAndFormatsApply) {
  Clock::Set(EncodeDateTime(2024, 3, 28, 16, 30, 5, 0));
  auto rows = receptionRows();
  TListReport r;
  r.TitleLabel->Caption = "Listagem Recepção de Produtos";
  r.SetDataSet(rows.get());
  r.CreateReport({{"Código", "A", 60, {}, {}},
                  {"Entidade", "B", 200, {}, {}},
                  {"Peso", "C", 90, "#,0.000", {}},
                  {"Situação", "D", 80, {}, Qt::AlignRight},
                  {"Data", "E", 80, "dd/mm/yyyy", {}}});
  const TReportDocument doc = r.Prepare();
  Clock::Reset();
  RenderReportPage(doc.Pages[0], 110).save(testsupport::ArtifactDir() + "/listagem.png");
  EXPECT_EQ(doc.PageText(0).toStdString(),
            "Listagem Recepção de Produtos\n"
            "Código Entidade Peso Situação Data\n"
            "881 Frigorífico São João 12.345,500 Aberta 05/03/2024\n"
            "882 Açougue Irmãos 0,250 Encerrada 06/03/2024\n"
            "KESTO - Sistemas Corporativos Emissão: 28/03/2024 16:30:05 Página: 1");
  auto find = [&doc](const QString& text) {
    for (const auto& it : doc.Pages[0].items)
      if (it.text == text) return it;
    ADD_FAILURE() << "no " << text.toStdString();
    return TPageItem();
  };
  EXPECT_TRUE(find("Peso").flags & Qt::AlignRight);
  EXPECT_TRUE(find("12.345,500").flags & Qt::AlignRight);
  EXPECT_TRUE(find("881").flags & Qt::AlignRight);
  EXPECT_TRUE(find("Frigorífico São João").flags & Qt::AlignLeft);
  EXPECT_TRUE(find("Aberta").flags & Qt::AlignRight);  // the grid's own alignment wins
  // The value sits under its title.
  EXPECT_DOUBLE_EQ(find("12.345,500").rect.right(), find("Peso").rect.right());
  EXPECT_TRUE(find("Código").font.bold());
}

TEST(Listing, WithoutRowsNothingIsBuilt) {
  TListReport r;
  r.CreateReport({{"A", "A", 50, {}, {}}});
  EXPECT_EQ(r.Band(TBandKind::Detail), nullptr);
}

}  // namespace
