#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "platform/ui/NumEdit.h"
#include "platform/rtl/Exceptions.h"

namespace {

// A window with the edit under test between two other controls, shown and
// active, so that focus moves and key events behave as on the workstation.
class NumEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    edit = new TNumEdit(window.get());
    edit->setObjectName("NumEdit1");
    next = new TNumEdit(window.get());
    next->setObjectName("NumEdit2");
    plain = new QLineEdit(window.get());
    layout->addWidget(edit);
    layout->addWidget(next);
    layout->addWidget(plain);
    window->resize(300, 120);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    beeps = std::make_unique<QSignalSpy>(edit, &TNumEdit::beeped);
    TNumEdit::SetExceptionHandler(nullptr);
  }
  void TearDown() override { TNumEdit::SetExceptionHandler(nullptr); }

  // Focuses the edit, then puts the text, caret and selection in place.
  void Prepare(const QString& text, int cursor, int selStart = -1, int selLength = 0) {
    edit->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(edit->hasFocus());
    edit->setText(text);
    if (selStart >= 0)
      edit->setSelection(selStart, selLength);
    else
      edit->setCursorPosition(cursor < 0 ? int(text.size()) : cursor);
    beeps->clear();
  }

  // Types keys: plain characters, or {BS} {Del} {Home} {End} {Left} {Right}
  // {Enter} {C-c} {C-v} {C-x} {C-a}.
  void Type(QWidget* w, const QString& keys) {
    for (qsizetype i = 0; i < keys.size(); ++i) {
      if (keys[i] == u'{') {
        const qsizetype end = keys.indexOf(u'}', i);
        const QString name = keys.mid(i + 1, end - i - 1);
        i = end;
        static const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> named = {
            {"BS", {Qt::Key_Backspace, Qt::NoModifier}}, {"Del", {Qt::Key_Delete, Qt::NoModifier}},
            {"Home", {Qt::Key_Home, Qt::NoModifier}},     {"End", {Qt::Key_End, Qt::NoModifier}},
            {"Left", {Qt::Key_Left, Qt::NoModifier}},     {"Right", {Qt::Key_Right, Qt::NoModifier}},
            {"Enter", {Qt::Key_Return, Qt::NoModifier}},  {"C-c", {Qt::Key_C, Qt::ControlModifier}},
            {"C-v", {Qt::Key_V, Qt::ControlModifier}},    {"C-x", {Qt::Key_X, Qt::ControlModifier}},
            {"C-a", {Qt::Key_A, Qt::ControlModifier}},    {"Esc", {Qt::Key_Escape, Qt::NoModifier}},
        };
        const auto& [key, mods] = named.at(name);
        QTest::keyClick(w, key, mods);
      } else {
        QTest::keyClick(w, char(keys[i].unicode()));
      }
    }
  }

  std::unique_ptr<QWidget> window;
  TNumEdit* edit = nullptr;
  TNumEdit* next = nullptr;
  QLineEdit* plain = nullptr;
  std::unique_ptr<QSignalSpy> beeps;
};

struct KeyCase {
  const char* text;
  int cursor;  // -1: at the end
  int selStart, selLength;
  const char* keys;
  const char* expected;
  int beeps;
  int decimals = 2;
};

