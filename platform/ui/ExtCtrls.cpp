/*
 * Implements panels, bevels, images, timers, tool buttons, tab pages, status bars, gauges, lamps
 * and editors on top of Qt widgets. Setters store a value and then repaint or lay out again, and
 * the custom paint methods draw from those stored fields. User actions reach handlers such as
 * OnClick and OnChange through RunUserEvent or Application().RunEvent. Several setters called by
 * the program block Qt's signals, so that a change made in code is not taken for one made by the
 * user. Dates and times are converted between Qt types and a day count whose fraction is the time
 * of day.
 */
#include "platform/ui/ExtCtrls.h"

#include <QChildEvent>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionToolButton>
#include <climits>
#include <qdrawutil.h>

#include "platform/i18n/Translations.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Application.h"

namespace {
Qt::Alignment HAlignOf(TAlignment a) {
  switch (a) {
    case TAlignment::taRightJustify: return Qt::AlignRight;
    case TAlignment::taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

// Shrinks r by the bevel width, so that the caller's next drawing lands inside this bevel. bvSpace
// takes up the same room but draws nothing; bvNone takes none.
void DrawBevel(QPainter& p, QRect& r, TBevelCut cut, int width, const QPalette& pal) {
  if (cut == TBevelCut::bvNone || width <= 0) return;
  if (cut != TBevelCut::bvSpace) qDrawShadePanel(&p, r, pal, cut == TBevelCut::bvLowered, width);
  r.adjust(width, width, -width, -width);
}
}  // namespace

// ---------------------------------------------------------------- TPanel

TPanel::TPanel(QWidget* parent, const QString& name, const QString& caption) : TWinControl<QFrame>(parent) {
  setObjectName(name);
  caption_ = caption;
  resize(185, 41);
  UpdateMargins();
}

// The margin must equal the total inset paintEvent uses, or children would cover the frame. With a
// single border, border width 2 and one bevel of width 1 it is 2 + 1 + 1 = 4. The setters for
// border and bevel end here, so that aligned children follow the new inner area.
void TPanel::UpdateMargins() {
  int m = borderWidth_ + (borderStyle_ == TPanelBorderStyle::bsSingle ? 1 : 0);
  if (outer_ != TBevelCut::bvNone) m += bevelWidth_;
  if (inner_ != TBevelCut::bvNone) m += bevelWidth_;
  setContentsMargins(m, m, m, m);
  ArrangeAlignedChildren(this);
  update();
}

void TPanel::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}
void TPanel::SetShowAccelChar(bool on) {
  showAccelChar_ = on;
  update();
}
void TPanel::SetAlignment(TAlignment a) {
  alignment_ = a;
  update();
}
void TPanel::SetBevelOuter(TBevelCut b) {
  outer_ = b;
  UpdateMargins();
}
void TPanel::SetBevelInner(TBevelCut b) {
  inner_ = b;
  UpdateMargins();
}
void TPanel::SetBevelWidth(int w) {
  bevelWidth_ = std::max(0, w);
  UpdateMargins();
}
void TPanel::SetBorderWidth(int w) {
  borderWidth_ = std::max(0, w);
  UpdateMargins();
}
void TPanel::SetBorderStyle(TPanelBorderStyle s) {
  borderStyle_ = s;
  UpdateMargins();
}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect r = rect();
  if (borderStyle_ == TPanelBorderStyle::bsSingle) {
    p.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // it is reduced by one to stay inside the widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  DrawBevel(p, r, outer_, bevelWidth_, palette());
  // The border width lies between the outer and the inner bevel, so r is shrunk between the two
  // calls.
  r.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
  DrawBevel(p, r, inner_, bevelWidth_, palette());
  if (!caption_.isEmpty()) {
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.setFont(font());
    p.drawText(r.adjusted(2, 0, -2, 0), int(HAlignOf(alignment_) | Qt::AlignVCenter | Qt::TextWordWrap),
               DisplayText());
  }
}

void TPanel::mouseReleaseEvent(QMouseEvent* e) {
  QFrame::mouseReleaseEvent(e);
  // Releasing the button outside the panel cancels the click.
  if (e->button() == Qt::LeftButton && rect().contains(e->pos())) RunUserEvent(OnClick);
}

// ---------------------------------------------------------------- TBevel

TBevel::TBevel(QWidget* parent, const QString& name) : TWinControl<QFrame>(parent) {
  setObjectName(name);
  setFocusPolicy(Qt::NoFocus);
  // Mouse events pass through to whatever lies beneath, so a bevel laid over other controls does
  // not block them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  resize(50, 50);
}

void TBevel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const QColor dark = pal.color(QPalette::Dark);
  const QColor light = pal.color(QPalette::Light);
  // A line is two pixels thick, one dark and one light; a lowered style puts the dark one first,
  // which makes it look like a groove.
  const QColor first = Style == TBevelStyle::bsLowered ? dark : light;
  const QColor second = Style == TBevelStyle::bsLowered ? light : dark;
  const QRect r = rect();
  auto hline = [&](int y) {
    p.setPen(first);
    p.drawLine(r.left(), y, r.right(), y);
    p.setPen(second);
    p.drawLine(r.left(), y + 1, r.right(), y + 1);
  };
  auto vline = [&](int x) {
    p.setPen(first);
    p.drawLine(x, r.top(), x, r.bottom());
    p.setPen(second);
    p.drawLine(x + 1, r.top(), x + 1, r.bottom());
  };
  switch (Shape) {
    case TBevelShape::bsBox:
    case TBevelShape::bsFrame: qDrawShadePanel(&p, r, pal, Style == TBevelStyle::bsLowered, 1); break;
    case TBevelShape::bsTopLine: hline(r.top()); break;
    // The line also uses the next pixel row, so it starts one row above the bottom edge: at height
    // 50 it covers rows 48 and 49. The right line does the same with columns.
    case TBevelShape::bsBottomLine: hline(r.bottom() - 1); break;
    case TBevelShape::bsLeftLine: vline(r.left()); break;
    case TBevelShape::bsRightLine: vline(r.right() - 1); break;
    case TBevelShape::bsSpacer: break;
  }
}

