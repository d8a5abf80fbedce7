/*
 * Gives Qt widgets the font, bounds, alignment, colour, tab order, focus and events of a TControl.
 * Two dynamic properties carry shared state: the tab order on each control and, on a parent, an
 * offset added to the top of its children. Changing the bounds, alignment, parent or visibility of
 * an aligned control ends in ArrangeAlignedChildren, which lays out the aligned siblings anew.
 * TabOrderList walks the widget tree by the same stored orders to give the sequence for a whole
 * container.
 */
#include "platform/ui/Controls.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

#include "platform/i18n/Translations.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace {
const char* const kTabOrderProp = "qvTabOrder";
const char* const kClientTopProp = "qvClientTop";

// Children count their top from this offset: with 20 on the parent, SetBounds with top 10 puts the
// widget at y 30, and Top() gives 10 back.
int ClientTop(const QWidget* parent) {
  if (!parent) return 0;
  const QVariant v = parent->property(kClientTopProp);
  return v.isValid() ? v.toInt() : 0;
}

Qt::CursorShape QtCursor(TCursor c) {
  switch (c) {
    case TCursor::crHourGlass:
    case TCursor::crSQLWait: return Qt::WaitCursor;
    case TCursor::crIBeam: return Qt::IBeamCursor;
    case TCursor::crNo: return Qt::ForbiddenCursor;
    case TCursor::crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

int OrderOf(const QWidget* w, int fallback) {
  const QVariant v = w->property(kTabOrderProp);
  return v.isValid() ? v.toInt() : fallback;
}

// Leaves out plain Qt widgets and child windows. The sort is stable, so controls with equal or
// missing orders keep the order of children().
std::vector<QWidget*> SiblingControls(QWidget* parent) {
  std::vector<QWidget*> out;
  if (!parent) return out;
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && !w->isWindow() && TControl::Of(w)) out.push_back(w);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](QWidget* a, QWidget* b) { return OrderOf(a, 0) < OrderOf(b, 0); });
  return out;
}
}  // namespace

// ---------------------------------------------------------------- TFont

QString TFont::Name() const { return w_->font().family(); }
void TFont::SetName(const QString& name) {
  QFont f = w_->font();
  f.setFamily(name);
  w_->setFont(f);
}
int TFont::Size() const {
  const QFont f = w_->font();
  if (f.pointSize() > 0) return f.pointSize();
  // Reached when the font was set in pixels, where pointSize() gives -1. At 96 dots per inch, 16
  // pixels give 12 points.
  return int(std::lround(f.pixelSize() * 72.0 / 96.0));
}
void TFont::SetSize(int points) {
  QFont f = w_->font();
  f.setPointSize(std::max(1, points));
  w_->setFont(f);
}
int TFont::Height() const {
  const QFont f = w_->font();
  if (f.pixelSize() > 0) return -f.pixelSize();
  return -int(std::lround(f.pointSizeF() * 96.0 / 72.0));
}
// Either sign sets the same pixel size, and 0 leaves the size as it was; Height() reports the
// result as a negative number.
void TFont::SetHeight(int height) {
  QFont f = w_->font();
  if (height < 0) {
    f.setPixelSize(-height);
  } else if (height > 0) {
    f.setPixelSize(height);
  }
  w_->setFont(f);
}
TColor TFont::Color() const { return QColorToColor(w_->palette().color(QPalette::WindowText)); }
void TFont::SetColor(TColor color) {
  QPalette p = w_->palette();
  const QColor c = ColorToQColor(color);
  // The disabled colour group is left alone, so a disabled control keeps its own text colour.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Active, role, c);
    p.setColor(QPalette::Inactive, role, c);
  }
  w_->setPalette(p);
}
bool TFont::Bold() const { return w_->font().bold(); }
void TFont::SetBold(bool on) {
  QFont f = w_->font();
  f.setBold(on);
  w_->setFont(f);
}
bool TFont::Italic() const { return w_->font().italic(); }
void TFont::SetItalic(bool on) {
  QFont f = w_->font();
  f.setItalic(on);
  w_->setFont(f);
}
bool TFont::Underline() const { return w_->font().underline(); }
void TFont::SetUnderline(bool on) {
  QFont f = w_->font();
  f.setUnderline(on);
  w_->setFont(f);
}
void TFont::Assign(const QFont& font) { w_->setFont(font); }

// ---------------------------------------------------------------- TControl

TControl::~TControl() = default;

// The sibling count places the newcomer behind those numbered from 0. Qt shows children along with
// their parent, so only one added to a parent already visible needs show().
void TControl::InitControl(QWidget* self) {
  QWidget* parent = self->parentWidget();
  self->setProperty(kTabOrderProp, int(SiblingControls(parent).size()));
  if (parent && parent->isVisible()) self->show();
}

TControl* TControl::Of(QWidget* w) { return dynamic_cast<TControl*>(w); }
const TControl* TControl::Of(const QWidget* w) { return dynamic_cast<const TControl*>(w); }

