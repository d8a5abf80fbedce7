#pragma once
// Standard controls: labels, edits, memos, buttons, check boxes, radio
// buttons and groups, combo and list boxes, group boxes.
//
// Programmatic changes fire the control's events at once, with errors going to
// the caller (setting Checked fires OnClick, setting ItemIndex of a radio group
// fires OnClick, setting Text of an edit fires OnChange); what a person does
// fires them inside the application's exception handler.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "platform/ui/Controls.h"

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum class TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TWinControl<QLabel> {
  Q_OBJECT
 public:
  explicit TLabel(QWidget* parent, const QString& name = {}, const QString& caption = {});
  QString Caption() const override { return caption_; }
  void SetCaption(const QString& caption) override;
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout l);
  bool WordWrap() const { return wordWrap(); }
  void SetWordWrap(bool on);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  bool Transparent() const { return !autoFillBackground(); }
  void SetTransparent(bool on) { setAutoFillBackground(!on); }
  bool ShowAccelChar = true;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void Refresh();
  QString caption_;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TTextLayout layout_ = TTextLayout::tlTop;
  bool autoSize_ = true;
};

// The single-line edit (plain or upper-case). TNumEdit and other special edits
// derive from it and override KeyPress, DoEnter, DoExit and paintEvent.
class TEdit : public TWinControl<QLineEdit> {
  Q_OBJECT
 public:
  explicit TEdit(QWidget* parent, const QString& name = {});
  QString Text() const { return text(); }
  void SetText(const QString& text);
  QString Caption() const override { return Text(); }
  void SetCaption(const QString& c) override { SetText(c); }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);
  // Virtual: a data-aware control keeps read-only in its data link.
  virtual bool ReadOnly() const { return isReadOnly(); }
  virtual void SetReadOnly(bool on) { setReadOnly(on); }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase c);
  QChar PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(QChar c);
  TAlignment Alignment() const;
  void SetAlignment(TAlignment a);
  bool AutoSelect = true;
  bool Modified = false;

  int SelStart() const;
  void SetSelStart(int pos);
  int SelLength() const;
  void SetSelLength(int len);
  QString SelText() const { return selectedText(); }
  void SelectAll() { selectAll(); }
  void Clear() { SetText(QString()); }

  void DoEnter() override;
  // Runs OnChange (programmatic and user changes).
  virtual void Change();

 protected:
  QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
  QString ApplyCase(const QString& text) const;

 private:
  int maxLength_ = 0;
  TEditCharCase charCase_ = TEditCharCase::ecNormal;
  QChar passwordChar_;
};

class TMemo;

// The memo's wrap model, the one TMemo::Lines() uses: the lines of a text (CR
// LF, LF or CR break lines; a closing break leaves no empty last line) wrapped
// at `width` characters (0 or less: the typed lines). A line longer than the
// width breaks after its last blank that fits; blanks reaching past the width
// stay at the end of the line they follow; a word longer than the width is
// broken at the width. Code that lays a text out as a memo would (a padded
// copy that must not touch the memo) gets the memo's very lines.
QStringList MemoWrapLines(const QString& text, int width);

// The lines of a memo, read and written in place (Memo1->Lines().Add(...)),
// as the workstation's memo gives them: a last line left empty by a closing
// line break is not counted ("abc" CR LF is one line), Add after such a break
// keeps one at the end and Add to a text without one adds none, and Text()
// ends every line with CR LF. With word wrap on and a wrap width set, the lines
// are the wrapped ones (see TMemo::SetWrapWidth), and Insert and Delete work on
// them as the control does: inserting at a wrapped line breaks the text there.
class TMemoLines {
 public:
  explicit TMemoLines(TMemo* memo) : m_(memo) {}
  int Count() const;
  // "" outside 0 .. Count() - 1.
  QString Strings(int index) const;
  QString operator[](int index) const { return Strings(index); }
  void Add(const QString& line);
  // Out of range does nothing.
  void Insert(int index, const QString& line);
  // The line and the break after it; the last line leaves the break before it.
  void Delete(int index);
  void Clear();
  QString Text() const;
  // The memo's text exactly (CR LF, LF or CR break lines).
  void SetText(const QString& text);
  QStringList List() const;
  // As Clear and then Add for each line.
  void Assign(const QStringList& lines);

 private:
  TMemo* m_;
};

