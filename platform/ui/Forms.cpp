/*
 * Runs the life of a form: creation, showing, modal loops, focus, keys and destruction, with
 * handlers called mostly through Application().RunEvent. A filter on the application catches key
 * events before the receiving widget and passes them to the form's HandleKeyEvent, which tries
 * menus, dialog keys, then the form's and the control's handlers. The same filter reports focus
 * changes made by Qt, so activeControl_ stays in step with the real focus and the exit and enter
 * handlers run in pairs. A modal result is only a request: a queued check asks the close handlers,
 * and only then does the nested event loop end. Screen() keeps the list of forms and the active
 * one, from which the next active form is picked.
 */
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include "platform/i18n/Translations.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {

// A key event made by the pipeline itself (a character replaced by a handler):
// it goes straight to the control.
QEvent* g_replacedEvent = nullptr;

// Frees a form when the (non-widget) object that owns it goes.
class OwnerGuard : public QObject {
 public:
  // Being a Qt child of the owner, the guard is destroyed with it and takes the form along. The
  // QPointer turns null when the form was freed first, so the form is not freed twice.
  OwnerGuard(QObject* owner, TForm* form) : QObject(owner), form_(form) {}
  ~OwnerGuard() override {
    if (form_) form_->Free();
  }

 private:
  QPointer<TForm> form_;
};

// Sees every key of every form's controls before the controls do, and follows
// the focus as Qt moves it.
class FormKeyFilter : public QObject {
 public:
  FormKeyFilter() {
    // A null widget means that the application lost the focus. It is ignored, so activeControl_
    // survives a switch to another program and no exit handler runs for it.
    QObject::connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
      if (!now) return;
      if (TForm* f = ParentForm(now)) f->ControlFocusedByQt(now);
    });
  }

  // Qt offers an ignored key event again to each parent widget, and the filter would see it each
  // time. The event's address alone does not identify it, since a later event can reuse the
  // address, so type and receiver are compared too. The stored pointer is only compared, never
  // read.
  bool eventFilter(QObject* o, QEvent* e) override {
    const auto type = e->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
      return false;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || e == g_replacedEvent) return false;
    // An event the receiver ignored travels on to its parents: it was seen.
    if (e == current_ && type == currentType_ && current_receiver_ && current_receiver_ != w &&
        w->isAncestorOf(current_receiver_)) {
      return false;
    }
    TForm* f = ParentForm(w);
    if (!f) return false;
    current_ = e;
    currentType_ = type;
    current_receiver_ = w;
    return f->HandleKeyEvent(w, static_cast<QKeyEvent*>(e));
  }

 private:
  QEvent* current_ = nullptr;
  QEvent::Type currentType_ = QEvent::None;
  QPointer<QWidget> current_receiver_;
};

void EnsureKeyFilter() {
  static FormKeyFilter* filter = nullptr;
  // Each form calls this from its constructor; only the first call with an application object
  // installs the filter.
  if (filter || !qApp) return;
  filter = new FormKeyFilter;
  // Qt ignores an event filter that lives in another thread than the object it watches.
  filter->moveToThread(qApp->thread());
  qApp->installEventFilter(filter);
}

// Gives the character for the key press handlers; a null QChar means that the key has none, as
// with the arrow keys. The event's own text wins, and the key code is consulted only when there is
// no text.
QChar CharOf(const QKeyEvent* e) {
  const QString text = e->text();
  if (!text.isEmpty()) return text.at(0);
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Escape: return QChar(27);
    case Qt::Key_Backspace: return QChar(8);
    case Qt::Key_Tab: return QChar(9);
    default: break;
  }
  // Control with a letter gives the control codes: Ctrl+A is 0 + 1 = 1, Ctrl+C is 2 + 1 = 3,
  // Ctrl+Z is 25 + 1 = 26.
  if ((e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
    return QChar(e->key() - Qt::Key_A + 1);
  return {};
}

// Finds a key code for a character put in by a handler. Qt's letter keys carry the codes of the
// capitals, so "a" is raised to "A" (65) first. Above ASCII the key is unknown, and the character
// travels in the event's text alone.
int QtKeyOfChar(QChar ch) {
  const ushort u = ch.toUpper().unicode();
  if (u == 13) return Qt::Key_Return;
  if (u == 27) return Qt::Key_Escape;
  if (u == 8) return Qt::Key_Backspace;
  if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) return u;
  return u < 0x7F ? int(u) : Qt::Key_unknown;
}

