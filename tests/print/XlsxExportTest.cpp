// Workbooks read back: the sheet's cells, their types, number formats and
// widths, straight from the .xlsx parts.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>

#include "platform/print/XlsxExport.h"
#include "platform/rtl/DateUtils.h"
#include "tests/print/DataSets.h"
#include "tests/print/Files.h"

namespace {

// Needs the unzip program on the path; -p writes the part to standard output. If it cannot run or
// the part is absent, the result is empty, the XML readers stop at once and the tests fail on
// missing cells.
QByteArray unzipPart(const QString& xlsx, const QString& part) {
  QProcess p;
  p.start("unzip", {"-p", xlsx, part});
  p.waitForFinished(10000);
  return p.readAllStandardOutput();
}

struct Cell {
  QString type;  // "s" shared string, "n" number (the default), ...
  QString value;  // the text itself for strings
  QString format;  // the number format code ("" = General)
};

// Holds only cells that have a value in the file; one that is merely formatted does not appear.
struct Sheet {
  QString name;
  std::map<QString, Cell> cells;  // "B2" -> cell
  std::map<int, double> widths;  // column (1-based) -> width
};

// Shared strings and styles are read before the sheet, because its cells refer to both by
// position. Only the first worksheet is read.
Sheet readSheet(const QString& xlsx) {
  Sheet sheet;
  QStringList shared;
  {
    // Each text element counts as one entry. That matches the cell indexes as long as no shared
    // string is split into several formatted runs.
    QXmlStreamReader x(unzipPart(xlsx, "xl/sharedStrings.xml"));
    while (!x.atEnd())
      if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"t") shared << x.readElementText();
  }
  std::map<QString, QString> numFmts;
  QStringList xfFormats;
  {
    QXmlStreamReader x(unzipPart(xlsx, "xl/styles.xml"));
    // Cell styles index the xf entries inside cellXfs. The same element also occurs in
    // cellStyleXfs, and counting those would shift each format.
    bool inCellXfs = false;
    while (!x.atEnd()) {
      const auto t = x.readNext();
      if (t == QXmlStreamReader::StartElement && x.name() == u"numFmt")
        numFmts[x.attributes().value("numFmtId").toString()] = x.attributes().value("formatCode").toString();
      if (t == QXmlStreamReader::StartElement && x.name() == u"cellXfs") inCellXfs = true;
      if (t == QXmlStreamReader::EndElement && x.name() == u"cellXfs") inCellXfs = false;
      if (t == QXmlStreamReader::StartElement && x.name() == u"xf" && inCellXfs) {
        const QString id = x.attributes().value("numFmtId").toString();
        // A custom id gives its code and 0 gives General; another id has no code in the file and
        // is reported by number, id 14 as "builtin:14".
        xfFormats << (numFmts.count(id) ? numFmts[id] : id == "0" ? QString() : "builtin:" + id);
      }
    }
  }
  {
    QXmlStreamReader x(unzipPart(xlsx, "xl/workbook.xml"));
    while (!x.atEnd())
      if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
        sheet.name = x.attributes().value("name").toString();
  }
  QXmlStreamReader x(unzipPart(xlsx, "xl/worksheets/sheet1.xml"));
  QString ref;
  Cell cell;
  while (!x.atEnd()) {
    const auto t = x.readNext();
    if (t != QXmlStreamReader::StartElement) continue;
    if (x.name() == u"col") {
      // Only the first column of a range is recorded: an entry for columns 2 to 4 sets the width
      // of 2 alone.
      const int min = x.attributes().value("min").toInt();
      sheet.widths[min] = x.attributes().value("width").toDouble();
    } else if (x.name() == u"c") {
      ref = x.attributes().value("r").toString();
      // Starts afresh so that nothing of the previous cell carries over.
      cell = Cell();
      cell.type = x.attributes().hasAttribute("t") ? x.attributes().value("t").toString() : "n";
      // A cell without a style attribute yields 0, the default style.
      const int s = x.attributes().value("s").toInt();
      cell.format = s < xfFormats.size() ? xfFormats[s] : QString();
    } else if (x.name() == u"v") {
      cell.value = x.readElementText();
      // For strings the file holds an index into the shared list; one out of range becomes an
      // empty text.
      if (cell.type == "s") cell.value = shared.value(cell.value.toInt());
      sheet.cells[ref] = cell;
    }
  }
  return sheet;
}