// ---------------------------------------------------------------- TImage

TImage::TImage(QWidget* parent, const QString& name) : TWinControl<QFrame>(parent) {
  setObjectName(name);
  setFocusPolicy(Qt::NoFocus);
  resize(105, 105);
}

bool TImage::LoadFromFile(const QString& path) {
  QPixmap pm;
  // The new pixmap is loaded into a local first, so a failed load keeps the current picture.
  if (!pm.load(MapWindowsPath(path))) return false;
  SetPicture(pm);
  return true;
}

bool TImage::LoadFromData(const QByteArray& data) {
  QPixmap pm;
  if (!pm.loadFromData(data)) return false;
  SetPicture(pm);
  return true;
}

void TImage::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void TImage::Clear() { SetPicture(QPixmap()); }

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  QSize size = picture_.size();
  // Stretch fills the control, keeping the aspect ratio if Proportional is also set. Proportional
  // alone shrinks but never enlarges: in a 100x100 control a 200x100 picture becomes 100x50, while
  // a 50x50 one keeps its size.
  if (Stretch) {
    size = Proportional ? picture_.size().scaled(this->size(), Qt::KeepAspectRatio) : this->size();
  } else if (Proportional && (size.width() > width() || size.height() > height())) {
    size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
  }
  QPoint at(0, 0);
  // The offset is negative when the picture is larger than the control, which crops it equally on
  // both sides.
  if (Center) at = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(QRect(at, size), picture_);
}

void TImage::mouseReleaseEvent(QMouseEvent* e) {
  QFrame::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton) RunUserEvent(OnClick);
}

// ---------------------------------------------------------------- TTimer

TTimer::TTimer(QObject* owner, const QString& name) : QObject(owner) {
  setObjectName(name);
  // OnTimer is looked up at each tick, so the handler may be set or replaced while the timer runs.
  connect(&timer_, &QTimer::timeout, this, [this] { Application().RunEvent(this, [this] { Fire(); }); });
  Update();
}

