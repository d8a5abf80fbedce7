/*
 * Runs a modal form that edits one record of a query passed in by the caller. The entry methods
 * point MainTable at that query, then open the form or delete the row. Saves and deletes both go
 * through Transacao, which applies the cached updates within a database transaction and sends
 * conflicts to RegistroAlterado. When the user may not update, the form's activation locks its
 * controls and notes their former states in SavedObjects, and the next EditaRegistro puts them
 * back. MainTable must be set before a saving method runs.
 */
#include "framework/C_DetailGrid5.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDial>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>

#include "framework/U_KESTO.h"
#include "framework/ClausulasSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"

// The flags are prohibitions: 1 forbids the operation, while 0, a null or another number does not.
// DUAL gives one row, so the fields are read without an emptiness test.
TPermissoes LePermissoes() {
  TQuery q;
  q.SQL.Add(QStringLiteral("SELECT NVL(kesto.pkg_kesto.get_NO_INSERT, 0) NO_INSERT,"));
  q.SQL.Add(QStringLiteral("       NVL(kesto.pkg_kesto.get_NO_UPDATE, 0) NO_UPDATE,"));
  q.SQL.Add(QStringLiteral("       NVL(kesto.pkg_kesto.get_NO_DELETE, 0) NO_DELETE"));
  q.SQL.Add(QStringLiteral("  FROM DUAL"));
  q.Open();
  TPermissoes p;
  p.NO_Insert = q.FieldByName(QStringLiteral("NO_INSERT"))->AsFloat() == 1;
  p.NO_Update = q.FieldByName(QStringLiteral("NO_UPDATE"))->AsFloat() == 1;
  p.NO_Delete = q.FieldByName(QStringLiteral("NO_DELETE"))->AsFloat() == 1;
  return p;
}

namespace {

TDatabaseRef BancoDe(TQuery& q) {
  TDatabaseRef db = q.Database();
  if (!db) throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(q.DatabaseName));
  return db;
}

// How read-only mode locks a control, by what it is: grids and everything
// that takes text become read-only (their text can still be read and
// copied), whatever else a person can change is disabled. Nenhuma means a
// container or a passive control, whose children are walked.
TTravaLeitura TravaDe(QWidget* w) {
  // LeSomenteLeitura and PoeSomenteLeitura must handle each class named here; one they miss would
  // be recorded as locked and stay editable.
  if (qobject_cast<TDBGrid*>(w) || qobject_cast<TDBEdit*>(w) || qobject_cast<TDBMemo*>(w) ||
      qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
      qobject_cast<QAbstractSpinBox*>(w))
    return TTravaLeitura::SomenteLeitura;
  if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
      qobject_cast<QSlider*>(w) || qobject_cast<QDial*>(w) || qobject_cast<TRadioGroup*>(w) ||
      qobject_cast<TDBNavigator*>(w))
    return TTravaLeitura::Desabilitado;
  return TTravaLeitura::Nenhuma;
}

bool LeSomenteLeitura(QObject* o) {
  if (auto* g = qobject_cast<TDBGrid*>(o)) return g->ReadOnly;
  if (auto* e = qobject_cast<TDBEdit*>(o)) return e->ReadOnly();
  if (auto* m = qobject_cast<TDBMemo*>(o)) return m->ReadOnly();
  if (auto* e = qobject_cast<QLineEdit*>(o)) return e->isReadOnly();
  if (auto* m = qobject_cast<QPlainTextEdit*>(o)) return m->isReadOnly();
  if (auto* t = qobject_cast<QTextEdit*>(o)) return t->isReadOnly();
  if (auto* s = qobject_cast<QAbstractSpinBox*>(o)) return s->isReadOnly();
  return false;
}