// The first row has a value of each kind; the second has Nulls and the characters that XML must
// escape.
std::unique_ptr<TClientDataSet> rows() {
  return fixture::MakeDataSet(
      {{"ID", TFieldType::ftInteger, "Código"},
       {"NOME", TFieldType::ftString, "Entidade"},
       {"PESO", TFieldType::ftFloat, "Peso Líquido"},
       {"DATA", TFieldType::ftDate, "Data"},
       {"ENCERRADO", TFieldType::ftDateTime, "Encerramento"},
       {"TOL", TFieldType::ftFloat, "Tolerância"}},
      {{Variant(881), Variant("Frigorífico São João"), Variant(12345.5), Variant::FromDate(EncodeDate(2024, 3, 5)),
        Variant::FromDate(EncodeDateTime(2024, 3, 5, 18, 30, 0, 0)), Variant(2.5)},
       {Variant(882), Variant("Açougue \"Irmãos\" & Cia <Ltda>"), Variant::Null(), Variant::Null(), Variant::Null(),
        Variant(0.125)}});
}

TEST(XlsxExport, CellsKeepTheirTypesValuesAndFormats) {
  QTemporaryDir dir;
  const QString path = dir.filePath("recepcoes.xlsx");
  auto r = rows();
  TDataSetRows rowsOf(*r);
  // A width of 0 asks for one taken from the content, and an empty format for the default of the
  // field's type, as the date columns show below.
  ExportRowsToXlsx(rowsOf, {{"Código", "ID", 0, {}, {}},
                        {"Entidade", "NOME", 35, {}, {}},
                        {"Peso Líquido", "PESO", 0, "#,0.000", {}},
                        {"Data", "DATA", 0, {}, {}},
                        {"Encerramento", "ENCERRADO", 0, {}, {}},
                        {"Tolerância", "TOL", 0, "#,0.00%", {}}},
                   path);
  const Sheet s = readSheet(path);
  EXPECT_EQ(s.name, "Relatório");
  // Returns a marker type for an absent cell, so a check on it fails readably instead of throwing.
  auto at = [&s](const char* ref) {
    auto it = s.cells.find(ref);
    return it == s.cells.end() ? Cell{"missing", {}, {}} : it->second;
  };
  // Titles.
  EXPECT_EQ(at("A1").type, "s");
  EXPECT_EQ(at("A1").value, "Código");
  EXPECT_EQ(at("F1").value, "Tolerância");
  // Whole number, text, number with format, date, date-time.
  EXPECT_EQ(at("A2").type, "n");
  EXPECT_EQ(at("A2").value, "881");
  EXPECT_EQ(at("B2").type, "s");
  EXPECT_EQ(at("B2").value, "Frigorífico São João");
  EXPECT_EQ(at("C2").type, "n");
  EXPECT_EQ(at("C2").value.toDouble(), 12345.5);
  EXPECT_EQ(at("C2").format, "#,0.000");
  // Spreadsheets count days as TDateTime does, so the value needs no conversion: this day is
  // 45356, and 18:30 adds about 0.7708.
  EXPECT_EQ(at("D2").value.toDouble(), EncodeDate(2024, 3, 5));  // the day's serial number
  EXPECT_EQ(at("D2").format, "dd/mm/yyyy");
  EXPECT_DOUBLE_EQ(at("E2").value.toDouble(), EncodeDateTime(2024, 3, 5, 18, 30, 0, 0));
  EXPECT_EQ(at("E2").format, "dd/mm/yyyy hh:mm:ss");
  EXPECT_EQ(at("F2").format, "#,0.00%");
  // Markup characters survive; Null values leave the cell empty.
  EXPECT_EQ(at("B3").value, "Açougue \"Irmãos\" & Cia <Ltda>");
  EXPECT_EQ(at("C3").type, "missing");
  EXPECT_EQ(at("D3").type, "missing");
  EXPECT_EQ(at("F3").value.toDouble(), 0.125);
  // Widths: as given, or from the longest text.
  EXPECT_NEAR(s.widths.at(2), 35, 1);
  // The title, at 12 characters, is longer than either value in this column, so the expected width
  // is 14.
  EXPECT_NEAR(s.widths.at(3), QString("Peso Líquido").size() + 2, 1);
}

