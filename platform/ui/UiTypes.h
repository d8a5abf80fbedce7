#pragma once
// Basic types of the user interface layer: event signatures, modal results,
// colours, keys, shift states and short cuts, with the values and encodings the
// forms' code was written against (virtual-key codes, BGR colours, short cuts as
// key + modifier bits).

#include <QColor>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/rtl/Exceptions.h"

using TObject = QObject;
using Word = std::uint16_t;

// An operation that is not allowed in the control's present state (focusing a
// hidden control, showing a visible form modally).
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EInvalidOperation"; }
};

// ---- modal results (also the answers of message boxes) ----
enum : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
  mrClose = 11,
};
// Windows message-box answers carry the same numbers.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
// Windows message-box flags (Application().MessageBox).
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONHAND = 0x10,
  MB_ICONERROR = 0x10,
  MB_ICONSTOP = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONWARNING = 0x30,
  MB_ICONASTERISK = 0x40,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
};

// ---- shift state ----
enum TShiftFlag : unsigned {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6,
};
using TShiftState = unsigned;
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = Qt::NoButton);
Qt::KeyboardModifiers QtModifiers(TShiftState shift);

// ---- event signatures ----
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// Binds a member function as an event handler: B_Sair->OnClick = Bind(this, &TF_X::B_SairClick).
template <class C, class R, class... Args>
std::function<R(Args...)> Bind(C* object, R (C::*method)(Args...)) {
  return [object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); };
}

// ---- virtual-key codes ----
inline constexpr Word VK_BACK = 0x08;
inline constexpr Word VK_TAB = 0x09;
inline constexpr Word VK_RETURN = 0x0D;
inline constexpr Word VK_SHIFT = 0x10;
inline constexpr Word VK_CONTROL = 0x11;
inline constexpr Word VK_MENU = 0x12;
inline constexpr Word VK_PAUSE = 0x13;
inline constexpr Word VK_ESCAPE = 0x1B;
inline constexpr Word VK_SPACE = 0x20;
inline constexpr Word VK_PRIOR = 0x21;
inline constexpr Word VK_NEXT = 0x22;
inline constexpr Word VK_END = 0x23;
inline constexpr Word VK_HOME = 0x24;
inline constexpr Word VK_LEFT = 0x25;
inline constexpr Word VK_UP = 0x26;
inline constexpr Word VK_RIGHT = 0x27;
inline constexpr Word VK_DOWN = 0x28;
inline constexpr Word VK_INSERT = 0x2D;
inline constexpr Word VK_DELETE = 0x2E;
inline constexpr Word VK_NUMPAD0 = 0x60;
inline constexpr Word VK_MULTIPLY = 0x6A;
inline constexpr Word VK_ADD = 0x6B;
inline constexpr Word VK_SUBTRACT = 0x6D;
inline constexpr Word VK_DECIMAL = 0x6E;
inline constexpr Word VK_DIVIDE = 0x6F;
inline constexpr Word VK_F1 = 0x70;
inline constexpr Word VK_F2 = 0x71;
inline constexpr Word VK_F3 = 0x72;
inline constexpr Word VK_F4 = 0x73;
inline constexpr Word VK_F5 = 0x74;
inline constexpr Word VK_F6 = 0x75;
inline constexpr Word VK_F7 = 0x76;
inline constexpr Word VK_F8 = 0x77;
inline constexpr Word VK_F9 = 0x78;
inline constexpr Word VK_F10 = 0x79;
inline constexpr Word VK_F11 = 0x7A;
inline constexpr Word VK_F12 = 0x7B;
inline constexpr Word VK_OEM_PLUS = 0xBB;
inline constexpr Word VK_OEM_COMMA = 0xBC;
inline constexpr Word VK_OEM_MINUS = 0xBD;
inline constexpr Word VK_OEM_PERIOD = 0xBE;
// The virtual key of a Qt key event (0 when it has none).
Word VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers mods);
// The Qt key of a virtual key (for synthesised key events).
int QtKeyFromVirtualKey(Word vk);

// ---- short cuts: key in the low byte, modifiers in the high bits ----
using TShortCut = Word;
inline constexpr Word scShift = 0x2000;
inline constexpr Word scCtrl = 0x4000;
inline constexpr Word scAlt = 0x8000;
inline constexpr Word scNone = 0;
TShortCut ShortCut(Word key, TShiftState shift);
// "Esc", "Enter", "Ins", "Ctrl+Del", "Alt+F4", "Ctrl+Shift+R", "F3"... (0 when unknown).
TShortCut TextToShortCut(const QString& text);
QString ShortCutToText(TShortCut shortCut);

// ---- colours: 0x00BBGGRR, or a system colour (0x80000000 | index) ----
using TColor = std::int32_t;
enum : TColor {
  clBlack = 0x000000,
  clMaroon = 0x000080,
  clGreen = 0x008000,
  clOlive = 0x008080,
  clNavy = 0x800000,
  clPurple = 0x800080,
  clTeal = 0x808000,
  clGray = 0x808080,
  clSilver = 0xC0C0C0,
  clRed = 0x0000FF,
  clLime = 0x00FF00,
  clYellow = 0x00FFFF,
  clBlue = 0xFF0000,
  clFuchsia = 0xFF00FF,
  clAqua = 0xFFFF00,
  clWhite = 0xFFFFFF,
  clMoneyGreen = 0xC0DCC0,
  clSkyBlue = 0xF0CAA6,
  clCream = 0xF0FBFF,
  clMedGray = 0xA4A0A0,
  clScrollBar = TColor(0x80000000),
  clBackground = TColor(0x80000001),
  clActiveCaption = TColor(0x80000002),
  clMenu = TColor(0x80000004),
  clWindow = TColor(0x80000005),
  clWindowFrame = TColor(0x80000006),
  clMenuText = TColor(0x80000007),
  clWindowText = TColor(0x80000008),
  clHighlight = TColor(0x8000000D),
  clHighlightText = TColor(0x8000000E),
  clBtnFace = TColor(0x8000000F),
  clBtnShadow = TColor(0x80000010),
  clGrayText = TColor(0x80000011),
  clBtnText = TColor(0x80000012),
  clInfoText = TColor(0x80000017),
  clInfoBk = TColor(0x80000018),
  clNone = TColor(0x1FFFFFFF),
  clDefault = TColor(0x20000000),
};
QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor& color);

// ---- alignment of a control inside its parent ----
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// ---- mouse cursors ----
enum class TCursor { crDefault, crArrow, crHourGlass, crIBeam, crNo, crHandPoint, crSQLWait };

// Strips accelerator marks from a caption: "&Sim" -> "Sim", "&&" -> "&".
QString StripHotkey(const QString& caption);

namespace ui {
// The demangled C++ class name without namespaces ("TF_Login", "TSpeedButton"):
// the class names forms and controls go by.
QString DemangledClassName(const char* mangled);
}  // namespace ui