void PoeSomenteLeitura(QObject* o, bool on) {
  if (auto* g = qobject_cast<TDBGrid*>(o)) {
    g->ReadOnly = on;
    g->Refresh();
  } else if (auto* e = qobject_cast<TDBEdit*>(o)) {
    e->SetReadOnly(on);
  } else if (auto* m = qobject_cast<TDBMemo*>(o)) {
    m->SetReadOnly(on);
  } else if (auto* le = qobject_cast<QLineEdit*>(o)) {
    le->setReadOnly(on);
  } else if (auto* pm = qobject_cast<QPlainTextEdit*>(o)) {
    pm->setReadOnly(on);
  } else if (auto* t = qobject_cast<QTextEdit*>(o)) {
    t->setReadOnly(on);
  } else if (auto* s = qobject_cast<QAbstractSpinBox*>(o)) {
    s->setReadOnly(on);
  }
}

bool LeHabilitado(QObject* o) {
  if (auto* item = qobject_cast<TMenuItem*>(o)) return item->Enabled;
  auto* w = qobject_cast<QWidget*>(o);
  // Reads the widget's own disabled mark, not isEnabled(), which is also false when only a parent
  // is disabled. Otherwise a button in a disabled panel would be restored as disabled itself and
  // stay so after the panel is enabled again.
  return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

void PoeHabilitado(QObject* o, bool on) {
  if (auto* item = qobject_cast<TMenuItem*>(o)) {
    item->Enabled = on;
  } else if (auto* w = qobject_cast<QWidget*>(o)) {
    if (TControl* c = TControl::Of(w)) c->SetEnabled(on);
    else w->setEnabled(on);
  }
}

// The form a component belongs to (its nearest form up the ownership chain).
const QObject* FormularioDe(const QObject* o) {
  for (const QObject* p = o->parent(); p; p = p->parent())
    if (qobject_cast<const TForm*>(p)) return p;
  return nullptr;
}

}  // namespace

TF_DetailGrid5::TF_DetailGrid5(QObject* owner) : TF_Global_Form5(owner) {
  // Lets the form see keys before the focused control, which FormKeyPress needs to handle Enter.
  KeyPreview = true;
  SetClientSize(600, 420);
  B_Novo = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                          QStringLiteral("Gravar e inserir um registro"));
  B_Grava = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                           QStringLiteral("Gravar e fechar a tela"));
  B_Sair = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
  B_Novo->OnClick = Bind(this, &TF_DetailGrid5::B_NovoClick);
  B_Grava->OnClick = Bind(this, &TF_DetailGrid5::B_GravaClick);
  B_Sair->OnClick = Bind(this, &TF_DetailGrid5::B_SairClick);

  PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
  Novo1 = PopupMenu1->Add(QStringLiteral("Novo1"), QStringLiteral("&Novo"), TextToShortCut(QStringLiteral("Ins")));
  Grava1 = PopupMenu1->Add(QStringLiteral("Grava1"), QStringLiteral("&Grava"), TextToShortCut(QStringLiteral("Ctrl+S")));
  Sair1 = PopupMenu1->Add(QStringLiteral("Sair1"), QStringLiteral("&Sair"), TextToShortCut(QStringLiteral("Esc")));
  Novo1->OnClick = Bind(this, &TF_DetailGrid5::Novo1Click);
  Grava1->OnClick = Bind(this, &TF_DetailGrid5::Grava1Click);
  Sair1->OnClick = Bind(this, &TF_DetailGrid5::Sair1Click);
  PopupMenu = PopupMenu1;

  PopupMenu2 = new TPopupMenu(this, QStringLiteral("PopupMenu2"));
  Adiciona1 = PopupMenu2->Add(QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"), TextToShortCut(QStringLiteral("Ins")));
  Modifica1 = PopupMenu2->Add(QStringLiteral("Modifica1"), QStringLiteral("&Modifica"), TextToShortCut(QStringLiteral("Enter")));
  Exclui1 = PopupMenu2->Add(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), TextToShortCut(QStringLiteral("Ctrl+Del")));

  siLang_F_DetailGrid5 = new TLangTable(this, QStringLiteral("siLang_F_DetailGrid5"));
  // Each key holds its text in Portuguese, Spanish and English, in that order.
  siLang_F_DetailGrid5->AddString(QStringLiteral("IDS_0"), QStringLiteral("Deseja excluir registro?"),
                                  QStringLiteral("Desea borrar el registro?"), QStringLiteral("Do you delete record?"));
  siLang_F_DetailGrid5->AddString(QStringLiteral("IDS_1"), QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                  QStringLiteral("Desea gravar el registro?"), QStringLiteral("Do you save record?"));
  siLang_F_DetailGrid5->AddString(
      QStringLiteral("IDS_2"),
      QStringLiteral("Registro alterado por outra estação. Os dados foram lidos novamente; confira e grave outra vez."),
      QStringLiteral("Registro modificado por otra estación. Los datos fueron leídos nuevamente; verifique y grabe otra vez."),
      QStringLiteral("Record changed by another station. The data was read again; check it and save again."));
  siLang_F_DetailGrid5->AddString(
      QStringLiteral("IDS_3"),
      QStringLiteral("Registro alterado por outra estação. Os dados foram lidos novamente; confira antes de excluir."),
      QStringLiteral("Registro modificado por otra estación. Los datos fueron leídos nuevamente; verifique antes de borrar."),
      QStringLiteral("Record changed by another station. The data was read again; check it before deleting."));
  siLang_F_DetailGrid5->AddString(QStringLiteral("IDS_4"),
                                  QStringLiteral("Registro alterado ou excluído por outra estação; não está mais na lista."),
                                  QStringLiteral("Registro modificado o borrado por otra estación; ya no está en la lista."),
                                  QStringLiteral("Record changed or deleted by another station; it is no longer listed."));

  OnCreate = Bind(this, &TF_DetailGrid5::FormCreate);
  OnShow = Bind(this, &TF_DetailGrid5::FormShow);
  OnKeyPress = Bind(this, &TF_DetailGrid5::FormKeyPress);
  OnClose = Bind(this, &TF_DetailGrid5::FormClose);
  OnActivate = Bind(this, &TF_DetailGrid5::FormActivate);
}

