#pragma once
// Export of rows to a spreadsheet workbook (.xlsx): one sheet, the column
// titles in the first row, one row per record with typed cells (numbers with
// their format, dates as dates, the rest as text), column widths set.

#include <QString>
#include <vector>

#include "platform/print/ListReport.h"
#include "platform/print/ReportRows.h"

class TDataSet;

enum class TSheetCellKind {
  Auto,  // by the field's type: floats as numbers, integers as whole numbers,
         // dates and date-times as dates, anything else as its display text
  Text,
  Number,
  Integer,
  Date,
  DateTime,
};

struct TSheetColumn {
  QString Title;
  QString FieldName;
  double Width = 0;  // characters; 0 = from the title and the values
  // A FormatFloat / FormatDateTime mask; it becomes the cell's number format.
  QString DisplayFormat;
  TSheetCellKind Kind = TSheetCellKind::Auto;
};

// Writes the rows (from the first) into a new workbook at path; an existing
// file is replaced. The workbook is written aside and moved into place, so a
// failure leaves any earlier file as it was. Raises EFOpenError on failure.
void ExportRowsToXlsx(TReportRows& rows, const std::vector<TSheetColumn>& columns, const QString& path,
                      const QString& sheetName = QStringLiteral("Relatório"));

// The sheet columns for a grid's columns: same titles, fields and formats,
// widths from grid pixels to characters.
std::vector<TSheetColumn> SheetColumns(const std::vector<TListColumn>& gridColumns);

// Every field of the dataset, titled with its display label.
void ExportDataSetToXlsx(TDataSet& dataSet, const QString& path,
                         const QString& sheetName = QStringLiteral("Relatório"));
// The grid's columns over its dataset (titles, widths and formats as shown).
void ExportDataSetToXlsx(TDataSet& dataSet, const std::vector<TListColumn>& columns, const QString& path,
                         const QString& sheetName = QStringLiteral("Relatório"));

// The spreadsheet number format for a FormatFloat / FormatDateTime mask
// ("#,0.000" stays, 'literals' become "literals", minutes "nn" become "mm").
QString SpreadsheetNumberFormat(const QString& mask, bool isDate);