class TMemo : public TWinControl<QPlainTextEdit> {
  Q_OBJECT
 public:
  explicit TMemo(QWidget* parent, const QString& name = {});
  TMemoLines Lines() { return TMemoLines(this); }
  // The text with CR LF between lines, as the workstation's memo gives it (a
  // typed break at the end is kept). Lengths and cuts of the text count them.
  QString Text() const;
  // CR LF, LF and CR each break a line.
  void SetText(const QString& text);
  QString Caption() const override { return Text(); }
  void SetCaption(const QString& c) override { SetText(c); }
  // At most this many characters of Text() (a line break counts 2; 0: no
  // limit); longer texts and pastes are cut.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);
  // Virtual: a data-aware control keeps read-only in its data link.
  virtual bool ReadOnly() const { return isReadOnly(); }
  virtual void SetReadOnly(bool on) { setReadOnly(on); }
  // On by default, as on the workstation.
  bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
  void SetWordWrap(bool on) { setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }
  // The width in characters at which Lines() wraps while word wrap is on (0,
  // the default: Lines() gives the typed lines). A line longer than the width
  // breaks after its last blank that fits; blanks reaching past the width stay
  // at the end of the line they follow; a word longer than the width is broken
  // at the width. So code that reads the lines gets the same lines on every
  // workstation, whatever its fonts; the screen wraps at the control's width.
  int WrapWidth() const { return wrapWidth_; }
  void SetWrapWidth(int characters) { wrapWidth_ = std::max(0, characters); }
  // The width Lines() wraps at as the memo stands (0 with word wrap off):
  // MemoWrapLines(text, LinesWidth()) are the lines the memo would give for text.
  int LinesWidth() const { return WordWrap() ? wrapWidth_ : 0; }
  bool WantReturns = true;
  bool WantTabs() const { return !tabChangesFocus(); }
  void SetWantTabs(bool on) { setTabChangesFocus(!on); }
  bool Modified = false;
  void Clear() { SetText(QString()); }
  void SelectAll() { selectAll(); }

  bool IsMemo() const override { return true; }
  bool WantsKey(Word vk) const override;
  void KeyPress(QChar& key) override;
  virtual void Change();

 protected:
  QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
  // Puts a text given with any line breaks into the control as a change of
  // its text (what a data-aware memo reads from its field).
  void ShowText(const QString& text);

 private:
  friend class TMemoLines;
  // A line as Lines() sees it: where it starts in the control's text (lines
  // broken by LF only) and how long it is.
  struct TLinePlace {
    qsizetype start, length;
  };
  // Every line the control holds, the empty one after a closing break included.
  std::vector<TLinePlace> LinePlaces() const;
  // Replaces the control's text (lines broken by LF) as SetText does.
  void SetPlain(const QString& plain);
  void EnforceLimit();
  int maxLength_ = 0;
  int wrapWidth_ = 0;
  bool inChange_ = false;
};

// For the time of a scope a memo holds another text: the scope keeps the
// memo's exact text (line breaks and blanks at its ends included) and its
// Modified flag, and puts both back when it ends, also when an exception ends
// it. A print that joins an observation into the memo leaves the memo as the
// person typed it, whatever stopped the print.
class TMemoTextScope {
 public:
  TMemoTextScope(TMemo& memo, const QString& text);
  ~TMemoTextScope();
  TMemoTextScope(const TMemoTextScope&) = delete;
  TMemoTextScope& operator=(const TMemoTextScope&) = delete;
  // The text the memo held when the scope began.
  const QString& Saved() const { return saved_; }

 private:
  TMemo& memo_;
  QString saved_;
  bool modified_;
};

class TButton : public TWinControl<QPushButton> {
  Q_OBJECT
 public:
  explicit TButton(QWidget* parent, const QString& name = {}, const QString& caption = {});
  QString Caption() const override { return text(); }
  void SetCaption(const QString& c) override { setText(c); }
  // Enter anywhere on the form clicks the default button, Esc the cancel button.
  bool Default() const { return default_; }
  void SetDefault(bool on) { default_ = on; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }
  // Clicking sets the form's modal result (before OnClick runs).
  int ModalResult = mrNone;
  void SetGlyph(const QIcon& icon) { setIcon(icon); }
  void Click() override;