// ---------------------------------------------------------------- entry operations

void TF_DetailGrid5::LePermissoesUsuario() {
  const TPermissoes p = LePermissoes();
  NO_Insert = p.NO_Insert;
  NO_Update = p.NO_Update;
  NO_Delete = p.NO_Delete;
}

void TF_DetailGrid5::CancelaPendente() {
  if (MainTable && MainTable->Editing()) MainTable->Cancel();
}

void TF_DetailGrid5::NovoRegistro(TQuery& MTable) { EditaRegistro(MTable, true); }

void TF_DetailGrid5::AlteraRegistro(TQuery& MTable) { EditaRegistro(MTable, false); }

// Gives false only when the row can no longer be read, after warning the clerk; the callers then
// do not open the form. A query that cannot re-read, has no row or holds unapplied changes passes
// without a read.
bool TF_DetailGrid5::LeRegistroAtual() {
  if (!MainTable->CanRefreshRecord() || MainTable->IsEmpty() || MainTable->UpdatesPending()) return true;
  if (MainTable->RefreshRecord()) return true;
  MessageDlg(siLang_F_DetailGrid5->GetText(QStringLiteral("IDS_4")), TMsgDlgType::mtWarning, mbOK);
  return false;
}

void TF_DetailGrid5::EditaRegistro(TQuery& MTable, bool novo) {
  MainTable = &MTable;
  if (!novo && !LeRegistroAtual()) return;
  LePermissoesUsuario();
  // An earlier read-only mode is undone first, so that it is never taken for
  // the state to keep.
  RestauraObjetos();
  // This only requests the lock; FormActivate carries it out. An insert is not locked by
  // NO_Update.
  SaveObjectsNow = !novo && NO_Update;
  if (novo) Novo();
  else Altera();
  ShowModal();
  // After a read-only visit the table can still be in the edit state that Altera opened, since
  // FormClose returns early then; this ends it.
  CancelaPendente();
}

