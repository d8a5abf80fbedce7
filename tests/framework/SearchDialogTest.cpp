// The search dialog over the sample product table: what each search writes
// and finds (with a quote, a percent sign and an underscore in the text), the
// searches that find no, one or several rows, cancelling, the single style,
// ROWID, title sorts between searches, and the older dialogs of the family.

#include <gtest/gtest.h>

#include "framework/ClausulasSQL.h"
#include "framework/PesquisaGlobal.h"
#include "tests/framework/FormsFixture.h"

namespace {

using formstest::Codigos;
using formstest::FormsDatabase;

const QString kProdutos = QStringLiteral("SELECT CODIGO, DESCRICAO, PESO FROM KESTO.PRODUTO_AMOSTRA");

enum Caixa { Maiusculas, Minusculas, Identico };

class SearchDialogTest : public ::testing::Test {
 protected:
  FormsDatabase fx;
  ScriptedUi script;
  TF_PesquisaGlobal5* d = nullptr;
  void SetUp() override { d = Application().CreateForm<TF_PesquisaGlobal5>(); }
  void TearDown() override {
    d->Free();
    Application().ProcessMessages();
  }
};

// Sets up and runs one search as a person would: the text, the field, the
// operator and the case option, then "Localizar".
void Pesquisa(TF_PesquisaGlobal5& dlg, const QString& campo, const QString& operador, Caixa caixa, const QString& texto) {
  dlg.Word_Search->SetText(texto);
  dlg.ComboBox1->SetItemIndex(dlg.ComboBox1->Items().indexOf(campo));
  dlg.ComboBox2->SetItemIndex(dlg.ComboBox2->Items().indexOf(operador));
  (caixa == Maiusculas ? dlg.RadioMaiuscula : caixa == Minusculas ? dlg.RadioMinuscula : dlg.RadioIdentico)
      ->SetChecked(true);
  ui::UserClick(dlg.B_Localiza);
  Application().ProcessMessages();
}

struct SearchCase {
  const char* name;
  const char* campo;
  const char* operador;
  Caixa caixa;
  const char* texto;
  QString where;            // the condition line written
  std::vector<int> codes;   // the rows found while the dialog stays open (several or none)
  Variant result;           // what Open returns (a single row confirms by itself)
};

class SearchRows : public SearchDialogTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchRows, WritesTheConditionAndFindsTheRows) {
  const SearchCase& c = GetParam();
  QStringList lines;
  std::vector<int> found;
  script.ExpectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& dlg) {
    Pesquisa(dlg, QString::fromUtf8(c.campo), QString::fromUtf8(c.operador), c.caixa, QString::fromUtf8(c.texto));
    lines = dlg.Query->SQL.Lines();
    if (dlg.ModalResult() != mrNone) return;  // confirmed by itself
    EXPECT_EQ(dlg.ActiveControl(), dlg.Word_Search);  // several rows or none: the focus stays
    found = Codigos(*dlg.Query);
    EXPECT_EQ(dlg.Query->RecNo(), found.empty() ? 0 : 1);
    ui::UserClick(dlg.B_Cancela);
  });
  const Variant result = d->Open(kProdutos, 1, 2, 3, pgWordSearch);
  EXPECT_EQ(lines, (QStringList{"SELECT * FROM (", kProdutos, ")", kClausulaWhere, c.where, kClausulaOrderBy}));
  EXPECT_EQ(found, c.codes);
  EXPECT_EQ(result.IsNull(), c.result.IsNull());
  if (!c.result.IsNull()) {
    EXPECT_EQ(result.AsInteger(), c.result.AsInteger());
  }
  EXPECT_FALSE(d->Query->Active());
}