void TTimer::SetInterval(int ms) {
  interval_ = std::max(0, ms);
  Update();
}

void TTimer::SetEnabled(bool on) {
  enabled_ = on;
  Update();
}

// Stopping first means that any change of interval or state begins a full new interval. An
// interval of 0 keeps the timer off, whereas a QTimer started with 0 would fire on each pass of
// the event loop.
void TTimer::Update() {
  timer_.stop();
  if (enabled_ && interval_ > 0) timer_.start(interval_);
}

void TTimer::Fire() {
  if (OnTimer) OnTimer(this);
}

// ---------------------------------------------------------------- TSpeedButton

TSpeedButton::TSpeedButton(QWidget* parent, const QString& name, const QString& caption)
    : TWinControl<QToolButton>(parent) {
  setObjectName(name);
  setText(caption);
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  resize(23, 22);
  connect(this, &QToolButton::clicked, this, [this] { Application().RunEvent(this, [this] { Click(); }); });
}

// QToolButton offers text under or beside the icon, so both vertical layouts share one style and
// the other layouts share the other.
void TSpeedButton::SetLayout(TButtonLayout layout) {
  setToolButtonStyle(layout == TButtonLayout::blGlyphTop || layout == TButtonLayout::blGlyphBottom
                         ? Qt::ToolButtonTextUnderIcon
                         : Qt::ToolButtonTextBesideIcon);
}

// Qt clears its own pressed state before it emits clicked, so down_ keeps the lasting state and
// setDown shows it again. Pressing a button releases the siblings under the same parent with the
// same non-zero GroupIndex. Releasing one leaves the siblings alone, and GroupIndex 0 means no
// group.
void TSpeedButton::SetDown(bool on) {
  down_ = on;
  setDown(on);
  if (!on || GroupIndex == 0 || !parentWidget()) return;
  for (QObject* o : parentWidget()->children()) {
    auto* b = qobject_cast<TSpeedButton*>(o);
    if (b && b != this && b->GroupIndex == GroupIndex) {
      b->down_ = false;
      b->setDown(false);
    }
  }
}

void TSpeedButton::Click() {
  // The state changes before TControl::Click is called. With AllowAllUp a second click releases
  // the button; without it, clicking a pressed button keeps it down, so the group does not lose
  // its choice.
  if (GroupIndex != 0) SetDown(AllowAllUp ? !down_ : true);
  TControl::Click();
}

// ---------------------------------------------------------------- TToolButton / TToolBar

TToolButton::TToolButton(QWidget* parent, const QString& name, const QString& caption)
    : TSpeedButton(parent, name, caption) {
  setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // The size is taken from the bar at construction; later changes arrive through the bar's
  // SetButtonSize.
  if (auto* bar = qobject_cast<TToolBar*>(parent)) resize(bar->ButtonWidth(), bar->ButtonHeight());
}

// Separators and dividers become 8 pixels wide, which shifts the buttons after them, so the bar is
// laid out again.
void TToolButton::SetStyle(TToolButtonStyle s) {
  style_ = s;
  setCheckable(s == TToolButtonStyle::tbsCheck);
  if (s == TToolButtonStyle::tbsSeparator || s == TToolButtonStyle::tbsDivider) resize(8, height());
  if (auto* bar = qobject_cast<TToolBar*>(parentWidget())) bar->Arrange();
  update();
}

void TToolButton::paintEvent(QPaintEvent* e) {
  if (style_ == TToolButtonStyle::tbsSeparator) return;
  if (style_ == TToolButtonStyle::tbsDivider) {
    QPainter p(this);
    const int x = width() / 2;
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(x, 2, x, height() - 3);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(x + 1, 2, x + 1, height() - 3);
    return;
  }
  TSpeedButton::paintEvent(e);
}

TToolBar::TToolBar(QWidget* parent, const QString& name) : TWinControl<QFrame>(parent) {
  setObjectName(name);
  resize(150, 29);
}

