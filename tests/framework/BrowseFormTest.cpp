// The browse form over the sample product table: the SQL each criterion
// produces and the rows it finds, the filter's rewrites between the markers,
// remembered criteria, button enabling by permissions, and the listing.

#include <gtest/gtest.h>

#include "framework/ClausulasSQL.h"
#include "framework/U_Listagem5.h"
#include "platform/print/ReportOutput.h"
#include "tests/framework/FormsFixture.h"
#include "tests/framework/SampleForms.h"

namespace {

using amostra::TF_ProdutoLista;
using formstest::Codigos;
using formstest::FormsDatabase;

using formstest::W;
using formstest::O;

// The lines between the last WHERE marker and the ORDER BY marker.
QStringList ParteWhere(const TQuery& q) {
  const QStringList lines = q.SQL.Lines();
  const int w = UltimaLinhaCom(lines, W);
  const int o = UltimaLinhaCom(lines, O);
  if (w < 0) return {};
  return lines.mid(w + 1, (o > w ? o : int(lines.size())) - w - 1);
}

// A person choosing an item of a combo box: the box changes, then it reports
// the choice (its handlers run, a data-aware box writes its field).
void Escolhe(TComboBox* combo, const QString& item) {
  const int index = combo->Items().indexOf(item);
  ASSERT_GE(index, 0) << item.toStdString();
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// Fills the dialog's rows as given and accepts it.
void Aceita(TF_FiltroGlobal2& d, const std::vector<TCriterio>& rows) {
  for (const TCriterio& c : rows) {
    d.Q_Criterio->Append();
    d.Q_Criterio->FieldByName(QStringLiteral("CONECTOR"))->SetAsString(c.Conector);
    d.Q_Criterio->FieldByName(QStringLiteral("CAMPO"))->SetAsString(c.Campo);
    d.Q_Criterio->FieldByName(QStringLiteral("OPERADOR"))->SetAsString(c.Operador);
    d.Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->SetAsString(c.Valor1);
    d.Q_Criterio->FieldByName(QStringLiteral("VALOR2"))->SetAsString(c.Valor2);
    d.Q_Criterio->Post();
  }
  ASSERT_TRUE(ui::UserClick(d.B_OK));
}

// ---------------------------------------------------------------- criteria

struct CriteriaCase {
  const char* name;
  std::vector<TCriterio> rows;
  QStringList lines;  // after "WHERE "
  std::vector<int> codes;
};

class CriteriaSql : public ::testing::TestWithParam<CriteriaCase> {};

// Typed values are bound, so a quote, a percent sign and an underscore match
// themselves under an equality, and stay patterns under the LIKE operators.
TEST_P(CriteriaSql, WritesTheConditionAndFindsTheRows) {
  const CriteriaCase& c = GetParam();
  FormsDatabase fx;
  ScriptedUi script;
  amostra::TProdutosAbertos produtos;
  TQuery& q = produtos.q;
  const QStringList head = formstest::Lines(q).mid(0, UltimaLinhaCom(formstest::Lines(q), W));
  auto* d = TForm::Create<TF_FiltroGlobal2>(nullptr);
  script.ExpectForm<TF_FiltroGlobal2>([&](TF_FiltroGlobal2& dlg) { Aceita(dlg, c.rows); });
  d->Filtro(q);
  EXPECT_TRUE(d->OK);
  QStringList where = QStringList{QStringLiteral("WHERE ")} + c.lines;
  const QStringList expected = head + QStringList{W} + where + QStringList{O, QStringLiteral("ORDER BY \"CODIGO\"")};
  EXPECT_EQ(formstest::Lines(q), expected);
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(Codigos(q), c.codes);
  d->Free();
}

TCriterio C(const char* campo, const char* op, const char* v1 = "", const char* v2 = "", const char* con = "E") {
  return {QString::fromUtf8(con), QString::fromUtf8(campo), QString::fromUtf8(op), QString::fromUtf8(v1),
          QString::fromUtf8(v2)};
}

INSTANTIATE_TEST_SUITE_P(
    Operators, CriteriaSql,
    ::testing::Values(
        CriteriaCase{"EqualTextIsLiteral", {C("DESCRICAO", "IGUAL", "Fígado d'boi 50%_A")},
                     {"  \"DESCRICAO\" = :CRITERIO_1"}, {4}},
        CriteriaCase{"EqualTextNoInjection", {C("DESCRICAO", "IGUAL", "x' OR '1'='1")},
                     {"  \"DESCRICAO\" = :CRITERIO_1"}, {}},
        CriteriaCase{"DifferentText", {C("DESCRICAO", "DIFERENTE", " Fígado d'boi 50%_A ")},
                     {"  \"DESCRICAO\" <> :CRITERIO_1"}, {1, 2, 3, 5}},
        CriteriaCase{"ContainingKeepsPatterns", {C("DESCRICAO", "CONTENDO", "50%_")},
                     {"  \"DESCRICAO\" LIKE :CRITERIO_1"}, {4, 5}},
        CriteriaCase{"ContainingQuote", {C("descricao", "CONTENDO", "d'b")}, {"  \"DESCRICAO\" LIKE :CRITERIO_1"}, {4}},
        CriteriaCase{"Starting", {C("DESCRICAO", "INICIADO", "Fígado")}, {"  \"DESCRICAO\" LIKE :CRITERIO_1"}, {4, 5}},
        CriteriaCase{"Ending", {C("DESCRICAO", "FINALIZADO", "cubos")}, {"  \"DESCRICAO\" LIKE :CRITERIO_1"}, {3}},
        CriteriaCase{"GreaterWorkstationDecimal", {C("PESO", "MAIOR", "30,75")}, {"  \"PESO\" > :CRITERIO_1"}, {2}},
        CriteriaCase{"GreaterEqualDecimalPoint", {C("PESO", "MAIOR IGUAL", "30.75")}, {"  \"PESO\" >= :CRITERIO_1"},
                     {2, 4}},
        CriteriaCase{"Less", {C("PESO", "MENOR", "1")}, {"  \"PESO\" < :CRITERIO_1"}, {3}},
        CriteriaCase{"LessEqual", {C("PESO", "MENOR IGUAL", "12,5")}, {"  \"PESO\" <= :CRITERIO_1"}, {1, 3, 5}},
        CriteriaCase{"BetweenDates", {C("DATA_CADASTRO", "ENTRE", "06/03/2024", "07/03/2024")},
                     {"  \"DATA_CADASTRO\" BETWEEN :CRITERIO_1_1 AND :CRITERIO_1_2"}, {2, 3, 4}},
        CriteriaCase{"EqualDate", {C("DATA_CADASTRO", "IGUAL", "07/03/2024")}, {"  \"DATA_CADASTRO\" = :CRITERIO_1"},
                     {3, 4}},
        CriteriaCase{"InNumbers", {C("CODIGO", "DENTRO", "1, 3,5")},
                     {"  \"CODIGO\" IN (:CRITERIO_1_1, :CRITERIO_1_2, :CRITERIO_1_3)"}, {1, 3, 5}},
        CriteriaCase{"InTexts", {C("DESCRICAO", "DENTRO", "Picanha maturada , Acém em cubos")},
                     {"  \"DESCRICAO\" IN (:CRITERIO_1_1, :CRITERIO_1_2)"}, {1, 3}},
        CriteriaCase{"IsNull", {C("OBSERVACAO", "NULO", "ignorado")}, {"  \"OBSERVACAO\" IS NULL "}, {1, 3, 5}},
        CriteriaCase{"OrRows", {C("CODIGO", "IGUAL", "1", "", "OU"), C("CODIGO", "IGUAL", "2", "", "OU")},
                     {"  \"CODIGO\" = :CRITERIO_1", "OR  \"CODIGO\" = :CRITERIO_2"}, {1, 2}},
        CriteriaCase{"AndRows", {C("PESO", "MAIOR", "1"), C("DESCRICAO", "INICIADO", "F")},
                     {"  \"PESO\" > :CRITERIO_1", "AND  \"DESCRICAO\" LIKE :CRITERIO_2"}, {4, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  std::vector<TCriterio> rows;
  bool dateMessage;
};

class BadCriteria : public ::testing::TestWithParam<BadCase> {};

// A value that is no date stops silently after the date message; any other
// criterion that cannot be written gives the criteria message. The query
// keeps its text and rows either way.
TEST_P(BadCriteria, LeaveTheQueryAsItWas) {
  const BadCase& c = GetParam();
  FormsDatabase fx;
  ScriptedUi script;
  amostra::TProdutosAbertos produtos;
  TQuery& q = produtos.q;
  const QStringList before = formstest::Lines(q);
  auto* d = TForm::Create<TF_FiltroGlobal2>(nullptr);
  script.ExpectForm<TF_FiltroGlobal2>([&](TF_FiltroGlobal2& dlg) { Aceita(dlg, c.rows); });
  script.ExpectMessage(mrOk)
      .Text(c.dateMessage ? QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA")
                          : QStringLiteral("Erro no Critério de Seleção!"))
      .Icon(ui::MsgIcon::Error);
  if (c.dateMessage) EXPECT_THROW(d->Filtro(q), EAbort);
  else d->Filtro(q);
  EXPECT_FALSE(d->OK);
  EXPECT_EQ(formstest::Lines(q), before);
  EXPECT_EQ(Codigos(q).size(), 5u);
  d->Free();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCriteria,
    ::testing::Values(BadCase{"NotADate", {C("DATA_CADASTRO", "IGUAL", "31/02/2024")}, true},
                      BadCase{"SecondBoundNotADate", {C("DATA_CADASTRO", "ENTRE", "01/03/2024", "amanhã")}, true},
                      BadCase{"PatternOnADate", {C("DATA_CADASTRO", "CONTENDO", "03/2024")}, true},
                      BadCase{"TextInANumberField", {C("PESO", "IGUAL", "doze")}, false},
                      BadCase{"PatternOnANumber", {C("CODIGO", "INICIADO", "1")}, false},
                      BadCase{"UnknownField", {C("PESO\" OR 1=1 --", "IGUAL", "1")}, false},
                      BadCase{"UnknownOperator", {C("PESO", "PARECIDO", "1")}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the browse form

class BrowseFormTest : public ::testing::Test {
 protected:
  FormsDatabase fx;
  ScriptedUi script;
  TF_ProdutoLista* f = nullptr;
  void TearDown() override {
    if (f) f->Free();
    SetPreviewPresenter({});
    Application().ProcessMessages();
  }
  TF_ProdutoLista* Abre() {
    f = TForm::Create<TF_ProdutoLista>(nullptr);
    f->Show();
    return f;
  }
  void Filtra(const std::vector<TCriterio>& rows) {
    script.ExpectForm<TF_FiltroGlobal2>([rows](TF_FiltroGlobal2& d) { Aceita(d, rows); });
    ASSERT_TRUE(ui::UserClick(f->B_Filtro));
  }
};

struct ButtonsCase {
  const char* name;
  int noInsert, noDelete;
  bool empty;
  bool novo, altera, exclui, imprime;
};

class ButtonEnabling : public BrowseFormTest, public ::testing::WithParamInterface<ButtonsCase> {};

TEST_P(ButtonEnabling, FollowsPermissionsAndRows) {
  const ButtonsCase& c = GetParam();
  fx.SetPermission("NO_INSERT", Variant(std::int64_t(c.noInsert)));
  fx.SetPermission("NO_DELETE", Variant(std::int64_t(c.noDelete)));
  f = TForm::Create<TF_ProdutoLista>(nullptr);
  if (c.empty) f->MainTable->ParamByName(QStringLiteral("PESO_MINIMO")).SetAsFloat(1e9);
  f->Show();
  EXPECT_EQ(f->B_Novo->Enabled(), c.novo);
  EXPECT_EQ(f->B_Altera->Enabled(), c.altera);
  EXPECT_EQ(f->B_Exclui->Enabled(), c.exclui);
  EXPECT_EQ(f->B_Print->Enabled(), c.imprime);
  EXPECT_EQ(f->Novo1->Enabled, c.novo);
  EXPECT_EQ(f->Altera1->Enabled, c.altera);
  EXPECT_EQ(f->Exclui1->Enabled, c.exclui);
  EXPECT_EQ(f->Imprime1->Enabled, c.imprime);
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonEnabling,
                         ::testing::Values(ButtonsCase{"AllAllowed", 0, 0, false, true, true, true, true},
                                           ButtonsCase{"NoRows", 0, 0, true, true, false, false, false},
                                           ButtonsCase{"NoDelete", 0, 1, false, true, true, false, true},
                                           ButtonsCase{"NoInsertNoRows", 1, 0, true, false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowseFormTest, HiddenButtonKeepsItsState) {
  f = TForm::Create<TF_ProdutoLista>(nullptr);
  f->B_Exclui->Hide();
  f->B_Exclui->SetEnabled(false);
  f->Show();
  EXPECT_FALSE(f->B_Exclui->Enabled());
  EXPECT_TRUE(f->B_Altera->Enabled());
}

// A table view's header click orders by the clicked column, ascending, then
// descending on a second click.
TEST_F(BrowseFormTest, TableViewHeaderClickTogglesTheDirection) {
  f = TForm::Create<TF_ProdutoLista>(nullptr);
  auto& view = *new TcxGridDBTableView(f, QStringLiteral("cxGrid1DBTableView1"));  // freed with the form
  f->Show();
  view.SetDataSource(f->DS_MainTable);
  view.AddColumn(QStringLiteral("CODIGO"));
  view.AddColumn(QStringLiteral("PESO"));
  f->CliqueTituloCxGrid(&view, view.Columns(1));
  EXPECT_EQ(formstest::Lines(*f->MainTable).mid(UltimaLinhaCom(formstest::Lines(*f->MainTable), O)),
            (QStringList{O, "ORDER BY \"PESO\" ASC"}));
  EXPECT_EQ(Codigos(*f->MainTable), (std::vector<int>{3, 5, 1, 4, 2}));
  EXPECT_EQ(view.Columns(1)->SortOrder, TSortOrder::soAscending);
  f->CliqueTituloCxGrid(&view, view.Columns(1));
  EXPECT_EQ(formstest::Lines(*f->MainTable).last(), QStringLiteral("ORDER BY \"PESO\" DESC"));
  EXPECT_EQ(Codigos(*f->MainTable), (std::vector<int>{2, 4, 1, 5, 3}));
  EXPECT_EQ(formstest::Lines(*f->MainTable).filter(W).size(), 1);  // the text had its WHERE marker already
}

// A list without markers: the first filter appends the WHERE part, a title
// click the ORDER BY part after it, and the next filter replaces only what
// lies between them. The query's own parameter keeps its value throughout.
TEST_F(BrowseFormTest, FilterAndSortRewriteTheirOwnParts) {
  f = TForm::Create<TF_ProdutoLista>(nullptr);
  const QString base = QStringLiteral(
      "SELECT * FROM (SELECT CODIGO, DESCRICAO, PESO, DATA_CADASTRO, OBSERVACAO FROM KESTO.PRODUTO_AMOSTRA "
      "WHERE NVL(PESO, 0) >= :PESO_MINIMO)");
  f->MainTable->SQL.Clear();
  f->MainTable->SQL.Add(base);
  f->MainTable->ParamByName(QStringLiteral("PESO_MINIMO")).SetAsFloat(5);
  f->Show();
  EXPECT_EQ(Codigos(*f->MainTable), (std::vector<int>{1, 2, 4, 5}));

  Filtra({C("DESCRICAO", "INICIADO", "F")});
  EXPECT_EQ(formstest::Lines(*f->MainTable),
            (QStringList{base, W, "WHERE ", "  \"DESCRICAO\" LIKE :CRITERIO_1"}));
  EXPECT_EQ(Codigos(*f->MainTable), (std::vector<int>{4, 5}));

  f->DBGrid1->ClickTitle(2);  // PESO
  EXPECT_EQ(formstest::Lines(*f->MainTable),
            (QStringList{base, W, "WHERE ", "  \"DESCRICAO\" LIKE :CRITERIO_1", O, "ORDER BY \"PESO\""}));
  EXPECT_EQ(Codigos(*f->MainTable), (std::vector<int>{5, 4}));

  // The dialog opens with the last accepted criteria; the new row joins them.
  script.ExpectForm<TF_FiltroGlobal2>([](TF_FiltroGlobal2& d) {
    EXPECT_EQ(d.Q_Criterio->RecordCount(), 1);
    EXPECT_EQ(d.Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->AsString(), QStringLiteral("F"));
    Aceita(d, {C("PESO", "MAIOR", "10", "", "OU")});
  });
  ASSERT_TRUE(ui::UserClick(f->B_Filtro));
  EXPECT_EQ(formstest::Lines(*f->MainTable),
            (QStringList{base, W, "WHERE ", "  \"DESCRICAO\" LIKE :CRITERIO_1", "OR  \"PESO\" > :CRITERIO_2", O,
                         "ORDER BY \"PESO\""}));
  EXPECT_EQ(Codigos(*f->MainTable), (std::vector<int>{5, 1, 4, 2}));
  EXPECT_DOUBLE_EQ(f->MainTable->ParamByName(QStringLiteral("PESO_MINIMO")).AsFloat(), 5.0);

  // Removing every row and accepting takes the filter away; the order stays.
  script.ExpectForm<TF_FiltroGlobal2>([](TF_FiltroGlobal2& d) {
    while (!d.Q_Criterio->IsEmpty()) d.Q_Criterio->Delete();
    ui::UserClick(d.B_OK);
  });
  ASSERT_TRUE(ui::UserClick(f->B_Filtro));
  EXPECT_EQ(formstest::Lines(*f->MainTable), (QStringList{base, O, "ORDER BY \"PESO\""}));
  EXPECT_EQ(Codigos(*f->MainTable), (std::vector<int>{5, 1, 4, 2}));
}

// A filter that is refused keeps the criteria of the last accepted one; the
// criteria are forgotten when the form closes.
TEST_F(BrowseFormTest, CriteriaLastUntilTheFormCloses) {
  Abre();
  Filtra({C("CODIGO", "MENOR", "3")});
  script.ExpectForm<TF_FiltroGlobal2>([](TF_FiltroGlobal2& d) { Aceita(d, {C("PESO", "IGUAL", "pesado")}); });
  script.ExpectMessage(mrOk).Text(QStringLiteral("Erro no Critério de Seleção!"));
  ui::UserClick(f->B_Filtro);
  EXPECT_EQ(Codigos(*f->MainTable), (std::vector<int>{1, 2}));
  script.ExpectForm<TF_FiltroGlobal2>([](TF_FiltroGlobal2& d) {
    EXPECT_EQ(d.Q_Criterio->RecordCount(), 1);
    formstest::SaveFormPicture(&d, QStringLiteral("TF_FiltroGlobal2"));
    ui::UserClick(d.B_Cancela);
  });
  ui::UserClick(f->B_Filtro);
  EXPECT_EQ(Codigos(*f->MainTable), (std::vector<int>{1, 2}));
  f->Close();
  f->Show();
  script.ExpectForm<TF_FiltroGlobal2>([](TF_FiltroGlobal2& d) {
    EXPECT_EQ(d.Q_Criterio->RecordCount(), 0);
    ui::UserClick(d.B_Cancela);
  });
  ui::UserClick(f->B_Filtro);
}

// A person composes a criterion with the navigator and the row's controls: a
// new row starts as "E", the first field and "IGUAL"; "NULO" empties and
// locks the values, the second value opens only for "ENTRE".
TEST_F(BrowseFormTest, DialogRowControls) {
  Abre();
  script.ExpectForm<TF_FiltroGlobal2>([](TF_FiltroGlobal2& d) {
    d.DBNavigator1->BtnClick(nbInsert);
    EXPECT_EQ(d.DBComboBox3->Text(), QStringLiteral("E"));
    EXPECT_EQ(d.DBComboBox1->Text(), QStringLiteral("CODIGO"));
    EXPECT_EQ(d.DBComboBox2->Text(), QStringLiteral("IGUAL"));
    Escolhe(d.DBComboBox1, QStringLiteral("DATA_CADASTRO"));
    Escolhe(d.DBComboBox2, QStringLiteral("ENTRE"));
    d.DBEdit1->SetFocus();
    ui::TypeText(&d, QStringLiteral("07/03/2024"));
    d.DBEdit2->SetFocus();
    EXPECT_FALSE(d.DBEdit2->ReadOnly());
    ui::TypeText(&d, QStringLiteral("31/12/2024"));
    Escolhe(d.DBComboBox2, QStringLiteral("IGUAL"));
    EXPECT_TRUE(d.Q_Criterio->FieldByName(QStringLiteral("VALOR2"))->IsNull());
    EXPECT_TRUE(d.DBEdit2->ReadOnly());
    Escolhe(d.DBComboBox2, QStringLiteral("NULO"));
    EXPECT_TRUE(d.Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->IsNull());
    EXPECT_TRUE(d.DBEdit1->ReadOnly());
    Escolhe(d.DBComboBox2, QStringLiteral("ENTRE"));
    d.DBEdit1->SetFocus();
    ui::TypeText(&d, QStringLiteral("07/03/2024"));
    d.DBEdit2->SetFocus();
    ui::TypeText(&d, QStringLiteral("31/12/2024"));  // still being typed when OK is clicked
    ui::UserClick(d.B_OK);
  });
  ui::UserClick(f->B_Filtro);
  EXPECT_EQ(ParteWhere(*f->MainTable),
            (QStringList{"WHERE ", "  \"DATA_CADASTRO\" BETWEEN :CRITERIO_1_1 AND :CRITERIO_1_2"}));
  EXPECT_EQ(Codigos(*f->MainTable), (std::vector<int>{3, 4}));
}

// ---------------------------------------------------------------- listing

struct ListingCapture {
  std::shared_ptr<const TReportDocument> doc;
  ListingCapture() {
    SetPreviewPresenter([this](std::shared_ptr<const TReportDocument> d, QWidget*) { doc = std::move(d); });
  }
  ~ListingCapture() { SetPreviewPresenter({}); }
  // The page item of a text (nullptr when none).
  const TPageItem* Item(const QString& text) const {
    for (const auto& it : doc->Pages[0].items)
      if (it.kind == TPageItem::Kind::Text && it.text == text) return &it;
    return nullptr;
  }
};

// The product grid is wider than a portrait page: the listing turns
// landscape and keeps every column; a column too wide even then is left out.
TEST_F(BrowseFormTest, ListingOfAGridWiderThanPortrait) {
  Abre();
  ListingCapture capture;
  ASSERT_TRUE(ui::UserClick(f->B_Print));
  ASSERT_TRUE(capture.doc);
  const TReportPage& page = capture.doc->Pages[0];
  EXPECT_TRUE(page.Landscape());
  const QString text = capture.doc->PageText(0);
  EXPECT_TRUE(text.contains(QStringLiteral("Listagem Produtos"))) << text.toStdString();
  for (const char* title : {"Código", "Descrição", "Peso", "Cadastro", "Observação"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title;
  EXPECT_TRUE(text.contains(QStringLiteral("Fígado d'boi 50%_A")));
  // Numbers to the right, texts to the left.
  ASSERT_TRUE(capture.Item(QStringLiteral("30,75")));
  EXPECT_TRUE(capture.Item(QStringLiteral("30,75"))->flags & Qt::AlignRight);
  EXPECT_TRUE(capture.Item(QStringLiteral("Cupim")) == nullptr);
  EXPECT_TRUE(capture.Item(QStringLiteral("Acém em cubos"))->flags & Qt::AlignLeft);
  const QImage picture = RenderReportPage(page, 60);
  EXPECT_TRUE(picture.save(testsupport::ArtifactDir() + QStringLiteral("/framework/TF_Listagem5.png")));

  f->DBGrid1->Columns(4)->Width = 1200;
  ASSERT_TRUE(ui::UserClick(f->B_Print));
  EXPECT_TRUE(capture.doc->Pages[0].Landscape());
  EXPECT_FALSE(capture.doc->PageText(0).contains(QStringLiteral("Observação")));
  EXPECT_TRUE(capture.doc->PageText(0).contains(QStringLiteral("Cadastro")));
}

// The plain grid lists all its columns with numbers to the right; the
// component pack's views also right-align texts and dates, and the banded
// view lists only its visible columns.
TEST_F(BrowseFormTest, ListingByKindOfGrid) {
  Abre();
  f->DBGrid1->Columns(3)->Visible = false;
  ListingCapture capture;
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    TF_Listagem5 l;
    std::unique_ptr<TDBGrid> grid;
    if (kind == 0) grid = std::make_unique<TDBGrid>(nullptr, QStringLiteral("G"));
    if (kind == 1) grid = std::make_unique<TcxGridDBTableView>(nullptr, QStringLiteral("G"));
    if (kind == 2) grid = std::make_unique<TcxGridDBBandedTableView>(nullptr, QStringLiteral("G"));
    grid->SetDataSource(f->DS_MainTable);
    grid->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 200);
    grid->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 80);
    grid->AddColumn(QStringLiteral("DATA_CADASTRO"), QStringLiteral("Cadastro"), 80)->Visible = false;
    if (kind == 0) l.CriaRelatorio(grid.get());
    if (kind == 1) l.CriaRelatorio(static_cast<TcxGridDBTableView*>(grid.get()));
    if (kind == 2) l.CriaRelatorio(static_cast<TcxGridDBBandedTableView*>(grid.get()));
    l.Preview();
    ASSERT_TRUE(capture.doc);
    EXPECT_FALSE(capture.doc->Pages[0].Landscape());
    EXPECT_EQ(capture.Item(QStringLiteral("Cadastro")) != nullptr, kind != 2);
    const TPageItem* text = capture.Item(QStringLiteral("Acém em cubos"));
    ASSERT_TRUE(text);
    EXPECT_EQ(bool(text->flags & Qt::AlignRight), kind != 0);
    EXPECT_TRUE(capture.Item(QStringLiteral("0,25"))->flags & Qt::AlignRight);
  }
}

}  // namespace