// Frees what a form or frame holds in the order that keeps each part whole
// while the others go: owned forms (with their destruction handlers), then
// controls, so that no control hears of its dataset going away; the datasets
// and data sources go last, with the holder.
void FreeHeldParts(QObject* holder) {
  // A snapshot in guarded pointers: freeing one child changes children() and can take other
  // children along, whose entries then turn null and are passed over.
  std::vector<QPointer<QObject>> kids;
  for (QObject* o : holder->children()) kids.emplace_back(o);
  for (const auto& o : kids) {
    if (auto* f = qobject_cast<TForm*>(o.data())) f->Free();
  }
  for (const auto& o : kids) {
    if (o && o->isWidgetType()) delete o.data();
  }
}

}  // namespace

// ---------------------------------------------------------------- life

TForm::TForm(QObject* owner) : QWidget(nullptr) {
  // A form without an owner belongs to the application, so it is still freed at the end.
  if (!owner) owner = &Application();
  owner_ = owner;
  if (auto* ow = qobject_cast<QWidget*>(owner)) {
    // A widget as owner becomes the Qt parent, while the window flag keeps the form a window of
    // its own. Other owners cannot be the parent of a widget, hence the guard object.
    setParent(ow, Qt::Window);
  } else {
    new OwnerGuard(owner, this);
  }
  setWindowFlag(Qt::Window, true);
  setFocusPolicy(Qt::ClickFocus);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(11);
  setFont(f);
  SetColor(clBtnFace);
  resize(400, 300);
  Screen().AddForm(this);
  EnsureKeyFilter();
}

TForm::~TForm() {
  // Set first, so that a Free or Release reached from the parts being freed does not run
  // OnDestroy. The parts go here and not in QWidget's destructor, because by then the members of
  // TForm would be gone.
  destroyed_ = true;
  FreeHeldParts(this);
  EndModalLoop();
  Screen().RemoveForm(this);
}

void TForm::DoCreate() {
  // The flag is set before the handler runs, so a Show or ShowModal called within OnCreate does
  // not start it again.
  if (created_) return;
  created_ = true;
  RegisterCommonTexts(this);
  if (OnCreate) OnCreate(this);
}

void TForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

// OnDestroy runs while the form and its controls are still whole, and once only, also when Release
// came before. In that case the form goes at once, and Qt drops the pending deleteLater.
void TForm::Free() {
  if (!destroyed_) {
    destroyed_ = true;
    Application().RunEvent(this, [this] { DoDestroy(); });
  }
  delete this;
}

// For use from the form's own handlers: OnDestroy runs now, but the object lives on until the
// event loop deletes it, so the calling code can return into it.
void TForm::Release() {
  if (!destroyed_) {
    destroyed_ = true;
    Application().RunEvent(this, [this] { DoDestroy(); });
  }
  deleteLater();
}

// typeid looks at the object's real class, so a descendant gets its own name.
QString TForm::ClassName() const { return ui::DemangledClassName(typeid(*this).name()); }

// ---------------------------------------------------------------- showing

