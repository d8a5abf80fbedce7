/*
 * Translates keys, modifier states, shortcuts, colours and captions between Qt's forms and the
 * Windows-style values the controls work with. Key codes go both ways through one table, and
 * shortcut texts are written and read through one naming function, so the two directions stay in
 * step. A shortcut packs a key code into its low byte and the modifier flags above it. No function
 * keeps state, but system colours are looked up in the application's palette at each call, so a
 * caller that stores the result won't follow a later palette change.
 */
#include "platform/ui/UiTypes.h"

#include <QApplication>
#include <QPalette>
#include <QStringList>
#include <array>

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// Mouse button bits in the state are ignored, since Qt passes buttons separately.
Qt::KeyboardModifiers QtModifiers(TShiftState shift) {
  Qt::KeyboardModifiers m;
  if (shift & ssShift) m |= Qt::ShiftModifier;
  if (shift & ssAlt) m |= Qt::AltModifier;
  if (shift & ssCtrl) m |= Qt::ControlModifier;
  return m;
}

namespace {
struct KeyPair {
  int qt;
  Word vk;
};
// Order matters where several Qt keys share a code, because the reverse lookup takes the first
// match: VK_TAB gives Key_Tab, not Key_Backtab, and VK_RETURN gives Key_Return, not Key_Enter.
constexpr std::array<KeyPair, 26> kSpecialKeys{{
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},          {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},     {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},         {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Space, VK_SPACE},      {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_End, VK_END},          {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},            {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},       {Qt::Key_Insert, VK_INSERT},    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_OEM_PLUS},  {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
}};

struct KeyName {
  Word vk;
  const char* name;
};
constexpr std::array<KeyName, 16> kKeyNames{{
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},    {VK_END, "End"},
    {VK_HOME, "Home"},  {VK_LEFT, "Left"},   {VK_UP, "Up"},        {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},  {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},   {VK_PAUSE, "Pause"},
}};
}  // namespace

// Returns 0 for a key with no counterpart. Digits and letters pass unchanged because Qt numbers
// them by character code, as the virtual keys do.
Word VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers mods) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    if (mods & Qt::KeypadModifier) return Word(VK_NUMPAD0 + (qtKey - Qt::Key_0));
    return Word(qtKey);
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return Word(qtKey);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return Word(VK_F1 + (qtKey - Qt::Key_F1));
  // Must run before the table lookup, which would turn the keypad's plus into VK_OEM_PLUS instead
  // of VK_ADD.
  if (mods & Qt::KeypadModifier) {
    switch (qtKey) {
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Slash: return VK_DIVIDE;
      case Qt::Key_Period:
      case Qt::Key_Comma: return VK_DECIMAL;
      default: break;
    }
  }
  for (const auto& k : kSpecialKeys)
    if (k.qt == qtKey) return k.vk;
  return 0;
}

// The keypad origin is lost on the way back: VK_NUMPAD0 + 5 gives plain Key_5. Returns 0 for an
// unknown code.
int QtKeyFromVirtualKey(Word vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
  if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return Qt::Key_0 + (vk - VK_NUMPAD0);
  for (const auto& k : kSpecialKeys)
    if (k.vk == vk) return k.qt;
  return 0;
}

// A key above 0xFF gives 0, no shortcut, as its high bits would mix with the modifier flags.
TShortCut ShortCut(Word key, TShiftState shift) {
  if (key == 0 || key > 0xFF) return 0;
  TShortCut sc = key;
  if (shift & ssShift) sc |= scShift;
  if (shift & ssCtrl) sc |= scCtrl;
  if (shift & ssAlt) sc |= scAlt;
  return sc;
}

namespace {
// Empty for a key without a name; both shortcut conversions take that as "not usable".
QString KeyText(Word vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return QString(QChar(vk));
  if (vk >= VK_F1 && vk <= VK_F12) return QStringLiteral("F%1").arg(vk - VK_F1 + 1);
  for (const auto& k : kKeyNames)
    if (k.vk == vk) return QString::fromLatin1(k.name);
  return {};
}
}  // namespace

