#include "platform/ui/NumEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtDebug>
#include <mutex>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The characters the key filter works on, as the keyboard delivers them.
constexpr char16_t kBackspace = 8;
constexpr char16_t kCopy = 3;    // Ctrl+C
constexpr char16_t kPaste = 22;  // Ctrl+V
constexpr char16_t kCut = 24;    // Ctrl+X
constexpr char16_t kEnter = 13;
constexpr char16_t kEscape = 27;
constexpr char16_t kDelete = 127;  // Ctrl+Backspace

// The character a key press types, or a null character for keys that type
// nothing (moves, Delete, function keys), which the edit handles itself.
QChar TypedCharacter(const QKeyEvent* e) {
  if (e->matches(QKeySequence::Copy)) return QChar(kCopy);
  if (e->matches(QKeySequence::Paste)) return QChar(kPaste);
  if (e->matches(QKeySequence::Cut)) return QChar(kCut);
  const auto mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  const bool control = mods & (Qt::ControlModifier | Qt::MetaModifier);
  switch (e->key()) {
    case Qt::Key_Backspace:
      return QChar(control ? kDelete : kBackspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QChar(kEnter);
    case Qt::Key_Escape:
      return QChar(kEscape);
    default:
      break;
  }
  if (mods & Qt::AltModifier) return QChar();
  if (control) {
    // Ctrl with a letter types that letter's control character.
    if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) return QChar(char16_t(e->key() - Qt::Key_A + 1));
    return QChar();
  }
  const QString text = e->text();
  if (text.size() != 1 || text[0].unicode() < 32 || text[0].unicode() == kDelete) return QChar();
  return text[0];
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// -1, 0 or 1: the sign of the number the text makes.
int TextSign(const QString& text) {
  for (QChar c : text)
    if (c >= u'1' && c <= u'9') return text.startsWith(u'-') ? -1 : 1;
  return 0;
}

// The characters of the text that make the number: every digit and the first
// decimal separator.
QString NumberCharacters(const QString& text, QChar separator) {
  QString kept;
  bool point = false;
  for (QChar c : text) {
    if (IsDigit(c)) {
      kept.append(c);
    } else if (c == separator && !point) {
      kept.append(c);
      point = true;
    }
  }
  return kept;
}

// Focus moves that leave the control the focus within its form: another
// window, a pop-up menu, the menu bar.
bool StaysInControl(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
         reason == Qt::MenuBarFocusReason;
}

Qt::Alignment Horizontal(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taLeftJustify:
      return Qt::AlignLeft;
    case TAlignment::taCenter:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignRight;
  }
}

std::mutex handlerMutex;
std::function<void(std::exception_ptr)>& ExceptionHandler() {
  static std::function<void(std::exception_ptr)> handler;
  return handler;
}

// The control whose exit is being handled: another numeric edit that gets the
// focus meanwhile (through a message box the handler shows) does not run its
// entry handling, so that the focus can come back here without a second check.
TNumEdit* exiting = nullptr;

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
  QLineEdit::setAlignment(Horizontal(alignment_) | Qt::AlignVCenter);
  // Every typed character goes through the key filter: no input-method
  // composition and no dropped text around it.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAcceptDrops(false);
}

void TNumEdit::SetExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  std::lock_guard lock(handlerMutex);
  ExceptionHandler() = std::move(handler);
}

double TNumEdit::Value() const {
  const QString t = text();
  // A control that got a name and no text shows its name.
  if (!objectName().isEmpty() && t == objectName()) return 0;
  const QChar separator = FormatSettings().DecimalSeparator;
  const QString kept = NumberCharacters(t, separator);
  double value = StrToFloat(u'0' + kept);
  if (!kept.isEmpty() && t.startsWith(u'-')) value = -value;
  return value;
}

QString TNumEdit::FormattedText(double value, bool separators) const {
  const int decimals = std::min(decimals_, 18);
  const QString zeros = decimals > 0 ? u'.' + QString(decimals, u'0') : QString();
  return FormatFloat(QString(separators ? QStringLiteral("#,##0") : QStringLiteral("0")) + zeros, value);
}

bool TNumEdit::ReadValue(double& value) const {
  try {
    value = Value();
    return true;
  } catch (const Exception&) {
    return false;  // digits beyond any number
  }
}