void TForm::ApplyWindowFlags() {
  Qt::WindowFlags flags = Qt::Window;
  switch (borderStyle_) {
    case TBorderStyle::bsNone: flags |= Qt::FramelessWindowHint; break;
    case TBorderStyle::bsDialog: flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint; break;
    case TBorderStyle::bsToolWindow:
    case TBorderStyle::bsSizeToolWin: flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint; break;
    default:
      // CustomizeWindowHint turns off the default title bar buttons; only those named in
      // borderIcons_ are added back.
      flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
      if (borderIcons_ & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (borderIcons_ & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
      if (borderIcons_ & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
      break;
  }
  if (formStyle_ == TFormStyle::fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  // setWindowFlags hides the widget and may recreate its native window, so it is called only for a
  // real change and before the form is shown.
  if (windowFlags() != flags) setWindowFlags(flags);
  const bool fixed = borderStyle_ == TBorderStyle::bsSingle || borderStyle_ == TBorderStyle::bsDialog ||
                     borderStyle_ == TBorderStyle::bsNone || borderStyle_ == TBorderStyle::bsToolWindow;
  // A fixed form is locked to the size it has at this moment. The other branch lifts the limits
  // again, for a form whose style was changed between two showings.
  if (fixed) {
    setFixedSize(size());
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void TForm::PlaceOnShow() {
  // Placing happens at the first showing only; later the form comes back where it was left.
  if (placed_) return;
  placed_ = true;
  QRect area;
  if (Position == TPosition::poScreenCenter || Position == TPosition::poDesktopCenter ||
      Position == TPosition::poMainFormCenter) {
    if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
  } else if (Position == TPosition::poOwnerFormCenter) {
    if (auto* ow = qobject_cast<QWidget*>(owner_.data())) area = ow->window()->geometry();
  }
  // With a free area of 1920 x 1080 at 0,0 the centre is 959,539, so a form of 400 x 300 goes to
  // 759,389. For other positions, no screen or an owner that is no widget, the area stays invalid
  // and the form is not moved.
  if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

void TForm::BringToFront() {
  // The offscreen platform has no window stacking.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  raise();
  activateWindow();
}

void TForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TForm::DoHide() {
  if (OnHide) OnHide(this);
}

// OnCreate runs at the latest here, and OnShow runs before the window is visible, so both can
// still set up the controls. A form already visible only comes to the front and becomes active,
// without another OnShow.
void TForm::Show() {
  DoCreate();
  if (isVisible()) {
    BringToFront();
    Activate();
    return;
  }
  ApplyWindowFlags();
  PlaceOnShow();
  // Qt takes a change of modality only while the window is hidden.
  if (modal_) setWindowModality(Qt::ApplicationModal);
  DoShow();
  if (windowState_ == TWindowState::wsMaximized) {
    showMaximized();
  } else if (windowState_ == TWindowState::wsMinimized) {
    showMinimized();
  } else {
    QWidget::show();
  }
  BringToFront();
  Activate();
  // The control chosen before the form showed takes the focus now.
  QWidget* ac = activeControl_;
  if (ac && CanFocusWidget(ac)) {
    // Cleared first: FocusControl would otherwise take the control for the current one and skip
    // its enter handler.
    activeControl_ = nullptr;
    FocusControl(ac);
  } else {
    activeControl_ = nullptr;
    SelectFirst();
  }
  if (!modal_) ui::DialogService::Instance().FormShownModeless(*this);
}

void TForm::Hide() {
  if (!isVisible()) return;
  DoHide();
  QWidget::hide();
  // The form is hidden before it gives up its active state, so the handlers of the next form find
  // it gone.
  if (Screen().ActiveForm() == this) Deactivate();
}

void TForm::Activate() {
  TForm* prev = Screen().ActiveForm();
  if (prev == this) return;
  if (prev) prev->Deactivate();
  Screen().SetActiveForm(this);
  if (OnActivate) OnActivate(this);
}

void TForm::Deactivate() {
  if (Screen().ActiveForm() != this) return;
  // Cleared before OnDeactivate runs, so a nested call returns at the guard above.
  Screen().SetActiveForm(nullptr);
  Application().RunEvent(this, [this] {
    if (OnDeactivate) OnDeactivate(this);
  });
  // The form below takes over (the one a modal form was opened from).
  const auto forms = Screen().Forms();
  // Searches from the end of the list, so the visible form listed last takes over, and only that
  // one. The list is a copy, which the handler may outdate without harm to the loop.
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    TForm* f = *it;
    if (f != this && f->isVisible()) {
      Screen().SetActiveForm(f);
      Application().RunEvent(f, [f] {
        if (f->OnActivate) f->OnActivate(f);
      });
      break;
    }
  }
}

int TForm::ShowModal() {
  DoCreate();
  if (isVisible() || modal_) throw EInvalidOperation(UiText("SCannotShowModal"));
  // Set before Show, which reads it to make the window modal.
  modal_ = true;
  Screen().SetCursor(TCursor::crDefault);
  try {
    Show();
    // Cleared after Show, so a result set in OnShow does not close the form: the check it queued
    // finds mrNone and returns.
    modalResult_ = mrNone;
    ui::DialogService::Instance().RunModal(*this);
  } catch (...) {
    modal_ = false;
    setWindowModality(Qt::NonModal);
    Hide();
    throw;
  }
  // Taken before Hide, whose handlers could still change the result.
  const int result = modalResult_;
  modal_ = false;
  Hide();
  setWindowModality(Qt::NonModal);
  return result;
}

void TForm::RunModalLoop() {
  QEventLoop loop;
  // A loop may be running for this form already. The outer pointer is put back afterwards, so that
  // EndModalLoop reaches the innermost running loop.
  QEventLoop* outer = modalLoop_;
  modalLoop_ = &loop;
  loop.exec(QEventLoop::DialogExec);
  modalLoop_ = outer;
}

void TForm::EndModalLoop() {
  if (modalLoop_) modalLoop_->quit();
}

// Ends the loop without asking OnCloseQuery or OnClose, so the form cannot refuse.
void TForm::AbortModal(int result) {
  modalResult_ = result;
  EndModalLoop();
}

// The check is queued so that the handler setting the result can finish first. Several results set
// before it runs share one check and the last one counts: mrOk followed by mrCancel closes with
// mrCancel, and mrNone calls the closing off. On a form that is not modal the value is merely
// stored.
void TForm::SetModalResult(int result) {
  modalResult_ = result;
  if (modal_ && result != mrNone && !closeCheckPending_) {
    closeCheckPending_ = true;
    QPointer<TForm> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
          if (self) self->CheckModalClose();
        },
        Qt::QueuedConnection);
  }
}

void TForm::CheckModalClose() {
  closeCheckPending_ = false;
  if (!modal_ || modalResult_ == mrNone || !modalLoop_) return;
  CloseModal();
  // CloseModal puts mrNone back when the form is to stay open; the loop then simply runs on.
  if (modalResult_ != mrNone) EndModalLoop();
}

void TForm::CloseModal() {
  try {
    // Starts at caNone, so a refusal by CloseQuery and a caNone chosen in OnClose end the same
    // way, with the result reset. An exception resets it too and is reported here, leaving the
    // form open.
    TCloseAction action = TCloseAction::caNone;
    if (CloseQuery()) {
      action = TCloseAction::caHide;
      DoClose(action);
    }
    if (action == TCloseAction::caNone) {
      modalResult_ = mrNone;
    } else if (action == TCloseAction::caFree) {
      Release();
    }
  } catch (...) {
    modalResult_ = mrNone;
    Application().HandleException(this);
  }
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TForm::Close() {
  // A modal form closes by way of its result, so CloseQuery and OnClose are asked later, in
  // CloseModal, and not here as well.
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  switch (action) {
    case TCloseAction::caNone: break;
    case TCloseAction::caHide: Hide(); break;
    case TCloseAction::caMinimize: showMinimized(); break;
    case TCloseAction::caFree:
      // Hidden first, so OnHide and OnDeactivate come before OnDestroy, which Release runs at
      // once.
      Hide();
      Release();
      break;
  }
}

void TForm::closeEvent(QCloseEvent* e) {
  // Qt must not close the window itself: Close decides whether it hides, minimizes, is freed or
  // stays.
  e->ignore();
  Application().RunEvent(this, [this] { Close(); });
}

void TForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The menu bar and the aligned children are placed before OnResize, so the handler sees the new
  // layout.
  if (menu_ && menu_->Bar()) menu_->Bar()->setGeometry(0, 0, width(), menu_->BarHeight());
  ArrangeAlignedChildren(this);
  if (OnResize) Application().RunEvent(this, [this] { OnResize(this); });
}

// ---------------------------------------------------------------- appearance

void TForm::SetBorderStyle(TBorderStyle style) { borderStyle_ = style; }
void TForm::SetBorderIcons(unsigned icons) { borderIcons_ = icons; }
void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  // On a hidden form the state waits for Show, which picks the matching way to show the window.
  if (!isVisible()) return;
  if (state == TWindowState::wsMaximized) showMaximized();
  else if (state == TWindowState::wsMinimized) showMinimized();
  else showNormal();
}
void TForm::SetFormStyle(TFormStyle style) { formStyle_ = style; }

void TForm::SetColor(TColor color) {
  color_ = color;
  QPalette p = palette();
  // clDefault is kept in color_ but painted as clBtnFace.
  p.setColor(QPalette::Window, ColorToQColor(color == clDefault ? clBtnFace : color));
  setPalette(p);
  setAutoFillBackground(true);
}

void TForm::SetBounds(int left, int top, int w, int h) { setGeometry(left, top, w, h); }

int TForm::ClientTop() const {
  const QVariant v = property("qvClientTop");
  return v.isValid() ? v.toInt() : 0;
}

void TForm::SetMenu(TMainMenu* menu) {
  menu_ = menu;
  if (menu) menu->AttachTo(this);
  // ClientTop reads this property back; it is 0 without a menu, so removing the menu gives the
  // room back.
  setProperty("qvClientTop", menu ? menu->BarHeight() : 0);
  ArrangeAlignedChildren(this);
}

bool TForm::SetTextProperty(const QString& name, const QString& value) {
  if (name == QLatin1String("Caption")) {
    SetCaption(value);
    return true;
  }
  return false;
}

QString TForm::TextProperty(const QString& name) const {
  return name == QLatin1String("Caption") ? Caption() : QString();
}

// ---------------------------------------------------------------- focus

void TForm::SetActiveControl(QWidget* control) {
  if (control) {
    TControl* c = TControl::Owning(control);
    QWidget* w = c ? c->Widget() : control;
    if (ParentForm(w) != this || !CanFocusWidget(w)) throw EInvalidOperation(UiText("SCannotFocus"));
    FocusControl(w);
    return;
  }
  QPointer<QWidget> old = activeControl_;
  activeControl_ = nullptr;
  // Stops when the old control refused to be left, or when its exit handler has already put the
  // focus on another control.
  if (!ExitControl(old) || activeControl_) return;
  if (isVisible()) setFocus(Qt::OtherFocusReason);
}

// Runs the exit handler of the control being left and tells whether the focus may move on; a null
// or a plain widget has nothing to ask. EAbort is a silent refusal and gives false, while other
// exceptions are passed on, in both cases after the focus was put back.
bool TForm::ExitControl(QWidget* old) {
  TControl* oc = old ? TControl::Of(old) : nullptr;
  if (!oc) return true;
  // Exits can nest when a handler moves the focus, so the outer state is saved and restored on
  // each way out, exceptions included.
  const QPointer<QWidget> outerExiting = exiting_;
  const bool outerPlaced = exitPlacedFocus_;
  exiting_ = old;
  exitPlacedFocus_ = false;
  const auto restore = qScopeGuard([&] {
    exiting_ = outerExiting;
    exitPlacedFocus_ = outerPlaced;
  });
  const auto refused = [&] {
    // A handler that put the focus on another control before refusing (to
    // the field its message names) keeps it there.
    if (exitPlacedFocus_ && activeControl_) {
      if (isVisible() && !activeControl_->hasFocus()) activeControl_->setFocus(Qt::OtherFocusReason);
      return;
    }
    // Set before setFocus, so that ControlFocusedByQt finds the control current and does not start
    // another exit.
    activeControl_ = old;
    if (isVisible()) old->setFocus(Qt::OtherFocusReason);
  };
  try {
    oc->DoExit();
    return true;
  } catch (const EAbort&) {
    // The control refused to let the focus go (a value out of range).
    refused();
    return false;
  } catch (...) {
    refused();
    throw;
  }
}

void TForm::FocusControl(QWidget* control) {
  TControl* c = TControl::Owning(control);
  QWidget* w = c ? c->Widget() : control;
  if (!isVisible()) {
    // Focus moves when the form shows.
    activeControl_ = w;
    return;
  }
  if (exiting_) {
    // An exit handler places the focus itself (also back on its own control):
    // the control being left is not left twice, and the one the focus was
    // going to was never entered.
    exitPlacedFocus_ = true;
    activeControl_ = w;
    w->setFocus(Qt::OtherFocusReason);
    if (c) c->DoEnter();
    return;
  }
  if (w == activeControl_) {
    // The control is current already but Qt's focus was elsewhere, for example on the form itself;
    // no exit or enter handler is due.
    if (!w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
    return;
  }
  QPointer<QWidget> old = activeControl_;
  // Set before the exit handler and setFocus run. The handler's own choice then shows as a
  // different value, and the focus change Qt reports for w is ignored by ControlFocusedByQt, so
  // enter does not run twice.
  activeControl_ = w;
  if (!ExitControl(old) || activeControl_ != w) return;  // the exit handler moved the focus elsewhere
  w->setFocus(Qt::OtherFocusReason);
  if (c) c->DoEnter();
}

// Here Qt has moved the focus already, as after a mouse click, so the exit handler runs
// afterwards. Going from A to B, activeControl_ becomes B; if A refuses, ExitControl makes A
// current and focuses it again, and B is never entered.
void TForm::ControlFocusedByQt(QWidget* now) {
  TControl* c = TControl::Owning(now);
  if (!c) return;
  QWidget* w = c->Widget();
  if (w == activeControl_ || ParentForm(w) != this || !isVisible()) return;
  QPointer<QWidget> old = activeControl_;
  Application().RunEvent(this, [&] {
    activeControl_ = w;
    if (ExitControl(old) && activeControl_ == w) c->DoEnter();
  });
}

bool TForm::SelectNext(QWidget* current, bool forward, bool checkTabStop) {
  const auto list = TabOrderList(this);
  if (list.empty()) return false;
  TControl* cc = current ? TControl::Owning(current) : nullptr;
  QWidget* cur = cc ? cc->Widget() : current;
  const int n = int(list.size());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (list[size_t(i)] == cur) start = i;
  // Without a known starting point the first step must land on an end of the list: with 4
  // controls, forward goes from 3 to (3 + 1) % 4 = 0, backward from 0 to (0 - 1 + 4) % 4 = 3.
  if (start < 0) start = forward ? n - 1 : 0;
  int i = start;
  do {
    i = forward ? (i + 1) % n : (i - 1 + n) % n;
    QWidget* w = list[size_t(i)];
    TControl* c = TControl::Of(w);
    // In a do loop, continue goes on to the test at the bottom, so the search ends after one round
    // even when no control qualifies.
    if (!c || !c->CanFocus()) continue;
    if (checkTabStop && !c->TabStop()) continue;
    if (w == cur) break;
    FocusControl(w);
    return true;
  } while (i != start);
  return false;
}

void TForm::SelectFirst() { SelectNext(nullptr, true, true); }

bool TForm::focusNextPrevChild(bool next) {
  Application().RunEvent(this, [&] { SelectNext(activeControl_, next, true); });
  // True even when nothing moved, so Qt does not go on to its own tab order, which would pass by
  // SelectNext.
  return true;
}

// For use in a key press handler: a null key tells HandleKeyEvent that Enter is used up. The key
// is left as it is when a grid moves to its next column or a memo is to keep its Return.
void TForm::EnterAsTab(QChar& key, const TEnterAsTabOptions& options) {
  if (key != QChar(13)) return;
  QWidget* ac = activeControl_;
  TControl* c = ac ? TControl::Of(ac) : nullptr;
  if (c && c->AdvanceColumn()) return;  // the key goes on to the grid
  if (c && options.memoKeepsReturn && c->IsMemo()) return;
  if (!ac && !options.withoutFocusMoves) return;
  // Cleared before the move, so Enter stays used up even when leaving the control raises an
  // exception.
  key = QChar();
  if (options.ignoreFocusErrors) {
    try {
      SelectNext(ac, true, true);
    } catch (const Exception&) {
      // The dialog's Enter moves on as far as it can: a control that refuses the focus is no error to the clerk.
    }
  } else {
    SelectNext(ac, true, true);
  }
}

// ---------------------------------------------------------------- keys

void TForm::keyPressEvent(QKeyEvent* e) { e->accept(); }

bool TForm::DispatchMenuShortCut(QWidget* receiver, Word key, TShiftState shift) {
  // A modifier pressed alone is no shortcut.
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return false;
  const TShortCut sc = ShortCut(key, shift);
  if (!sc) return false;
  // The nearest popup menu gets the first say, from the receiver outwards; the form's own popup
  // menu and then the main menu follow after the loop.
  for (QWidget* p = receiver; p; p = p->parentWidget()) {
    if (p == this) break;
    TControl* c = TControl::Of(p);
    if (c && c->PopupMenu && c->PopupMenu->IsShortCut(sc)) return true;
  }
  if (PopupMenu && PopupMenu->IsShortCut(sc)) return true;
  return menu_ && menu_->IsShortCut(sc);
}

bool TForm::DialogKey(QWidget* receiver, Word key, TShiftState shift) {
  TControl* focused = TControl::Owning(receiver);
  if (key == VK_TAB) {
    if (shift & (ssCtrl | ssAlt)) return false;
    // Tab counts as handled even when no other control can take the focus.
    SelectNext(activeControl_ ? activeControl_.data() : receiver, !(shift & ssShift), true);
    return true;
  }
  if (shift & (ssShift | ssCtrl | ssAlt)) return false;
  if (key == VK_RETURN) {
    // A focused button takes Enter for itself, ahead of the form's default button.
    if (auto* b = dynamic_cast<TButton*>(focused); b && b->CanFocus()) {
      b->Click();
      return true;
    }
  }
  for (TButton* b : findChildren<TButton*>()) {
    // findChildren also reaches into forms owned by this one, since they are its Qt children;
    // their buttons must not answer here.
    if (ParentForm(b) != this || !b->CanFocus()) continue;
    if ((key == VK_RETURN && b->Default()) || (key == VK_ESCAPE && b->Cancel())) {
      b->Click();
      return true;
    }
  }
  return false;
}

// Returns true when the key must not reach the control. Handlers get the key by reference and use
// it up by setting it to 0, or the character by making it null; the later steps are then skipped.
bool TForm::HandleKeyEvent(QWidget* receiver, QKeyEvent* event) {
  TControl* ctrl = TControl::Owning(receiver);
  // A control that belongs to another form gets no handler calls from this one.
  if (ctrl && ParentForm(ctrl->Widget()) != this) ctrl = nullptr;
  const Word vk = VirtualKeyFromQt(event->key(), event->modifiers());
  const TShiftState shift = ShiftStateFromQt(event->modifiers());
  bool consumed = false;
  const bool ok = Application().RunEvent(this, [&] {
    if (event->type() == QEvent::KeyRelease) {
      Word key = vk;
      if (KeyPreview && OnKeyUp && key) OnKeyUp(this, key, shift);
      if (ctrl && key) ctrl->KeyUp(key, shift);
      consumed = vk && key == 0;
      return;
    }
    if (vk && DispatchMenuShortCut(receiver, vk, shift)) {
      consumed = true;
      return;
    }
    // A control that wants the key, through WantsKey, keeps it from the dialog handling and gets
    // it in KeyDown.
    if ((vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB) && !(ctrl && ctrl->WantsKey(vk)) &&
        DialogKey(receiver, vk, shift)) {
      consumed = true;
      return;
    }
    Word key = vk;
    if (KeyPreview && OnKeyDown && key) {
      OnKeyDown(this, key, shift);
      if (key == 0) {
        consumed = true;
        return;
      }
    }
    if (ctrl && key) {
      ctrl->KeyDown(key, shift);
      if (key == 0) {
        consumed = true;
        return;
      }
    }
    QChar ch = CharOf(event);
    // Keys without a character end here unconsumed, so the control still does its own work with
    // them.
    if (ch.isNull()) return;
    const QChar typed = ch;
    if (KeyPreview && OnKeyPress) {
      OnKeyPress(this, ch);
      if (ch.isNull()) {
        consumed = true;
        return;
      }
    }
    if (ctrl) {
      ctrl->KeyPress(ch);
      if (ch.isNull()) {
        consumed = true;
        return;
      }
    }
    if (ch != typed) {
      // A handler turned the key into another character: that one is typed.
      QKeyEvent replaced(QEvent::KeyPress, QtKeyOfChar(ch), event->modifiers(), QString(ch));
      consumed = true;
      // The filter lets exactly this event through, so the handlers do not see the new character
      // again. If "a" was turned into "A", the first press is consumed and the control receives
      // "A". sendEvent returns only after delivery, so the event can live on the stack, and the
      // outer pointer is restored for nested cases.
      QEvent* outer = g_replacedEvent;
      g_replacedEvent = &replaced;
      QCoreApplication::sendEvent(receiver, &replaced);
      g_replacedEvent = outer;
    }
  });
  // A key whose handling failed is swallowed as well, so the control does not act on it after all.
  return consumed || !ok;
}

// ---------------------------------------------------------------- TFrame

TFrame::TFrame(QWidget* parent, const QString& name) : TWinControl<QFrame>(parent) {
  setObjectName(name);
  setFrameShape(QFrame::NoFrame);
  resize(320, 240);
}

// Done here, while the base classes of the frame are still whole; QWidget would otherwise delete
// the children later, in its own order.
TFrame::~TFrame() { FreeHeldParts(this); }