// The key filter, with "," as decimal separator and two decimals unless a row
// says otherwise.
TEST_F(NumEditTest, KeyFilter) {
  const KeyCase cases[] = {
      // Only what can make a number.
      {"", 0, -1, 0, "12a3 b", "123", 3},
      {"12", -1, -1, 0, "{C-a}", "12", 1},
      {"1", -1, -1, 0, ".5", "1,5", 0},  // a full stop becomes the decimal separator
      {"1", -1, -1, 0, ",5", "1,5", 0},
      {"12", -1, -1, 0, ",", "12", 1, 0},  // no separator without decimals
      // The decimal part keeps its size.
      {"1,23", -1, -1, 0, "4", "1,23", 1},     // at the end of a full decimal part
      {"1,23", 2, -1, 0, "4", "1,42", 0},      // inside it: the last decimal is pushed out
      {"1,23", 3, -1, 0, "9", "1,29", 0},
      {"1,2", -1, -1, 0, "34", "1,23", 1},
      {"1,23", 1, -1, 0, "5", "15,23", 0},     // the whole part has no limit
      {"1,23", -1, 0, 4, "7", "7", 0},         // a selection is replaced
      {"1,23", 2, 2, 1, "9", "1,93", 0},
      {"1,234", 2, -1, 0, "{Del}", "1,34", 0},  // moves and Delete are the edit's own
      // The separator.
      {"1234", 1, -1, 0, ",", "1,23", 0},      // cut to two decimals past the caret
      {"12345", 0, -1, 0, ",", ",12", 0},
      {"1234", 2, -1, 0, ",", "12,34", 0},
      {"1,5", 0, -1, 0, ",7", "1,75", 0},      // a second separator moves past the first
      {"1,23", -1, 0, 4, ",", ",", 0},         // over the whole text it is typed
      {"1234", 0, 1, 2, ",", "1,4", 0},        // over part of a text without one
      // The sign.
      {"0,00", 1, -1, 0, "-", "0,00", 0},      // zero keeps no sign
      {"12,50", -1, 0, 5, "-5", "-5", 0},      // the whole text selected: typed
      {"", 0, -1, 0, "-7", "-7", 0},
      {"12,5", 0, -1, 0, "-3", "-312,5", 0},   // caret keeps its place before the digits
      {"12,5", 2, -1, 0, "-3", "-123,5", 0},
      {"-12", 3, -1, 0, "-", "12", 0},
      {"-12", 1, -1, 0, "-", "12", 0},
      {"-12", 0, -1, 0, "5{BS}{C-v}", "-12", 3},  // nothing in front of the sign
      {"-12", 0, -1, 0, "-", "12", 0},
      {"12-3", 0, -1, 0, "-", "-12-3", 0},
      // Backspace and the clipboard keys never damage the text.
      {"1,23", 3, -1, 0, "{BS}", "1,3", 0},
      {"1,23", 4, -1, 0, "{BS}", "1,2", 0},
      {"1,23", 3, -1, 0, "{C-c}", "1,23", 0},
      {"1,23", 2, 2, 2, "{C-x}", "1,", 0},
      // Enter and Esc go to the form without being typed.
      {"12", -1, -1, 0, "{Enter}{Esc}", "12", 0},
  };
  for (const auto& c : cases) {
    edit->SetDecimals(c.decimals);
    Prepare(c.text, c.cursor, c.selStart, c.selLength);
    Type(edit, c.keys);
    const std::string label = std::string("[") + c.text + "] keys " + c.keys;
    EXPECT_EQ(edit->text().toStdString(), c.expected) << label;
    EXPECT_EQ(beeps->count(), c.beeps) << label;
  }
}

TEST_F(NumEditTest, ClipboardKeysCopyCutAndPasteAnywhere) {
  QClipboard* clipboard = QApplication::clipboard();
  Prepare("1,23", 2, 2, 2);
  Type(edit, "{C-c}");
  EXPECT_EQ(clipboard->text(), "23");
  EXPECT_EQ(edit->text(), "1,23");

  // Pasting at the end of a full decimal part is allowed; the text is taken
  // as it is and Value reads its digits.
  clipboard->setText("4");
  Prepare("1,23", -1);
  Type(edit, "{C-v}");
  EXPECT_EQ(edit->text(), "1,234");
  EXPECT_EQ(beeps->count(), 0);

  clipboard->setText("Peso 12,5 kg");
  Prepare("", 0);
  Type(edit, "{C-v}");
  EXPECT_EQ(edit->text(), "Peso 12,5 kg");
  EXPECT_DOUBLE_EQ(edit->Value(), 12.5);

  Prepare("9,87", 0, 0, 4);
  Type(edit, "{C-x}");
  EXPECT_EQ(edit->text(), "");
  EXPECT_EQ(clipboard->text(), "9,87");
}

