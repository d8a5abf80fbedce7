#include "platform/print/Report.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------- page setup

QSizeF TReportPageSetup::Size() const {
  const double shortSide = std::min(PaperSize.width(), PaperSize.height());
  const double longSide = std::max(PaperSize.width(), PaperSize.height());
  return Orientation == TReportOrientation::Portrait ? QSizeF(shortSide, longSide) : QSizeF(longSide, shortSide);
}

double TReportPageSetup::PrintableWidth() const { return Size().width() - Margins.Left - Margins.Right; }
double TReportPageSetup::PrintableHeight() const { return Size().height() - Margins.Top - Margins.Bottom; }

QFont DefaultReportFont(double points) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(points);
  // Metrics that do not depend on the device keep the layout of the screen,
  // the printer and the PDF file the same.
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

QFont LayoutFont(const QFont& font) {
  QFont f = font;
  if (font.pointSizeF() > 0) {
    f.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * kReportDotsPerInch / 72.0))));
  } else if (font.pixelSize() > 0) {  // screen pixels
    f.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * kReportDotsPerInch / 96.0))));
  }
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

// ---------------------------------------------------------------- context

Variant TReportContext::Value(const QString& field) const { return Rows ? Rows->Value(field) : Variant::Null(); }

QString TReportContext::Text(const QString& field) const { return Rows ? Rows->DisplayText(field) : QString(); }

// ---------------------------------------------------------------- items

TReportItem::~TReportItem() = default;

TReportText& TReportText::SetFont(const QFont& font) {
  Font = font;
  return *this;
}

TReportText& TReportText::SetBold(bool bold) {
  QFont f = Font.value_or(DefaultReportFont());
  f.setBold(bold);
  Font = f;
  return *this;
}

TReportText& TReportText::SetPointSize(double points) {
  QFont f = Font.value_or(DefaultReportFont());
  f.setPointSizeF(points);
  Font = f;
  return *this;
}

