// Data-aware controls, the navigator and the banded, grouped grid over
// in-memory datasets.
#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QPaintEvent>
#include <QTreeView>

#include "ui/DemoForm.h"
#include "ui/UiTestSupport.h"

namespace {

struct Boxes {
  TClientDataSet ds;
  TDataSource src;
  TClientDataSet products;
  TDataSource productSrc;
  Boxes() {
    ds.FieldDefs.Add(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.FieldDefs.Add(QStringLiteral("PRODUTO"), TFieldType::ftInteger);
    ds.FieldDefs.Add(QStringLiteral("FORMA"), TFieldType::ftString, 1);
    ds.FieldDefs.Add(QStringLiteral("JUSTIFICADO"), TFieldType::ftString, 1);
    ds.FieldDefs.Add(QStringLiteral("PESO"), TFieldType::ftFloat);
    ds.CreateDataSet();
    ds.AppendRecord({1, 20, QStringLiteral("L"), QStringLiteral("0"), 10.0});
    ds.AppendRecord({2, 10, QStringLiteral("B"), QStringLiteral("1"), 20.0});
    ds.AppendRecord({3, 20, QStringLiteral("M"), QStringLiteral("0"), 30.0});
    ds.AppendRecord({4, 10, QStringLiteral("L"), QStringLiteral("0"), 40.0});
    ds.First();
    src.SetDataSet(&ds);
    products.FieldDefs.Add(QStringLiteral("CODIGO"), TFieldType::ftInteger);
    products.FieldDefs.Add(QStringLiteral("NOME"), TFieldType::ftString, 40);
    products.CreateDataSet();
    products.AppendRecord({10, QStringLiteral("Costela")});
    products.AppendRecord({20, QStringLiteral("Músculo")});
    productSrc.SetDataSet(&products);
  }
};

TEST(DataControls, ChoicesWriteTheirFieldAtOnceAndFollowScrolls) {
  ScriptedUi script;
  Boxes b;
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* check = new TDBCheckBox(f, QStringLiteral("DBCheckBox1"), QStringLiteral("Justificado"));
  check->ValueChecked = QStringLiteral("1");
  check->ValueUnchecked = QStringLiteral("0");
  check->SetDataSource(&b.src);
  check->SetDataField(QStringLiteral("JUSTIFICADO"));
  auto* radio = new TDBRadioGroup(f, QStringLiteral("rgFormaEntrada"));
  radio->SetItems({QStringLiteral("Leitor"), QStringLiteral("Balança"), QStringLiteral("Manual")});
  radio->SetValues({QStringLiteral("L"), QStringLiteral("B"), QStringLiteral("M")});
  radio->SetDataSource(&b.src);
  radio->SetDataField(QStringLiteral("FORMA"));
  auto* lookup = new TDBLookupComboBox(f, QStringLiteral("cbProduto"));
  lookup->SetDataSource(&b.src);
  lookup->SetDataField(QStringLiteral("PRODUTO"));
  lookup->SetLookup(&b.productSrc, QStringLiteral("CODIGO"), QStringLiteral("NOME"));
  auto* label = new TDBText(f, QStringLiteral("lblPeso"));
  label->SetDataSource(&b.src);
  label->SetDataField(QStringLiteral("PESO"));
  f->Show();

  EXPECT_FALSE(check->Checked());
  EXPECT_EQ(radio->ItemIndex(), 0);
  EXPECT_EQ(lookup->Text(), QStringLiteral("Músculo"));
  b.ds.Next();
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(radio->Value(), QStringLiteral("B"));
  EXPECT_EQ(lookup->Text(), QStringLiteral("Costela"));
  EXPECT_EQ(label->Caption(), QStringLiteral("20"));

  ui::UserClick(check);
  EXPECT_EQ(b.ds.State(), TDataSetState::dsEdit);
  EXPECT_EQ(b.ds.FieldByName(QStringLiteral("JUSTIFICADO"))->AsString(), QStringLiteral("0"));
  radio->ChooseByUser(2);
  EXPECT_EQ(b.ds.FieldByName(QStringLiteral("FORMA"))->AsString(), QStringLiteral("M"));
  lookup->SetKeyValue(20);
  EXPECT_EQ(b.ds.FieldByName(QStringLiteral("PRODUTO"))->AsInteger(), 20);
  b.ds.Cancel();
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(radio->Value(), QStringLiteral("B"));
  EXPECT_EQ(lookup->Text(), QStringLiteral("Costela"));

  // A read-only dataset refuses the change and the control shows the field again.
  b.ds.ReadOnly = true;
  ui::UserClick(check);
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(b.ds.State(), TDataSetState::dsBrowse);
  f->Free();
}

// A data-aware memo reads CR LF from its field as one break, writes its text
// with CR LF, and its field's size limits the text with each break counted
// twice, so what it writes always fits the column.
TEST(DataControls, MemoKeepsCrLfBetweenItsFieldAndItsLines) {
  ScriptedUi script;
  TClientDataSet ds;
  ds.FieldDefs.Add(QStringLiteral("OBSERVACAO"), TFieldType::ftString, 8);
  ds.CreateDataSet();
  ds.AppendRecord({QStringLiteral("a\r\nb")});
  ds.First();
  TDataSource src;
  src.SetDataSet(&ds);
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* memo = new TDBMemo(f, QStringLiteral("DBMemo1"));
  memo->SetDataSource(&src);
  memo->SetDataField(QStringLiteral("OBSERVACAO"));
  auto* other = new TEdit(f, QStringLiteral("Edit1"));
  other->SetTop(100);
  f->Show();
  EXPECT_EQ(memo->Lines().List(), (QStringList{"a", "b"}));
  EXPECT_EQ(memo->Text(), QStringLiteral("a\r\nb"));

  memo->SetFocus();
  memo->SelectAll();
  ui::TypeText(f, QStringLiteral("xy"));
  ui::PressKey(f, Qt::Key_Return);
  ui::TypeText(f, QStringLiteral("zw"));
  ui::PressKey(f, Qt::Key_Return);
  ui::TypeText(f, QStringLiteral("q"));  // 8 characters already
  other->SetFocus();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("OBSERVACAO"))->AsString(), QStringLiteral("xy\r\nzw\r\n"));
  ds.Post();
  EXPECT_EQ(memo->Lines().Count(), 2);
  f->Free();
}

