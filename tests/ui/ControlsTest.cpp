// Controls on their own: what they hold, what their programmatic changes fire,
// short cuts, sounds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Sounds.h"
#include "ui/DemoForm.h"
#include "ui/UiTestSupport.h"

namespace {

// A short cut is one number, the virtual key combined with modifier flags, so Ctrl+S is 'S' |
// scCtrl. Each row is checked in both directions, which is why its text must be spelled exactly as
// ShortCutToText writes it.
TEST(ShortCuts, TextAndCodesRoundTrip) {
  struct Case {
    const char* text;
    TShortCut code;
  };
  const Case cases[] = {
      {"F3", VK_F3},
      {"Esc", VK_ESCAPE},
      {"Enter", VK_RETURN},
      {"Ins", VK_INSERT},
      {"Ctrl+Del", TShortCut(VK_DELETE | scCtrl)},
      {"Ctrl+S", TShortCut('S' | scCtrl)},
      {"Alt+F4", TShortCut(VK_F4 | scAlt)},
      {"Shift+Ctrl+R", TShortCut('R' | scCtrl | scShift)},
      {"Alt+Enter", TShortCut(VK_RETURN | scAlt)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.text)), c.code) << c.text;
    EXPECT_EQ(ShortCutToText(c.code), QString::fromLatin1(c.text)) << c.text;
  }
  // Reading accepts the modifiers in either order, while writing gives Shift before Ctrl, so this
  // spelling cannot be a row of the table.
  EXPECT_EQ(TextToShortCut(QStringLiteral("Ctrl+Shift+R")), TShortCut('R' | scCtrl | scShift));
  // An unknown modifier makes the whole text no short cut: the result is 0, not the code of a
  // plain Q.
  EXPECT_EQ(TextToShortCut(QStringLiteral("Hyper+Q")), 0);
  EXPECT_EQ(VirtualKeyFromQt(Qt::Key_F5, Qt::NoModifier), VK_F5);
  // Qt reports the same Key_5 for both rows of digits; only the keypad modifier leads to the
  // numpad code.
  EXPECT_EQ(VirtualKeyFromQt(Qt::Key_5, Qt::KeypadModifier), VK_NUMPAD0 + 5);
}

TEST(Colours, BgrValuesMapToRgb) {
  // 6956042 is 0x6A240A: the low byte 0x0A is red, 0x24 is green and the high byte 0x6A is blue,
  // the reverse of QColor's argument order.
  EXPECT_EQ(ColorToQColor(6956042), QColor(0x0A, 0x24, 0x6A));
  EXPECT_EQ(QColorToColor(QColor(Qt::red)), clRed);
  // A single ampersand marks the hot key and goes; a doubled one stands for a real ampersand and
  // becomes one.
  EXPECT_EQ(StripHotkey(QStringLiteral("&Salvar && Sair")), QStringLiteral("Salvar & Sair"));
}

// A panel treats "&" as a menu caption does unless told to paint its caption
// as written, as a message text needs.
TEST(Controls, PanelCaptionShowsAmpersandsAsAskedAndPaintsWhatItShows) {
  struct Case {
    const char* caption;
    bool accel;
    const char* shown;
  };
  const Case cases[] = {
      {"&Dados", true, "Dados"},           {"Peso && Tara", true, "Peso & Tara"},
      {"Peso & Tara", false, "Peso & Tara"}, {"Peso && Tara", false, "Peso && Tara"},
      {"Caixa &1", false, "Caixa &1"},     {"", false, ""},
  };
  QWidget holder;
  for (const Case& c : cases) {
    TPanel panel(&holder, QStringLiteral("Panel1"), QString::fromUtf8(c.caption));
    panel.SetShowAccelChar(c.accel);
    EXPECT_EQ(panel.DisplayText(), QString::fromUtf8(c.shown)) << c.caption << " " << c.accel;
  }
  // What is painted is that text: the same text reached both ways looks the same.
  auto paint = [&](const QString& caption, bool accel) {
    TPanel panel(&holder, QStringLiteral("Panel1"), caption);
    panel.SetShowAccelChar(accel);
    // Both pictures need the same size, since images of different sizes never compare equal.
    panel.resize(200, 40);
    return panel.grab().toImage();
  };
  EXPECT_EQ(paint(QStringLiteral("Peso & Tara"), false), paint(QStringLiteral("Peso && Tara"), true));
  // This shows that the equality above means something: with the accelerator on, the lone
  // ampersand is not drawn as written, so the pictures differ.
  EXPECT_NE(paint(QStringLiteral("Peso & Tara"), false), paint(QStringLiteral("Peso & Tara"), true));
}

