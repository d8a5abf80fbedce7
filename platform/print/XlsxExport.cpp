/*
 * Writes report rows to a spreadsheet file with a title row, storing numbers and dates as real
 * values where it can and as text otherwise. ExportRowsToXlsx first settles the columns and their
 * kinds, then fills a workbook under a temporary name and finally renames it over the target, so
 * an error before the rename leaves an existing target as it was. The workbook must be closed
 * before the file is renamed or removed. Grid columns and display masks are translated by the two
 * helpers above it.
 */
#include "platform/print/XlsxExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

// A spreadsheet cell holds at most this many characters.
constexpr int kMaxCellText = 32767;
// In characters; limits measured widths, not those a column brings along.
constexpr double kMaxAutoWidth = 60;
// A spreadsheet's character width in screen pixels (the default font's digit).
constexpr double kPixelsPerCharacter = 7;
// 1900-03-01: spreadsheets cannot show earlier days as dates.
constexpr double kFirstSpreadsheetDay = 61;

[[noreturn]] void fail(const QString& path, const QString& why) {
  // Both values go in with one arg call, so a "%2" inside the path is not taken for a placeholder.
  throw EFOpenError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                        .arg(QDir::toNativeSeparators(path), why));
}

// Types not listed become Text. Auto is not among the results, so every column has a definite kind
// before the first row is written.
TSheetCellKind kindOf(TFieldType type) {
  if (IsIntegerType(type)) return TSheetCellKind::Integer;
  switch (type) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
      return TSheetCellKind::Number;
    case TFieldType::ftDate:
      return TSheetCellKind::Date;
    case TFieldType::ftDateTime:
      return TSheetCellKind::DateTime;
    default:
      return TSheetCellKind::Text;
  }
}

// These are the spreadsheet format's own limits on sheet names. Testing them up front rejects a
// bad name before a file is created.
bool validSheetName(const QString& name) {
  if (name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\'')) return false;
  for (QChar c : name)
    if (QStringLiteral("[]:*?/\\").contains(c)) return false;
  return true;
}

// Owns the library's workbook and, through it, the formats, whose pointers are good until the
// workbook is closed. A failed creation shows as a null get(), to be tested before anything else
// is called.
class Workbook {
 public:
  explicit Workbook(const QByteArray& file) : wb_(workbook_new(file.constData())) {}
  ~Workbook() {
    if (wb_) workbook_close(wb_);  // only on a failure path; the file is discarded
  }
  lxw_workbook* get() const { return wb_; }
  // The library writes the file at this point, so disk errors surface here. It also frees the
  // workbook whatever the result, hence the reset that keeps the destructor from closing it twice.
  lxw_error Close() {
    lxw_error e = workbook_close(wb_);
    wb_ = nullptr;
    return e;
  }
  lxw_format* Format(const QString& numberFormat, bool bold = false) {
    // The suffix keeps a bold format apart from a plain one with the same mask; columns with equal
    // masks share one format.
    const QString key = numberFormat + (bold ? QStringLiteral("\x01") : QString());
    auto it = formats_.find(key);
    if (it != formats_.end()) return it->second;
    lxw_format* f = workbook_add_format(wb_);
    if (!numberFormat.isEmpty()) format_set_num_format(f, numberFormat.toUtf8().constData());
    if (bold) format_set_bold(f);
    formats_.emplace(key, f);
    return f;
  }

 private:
  lxw_workbook* wb_;
  std::map<QString, lxw_format*> formats_;
};

}  // namespace

std::vector<TSheetColumn> SheetColumns(const std::vector<TListColumn>& gridColumns) {
  std::vector<TSheetColumn> out;
  for (const auto& g : gridColumns) {
    TSheetColumn c;
    c.Title = g.Title;
    c.FieldName = g.FieldName;
    c.DisplayFormat = g.DisplayFormat;
    // 70 px become 10 characters. The minimum of 1 also matters because the export takes a width
    // of 0 as a request to measure the column.
    c.Width = std::max(1.0, g.Width / kPixelsPerCharacter);
    out.push_back(c);
  }
  return out;
}