TEST_F(NumEditTest, OwnKeyPressHandlerRunsFirst) {
  edit->OnKeyPress = [](QObject*, QChar& key) {
    if (key == u'a') key = u'1';        // changed: the filter sees the new key
    else if (key == u'x') key = QChar();  // cleared: nothing happens, no beep
  };
  Prepare("", 0);
  Type(edit, "axb");
  EXPECT_EQ(edit->text(), "1");
  EXPECT_EQ(beeps->count(), 1);  // only the "b"

  int downs = 0;
  edit->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) {
    ++downs;
    if (key == Qt::Key_F3) key = 0;
  };
  Type(edit, "2");
  QTest::keyClick(edit, Qt::Key_F3);
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(edit->text(), "12");

  // F3 released opens a search in the forms.
  int searches = 0;
  edit->OnKeyUp = [&](QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_F3) ++searches;
  };
  QTest::keyClick(edit, Qt::Key_F3);
  QTest::keyClick(edit, Qt::Key_F4);
  EXPECT_EQ(searches, 1);
}

TEST_F(NumEditTest, ReadOnlyTextNeverChanges) {
  edit->setReadOnly(true);
  QApplication::clipboard()->setText("5");
  Prepare("12,34", 2);
  Type(edit, "-9,{BS}{C-v}{C-x}");
  EXPECT_EQ(edit->text(), "12,34");
  EXPECT_EQ(beeps->count(), 6);
  edit->selectAll();
  Type(edit, "{C-c}");
  EXPECT_EQ(QApplication::clipboard()->text(), "12,34");
}

TEST_F(NumEditTest, SignNeedsRoomWithinMaximumLength) {
  edit->setMaxLength(4);
  Prepare("1234", 2);
  Type(edit, "-");
  EXPECT_EQ(edit->text(), "1234");
  EXPECT_EQ(beeps->count(), 1);
}

TEST_F(NumEditTest, TextToNumber) {
  const std::pair<const char*, double> cases[] = {
      {"", 0},          {",5", 0.5},      {"1.234,56", 1234.56}, {"12-3", 123},  {"-12,5", -12.5},
      {"-", 0},         {"-abc", 0},      {"abc1,2,3", 1.23},    {"1a2b", 12},   {" 7 ", 7},
      {"1e5", 15},      {"-0,001", -0.001}, {"0012", 12},        {"5,", 5},      {"NumEdit1", 0},
  };
  for (const auto& [text, value] : cases) {
    edit->setText(text);
    EXPECT_DOUBLE_EQ(edit->Value(), value) << text;
  }
  edit->setText(QString(400, u'9'));
  EXPECT_THROW(edit->Value(), EConvertError);
}

TEST_F(NumEditTest, WritingValueAndDecimals) {
  struct Case {
    double value;
    int decimals;
    const char* text;
    const char* painted;
  };
  const Case cases[] = {
      {1234.5, 2, "1234,50", "1.234,50"},     {-1234567.891, 0, "-1234568", "-1.234.568"},
      {0.125, 2, "0,13", "0,13"},             {-0.004, 2, "0,00", "0,00"},
      {2.5, 0, "3", "3"},                     {1e6, 3, "1000000,000", "1.000.000,000"},
  };
  plain->setFocus();
  for (const auto& c : cases) {
    edit->SetDecimals(c.decimals);
    edit->SetValue(c.value);
    EXPECT_EQ(edit->text().toStdString(), c.text) << c.value;
    EXPECT_EQ(edit->DisplayText().toStdString(), c.painted) << c.value;
  }
  edit->SetShowSeparator(false);
  edit->SetValue(1234.5);
  EXPECT_EQ(edit->DisplayText().toStdString(), "1234,500");  // three decimals from the last row

  // New decimals rewrite the text from the value.
  edit->SetDecimals(2);
  edit->setText("1234,567");
  edit->SetDecimals(1);
  EXPECT_EQ(edit->text(), "1234,6");
  edit->SetDecimals(3);
  EXPECT_EQ(edit->text(), "1234,600");

  // Focused, writing selects the whole text.
  edit->setFocus();
  edit->SetValue(7);
  EXPECT_EQ(edit->selectedText(), "7,000");
}