TEST(DataControls, NavigatorMovesEditsAndAsksBeforeDeleting) {
  ScriptedUi script;
  Boxes b;
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* nav = new TDBNavigator(f, QStringLiteral("DBNavigator1"));
  nav->SetDataSource(&b.src);
  EXPECT_FALSE(nav->ButtonEnabled(nbPrior));
  EXPECT_FALSE(nav->ButtonEnabled(nbPost));
  nav->BtnClick(nbNext);
  EXPECT_EQ(b.ds.RecNo(), 2);
  EXPECT_TRUE(nav->ButtonEnabled(nbPrior));
  nav->BtnClick(nbEdit);
  EXPECT_TRUE(nav->ButtonEnabled(nbPost));
  EXPECT_FALSE(nav->ButtonEnabled(nbNext));
  nav->BtnClick(nbCancel);
  script.ExpectMessage(mrCancel).Text(QStringLiteral("Excluir registro?"));
  nav->BtnClick(nbDelete);
  EXPECT_EQ(b.ds.RecordCount(), 4);
  script.ExpectMessage(mrOk);
  nav->BtnClick(nbDelete);
  EXPECT_EQ(b.ds.RecordCount(), 3);
  f->Free();
}

TEST(DataGrids, BandedGroupedViewExpandsAndWalksEveryDataRow) {
  ScriptedUi script;
  Boxes b;
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* grid = new TDBBandedGrid(f, QStringLiteral("cxGrid1"));
  grid->SetBounds(0, 0, 400, 200);
  grid->SetDataSource(&b.src);
  const int sel = grid->AddBand(QString());
  const int recv = grid->AddBand(QStringLiteral("Caixas Transferidas"));
  grid->AddColumn(QStringLiteral("JUSTIFICADO"), QStringLiteral("Sel."), 40)->Band = sel;
  grid->AddColumn(QStringLiteral("ID"), QStringLiteral("Caixa"), 60)->Band = recv;
  grid->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 80)->Band = recv;
  grid->SetGroupByField(QStringLiteral("PRODUTO"));
  f->Show();

  ASSERT_EQ(grid->GroupCount(), 2);
  EXPECT_EQ(grid->GroupText(0), QStringLiteral("PRODUTO : 10 (2)"));
  EXPECT_FALSE(grid->GroupExpanded(0));
  grid->FullExpand();
  EXPECT_TRUE(grid->GroupExpanded(0) && grid->GroupExpanded(1));
  std::vector<int> ids;
  grid->ForEachDataRow([&](int row) { ids.push_back(grid->RowValue(row, QStringLiteral("ID")).AsInteger()); });
  EXPECT_EQ(ids, (std::vector<int>{2, 4, 1, 3}));

  // Marking every row with the grid held still: it catches up once at the end.
  b.ds.DisableControls();
  for (b.ds.First(); !b.ds.Eof(); b.ds.Next()) {
    b.ds.Edit();
    b.ds.FieldByName(QStringLiteral("JUSTIFICADO"))->SetAsString(QStringLiteral("1"));
    b.ds.Post();
  }
  b.ds.First();
  b.ds.EnableControls();
  int marked = 0;
  grid->ForEachDataRow([&](int row) { marked += grid->RowValue(row, QStringLiteral("JUSTIFICADO")).AsInteger(); });
  EXPECT_EQ(marked, 4);
  EXPECT_TRUE(grid->GroupExpanded(1));  // regrouping keeps what was open

  grid->SetTextProperty(QStringLiteral("Bands.1"), QStringLiteral("Caixas Recepcionadas"));
  EXPECT_EQ(grid->Bands(1).Caption, QStringLiteral("Caixas Recepcionadas"));
  const int avg = grid->AddSummary(QStringLiteral("PESO"), TSummaryKind::skAverage, QStringLiteral("0.00"));
  const int cnt = grid->AddSummary(QStringLiteral("ID"), TSummaryKind::skCount);
  grid->Summaries(cnt).OnGetText = [](TGridSummary&, QString& text) { text = QStringLiteral("Total: ") + text; };
  EXPECT_EQ(grid->SummaryText(avg), QStringLiteral("25,00"));
  EXPECT_EQ(grid->SummaryText(cnt), QStringLiteral("Total: 4"));
  grid->SetGroupByField(QString());
  EXPECT_EQ(grid->GroupCount(), 0);
  EXPECT_EQ(grid->DataRows().size(), 4u);
  f->Free();
}