TReportText& TReportText::AlignRight() {
  Alignment = (Alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight;
  return *this;
}

TReportText& TReportText::AlignCenter() {
  Alignment = (Alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter;
  return *this;
}

TReportText& TReportText::SetWordWrap(bool on) {
  WordWrap = on;
  return *this;
}

TReportText& TReportText::SetStretch(bool on) {
  Stretch = on;
  return *this;
}

QString TRDBText::Text(const TReportContext& ctx) const {
  if (!ctx.Rows) return {};
  if (DisplayFormat.isEmpty()) return ctx.Rows->DisplayText(DataField);
  return FormatReportValue(ctx.Rows->Value(DataField), DisplayFormat);
}

double TRCalc::Value() const {
  if (count_ == 0) return 0;
  switch (Kind) {
    case TCalcKind::Sum: return sum_;
    case TCalcKind::Count: return double(count_);
    case TCalcKind::Average: return sum_ / double(count_);
    case TCalcKind::Min: return min_;
    case TCalcKind::Max: return max_;
  }
  return 0;
}

QString TRCalc::Text(const TReportContext&) const {
  const double v = Value();
  if (!DisplayFormat.isEmpty()) return FormatFloat(DisplayFormat, v);
  return Kind == TCalcKind::Count ? IntToStr(count_) : FloatToStr(v);
}

void TRCalc::Reset() {
  sum_ = min_ = max_ = 0;
  count_ = 0;
}

void TRCalc::Accumulate(const TReportContext& ctx) {
  std::optional<double> v;
  if (ValueOf) {
    v = ValueOf(ctx);
  } else if (!DataField.isEmpty()) {
    const Variant value = ctx.Value(DataField);
    if (!value.IsClear()) v = Kind == TCalcKind::Count ? 1.0 : value.AsDouble();
  } else {
    v = 1.0;  // a count of rows
  }
  if (!v) return;
  if (count_ == 0) {
    min_ = max_ = *v;
  } else {
    min_ = std::min(min_, *v);
    max_ = std::max(max_, *v);
  }
  sum_ += *v;
  ++count_;
}

QString TRSystem::PageText(int page, int pageCount) const {
  QString tpl = DisplayFormat;
  if (tpl.isEmpty()) tpl = Kind == TSysField::PageNofM ? QStringLiteral("%1 de %2") : QStringLiteral("%1");
  const int shown = Kind == TSysField::PageCount ? pageCount : page;
  QString out = tpl;
  out.replace(QStringLiteral("%1"), QString::number(shown));
  out.replace(QStringLiteral("%2"), QString::number(pageCount));
  return out;
}

QString TRSystem::Text(const TReportContext& ctx) const {
  const TFormatSettings& fs = FormatSettings();
  switch (Kind) {
    case TSysField::PageNumber:
    case TSysField::PageCount:
    case TSysField::PageNofM:
      return PageText(ctx.PageNumber, ctx.PageNumber);
    case TSysField::Date:
      return FormatDateTime(DisplayFormat.isEmpty() ? fs.ShortDateFormat : DisplayFormat, ctx.PrintTime);
    case TSysField::Time:
      return FormatDateTime(DisplayFormat.isEmpty() ? fs.LongTimeFormat : DisplayFormat, ctx.PrintTime);
    case TSysField::DateTime:
      return FormatDateTime(DisplayFormat.isEmpty() ? fs.ShortDateFormat + u' ' + fs.LongTimeFormat : DisplayFormat,
                            ctx.PrintTime);
  }
  return {};
}

bool TRImage::LoadFromBlob(const QByteArray& contents) {
  if (contents.isEmpty()) {
    Picture = QImage();
    return true;
  }
  QImage image;
  if (!image.loadFromData(contents)) return false;
  Picture = image;
  return true;
}

// ---------------------------------------------------------------- bands

template <class T, class... A>
T& TReportBand::add(A&&... args) {
  auto item = std::make_unique<T>(std::forward<A>(args)...);
  T& ref = *item;
  items_.push_back(std::move(item));
  return ref;
}

TRLabel& TReportBand::AddLabel(const QRectF& b, const QString& caption) { return add<TRLabel>(b, caption); }

TRDBText& TReportBand::AddField(const QRectF& b, const QString& field, const QString& fmt) {
  return add<TRDBText>(b, field, fmt);
}

TRExpr& TReportBand::AddExpr(const QRectF& b, std::function<QString(const TReportContext&)> e) {
  return add<TRExpr>(b, std::move(e));
}

TRCalc& TReportBand::AddCalc(const QRectF& b, TCalcKind kind, const QString& field, const QString& fmt) {
  return add<TRCalc>(b, kind, field, fmt);
}

TRSystem& TReportBand::AddSystem(const QRectF& b, TSysField kind, const QString& fmt) {
  return add<TRSystem>(b, kind, fmt);
}

TRLine& TReportBand::AddLine(QPointF p1, QPointF p2, double penWidth) { return add<TRLine>(p1, p2, penWidth); }

TRLine& TReportBand::AddRule(double y, double penWidth) {
  return add<TRLine>(QPointF(0, y), QPointF(report_->Page.PrintableWidth(), y), penWidth);
}

TRShape& TReportBand::AddBox(const QRectF& b, double penWidth) { return add<TRShape>(b, penWidth); }

TRImage& TReportBand::AddImage(const QRectF& b) { return add<TRImage>(b); }

void TReportBand::Remove(TReportItem* item) {
  std::erase_if(items_, [item](const std::unique_ptr<TReportItem>& p) { return p.get() == item; });
}

double TReportBand::ItemsRight() const {
  double right = 0;
  for (const auto& it : items_) right = std::max(right, std::max(it->Bounds.left(), it->Bounds.right()));
  return right;
}

TReportBand& TReportGroup::Header(double height) {
  if (!header_) header_ = std::make_unique<TReportBand>(report_, TBandKind::GroupHeader, 0, this);
  if (height >= 0) header_->Height = height;
  return *header_;
}

TReportBand& TReportGroup::Footer(double height) {
  if (!footer_) footer_ = std::make_unique<TReportBand>(report_, TBandKind::GroupFooter, 0, this);
  if (height >= 0) footer_->Height = height;
  return *footer_;
}

QString TReportGroup::Key(const TReportContext& ctx) const {
  if (KeyOf) return KeyOf(ctx);
  return ctx.Value(FieldName).AsString();
}

// ---------------------------------------------------------------- report

TReport::TReport() : Font(DefaultReportFont()) {}
TReport::~TReport() = default;

TReportBand& TReport::band(std::unique_ptr<TReportBand>& slot, TBandKind kind, double height) {
  if (!slot) slot = std::make_unique<TReportBand>(this, kind, 0, nullptr);
  if (height >= 0) slot->Height = height;
  return *slot;
}

TReportBand& TReport::TitleBand(double h) { return band(title_, TBandKind::Title, h); }
TReportBand& TReport::PageHeader(double h) { return band(pageHeader_, TBandKind::PageHeader, h); }
TReportBand& TReport::ColumnHeader(double h) { return band(columnHeader_, TBandKind::ColumnHeader, h); }
TReportBand& TReport::Detail(double h) { return band(detail_, TBandKind::Detail, h); }
TReportBand& TReport::Summary(double h) { return band(summary_, TBandKind::Summary, h); }
TReportBand& TReport::PageFooter(double h) { return band(pageFooter_, TBandKind::PageFooter, h); }

TReportBand* TReport::Band(TBandKind kind) const {
  switch (kind) {
    case TBandKind::Title: return title_.get();
    case TBandKind::PageHeader: return pageHeader_.get();
    case TBandKind::ColumnHeader: return columnHeader_.get();
    case TBandKind::Detail: return detail_.get();
    case TBandKind::Summary: return summary_.get();
    case TBandKind::PageFooter: return pageFooter_.get();
    case TBandKind::GroupHeader:
    case TBandKind::GroupFooter: return nullptr;
  }
  return nullptr;
}

TReportGroup& TReport::AddGroup(const QString& field) {
  groups_.push_back(std::make_unique<TReportGroup>(this, field));
  return *groups_.back();
}

void TReport::SetRows(TReportRows* rows) {
  ownedRows_.reset();
  rows_ = rows;
}

// ---------------------------------------------------------------- layout

namespace {

// Texts are measured and painted at the layout resolution with unhinted
// fonts sized in its pixels, so that their sizes hold on every device.
constexpr double kMeasureDpi = kReportDotsPerInch;
constexpr double kEpsilon = 1e-6;

class TReportEngine {
 public:
  explicit TReportEngine(TReport& report) : r_(report) {}

  TReportDocument Run();

 private:
  // What the layout keeps per text item for one run.
  struct Style {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    int flags = 0;
  };
  struct CalcRef {
    TRCalc* calc;
    int group;  // index of the resetting group; kPage or kReport otherwise
  };
  static constexpr int kPage = -1, kReport = -2;
  struct PendingPageCount {
    size_t page, item;
    const TRSystem* field;
    int pageNumber;
  };
  struct Placed {
    const TReportItem* item;
    QString text;
    double height;  // text: the height it needs (mm)
  };

  Style& style(const TReportText& t);
  double toMm(double px) const { return px * kMmPerInch / kMeasureDpi; }
  double textHeight(const TReportText& t, const QString& text);
  double textWidth(const TReportText& t, const QString& text);
  bool multiLine(const TReportText& t, const QString& text) const {
    return t.WordWrap || t.Stretch || text.contains(u'\n');
  }

  void collectCalcs(TReportBand* band);
  void resetCalcs(int scope);
  void accumulate();

  bool pageShows(const TReportBand* b, int pageNumber) const {
    return b && b->Visible && (pageNumber > 1 || b->PrintOnFirstPage);
  }
  void startPage();
  void endPage();
  void newPage() {
    endPage();
    startPage();
  }
  // Lays a band out at the current position, starting a new page first when it
  // does not fit; onFit runs once the band's page is settled.
  void emitBand(TReportBand* band, const std::function<void()>& onFit = {});
  void prepareTexts(TReportBand& band, std::vector<Placed>& out);
  double bandHeight(const TReportBand& band, const std::vector<Placed>& texts) const;
  void place(const TReportBand& band, const std::vector<Placed>& texts, double top, double height, double limit);

  void openGroups(int from, bool firstRow);
  void closeGroups(int downTo);
  int changedLevel();

  TReport& r_;
  TReportDocument doc_;
  TReportContext ctx_;
  std::unordered_map<const TReportText*, Style> styles_;
  std::vector<CalcRef> calcs_;
  std::vector<PendingPageCount> pending_;
  std::vector<QString> keys_;
  double y_ = 0, bodyBottom_ = 0;
  bool pageHasBody_ = false;
  int openGroups_ = 0;
};

TReportEngine::Style& TReportEngine::style(const TReportText& t) {
  auto it = styles_.find(&t);
  if (it != styles_.end()) return it->second;
  Style s;
  s.font = LayoutFont(t.Font.value_or(r_.Font));
  s.metrics = std::make_unique<QFontMetricsF>(s.font);
  Qt::Alignment a = t.Alignment;
  if (!(a & Qt::AlignVertical_Mask)) a |= Qt::AlignTop;
  if (!(a & Qt::AlignHorizontal_Mask)) a |= Qt::AlignLeft;
  s.flags = int(a) | ((t.WordWrap || t.Stretch) ? int(Qt::TextWordWrap) : 0);
  return styles_.emplace(&t, std::move(s)).first->second;
}

double TReportEngine::textHeight(const TReportText& t, const QString& text) {
  Style& s = style(t);
  const double widthPx = t.Bounds.width() * kMeasureDpi / kMmPerInch;
  const QRectF r = s.metrics->boundingRect(QRectF(0, 0, widthPx, 1e9), s.flags & ~int(Qt::AlignVertical_Mask),
                                           text.isEmpty() ? QStringLiteral(" ") : text);
  return toMm(r.height());
}

double TReportEngine::textWidth(const TReportText& t, const QString& text) {
  return toMm(style(t).metrics->horizontalAdvance(text));
}

void TReportEngine::collectCalcs(TReportBand* band) {
  if (!band) return;
  int bandGroup = kReport;
  if (band->Group()) {
    const auto& groups = r_.Groups();
    for (size_t i = 0; i < groups.size(); ++i)
      if (groups[i].get() == band->Group()) bandGroup = int(i);
  } else if (band->Kind == TBandKind::PageHeader || band->Kind == TBandKind::PageFooter) {
    bandGroup = kPage;
  }
  for (const auto& item : band->Items()) {
    auto* calc = dynamic_cast<TRCalc*>(item.get());
    if (!calc) continue;
    int scope = bandGroup;
    switch (calc->Scope) {
      case TCalcScope::Auto: break;
      case TCalcScope::Page: scope = kPage; break;
      case TCalcScope::Report: scope = kReport; break;
      case TCalcScope::Group: {
        if (calc->ResetGroup) {
          const auto& groups = r_.Groups();
          for (size_t i = 0; i < groups.size(); ++i)
            if (groups[i].get() == calc->ResetGroup) scope = int(i);
        }
        if (scope < 0) scope = kReport;
        break;
      }
    }
    calcs_.push_back({calc, scope});
  }
}

void TReportEngine::resetCalcs(int scope) {
  for (auto& c : calcs_)
    if (c.group == scope) c.calc->Reset();
}

void TReportEngine::accumulate() {
  if (!ctx_.Rows) return;
  for (auto& c : calcs_) c.calc->Accumulate(ctx_);
}

void TReportEngine::prepareTexts(TReportBand& band, std::vector<Placed>& out) {
  out.clear();
  for (const auto& item : band.Items()) {
    if (!item->Visible) continue;
    if (const auto* t = dynamic_cast<const TReportText*>(item.get())) {
      QString text = t->Text(ctx_);
      const double h = multiLine(*t, text) ? textHeight(*t, text) : t->Bounds.height();
      out.push_back({item.get(), std::move(text), h});
    } else {
      out.push_back({item.get(), {}, item->Bounds.height()});
    }
  }
}

double TReportEngine::bandHeight(const TReportBand& band, const std::vector<Placed>& texts) const {
  double h = band.Height;
  for (const auto& p : texts) {
    const auto* t = dynamic_cast<const TReportText*>(p.item);
    // The band grows by what the text needs beyond its box, keeping the space below it.
    if (t && t->Stretch) h = std::max(h, band.Height + p.height - t->Bounds.height());
  }
  return h;
}

void TReportEngine::place(const TReportBand& band, const std::vector<Placed>& texts, double top, double height,
                          double limit) {
  TReportPage& page = doc_.Pages.back();
  const double left = r_.Page.Margins.Left;
  const double grow = height - band.Height;
  for (const auto& p : texts) {
    const TReportItem* item = p.item;
    QRectF rect = item->Bounds.translated(left, top);
    if (rect.top() > limit + kEpsilon) continue;  // beyond the page: a band taller than a page loses its end
    TPageItem out;
    out.color = item->Color;
    if (const auto* t = dynamic_cast<const TReportText*>(item)) {
      Style& s = style(*t);
      out.kind = TPageItem::Kind::Text;
      out.text = p.text;
      out.font = s.font;
      out.flags = s.flags;
      if (t->Stretch) rect.setHeight(std::max(rect.height(), p.height));
      if (multiLine(*t, p.text)) {
        out.clip = p.height > rect.height() + kEpsilon;
      } else {
        out.clip = textWidth(*t, p.text) > rect.width() + kEpsilon;
      }
      if (rect.bottom() > limit) {
        rect.setBottom(limit);
        out.clip = true;
      }
      out.rect = rect;
      if (const auto* sys = dynamic_cast<const TRSystem*>(t); sys && sys->NeedsPageCount())
        pending_.push_back({doc_.Pages.size() - 1, page.items.size(), sys, ctx_.PageNumber});
    } else if (const auto* line = dynamic_cast<const TRLine*>(item)) {
      out.kind = TPageItem::Kind::Line;
      out.penWidth = line->PenWidth;
      QPointF p1 = QPointF(left, top) + line->Bounds.topLeft();
      QPointF p2 = QPointF(left, top) + line->Bounds.bottomRight();
      if (line->StretchWithBand) (p2.y() >= p1.y() ? p2 : p1).ry() += grow;
      out.rect = QRectF(p1, p2);
    } else if (const auto* box = dynamic_cast<const TRShape*>(item)) {
      out.kind = TPageItem::Kind::Box;
      out.penWidth = box->PenWidth;
      out.fill = box->Fill;
      if (box->StretchWithBand) rect.setHeight(rect.height() + grow);
      out.rect = rect;
    } else if (const auto* img = dynamic_cast<const TRImage*>(item)) {
      if (img->Picture.isNull()) continue;
      out.kind = TPageItem::Kind::Image;
      out.image = img->Picture;
      if (img->KeepAspect && img->Picture.width() > 0 && img->Picture.height() > 0) {
        const QSizeF fitted =
            QSizeF(img->Picture.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        rect = QRectF(rect.left() + (rect.width() - fitted.width()) / 2,
                      rect.top() + (rect.height() - fitted.height()) / 2, fitted.width(), fitted.height());
      }
      out.rect = rect;
    } else {
      continue;
    }
    page.items.push_back(std::move(out));
  }
}

void TReportEngine::emitBand(TReportBand* band, const std::function<void()>& onFit) {
  if (!band) {
    if (onFit) onFit();
    return;
  }
  if (band->BeforePrint) band->BeforePrint(*band, ctx_);
  if (!band->Visible) {
    if (onFit) onFit();
    return;
  }
  std::vector<Placed> texts;
  prepareTexts(*band, texts);
  double h = bandHeight(*band, texts);
  if (y_ + h > bodyBottom_ + kEpsilon && pageHasBody_) newPage();
  if (onFit) {
    onFit();
    // Calculations in this band show the row just counted.
    for (auto& p : texts)
      if (const auto* c = dynamic_cast<const TRCalc*>(p.item)) p.text = c->Text(ctx_);
  }
  place(*band, texts, y_, h, bodyBottom_);
  y_ += h;
  pageHasBody_ = true;
}

void TReportEngine::startPage() {
  TReportPage page;
  page.size = r_.Page.Size();
  doc_.Pages.push_back(std::move(page));
  ctx_.PageNumber = doc_.PageCount();
  resetCalcs(kPage);
  const auto& m = r_.Page.Margins;
  y_ = m.Top;
  TReportBand* footer = r_.Band(TBandKind::PageFooter);
  bodyBottom_ = r_.Page.Size().height() - m.Bottom - (pageShows(footer, ctx_.PageNumber) ? footer->Height : 0);

  // Bands at the head of a page print where they fall.
  auto head = [this](TReportBand* b) {
    if (!b) return;
    if (b->BeforePrint) b->BeforePrint(*b, ctx_);
    if (!b->Visible) return;
    std::vector<Placed> texts;
    prepareTexts(*b, texts);
    const double h = bandHeight(*b, texts);
    place(*b, texts, y_, h, bodyBottom_);
    y_ += h;
  };
  TReportBand* header = r_.Band(TBandKind::PageHeader);
  if (pageShows(header, ctx_.PageNumber)) head(header);
  if (ctx_.PageNumber == 1) head(r_.Band(TBandKind::Title));
  head(r_.Band(TBandKind::ColumnHeader));
  const auto& groups = r_.Groups();
  for (int g = 0; g < openGroups_; ++g)
    if (groups[size_t(g)]->ReprintHeaderOnNewPage) head(groups[size_t(g)]->HeaderBand());
  pageHasBody_ = false;
}

void TReportEngine::endPage() {
  TReportBand* footer = r_.Band(TBandKind::PageFooter);
  if (!footer) return;
  if (footer->BeforePrint) footer->BeforePrint(*footer, ctx_);
  if (!pageShows(footer, ctx_.PageNumber)) return;
  std::vector<Placed> texts;
  prepareTexts(*footer, texts);
  const double bottom = r_.Page.Size().height() - r_.Page.Margins.Bottom;
  place(*footer, texts, bottom - footer->Height, footer->Height, bottom);
}

int TReportEngine::changedLevel() {
  const auto& groups = r_.Groups();
  for (size_t g = 0; g < groups.size(); ++g)
    if (groups[g]->Key(ctx_) != keys_[g]) return int(g);
  return int(groups.size());
}

void TReportEngine::openGroups(int from, bool firstRow) {
  const auto& groups = r_.Groups();
  const int n = int(groups.size());
  if (from >= n) return;
  for (int g = from; g < n; ++g) {
    keys_[size_t(g)] = groups[size_t(g)]->Key(ctx_);
    resetCalcs(g);
  }
  bool newPageWanted = false;
  for (int g = from; g < n && !firstRow; ++g) newPageWanted = newPageWanted || groups[size_t(g)]->NewPage;
  // Keep the headers with their first row.
  double needed = 0;
  for (int g = from; g < n; ++g)
    if (auto* h = groups[size_t(g)]->HeaderBand(); h && h->Visible) needed += h->Height;
  if (auto* d = r_.Band(TBandKind::Detail); d && d->Visible) needed += d->Height;
  if (pageHasBody_ && (newPageWanted || y_ + needed > bodyBottom_ + kEpsilon)) newPage();
  for (int g = from; g < n; ++g) {
    openGroups_ = g;
    emitBand(groups[size_t(g)]->HeaderBand());
    openGroups_ = g + 1;
  }
}

void TReportEngine::closeGroups(int downTo) {
  const auto& groups = r_.Groups();
  for (int g = int(groups.size()) - 1; g >= downTo; --g) {
    emitBand(groups[size_t(g)]->FooterBand());
    openGroups_ = g;
  }
}

TReportDocument TReportEngine::Run() {
  ctx_.Report = &r_;
  ctx_.Rows = r_.Rows();
  ctx_.PrintTime = Now();
  doc_.Title = r_.Title;
  if (r_.BeforePrint) r_.BeforePrint(r_);

  for (auto kind : {TBandKind::Title, TBandKind::PageHeader, TBandKind::ColumnHeader, TBandKind::Detail,
                    TBandKind::Summary, TBandKind::PageFooter})
    collectCalcs(r_.Band(kind));
  for (const auto& g : r_.Groups()) {
    collectCalcs(g->HeaderBand());
    collectCalcs(g->FooterBand());
  }
  for (auto& c : calcs_) c.calc->Reset();
  keys_.assign(r_.Groups().size(), QString());

  TReportRows* rows = ctx_.Rows;
  struct RowsGuard {
    TReportRows* rows;
    ~RowsGuard() {
      if (rows) rows->EndReport();
    }
  } guard{nullptr};
  if (rows) {
    rows->BeginReport();
    guard.rows = rows;
  }

  startPage();
  TReportBand* detail = r_.Band(TBandKind::Detail);
  if (!rows) {
    emitBand(detail);
  } else {
    rows->First();
    const int n = int(r_.Groups().size());
    int level = 0;
    bool first = true;
    while (!rows->Eof()) {
      openGroups(level, first);
      emitBand(detail, [this] { accumulate(); });
      rows->Next();
      const int next = rows->Eof() ? 0 : changedLevel();
      if (next < n) {
        // Footers show the last row of their group.
        const bool stepBack = !rows->Eof();
        if (stepBack) rows->Prior();
        closeGroups(next);
        if (stepBack) rows->Next();
      }
      level = next;
      first = false;
    }
  }
  emitBand(r_.Band(TBandKind::Summary));
  endPage();

  const int count = doc_.PageCount();
  for (const auto& p : pending_)
    doc_.Pages[p.page].items[p.item].text = p.field->PageText(p.pageNumber, count);

  TReport* report = &r_;
  if (r_.AfterPrint) {
    auto hook = r_.AfterPrint;
    doc_.AfterPrint = [report, hook](TReportDevice device) { hook(*report, device); };
  }
  return std::move(doc_);
}

}  // namespace

TReportDocument TReport::Prepare() { return TReportEngine(*this).Run(); }
