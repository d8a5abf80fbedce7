#pragma once
// TForm: the base of every window of the library.
//
// A form is created with TForm::Create<T>(owner, ...) (or
// Application().CreateForm<T>()), which constructs it and then runs OnCreate;
// it is freed with Free() (or Release() from inside its own handlers), or with
// its owner. Free runs OnDestroy first.
//
// Show shows it; ShowModal shows it modally through the dialog service and
// returns its modal result (mrOk 1, mrCancel 2, mrYes 6, mrNo 7, ...). Setting
// ModalResult on a modal form closes it once the running handler returns:
// OnCloseQuery and OnClose run first, and a close action of caNone keeps it open
// with ModalResult back at 0. Close on a modal form sets ModalResult to mrCancel;
// on a modeless one it asks OnCloseQuery, runs OnClose and hides or frees the
// form by the close action.
//
// Keys: the form sees every key of its controls. Menu short cuts (the pop-up
// menus of the focused control and its parents, then the form's main menu) go
// first; then Enter clicks the focused or default button and Esc the cancel
// button; then, with KeyPreview, the form's OnKeyDown and OnKeyPress; then the
// control's own KeyDown and KeyPress. Setting the key to 0 (or QChar()) stops it.
// Tab and Shift+Tab move the focus in tab order (SelectNext).

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/UiTypes.h"

class QEventLoop;
class TMainMenu;
class TPopupMenu;

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum class TFormStyle { fsNormal, fsStayOnTop };

// Options of EnterAsTab (the forms' Enter-as-Tab handling differs by base form).
struct TEnterAsTabOptions {
  bool memoKeepsReturn = true;     // Enter in a memo is a line break
  bool withoutFocusMoves = true;   // Enter when no control has the focus moves it
  bool ignoreFocusErrors = false;  // an error of the focus move is swallowed
};

class TForm : public QWidget, public TTextProperties {
  Q_OBJECT
 public:
  // owner: the application (nullptr means the application), a form (the new
  // form is its child window) or any other object (the form is freed with it).
  explicit TForm(QObject* owner = nullptr);
  ~TForm() override;

  template <class T, class... A>
  static T* Create(QObject* owner, A&&... args) {
    T* form = new T(owner, std::forward<A>(args)...);
    form->DoCreate();
    return form;
  }

  // The class name the forms go by (TF_Login...), from the C++ type.
  QString ClassName() const;
  QString Name() const { return objectName(); }
  void SetName(const QString& name) { setObjectName(name); }
  QObject* Owner() const { return owner_; }

  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString& caption) { setWindowTitle(caption); }

  // ---- lifecycle ----
  void Show();
  void Hide();
  int ShowModal();
  void Close();
  void Release();  // frees the form once the running handlers are done
  void Free();     // runs OnDestroy and frees the form now
  bool Visible() const { return isVisible(); }
  bool Modal() const { return modal_; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result);
  bool CloseQuery();

  // ---- appearance and placement ----
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  unsigned BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(unsigned icons);
  TPosition Position = TPosition::poDesigned;
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFont Font() { return TFont(this); }
  int Left() const { return x(); }
  int Top() const { return y(); }
  int Width() const { return width(); }
  int Height() const { return height(); }
  void SetBounds(int left, int top, int width, int height);
  void SetWidth(int w) { resize(w, height()); }
  void SetHeight(int h) { resize(width(), h); }
  int ClientWidth() const { return width(); }
  int ClientHeight() const { return height() - ClientTop(); }
  void SetClientSize(int w, int h) { resize(w, h + ClientTop()); }
  int ClientTop() const;

  // ---- menus ----
  TPopupMenu* PopupMenu = nullptr;
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);

  // ---- focus ----
  bool KeyPreview = false;
  // The control with the focus (nullptr when none).
  QWidget* ActiveControl() const { return activeControl_; }
  // nullptr takes the focus off the focused control (its exit handler runs).
  void SetActiveControl(QWidget* control);
  // Moves the focus to `control` (exit and enter handlers run).
  void FocusControl(QWidget* control);
  // Focuses the control after (or before) `current` in tab order; false when none.
  bool SelectNext(QWidget* current, bool forward = true, bool checkTabStop = true);
  void SelectFirst();
  // Enter as Tab for a FormKeyPress handler: on Enter, a focused grid moves its
  // selected column one to the right (wrapping; the key goes on to the grid);
  // otherwise the key is swallowed and the focus moves to the next control.
  void EnterAsTab(QChar& key, const TEnterAsTabOptions& options = {});

  // ---- events ----
  TNotifyEvent OnCreate, OnShow, OnHide, OnActivate, OnDeactivate, OnDestroy, OnResize;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // What the dialog service records when the form is shown modally (message
  // forms give their text).
  virtual QString ScriptText() const { return {}; }

  bool SetTextProperty(const QString& name, const QString& value) override;
  QString TextProperty(const QString& name) const override;

  // Internal: the key pipeline and the modal loop.
  bool HandleKeyEvent(QWidget* receiver, class QKeyEvent* event);
  void ControlFocusedByQt(QWidget* now);
  void Activate();
  void Deactivate();
  void RunModalLoop();
  void EndModalLoop();
  // Ends the modal loop with `result` without the close handlers (a script
  // that left the form open).
  void AbortModal(int result);
  void DoCreate();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* e) override;

  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);
  virtual void DoDestroy();

 private:
  void CheckModalClose();
  // Runs the exit handler of the control losing the focus; false when it
  // refused with a silent abort (the focus stays on it, or goes where the
  // handler put it before refusing).
  bool ExitControl(QWidget* old);
  void CloseModal();
  void ApplyWindowFlags();
  void BringToFront();
  void PlaceOnShow();
  bool DispatchMenuShortCut(QWidget* receiver, Word key, TShiftState shift);
  bool DialogKey(QWidget* receiver, Word key, TShiftState shift);

  QPointer<QObject> owner_;
  QPointer<QWidget> activeControl_;
  // The control whose exit handler runs, and whether that handler placed the focus.
  QPointer<QWidget> exiting_;
  bool exitPlacedFocus_ = false;
  TMainMenu* menu_ = nullptr;
  QEventLoop* modalLoop_ = nullptr;
  int modalResult_ = mrNone;
  bool modal_ = false;
  bool created_ = false;
  bool destroyed_ = false;
  bool closeCheckPending_ = false;
  bool placed_ = false;
  TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
  unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TWindowState windowState_ = TWindowState::wsNormal;
  TFormStyle formStyle_ = TFormStyle::fsNormal;
  TColor color_ = clBtnFace;
};

// A frame: a panel with its own controls, queries and handlers, built by its
// class as a form is, that a form embeds under a name (F_FramePaletizar1)
// inside one of its controls. It has no border or caption of its own and
// takes its parent's colour. Its controls are its members under their own
// names; what a person does to them runs their handlers inside the
// application's exception handler, as on any form, and the form's keys (menu
// short cuts, Enter and Esc, key preview) see them as the form's own.
// The frame goes with its parent: forms it owns first (their OnDestroy runs),
// then its controls, then its queries and data sources.
class TFrame : public TWinControl<QFrame> {
  Q_OBJECT
 public:
  TFrame(QWidget* parent, const QString& name);
  ~TFrame() override;
  // The form the frame is embedded in (nullptr while it is in none).
  TForm* Form() const { return ParentForm(this); }
  bool IsContainer() const override { return true; }
};

