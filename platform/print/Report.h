#pragma once
// Banded reports laid out in code.
//
// A TReport holds bands (title, page header, column header, group headers,
// detail, group footers, summary, page footer) and each band its items
// (labels, fields, calculations, system fields, expressions, lines, boxes,
// pictures), placed in millimetres from the band's top-left corner, the band's
// left being the page's left margin. Prepare() walks the rows once and lays
// the bands out into pages (a TReportDocument); the preview, the printer and
// PDF export then paint those pages.
//
//   TReport r;
//   r.Title = "Recepção de Produtos";
//   r.PageHeader(18).AddLabel({0, 0, 120, 6}, "Relação ...").SetBold();
//   auto& g = r.AddGroup("NOTA_ENTRADA");
//   g.Header(6).AddField({0, 0, 30, 5}, "NOTA_ENTRADA");
//   r.Detail(5).AddField({40, 0, 25, 5}, "PESO", "#,0.000").AlignRight();
//   g.Footer(6).AddCalc({40, 0, 25, 5}, TCalcKind::Sum, "PESO", "#,0.000").AlignRight();
//   r.PageFooter(6).AddSystem({150, 0, 40, 5}, TSysField::PageNumber, "Pag.: %1");
//   r.SetDataSet(&query);
//   TReportDocument doc = r.Prepare();

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/print/ReportDocument.h"
#include "platform/print/ReportRows.h"
#include "platform/rtl/DateUtils.h"

class TReport;
class TReportBand;
class TReportGroup;
class TDataSet;
class QWidget;
struct TPrintOptions;

enum class TBandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

enum class TReportOrientation { Portrait, Landscape };

struct TReportMargins {
  double Left = 10, Top = 10, Right = 10, Bottom = 10;  // mm
};

struct TReportPageSetup {
  QSizeF PaperSize{210, 297};  // mm, portrait: A4
  TReportOrientation Orientation = TReportOrientation::Portrait;
  TReportMargins Margins;

  QSizeF Size() const;  // oriented
  double PrintableWidth() const;
  double PrintableHeight() const;
};

// What an expression, a hook or a calculation sees while the report is laid out.
struct TReportContext {
  const TReport* Report = nullptr;
  TReportRows* Rows = nullptr;  // null for a report without rows
  int PageNumber = 0;
  TDateTime PrintTime = 0;  // when Prepare started (the workstation clock)

  // The current row's value / text of a field; Null and "" without rows.
  Variant Value(const QString& field) const;
  QString Text(const QString& field) const;
};

class TReportItem {
 public:
  explicit TReportItem(const QRectF& bounds) : Bounds(bounds) {}
  virtual ~TReportItem();
  TReportItem(const TReportItem&) = delete;
  TReportItem& operator=(const TReportItem&) = delete;

  QRectF Bounds;  // mm, from the band's top-left corner
  bool Visible = true;
  QColor Color = Qt::black;
};

// An item that prints a text.
class TReportText : public TReportItem {
 public:
  using TReportItem::TReportItem;

  std::optional<QFont> Font;  // unset: the report's font
  Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignTop;
  bool WordWrap = false;
  // The item grows downwards to hold all its lines, and its band with it
  // (word wrap implied).
  bool Stretch = false;

  virtual QString Text(const TReportContext& ctx) const = 0;

  TReportText& SetFont(const QFont& font);
  TReportText& SetBold(bool bold = true);
  TReportText& SetPointSize(double points);
  TReportText& AlignRight();
  TReportText& AlignCenter();
  TReportText& SetWordWrap(bool on = true);
  TReportText& SetStretch(bool on = true);
};

class TRLabel : public TReportText {
 public:
  TRLabel(const QRectF& bounds, QString caption) : TReportText(bounds), Caption(std::move(caption)) {}
  QString Caption;
  QString Text(const TReportContext&) const override { return Caption; }
};

// A field of the current row. With a display format the value is formatted
// with it (FormatFloat for numbers, FormatDateTime for dates); without one the
// field's own display text prints.
class TRDBText : public TReportText {
 public:
  TRDBText(const QRectF& bounds, QString field, QString format)
      : TReportText(bounds), DataField(std::move(field)), DisplayFormat(std::move(format)) {}
  QString DataField;
  QString DisplayFormat;
  QString Text(const TReportContext& ctx) const override;
};