INSTANTIATE_TEST_SUITE_P(
    Operators, SearchRows,
    ::testing::Values(
        SearchCase{"EqualIdenticalIsLiteral", "DESCRICAO", "=", Identico, "Fígado d'boi 50%_A",
                   "WHERE \"DESCRICAO\" = :PESQUISA ", {}, Variant(4)},
        SearchCase{"EqualUpperCase", "DESCRICAO", "=", Maiusculas, " fígado d'boi 50%_a ",
                   "WHERE Upper(\"DESCRICAO\") = :PESQUISA ", {}, Variant(4)},
        SearchCase{"ContainingQuote", "DESCRICAO", "Contendo", Minusculas, "D'BOI",
                   "WHERE Lower(\"DESCRICAO\") LIKE :PESQUISA ", {}, Variant(4)},
        SearchCase{"ContainingKeepsPatterns", "DESCRICAO", "Contendo", Maiusculas, "50%_",
                   "WHERE Upper(\"DESCRICAO\") LIKE :PESQUISA ", {4, 5}, Variant::Null()},
        SearchCase{"StartingLowerCase", "DESCRICAO", "Iniciado", Minusculas, "FÍGADO",
                   "WHERE Lower(\"DESCRICAO\") LIKE :PESQUISA ", {4, 5}, Variant::Null()},
        SearchCase{"Ending", "DESCRICAO", "Finalizado", Identico, "cubos", "WHERE \"DESCRICAO\" LIKE :PESQUISA ", {},
                   Variant(3)},
        SearchCase{"NumberAgainstText", "CODIGO", "<", Identico, "3", "WHERE \"CODIGO\" < :PESQUISA ", {1, 2},
                   Variant::Null()},
        SearchCase{"Different", "CODIGO", "<>", Identico, "1", "WHERE \"CODIGO\" <> :PESQUISA ", {2, 3, 4, 5},
                   Variant::Null()},
        SearchCase{"GreaterEqual", "PESO", ">=", Identico, "30.75", "WHERE \"PESO\" >= :PESQUISA ", {2, 4},
                   Variant::Null()},
        SearchCase{"NothingFound", "DESCRICAO", "Contendo", Maiusculas, "costela",
                   "WHERE Upper(\"DESCRICAO\") LIKE :PESQUISA ", {}, Variant::Null()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchDialogTest, EnterInTheBoxSearchesAndOneRowConfirms) {
  script.ExpectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& dlg) {
    EXPECT_EQ(dlg.ActiveControl(), dlg.Word_Search);
    EXPECT_EQ(dlg.ComboBox1->Text(), QStringLiteral("DESCRICAO"));
    EXPECT_EQ(dlg.ComboBox2->Text(), QStringLiteral("Contendo"));
    EXPECT_FALSE(dlg.B_Localiza->Enabled());
    ui::TypeText(&dlg, QStringLiteral("picanha"));
    EXPECT_TRUE(dlg.B_Localiza->Enabled());
    formstest::SaveFormPicture(&dlg, QStringLiteral("TF_PesquisaGlobal5"));
    ui::PressKey(&dlg, Qt::Key_Return);
  });
  EXPECT_EQ(d->Open(kProdutos, 2, 2, 3, pgWordSearch).AsString(), QStringLiteral("Picanha maturada"));
}

// Several rows: the search stops on the first with the focus where it was,
// the person picks one and Enter (on the grid) returns it. No row: the grid
// stays empty and confirming gives Null.
TEST_F(SearchDialogTest, SeveralRowsLeaveTheChoiceAndNoneGivesNull) {
  script.ExpectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& dlg) {
    ui::TypeText(&dlg, QStringLiteral("fígado"));
    ui::PressKey(&dlg, Qt::Key_Return);
    Application().ProcessMessages();
    EXPECT_EQ(dlg.ModalResult(), mrNone);
    EXPECT_EQ(dlg.ActiveControl(), dlg.Word_Search);
    EXPECT_EQ(dlg.Query->RecordCount(), 2);
    dlg.DBGrid1->SetFocus();
    dlg.Query->Next();
    ui::PressKey(&dlg, Qt::Key_Return);
  });
  EXPECT_EQ(d->Open(kProdutos, 1, 2, 1, pgWordSearch).AsInteger(), 5);

  script.ExpectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& dlg) {
    dlg.Word_Search->SetText(QStringLiteral("costela"));
    ui::PressKey(&dlg, Qt::Key_Return);
    Application().ProcessMessages();
    EXPECT_EQ(dlg.ModalResult(), mrNone);
    EXPECT_EQ(dlg.Query->RecordCount(), 0);
    EXPECT_EQ(dlg.ActiveControl(), dlg.DBGrid1);
    ui::UserClick(dlg.B_OK);
  });
  EXPECT_TRUE(d->Open(kProdutos, 1, 2, 1, pgWordSearch).IsNull());
}