void TF_DetailGrid5::ConsultaRegistro(TQuery& MTable) {
  MainTable = &MTable;
  if (!LeRegistroAtual()) return;
  // The former states are kept because some of these may already be disabled; simply enabling all
  // four afterwards would lose that.
  const bool grava = B_Grava->Enabled(), novo = B_Novo->Enabled();
  const bool grava1 = Grava1->Enabled, novo1 = Novo1->Enabled;
  B_Grava->SetEnabled(false);
  B_Novo->SetEnabled(false);
  Grava1->Enabled = false;
  Novo1->Enabled = false;
  // Runs when ShowModal throws as well, so the form is not left with its save actions disabled.
  const auto restaura = qScopeGuard([=, this] {
    B_Grava->SetEnabled(grava);
    B_Novo->SetEnabled(novo);
    Grava1->Enabled = grava1;
    Novo1->Enabled = novo1;
  });
  ShowModal();
}

// Retorno counts only when Pergunta is false: false with mrYes deletes at once, false with mrNo
// does nothing, and with true the clerk's answer replaces it.
void TF_DetailGrid5::ExcluiRegistro(TQuery& MTable, bool Pergunta, int Retorno) {
  MainTable = &MTable;
  if (Pergunta)
    Retorno = MessageDlg(siLang_F_DetailGrid5->GetText(QStringLiteral("IDS_0")), TMsgDlgType::mtConfirmation, mbYesNo);
  if (Retorno != mrYes) return;
  // Type 1 marks a delete for OnCommit and RegistroAlterado, 0 a save. On failure Cancela drops
  // the cached delete, which brings the record back.
  Transacao(1, [this] { MainTable->Delete(); }, [this] { Cancela(); });
}

// ---------------------------------------------------------------- saving

void TF_DetailGrid5::Transacao(int tipo, const std::function<void()>& passo, const std::function<void()>& recupera) {
  // Stands before the try block, so an unknown database name throws with nothing to roll back and
  // without calling recupera.
  TDatabaseRef ref = BancoDe(*MainTable);
  TDatabase& db = *ref;
  // Taken before passo, because a delete moves the table to another record and RegistroAlterado
  // has to return to this one.
  const TBookmark registro = MainTable->GetBookmark();
  try {
    // A transaction that is already open is joined, and the commit or rollback below ends that
    // one.
    if (!db.InTransaction()) db.StartTransaction();
    passo();
    MainTable->ApplyUpdates();
    // Called after the updates are applied but before the commit, so an exception from the handler
    // rolls them back too.
    if (OnCommit) OnCommit(tipo);
    if (db.InTransaction()) db.Commit();
  } catch (const EUpdateConflict&) {
    if (db.InTransaction()) db.Rollback();
    // A query that cannot read its record again treats the conflict like other errors: recupera
    // runs and the caller gets the exception.
    if (!MainTable->CanRefreshRecord()) {
      recupera();
      throw;
    }
    // This leaves by Abort. An exception thrown inside one handler does not enter the catch (...)
    // beside it, so recupera is not run as well.
    RegistroAlterado(tipo, registro);
  } catch (...) {
    if (db.InTransaction()) db.Rollback();
    recupera();
    throw;
  }
  // Reached only after success. Clearing the cache before the commit would lose the changes if the
  // commit failed.
  MainTable->CommitUpdates();
}

void TF_DetailGrid5::RegistroAlterado(int tipo, TBookmark registro) {
  // The clerk's change goes with the picture it was made on: what shows is
  // the row as stored now, so nothing of the other station's work is taken
  // for the clerk's or the clerk's for stored.
  MainTable->CancelUpdates();
  // A refused delete put its record back: that one is read again.
  if (MainTable->BookmarkValid(registro)) MainTable->GotoBookmark(registro);
  // False means the row can no longer be read, so there is nothing left to edit and the modal
  // result closes the form.
  if (!MainTable->RefreshRecord()) {
    MessageDlg(siLang_F_DetailGrid5->GetText(QStringLiteral("IDS_4")), TMsgDlgType::mtWarning, mbOK);
    SetModalResult(mrCancel);
    Abort();
  }
  // A refused save returns to edit state on the fresh values, so the clerk can repeat the change;
  // a refused delete leaves the record as read.
  if (tipo == 0) Altera();
  MessageDlg(siLang_F_DetailGrid5->GetText(tipo == 0 ? QStringLiteral("IDS_2") : QStringLiteral("IDS_3")), TMsgDlgType::mtWarning,
             mbOK);
  // Abort raises a silent exception, so Transacao does not go on to CommitUpdates, nor
  // B_GravaClick to Close.
  Abort();
}

