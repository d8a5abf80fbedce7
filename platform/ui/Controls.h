#pragma once
// What every control shares: position, size and alignment in its parent,
// enabled, visible, colour, font, hint, tab order and stop, focus, pop-up menu,
// tag, and the events OnClick, OnDblClick, OnEnter, OnExit, OnChange,
// OnKeyDown, OnKeyPress, OnKeyUp.
//
// Each control is a Qt widget with TControl mixed in (TWinControl<QLineEdit>
// and so on). Controls are placed absolutely (Left/Top/Width/Height) or by
// Align inside their parent. Keys reach a control through its form (see
// Forms.h): menu short cuts first, then the default and cancel buttons, then
// the form's key preview, then the control's KeyDown/KeyPress, which a control
// class may override to filter what is typed.

#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <typeinfo>
#include <vector>

#include "platform/ui/UiTypes.h"

class TPopupMenu;
class TForm;

// A font of a control, read and written in place (lblMsg->Font().SetSize(19)).
class TFont {
 public:
  explicit TFont(QWidget* owner) : w_(owner) {}
  QString Name() const;
  void SetName(const QString& name);
  int Size() const;  // points
  void SetSize(int points);
  int Height() const;  // pixels, negative as the forms write it
  void SetHeight(int height);
  TColor Color() const;
  void SetColor(TColor color);
  bool Bold() const;
  void SetBold(bool on);
  bool Italic() const;
  void SetItalic(bool on);
  bool Underline() const;
  void SetUnderline(bool on);
  void Assign(const QFont& font);

 private:
  QWidget* w_;
};

// Texts of a component by property name ("Caption", "Hint", "Text", "Items",
// "Title.<field>", "Panels.<n>"...): the translation dispatcher sets them.
class TTextProperties {
 public:
  virtual ~TTextProperties() = default;
  virtual bool SetTextProperty(const QString& name, const QString& value) = 0;
  virtual QString TextProperty(const QString& name) const = 0;
};

class TControl : public TTextProperties {
 public:
  virtual ~TControl();

  TNotifyEvent OnClick, OnDblClick, OnEnter, OnExit, OnChange;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TPopupMenu* PopupMenu = nullptr;
  int Tag = 0;

  virtual QWidget* Widget() = 0;
  // The control's class name ("TSpeedButton", "TDBGrid", ...).
  QString ClassName() const { return ui::DemangledClassName(typeid(*this).name()); }
  const QWidget* Widget() const { return const_cast<TControl*>(this)->Widget(); }
  QString Name() const { return Widget()->objectName(); }
  void SetName(const QString& name) { Widget()->setObjectName(name); }

  // ---- placement ----
  int Left() const;
  int Top() const;
  int Width() const { return Widget()->width(); }
  int Height() const { return Widget()->height(); }
  void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
  void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
  void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
  void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
  void SetBounds(int left, int top, int width, int height);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  QWidget* Parent() const { return Widget()->parentWidget(); }
  void SetParent(QWidget* parent);

  // ---- state ----
  bool Enabled() const { return !Widget()->testAttribute(Qt::WA_ForceDisabled); }
  void SetEnabled(bool enabled);
  bool Visible() const { return !Widget()->isHidden(); }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  QString Hint() const { return Widget()->toolTip(); }
  void SetHint(const QString& hint) { Widget()->setToolTip(hint); }
  bool ShowHint = true;
  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);
  TFont Font() { return TFont(Widget()); }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

  // ---- focus ----
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool on);
  // Visible and enabled up to its form.
  bool CanFocus() const;
  bool Focused() const;
  // Raises EInvalidOperation when the control cannot take the focus.
  void SetFocus();

  // ---- key and focus hooks (override to filter; the defaults fire the events) ----
  virtual void KeyDown(Word& key, TShiftState shift);
  virtual void KeyPress(QChar& key);
  virtual void KeyUp(Word& key, TShiftState shift);
  // Keys the control handles itself instead of the form (Enter in a memo).
  virtual bool WantsKey(Word vk) const;
  virtual void DoEnter();
  // Raising EAbort here refuses to let the focus go: it stays on the control
  // and no error shows.
  virtual void DoExit();
  // Gives pending edits to the data (data-aware controls write their field).
  virtual void UpdateRecordOnExit() {}
  // Whether focus traversal goes into the control's children.
  virtual bool IsContainer() const { return false; }
  // Enter as Tab: a memo may keep its line break; a grid moves to its next column.
  virtual bool IsMemo() const { return false; }
  virtual bool AdvanceColumn() { return false; }

  // Programmatic click: runs OnClick directly (errors go to the caller).
  virtual void Click();
  // What a person's click does (a check box toggles, then clicks).
  virtual void ClickByUser() { Click(); }
  // Runs a handler as a user event (inside the application's exception handler).
  void RunUserEvent(const TNotifyEvent& handler);

  bool SetTextProperty(const QString& name, const QString& value) override;
  QString TextProperty(const QString& name) const override;
  virtual QString Caption() const { return Widget()->windowTitle(); }
  virtual void SetCaption(const QString& caption) { Widget()->setWindowTitle(caption); }

  // The TControl of a widget (nullptr for plain Qt widgets).
  static TControl* Of(QWidget* w);
  static const TControl* Of(const QWidget* w);
  // The nearest control that holds `w` (w itself or an ancestor): the inner
  // line edit of a combo box maps to the combo box.
  static TControl* Owning(QWidget* w);

 protected:
  // Called once from the concrete control's constructor.
  void InitControl(QWidget* self);
  // The palette role the colour paints (Window for containers, Base for edits).
  virtual QPalette::ColorRole ColorRole() const { return QPalette::Window; }

 private:
  TAlign align_ = TAlign::alNone;
  TColor color_ = clDefault;
  TCursor cursor_ = TCursor::crDefault;
  bool tabStop_ = true;
};

// The control mixin over a Qt widget class.
template <class W>
class TWinControl : public W, public TControl {
 public:
  template <class... A>
  explicit TWinControl(QWidget* parent, A&&... args) : W(std::forward<A>(args)..., parent) {
    InitControl(this);
  }
  QWidget* Widget() override { return this; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
};

// ---- helpers used by containers and forms ----
// Places the aligned children of `container` (top, bottom, left, right, client).
void ArrangeAlignedChildren(QWidget* container);
// The controls of `container` in tab order, depth first through containers.
std::vector<QWidget*> TabOrderList(QWidget* container);
// Visible and enabled up to the window (or form) holding it.
bool CanFocusWidget(const QWidget* w);
// The form holding a widget (nullptr when it is in none).
TForm* ParentForm(const QWidget* w);
// Shows the pop-up menu of a control at a global position.
void PopupAt(TPopupMenu* menu, const QPoint& globalPos);
// Runs a double-click handler as a user event.
void RunControlDblClick(TControl* control);

#include "platform/ui/Controls_impl.h"