TEST(DataGrids, WithoutAddedColumnsShowsTheVisibleFields) {
  ScriptedUi script;
  Boxes b;
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* grid = new TDBGrid(f, QStringLiteral("DBGrid1"));
  b.ds.FieldByName(QStringLiteral("FORMA"))->Visible = false;
  grid->SetDataSource(&b.src);
  ASSERT_EQ(grid->ColumnCount(), 5);
  EXPECT_EQ(grid->View()->model()->columnCount(), 4);
  EXPECT_EQ(grid->View()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("PRODUTO"));
  EXPECT_EQ(grid->RowText(3, 4), QStringLiteral("40"));
  f->Free();
}

}  // namespace

namespace {
TEST(DataGrids, PickListColumnEditsWithADropDown) {
  ScriptedUi script;
  Boxes b;
  TForm* f = TForm::Create<TForm>(nullptr);
  auto* grid = new TDBGrid(f, QStringLiteral("DBGrid1"));
  grid->SetDataSource(&b.src);
  grid->AddColumn(QStringLiteral("ID"))->ReadOnly = true;
  grid->AddColumn(QStringLiteral("FORMA"))->PickList = {QStringLiteral("L"), QStringLiteral("B"), QStringLiteral("M")};
  f->Show();
  QAbstractItemModel* model = grid->View()->model();
  EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
  const QModelIndex cell = model->index(2, 1);
  ASSERT_TRUE(model->flags(cell) & Qt::ItemIsEditable);
  grid->View()->openPersistentEditor(cell);
  auto* combo = qobject_cast<QComboBox*>(grid->View()->indexWidget(cell));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), QStringLiteral("M"));
  combo->setCurrentIndex(1);
  grid->View()->itemDelegate()->setModelData(combo, model, cell);
  grid->View()->closePersistentEditor(cell);
  EXPECT_EQ(b.ds.RecNo(), 3);
  EXPECT_EQ(b.ds.State(), TDataSetState::dsEdit);
  EXPECT_EQ(b.ds.FieldByName(QStringLiteral("FORMA"))->AsString(), QStringLiteral("B"));
  f->Free();
}
}  // namespace

