/*
 * Lays out a grid listing in two stages. The constructor sets a portrait page and fills the header
 * and footer bands, keeping pointers to their items. CreateReport then walks the columns once from
 * left to right, adding a title and a data field for each one that fits. Both stages share
 * placeFooter, which has to run again whenever the orientation changes the printable width.
 */
#include "platform/print/ListReport.h"

namespace {

constexpr double kHeaderHeight = 16;
constexpr double kFooterHeight = 7;
constexpr double kColumnTitleHeight = 5.5;
constexpr double kRowHeight = 4.4;

}  // namespace

TListReport::TListReport() {
  Title = QStringLiteral("Visualização");
  Page.Orientation = TReportOrientation::Portrait;
  Page.Margins = {10, 10, 10, 10};

  TReportBand& header = PageHeader(kHeaderHeight);
  Logo = &header.AddImage({0, 0, 30, 13});
  TitleLabel = &header.AddLabel({33, 3, 120, 8}, QStringLiteral("Título do Relatório"));
  TitleLabel->SetPointSize(13).SetBold();
  header.AddRule(14.5, 0.3);

  TReportBand& footer = PageFooter(kFooterHeight);
  footer.AddRule(0.5, 0.3);
  FooterLabel = &footer.AddLabel({0, 1.5, 90, 4.5}, QStringLiteral(" KESTO - Sistemas Corporativos"));
  // The zero x of this item and the next three is provisional; placeFooter sets it, so it must run
  // after all four exist.
  IssuedLabel = &footer.AddLabel({0, 1.5, 15, 4.5}, QStringLiteral("Emissão:"));
  IssuedAt = &footer.AddSystem({0, 1.5, 36, 4.5}, TSysField::DateTime);
  PageLabel = &footer.AddLabel({0, 1.5, 14, 4.5}, QStringLiteral("Página:"));
  PageNumber = &footer.AddSystem({0, 1.5, 10, 4.5}, TSysField::PageNumber);
  placeFooter();
}

// The footer's date and page sit at the right edge of whichever orientation
// the listing took; the rules run across the printable width.
void TListReport::placeFooter() {
  const double right = Page.PrintableWidth();
  // Works from right to left, each item resting on the one just moved. With a right edge of 190
  // the left edges become 180, 166, 126 and 111.
  PageNumber->Bounds.moveLeft(right - PageNumber->Bounds.width());
  PageLabel->Bounds.moveLeft(PageNumber->Bounds.left() - PageLabel->Bounds.width());
  IssuedAt->Bounds.moveLeft(PageLabel->Bounds.left() - 4 - IssuedAt->Bounds.width());
  IssuedLabel->Bounds.moveLeft(IssuedAt->Bounds.left() - IssuedLabel->Bounds.width());
  for (TReportBand* band : {&PageHeader(), &PageFooter()})
    for (const auto& item : band->Items())
      if (auto* rule = dynamic_cast<TRLine*>(item.get())) rule->Bounds.setRight(right);
}

void TListReport::CreateReport(const std::vector<TListColumn>& columns) {
  TReportRows* rows = Rows();
  if (!rows) return;
  omitted_.clear();
  QFont bold = Font;
  bold.setBold(true);
  TReportBand& head = ColumnHeader(kColumnTitleHeight);
  TReportBand& detail = Detail(kRowHeight);
  // Evaluated at each test, not stored, because the width changes when the page turns inside the
  // loop.
  auto bandUnits = [this] { return Page.PrintableWidth() / kUnit; };
  int rightMost = 0;  // units; the right edge of the right-most column so far
  bool empty = true;
  for (const TListColumn& col : columns) {
    // Widths 64 and 100 give 1 to 65, then 75 to 175.
    const int left = empty ? 1 : rightMost + kColumnGap;
    const int right = left + std::max(0, col.Width);
    // Happens at most once. Columns already placed stay valid, since they are measured from the
    // left.
    if (right > bandUnits() && Page.Orientation == TReportOrientation::Portrait) {
      Page.Orientation = TReportOrientation::Landscape;
      placeFooter();
    }
    if (right > bandUnits()) {
      omitted_ << col.Title;
      // rightMost is untouched, so the next column starts where this one would have.
      continue;
    }
    const Qt::Alignment align =
        col.Alignment.value_or(IsNumericType(rows->FieldType(col.FieldName)) ? Qt::AlignRight : Qt::AlignLeft);
    const QRectF titleRect(left * kUnit, 0.8, col.Width * kUnit, kColumnTitleHeight - 1);
    TRLabel& title = head.AddLabel(titleRect, col.Title);
    title.Font = bold;
    title.Alignment = align | Qt::AlignTop;
    TRDBText& text = detail.AddField(QRectF(left * kUnit, 0.4, col.Width * kUnit, kRowHeight - 0.4), col.FieldName,
                                     col.DisplayFormat);
    text.Alignment = align | Qt::AlignTop;
    rightMost = right;
    empty = false;
  }
  head.AddRule(kColumnTitleHeight - 0.1, 0.2);
}