// Separators and dividers keep their own narrow width.
void TToolBar::SetButtonSize(int width, int height) {
  buttonWidth_ = width;
  buttonHeight_ = height;
  for (QObject* o : children()) {
    auto* b = qobject_cast<TToolButton*>(o);
    if (b && b->Style() != TToolButtonStyle::tbsSeparator && b->Style() != TToolButtonStyle::tbsDivider)
      b->resize(width, height);
  }
  Arrange();
}

// Places the children in one row, in child order and without wrapping. From x = 0, widths 23, 8
// and 23 land at 0, 23 and 31. The arranging_ flag stops a nested call, since events raised by the
// children during the loop can lead back here through eventFilter.
void TToolBar::Arrange() {
  if (arranging_) return;
  arranging_ = true;
  int x = contentsRect().left();
  const int y = contentsRect().top();
  for (QObject* o : children()) {
    auto* w = qobject_cast<QWidget*>(o);
    // isHidden, unlike a test for !isVisible, still lets children be placed while the bar itself
    // has not been shown yet.
    if (!w || w->isWindow() || w->isHidden() || !TControl::Of(w)) continue;
    w->move(x, y);
    x += w->width();
  }
  arranging_ = false;
}

// Qt sends the added event while the child is still being constructed, so its final type and size
// are not known yet. The layout is therefore queued until control returns to the event loop.
void TToolBar::childEvent(QChildEvent* e) {
  QFrame::childEvent(e);
  if (e->added() && e->child()->isWidgetType()) {
    e->child()->installEventFilter(this);
    QMetaObject::invokeMethod(this, [this] { Arrange(); }, Qt::QueuedConnection);
  }
}

// Watches the children for changes that affect the row, so hiding a button closes its gap and
// resizing one moves those after it. The event is passed on, not consumed.
bool TToolBar::eventFilter(QObject* o, QEvent* e) {
  switch (e->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Resize:
    case QEvent::Polish: Arrange(); break;
    default: break;
  }
  return QFrame::eventFilter(o, e);
}

void TToolBar::resizeEvent(QResizeEvent* e) {
  TWinControl<QFrame>::resizeEvent(e);
  Arrange();
}

// ---------------------------------------------------------------- pages

TTabSheet::TTabSheet(TPageControl* pageControl, const QString& name, const QString& caption)
    : TWinControl<QWidget>(pageControl), pc_(pageControl) {
  setObjectName(name);
  // The first tab added to an empty control becomes current and would emit currentChanged;
  // blocking it keeps OnChange from running while the form is being built.
  QSignalBlocker block(pageControl);
  pageControl->addTab(this, caption.isEmpty() ? name : caption);
}

QString TTabSheet::Caption() const { return pc_->tabText(PageIndex()); }
void TTabSheet::SetCaption(const QString& caption) { pc_->setTabText(PageIndex(), caption); }
// The index is looked up on each call instead of stored, so it stays right when tabs are added,
// removed or moved.
int TTabSheet::PageIndex() const { return pc_->indexOf(const_cast<TTabSheet*>(this)); }
void TTabSheet::SetTabVisible(bool on) {
  tabVisible_ = on;
  pc_->setTabVisible(PageIndex(), on);
}

TPageControl::TPageControl(QWidget* parent, const QString& name) : TWinControl<QTabWidget>(parent) {
  setObjectName(name);
  resize(289, 193);
  connect(this, &QTabWidget::currentChanged, this, [this] { RunUserEvent(OnChange); });
}

// Gives null for an index out of range, and for a page that is not a TTabSheet.
TTabSheet* TPageControl::Pages(int index) const { return qobject_cast<TTabSheet*>(widget(index)); }
TTabSheet* TPageControl::ActivePage() const { return qobject_cast<TTabSheet*>(currentWidget()); }

// Switching pages in code does not run OnChange. The page still changes, because the blocker holds
// back this control's own signals and not those of its inner tab bar.
void TPageControl::SetActivePage(TTabSheet* page) {
  QSignalBlocker block(this);
  setCurrentWidget(page);
}