// Starts at the widget itself, so a plain Qt widget inside a control leads to that control. The
// window is the last one examined.
TControl* TControl::Owning(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget()) {
    if (TControl* c = Of(p)) return c;
    if (p->isWindow()) break;
  }
  return nullptr;
}

int TControl::Left() const { return Widget()->x(); }
int TControl::Top() const { return Widget()->y() - ClientTop(Widget()->parentWidget()); }

void TControl::SetBounds(int left, int top, int width, int height) {
  QWidget* w = Widget();
  w->setGeometry(left, top + ClientTop(w->parentWidget()), std::max(0, width), std::max(0, height));
  // An aligned control keeps only part of the bounds asked for, such as the height with alTop; the
  // arrangement sets the rest.
  if (align_ != TAlign::alNone && w->parentWidget()) ArrangeAlignedChildren(w->parentWidget());
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  if (Widget()->parentWidget()) ArrangeAlignedChildren(Widget()->parentWidget());
}

void TControl::SetParent(QWidget* parent) {
  QWidget* w = Widget();
  // Qt's setParent hides the widget and moves it to the new parent's corner, so its state and
  // geometry are read beforehand.
  const bool hidden = w->isHidden();
  const QRect g = w->geometry();
  w->setParent(parent);
  w->setGeometry(g);
  w->setProperty(kTabOrderProp, int(SiblingControls(parent).size()));
  if (!hidden) w->show();
  if (align_ != TAlign::alNone && parent) ArrangeAlignedChildren(parent);
}

void TControl::SetEnabled(bool enabled) { Widget()->setEnabled(enabled); }

void TControl::SetVisible(bool visible) {
  QWidget* w = Widget();
  w->setVisible(visible);
  if (align_ != TAlign::alNone && w->parentWidget()) ArrangeAlignedChildren(w->parentWidget());
}

void TControl::SetColor(TColor color) {
  color_ = color;
  QWidget* w = Widget();
  QPalette p = w->palette();
  const QPalette::ColorRole role = ColorRole();
  // Both values undo a colour: the palette entry returns to the application's, and with the Window
  // role the background is no longer filled, so the parent shows through.
  if (color == clDefault || color == clNone) {
    p.setColor(role, QApplication::palette(w).color(role));
    if (role == QPalette::Window) w->setAutoFillBackground(false);
  } else {
    p.setColor(role, ColorToQColor(color));
    if (role == QPalette::Window) w->setAutoFillBackground(true);
  }
  w->setPalette(p);
}

void TControl::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  Widget()->setCursor(QtCursor(cursor));
}

// Gives the position among the siblings, not the stored number, which can have gaps; 0 also when
// the control is not listed.
int TControl::TabOrder() const {
  const auto sibs = SiblingControls(Widget()->parentWidget());
  const auto it = std::find(sibs.begin(), sibs.end(), Widget());
  return it == sibs.end() ? 0 : int(it - sibs.begin());
}

void TControl::SetTabOrder(int order) {
  QWidget* self = Widget();
  auto sibs = SiblingControls(self->parentWidget());
  // Taking the control out first makes order its final position: moving D to 1 in A, B, C, D gives
  // A, D, B, C. Renumbering every sibling then removes gaps and ties.
  sibs.erase(std::remove(sibs.begin(), sibs.end(), self), sibs.end());
  order = std::clamp(order, 0, int(sibs.size()));
  sibs.insert(sibs.begin() + order, self);
  for (size_t i = 0; i < sibs.size(); ++i) sibs[i]->setProperty(kTabOrderProp, int(i));
}

void TControl::SetTabStop(bool on) { tabStop_ = on; }

bool TControl::CanFocus() const {
  const QWidget* w = Widget();
  return w->focusPolicy() != Qt::NoFocus && CanFocusWidget(w);
}

bool TControl::Focused() const {
  const QWidget* w = Widget();
  if (TForm* f = ParentForm(w)) return f->ActiveControl() == w;
  return w->hasFocus();
}

void TControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation(UiText("SCannotFocus"));
  QWidget* w = Widget();
  if (TForm* f = ParentForm(w)) {
    f->FocusControl(w);
  } else {
    w->setFocus(Qt::OtherFocusReason);
  }
}

// The key is passed by reference, so a handler's change reaches the caller. An exception passes
// through too, as RunEvent is not involved here, unlike in RunUserEvent.
void TControl::KeyDown(Word& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(Widget(), key, shift);
}
void TControl::KeyPress(QChar& key) {
  if (OnKeyPress) OnKeyPress(Widget(), key);
}
void TControl::KeyUp(Word& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(Widget(), key, shift);
}
bool TControl::WantsKey(Word) const { return false; }
void TControl::DoEnter() {
  if (OnEnter) OnEnter(Widget());
}
void TControl::DoExit() {
  // Comes before the handler, so an exception here keeps OnExit from running.
  UpdateRecordOnExit();
  if (OnExit) OnExit(Widget());
}