TEST(Controls, ProgrammaticChangesFireTheirEvents) {
  ScriptedUi script;
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* cb = new TCheckBox(f, QStringLiteral("cbPaletizar"), QStringLiteral("Paletizar"));
  EXPECT_EQ(cb->ClassName(), QStringLiteral("TCheckBox"));
  int clicks = 0;
  cb->OnClick = [&](TObject*) { ++clicks; };
  cb->SetChecked(true);
  // Setting the value it already has fires nothing, so two calls give one click.
  cb->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  // A user's click toggles the box from checked to unchecked and fires the same event, bringing
  // the count to 2.
  ui::UserClick(cb);
  EXPECT_FALSE(cb->Checked());
  EXPECT_EQ(clicks, 2);

  auto* rg = new TRadioGroup(f, QStringLiteral("rgTipoDocumento"));
  rg->SetItems({QStringLiteral("Romaneio"), QStringLiteral("Nota"), QStringLiteral("Pedido")});
  rg->SetValues({QStringLiteral("R"), QStringLiteral("N"), QStringLiteral("P")});
  int changes = 0;
  rg->OnClick = [&](TObject*) { ++changes; };
  rg->SetValue(QStringLiteral("N"));
  EXPECT_EQ(rg->ItemIndex(), 1);
  EXPECT_EQ(rg->Value(), QStringLiteral("N"));
  rg->ChooseByUser(2);
  EXPECT_EQ(rg->Value(), QStringLiteral("P"));
  // One change came from code and one from the user; both fire OnClick.
  EXPECT_EQ(changes, 2);
  // A value outside the list clears the choice instead of keeping the last one: the index becomes
  // -1 and the value empty.
  rg->SetValue(QStringLiteral("X"));
  EXPECT_EQ(rg->ItemIndex(), -1);
  EXPECT_EQ(rg->Value(), QString());

  auto* ed = new TEdit(f, QStringLiteral("edPlaca"));
  ed->SetCharCase(TEditCharCase::ecUpperCase);
  QStringList seen;
  ed->OnChange = [&](TObject*) { seen << ed->Text(); };
  ed->SetText(QStringLiteral("abc1d23"));
  EXPECT_EQ(ed->Text(), QStringLiteral("ABC1D23"));
  // The handler runs once and already sees the upper-case text, so the conversion happens before
  // the event.
  EXPECT_EQ(seen, QStringList{QStringLiteral("ABC1D23")});

  auto* memo = new TMemo(f, QStringLiteral("Memo1"));
  memo->SetMaxLength(5);
  memo->SetText(QStringLiteral("justificativa"));
  EXPECT_EQ(memo->Text(), QStringLiteral("justi"));
  f->Show();
  // The keys are sent to the form, so the memo must have the focus on a shown form to receive
  // them. The limit of 5 then cuts typed text as it cut the text set from code.
  memo->SetFocus();
  memo->Clear();
  ui::TypeText(f, QStringLiteral("abcdefg"));
  EXPECT_EQ(memo->Text(), QStringLiteral("abcde"));

  auto* date = new TDateEdit(f, QStringLiteral("cxDataValidade"));
  EXPECT_EQ(date->Date(), 0);
  EXPECT_TRUE(date->IsEmpty());
  // The fraction 0.75 is 18:00 on that day; a date edit keeps the whole day only.
  date->SetDate(EncodeDate(2026, 3, 1) + 0.75);
  EXPECT_EQ(date->Date(), EncodeDate(2026, 3, 1));
  date->Clear();
  EXPECT_TRUE(date->IsEmpty());
  // An empty date must also look empty, with no leftover separators or zero date in the editor.
  EXPECT_EQ(date->text().trimmed(), QString());

  auto* time = new TTimeEdit(f, QStringLiteral("edHora"));
  time->SetTime(EncodeDate(2026, 3, 1) + EncodeTime(14, 30, 5, 0));
  // The day is dropped and only the fraction stays. The tolerance of 1e-9 day is about 0.09 ms,
  // enough for the rounding left after a large day number was added.
  EXPECT_NEAR(time->Time(), EncodeTime(14, 30, 5, 0), 1e-9);

  auto* spin = new TSpinEdit(f, QStringLiteral("SpinGancheira"));
  spin->SetMinValue(1);
  spin->SetMaxValue(10);
  // A value above the range is brought to its nearest end, so 25 becomes 10.
  spin->SetValue(25);
  EXPECT_EQ(spin->Value(), 10);

  auto* status = new TStatusBar(f, QStringLiteral("BarProduto"));
  for (int i = 0; i < 4; ++i) status->AddPanel(180);
  status->SetPanelText(2, QStringLiteral(" Peso : 12,500"));
  EXPECT_EQ(status->PanelText(2), QStringLiteral(" Peso : 12,500"));
  EXPECT_EQ(status->Align(), TAlign::alBottom);
  // The bar docks itself: its lower edge meets the bottom of the client area without any bounds
  // being set.
  EXPECT_EQ(status->Top() + status->Height(), f->ClientHeight());
  f->Free();
}