TEST_F(NumEditTest, EnteringRewritesAndSelectsTheText) {
  int enters = 0;
  edit->OnEnter = [&](QObject* sender) {
    EXPECT_EQ(sender, edit);
    EXPECT_EQ(edit->text(), "5,00");  // already rewritten
    ++enters;
  };
  plain->setFocus();
  edit->setText("5");
  edit->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(edit->text(), "5,00");
  EXPECT_EQ(edit->selectedText(), "5,00");

  // A click that brings the focus selects everything too; a click inside the
  // focused control places the caret as usual.
  plain->setFocus();
  QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(edit->selectedText(), "5,00");
  QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
  EXPECT_FALSE(edit->hasSelectedText());
}

struct RangeCase {
  double min, max, value;
  bool leaves;
};

TEST_F(NumEditTest, RangeCheckOnLeaving) {
  const RangeCase cases[] = {
      {0, 0, -99, true},   // no range
      {1, 10, 0, false},   {1, 10, 1, true},   {1, 10, 10, true}, {1, 10, 10.01, false},
      {-5, 0, -6, false},  {-5, 0, -3, true},  {-5, 0, 0.5, false},
      {0, 10, 11, false},  {0, 10, 0, true},
      // An upper end below the lower end is no upper end: the focus can leave.
      {1, 0, 0, false},    {1, 0, 1, true},    {1, 0, 500, true},  {10, 5, 7, false},
  };
  int exits = 0;
  edit->OnExit = [&](QObject*) { ++exits; };
  for (const auto& c : cases) {
    edit->SetMinValue(c.min);
    edit->SetMaxValue(c.max);
    edit->setFocus(Qt::TabFocusReason);
    edit->SetValue(c.value);
    beeps->clear();
    exits = 0;
    QTest::keyClick(edit, Qt::Key_Tab);
    const std::string label = std::to_string(c.min) + ".." + std::to_string(c.max) + " value " +
                              std::to_string(c.value);
    EXPECT_EQ(!edit->hasFocus(), c.leaves) << label;
    EXPECT_EQ(exits, c.leaves ? 1 : 0) << label;
    EXPECT_EQ(beeps->count(), c.leaves ? 0 : 1) << label;
    if (!c.leaves) {
      EXPECT_EQ(edit->selectedText(), edit->text()) << label;
    }
  }
}

TEST_F(NumEditTest, OutOfRangeHandlerAndTheControlThatWasToGetTheFocus) {
  edit->SetMinValue(1);
  edit->SetMaxValue(10);
  int outOfRange = 0;
  edit->OnOutOfRange = [&](QObject*) { ++outOfRange; };
  // The next control is itself out of range: it must neither enter nor check.
  next->SetMinValue(1);
  next->SetMaxValue(10);
  int nextEnters = 0, nextBeeps = 0;
  next->OnEnter = [&](QObject*) { ++nextEnters; };
  QObject::connect(next, &TNumEdit::beeped, [&] { ++nextBeeps; });

  edit->setFocus(Qt::TabFocusReason);
  edit->SetValue(0);
  beeps->clear();
  QTest::keyClick(edit, Qt::Key_Tab);
  QTest::mouseClick(plain, Qt::LeftButton);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(outOfRange, 2);
  EXPECT_EQ(beeps->count(), 0);  // the handler replaces the beep
  EXPECT_EQ(nextEnters, 0);
  EXPECT_EQ(nextBeeps, 0);

  // Corrected, the focus moves on and the next control enters normally.
  edit->SetValue(3);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(nextEnters, 1);
}