void TPageControl::SetActivePageIndex(int index) {
  QSignalBlocker block(this);
  setCurrentIndex(index);
}

// ---------------------------------------------------------------- TStatusBar

TStatusBar::TStatusBar(QWidget* parent, const QString& name) : TWinControl<QWidget>(parent) {
  setObjectName(name);
  setFocusPolicy(Qt::NoFocus);
  resize(parent ? parent->width() : 200, 19);
  SetAlign(TAlign::alBottom);
}

// Returns the index of the new panel, which the panel setters take. ClearPanels makes earlier
// indexes invalid.
int TStatusBar::AddPanel(int width, const QString& text) {
  TStatusPanel p;
  p.Width = width;
  p.Text = text;
  panels_.push_back(p);
  update();
  return int(panels_.size()) - 1;
}

// The index must name an existing panel; SetTextProperty checks this before it calls here.
void TStatusBar::SetPanelText(int index, const QString& text) {
  panels_.at(size_t(index)).Text = text;
  update();
}
void TStatusBar::SetPanelWidth(int index, int width) {
  panels_.at(size_t(index)).Width = width;
  update();
}
void TStatusBar::SetPanelAlignment(int index, TAlignment a) {
  panels_.at(size_t(index)).Alignment = a;
  update();
}
void TStatusBar::ClearPanels() {
  panels_.clear();
  update();
}
void TStatusBar::SetSimplePanel(bool on) {
  simplePanel_ = on;
  update();
}
void TStatusBar::SetSimpleText(const QString& text) {
  simpleText_ = text;
  update();
}

// Accepts names such as "Panels.2", where the number after the seven-character prefix is a
// zero-based panel index. A malformed or out-of-range index returns false and changes nothing;
// names not handled here go to TControl.
bool TStatusBar::SetTextProperty(const QString& name, const QString& value) {
  if (name.startsWith(QLatin1String("Panels."))) {
    bool ok = false;
    const int i = name.mid(7).toInt(&ok);
    if (!ok || i < 0 || i >= PanelCount()) return false;
    SetPanelText(i, value);
    return true;
  }
  if (name == QLatin1String("SimpleText")) {
    SetSimpleText(value);
    return true;
  }
  return TControl::SetTextProperty(name, value);
}

QString TStatusBar::TextProperty(const QString& name) const {
  if (name.startsWith(QLatin1String("Panels."))) {
    const int i = name.mid(7).toInt();
    return i >= 0 && i < PanelCount() ? PanelText(i) : QString();
  }
  if (name == QLatin1String("SimpleText")) return simpleText_;
  return TControl::TextProperty(name);
}

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  p.setFont(font());
  p.setPen(palette().color(QPalette::WindowText));
  // Simple mode draws its one text over the whole bar and leaves the panels stored, so they come
  // back when it is turned off.
  if (simplePanel_) {
    p.drawText(rect().adjusted(3, 0, -3, 0), int(Qt::AlignLeft | Qt::AlignVCenter), simpleText_);
    return;
  }
  int x = 0;
  for (size_t i = 0; i < panels_.size(); ++i) {
    const TStatusPanel& panel = panels_[i];
    // The last panel stretches to the right edge: with widths 50 and 100 in a bar 300 wide it gets
    // max(100, 250) = 250. It never gets less than its own width.
    const int w = i + 1 == panels_.size() ? std::max(panel.Width, width() - x) : panel.Width;
    const QRect r(x, 2, w - 2, height() - 3);
    if (panel.Bevel != TStatusPanelBevel::pbNone)
      qDrawShadePanel(&p, r, palette(), panel.Bevel == TStatusPanelBevel::pbLowered, 1);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r.adjusted(2, 0, -2, 0), int(HAlignOf(panel.Alignment) | Qt::AlignVCenter), panel.Text);
    x += w;
  }
}

// ---------------------------------------------------------------- TProgressBar