TEST_F(SearchDialogTest, CancelGivesNullAndTheTextStaysForTheNextCall) {
  script.ExpectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& dlg) {
    ui::TypeText(&dlg, QStringLiteral("fígado"));
    dlg.RadioIdentico->SetChecked(true);
    ui::PressKey(&dlg, Qt::Key_Escape);
  });
  EXPECT_TRUE(d->Open(kProdutos, 1, 2, 1, pgWordSearch).IsNull());
  script.ExpectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& dlg) {
    EXPECT_EQ(dlg.Word_Search->Text(), QStringLiteral("fígado"));
    EXPECT_EQ(dlg.Word_Search->SelText(), QStringLiteral("fígado"));
    EXPECT_TRUE(dlg.RadioIdentico->Checked());
    EXPECT_EQ(dlg.Query->RecordCount(), 5);  // the earlier condition went
    dlg.Close();                             // the window's close box
  });
  EXPECT_TRUE(d->Open(kProdutos, 1, 2, 1, pgWordSearch).IsNull());
}

// A search, a title click, another search: the order stays, the condition is
// replaced, and the text never holds two WHERE lines.
TEST_F(SearchDialogTest, SortStaysAcrossSearches) {
  script.ExpectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& dlg) {
    Pesquisa(dlg, QStringLiteral("DESCRICAO"), QStringLiteral("Contendo"), Maiusculas, QStringLiteral("a"));
    dlg.DBGrid1->ClickTitle(2);
    EXPECT_EQ(Codigos(*dlg.Query), (std::vector<int>{3, 5, 1, 4, 2}));
    Pesquisa(dlg, QStringLiteral("CODIGO"), QStringLiteral(">"), Identico, QStringLiteral("2"));
    EXPECT_EQ(dlg.Query->SQL.Lines().mid(3),
              (QStringList{kClausulaWhere, "WHERE \"CODIGO\" > :PESQUISA ", kClausulaOrderBy, "ORDER BY \"PESO\""}));
    EXPECT_EQ(Codigos(*dlg.Query), (std::vector<int>{3, 5, 4}));
    ui::UserClick(dlg.B_Cancela);
  });
  d->Open(kProdutos, 1, 2, 3, pgWordSearch);
}

TEST_F(SearchDialogTest, RowidIsHiddenAndLeftOutOfTheFieldList) {
  script.ExpectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& dlg) {
    EXPECT_EQ(dlg.ComboBox1->Items(), (QStringList{"CODIGO", "DESCRICAO"}));
    EXPECT_EQ(dlg.ComboBox1->Text(), QStringLiteral("CODIGO"));
    ASSERT_GE(dlg.DBGrid1->ColumnCount(), 1);
    QStringList shown;
    for (int i = 0; i < dlg.DBGrid1->ColumnCount(); ++i)
      if (dlg.DBGrid1->Columns(i)->Visible && dlg.DBGrid1->Columns(i)->Field()->Visible)
        shown << dlg.DBGrid1->Columns(i)->FieldName;
    EXPECT_EQ(shown, (QStringList{"CODIGO", "DESCRICAO"}));
    ui::UserClick(dlg.B_OK);
  });
  const Variant v =
      d->Open(QStringLiteral("SELECT ROWID, CODIGO, DESCRICAO FROM KESTO.PRODUTO_AMOSTRA"), 2, 2, 4, pgWordSearch, "DESCRICAO");
  EXPECT_EQ(v.AsInteger(), 3);  // ordered by the description: "Acém em cubos" first
}