TShortCut TextToShortCut(const QString& text) {
  QString rest = text.trimmed();
  Word mods = 0;
  // Prefixes are taken off in any order and case: "shift+ctrl+f5" leaves "f5" with scShift and
  // scCtrl set.
  for (;;) {
    if (rest.startsWith(QLatin1String("Ctrl+"), Qt::CaseInsensitive)) {
      mods |= scCtrl;
      rest = rest.mid(5);
    } else if (rest.startsWith(QLatin1String("Shift+"), Qt::CaseInsensitive)) {
      mods |= scShift;
      rest = rest.mid(6);
    } else if (rest.startsWith(QLatin1String("Alt+"), Qt::CaseInsensitive)) {
      mods |= scAlt;
      rest = rest.mid(4);
    } else {
      break;
    }
  }
  if (rest.isEmpty()) return 0;
  // Trying the names KeyText gives ensures that a text from ShortCutToText reads back as the same
  // shortcut.
  for (Word vk = 1; vk <= 0xFF; ++vk) {
    const QString name = KeyText(vk);
    if (!name.isEmpty() && name.compare(rest, Qt::CaseInsensitive) == 0) return TShortCut(vk | mods);
  }
  // Long names are accepted only on reading: "Ctrl+Delete" is written back as "Ctrl+Del".
  if (rest.compare(QLatin1String("Return"), Qt::CaseInsensitive) == 0) return TShortCut(VK_RETURN | mods);
  if (rest.compare(QLatin1String("Escape"), Qt::CaseInsensitive) == 0) return TShortCut(VK_ESCAPE | mods);
  if (rest.compare(QLatin1String("Insert"), Qt::CaseInsensitive) == 0) return TShortCut(VK_INSERT | mods);
  if (rest.compare(QLatin1String("Delete"), Qt::CaseInsensitive) == 0) return TShortCut(VK_DELETE | mods);
  return 0;
}

// Modifiers come out in a fixed order, so "Ctrl+Shift+S" read and written again becomes
// "Shift+Ctrl+S".
QString ShortCutToText(TShortCut sc) {
  const QString key = KeyText(Word(sc & 0xFF));
  if (key.isEmpty()) return {};
  QString text;
  if (sc & scShift) text += QLatin1String("Shift+");
  if (sc & scCtrl) text += QLatin1String("Ctrl+");
  if (sc & scAlt) text += QLatin1String("Alt+");
  return text + key;
}

QColor ColorToQColor(TColor color) {
  // An invalid QColor stands for "no colour of its own"; without this return both values would
  // become a real colour.
  if (color == clNone || color == clDefault) return {};
  // The top bit marks a system colour, resolved through the palette, rather than an RGB value.
  if (std::uint32_t(color) & 0x80000000u) {
    const QPalette pal = QApplication::palette();
    switch (color) {
      case clWindow: return pal.color(QPalette::Base);
      case clWindowText:
      case clMenuText:
      case clBtnText: return pal.color(QPalette::WindowText);
      case clBtnFace:
      case clMenu:
      case clScrollBar: return pal.color(QPalette::Button);
      case clBtnShadow: return pal.color(QPalette::Dark);
      case clHighlight:
      case clActiveCaption: return pal.color(QPalette::Highlight);
      case clHighlightText: return pal.color(QPalette::HighlightedText);
      case clGrayText: return pal.color(QPalette::Disabled, QPalette::Text);
      case clInfoBk: return QColor(0xFF, 0xFF, 0xE1);
      case clInfoText: return QColor(Qt::black);
      case clWindowFrame: return QColor(Qt::black);
      case clBackground: return pal.color(QPalette::Window);
      default: return pal.color(QPalette::Window);
    }
  }
  // Red is in the low byte: 0x0000FF is pure red, 0xFF0000 pure blue.
  const auto c = std::uint32_t(color);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Alpha is dropped, and a system colour that went through ColorToQColor comes back as plain RGB.
TColor QColorToColor(const QColor& color) {
  if (!color.isValid()) return clNone;
  return TColor(std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8) | (std::uint32_t(color.blue()) << 16));
}

// A single & is dropped and a doubled one becomes a literal &: "Save && E&xit" gives "Save &
// Exit".
QString StripHotkey(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&')) {
      if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        // Skips the second & of the pair, which would otherwise be examined again as a mark of its
        // own.
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}