TProgressBar::TProgressBar(QWidget* parent, const QString& name) : TWinControl<QProgressBar>(parent) {
  setObjectName(name);
  setFocusPolicy(Qt::NoFocus);
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
  resize(150, 16);
}

// ---------------------------------------------------------------- TGauge

TGauge::TGauge(QWidget* parent, const QString& name) : TWinControl<QWidget>(parent) {
  setObjectName(name);
  setFocusPolicy(Qt::NoFocus);
  resize(100, 100);
}

// Keeps min_ <= max_, which std::clamp in SetProgress relies on, and raises the progress if it
// falls below the new minimum. To move a range of 0 to 100 up to 200 to 300, set the maximum
// first, since a minimum of 200 would throw. Moving a range down needs the opposite order.
void TGauge::SetMinValue(int v) {
  if (v > max_) throw EInvalidOperation(UiText("SOutOfRange").arg(-INT_MAX).arg(max_));
  min_ = v;
  progress_ = std::max(progress_, min_);
  update();
}

void TGauge::SetMaxValue(int v) {
  if (v < min_) throw EInvalidOperation(UiText("SOutOfRange").arg(min_).arg(INT_MAX));
  max_ = v;
  progress_ = std::min(progress_, max_);
  update();
}

void TGauge::SetProgress(int v) {
  progress_ = std::clamp(v, min_, max_);
  update();
}

// The 64-bit arithmetic avoids overflow with wide ranges. The result is cut, not rounded: 2 of 0
// to 3 gives 66. An empty range gives 0 instead of dividing by zero.
int TGauge::PercentDone() const {
  if (max_ == min_) return 0;
  return int((qint64(progress_) - min_) * 100 / (qint64(max_) - min_));
}

void TGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect all = rect().adjusted(1, 1, -1, -1);
  // The filled width in pixels, cut to a whole number: a gauge 100 wide has 98 inside its frame,
  // so 25 percent fills 24.
  const int span = max_ == min_ ? 0 : int(qint64(all.width()) * (qint64(progress_) - min_) / (qint64(max_) - min_));
  const QRect done(all.left(), all.top(), span, all.height());
  p.fillRect(all, ColorToQColor(BackColor));
  p.fillRect(done, ColorToQColor(ForeColor));
  p.setPen(Qt::black);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (!ShowText) return;
  // The text reads in the back colour over the filled part and in the fore
  // colour over the rest.
  const QString text = QString::number(PercentDone()) + QLatin1Char('%');
  p.setClipRect(done);
  p.setPen(ColorToQColor(BackColor));
  p.drawText(all, Qt::AlignCenter, text);
  // The clip starts where the filled part ends, so the two passes meet without overlapping, even
  // in the middle of a digit.
  p.setClipRect(all.adjusted(span, 0, 0, 0));
  p.setPen(ColorToQColor(ForeColor));
  p.drawText(all, Qt::AlignCenter, text);
}

// ---------------------------------------------------------------- TLed

TLed::TLed(QWidget* parent, const QString& name) : TWinControl<QWidget>(parent) {
  setObjectName(name);
  setFocusPolicy(Qt::NoFocus);
  resize(17, 17);
}

void TLed::SetActive(bool on) {
  active_ = on;
  update();
}

void TLed::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The circle is two pixels smaller than the shorter side, to leave room for the outline, and at
  // least 4. At 17x17 it is 15 wide and starts at (1, 1).
  const int d = std::max(4, std::min(width(), height()) - 2);
  const QRect r((width() - d) / 2, (height() - d) / 2, d, d);
  const QColor c = ColorToQColor(active_ ? ColorOn : ColorOff);
  // The light spot sits up and to the left of the centre by a fifth of the diameter, which gives
  // the lamp a rounded look.
  QRadialGradient g(r.center() - QPoint(d / 5, d / 5), d * 0.6);
  g.setColorAt(0, c.lighter(160));
  g.setColorAt(1, c);
  p.setBrush(g);
  p.setPen(QPen(Qt::black, 1));
  p.drawEllipse(r);
}