QString TNumEdit::DisplayText() const {
  double value;
  return ReadValue(value) ? FormattedText(value, showSeparator_) : text();
}

void TNumEdit::SetValue(double value) {
  setText(FormattedText(value, false));
  if (hasFocus()) selectAll();
  update();
}

void TNumEdit::SetDecimals(int decimals) {
  decimals = std::clamp(decimals, 0, 255);
  if (decimals == decimals_) return;
  double value;
  const bool readable = ReadValue(value);
  decimals_ = decimals;
  if (readable) setText(FormattedText(value, false));
  if (hasFocus()) selectAll();
  update();
}

void TNumEdit::SetShowSeparator(bool show) {
  if (show == showSeparator_) return;
  showSeparator_ = show;
  update();
}

void TNumEdit::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  QLineEdit::setAlignment(Horizontal(alignment) | Qt::AlignVCenter);
  if (hasFocus()) selectAll();
  update();
}

bool TNumEdit::InRange(double value) const {
  if (!HasRange()) return true;
  if (value < minValue_) return false;
  return maxValue_ < minValue_ || value <= maxValue_;
}

void TNumEdit::Beep() {
  QApplication::beep();
  emit beeped();
}

bool TNumEdit::RunHandler(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const EAbort&) {
    return false;
  } catch (...) {
    std::function<void(std::exception_ptr)> report;
    {
      std::lock_guard lock(handlerMutex);
      report = ExceptionHandler();
    }
    if (report) {
      report(std::current_exception());
    } else {
      try {
        throw;
      } catch (const std::exception& e) {
        qWarning("%s: %s", qPrintable(objectName()), e.what());
      } catch (...) {
        qWarning("%s: unknown error in an event handler", qPrintable(objectName()));
      }
    }
    return false;
  }
}

// ---------------------------------------------------------------- keys