// With cached updates, Post only puts the record in the cache and ApplyUpdates in Transacao sends
// it. After a failure Altera reopens the record for editing.
void TF_DetailGrid5::Grava() {
  Transacao(
      0,
      [this] {
        if (MainTable && MainTable->Editing()) MainTable->Post();
      },
      [this] { Altera(); });
}

void TF_DetailGrid5::Novo() { MainTable->Insert(); }

void TF_DetailGrid5::Altera() { MainTable->Edit(); }

void TF_DetailGrid5::Cancela() { MainTable->CancelUpdates(); }

void TF_DetailGrid5::ExecutaOnExit() {
  // A guarded pointer, since an exit handler may destroy the control; the focus is given back only
  // if it still exists.
  QPointer<QWidget> focused = ActiveControl();
  TDBEdit* edit = qobject_cast<TDBEdit*>(focused.data());
  TNotifyEvent exitHandler;
  if (edit) {
    exitHandler = edit->OnExit;
    // Detached so that clearing the focus does not run the handler; it runs once, by hand, below.
    // An exception from it then reaches the caller, so B_GravaClick neither saves nor closes.
    edit->OnExit = nullptr;
  }
  // Gives the handler back however the exit ends.
  const auto devolve = qScopeGuard([&exitHandler, guardado = QPointer<TDBEdit>(edit)] {
    if (guardado) guardado->OnExit = exitHandler;
  });
  SetActiveControl(nullptr);
  if (edit && exitHandler) exitHandler(edit);
  if (focused) {
    TControl* c = TControl::Owning(focused);
    if (c ? c->CanFocus() : CanFocusWidget(focused)) FocusControl(focused);
  }
}

// ---------------------------------------------------------------- handlers

void TF_DetailGrid5::B_NovoClick(TObject*) {
  ExecutaOnExit();
  // An exception here skips the rest, so no new record is started over an unsaved one.
  Grava();
  Novo();
  // The form is already visible and does not fire OnShow by itself; FormShow puts the focus back
  // on the first field.
  if (OnShow) OnShow(this);
}

void TF_DetailGrid5::B_GravaClick(TObject*) {
  ExecutaOnExit();
  Grava();
  Close();
}

void TF_DetailGrid5::B_SairClick(TObject*) { Close(); }
// The menu items click the toolbar buttons, so a handler that a descendant puts on a button also
// serves its shortcut.
void TF_DetailGrid5::Novo1Click(TObject*) { B_Novo->Click(); }
void TF_DetailGrid5::Grava1Click(TObject*) { B_Grava->Click(); }
void TF_DetailGrid5::Sair1Click(TObject*) { B_Sair->Click(); }

