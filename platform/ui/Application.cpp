/*
 * Provides the application and screen objects that forms and event handlers share. RunEvent
 * catches what a handler throws and passes it to HandleException, then Report, then the installed
 * OnException or, without one, ShowException, which ends in MessageBox and the dialog service.
 * Queue sends routines to the main thread into the same chain. The screen object keeps its forms
 * through guarded pointers, so a form destroyed elsewhere reads as null instead of dangling.
 */
#include "platform/ui/Application.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <algorithm>

#include "platform/i18n/Translations.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Forms.h"

// ---------------------------------------------------------------- application

TApplication& TApplication::Instance() {
  // Only the pointer is static, so no destructor runs for the object at program exit;
  // FreeOwnedComponents releases what it owns.
  static TApplication* app = new TApplication;
  return *app;
}

// A QObject belongs to the thread that creates it, so a first use on a worker would otherwise tie
// the object to that worker.
TApplication::TApplication() {
  // QCoreApplication::instance(), not qApp: a program without widgets (a
  // console, a fuzz target) has no QApplication to cast it to.
  if (QCoreApplication* core = QCoreApplication::instance()) moveToThread(core->thread());
}

bool TApplication::IsMainThread() const { return ::IsMainThread(); }

bool TApplication::RunEvent(TObject* sender, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (...) {
    HandleException(sender);
    return false;
  }
}

// Rethrows the current exception to sort it by type, so it works only while one is being handled
// and returns at once otherwise. The clauses are tried in order, which is why the abort comes
// first and the catch-all last.
void TApplication::HandleException(TObject* sender) {
  const std::exception_ptr current = std::current_exception();
  if (!current) return;
  try {
    std::rethrow_exception(current);
  } catch (const EAbort&) {
    // The silent abort says nothing, here as anywhere.
  } catch (const Exception& e) {
    Report(sender, e);
  } catch (const std::exception& e) {
    // Errors of the C++ library reach the handler as ordinary exceptions.
    Report(sender, Exception(QString::fromUtf8(e.what())));
  } catch (...) {
    Report(sender, Exception(UiText("SUnknownError")));
  }
}

void TApplication::Report(TObject* sender, const Exception& e) {
  if (!OnException) {
    ShowException(e);
    return;
  }
  // An error raised by the handler goes straight to ShowException, not back to HandleException, so
  // a failing handler is not called again for its own error.
  try {
    OnException(sender, e);
  } catch (const EAbort&) {
    // The silent abort says nothing, here as anywhere.
  } catch (const Exception& inner) {
    ShowException(inner);
  } catch (const std::exception& inner) {
    ShowException(Exception(QString::fromUtf8(inner.what())));
  } catch (...) {
    ShowException(Exception(UiText("SUnknownError")));
  }
}

