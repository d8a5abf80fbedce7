#pragma once
// The library's application object, the screen, and the main-thread services.
//
// Ownership: a component owns what it creates. Controls are Qt children of their
// parent; a form owned by a form is a child window of it; a form owned by the
// application (or any other object) is freed when its owner goes. Freeing the
// owner frees them all (TApplication::FreeOwnedComponents at unload).
//
// Exceptions: every event handler of every form and control runs inside
// TApplication::RunEvent. The silent abort (EAbort) is swallowed; any other
// error goes to the handler the library installs (OnException), or, with none,
// to a plain error message.
//
// Threads: forms live on the main thread. A worker calls Synchronize
// (platform/rtl/Threads.h) to run a routine there and waits for it; an exception
// of the routine is raised again in the worker.

#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/UiTypes.h"

class TForm;

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;

class TApplication : public QObject {
  Q_OBJECT
 public:
  // The one application object of the library (created on first use, on the main thread).
  static TApplication& Instance();

  QString Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }

  // Runs an event handler as the message loop would: a silent abort ends it
  // quietly, any other error reaches HandleException. Returns false when the
  // handler raised.
  bool RunEvent(TObject* sender, const std::function<void()>& handler);
  // Reports the exception being handled (call from inside a catch block).
  void HandleException(TObject* sender);
  // Shows an error as the default handler does (a message box with the text).
  void ShowException(const Exception& e);
  // The library's exception handler (the exception dialog). Errors of the
  // handler itself are shown with ShowException.
  TExceptionEvent OnException;

  // Lets pending events run (repaints, queued calls, timers that are due).
  void ProcessMessages();
  // Processes events and the workers' synchronised calls until done() holds
  // or timeoutMs passes (-1: no limit); returns done(). Used where the main
  // thread waits for workers that may need it (WaitWhileProcessing).
  bool WaitProcessing(const std::function<bool()>& done, int timeoutMs = -1);

  // Windows-style message box through the dialog service: flags MB_*; returns ID*.
  int MessageBox(const QString& text, const QString& caption, unsigned flags = MB_OK);

  // Creates a form owned by the application and runs its creation event.
  template <class T, class... A>
  T* CreateForm(A&&... args);

  // Takes `component` into the application's ownership (freed by FreeOwnedComponents).
  void Own(QObject* component);
  // Frees every form and component the application owns (library unload).
  void FreeOwnedComponents();

  bool IsMainThread() const;

 private:
  TApplication();
  void Report(TObject* sender, const Exception& e);
  QString title_;
};

inline TApplication& Application() { return TApplication::Instance(); }

// Queues `routine` to run on the main thread without waiting, inside the
// application's exception handler (RunEvent).
void Queue(const std::function<void()>& routine);

// The screen: open forms, the active form, the mouse cursor.
class TScreen {
 public:
  static TScreen& Instance();
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  TForm* ActiveForm() const { return activeForm_; }
  QWidget* ActiveControl() const;
  std::vector<TForm*> Forms() const;
  int FormCount() const { return int(Forms().size()); }

  // Bookkeeping of forms (TForm calls these).
  void AddForm(TForm* form);
  void RemoveForm(TForm* form);
  void SetActiveForm(TForm* form);

 private:
  TCursor cursor_ = TCursor::crDefault;
  QPointer<TForm> activeForm_;
  std::vector<QPointer<TForm>> forms_;
};

inline TScreen& Screen() { return TScreen::Instance(); }

// Sets the screen cursor for a scope and puts the default back at its end,
// also when the scope ends with an exception.
class TCursorScope {
 public:
  explicit TCursorScope(TCursor cursor = TCursor::crHourGlass) { Screen().SetCursor(cursor); }
  ~TCursorScope() { Screen().SetCursor(TCursor::crDefault); }
  TCursorScope(const TCursorScope&) = delete;
  TCursorScope& operator=(const TCursorScope&) = delete;
};

#include "platform/ui/Forms.h"

template <class T, class... A>
T* TApplication::CreateForm(A&&... args) {
  return TForm::Create<T>(this, std::forward<A>(args)...);
}