// The memo's text and lines as the workstation's memo gives them: CR LF between
// lines, a closing break that leaves no counted line, Add that keeps a closing
// break, and a length limit that counts each break as two characters.
TEST(Memo, TextHasCrLfBetweenLinesAndLinesFollowTheWorkstation) {
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* memo = new TMemo(f, QStringLiteral("Memo1"));
  // The three kinds of break all come back as CR LF, so callers can compare texts without caring
  // where they came from.
  for (const char* given : {"ab\r\nc", "ab\nc", "ab\rc"}) {
    memo->SetText(QString::fromLatin1(given));
    EXPECT_EQ(memo->Text(), QStringLiteral("ab\r\nc")) << given;
  }
  EXPECT_EQ(memo->Lines().List(), (QStringList{"ab", "c"}));
  // Lines().Text() ends each line with a break, the last one too, while Text() holds only the
  // breaks that are in the memo.
  EXPECT_EQ(memo->Lines().Text(), QStringLiteral("ab\r\nc\r\n"));

  f->Show();
  memo->SetFocus();
  memo->Clear();
  ui::TypeText(f, QStringLiteral("abc"));
  ui::PressKey(f, Qt::Key_Return);
  EXPECT_EQ(memo->Text(), QStringLiteral("abc\r\n"));
  EXPECT_EQ(memo->Lines().Count(), 1);
  EXPECT_EQ(memo->Lines().Text(), QStringLiteral("abc\r\n"));
  // Index 1 is past the counted lines, and reading it gives an empty string rather than an error.
  EXPECT_EQ(memo->Lines()[1], QString());

  // Each row starts from its own text, makes one edit through Lines() and checks both the text and
  // the count. Add ends its line with a break only if the text was empty or already ended with
  // one: "abc" becomes "abc\r\ndef". Deleting the last line leaves the break before it, so
  // "abc\r\ndef" becomes "abc\r\n", still one line. Insert(3) on one line and Delete(7) on two are
  // out of range and change nothing.
  const struct {
    const char* before;
    std::function<void(TMemoLines)> change;
    const char* after;
    int count;
  } edits[] = {
      {"", [](TMemoLines l) { l.Add("a"); }, "a\r\n", 1},
      {"a\r\n", [](TMemoLines l) { l.Add("b"); }, "a\r\nb\r\n", 2},
      {"abc", [](TMemoLines l) { l.Add("def"); }, "abc\r\ndef", 2},
      {"", [](TMemoLines l) { l.Add(""); }, "\r\n", 1},
      {"abc\r\ndef", [](TMemoLines l) { l.Insert(1, "x"); }, "abc\r\nx\r\ndef", 3},
      {"abc\r\ndef", [](TMemoLines l) { l.Insert(0, "x\r\ny"); }, "x\r\ny\r\nabc\r\ndef", 4},
      {"abc", [](TMemoLines l) { l.Insert(3, "x"); }, "abc", 1},
      {"abc\r\ndef", [](TMemoLines l) { l.Delete(0); }, "def", 1},
      {"abc\r\ndef", [](TMemoLines l) { l.Delete(1); }, "abc\r\n", 1},
      {"abc\r\ndef", [](TMemoLines l) { l.Delete(7); }, "abc\r\ndef", 2},
      {"x", [](TMemoLines l) { l.Assign({"a", "b"}); }, "a\r\nb\r\n", 2},
      {"x", [](TMemoLines l) { l.SetText("a\r\n\r\n"); }, "a\r\n\r\n", 2},
  };
  for (const auto& e : edits) {
    memo->SetText(QString::fromLatin1(e.before));
    e.change(memo->Lines());
    EXPECT_EQ(memo->Text(), QString::fromLatin1(e.after)) << e.before;
    EXPECT_EQ(memo->Lines().Count(), e.count) << e.before;
  }

  memo->SetMaxLength(6);
  // Two letters, two for the break and two more letters make 6, so "ef" is cut.
  memo->SetText(QStringLiteral("ab\r\ncdef"));
  EXPECT_EQ(memo->Text(), QStringLiteral("ab\r\ncd"));
  // Five letters leave room for one character, but the break needs two. It is not split: the text
  // ends before it, and the "f" behind it goes as well.
  memo->SetText(QStringLiteral("abcde\r\nf"));
  EXPECT_EQ(memo->Text(), QStringLiteral("abcde")) << "a break that does not fit whole goes";
  memo->Clear();
  ui::TypeText(f, QStringLiteral("abcd"));
  ui::PressKey(f, Qt::Key_Return);
  ui::TypeText(f, QStringLiteral("e"));
  // Typing follows the same count: 4 letters and the break fill the 6, so the "e" is refused.
  EXPECT_EQ(memo->Text(), QStringLiteral("abcd\r\n"));
  f->Free();
}