// Text computed by code from the current row (or anything else).
class TRExpr : public TReportText {
 public:
  TRExpr(const QRectF& bounds, std::function<QString(const TReportContext&)> expression)
      : TReportText(bounds), Expression(std::move(expression)) {}
  std::function<QString(const TReportContext&)> Expression;
  QString Text(const TReportContext& ctx) const override { return Expression ? Expression(ctx) : QString(); }
};

enum class TCalcKind { Sum, Count, Average, Min, Max };

// Which rows a calculation covers. Auto: the group whose header or footer holds
// the item, the page for page header and footer items, else the whole report.
enum class TCalcScope { Auto, Group, Page, Report };

// A sum, count, average, minimum or maximum over the detail rows of its scope.
// The value is a field's (Null values do not count) or ValueOf's (nullopt does
// not count); a count without either counts the rows.
class TRCalc : public TReportText {
 public:
  TRCalc(const QRectF& bounds, TCalcKind kind, QString field, QString format)
      : TReportText(bounds), Kind(kind), DataField(std::move(field)), DisplayFormat(std::move(format)) {}
  TCalcKind Kind;
  QString DataField;
  std::function<std::optional<double>(const TReportContext&)> ValueOf;
  QString DisplayFormat;  // "" = FloatToStr ("0" for counts)
  TCalcScope Scope = TCalcScope::Auto;
  TReportGroup* ResetGroup = nullptr;  // with Scope Group: which group; null = the band's

  // The current result (0 when nothing counted).
  double Value() const;
  long long CountedValues() const { return count_; }
  QString Text(const TReportContext& ctx) const override;

  void Reset();
  void Accumulate(const TReportContext& ctx);

 private:
  double sum_ = 0, min_ = 0, max_ = 0;
  long long count_ = 0;
};

enum class TSysField { PageNumber, PageCount, PageNofM, Date, Time, DateTime };

// Page number and count: DisplayFormat is a template with %1 (the page) and %2
// (the count), default "%1" ("%1 de %2" for PageNofM). Date and time: a
// FormatDateTime mask, default the workstation's short date / long time.
class TRSystem : public TReportText {
 public:
  TRSystem(const QRectF& bounds, TSysField kind, QString format)
      : TReportText(bounds), Kind(kind), DisplayFormat(std::move(format)) {}
  TSysField Kind;
  QString DisplayFormat;
  QString Text(const TReportContext& ctx) const override;
  // The text once the page count is known.
  QString PageText(int page, int pageCount) const;
  bool NeedsPageCount() const { return Kind == TSysField::PageCount || Kind == TSysField::PageNofM; }
};

class TRLine : public TReportItem {
 public:
  // From p1 to p2, in band coordinates.
  TRLine(QPointF p1, QPointF p2, double penWidth)
      : TReportItem(QRectF(p1, p2)), PenWidth(penWidth) {}
  double PenWidth;  // mm
  // A vertical line that runs to the bottom of its band when the band stretches.
  bool StretchWithBand = false;
};

class TRShape : public TReportItem {
 public:
  TRShape(const QRectF& bounds, double penWidth) : TReportItem(bounds), PenWidth(penWidth) {}
  double PenWidth;  // mm; 0 = no border
  QColor Fill;  // invalid = not filled
  bool StretchWithBand = false;
};

// A picture, scaled into its rectangle keeping its proportions (centred).
class TRImage : public TReportItem {
 public:
  explicit TRImage(const QRectF& bounds) : TReportItem(bounds) {}
  QImage Picture;
  bool KeepAspect = true;
  // Loads the picture from blob contents (PNG, JPEG, BMP, ...). Empty contents
  // clear the picture; contents that are no picture leave it as it was and
  // give false.
  bool LoadFromBlob(const QByteArray& contents);
};

class TReportBand {
 public:
  TReportBand(TReport* report, TBandKind kind, double height, TReportGroup* group)
      : Kind(kind), Height(height), report_(report), group_(group) {}
  TReportBand(const TReportBand&) = delete;
  TReportBand& operator=(const TReportBand&) = delete;

  const TBandKind Kind;
  double Height;  // mm; the band grows when a stretching text needs more
  bool Visible = true;
  // Page header and footer: print on the first page too.
  bool PrintOnFirstPage = true;
  // Runs each time before the band is laid out; it may change the items (texts,
  // visibility) or hide the band (Visible = false) for this time.
  std::function<void(TReportBand&, const TReportContext&)> BeforePrint;

