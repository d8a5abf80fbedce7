#pragma once
// The record-edit form: the base of every form that edits one record of a
// list. A list form hands it its own main query (NovoRegistro, AlteraRegistro,
// ConsultaRegistro, ExcluiRegistro); the form puts the record into insert or
// edit state, shows itself modally and saves through one transaction routine
// (Grava). When the user may not update, AlteraRegistro opens the record
// read-only: every control that can change data is locked until the next
// entry operation, and closing asks nothing.
//
// Handlers are virtual; a descendant extends one by overriding it and calling
// the base.

#include <QPointer>
#include <functional>
#include <vector>

#include "framework/C_Global_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/i18n/Translations.h"
#include "platform/ui/DBGrids.h"

// The permissions of the connected user (true when the action is forbidden),
// read from KESTO.PKG_KESTO on "Data_Base"; an unset flag counts as allowed.
struct TPermissoes {
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
};
TPermissoes LePermissoes();

// How read-only mode locked a component.
enum class TTravaLeitura { Nenhuma, Desabilitado, SomenteLeitura };

// The state of one component before read-only mode. Entry 0 is the form's own
// (its show handler).
struct TSavedObject {
  QPointer<QObject> SavedObject;
  QString SavedClass;
  bool Enabled = true;
  bool ReadOnly = false;
  TNotifyEvent OnShow;
  TNotifyEvent OnEnter, OnExit;
  TKeyEvent OnKeyDown;
  TTravaLeitura Trava = TTravaLeitura::Nenhuma;
};

class TF_DetailGrid5 : public TF_Global_Form5 {
 public:
  explicit TF_DetailGrid5(QObject* owner);

  // The caller's query while the form is shown (set by each entry operation).
  TQuery* MainTable = nullptr;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  // The next activation switches the form to read-only mode.
  bool SaveObjectsNow = false;
  std::vector<TSavedObject> SavedObjects;
  int SavedObjectsCount = 0;
  // The control that takes the focus when the form shows.
  QPointer<QWidget> FirstTabField;
  // Runs inside the save (0) and delete (1) transactions, before the commit.
  std::function<void(int Tipo)> OnCommit;

  TToolButton* B_Novo;
  TToolButton* B_Grava;
  TToolButton* B_Sair;
  TPopupMenu* PopupMenu1;
  TMenuItem* Novo1;
  TMenuItem* Grava1;
  TMenuItem* Sair1;
  // For descendants' item grids.
  TPopupMenu* PopupMenu2;
  TMenuItem* Adiciona1;
  TMenuItem* Modifica1;
  TMenuItem* Exclui1;
  TLangTable* siLang_F_DetailGrid5;

  // ---- entry operations of list forms ----
  // Inserts a record and shows the form (whatever NO_Insert says: refusing
  // the insert is the caller's business).
  void NovoRegistro(TQuery& MTable);
  // Edits the current record; read-only when updating is forbidden.
  void AlteraRegistro(TQuery& MTable);
  // Shows the record for viewing: the save and new commands are disabled.
  void ConsultaRegistro(TQuery& MTable);
  // Deletes the current record in a transaction; asks IDS_0 first when
  // Pergunta is set (the answer becomes Retorno), and goes on only on Yes (6).
  void ExcluiRegistro(TQuery& MTable, bool Pergunta, int Retorno = mrNone);

  // ---- saving ----
  // Starts a transaction when none is open, posts, applies the cached updates,
  // runs OnCommit(0) and commits. On an error: rolls back, puts the record
  // back into edit state and raises the error again.
  virtual void Grava();
  virtual void Novo();
  virtual void Altera();
  // Drops all of MainTable's cached updates.
  virtual void Cancela();
  // Hands the focused control's text to its field and runs its exit handler
  // once, before a save.
  void ExecutaOnExit();

  // ---- handlers ----
  virtual void B_NovoClick(TObject* Sender);
  virtual void B_GravaClick(TObject* Sender);
  virtual void B_SairClick(TObject* Sender);
  virtual void Novo1Click(TObject* Sender);
  virtual void Grava1Click(TObject* Sender);
  virtual void Sair1Click(TObject* Sender);
  virtual void FormCreate(TObject* Sender);
  virtual void FormShow(TObject* Sender);
  virtual void FormKeyPress(TObject* Sender, QChar& Key);
  virtual void FormClose(TObject* Sender, TCloseAction& Action);
  virtual void FormActivate(TObject* Sender);
  // The column-title sort for descendants' grids (bind to OnTitleClick).
  void CliqueTitulo(TObject* Sender, TColumn* Column);

 protected:
  void LePermissoesUsuario();
  // Inserts (novo) or edits the record and shows the form; a change still
  // pending afterwards is cancelled.
  void EditaRegistro(TQuery& MTable, bool novo);
  // Read-only mode: saves and locks every control that can change data (the
  // exit button and Esc excepted), and gives the saved state back.
  void SalvaObjetos();
  void RestauraObjetos();
  void CancelaPendente();
  // The save (Tipo 0) and delete (1) transaction: starts one when none is
  // open, runs the step, applies the cached updates, runs OnCommit and
  // commits; on an error rolls back, recovers and raises the error again.
  // After a success the applied changes become the records' old values.
  void Transacao(int tipo, const std::function<void()>& passo, const std::function<void()>& recupera);
  // When MainTable can read a record again (RefreshRecord), a record opened for editing or viewing is
  // read again first (IDS_4 and false when it is gone), and a save or delete
  // that another station's change refused shows the record as stored now
  // (a save goes back into edit) with IDS_2 or IDS_3, then aborts silently.
  bool LeRegistroAtual();
  [[noreturn]] void RegistroAlterado(int tipo, TBookmark registro);

 private:
  void TravaFilhos(QWidget* parent);
  void Trava(QObject* object, TTravaLeitura trava);
};
