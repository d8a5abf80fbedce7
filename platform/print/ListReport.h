#pragma once
// The listing of a grid: a report built at run time from the grid's columns.
//
// The page header holds the title, the company logo and a rule; the page
// footer the system's name, "Emissão:" with the date and time and "Página:"
// with the page. Columns are laid side by side from the left, 10 units apart
// (a unit is a screen pixel of the grid, 1/96 inch). When a column passes the
// right margin of a portrait page the listing turns landscape; a column that
// passes it even then is left out, and the next ones are tried in its place.

#include <QString>
#include <optional>
#include <vector>

#include "platform/print/Report.h"

// One column as the grid shows it.
struct TListColumn {
  QString Title;
  QString FieldName;
  int Width = 64;  // grid pixels
  QString DisplayFormat;  // "" = the field's own display text
  // Unset: right for number fields, left otherwise.
  std::optional<Qt::Alignment> Alignment;
};

class TListReport : public TReport {
 public:
  TListReport();

  // The report title "Visualização"; the listing's own title label, the logo
  // and the footer items, for the form to fill.
  TRLabel* TitleLabel;
  TRImage* Logo;
  TRLabel* FooterLabel;
  TRLabel* IssuedLabel;
  TRSystem* IssuedAt;
  TRLabel* PageLabel;
  TRSystem* PageNumber;

  // Builds the column header and detail bands from the columns, over the rows
  // already set (SetDataSet / SetRows): their field types decide the
  // alignment. Without rows nothing is built.
  void CreateReport(const std::vector<TListColumn>& columns);

  // The columns that fit neither portrait nor landscape, by title.
  const QStringList& OmittedColumns() const { return omitted_; }

  // Distance between columns and the grid's pixel, in millimetres.
  static constexpr double kUnit = 25.4 / 96.0;
  static constexpr int kColumnGap = 10;  // units

 private:
  void placeFooter();
  QStringList omitted_;
};