void TLed::mouseReleaseEvent(QMouseEvent* e) {
  QWidget::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton) RunUserEvent(OnClick);
}

// ---------------------------------------------------------------- TSpinEdit

TSpinEdit::TSpinEdit(QWidget* parent, const QString& name) : TWinControl<QSpinBox>(parent) {
  setObjectName(name);
  ApplyRange();
  resize(121, 22);
  connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { RunUserEvent(OnChange); });
}

// Minimum and maximum both 0 mean no limits. A maximum below the minimum is raised to it, so 10
// and 0 allow just 10 until a higher maximum is set. setRange may move the current value into the
// range, and the blocker keeps that from running OnChange.
void TSpinEdit::ApplyRange() {
  QSignalBlocker block(this);
  if (min_ == 0 && max_ == 0) {
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  } else {
    setRange(min_, std::max(min_, max_));
  }
}

void TSpinEdit::SetMinValue(int v) {
  min_ = v;
  ApplyRange();
}
void TSpinEdit::SetMaxValue(int v) {
  max_ = v;
  ApplyRange();
}

// Setting the value already held does nothing. Otherwise the signal is blocked and OnChange is
// called directly, so it runs once, within the caller's own call.
void TSpinEdit::SetValue(int v) {
  if (v == value()) return;
  {
    QSignalBlocker block(this);
    setValue(v);
  }
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------- dates

namespace {
// Day 0 of the TDateTime count; the date editor also uses it to stand for "no date".
const QDate kNoDate(1899, 12, 30);
}

TDateEdit::TDateEdit(QWidget* parent, const QString& name) : TWinControl<QDateEdit>(parent) {
  setObjectName(name);
  setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  // Qt shows the special text when the date equals the minimum, so the minimum must be kNoDate for
  // an empty date to look blank. The text is a space because an empty string would turn the
  // feature off.
  setMinimumDate(kNoDate);
  setSpecialValueText(QStringLiteral(" "));
  setCalendarPopup(true);
  // Set before the signal is connected, so construction does not run OnChange.
  setDate(kNoDate);
  resize(100, 21);
  connect(this, &QDateEdit::dateChanged, this, [this] { RunUserEvent(OnChange); });
}

// Returns whole days since kNoDate, with 0 for no date: 01/01/1900 gives 2.
TDateTime TDateEdit::Date() const {
  const QDate d = date();
  if (!d.isValid() || d <= kNoDate) return 0;
  return double(kNoDate.daysTo(d));
}

// Values below 1 clear the date. The time of day is dropped, so 2.75 shows 01/01/1900. OnChange
// does not run.
void TDateEdit::SetDate(TDateTime value) {
  QSignalBlocker block(this);
  if (value < 1) {
    setDate(kNoDate);
  } else {
    setDate(kNoDate.addDays(qint64(value)));
  }
}

TTimeEdit::TTimeEdit(QWidget* parent, const QString& name) : TWinControl<QTimeEdit>(parent) {
  setObjectName(name);
  setDisplayFormat(QStringLiteral("HH:mm:ss"));
  resize(80, 21);
  connect(this, &QTimeEdit::timeChanged, this, [this] { RunUserEvent(OnChange); });
}

// The time as a fraction of a day, without a date part: noon gives 0.5.
TDateTime TTimeEdit::Time() const { return QTime(0, 0).msecsTo(time()) / MSecsPerDay; }

void TTimeEdit::SetTime(TDateTime value) {
  double frac = value - std::floor(value);
  // In a negative TDateTime the fraction still counts forward from midnight, so its absolute value
  // is used: -1.25 means 06:00, where the line above would give 0.75.
  if (value < 0) frac = -value - std::floor(-value);
  QSignalBlocker block(this);
  // Rounding to the nearest millisecond corrects fractions that a double holds slightly too low. A
  // fraction that rounds up to a full day wraps to 00:00, as addMSecs passes midnight.
  setTime(QTime(0, 0).addMSecs(int(std::llround(frac * MSecsPerDay))));
}