// With word wrap on and a width in characters, the lines are the wrapped ones,
// the same on every workstation; the text keeps only its own breaks.
TEST(Memo, WrapsItsLinesAtItsWidthInCharacters) {
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* memo = new TMemo(f, QStringLiteral("Memo1"));
  memo->SetWrapWidth(74);
  const QString a69 = QString(69, u'a'), word200 = QString(200, u'p');
  const QString exactly74 = QStringLiteral("Carne bovina resfriada, desossada, embalada a vacuo, mantida entre 0 e 4 C");
  // The first case is only meaningful if this text has exactly the wrap width, so its length is
  // checked before it is used.
  ASSERT_EQ(exactly74.size(), 74);
  // A line breaks after the last blank that fits, and that blank stays on the upper line: 69
  // letters, a blank and 5 letters make 75, which gives lines of 70 and 5. A word longer than the
  // width is cut, 200 into 74, 74 and 52. Blanks that follow a full line do not wrap, so that line
  // may grow to 77. Typed breaks always start a new line, even an empty one.
  const struct {
    const char* name;
    QString text;
    QStringList lines;
  } cases[] = {
      {"exactly the width", exactly74, {exactly74}},
      {"75 with a blank at 70", a69 + QStringLiteral(" bbbbb"), {a69 + u' ', QStringLiteral("bbbbb")}},
      {"one word of 200", word200, {word200.left(74), word200.mid(74, 74), word200.mid(148)}},
      {"CR LF inside", QStringLiteral("Obs.:\r\n") + QString(72, u'c') + QStringLiteral(" fim"),
       {QStringLiteral("Obs.:"), QString(72, u'c') + u' ', QStringLiteral("fim")}},
      {"blanks past the width stay", QString(74, u'd') + QStringLiteral("   e"), {QString(74, u'd') + QStringLiteral("   "), QStringLiteral("e")}},
      {"last blank that fits", QStringLiteral("aa bb ") + QString(70, u'c'), {QStringLiteral("aa bb "), QString(70, u'c')}},
      {"empty lines kept", QStringLiteral("a\r\n\r\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
  };
  for (const auto& c : cases) {
    memo->SetText(c.text);
    EXPECT_EQ(memo->Lines().List(), c.lines) << c.name;
    EXPECT_EQ(memo->Lines().Count(), c.lines.size()) << c.name;
    // Wrapping is only a way of reading the lines; the text must come back without the breaks that
    // wrapping shows.
    EXPECT_EQ(memo->Text(), c.text) << c.name;
  }

  // Lines written at a wrapped line break the text there, as on the screen.
  memo->SetText(a69 + QStringLiteral(" bbbbb"));
  // Here the wrap does become a break, because Lines().Text() writes one after every line, wrapped
  // or typed.
  EXPECT_EQ(memo->Lines().Text(), a69 + QStringLiteral(" \r\nbbbbb\r\n"));
  memo->Lines().Insert(1, QStringLiteral("x"));
  EXPECT_EQ(memo->Text(), a69 + QStringLiteral(" x\r\nbbbbb"));
  memo->SetText(a69 + QStringLiteral(" bbbbb"));
  // Deleting a wrapped line takes out just its 70 characters, leaving the rest of the same typed
  // line.
  memo->Lines().Delete(0);
  EXPECT_EQ(memo->Text(), QStringLiteral("bbbbb"));

  // Without word wrap, or without a width, the lines are the typed ones.
  memo->SetText(word200);
  memo->SetWordWrap(false);
  EXPECT_EQ(memo->Lines().List(), QStringList{word200});
  memo->SetWordWrap(true);
  // Word wrap is back on here, so it is the width of 0 alone that stops the wrapping.
  memo->SetWrapWidth(0);
  EXPECT_EQ(memo->Lines().List(), QStringList{word200});
  f->Free();
}

// The wrap model as a function gives the memo's lines for any text without
// touching a memo: the same lines Lines() gives once the text is set.
TEST(Memo, WrapLinesAreTheLinesTheMemoGivesForTheText) {
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* memo = new TMemo(f, QStringLiteral("Memo1"));
  memo->SetWrapWidth(74);
  // The texts cover the empty text, a word longer than the width, closing breaks, blanks past the
  // width, lone CR and LF, and a long run of short words.
  const QString texts[] = {QString(),
                           QString(100, u'w'),
                           QStringLiteral("abc\r\n"),
                           QStringLiteral("Obs.:\r\n") + QString(72, u'c') + QStringLiteral(" fim\r\n\r\n"),
                           QString(74, u'd') + QStringLiteral("   e\rf\ng"),
                           QStringLiteral("carne ").repeated(40)};
  for (const QString& text : texts) {
    memo->SetText(text);
    // The width comes from the memo, so the function and the memo work from the same setting.
    EXPECT_EQ(MemoWrapLines(text, memo->LinesWidth()), memo->Lines().List()) << text.toStdString();
  }
  // Without blanks to break at, 100 characters give 74 and 26; with a width of 0 they stay one
  // line.
  EXPECT_EQ(MemoWrapLines(QString(100, u'w'), 74), (QStringList{QString(74, u'w'), QString(26, u'w')}));
  EXPECT_EQ(MemoWrapLines(QString(100, u'w'), 0), QStringList{QString(100, u'w')});
  memo->SetWordWrap(false);
  // LinesWidth is 0 once word wrap is off, although the wrap width is still 74. Passing it on
  // therefore gives the typed lines without a separate test for word wrap.
  EXPECT_EQ(memo->LinesWidth(), 0);
  f->Free();
}

// A memo lent to a print for another text gets its exact text back (closing
// break and blanks included) and its Modified flag, also when the print fails.
TEST(Memo, ATextScopePutsTheExactTextBackAlsoWhenAnErrorEndsIt) {
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* memo = new TMemo(f, QStringLiteral("Memo1"));
  const QString typed = QStringLiteral("  linha um\r\nlinha dois  \r\n");
  memo->SetText(typed);
  // The flag is set to a known value first, so that the check after the scope shows it was put
  // back and not left as the borrowed text made it.
  memo->Modified = false;
  {
    // The inner braces end the scope object, and its destructor is what puts the text back.
    TMemoTextScope scope(*memo, QStringLiteral("A B"));
    EXPECT_EQ(memo->Text(), QStringLiteral("A B"));
    EXPECT_EQ(scope.Saved(), typed);
  }
  EXPECT_EQ(memo->Text(), typed);
  EXPECT_FALSE(memo->Modified);
  try {
    TMemoTextScope scope(*memo, QStringLiteral("outro"));
    // The exception leaves the block before it is caught, so the destructor has already run when
    // the text is checked below.
    throw Exception(QStringLiteral("coluna ausente"));
  } catch (const Exception&) {
  }
  EXPECT_EQ(memo->Text(), typed);
  f->Free();
}

// The label job's progress gauge: the maximum set to the label count, one
// step after each label, the progress kept within the range.
TEST(Controls, GaugeKeepsItsProgressWithinItsRangeAndPaintsIt) {
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* g = new TGauge(f, QStringLiteral("BarraProgressao"));
  g->SetBounds(0, 0, 200, 20);
  EXPECT_EQ(g->MaxValue(), 100);
  g->SetMaxValue(3);
  g->SetProgress(0);
  g->AddProgress(1);
  // One step of three is 33.3 percent, shown as 33.
  EXPECT_EQ(g->PercentDone(), 33);
  // 1 + 5 would be 6; the progress stops at the maximum of 3.
  g->AddProgress(5);
  EXPECT_EQ(g->Progress(), 3);
  EXPECT_EQ(g->PercentDone(), 100);
  g->SetProgress(-2);
  EXPECT_EQ(g->Progress(), 0);

  // A minimum above the maximum of 3, or a maximum below the minimum of 0, is refused with an
  // exception, and both limits keep their values.
  EXPECT_THROW(g->SetMinValue(4), EInvalidOperation);
  EXPECT_THROW(g->SetMaxValue(-1), EInvalidOperation);
  EXPECT_EQ(g->MinValue(), 0);
  EXPECT_EQ(g->MaxValue(), 3);
  g->SetMinValue(2);
  EXPECT_EQ(g->Progress(), 2) << "the progress follows a minimum above it";
  // The percentage is measured from the minimum, so progress 2 in the range 2 to 3 is 0 percent.
  EXPECT_EQ(g->PercentDone(), 0);
  // With both limits at 2 the range has no length to divide by, and the answer is 0 percent.
  g->SetMaxValue(2);
  EXPECT_EQ(g->PercentDone(), 0) << "no range";

  g->SetMinValue(0);
  g->SetMaxValue(4);
  // 2 of 4 fills half of the 200 pixels, so the edge lies near x = 100. The points at 40 and 160
  // are well to either side of it, and the text is off so that it cannot colour them.
  g->SetProgress(2);
  g->ForeColor = clNavy;
  g->ShowText = false;
  const QImage picture = GrabPicture(g);
  EXPECT_EQ(picture.pixelColor(40, 10), ColorToQColor(clNavy));
  EXPECT_EQ(picture.pixelColor(160, 10), ColorToQColor(clWhite));
  f->Free();
}

// Each edit's enter and exit, in order, as "enter a" and "exit a".
void ListaFoco(std::initializer_list<TEdit*> edits, QStringList& events) {
  // Each handler keeps its edit by value but the list by reference, so the list must live as long
  // as the handlers can fire.
  for (TEdit* e : edits) {
    e->OnEnter = [&events, e](TObject*) { events << QStringLiteral("enter ") + e->Name(); };
    e->OnExit = [&events, e](TObject*) { events << QStringLiteral("exit ") + e->Name(); };
  }
}

TEST(Controls, FocusFollowsTabOrderAndRefusesHiddenControls) {
  ScriptedUi script;
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* a = new TEdit(f, QStringLiteral("a"));
  auto* b = new TEdit(f, QStringLiteral("b"));
  auto* panel = new TPanel(f, QStringLiteral("panel"));
  auto* c = new TEdit(panel, QStringLiteral("c"));
  auto* d = new TEdit(f, QStringLiteral("d"));
  QStringList events;
  ListaFoco({a, b, c, d}, events);
  // Moving d to the front gives the order d, a, b and then c inside the panel, which differs from
  // the order of creation.
  d->SetTabOrder(0);
  f->Show();
  EXPECT_EQ(f->ActiveControl(), d);  // the first in tab order takes the focus
  f->SelectNext(d);
  EXPECT_EQ(f->ActiveControl(), a);
  // Without its tab stop b is passed over, and the search goes on into the panel to c.
  b->SetTabStop(false);
  f->SelectNext(a);
  EXPECT_EQ(f->ActiveControl(), c);
  // Hiding the panel is enough to make c unfit for the focus, though c itself was never hidden.
  panel->SetVisible(false);
  EXPECT_FALSE(c->CanFocus());
  EXPECT_THROW(c->SetFocus(), EInvalidOperation);
  f->SetActiveControl(nullptr);
  EXPECT_EQ(f->ActiveControl(), nullptr);
  // Each enter is matched by one exit, in order. The refused SetFocus on c adds no event, and c is
  // left once although it was both hidden and then dropped as the active control.
  EXPECT_EQ(events, (QStringList{"enter d", "exit d", "enter a", "exit a", "enter c", "exit c"}));
  // An exit refused with a silent abort keeps the focus, without a message.
  a->SetFocus();
  // This replaces the handler that logs, so the checks below look at the focus alone.
  a->OnExit = [](TObject*) { Abort(); };
  ui::PressKey(f, Qt::Key_Tab);
  EXPECT_EQ(f->ActiveControl(), a);
  // A move from code runs the same exit handler and is refused too, without an exception reaching
  // the caller.
  d->SetFocus();
  EXPECT_EQ(f->ActiveControl(), a);
  f->Free();
}

// An exit handler that refuses and sends the focus to the field its message
// names leaves it there, by Tab and by a move in code alike; the control the
// focus was going to is neither entered nor left.
TEST(Controls, AnExitRefusedWithTheFocusSentElsewhereKeepsItThere) {
  ScriptedUi script;
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* codigo = new TEdit(f, QStringLiteral("codigo"));
  auto* proximo = new TEdit(f, QStringLiteral("proximo"));
  auto* origem = new TEdit(f, QStringLiteral("origem"));
  QStringList events;
  ListaFoco({codigo, proximo, origem}, events);
  // The order matters: the focus is sent to origem first, and Abort then cancels the move that was
  // under way.
  codigo->OnExit = [&](TObject*) {
    events << QStringLiteral("exit codigo");
    origem->SetFocus();
    Abort();
  };
  f->Show();
  ASSERT_EQ(f->ActiveControl(), codigo);
  // Showing the form has already logged the first enter, which is not part of the case.
  events.clear();
  ui::PressKey(f, Qt::Key_Tab);
  EXPECT_EQ(f->ActiveControl(), origem);
  // The exit appears once, so moving the focus inside the handler does not run the same handler
  // again, and proximo does not appear at all.
  EXPECT_EQ(events, (QStringList{"exit codigo", "enter origem"}));
  // The refusing handler gives the focus back to its own control: it stays
  // there, entered anew as the handler asked.
  events.clear();
  // The focus is in origem at this point, so going back to codigo does not run the codigo exit
  // handler; the events of this move are cleared below.
  codigo->SetFocus();
  codigo->OnExit = [&](TObject*) {
    events << QStringLiteral("exit codigo");
    codigo->SetFocus();
    Abort();
  };
  events.clear();
  proximo->SetFocus();
  EXPECT_EQ(f->ActiveControl(), codigo);
  EXPECT_EQ(events, (QStringList{"exit codigo", "enter codigo"}));
  // A handler that moves the focus and lets it go: the move stands too.
  codigo->OnExit = [&](TObject*) { origem->SetFocus(); };
  events.clear();
  ui::PressKey(f, Qt::Key_Tab);
  EXPECT_EQ(f->ActiveControl(), origem);
  // The new handler logs nothing itself, so only the enter of origem remains. The Tab's own
  // target, proximo, is not entered although the handler did not abort.
  EXPECT_EQ(events, QStringList{"enter origem"});
  f->Free();
}

TEST(Sounds, PlaysTheFileWhenItExistsOtherwiseBeeps) {
  ScriptedUi script;
  QTemporaryDir root;
  LibrarySettings::Set(QStringLiteral("paths/drive_root"), root.path());
  // The folder for drive C is the lower-case "c" under the root, and "C:\\Work" must find the
  // lower-case "work" in it.
  QDir().mkpath(root.path() + QStringLiteral("/c/work"));
  const QString wav = root.path() + QStringLiteral("/c/work/Erro.wav");
  QFile file(wav);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Four bytes are no playable sound; the case depends only on the file being there.
  file.write("RIFF");
  file.close();

  TMediaPlayer player(nullptr, QStringLiteral("PlayerErro"));
  player.FileName = QStringLiteral("C:\\Work\\Erro.wav");
  player.PlayOrBeep();
  EXPECT_TRUE(player.Enabled);
  QFile::remove(wav);
  player.PlayOrBeep();
  // A missing file switches the player off as well as making it beep.
  EXPECT_FALSE(player.Enabled);
  PlaySoundOrBeep(QStringLiteral("c:\\work\\Erro.wav"));
  // The sound that was found is listed under its mapped path; the two later calls, made after the
  // file was removed, are listed without one.
  EXPECT_EQ(script.Sounds(), (QStringList{MapWindowsPath(QStringLiteral("c:\\work\\Erro.wav")), QString(), QString()}));
  EXPECT_TRUE(script.Sounds()[0].endsWith(QStringLiteral("/c/work/Erro.wav")));
  // The setting outlives this test while the temporary folder does not, so it has to be taken out
  // again.
  LibrarySettings::Unset(QStringLiteral("paths/drive_root"));
}

TEST(Translations, FrameworkTextsHaveSpanishAndEnglishForms) {
  EXPECT_EQ(FrameworkText(QStringLiteral("&Sair"), langSpanish), QStringLiteral("&Salir"));
  EXPECT_EQ(FrameworkText(QStringLiteral("Fechar a janela"), langEnglish), QStringLiteral("Close the window"));
  // A text the framework has no translation for comes back unchanged.
  EXPECT_EQ(FrameworkText(QStringLiteral("Recepção"), langEnglish), QStringLiteral("Recepção"));
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* b = new TSpeedButton(f, QStringLiteral("B_Grava"), QStringLiteral("&Grava"));
  auto* lang = new TLangTable(f);
  // The table gives only the Portuguese text, so the English caption has to come from the
  // framework's common texts.
  lang->Add(QStringLiteral("B_Grava"), QStringLiteral("Caption"), QStringLiteral("&Grava"));
  LangDispatcher().SetActiveLanguage(langEnglish);
  EXPECT_EQ(b->Caption(), QStringLiteral("&Save"));
  // The language is shared by all forms, so it goes back to Portuguese for the tests that follow;
  // this also shows that the first caption is restored.
  LangDispatcher().SetActiveLanguage(langPortuguese);
  EXPECT_EQ(b->Caption(), QStringLiteral("&Grava"));
  f->Free();
}

// A form without a table of its own still follows the language in its common
// texts; what a table of the form registers, and what editors hold, stay its own.
class CommonTextsForm : public TForm {
 public:
  explicit CommonTextsForm(QObject* owner) : TForm(owner) {
    SetCaption(QStringLiteral("Filtro"));
    sair = new TSpeedButton(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
    sair->SetHint(QStringLiteral("Fechar a janela"));
    usuario = new TLabel(this, QStringLiteral("lblUsuario"), QStringLiteral("Usuário"));
    proprio = new TSpeedButton(this, QStringLiteral("B_Grava"), QStringLiteral("&Grava"));
    valor = new TEdit(this, QStringLiteral("edValor"));
    // "Valor" is set as the content of an editor, not as a caption, so that the test can show a
    // change of language leaves it alone.
    valor->SetText(QStringLiteral("Valor"));
    outro = new TLabel(this, QStringLiteral("lblOutro"), QStringLiteral("Recepção"));
    // The table names B_Grava only, with words unlike the common ones: "&Keep" here against
    // "&Save" there, so the caption tells which source won.
    auto* table = new TLangTable(this);
    table->Add(QStringLiteral("B_Grava"), QStringLiteral("Caption"), QStringLiteral("&Grava"),
               QStringLiteral("&Guarda"), QStringLiteral("&Keep"));
  }
  TSpeedButton *sair, *proprio;
  TLabel *usuario, *outro;
  TEdit* valor;
};

TEST(Translations, FormsTakeTheCommonTexts) {
  // The language is chosen before the form exists, so the form must pick up its texts while it is
  // being created, without being shown.
  LangDispatcher().SetActiveLanguage(langEnglish);
  auto* f = TForm::Create<CommonTextsForm>(nullptr);
  EXPECT_EQ(f->Caption(), QStringLiteral("Filter"));
  EXPECT_EQ(f->sair->Caption(), QStringLiteral("&Exit"));
  EXPECT_EQ(f->sair->Hint(), QStringLiteral("Close the window"));
  EXPECT_EQ(f->usuario->Caption(), QStringLiteral("User"));
  EXPECT_EQ(f->proprio->Caption(), QStringLiteral("&Keep"));
  EXPECT_EQ(f->valor->Text(), QStringLiteral("Valor"));
  EXPECT_EQ(f->outro->Caption(), QStringLiteral("Recepção"));
  // The form is already translated to English here, so the Spanish texts must be found from the
  // original ones and not from what is on the screen.
  LangDispatcher().SetActiveLanguage(langSpanish);
  EXPECT_EQ(f->sair->Caption(), QStringLiteral("&Salir"));
  EXPECT_EQ(f->proprio->Caption(), QStringLiteral("&Guarda"));
  LangDispatcher().SetActiveLanguage(langPortuguese);
  EXPECT_EQ(f->Caption(), QStringLiteral("Filtro"));
  EXPECT_EQ(f->sair->Caption(), QStringLiteral("&Sair"));
  EXPECT_EQ(f->usuario->Caption(), QStringLiteral("Usuário"));
  EXPECT_EQ(f->proprio->Caption(), QStringLiteral("&Grava"));
  f->Free();
  // A form made with new is given them when it is first shown.
  auto* g = new CommonTextsForm(nullptr);
  LangDispatcher().SetActiveLanguage(langEnglish);
  // The language changed after construction, yet the caption stays as written, since this form has
  // not been shown.
  EXPECT_EQ(g->sair->Caption(), QStringLiteral("&Sair"));
  g->Show();
  EXPECT_EQ(g->sair->Caption(), QStringLiteral("&Exit"));
  LangDispatcher().SetActiveLanguage(langPortuguese);
  g->Free();
}

TEST(Translations, ComponentLocalizerOverridesUiTexts) {
  QTemporaryDir dir;
  const QString ini = dir.path() + QStringLiteral("/traducaodevexpress.ini");
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Portuguese]\nSGridSum=Total\n[English]\nSGridSum=Grand total\n");
  file.close();
  TComponentLocalizer& loc = TComponentLocalizer::Instance();
  // A missing file is reported by the return value, not by an exception.
  EXPECT_FALSE(loc.LoadFromFile(dir.path() + QStringLiteral("/missing.ini")));
  ASSERT_TRUE(loc.LoadFromFile(ini));
  EXPECT_EQ(loc.Languages(), (QStringList{"Portuguese", "English"}));
  // The index counts from 1: the first language of the file is Portuguese, which is why the sum
  // reads "Total" and not "Grand total".
  loc.SetLanguageIndex(1);
  loc.Active = true;
  EXPECT_EQ(UiText("SGridSum"), QStringLiteral("Total"));
  // A key the file does not have falls back to the built-in text.
  EXPECT_EQ(UiText("SGridAverage"), QStringLiteral("Média"));
  // The localizer is a single shared object, so its texts are dropped before other tests use it;
  // the built-in "Soma" then shows again.
  loc.Clear();
  EXPECT_EQ(UiText("SGridSum"), QStringLiteral("Soma"));
}

}  // namespace