// Turns a display mask into the spreadsheet's notation: "dd/mm/yyyy hh:nn:ss" becomes "dd/mm/yyyy
// hh:mm:ss", where an m beside hours or seconds is read as minutes.
QString SpreadsheetNumberFormat(const QString& mask, bool isDate) {
  QString out;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype end = mask.indexOf(c, i + 1);
      // Either quote style comes out in double quotes, so dd 'de' mmmm gives dd "de" mmmm. An
      // unclosed quote takes the rest of the mask as literal text.
      const QString literal = mask.mid(i + 1, end < 0 ? -1 : end - i - 1);
      out += u'"' + literal + u'"';
      if (end < 0) break;
      i = end;
    } else if (isDate && (c == u'n' || c == u'N')) {
      out += u'm';
    } else if (isDate && mask.mid(i, 4).compare(QStringLiteral("ampm"), Qt::CaseInsensitive) == 0) {
      out += QStringLiteral("AM/PM");
      // Skips three characters; the loop's own step passes the fourth.
      i += 3;
    } else {
      out += c;
    }
  }
  return out;
}

void ExportRowsToXlsx(TReportRows& rows, const std::vector<TSheetColumn>& given, const QString& path,
                      const QString& sheetName) {
  if (path.trimmed().isEmpty()) throw EFOpenError(QStringLiteral("Não foi informado o caminho do arquivo."));
  if (!validSheetName(sheetName)) fail(path, QStringLiteral("nome de planilha inválido \"%1\"").arg(sheetName));
  std::vector<TSheetColumn> columns = given;
  if (columns.empty()) {
    for (const QString& name : rows.FieldNames()) {
      TSheetColumn c;
      c.FieldName = name;
      c.Title = rows.DisplayLabel(name);
      columns.push_back(c);
    }
  }
  // Runs parallel to columns, as do formats, masks and widths below: index c means the same column
  // in all of them.
  std::vector<TSheetCellKind> kinds;
  for (const auto& c : columns)
    kinds.push_back(c.Kind == TSheetCellKind::Auto ? kindOf(rows.FieldType(c.FieldName)) : c.Kind);

  // Written beside the target, then moved over it in one step. The workbook
  // library creates the file itself, so it gets the usual permissions.
  const QFileInfo target(path);
  if (target.exists() && !target.isFile()) fail(path, QStringLiteral("não é um arquivo"));
  QString tempPath;
  {
    // The probe finds an unused name, and its file is deleted at the end of the block. Using the
    // target's own folder keeps the later rename within one file system and reveals an unwritable
    // folder early.
    QTemporaryFile probe(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!probe.open()) fail(path, probe.errorString());
    tempPath = probe.fileName();
  }
  const QByteArray tempName = QFile::encodeName(tempPath);
  // Removes the temporary file on every exit, exceptions included, until keep is set. It must
  // outlive the Workbook below, whose destructor may still write that file.
  struct TempGuard {
    QString path;
    bool keep = false;
    ~TempGuard() {
      if (!keep) QFile::remove(path);
    }
  } tempGuard{tempPath};

  {
    Workbook book(tempName);
    if (!book.get()) fail(path, QStringLiteral("não foi possível criar a planilha"));
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), sheetName.toUtf8().constData());
    if (!sheet) fail(path, QStringLiteral("não foi possível criar a planilha"));

    lxw_format* titleFormat = book.Format({}, true);
    std::vector<lxw_format*> formats;
    std::vector<QString> masks;
    std::vector<double> widths;
    for (size_t c = 0; c < columns.size(); ++c) {
      const TSheetColumn& col = columns[c];
      const bool isDate = kinds[c] == TSheetCellKind::Date || kinds[c] == TSheetCellKind::DateTime;
      QString fmt = col.DisplayFormat;
      if (fmt.isEmpty() && kinds[c] == TSheetCellKind::Date) fmt = QStringLiteral("dd/mm/yyyy");
      if (fmt.isEmpty() && kinds[c] == TSheetCellKind::DateTime) fmt = QStringLiteral("dd/mm/yyyy hh:nn:ss");
      // The untranslated mask is kept to measure the shown text; the cell format gets the
      // translated one.
      masks.push_back(fmt);
      formats.push_back(fmt.isEmpty() || kinds[c] == TSheetCellKind::Text
                            ? nullptr
                            : book.Format(SpreadsheetNumberFormat(fmt, isDate)));
      widths.push_back(double(col.Title.size()));
      // Cut to the limit because the library refuses longer strings with an error.
      worksheet_write_string(sheet, 0, lxw_col_t(c), col.Title.left(kMaxCellText).toUtf8().constData(),
                             titleFormat);
    }

    lxw_row_t row = 1;
    for (rows.First(); !rows.Eof(); rows.Next(), ++row) {
      // Rows count from 0 and the titles take row 0, so LXW_ROW_MAX - 1 rows of data fit.
      if (row >= LXW_ROW_MAX) fail(path, QStringLiteral("linhas demais para uma planilha"));
      for (size_t c = 0; c < columns.size(); ++c) {
        const lxw_col_t col = lxw_col_t(c);
        const Variant v = rows.Value(columns[c].FieldName);
        // A null leaves its cell empty and has no say in the width.
        if (v.IsClear()) continue;
        QString shown;
        lxw_error err = LXW_NO_ERROR;
        switch (kinds[c]) {
          case TSheetCellKind::Number:
          case TSheetCellKind::Integer: {
            double number = 0;
            if (v.IsNumeric()) {
              number = kinds[c] == TSheetCellKind::Integer ? double(v.AsInt64()) : v.AsDouble();
            } else if (!TryStrToFloat(v.AsString(), number)) {
              shown = v.AsString();
              err = worksheet_write_string(sheet, row, col, shown.left(kMaxCellText).toUtf8().constData(), nullptr);
              break;
            }
            err = worksheet_write_number(sheet, row, col, number, formats[c]);
            shown = FormatReportValue(Variant(number), masks[c]);
            break;
          }
          case TSheetCellKind::Date:
          case TSheetCellKind::DateTime: {
            const TDateTime dt = v.AsDateTime();
            // From this day on the TDateTime value and the spreadsheet's day number agree, so it
            // is written unconverted. A Date column drops the time part: 45000.75 is stored as
            // 45000.
            if (dt >= kFirstSpreadsheetDay) {
              err = worksheet_write_number(sheet, row, col,
                                           kinds[c] == TSheetCellKind::Date ? DateOf(dt) : dt, formats[c]);
              shown = FormatDateTime(masks[c], dt);
            } else {
              shown = DateTimeToStr(dt);
              err = worksheet_write_string(sheet, row, col, shown.toUtf8().constData(), nullptr);
            }
            break;
          }
          case TSheetCellKind::Text:
          case TSheetCellKind::Auto:
            shown = columns[c].DisplayFormat.isEmpty() ? rows.DisplayText(columns[c].FieldName)
                                                       : FormatReportValue(v, columns[c].DisplayFormat);
            err = worksheet_write_string(sheet, row, col, shown.left(kMaxCellText).toUtf8().constData(), nullptr);
            break;
        }
        if (err != LXW_NO_ERROR) fail(path, QString::fromUtf8(lxw_strerror(err)));
        widths[c] = std::max(widths[c], double(shown.size()));
      }
    }

    for (size_t c = 0; c < columns.size(); ++c) {
      // A longest text of 10 characters gives 12, one of 200 gives 60.
      const double width = columns[c].Width > 0 ? columns[c].Width : std::min(kMaxAutoWidth, widths[c] + 2);
      worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr);
    }
    // Keeps the title row in view while the data scrolls.
    worksheet_freeze_panes(sheet, 1, 0);
    const lxw_error err = book.Close();
    if (err != LXW_NO_ERROR) fail(path, QString::fromUtf8(lxw_strerror(err)));
  }

  if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
    fail(path, QString::fromLocal8Bit(std::strerror(errno)));
  // Set only after the rename succeeded, so a failed one still has its temporary file removed.
  tempGuard.keep = true;
}