TEST_F(SearchDialogTest, SingleStyleIsAListToPickFrom) {
  script.ExpectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& dlg) {
    EXPECT_FALSE(dlg.Panel1->Visible());
    EXPECT_FALSE(dlg.B_Localiza->Visible());
    EXPECT_EQ(dlg.ActiveControl(), dlg.DBGrid1);
    const QStringList before = dlg.Query->SQL.Lines();
    ui::PressKey(&dlg, Qt::Key_F3);  // no search in this style
    EXPECT_EQ(dlg.Query->SQL.Lines(), before);
    dlg.Query->Last();
    ui::PressKey(&dlg, Qt::Key_Return);
  });
  EXPECT_EQ(d->Open(kProdutos, 1, 1, 1, pgSingle, QStringLiteral("PESO")).AsInteger(), 2);
}

TEST_F(SearchDialogTest, AQueryTheDatabaseRefusesIsRaisedBeforeShowing) {
  EXPECT_THROW(d->Open(QStringLiteral("SELECT NADA FROM KESTO.PRODUTO_AMOSTRA"), 1, 1, 1, pgWordSearch), Exception);
  EXPECT_TRUE(script.Shown().isEmpty());
}

// ---------------------------------------------------------------- bound values

// The caller's values are bound, never pasted: a description holding a quote,
// "%" and "_" finds exactly its row (the look-alike "dXboi 50X_A" stays out),
// and stays bound through a word search that rewrites the text.
TEST_F(SearchDialogTest, BoundValuesFindExactlyTheirRows) {
  const QString sql = QStringLiteral(
      "SELECT CODIGO, DESCRICAO FROM KESTO.PRODUTO_AMOSTRA\n"
      " WHERE DESCRICAO = :DESCRICAO OR CODIGO > :MINIMO");
  std::vector<int> listed, searched;
  script.ExpectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& dlg) {
    listed = Codigos(*dlg.Query);
    dlg.Word_Search->SetText(QStringLiteral("d'boi"));
    ui::UserClick(dlg.B_Localiza);  // one row: confirms by itself
  });
  const Variant found = d->Open(sql, 1, 2, 3, pgWordSearch, {},
                                {{QStringLiteral("DESCRICAO"), Variant(QStringLiteral("Fígado d'boi 50%_A"))},
                                 {QStringLiteral("minimo"), Variant(4)}});
  EXPECT_EQ(listed, (std::vector<int>{4, 5}));
  EXPECT_EQ(found.AsInteger(), 4);

  script.ExpectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& dlg) {
    listed = Codigos(*dlg.Query);
    ui::UserClick(dlg.B_OK);
  });
  EXPECT_TRUE(d->Open(sql, 1, 2, 3, pgSingle, {},
                      {{QStringLiteral("DESCRICAO"), Variant(QStringLiteral("Fígado d''boi 50%_A"))},
                       {QStringLiteral("MINIMO"), Variant(5)}})
                  .IsNull());
  EXPECT_TRUE(listed.empty()) << "the value is compared as given, quotes and all";
}

// A value missing, one for no parameter of the text, or one for the dialog's
// own :PESQUISA stops Open before the dialog shows; an earlier call's value is
// never bound again.
TEST_F(SearchDialogTest, ValuesThatDoNotMatchTheTextAreRefusedBeforeShowing) {
  const QString sql = QStringLiteral("SELECT CODIGO, DESCRICAO FROM KESTO.PRODUTO_AMOSTRA WHERE CODIGO = :CODIGO");
  script.ExpectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& dlg) { ui::UserClick(dlg.B_OK); });
  EXPECT_EQ(d->Open(sql, 2, 2, 1, pgSingle, {}, {{QStringLiteral("CODIGO"), Variant(1)}}).AsString(),
            QStringLiteral("Picanha maturada"));
  const struct {
    const char* name;
    TValoresPesquisa valores;
  } refused[] = {
      {"no value, the earlier call's not reused", {}},
      {"a name the text does not hold", {{QStringLiteral("CODIGO"), Variant(1)}, {QStringLiteral("EMPRESA"), Variant(1)}}},
      {"the dialog's own parameter", {{QStringLiteral("CODIGO"), Variant(1)}, {QStringLiteral("Pesquisa"), Variant(1)}}},
  };
  for (const auto& r : refused) {
    EXPECT_THROW(d->Open(sql, 2, 2, 1, pgSingle, {}, r.valores), Exception) << r.name;
    EXPECT_FALSE(d->Query->Active()) << r.name;
  }
  EXPECT_EQ(script.Shown().size(), 1u);
}