bool TNumEdit::SwallowedBy(const TKeyEvent& handler, QKeyEvent* event) {
  if (!handler) return false;
  int key = event->key();
  if (RunHandler([&] { handler(this, key, event->modifiers()); }) && key != 0) return false;
  event->accept();
  return true;
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
  if (SwallowedBy(OnKeyDown, event)) return;
  QChar key = TypedCharacter(event);
  if (key.isNull()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (OnKeyPress && (!RunHandler([&] { OnKeyPress(this, key); }) || key.isNull())) {
    event->accept();
    return;
  }
  FilterKey(key, event);
}

void TNumEdit::keyReleaseEvent(QKeyEvent* event) {
  if (!SwallowedBy(OnKeyUp, event)) QLineEdit::keyReleaseEvent(event);
}

bool TNumEdit::WholeTextSelected() const { return selectedText().size() == text().size(); }

void TNumEdit::FilterKey(QChar key, QKeyEvent* event) {
  const QChar separator = FormatSettings().DecimalSeparator;
  event->accept();
  // Enter and Esc belong to the form (Enter as Tab, default and cancel
  // buttons), which in this toolkit sees them after the control: hand them on.
  if (key == QChar(kEnter) || key == QChar(kEscape)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (key == u',' || key == u'.') key = separator;
  const char16_t k = key.unicode();
  const bool allowed = IsDigit(key) || key == separator || key == u'-' || k == kBackspace || k == kCopy ||
                       k == kPaste || k == kCut;
  if (!allowed) return Beep();
  // A read-only control can be copied from and changes in no other way.
  if (isReadOnly()) {
    if (k == kCopy) return copy();
    return Beep();
  }
  // Nothing can be typed in front of the sign.
  if (key != u'-' && cursorPosition() == 0 && !hasSelectedText() && TextSign(text()) < 0) return Beep();
  if (key == separator && decimals_ == 0) return Beep();
  switch (k) {
    case kBackspace:
      return backspace();
    case kCopy:
      return copy();
    case kPaste:
      return paste();
    case kCut:
      return cut();
    default:
      break;
  }
  if (key == u'-' && !WholeTextSelected()) return ToggleSign();
  if (key == separator) return TypeDecimalSeparator();
  if (IsDigit(key)) return TypeDigit(key);
  insert(QString(key));  // "-" over the whole text
}

void TNumEdit::ToggleSign() {
  const QString t = text();
  const int sign = TextSign(t);
  if (sign == 0) return;
  const int position = cursorPosition();
  if (sign < 0) {
    setText(t.mid(1));
    setCursorPosition(std::max(position - 1, 0));
  } else {
    if (t.size() >= maxLength()) return Beep();  // no room for the sign
    setText(u'-' + t);
    setCursorPosition(position + 1);
  }
}

void TNumEdit::TypeDecimalSeparator() {
  const QChar separator = FormatSettings().DecimalSeparator;
  const qsizetype existing = text().indexOf(separator);
  if (existing >= 0 && !WholeTextSelected()) {
    setCursorPosition(int(existing + 1));
    return;
  }
  if (existing < 0) {
    if (hasSelectedText() && !WholeTextSelected()) del();
    // At most Decimals characters may follow the new separator.
    const int position = cursorPosition();
    if (text().size() - position > decimals_) {
      setText(text().left(position + decimals_));
      setCursorPosition(position);
    }
  }
  insert(QString(separator));
}

void TNumEdit::TypeDigit(QChar digit) {
  const QString t = text();
  const qsizetype separator = t.indexOf(FormatSettings().DecimalSeparator);
  const int position = cursorPosition();
  if (separator >= 0 && position > separator && !hasSelectedText() && t.size() - separator - 1 >= decimals_) {
    // The decimal part is full: a digit typed inside it pushes the last one out.
    if (position == t.size()) return Beep();
    QString pushed = t.left(t.size() - 1);
    pushed.insert(position, digit);
    setText(pushed);
    setCursorPosition(position + 1);
    return;
  }
  insert(QString(digit));
}

// ---------------------------------------------------------------- focus

void TNumEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  if (takingFocusBack_) {
    entered_ = true;
    selectAll();
    return;
  }
  // Coming back to the window, or from a pop-up menu, is no entry.
  if (StaysInControl(reason) && (entered_ || reason != Qt::ActiveWindowFocusReason)) return;
  if (exiting && exiting != this) return;
  entered_ = true;
  double value;
  if (ReadValue(value)) setText(FormattedText(value, false));  // else left as typed
  if (OnEnter) RunHandler([&] { OnEnter(this); });
  selectAll();
  selectOnClick_ = reason == Qt::MouseFocusReason;
}

bool TNumEdit::CanTakeFocusBack() const {
  return isVisible() && isEnabled() && window()->isVisible() && !QCoreApplication::closingDown();
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  QLineEdit::focusOutEvent(event);
  selectOnClick_ = false;
  // Leaving the window or opening a pop-up menu is no exit.
  if (!entered_ || takingFocusBack_ || StaysInControl(reason)) return;
  entered_ = false;
  TNumEdit* const previous = exiting;
  exiting = this;
  bool leave = true;
  if (HasRange()) {
    leave = RunHandler([&] {
      if (InRange(Value())) return;
      if (OnOutOfRange)
        OnOutOfRange(this);
      else
        Beep();
      Abort();
    });
  }
  if (leave) {
    update();
    if (OnExit) leave = RunHandler([&] { OnExit(this); });
  }
  exiting = previous;
  if (!leave && CanTakeFocusBack()) {
    takingFocusBack_ = true;
    setFocus(Qt::OtherFocusReason);
    takingFocusBack_ = false;
    entered_ = hasFocus();
    selectAll();
  }
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  // The click that brought the focus selects the whole text, as Tab does.
  if (selectOnClick_) {
    selectOnClick_ = false;
    selectAll();
  }
}

void TNumEdit::hideEvent(QHideEvent* event) {
  // A form shown again enters its control afresh.
  entered_ = false;
  QLineEdit::hideEvent(event);
}

// ---------------------------------------------------------------- painting

void TNumEdit::paintEvent(QPaintEvent* event) {
  if (hasFocus()) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  // The text sits where the edit itself puts it: inside the frame's contents,
  // the text margins and the edit's small inner margin.
  QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
  area.adjust(2, 1, -2, -1);
  const QPalette::ColorGroup group = !isEnabled()      ? QPalette::Disabled
                                     : isActiveWindow() ? QPalette::Active
                                                        : QPalette::Inactive;
  painter.setFont(font());
  painter.setPen(palette().color(group, QPalette::Text));
  painter.setClipRect(area);
  painter.drawText(area, int(Horizontal(alignment_) | Qt::AlignVCenter) | Qt::TextSingleLine, DisplayText());
}