  TRLabel& AddLabel(const QRectF& bounds, const QString& caption);
  TRDBText& AddField(const QRectF& bounds, const QString& field, const QString& displayFormat = {});
  TRExpr& AddExpr(const QRectF& bounds, std::function<QString(const TReportContext&)> expression);
  TRCalc& AddCalc(const QRectF& bounds, TCalcKind kind, const QString& field, const QString& displayFormat = {});
  TRSystem& AddSystem(const QRectF& bounds, TSysField kind, const QString& displayFormat = {});
  TRLine& AddLine(QPointF p1, QPointF p2, double penWidth = 0.2);
  // A horizontal line across the printable width at height y.
  TRLine& AddRule(double y, double penWidth = 0.2);
  TRShape& AddBox(const QRectF& bounds, double penWidth = 0.2);
  TRImage& AddImage(const QRectF& bounds);
  void Remove(TReportItem* item);

  const std::vector<std::unique_ptr<TReportItem>>& Items() const { return items_; }
  TReportGroup* Group() const { return group_; }
  TReport* Report() const { return report_; }
  // The right edge of the right-most item (0 when empty).
  double ItemsRight() const;

 private:
  template <class T, class... A>
  T& add(A&&... args);
  TReport* report_;
  TReportGroup* group_;
  std::vector<std::unique_ptr<TReportItem>> items_;
};

class TReportGroup {
 public:
  TReportGroup(TReport* report, QString field) : FieldName(std::move(field)), report_(report) {}
  TReportGroup(const TReportGroup&) = delete;
  TReportGroup& operator=(const TReportGroup&) = delete;

  // The group breaks when this field's value changes (or KeyOf's text, when set).
  QString FieldName;
  std::function<QString(const TReportContext&)> KeyOf;
  // Each group after the first starts on a new page.
  bool NewPage = false;
  // A group that runs over onto a new page shows its header again there.
  bool ReprintHeaderOnNewPage = false;

  // The bands, created on first use; a later call with a height sets it.
  TReportBand& Header(double height = -1);
  TReportBand& Footer(double height = -1);
  TReportBand* HeaderBand() const { return header_.get(); }
  TReportBand* FooterBand() const { return footer_.get(); }

  QString Key(const TReportContext& ctx) const;

 private:
  TReport* report_;
  std::unique_ptr<TReportBand> header_, footer_;
};

class TReport {
 public:
  TReport();
  virtual ~TReport();
  TReport(const TReport&) = delete;
  TReport& operator=(const TReport&) = delete;

  QString Title;  // the document's title (preview window, print job, PDF)
  TReportPageSetup Page;
  QFont Font;  // default for texts: DejaVu Sans 8 pt

  // The bands, created on first use; a later call with a height sets it.
  TReportBand& TitleBand(double height = -1);
  TReportBand& PageHeader(double height = -1);
  TReportBand& ColumnHeader(double height = -1);
  TReportBand& Detail(double height = -1);
  TReportBand& Summary(double height = -1);
  TReportBand& PageFooter(double height = -1);
  TReportBand* Band(TBandKind kind) const;
  // Groups, outermost first.
  TReportGroup& AddGroup(const QString& field);
  const std::vector<std::unique_ptr<TReportGroup>>& Groups() const { return groups_; }

  // The rows of the detail band. A dataset is walked from its first row and
  // left on the row it was on. Without rows the detail band prints once.
  void SetDataSet(TDataSet* dataSet);
  void SetRows(TReportRows* rows);  // not owned
  TReportRows* Rows() const { return rows_; }

  // Before the pages are produced (labels from form fields, the logo, ...).
  std::function<void(TReport&)> BeforePrint;
  // After the pages reached a device; the preview counts as the screen.
  std::function<void(TReport&, TReportDevice)> AfterPrint;

  // Lays the report out into pages.
  TReportDocument Prepare();

  // Prepare and deliver: the preview window (modal), the printer (false when
  // the print dialog was cancelled), a PDF file.
  void Preview(QWidget* parent = nullptr);
  bool Print(const TPrintOptions& options);
  void ExportPdf(const QString& path, bool overwriteExisting);

 private:
  TReportBand& band(std::unique_ptr<TReportBand>& slot, TBandKind kind, double height);
  std::unique_ptr<TReportBand> title_, pageHeader_, columnHeader_, detail_, summary_, pageFooter_;
  std::vector<std::unique_ptr<TReportGroup>> groups_;
  TReportRows* rows_ = nullptr;
  std::unique_ptr<TReportRows> ownedRows_;
  friend class TReportGroup;
};

// The report font family every report uses unless told otherwise.
QFont DefaultReportFont(double points = 8);
// A font as page items carry it: sized in pixels of the layout resolution.
QFont LayoutFont(const QFont& font);