// ---------------------------------------------------------------- older dialogs

TEST_F(SearchDialogTest, OlderDialogsOfTheFamily) {
  // TF_PesquisaGlobal2: ROWID like any column, "Contendo" first, and a search
  // that finds one row leaves the choice to the person.
  auto* d2 = Application().CreateForm<TF_PesquisaGlobal2>();
  script.ExpectForm<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& dlg) {
    EXPECT_EQ(dlg.ComboBox1->Items().first(), QStringLiteral("ROWID"));
    EXPECT_EQ(dlg.ComboBox2->Text(), QStringLiteral("Contendo"));
    EXPECT_EQ(dlg.B_Pesquisa->Caption(), QStringLiteral("&Pesquisar"));
    EXPECT_EQ(dlg.ActiveControl(), dlg.Word_Search);
    dlg.Word_Search->SetText(QStringLiteral("picanha"));
    dlg.ComboBox1->SetItemIndex(2);
    ui::UserClick(dlg.B_Pesquisa);
    Application().ProcessMessages();
    EXPECT_EQ(dlg.ModalResult(), mrNone);
    EXPECT_EQ(dlg.Query->RecordCount(), 1);
    ui::UserClick(dlg.B_OK);
  });
  EXPECT_EQ(d2->Open(QStringLiteral("SELECT ROWID, CODIGO, DESCRICAO FROM KESTO.PRODUTO_AMOSTRA"), 2, 3, 1, pgWordSearch)
                .AsInteger(),
            1);
  d2->Free();

  // TF_PesquisaGlobalXE: the same dialog as TF_PesquisaGlobal5.
  auto* xe = Application().CreateForm<TF_PesquisaGlobalXE>();
  script.ExpectForm<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& dlg) {
    ui::TypeText(&dlg, QStringLiteral("cubos"));
    ui::PressKey(&dlg, Qt::Key_Return);
  });
  EXPECT_EQ(xe->Open(kProdutos, 1, 2, 2, pgWordSearch).AsInteger(), 3);
  xe->Free();

  // TF_PesquisaGlobal: the caller's query with its :WordSearch parameter, the
  // search modes, every column of the chosen row, and the title sort toggling.
  auto* d1 = Application().CreateForm<TF_PesquisaGlobal>();
  d1->Query->SQL.Add(QStringLiteral("SELECT CODIGO, DESCRICAO, PESO FROM KESTO.PRODUTO_AMOSTRA"));
  d1->Query->SQL.Add(QStringLiteral("WHERE UPPER(DESCRICAO) LIKE :WordSearch"));
  d1->ResultField = 2;
  script.ExpectForm<TF_PesquisaGlobal>([](TF_PesquisaGlobal& dlg) {
    EXPECT_EQ(dlg.Query->RecordCount(), 5);
    dlg.Word_Search->SetText(QStringLiteral(" fíg "));
    dlg.RadioGroup1->SetItemIndex(1);  // "Iniciado por"
    ui::UserClick(dlg.B_Pesquisa);
    EXPECT_EQ(Codigos(*dlg.Query), (std::vector<int>{4, 5}));
    dlg.DBGrid1->ClickTitle(0);
    EXPECT_TRUE(dlg.Query->SQL.Text().contains(QStringLiteral("order by \"CODIGO\" ASC /* ORDER ASC */")));
    dlg.DBGrid1->ClickTitle(0);
    EXPECT_TRUE(dlg.Query->SQL.Text().contains(QStringLiteral("order by \"CODIGO\" DESC /* ORDER DESC */")));
    EXPECT_EQ(Codigos(*dlg.Query), (std::vector<int>{5, 4}));
    ui::UserClick(dlg.B_OK);
  });
  EXPECT_EQ(d1->Open().AsString(), QStringLiteral("Fígado dXboi 50X_A"));
  EXPECT_EQ(d1->GetResults(1).AsInteger(), 5);
  EXPECT_DOUBLE_EQ(d1->GetResults(3).AsDouble(), 8.0);
  EXPECT_TRUE(d1->GetResults(4).IsNull());
  d1->Free();
}

}  // namespace