 private:
  bool default_ = false;
  bool cancel_ = false;
};

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
class TBitBtn : public TButton {
  Q_OBJECT
 public:
  using TButton::TButton;
  void SetKind(TBitBtnKind kind);
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
class TCheckBox : public TWinControl<QCheckBox> {
  Q_OBJECT
 public:
  explicit TCheckBox(QWidget* parent, const QString& name = {}, const QString& caption = {});
  QString Caption() const override { return text(); }
  void SetCaption(const QString& c) override { setText(c); }
  bool Checked() const { return checkState() == Qt::Checked; }
  // Fires OnClick (and OnChange) when the state changes.
  void SetChecked(bool on);
  TCheckBoxState State() const;
  void SetState(TCheckBoxState s);
  bool AllowGrayed() const { return isTristate(); }
  void SetAllowGrayed(bool on) { setTristate(on); }
  bool ReadOnly = false;
  void ClickByUser() override;
  // The state changed: OnClick, then OnChange.
  virtual void Changed();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};

class TRadioButton : public TWinControl<QRadioButton> {
  Q_OBJECT
 public:
  explicit TRadioButton(QWidget* parent, const QString& name = {}, const QString& caption = {});
  QString Caption() const override { return text(); }
  void SetCaption(const QString& c) override { setText(c); }
  bool Checked() const { return isChecked(); }
  void SetChecked(bool on);
  void ClickByUser() override;
};

enum class TComboBoxStyle { csDropDown, csDropDownList, csSimple };
class TComboBox : public TWinControl<QComboBox> {
  Q_OBJECT
 public:
  explicit TComboBox(QWidget* parent, const QString& name = {});
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle s);
  QStringList Items() const;
  void SetItems(const QStringList& items);
  void AddItem(const QString& item) { addItem(item); }
  void ClearItems() { clear(); }
  int ItemIndex() const { return currentIndex(); }
  // Does not fire OnChange (as a person's choice does).
  void SetItemIndex(int index);
  QString Text() const { return currentText(); }
  void SetText(const QString& text);
  QString Caption() const override { return Text(); }
  void SetCaption(const QString& c) override { SetText(c); }
  TEditCharCase CharCase = TEditCharCase::ecNormal;
  bool ReadOnly = false;
  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int n) { setMaxVisibleItems(n); }
  TNotifyEvent OnSelect, OnCloseUp, OnDropDown;
  // A person chose an item: OnChange, then OnSelect.
  void SelectByUser(int index);

  bool SetTextProperty(const QString& name, const QString& value) override;
  QString TextProperty(const QString& name) const override;
  void showPopup() override;
  void hidePopup() override;

 protected:
  QPalette::ColorRole ColorRole() const override { return QPalette::Base; }

 private:
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
};

class TListBox : public TWinControl<QListWidget> {
  Q_OBJECT
 public:
  explicit TListBox(QWidget* parent, const QString& name = {});
  QStringList Items() const;
  void SetItems(const QStringList& items);
  int ItemIndex() const { return currentRow(); }
  void SetItemIndex(int index) { setCurrentRow(index); }
  bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
  void SetMultiSelect(bool on);
  bool Selected(int index) const;
  void SetSelected(int index, bool on);
  int SelCount() const { return int(selectedItems().size()); }
  int Count() const { return count(); }

 protected:
  QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
};

class TGroupBox : public TWinControl<QGroupBox> {
  Q_OBJECT
 public:
  explicit TGroupBox(QWidget* parent, const QString& name = {}, const QString& caption = {});
  QString Caption() const override { return title(); }
  void SetCaption(const QString& c) override { setTitle(c); }
  bool IsContainer() const override { return true; }
};

// Radio group: one choice among Items; Values give each item its stored value.
class TRadioGroup : public TWinControl<QGroupBox> {
  Q_OBJECT
 public:
  explicit TRadioGroup(QWidget* parent, const QString& name = {}, const QString& caption = {});
  QString Caption() const override { return title(); }
  void SetCaption(const QString& c) override { setTitle(c); }
  QStringList Items() const { return items_; }
  void SetItems(const QStringList& items);
  QStringList Values() const { return values_; }
  void SetValues(const QStringList& values) { values_ = values; }
  int ItemIndex() const { return index_; }
  // Fires OnClick (and OnChange) when the choice changes.
  void SetItemIndex(int index);
  // The value of the chosen item (its caption when there are no values; "" when none).
  QString Value() const;
  void SetValue(const QString& value);
  int Columns() const { return columns_; }
  void SetColumns(int n);
  bool ReadOnly = false;
  int Count() const { return int(items_.size()); }
  QRadioButton* Buttons(int index) const { return buttons_.at(size_t(index)); }
  void ClickByUser() override {}
  // A person chose an item.
  void ChooseByUser(int index);

  bool SetTextProperty(const QString& name, const QString& value) override;
  QString TextProperty(const QString& name) const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  virtual void Changed();

 private:
  void Rebuild();
  void ArrangeButtons();
  void ShowIndex();
  QStringList items_, values_;
  std::vector<QRadioButton*> buttons_;
  int index_ = -1;
  int columns_ = 1;
};
