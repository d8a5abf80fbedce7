#pragma once
// TNumEdit: the single-line edit in which the forms take weights, quantities,
// codes and other numbers. It accepts only what can make a number, keeps the
// number of decimals, toggles the sign with the minus key, checks a range when
// the focus leaves it and, while it has no focus, paints its value formatted
// (with thousands separators when asked) and aligned. With the focus it shows
// the raw text being typed.
//
// Key filter, for each typed character (after OnKeyPress): "," and "." become
// the decimal separator; only digits, the separator, "-", Backspace and the
// clipboard keys pass, anything else beeps; nothing goes in front of a minus
// sign; "-" toggles the sign unless the whole text is selected; a second
// separator moves the caret past the first, and a new one cuts the text to
// Decimals characters after it; a digit typed into a full decimal part pushes
// the last decimal out, or beeps at the end. Backspace, copy, cut and paste
// are never limited by the decimals. Enter and Esc go on to the form.

#include <QLineEdit>
#include <exception>
#include <functional>

#include "platform/ui/UiTypes.h"


class TNumEdit : public QLineEdit {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(QObject* Sender)>;
  // Key may be changed; 0 swallows the key.
  using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
  // Key may be changed; a null character swallows the key.
  using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;

  explicit TNumEdit(QWidget* parent = nullptr);

  // The number read from the text: every digit and the first decimal separator
  // are kept, everything else is dropped; the number is negative when the text
  // starts with "-". An empty text reads 0. EConvertError when the digits do
  // not fit a double.
  double Value() const;
  // Writes the number in fixed notation with Decimals decimals, no thousands
  // separators; selects the whole text when focused.
  void SetValue(double value);

  int Decimals() const { return decimals_; }
  void SetDecimals(int decimals);  // 0 to 255
  double MinValue() const { return minValue_; }
  void SetMinValue(double value) { minValue_ = value; }
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value) { maxValue_ = value; }
  bool ShowSeparator() const { return showSeparator_; }
  void SetShowSeparator(bool show);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

  // The range applies when MinValue or MaxValue is not 0. A MaxValue below
  // MinValue is read as no upper end, so the field can always be left with a
  // value of at least MinValue.
  bool HasRange() const { return minValue_ != 0 || maxValue_ != 0; }
  bool InRange(double value) const;

  // The text painted while the control has no focus.
  QString DisplayText() const;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;  // not called while the value is out of range
  TNotifyEvent OnOutOfRange;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;  // runs before the control's own key filter

  // Where an exception escaping an event handler goes (a silent abort is
  // never reported). The application's exception dialog installs itself here;
  // without it the message is logged.
  static void SetExceptionHandler(std::function<void(std::exception_ptr)> handler);

 signals:
  // Every refused key and every out-of-range exit without a handler beeps.
  void beeped();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Beep();
  // The key filter for one typed character.
  void FilterKey(QChar key, QKeyEvent* event);
  bool WholeTextSelected() const;
  void ToggleSign();
  void TypeDecimalSeparator();
  void TypeDigit(QChar digit);
  QString FormattedText(double value, bool separators) const;
  bool ReadValue(double& value) const;  // false where Value() would throw
  // Runs an event handler the way every handler runs: a silent abort or an
  // error comes back as false, errors also going to the exception handler.
  bool RunHandler(const std::function<void()>& handler);
  bool CanTakeFocusBack() const;
  // Runs OnKeyDown or OnKeyUp; true when it cleared the key or failed.
  bool SwallowedBy(const TKeyEvent& handler, QKeyEvent* event);

  int decimals_ = 2;
  double minValue_ = 0;
  double maxValue_ = 0;
  bool showSeparator_ = true;
  TAlignment alignment_ = TAlignment::taRightJustify;
  bool entered_ = false;          // between our entry and exit handling
  bool selectOnClick_ = false;    // the click that gave the focus selects all
  bool takingFocusBack_ = false;  // re-entry from a refused exit
};
