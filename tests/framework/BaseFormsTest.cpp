// The single, consult and OK/Cancel forms: Enter as Tab in its variants, Esc,
// the dialog's buttons, and the column-title sort that rewrites a query.

#include <gtest/gtest.h>

#include "framework/C_Consult_Form5.h"
#include "framework/C_Filter5.h"
#include "framework/ClausulasSQL.h"
#include "platform/data/ClientDataSet.h"
#include "platform/i18n/Translations.h"
#include "platform/ui/DBCtrls.h"
#include "tests/framework/FormsFixture.h"

namespace {

using formstest::FormsDatabase;

// A single form with an edit, a memo, a grid of two columns and a last edit.
class TF_AmostraSimples : public TF_Single_Form5 {
 public:
  // The controls are made in the order in which the Enter test expects the focus to pass: Edit1,
  // Memo1, then the grid. Keep that order when adding controls.
  explicit TF_AmostraSimples(QObject* owner) : TF_Single_Form5(owner) {
    SetCaption(QStringLiteral("Amostra"));
    SetClientSize(420, 260);
    Tabela = new TClientDataSet(this);
    // Fields must be defined before CreateDataSet, which builds and opens the in-memory table from
    // them. The record's values then follow the order of the definitions.
    Tabela->FieldDefs.Add(QStringLiteral("A"), TFieldType::ftInteger);
    Tabela->FieldDefs.Add(QStringLiteral("B"), TFieldType::ftString, 10);
    Tabela->CreateDataSet();
    Tabela->AppendRecord({1, QStringLiteral("um")});
    DS = new TDataSource(this);
    DS->SetDataSet(Tabela);
    Edit1 = new TEdit(this, QStringLiteral("Edit1"));
    Edit1->SetBounds(10, 50, 120, 21);
    Memo1 = new TMemo(this, QStringLiteral("Memo1"));
    Memo1->SetBounds(10, 80, 200, 40);
    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(10, 130, 300, 80);
    DBGrid1->SetDataSource(DS);
    // Two columns are the least that can show both a step to the next column and the return from
    // the last to the first.
    DBGrid1->AddColumn(QStringLiteral("A"));
    DBGrid1->AddColumn(QStringLiteral("B"));
    Edit2 = new TEdit(this, QStringLiteral("Edit2"));
    Edit2->SetBounds(10, 220, 120, 21);
  }
  // Counts, then hands on to the base handler that does the closing. Without the base call the
  // modal loop in the Esc test would not end.
  void B_SairClick(TObject* Sender) override {
    ExitClicks++;
    TF_Single_Form5::B_SairClick(Sender);
  }
  TClientDataSet* Tabela;
  TDataSource* DS;
  TEdit* Edit1;
  TMemo* Memo1;
  TDBGrid* DBGrid1;
  TEdit* Edit2;
  int ExitClicks = 0;
};

// The OK/Cancel dialog with a data-aware edit and a memo.
class TF_AmostraDialogo : public TFilter5 {
 public:
  // Adds controls and data but no handlers, so what the tests see on Enter, OK and Cancel is the
  // base dialog's own behaviour.
  explicit TF_AmostraDialogo(QObject* owner) : TFilter5(owner) {
    SetCaption(QStringLiteral("Dialogo"));
    Tabela = new TClientDataSet(this);
    Tabela->FieldDefs.Add(QStringLiteral("NOME"), TFieldType::ftString, 20);
    Tabela->CreateDataSet();
    // A known old value, so that the button test can tell a posted edit from an untouched field.
    Tabela->AppendRecord({QStringLiteral("antes")});
    DS = new TDataSource(this);
    DS->SetDataSet(Tabela);
    DBEdit1 = new TDBEdit(this, QStringLiteral("DBEdit1"));
    DBEdit1->SetBounds(10, 50, 150, 21);
    DBEdit1->SetDataSource(DS);
    DBEdit1->SetDataField(QStringLiteral("NOME"));
    Memo1 = new TMemo(this, QStringLiteral("Memo1"));
    Memo1->SetBounds(10, 80, 150, 40);
    // Made after the memo, as the control that Enter should reach from there.
    Edit1 = new TEdit(this, QStringLiteral("Edit1"));
    Edit1->SetBounds(10, 130, 150, 21);
  }
  TClientDataSet* Tabela;
  TDataSource* DS;
  TDBEdit* DBEdit1;
  TMemo* Memo1;
  TEdit* Edit1;
};

// googletest builds a new fixture object for each test, so form expectations set in one test do
// not stay for the next.
class BaseFormsTest : public ::testing::Test {
 protected:
  ScriptedUi script;
};

TEST_F(BaseFormsTest, EnterAsTabOnTheSingleForm) {
  // Created without an owner, so the test itself must free the form at its end.
  auto* f = TForm::Create<TF_AmostraSimples>(nullptr);
  f->Show();
  f->Edit1->SetFocus();
  ui::PressKey(f, Qt::Key_Return);
  EXPECT_EQ(f->ActiveControl(), f->Memo1);
  ui::TypeText(f, QStringLiteral("a"));
  ui::PressKey(f, Qt::Key_Return);  // a memo keeps its line break
  EXPECT_EQ(f->ActiveControl(), f->Memo1);
  EXPECT_EQ(f->Memo1->Text(), QStringLiteral("a\r\n"));
  // The grid keeps the focus while Enter moves through its columns: index 1 is the last and goes
  // to 0, and the next Enter goes from 0 to 1.
  f->DBGrid1->SetFocus();
  f->DBGrid1->SetSelectedIndex(1);
  ui::PressKey(f, Qt::Key_Return);  // from the last column back to the first
  EXPECT_EQ(f->ActiveControl(), f->DBGrid1);
  EXPECT_EQ(f->DBGrid1->SelectedIndex(), 0);
  ui::PressKey(f, Qt::Key_Return);
  EXPECT_EQ(f->DBGrid1->SelectedIndex(), 1);
  // The single form answers Enter without a focused control by going to its first edit; the
  // dialog, tested further down, leaves the focus empty.
  f->SetActiveControl(nullptr);
  ui::PressKey(f, Qt::Key_Return);  // with nothing focused the focus still moves
  EXPECT_EQ(f->ActiveControl(), f->Edit1);
  formstest::SaveFormPicture(f, QStringLiteral("TF_Single_Form5"));
  f->Free();
}

TEST_F(BaseFormsTest, EscClosesTheSingleFormThroughItsExitButton) {
  auto* f = TForm::Create<TF_AmostraSimples>(nullptr);
  // Must be set before ShowModal, which does not return until the form closes. The key press
  // therefore has to come from this callback, while the form is open.
  script.ExpectForm(QStringLiteral("TF_AmostraSimples"), [](TForm& form) {
    auto& s = static_cast<TF_AmostraSimples&>(form);
    s.Edit1->SetFocus();
    ui::PressKey(&s, Qt::Key_Escape);
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  // Proves that Esc took the way through the overridden button handler, and took it once; the
  // modal result alone would not show that.
  EXPECT_EQ(f->ExitClicks, 1);
  f->Free();
}

// The base forms' tool-bar texts follow the language; the forms' own data does not.
TEST_F(BaseFormsTest, ToolBarTextsFollowTheLanguage) {
  // English is set before the forms exist, which tests the texts given at creation. The later
  // switches to Spanish and Portuguese test that forms already open for use are updated too.
  LangDispatcher().SetActiveLanguage(langEnglish);
  auto* simples = TForm::Create<TF_AmostraSimples>(nullptr);
  auto* dialogo = TForm::Create<TF_AmostraDialogo>(nullptr);
  EXPECT_EQ(simples->B_Sair->Caption(), QStringLiteral("&Exit"));
  EXPECT_EQ(simples->B_Sair->Hint(), QStringLiteral("Close the screen"));
  EXPECT_EQ(dialogo->SpeedButton1->Caption(), QStringLiteral("&Cancel"));
  EXPECT_EQ(dialogo->Edit1->Text(), QString());
  LangDispatcher().SetActiveLanguage(langSpanish);
  EXPECT_EQ(simples->B_Sair->Caption(), QStringLiteral("&Salir"));
  EXPECT_EQ(dialogo->SpeedButton2->Caption(), QStringLiteral("&Aceptar"));
  // The dispatcher keeps its language between calls, so ending on Portuguese also avoids leaving
  // Spanish active.
  LangDispatcher().SetActiveLanguage(langPortuguese);
  EXPECT_EQ(simples->B_Sair->Caption(), QStringLiteral("&Sair"));
  EXPECT_EQ(dialogo->SpeedButton1->Caption(), QStringLiteral("&Cancela"));
  simples->Free();
  dialogo->Free();
}

// Differs from the single form in both cases: Enter leaves the memo without adding a line break,
// and with no focused control it moves nothing.
TEST_F(BaseFormsTest, DialogEnterLeavesMemosAndIgnoresNoFocus) {
  auto* d = TForm::Create<TF_AmostraDialogo>(nullptr);
  d->Show();
  d->Memo1->SetFocus();
  ui::PressKey(d, Qt::Key_Return);
  EXPECT_EQ(d->ActiveControl(), d->Edit1);
  EXPECT_EQ(d->Memo1->Text(), QString());
  d->SetActiveControl(nullptr);
  ui::PressKey(d, Qt::Key_Return);
  EXPECT_EQ(d->ActiveControl(), nullptr);
  formstest::SaveFormPicture(d, QStringLiteral("TFilter5"));
  d->Free();
}

// OK and Cancel first hand the focused control's edit to its field, then close
// the dialog with 1 or 2.
TEST_F(BaseFormsTest, DialogButtonsPostTheFocusedEditThenClose) {
  // The number picks the button: 0 is SpeedButton2, which confirms and returns mrOk, and 1 is
  // SpeedButton1, which cancels and returns mrCancel.
  for (auto [button, result] : {std::pair{0, int(mrOk)}, std::pair{1, int(mrCancel)}}) {
    auto* d = TForm::Create<TF_AmostraDialogo>(nullptr);
    // The capture makes a copy under the same name because C++17 does not let a lambda capture a
    // structured binding directly.
    script.ExpectForm(QStringLiteral("TF_AmostraDialogo"), [button = button](TForm& form) {
      auto& dlg = static_cast<TF_AmostraDialogo&>(form);
      dlg.DBEdit1->SetFocus();
      // With the old text selected, typing replaces "antes"; otherwise the two words could end up
      // joined.
      dlg.DBEdit1->SelectAll();
      ui::TypeText(&dlg, QStringLiteral("depois"));
      ASSERT_TRUE(ui::UserClick(button == 0 ? dlg.SpeedButton2 : dlg.SpeedButton1));
    });
    EXPECT_EQ(d->ShowModal(), result);
    // Expected after Cancel as well: cancelling changes the modal result but does not take back
    // the typed value.
    EXPECT_EQ(d->Tabela->FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("depois"));
    d->Free();
  }
}

// ---------------------------------------------------------------- title sort

struct SortCase {
  // Becomes part of the test's name, so it must be unique in the list and made of letters and
  // digits.
  const char* name;
  QStringList before;
  // Decides whether a where marker goes in ahead of a new order marker; it has no effect on the
  // case whose text already holds both.
  TMarcaWhere rule;
  // The bare field name. Quoting is left to LinhaOrderBy, which also doubles a quote inside the
  // name: A"B becomes "A""B".
  QString field;
  QStringList after;
};

// Needs neither a form nor a database, as the rewriting works on lists of lines alone.
class TitleSortText : public ::testing::TestWithParam<SortCase> {};

TEST_P(TitleSortText, RewritesTheOrderByPart) {
  const SortCase& c = GetParam();
  EXPECT_EQ(TextoOrdenado(c.before, LinhaOrderBy(c.field), c.rule), c.after);
}

using formstest::W;
using formstest::O;
// The first line of each case, which the rewriting must leave as it is.
const QString S = QStringLiteral("SELECT * FROM (SELECT 1 A FROM DUAL)");

// W and O are marker lines. What follows the last O is replaced, so a second click does not pile
// up sort lines. Without an O, one is added at the end and the rule settles W: for a text that
// already has a where part, QuandoSemOrderBy adds another W before O, QuandoTextoSemWhere adds O
// alone. Nunca adds no W even to a bare text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleSortText,
    ::testing::Values(
        SortCase{"NoMarkersA", {S}, TMarcaWhere::QuandoSemOrderBy, "A", {S, W, O, "ORDER BY \"A\""}},
        SortCase{"NoMarkersB", {S}, TMarcaWhere::QuandoTextoSemWhere, "A", {S, W, O, "ORDER BY \"A\""}},
        SortCase{"SecondClickReplacesOnlyTheTail", {S, W, O, "ORDER BY \"A\""}, TMarcaWhere::QuandoSemOrderBy, "B",
                 {S, W, O, "ORDER BY \"B\""}},
        SortCase{"WhereWithoutOrderA", {S, W, "WHERE ", "  \"A\" = 1"}, TMarcaWhere::QuandoSemOrderBy, "A",
                 {S, W, "WHERE ", "  \"A\" = 1", W, O, "ORDER BY \"A\""}},
        SortCase{"WhereWithoutOrderB", {S, W, "WHERE ", "  \"A\" = 1"}, TMarcaWhere::QuandoTextoSemWhere, "A",
                 {S, W, "WHERE ", "  \"A\" = 1", O, "ORDER BY \"A\""}},
        SortCase{"LastOrderMarkerCounts", {S, O + " x", W, O, "ORDER BY 1"}, TMarcaWhere::QuandoSemOrderBy, "A",
                 {S, O + " x", W, O, "ORDER BY \"A\""}},
        SortCase{"SearchNeverAddsWhere", {S, O}, TMarcaWhere::Nunca, "A", {S, O, "ORDER BY \"A\""}},
        SortCase{"QuoteInNameDoubled", {S}, TMarcaWhere::Nunca, "A\"B", {S, O, "ORDER BY \"A\"\"B\""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A consult form over the product table, its grid's titles bound to the sort.
class TF_AmostraConsulta : public TF_Consult_Form5 {
 public:
  explicit TF_AmostraConsulta(QObject* owner) : TF_Consult_Form5(owner) {
    SetCaption(QStringLiteral("Consulta de Produtos"));
    SetClientSize(520, 260);
    Q_Consulta = new TQuery(this);
    // The outer select closes its parenthesis on the second line, so a sort part added after it
    // applies to the whole result. The tests rely on the base text being exactly two lines.
    Q_Consulta->SQL.Add(QStringLiteral("SELECT * FROM (SELECT CODIGO, DESCRICAO, PESO FROM KESTO.PRODUTO_AMOSTRA"));
    Q_Consulta->SQL.Add(QStringLiteral("WHERE PESO > :PESO_MINIMO)"));
    Q_Consulta->ParamByName(QStringLiteral("PESO_MINIMO")).SetAsFloat(1);
    DS_Consulta = new TDataSource(this);
    DS_Consulta->SetDataSet(Q_Consulta);
    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(10, 45, 500, 200);
    DBGrid1->SetDataSource(DS_Consulta);
    // Written in lower case on purpose for the test: a quoted name is case-sensitive in Oracle
    // SQL, so the sort must use the field's spelling, CODIGO.
    DBGrid1->AddColumn(QStringLiteral("codigo"), QStringLiteral("Código"), 60);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 250);
    DBGrid1->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 90);
    // The handler belongs to the base form, hence the cast to match the method pointer's class.
    DBGrid1->OnTitleClick = Bind(static_cast<TF_Consult_Form5*>(this), &TF_Consult_Form5::CliqueTitulo);
  }
  TQuery* Q_Consulta;
  TDataSource* DS_Consulta;
  TDBGrid* DBGrid1;
};

TEST_F(BaseFormsTest, TitleClickReordersTheQueryKeepingItsParameters) {
  // Declared before the form is made and destroyed after it is freed, so the query has its
  // database throughout.
  FormsDatabase fx;
  auto* f = TForm::Create<TF_AmostraConsulta>(nullptr);
  f->Q_Consulta->Open();
  f->Show();
  f->DBGrid1->ClickTitle(2);
  // Skips the two base lines and compares just the part the click added.
  EXPECT_EQ(formstest::Lines(*f->Q_Consulta).mid(2), (QStringList{W, O, "ORDER BY \"PESO\""}));
  // The codes in order of weight. The second click returns the same four in code order, so the
  // minimum weight still filters after the text has changed.
  EXPECT_EQ(formstest::Codigos(*f->Q_Consulta), (std::vector<int>{5, 1, 4, 2}));
  EXPECT_EQ(f->DBGrid1->Columns(2)->SortOrder, TSortOrder::soAscending);
  f->DBGrid1->ClickTitle(0);  // the column's own spelling gives way to the field's
  EXPECT_EQ(formstest::Lines(*f->Q_Consulta).mid(2), (QStringList{W, O, "ORDER BY \"CODIGO\""}));
  EXPECT_EQ(formstest::Codigos(*f->Q_Consulta), (std::vector<int>{1, 2, 4, 5}));
  EXPECT_DOUBLE_EQ(f->Q_Consulta->ParamByName(QStringLiteral("PESO_MINIMO")).AsFloat(), 1.0);
  // Sorting by another column clears the earlier column's mark.
  EXPECT_EQ(f->DBGrid1->Columns(2)->SortOrder, TSortOrder::soNone);
  formstest::SaveFormPicture(f, QStringLiteral("TF_Consult_Form5"));
  f->Free();
}

// A text that cannot take the sort part: the error reaches the exception
// handler, the text stays rewritten, and the cursor is back to normal.
TEST_F(BaseFormsTest, FailedReopenAfterSortReachesTheHandler) {
  FormsDatabase fx;
  auto* f = TForm::Create<TF_AmostraConsulta>(nullptr);
  f->Q_Consulta->SQL.Clear();
  // Valid as it stands, so the first Open succeeds. It has its own ORDER BY and no enclosing
  // select, so a second sort part makes it invalid.
  f->Q_Consulta->SQL.Add(QStringLiteral("SELECT CODIGO, DESCRICAO, PESO FROM KESTO.PRODUTO_AMOSTRA ORDER BY 1"));
  f->Q_Consulta->Open();
  f->Show();
  QString error;
  // Set before the click, because the failure is reported here and not thrown to the test.
  Application().OnException = [&](TObject*, const Exception& e) { error = e.Message(); };
  f->DBGrid1->ClickTitle(1);
  EXPECT_FALSE(error.isEmpty());
  // The failed reopening leaves the query closed rather than showing the old rows under the new
  // text.
  EXPECT_FALSE(f->Q_Consulta->Active());
  EXPECT_EQ(formstest::Lines(*f->Q_Consulta).last(), QStringLiteral("ORDER BY \"DESCRICAO\""));
  EXPECT_EQ(Screen().Cursor(), TCursor::crDefault);
  f->Free();
}

}  // namespace