namespace {
// A grid (and a navigator) added to a form that is already on screen (a page
// built on demand) lays itself out and works like one built before the form
// showed.
TEST(DataGrids, AGridCreatedOnAShowingFormLaysOutAndShowsItsRows) {
  ScriptedUi script;
  Boxes b;
  TForm* f = TForm::Create<TForm>(nullptr);
  f->SetClientSize(400, 300);
  f->Show();
  ASSERT_TRUE(f->isVisible());
  auto* grid = new TDBGrid(f, QStringLiteral("DBGrid1"));
  grid->SetAlign(TAlign::alClient);
  grid->SetDataSource(&b.src);
  grid->AddColumn(QStringLiteral("ID"), QStringLiteral("Id"));
  grid->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"));
  grid->AddSummary(QStringLiteral("PESO"), TSummaryKind::skSum);
  grid->AddBand(QStringLiteral("Caixa"));
  QApplication::processEvents();
  EXPECT_TRUE(grid->isVisible());
  EXPECT_TRUE(grid->View()->isVisible());
  EXPECT_EQ(grid->View()->model()->rowCount(), 4);
  EXPECT_EQ(grid->SummaryText(0), QStringLiteral("100"));
  EXPECT_GT(grid->View()->height(), 0);
  // The navigator's buttons too.
  auto* nav = new TDBNavigator(f, QStringLiteral("DBNavigator1"));
  nav->SetDataSource(&b.src);
  QApplication::processEvents();
  EXPECT_TRUE(nav->Button(nbFirst)->isVisible());
  EXPECT_TRUE(nav->Button(nbLast)->isVisible());
  f->Free();
}
}  // namespace

namespace {
// What a grid's viewport painted, gathered while this lives.
class Painted : public QObject {
 public:
  explicit Painted(QWidget* w) : w_(w) { w->installEventFilter(this); }
  ~Painted() override { w_->removeEventFilter(this); }
  QRegion region;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == w_ && e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
    return false;
  }

 private:
  QWidget* w_;
};

// A value of the first row changed in place (a post) is painted in its own
// cell with the new text, and every row keeps its height.
TEST(DataGrids, AChangedCellOfTheFirstRowIsPaintedInPlace) {
  ScriptedUi script;
  Boxes b;
  TForm* f = TForm::Create<TForm>(nullptr);
  f->SetClientSize(400, 300);
  auto* grid = new TDBGrid(f, QStringLiteral("DBGrid1"));
  grid->SetAlign(TAlign::alClient);
  grid->SetDataSource(&b.src);
  grid->AddColumn(QStringLiteral("ID"), QStringLiteral("Id"));
  grid->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"));
  f->Show();
  QApplication::processEvents();
  QTreeView* view = grid->View();
  const int altura = view->visualRect(view->model()->index(0, 0)).height();
  ASSERT_GT(altura, 0);
  b.ds.Last();  // the first row is not the current one
  QApplication::processEvents();
  {
    Painted painted(view->viewport());
    b.ds.First();
    b.ds.Edit();
    b.ds.FieldByName(QStringLiteral("PESO"))->SetValue(Variant(12.5));
    b.ds.Post();
    QApplication::processEvents();
    const QRect cell = view->visualRect(view->model()->index(0, 1));
    EXPECT_TRUE(painted.region.contains(cell)) << "the changed cell was not painted again";
  }
  EXPECT_EQ(grid->RowText(0, 1), QStringLiteral("12,5"));
  for (int row = 0; row < view->model()->rowCount(); ++row)
    EXPECT_EQ(view->visualRect(view->model()->index(row, 1)).height(), altura) << "row " << row;
  f->Free();
}
}  // namespace