void TF_DetailGrid5::FormCreate(TObject*) {
  // Replaces a handler assigned before OnCreate runs, so OnCommit has to be set after this.
  OnCommit = [](int) {};
  if (!FirstTabField) FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(TObject*) {
  if (!FirstTabField) return;
  TControl* c = TControl::Owning(FirstTabField);
  if (c ? c->CanFocus() : CanFocusWidget(FirstTabField)) FocusControl(FirstTabField);
}

void TF_DetailGrid5::FormKeyPress(TObject*, QChar& Key) { EnterAsTab(Key, kEnterFormulario); }

void TF_DetailGrid5::FormClose(TObject*, TCloseAction& Action) {
  if (!MainTable || NO_Update) return;
  // Brings text still held by the focused edit into its field; otherwise the comparison below
  // would miss it.
  if (MainTable && MainTable->Editing()) ExecutaOnExit();
  if (!MainTable->CachedUpdates) return;
  // Two kinds of change count: those waiting in the cache and those in the record still being
  // edited. DadosAlterados sees no change in an insert whose fields are all null.
  if (!MainTable->UpdatesPending() && !DadosAlterados(MainTable)) return;
  switch (MessageDlg(siLang_F_DetailGrid5->GetText(QStringLiteral("IDS_1")), TMsgDlgType::mtConfirmation,
                     mbYesNoCancel)) {
    case mrYes:
      try {
        Grava();
      } catch (...) {
        // A failed save keeps the form open, and the exception goes on to the caller.
        Action = TCloseAction::caNone;
        throw;
      }
      break;
    case mrNo:
      Cancela();
      break;
    default:
      Action = TCloseAction::caNone;
      break;
  }
}

void TF_DetailGrid5::FormActivate(TObject*) {
  if (!SaveObjectsNow) return;
  SalvaObjetos();
  // Cleared so that a later activation does not save the locked states as if they were the
  // original ones.
  SaveObjectsNow = false;
}

void TF_DetailGrid5::CliqueTitulo(TObject* Sender, TColumn* Column) {
  OrdenaPorTitulo(Sender, Column, TMarcaWhere::QuandoSemOrderBy);
}

// ---------------------------------------------------------------- read-only mode

void TF_DetailGrid5::Trava(QObject* object, TTravaLeitura trava) {
  TSavedObject s;
  s.SavedObject = object;
  s.SavedClass = ui::DemangledClassName(typeid(*object).name());
  s.Trava = trava;
  if (trava == TTravaLeitura::SomenteLeitura) {
    // Read before it is changed, so a field that was already read-only comes back read-only.
    s.ReadOnly = LeSomenteLeitura(object);
    PoeSomenteLeitura(object, true);
  } else {
    s.Enabled = LeHabilitado(object);
    PoeHabilitado(object, false);
  }
  SavedObjects.push_back(std::move(s));
}

void TF_DetailGrid5::TravaFilhos(QWidget* parent) {
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    // B_Sair stays usable so the clerk can leave, and tab bars stay enabled so the other pages can
    // still be read.
    if (!w || w->isWindow() || w == B_Sair || qobject_cast<QTabBar*>(w)) continue;
    const TTravaLeitura trava = TravaDe(w);
    // Only containers are walked. The inner parts of a locked control, such as a spin box's line
    // edit, get no entry of their own.
    if (trava == TTravaLeitura::Nenhuma) TravaFilhos(w);
    else Trava(w, trava);
  }
}

void TF_DetailGrid5::SalvaObjetos() {
  SavedObjects.clear();
  TSavedObject form;
  form.SavedObject = this;
  form.SavedClass = ClassName();
  form.OnShow = OnShow;
  // Entry 0 is the form itself and carries its OnShow; RestauraObjetos relies on that position and
  // restores the controls from index 1.
  SavedObjects.push_back(std::move(form));
  OnShow = nullptr;
  TravaFilhos(this);
  for (TMenuItem* item : findChildren<TMenuItem*>()) {
    // The menus' own root items and the items of other forms stay as they are.
    if (item == Sair1 || qobject_cast<TMenu*>(item->parent()) || FormularioDe(item) != this) continue;
    Trava(item, TTravaLeitura::Desabilitado);
  }
  // The form's own entry is counted too: one grid, two buttons and one menu item give 5.
  SavedObjectsCount = int(SavedObjects.size());
}

void TF_DetailGrid5::RestauraObjetos() {
  // An empty list means nothing is locked, so a repeated call leaves OnShow as it is.
  if (!SavedObjects.empty()) {
    OnShow = SavedObjects.front().OnShow;
    for (size_t i = 1; i < SavedObjects.size(); ++i) {
      const TSavedObject& s = SavedObjects[i];
      if (!s.SavedObject) continue;
      if (s.Trava == TTravaLeitura::SomenteLeitura) PoeSomenteLeitura(s.SavedObject, s.ReadOnly);
      else PoeHabilitado(s.SavedObject, s.Enabled);
    }
  }
  SavedObjects.clear();
  SavedObjectsCount = 0;
}
