// The record-edit form over the sample product table: saving through the
// transaction routine, failures that roll back and stay in edit, the closing
// question, permissions and read-only mode, deleting and viewing.

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLineEdit>

#include "framework/U_KESTO.h"
#include "tests/framework/FormsFixture.h"
#include "tests/framework/SampleForms.h"

namespace {

using amostra::TF_ProdutoDetalhe;
using formstest::FormsDatabase;

// Member order matters here: the database is set up before the open query that works on it, and
// destruction runs the other way round. `q` is only a reference into `produtos`, so it must be
// declared after it. The form is created in SetUp, once all of these exist.
class RecordEditTest : public ::testing::Test {
 protected:
  FormsDatabase fx;
  ScriptedUi script;
  amostra::TProdutosAbertos produtos;
  TQuery& q = produtos.q;
  TF_ProdutoDetalhe* f = nullptr;
  QStringList errors;

  void SetUp() override {
    f = TForm::Create<TF_ProdutoDetalhe>(nullptr);
    // Exceptions that reach the application from event handlers are collected as text instead of
    // being shown, so a test can count failures. Exceptions from methods that a test calls
    // directly do not pass through here and reach the test itself.
    Application().OnException = [this](TObject*, const Exception& e) { errors << e.Message(); };
  }
  void TearDown() override {
    f->Free();
    // Works off pending messages while the database, the script and the error list are still
    // alive, as the members are destroyed only after TearDown.
    Application().ProcessMessages();
  }
  // Types into a data-aware edit of the shown form as a person would.
  static void Type(TForm& form, TDBEdit* edit, const QString& text) {
    // Selecting everything first makes the typed text replace the old value; otherwise it would be
    // added to what is there. The keys are sent to the form and land in the control that has the
    // focus, so the focus must be set before.
    edit->SetFocus();
    edit->SelectAll();
    ui::TypeText(&form, text);
  }
  int Rows(const QString& where) {
    // Counts rows in the database table and not in the query, so changes still cached in `q` do
    // not show up. `where` is pasted into the statement as it is and must be valid SQL.
    return fx.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO.PRODUTO_AMOSTRA WHERE ") + where).AsInteger();
  }
  QString Descricao(int codigo) {
    // Reads the stored description, which may differ from what `q` shows while changes are
    // pending.
    return fx.Value(QStringLiteral("SELECT DESCRICAO FROM KESTO.PRODUTO_AMOSTRA WHERE CODIGO = %1").arg(codigo))
        .AsString();
  }
};

TEST_F(RecordEditTest, NewRecordIsSavedInOneTransaction) {
  bool inTransaction = false;
  // The hook already installed fills the form's Commits list. It is kept and called from the
  // wrapper, or the check on Commits further down would find the list empty.
  auto recorded = f->OnCommit;
  f->OnCommit = [&](int tipo) {
    // Sampled while the hook runs, since the transaction is already finished when NovoRegistro
    // returns and could no longer be observed.
    inTransaction = fx.db->InTransaction();
    recorded(tipo);
  };
  script.ExpectForm<TF_ProdutoDetalhe>([](TF_ProdutoDetalhe& d) {
    EXPECT_EQ(d.MainTable->State(), TDataSetState::dsInsert);
    EXPECT_EQ(d.ActiveControl(), d.DBEdit_CODIGO);  // the first field
    // Typed without setting the focus, so the code reaches the right field only because the form
    // starts on it.
    ui::TypeText(&d, QStringLiteral("6"));
    Type(d, d.DBEdit_DESCRICAO, QStringLiteral("Cupim"));
    // Entered with a decimal comma; the database must then hold 3.5.
    Type(d, d.DBEdit_PESO, QStringLiteral("3,5"));
    formstest::SaveFormPicture(&d, QStringLiteral("TF_DetailGrid5"));
    ASSERT_TRUE(ui::UserClick(d.B_Grava));
  });
  f->NovoRegistro(q);
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  EXPECT_EQ(Descricao(6), QStringLiteral("Cupim"));
  EXPECT_DOUBLE_EQ(fx.Value(QStringLiteral("SELECT PESO FROM KESTO.PRODUTO_AMOSTRA WHERE CODIGO = 6")).AsDouble(), 3.5);
  // The hook ran once and was given 0, the value for a save; the delete tests expect 1.
  EXPECT_EQ(f->Commits, QList<int>{0});
  EXPECT_TRUE(inTransaction);
  EXPECT_FALSE(fx.db->InTransaction());
  EXPECT_EQ(q.State(), TDataSetState::dsBrowse);
  EXPECT_FALSE(q.UpdatesPending());
}

// A save that fails (the database refuses the row, or a step inside the
// transaction fails after the row was written) rolls everything back and
// leaves the record in edit state with what was typed; correcting it saves.
TEST_F(RecordEditTest, FailedSaveRollsBackAndStaysInEdit) {
  // The first round types code 1, which the table already has, so the database refuses the row.
  // The second uses the free code 8 and makes the commit hook fail, which happens after the row
  // has been written.
  for (bool failInCommit : {false, true}) {
    SCOPED_TRACE(failInCommit ? "failing commit hook" : "duplicate key");
    // Both lists are shared by the two rounds, so they are emptied to let each round count its own
    // single error.
    errors.clear();
    f->Commits.clear();
    const QString name = failInCommit ? QStringLiteral("Maminha") : QStringLiteral("Fraldinha");
    script.ExpectForm<TF_ProdutoDetalhe>([&, failInCommit](TF_ProdutoDetalhe& d) {
      d.FalharNoCommit = failInCommit;
      ui::TypeText(&d, failInCommit ? QStringLiteral("8") : QStringLiteral("1"));
      Type(d, d.DBEdit_DESCRICAO, name);
      ui::UserClick(d.B_Grava);
      // Lets anything still queued run before the checks, so a delayed close or a second error
      // report would be noticed.
      Application().ProcessMessages();
      ASSERT_EQ(errors.size(), 1);
      EXPECT_TRUE(d.isVisible());
      // The record began as an insert but is in edit state after the failed save, with the typed
      // values still in its fields.
      EXPECT_EQ(d.MainTable->State(), TDataSetState::dsEdit);
      EXPECT_EQ(d.DBEdit_DESCRICAO->Text(), name);
      EXPECT_FALSE(fx.db->InTransaction());
      // Zero rows is the proof of the rollback. In the hook round the row had already been written
      // inside the transaction.
      EXPECT_EQ(Rows(QStringLiteral("DESCRICAO = '%1'").arg(name)), 0);
      // Removes the cause of the failure: the hook works again, or the duplicate code 1 is changed
      // to 7. The same record is then saved from the same form.
      d.FalharNoCommit = false;
      if (!failInCommit) Type(d, d.DBEdit_CODIGO, QStringLiteral("7"));
      ui::UserClick(d.B_Grava);
    });
    f->NovoRegistro(q);
    // Still the one error from the first attempt, so the corrected save raised none.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(Descricao(failInCommit ? 8 : 7), name);
    EXPECT_FALSE(q.UpdatesPending());
  }
}

TEST_F(RecordEditTest, SaveAndNewStopsBeforeTheInsertWhenTheSaveFails) {
  script.ExpectForm<TF_ProdutoDetalhe>([&](TF_ProdutoDetalhe& d) {
    ui::TypeText(&d, QStringLiteral("2"));
    Type(d, d.DBEdit_DESCRICAO, QStringLiteral("Duplicado"));
    // B_Novo saves the current record and then starts another. Code 2 is taken, so the save fails
    // and the second step must not happen: the five sample records plus this one make 6, where a
    // further insert would make 7.
    ui::UserClick(d.B_Novo);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(d.MainTable->State(), TDataSetState::dsEdit);
    EXPECT_EQ(d.MainTable->RecordCount(), 6);  // no second new record
    EXPECT_EQ(d.DBEdit_CODIGO->Text(), QStringLiteral("2"));
    Type(d, d.DBEdit_CODIGO, QStringLiteral("9"));
    ui::UserClick(d.B_Novo);  // saves, then a fresh record
    EXPECT_EQ(d.MainTable->State(), TDataSetState::dsInsert);
    EXPECT_EQ(d.DBEdit_CODIGO->Text(), QString());
    ui::UserClick(d.B_Sair);  // an untouched new record asks nothing
  });
  f->NovoRegistro(q);
  EXPECT_TRUE(script.Shown(ui::ShownKind::Message).isEmpty());
  EXPECT_EQ(Descricao(9), QStringLiteral("Duplicado"));
  EXPECT_EQ(q.RecordCount(), 6);  // the empty new record is cancelled after the form closed
}

// One answer to the closing question with its expected results. `stored` is read from the database
// for record 2, while `third` is read through the query for record 3, which is changed but not
// saved before the form opens.
struct CloseCase {
  const char* name;
  int answer;
  QString stored;  // what the database holds afterwards
  QString third;   // the other record changed before, as the query shows it
};

// RecordEditTest is a plain fixture without parameters, so the parameter interface is added beside
// it by a second base class.
class ClosingQuestion : public RecordEditTest, public ::testing::WithParamInterface<CloseCase> {};

// Yes saves, No drops every cached change of the query (not only this
// record's), Cancel keeps the form open with the changes.
TEST_P(ClosingQuestion, AnswersSaveDropOrKeepOpen) {
  const CloseCase& c = GetParam();
  q.Locate(QStringLiteral("CODIGO"), 3);
  q.Edit();
  q.FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("Acém pendente"));
  // Post only places the change in the query's cache; the database still has the old text. This
  // gives the No answer a second pending change to drop besides the one typed in the form.
  q.Post();
  q.Locate(QStringLiteral("CODIGO"), 2);
  script.ExpectForm<TF_ProdutoDetalhe>([&](TF_ProdutoDetalhe& d) {
    Type(d, d.DBEdit_DESCRICAO, QStringLiteral("Contrafilé novo"));
    ui::UserClick(d.B_Sair);
    Application().ProcessMessages();
    if (c.answer == mrCancel) {
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(d.DBEdit_DESCRICAO->Text(), QStringLiteral("Contrafilé novo"));
      EXPECT_EQ(d.MainTable->State(), TDataSetState::dsEdit);
      // After Cancel the form is still open, so a second attempt to close is needed. It brings up
      // the question again and is answered by the extra mrNo queued below.
      ui::UserClick(d.B_Sair);
    }
  });
  script.ExpectMessage(c.answer)
      .Text(QStringLiteral("Dados alterados. Deseja gravar o registro?"))
      .Icon(ui::MsgIcon::Question);
  if (c.answer == mrCancel) script.ExpectMessage(mrNo);
  f->AlteraRegistro(q);
  // The database is checked for the record that was edited in the form, and the query for the
  // other one. For Yes this shows that the change to record 3 is still visible in the query, but
  // not whether it was stored.
  EXPECT_EQ(Descricao(2), c.stored);
  q.Locate(QStringLiteral("CODIGO"), 3);
  EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO"))->AsString(), c.third);
  EXPECT_EQ(q.State(), TDataSetState::dsBrowse);
}