void TApplication::ShowException(const Exception& e) {
  QString text = e.Message();
  if (!text.isEmpty() && !text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  MessageBox(text, title_, MB_OK | MB_ICONERROR);
}

// Event handlers may run before this returns, so a caller must expect shared state to have
// changed.
void TApplication::ProcessMessages() {
  if (!QCoreApplication::instance() || !IsMainThread()) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool TApplication::WaitProcessing(const std::function<bool()>& done, int timeoutMs) {
  return WaitWhileProcessing(done, timeoutMs);
}

int TApplication::MessageBox(const QString& text, const QString& caption, unsigned flags) {
  ui::MessageRequest req;
  req.text = text;
  req.title = caption;
  switch (flags & 0x0F) {
    case MB_OKCANCEL: req.buttons = {mrOk, mrCancel}; break;
    case MB_ABORTRETRYIGNORE: req.buttons = {mrAbort, mrRetry, mrIgnore}; break;
    case MB_YESNOCANCEL: req.buttons = {mrYes, mrNo, mrCancel}; break;
    case MB_YESNO: req.buttons = {mrYes, mrNo}; break;
    case MB_RETRYCANCEL: req.buttons = {mrRetry, mrCancel}; break;
    default: req.buttons = {mrOk}; break;
  }
  switch (flags & 0xF0) {
    case MB_ICONERROR: req.icon = ui::MsgIcon::Error; break;
    case MB_ICONQUESTION: req.icon = ui::MsgIcon::Question; break;
    case MB_ICONWARNING: req.icon = ui::MsgIcon::Warning; break;
    case MB_ICONINFORMATION: req.icon = ui::MsgIcon::Information; break;
    default: break;
  }
  // The third hex digit is the index of the default button: 0x100 with MB_YESNO picks mrNo. An
  // index past the list, such as 0x100 with MB_OK, falls back to the first button.
  const int defIndex = int((flags & 0xF00) >> 8);
  req.defaultButton = req.buttons.value(defIndex, req.buttons.first());
  req.escapeButton = req.buttons.contains(mrCancel) ? mrCancel
                     : req.buttons.size() == 1     ? req.buttons.first()
                                                   : mrNone;
  return ui::DialogService::Instance().Message(req);
}

void TApplication::Own(QObject* component) {
  if (component && !component->parent()) component->setParent(this);
}

void TApplication::FreeOwnedComponents() {
  // Newest first, as an owner frees its components.
  std::vector<QPointer<QObject>> kids;
  // Deleting a component changes children() and may delete others too, hence the copy of guarded
  // pointers and the null test.
  for (QObject* o : children()) kids.emplace_back(o);
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (*it) delete it->data();
}

// ---------------------------------------------------------------- threads

void Queue(const std::function<void()>& routine) {
  // The lambda holds its own copy of the routine, as it may run after this call has returned.
  TThread::Queue([routine] { Application().RunEvent(&Application(), routine); });
}

// ---------------------------------------------------------------- screen

TScreen& TScreen::Instance() {
  static TScreen s;
  return s;
}

void TScreen::SetCursor(TCursor cursor) {
  // Stored even without a screen, so that Cursor() still answers.
  cursor_ = cursor;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;  // no screen to show a cursor on
  if (cursor == TCursor::crDefault) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    return;
  }
  const Qt::CursorShape shape = cursor == TCursor::crHourGlass || cursor == TCursor::crSQLWait ? Qt::WaitCursor
                                : cursor == TCursor::crNo                                  ? Qt::ForbiddenCursor
                                : cursor == TCursor::crIBeam                               ? Qt::IBeamCursor
                                : cursor == TCursor::crHandPoint ? Qt::PointingHandCursor
                                                                 : Qt::ArrowCursor;
  // Changing an existing override in place avoids stacking them: hourglass, then crNo, then
  // default means one push, one change and one pop. The loop above also clears overrides pushed by
  // other code.
  if (QGuiApplication::overrideCursor()) {
    QGuiApplication::changeOverrideCursor(QCursor(shape));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shape));
  }
}

QWidget* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->ActiveControl() : nullptr; }

std::vector<TForm*> TScreen::Forms() const {
  std::vector<TForm*> out;
  for (const auto& f : forms_)
    if (f) out.push_back(f);
  return out;
}

void TScreen::AddForm(TForm* form) { forms_.emplace_back(form); }

void TScreen::RemoveForm(TForm* form) {
  forms_.erase(std::remove_if(forms_.begin(), forms_.end(),
                              [form](const QPointer<TForm>& f) { return f.isNull() || f.data() == form; }),
               forms_.end());
  if (activeForm_ == form) activeForm_ = nullptr;
}

void TScreen::SetActiveForm(TForm* form) {
  activeForm_ = form;
  if (!form) return;
  // The active form goes to the end: Forms() lists them oldest-active first.
  auto it = std::find_if(forms_.begin(), forms_.end(), [form](const QPointer<TForm>& f) { return f.data() == form; });
  // With A, B, C listed, activating A gives B, C, A. A form that was never added becomes active
  // but stays unlisted.
  if (it != forms_.end()) {
    forms_.erase(it);
    forms_.emplace_back(form);
  }
}