TEST(XlsxExport, DefaultColumnsAreAllFieldsUnderTheirLabelsAndGridColumnsKeepTheirWidths) {
  QTemporaryDir dir;
  auto r = rows();
  const QString all = dir.filePath("todos.xlsx");
  // Moves off the first record, so an export that left the cursor elsewhere would be noticed; the
  // export must still begin with record 1.
  r->Last();
  ExportDataSetToXlsx(*r, all);
  EXPECT_EQ(r->RecNo(), 2);  // the dataset stays where it was
  const Sheet s = readSheet(all);
  EXPECT_EQ(s.cells.at("C1").value, "Peso Líquido");
  EXPECT_EQ(s.cells.at("F1").value, "Tolerância");
  EXPECT_EQ(s.cells.at("A3").value, "882");

  const QString grid = dir.filePath("grade.xlsx");
  ExportDataSetToXlsx(*r, {{"Nome", "NOME", 210, {}, {}}, {"Peso", "PESO", 70, "#,0.0000", {}}}, grid);
  const Sheet g = readSheet(grid);
  EXPECT_EQ(g.cells.at("A1").value, "Nome");
  EXPECT_EQ(g.cells.at("B2").format, "#,0.0000");
  // Grid widths are pixels and come out at 7 per character: 210 becomes 30 and 70 becomes 10.
  EXPECT_NEAR(g.widths.at(1), 30, 1);
  EXPECT_NEAR(g.widths.at(2), 10, 1);
}

TEST(XlsxExport, ReplacesAnExistingFileAndFailsCleanly) {
  QTemporaryDir dir;
  const QString path = dir.filePath("planilha.xlsx");
  fixture::WriteFile(path, "anterior");
  auto r = rows();
  ExportDataSetToXlsx(*r, path);  // a spreadsheet export replaces without asking
  EXPECT_EQ(readSheet(path).cells.at("A2").value, "881");

  EXPECT_THROW(ExportDataSetToXlsx(*r, dir.filePath("falta/x.xlsx")), EFOpenError);
  // A colon is not allowed in a sheet name. These failing calls aim at the existing workbook on
  // purpose, to show that it survives them.
  EXPECT_THROW(ExportDataSetToXlsx(*r, path, "Folha:1"), EFOpenError);  // not a sheet name
  EXPECT_THROW(ExportDataSetToXlsx(*r, {{"X", "NAO_EXISTE", 0, {}, {}}}, path), Exception);
  // The earlier workbook is intact and no temporary file was left behind.
  EXPECT_EQ(readSheet(path).cells.at("A2").value, "881");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"planilha.xlsx"});
}

TEST(XlsxExport, DisplayFormatsBecomeSpreadsheetFormats) {
  // Mask, whether it belongs to a date, and the expected code. Single quotes become double ones,
  // and in date masks nn turns into mm and ampm into AM/PM; number masks without quotes pass
  // unchanged.
  const std::vector<std::tuple<QString, bool, QString>> cases = {
      {"#,0.000", false, "#,0.000"},
      {"#,0.00%", false, "#,0.00%"},
      {"0 'kg'", false, "0 \"kg\""},
      {"#,##0.00;(#,##0.00)", false, "#,##0.00;(#,##0.00)"},
      {"dd/mm/yyyy hh:nn", true, "dd/mm/yyyy hh:mm"},
      {"hh:nn ampm", true, "hh:mm AM/PM"},
  };
  for (const auto& [mask, isDate, expected] : cases)
    EXPECT_EQ(SpreadsheetNumberFormat(mask, isDate).toStdString(), expected.toStdString()) << mask.toStdString();
}

}  // namespace