// The Cancel row expects the same final values as the No row, because its second question is
// answered No. What sets Cancel apart is checked while the form is still open.
INSTANTIATE_TEST_SUITE_P(Answers, ClosingQuestion,
                         ::testing::Values(CloseCase{"Yes", mrYes, "Contrafilé novo", "Acém pendente"},
                                           CloseCase{"No", mrNo, "Contrafilé resfriado", "Acém em cubos"},
                                           CloseCase{"Cancel", mrCancel, "Contrafilé resfriado", "Acém em cubos"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordEditTest, ClosingWithoutChangesAsksNothing) {
  script.ExpectForm<TF_ProdutoDetalhe>([](TF_ProdutoDetalhe& d) {
    // Entering a field without typing must not count as a change, so Escape can close the form at
    // once.
    d.DBEdit_DESCRICAO->SetFocus();
    ui::PressKey(&d, Qt::Key_Escape);
  });
  f->AlteraRegistro(q);
  EXPECT_TRUE(script.Shown(ui::ShownKind::Message).isEmpty());
}

// ---------------------------------------------------------------- permissions

struct PermissionCase {
  const char* name;
  Variant value;
  bool forbidden;
};

// Needs neither a form nor an open query, so it builds only the database and does not use the
// record-edit fixture.
class Permissions : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(Permissions, OneForbidsZeroAndNullAllow) {
  FormsDatabase fx;
  const PermissionCase& c = GetParam();
  for (const char* flag : {"NO_INSERT", "NO_UPDATE", "NO_DELETE"}) {
    // All three flags are put back to 0 on each pass before one is set, so a value left by the
    // previous pass cannot hide a mix-up between columns.
    fx.SetPermission("NO_INSERT", Variant(std::int64_t(0)));
    fx.SetPermission("NO_UPDATE", Variant(std::int64_t(0)));
    fx.SetPermission("NO_DELETE", Variant(std::int64_t(0)));
    fx.SetPermission(flag, c.value);
    const TPermissoes p = LePermissoes();
    const QString f = QLatin1String(flag);
    // Only the flag under test may come out as forbidden, and only for a forbidding value; the
    // other two must stay false in every row.
    EXPECT_EQ(p.NO_Insert, f == "NO_INSERT" && c.forbidden) << flag;
    EXPECT_EQ(p.NO_Update, f == "NO_UPDATE" && c.forbidden) << flag;
    EXPECT_EQ(p.NO_Delete, f == "NO_DELETE" && c.forbidden) << flag;
  }
}

// The row with 2 pins down the rule: a permission is forbidden by exactly 1, not by any value
// other than zero.
INSTANTIATE_TEST_SUITE_P(Flags, Permissions,
                         ::testing::Values(PermissionCase{"One", Variant(std::int64_t(1)), true},
                                           PermissionCase{"Zero", Variant(std::int64_t(0)), false},
                                           PermissionCase{"Null", Variant::Null(), false},
                                           PermissionCase{"Two", Variant(std::int64_t(2)), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A record-edit form with one control of every kind that can change data, a
// grid of a derived class among them, and more buttons than a fixed table of
// saved states would hold.
class TF_ProdutoDetalheCompleto : public TF_ProdutoDetalhe {
 public:
  explicit TF_ProdutoDetalheCompleto(QObject* owner) : TF_ProdutoDetalhe(owner) {
    SetClientSize(760, 420);
    Painel = new TPanel(this, QStringLiteral("Painel"));
    Painel->SetBounds(420, 50, 330, 360);
    // The controls belong to the panel and not directly to the form, and the many buttons sit one
    // panel deeper, so locking has to descend through nested owners to reach them.
    cbConfere = new TCheckBox(Painel, QStringLiteral("cbConfere"), QStringLiteral("Conferido"));
    cbConfere->SetBounds(8, 8, 100, 18);
    cbTipo = new TComboBox(Painel, QStringLiteral("cbTipo"));
    cbTipo->SetItems({QStringLiteral("Leitor"), QStringLiteral("Balança")});
    cbTipo->SetBounds(8, 32, 120, 21);
    rgForma = new TRadioGroup(Painel, QStringLiteral("rgForma"), QStringLiteral("Forma"));
    rgForma->SetItems({QStringLiteral("A"), QStringLiteral("B")});
    rgForma->SetBounds(140, 8, 100, 60);
    Itens = new TDBBandedGrid(Painel, QStringLiteral("Itens"));
    Itens->SetBounds(8, 80, 310, 100);
    Itens->SetDataSource(DS_Produto);
    Itens->AddColumn(QStringLiteral("CODIGO"));
    Peso = new QLineEdit(Painel);  // a line edit that is no control of the ui layer (the numeric edit is one)
    Peso->setObjectName(QStringLiteral("Peso"));
    Peso->setGeometry(8, 190, 100, 21);
    Tara = new QDoubleSpinBox(Painel);
    Tara->setGeometry(120, 190, 100, 21);
    btnDetalhes = new TButton(Painel, QStringLiteral("btnDetalhes"), QStringLiteral("Detalhes"));
    btnDetalhes->SetBounds(230, 190, 80, 24);
    Navegador = new TDBNavigator(Painel, QStringLiteral("Navegador"));
    Navegador->SetBounds(8, 220, 240, 25);
    Navegador->SetDataSource(DS_Produto);
    Botoes = new TPanel(Painel, QStringLiteral("Botoes"));
    Botoes->SetBounds(8, 250, 310, 100);
    for (int i = 0; i < 600; ++i) {
      auto* b = new TSpeedButton(Botoes, QStringLiteral("Botao%1").arg(i), QString::number(i));
      // Twenty buttons to a row, 15 pixels apart, with rows 3 pixels high. Button 25 lands at x
      // 75, y 3, and the last one, 599, at x 285, y 87, inside the 310 by 100 panel.
      b->SetBounds((i % 20) * 15, (i / 20) * 3, 14, 3);
      Muitos.push_back(b);
    }
    Extra = new TPopupMenu(this, QStringLiteral("Extra"));
    Sub = Extra->Add(QStringLiteral("Sub"), QStringLiteral("Sub"));
    // An item inside a submenu, so that a lock which handles only the top level of a menu would be
    // noticed.
    SubItem = Sub->Add(QStringLiteral("SubItem"), QStringLiteral("Item"));
  }
  TPanel* Painel;
  TCheckBox* cbConfere;
  TComboBox* cbTipo;
  TRadioGroup* rgForma;
  TDBBandedGrid* Itens;
  QLineEdit* Peso;
  QDoubleSpinBox* Tara;
  TButton* btnDetalhes;
  TDBNavigator* Navegador;
  TPanel* Botoes;
  std::vector<TSpeedButton*> Muitos;
  TPopupMenu* Extra;
  TMenuItem* Sub;
  TMenuItem* SubItem;

  // Every lockable control and menu item: true when all are locked.
  std::vector<bool> Locked() const {
    // Edits and the grid are locked by being read-only, the other controls and the menu items by
    // being disabled, so each entry asks in its own way. For the many buttons the first and the
    // last stand for the row; a lock that ran out of room would miss the last one.
    return {DBEdit_CODIGO->ReadOnly(), DBEdit_DESCRICAO->ReadOnly(), DBMemo_OBSERVACAO->ReadOnly(),
            !cbConfere->Enabled(), !cbTipo->Enabled(), !rgForma->Enabled(), Itens->ReadOnly, Peso->isReadOnly(),
            Tara->isReadOnly(), !btnDetalhes->Enabled(), !Navegador->Enabled(), !B_Grava->Enabled(), !B_Novo->Enabled(),
            !Novo1->Enabled, !Grava1->Enabled, !Adiciona1->Enabled, !Sub->Enabled, !SubItem->Enabled,
            !Muitos.front()->Enabled(), !Muitos.back()->Enabled()};
  }
};

TEST(ReadOnlyMode, LocksEveryControlThatChangesDataAndGivesItBack) {
  FormsDatabase fx;
  ScriptedUi script;
  amostra::TProdutosAbertos produtos;
  TQuery& q = produtos.q;
  auto* f = TForm::Create<TF_ProdutoDetalheCompleto>(nullptr);
  // Sized from Locked() itself, so a control added to that list needs no change in the expected
  // values.
  const std::vector<bool> allLocked(f->Locked().size(), true);
  const std::vector<bool> noneLocked(f->Locked().size(), false);
  // With updates forbidden, AlteraRegistro opens the form in read-only mode instead of refusing to
  // show it.
  fx.SetPermission("NO_UPDATE", Variant(std::int64_t(1)));
  // The second round repeats the lock on the same form, to show that saving and giving back the
  // states works more than once.
  for (int round = 0; round < 2; ++round) {
    script.ExpectForm<TF_ProdutoDetalheCompleto>([&](TF_ProdutoDetalheCompleto& d) {
      EXPECT_EQ(d.Locked(), allLocked);
      EXPECT_TRUE(d.B_Sair->Enabled());
      EXPECT_TRUE(d.Sair1->Enabled);
      // One state is saved for each locked object, so the 600 buttons plus the other controls must
      // give more than 600.
      EXPECT_GT(d.SavedObjectsCount, 600);
      d.DBEdit_DESCRICAO->SetFocus();
      ui::TypeText(&d, QStringLiteral("xyz"));
      // The description of the record the query stands on, unchanged by the keys typed into the
      // read-only edit.
      EXPECT_EQ(d.DBEdit_DESCRICAO->Text(), QStringLiteral("Picanha maturada"));
      if (round == 0) formstest::SaveFormPicture(&d, QStringLiteral("TF_DetailGrid5_somente_leitura"));
      ui::PressKey(&d, Qt::Key_Escape);  // closes without a question
    });
    f->AlteraRegistro(q);
  }
  // Inserting while updates stay forbidden: everything is editable again,
  // closing asks nothing, and the unsaved insert goes.
  script.ExpectForm<TF_ProdutoDetalheCompleto>([&](TF_ProdutoDetalheCompleto& d) {
    EXPECT_EQ(d.Locked(), noneLocked);
    // The saved states from the two read-only rounds have been given back and dropped, so none is
    // left to be applied to this insert.
    EXPECT_EQ(d.SavedObjectsCount, 0);
    ui::TypeText(&d, QStringLiteral("12"));
    ui::UserClick(d.B_Sair);
  });
  f->NovoRegistro(q);
  EXPECT_EQ(q.RecordCount(), 5);
  EXPECT_TRUE(script.Shown(ui::ShownKind::Message).isEmpty());
  f->Free();
}

// A view-only record: every speed button (the tool-bar's "&Grava" and "&Novo"
// among them), edit and grid is locked, labels and panels are left as they
// are, and the caller keeps the form closable by enabling its exit button.
TEST(HabilitaComponentes, LocksARecordEditFormButItsLabelsAndPanels) {
  FormsDatabase fx;
  ScriptedUi script;
  amostra::TProdutosAbertos produtos;
  auto* f = TForm::Create<TF_ProdutoDetalheCompleto>(nullptr);
  script.ExpectForm<TF_ProdutoDetalheCompleto>([&](TF_ProdutoDetalheCompleto& d) {
    HabilitaComponentes(&d, false);
    // The data-aware edits are checked for being read-only, while the controls in the list below
    // are checked for being disabled.
    for (TDBEdit* e : {d.DBEdit_CODIGO, d.DBEdit_DESCRICAO, d.DBEdit_PESO, d.DBEdit_DATA_CADASTRO})
      EXPECT_TRUE(e->ReadOnly()) << e->Name().toStdString();
    std::vector<TControl*> locked{d.B_Novo, d.B_Grava, d.B_Sair, d.DBMemo_OBSERVACAO, d.Itens,
                                  d.cbConfere, d.rgForma, d.btnDetalhes};
    locked.insert(locked.end(), d.Muitos.begin(), d.Muitos.end());
    for (TControl* c : locked) EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    EXPECT_FALSE(d.Peso->isEnabled());
    for (TControl* c : std::initializer_list<TControl*>{d.lblCodigo, d.lblDescricao, d.lblObservacao, d.Painel,
                                                        d.Botoes, d.Panel_ToolBar, d.Panel_TopToolBar, d.ToolBar1})
      EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();

    // A click on a disabled button is not delivered and returns false, so no save is started.
    EXPECT_FALSE(ui::UserClick(d.B_Grava));
    produtos.q.Cancel();  // the data-aware edits reload: the lock stays
    d.DBEdit_DESCRICAO->SetFocus();
    ui::TypeText(&d, QStringLiteral("xyz"));
    EXPECT_EQ(d.DBEdit_DESCRICAO->Text(), QStringLiteral("Picanha maturada"));
    // The lock covers the exit button too. It is enabled again by hand, and the click on it can
    // then close the form.
    d.B_Sair->SetEnabled(true);
    EXPECT_TRUE(ui::UserClick(d.B_Sair));
  });
  f->AlteraRegistro(produtos.q);
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(produtos.q.FieldByName(QStringLiteral("DESCRICAO"))->AsString(), QStringLiteral("Picanha maturada"));

  // The opposite call, made after the form has closed, must undo both kinds of lock: read-only
  // edits and disabled controls, down to the last of the 600 buttons.
  HabilitaComponentes(f, true);
  EXPECT_FALSE(f->DBEdit_DESCRICAO->ReadOnly());
  for (TControl* c : std::initializer_list<TControl*>{f->B_Grava, f->Itens, f->Muitos.front(), f->Muitos.back()})
    EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
  f->Free();
}

// ---------------------------------------------------------------- delete and view

struct DeleteCase {
  const char* name;
  bool ask;
  int answer;  // the person's answer, or the caller's Retorno when not asking
  bool deleted;
};

// Takes the record-edit fixture and adds the case parameter, so each case starts with a fresh
// database and an open query.
class DeleteRecord : public RecordEditTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteRecord, DeletesOnlyOnYes) {
  const DeleteCase& c = GetParam();
  q.Locate(QStringLiteral("CODIGO"), 4);
  if (c.ask) script.ExpectMessage(c.answer).Text(QStringLiteral("Deseja excluir registro?"));
  // When the question is asked, mrNone is passed as the caller's answer, so only the person's
  // reply can lead to the delete. When it is not asked, the case's own value decides and no
  // message is expected.
  f->ExcluiRegistro(q, c.ask, c.ask ? mrNone : c.answer);
  EXPECT_EQ(Rows(QStringLiteral("CODIGO = 4")), c.deleted ? 0 : 1);
  EXPECT_EQ(q.RecordCount(), c.deleted ? 4 : 5);
  // A delete runs the commit hook once with 1. When the delete is declined the hook must not run
  // at all.
  EXPECT_EQ(f->Commits, c.deleted ? QList<int>{1} : QList<int>{});
  EXPECT_FALSE(q.UpdatesPending());
}

// Without the question a bare 6 deletes just as mrYes does, and a different value such as 1 leaves
// the record alone.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteRecord,
                         ::testing::Values(DeleteCase{"AskedYes", true, mrYes, true},
                                           DeleteCase{"AskedNo", true, mrNo, false},
                                           DeleteCase{"NotAskedSix", false, 6, true},
                                           DeleteCase{"NotAskedOther", false, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordEditTest, FailedDeleteRollsBackAndPutsTheRecordBack) {
  q.Locate(QStringLiteral("CODIGO"), 4);
  f->FalharNoCommit = true;
  // ExcluiRegistro is called directly and not from an event handler, so the exception comes back
  // to the caller and is not added to the collected errors.
  EXPECT_THROW(f->ExcluiRegistro(q, false, mrYes), Exception);
  EXPECT_EQ(Rows(QStringLiteral("CODIGO = 4")), 1);
  // The rollback alone restores only the table. The query had its own cached delete, which must be
  // undone too, so the count is 5 again and no update is pending.
  EXPECT_EQ(q.RecordCount(), 5);
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_FALSE(fx.db->InTransaction());
}

TEST_F(RecordEditTest, ViewingDisablesSaveAndNewForItsDuration) {
  f->Novo1->Enabled = false;  // a state of the caller's, given back as it was
  script.ExpectForm<TF_ProdutoDetalhe>([](TF_ProdutoDetalhe& d) {
    EXPECT_FALSE(d.B_Grava->Enabled());
    EXPECT_FALSE(d.B_Novo->Enabled());
    EXPECT_FALSE(d.Grava1->Enabled);
    EXPECT_FALSE(d.Novo1->Enabled);
    // Viewing leaves the query in browse state, so no edit is open when the form is closed.
    EXPECT_EQ(d.MainTable->State(), TDataSetState::dsBrowse);
    ui::UserClick(d.B_Sair);
  });
  f->ConsultaRegistro(q);
  EXPECT_TRUE(f->B_Grava->Enabled());
  EXPECT_TRUE(f->B_Novo->Enabled());
  EXPECT_TRUE(f->Grava1->Enabled);
  // Shows that the former states are put back, not that everything is simply enabled: this item
  // was off before the call and must still be off, while the other three are on again.
  EXPECT_FALSE(f->Novo1->Enabled);
}

}  // namespace