TEST_F(NumEditTest, FailedExitHandlerKeepsTheFocus) {
  std::vector<std::string> reported;
  TNumEdit::SetExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& ex) {
      reported.push_back(ex.Message().toStdString());
    }
  });
  edit->OnExit = [&](QObject*) {
    if (edit->Value() > 100) Abort();  // silent: shown by the handler itself
    if (edit->Value() > 50) throw Exception("Quantidade acima do permitido");
  };
  edit->setFocus(Qt::TabFocusReason);
  edit->SetValue(200);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_TRUE(reported.empty());
  edit->SetValue(60);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(reported, std::vector<std::string>{"Quantidade acima do permitido"});
  edit->SetValue(5);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
}

TEST_F(NumEditTest, MessageShownByTheExitHandler) {
  // The handler shows a modal message, as the forms do before a silent
  // abort; the control that was to get the focus neither enters nor checks.
  next->SetMinValue(1);
  int nextEnters = 0, messages = 0;
  next->OnEnter = [&](QObject*) { ++nextEnters; };
  edit->OnExit = [&](QObject*) {
    QDialog message(window.get());
    message.setModal(true);
    QTimer::singleShot(0, &message, &QDialog::accept);
    message.exec();
    // The form is active again once the message closes (by hand offscreen).
    QApplication::setActiveWindow(window.get());
    ++messages;
    if (edit->Value() == 0) Abort();
  };
  edit->setFocus(Qt::TabFocusReason);
  edit->SetValue(0);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(messages, 1);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(nextEnters, 0);
  edit->SetValue(2);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(messages, 2);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(nextEnters, 1);
}

TEST_F(NumEditTest, ClosingTheFormIsNotTrapped) {
  edit->SetMinValue(1);
  edit->setFocus(Qt::TabFocusReason);
  edit->SetValue(0);
  window->hide();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(beeps->count(), 0);
  // Shown again, the form enters its control afresh.
  int enters = 0;
  edit->OnEnter = [&](QObject*) { ++enters; };
  window->show();
  // The offscreen platform does not activate a window shown a second time.
  QApplication::setActiveWindow(window.get());
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(enters, 1);
}

// The columns holding ink in a picture of the control.
std::pair<int, int> InkColumns(QWidget* w) {
  const QImage image = w->grab().toImage();
  const QRgb background = image.pixel(image.width() / 2, 3);
  int left = image.width(), right = -1;
  for (int y = 4; y < image.height() - 4; ++y)
    for (int x = 4; x < image.width() - 4; ++x)
      if (qGray(image.pixel(x, y)) < qGray(background) - 80) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return {left, right};
}

TEST_F(NumEditTest, PaintsTheFormattedValueWhileUnfocused) {
  edit->SetDecimals(2);
  edit->SetValue(1234.5);
  plain->setFocus();
  EXPECT_EQ(edit->text(), "1234,50");  // the text itself stays raw
  EXPECT_EQ(edit->DisplayText(), "1.234,50");

  const auto [rightL, rightR] = InkColumns(edit);
  ASSERT_GE(rightR, 0) << "nothing painted";
  EXPECT_GT(rightR, edit->width() - 16);
  EXPECT_GT(rightL, edit->width() / 2);

  edit->SetAlignment(TAlignment::taLeftJustify);
  const auto [leftL, leftR] = InkColumns(edit);
  EXPECT_LT(leftL, 16);
  EXPECT_NEAR(leftR - leftL, rightR - rightL, 1);

  edit->SetAlignment(TAlignment::taCenter);
  const auto [centreL, centreR] = InkColumns(edit);
  EXPECT_NEAR((centreL + centreR) / 2.0, edit->width() / 2.0, 4);

  // Thousands separators widen the painted value; with the focus the raw
  // text is painted.
  edit->SetShowSeparator(false);
  const auto [plainL, plainR] = InkColumns(edit);
  EXPECT_LT(plainR - plainL, centreR - centreL);
  edit->SetShowSeparator(true);
  edit->setFocus();
  edit->deselect();
  edit->SetAlignment(TAlignment::taRightJustify);
  edit->deselect();
  const auto [focusedL, focusedR] = InkColumns(edit);
  EXPECT_LT(focusedR - focusedL, rightR - rightL);
}

}  // namespace