void TControl::Click() {
  if (OnClick) OnClick(Widget());
}

void TControl::RunUserEvent(const TNotifyEvent& handler) {
  if (!handler) return;
  QWidget* w = Widget();
  Application().RunEvent(w, [&] { handler(w); });
}

bool TControl::SetTextProperty(const QString& name, const QString& value) {
  if (name == QLatin1String("Caption") || name == QLatin1String("Text")) {
    SetCaption(value);
    return true;
  }
  if (name == QLatin1String("Hint")) {
    SetHint(value);
    return true;
  }
  return false;
}

QString TControl::TextProperty(const QString& name) const {
  if (name == QLatin1String("Caption") || name == QLatin1String("Text")) return Caption();
  if (name == QLatin1String("Hint")) return Hint();
  return {};
}

// ---------------------------------------------------------------- helpers

void ArrangeAlignedChildren(QWidget* container) {
  if (!container) return;
  std::vector<std::pair<QWidget*, TAlign>> aligned;
  for (QObject* o : container->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow() || w->isHidden()) continue;
    if (TControl* c = TControl::Of(w); c && c->Align() != TAlign::alNone) aligned.emplace_back(w, c->Align());
  }
  if (aligned.empty()) return;
  QRect r = container->contentsRect();
  r.setTop(r.top() + ClientTop(container));
  // Each placed control cuts its strip off r, the space still free. Geometry is set directly,
  // because SetBounds would call this function again without end.
  auto place = [&](TAlign kind) {
    for (auto& [w, a] : aligned) {
      if (a != kind) continue;
      switch (kind) {
        case TAlign::alTop:
          w->setGeometry(r.left(), r.top(), r.width(), w->height());
          r.setTop(r.top() + w->height());
          break;
        case TAlign::alBottom:
          // QRect's bottom is the last row inside, hence the + 1: in rows 0 to 99 a height of 20
          // starts at 80 and leaves 0 to 79.
          w->setGeometry(r.left(), r.bottom() + 1 - w->height(), r.width(), w->height());
          r.setBottom(r.bottom() - w->height());
          break;
        case TAlign::alLeft:
          w->setGeometry(r.left(), r.top(), w->width(), r.height());
          r.setLeft(r.left() + w->width());
          break;
        case TAlign::alRight:
          w->setGeometry(r.right() + 1 - w->width(), r.top(), w->width(), r.height());
          r.setRight(r.right() - w->width());
          break;
        case TAlign::alClient:
          // The free space is not reduced, so several client controls get the same rectangle.
          w->setGeometry(r);
          break;
        case TAlign::alNone: break;
      }
    }
  };
  // Top and bottom controls go first and take the full width; left and right ones fit between
  // them, and the client gets what remains.
  for (TAlign k : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) place(k);
}

namespace {
void CollectTabOrder(QWidget* container, std::vector<QWidget*>& out) {
  std::vector<std::pair<int, QWidget*>> kids;
  int index = 0;
  for (QObject* o : container->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    // The large base sorts plain widgets behind the controls, in the order of children().
    kids.emplace_back(TControl::Of(w) ? OrderOf(w, index) : 1000000 + index, w);
    ++index;
  }
  std::stable_sort(kids.begin(), kids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [order, w] : kids) {
    (void)order;
    TControl* c = TControl::Of(w);
    // The inner widgets of a control that is no container stay out of the list. A container that
    // takes focus comes before its children, and a plain widget is only walked through.
    if (c && !c->IsContainer()) {
      out.push_back(w);
      continue;
    }
    if (c && w->focusPolicy() != Qt::NoFocus) out.push_back(w);
    CollectTabOrder(w, out);
  }
}
}  // namespace

std::vector<QWidget*> TabOrderList(QWidget* container) {
  std::vector<QWidget*> out;
  if (container) CollectTabOrder(container, out);
  return out;
}

// Visibility and enabling are judged relative to the form, so a control can qualify before its
// form is shown. The form itself qualifies at once.
bool CanFocusWidget(const QWidget* w) {
  if (!w) return false;
  const QWidget* top = ParentForm(w);
  if (!top) top = w->window();
  if (w == top) return true;
  return w->isVisibleTo(top) && w->isEnabledTo(top) && !w->testAttribute(Qt::WA_ForceDisabled);
}

TForm* ParentForm(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    if (auto* f = qobject_cast<TForm*>(const_cast<QWidget*>(p))) return f;
  }
  return nullptr;
}

void PopupAt(TPopupMenu* menu, const QPoint& globalPos) {
  if (menu) menu->Popup(globalPos.x(), globalPos.y());
}

// Goes through RunUserEvent, so an exception of the handler is reported instead of reaching the
// caller.
void RunControlDblClick(TControl* control) {
  if (control) control->RunUserEvent(control->OnDblClick);
}
