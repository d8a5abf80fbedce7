#pragma once
// The browse form: the base of the list forms. It shows the rows of its main
// query (MainTable, with cached updates and its update object; the
// descendant gives the SQL and the grid), enables its commands by the user's
// permissions, filters the rows by the criteria of TF_FiltroGlobal2, sorts by
// a clicked column title, and prints a listing of the grid. Its "Novo",
// "Altera" and "Exclui" commands are the descendant's: they open the
// record-edit form over MainTable.
//
// Handlers are virtual; a descendant extends one by overriding it and calling
// the base.

#include "framework/C_FiltroGlobal2.h"
#include "framework/C_Global_Form5.h"
#include "framework/cxGridViews.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DBTables.h"
#include "platform/i18n/Translations.h"

class TF_EntryGrid5 : public TF_Global_Form5 {
 public:
  explicit TF_EntryGrid5(QObject* owner);
  ~TF_EntryGrid5() override;

  TPanel* Template_Panel1;
  TToolButton* B_Novo;
  TToolButton* B_Altera;
  TToolButton* B_Exclui;
  TToolButton* B_Localiza;
  TToolButton* B_Pesquisa_Principal;
  TToolButton* B_Filtro;
  TToolButton* B_Print;
  TToolButton* B_Sair;
  TPopupMenu* PopupMenu1;
  TMenuItem* Novo1;
  TMenuItem* Altera1;
  TMenuItem* Exclui1;
  TMenuItem* Filtro1;
  TMenuItem* Imprime1;
  TMenuItem* Sair1;
  TQuery* MainTable;
  TUpdateSQL* UPD_MainTable;
  TDataSource* DS_MainTable;
  // The criteria of the last accepted filter (forgotten when the form closes).
  TClientDataSet* Q_Criterio_Filtro2;
  TLangTable* siLang_F_EntryGrid5;

  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  // The filter dialog while it is open.
  TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
  // The grid the listing prints; a descendant sets one of them.
  TDBGrid* Grid = nullptr;
  TcxGridDBTableView* cxGridTV = nullptr;
  TcxGridDBBandedTableView* cxGridBandTV = nullptr;

  virtual void FormShow(TObject* Sender);
  virtual void FormClose(TObject* Sender, TCloseAction& Action);
  virtual void FormDestroy(TObject* Sender);
  virtual void FormKeyPress(TObject* Sender, QChar& Key);
  virtual void MainTableAfterOpen(TDataSet& DataSet);
  virtual void MainTableAfterPost(TDataSet& DataSet);
  virtual void MainTableAfterDelete(TDataSet& DataSet);
  virtual void B_NovoClick(TObject* Sender);
  virtual void B_AlteraClick(TObject* Sender);
  virtual void B_ExcluiClick(TObject* Sender);
  virtual void B_LocalizaClick(TObject* Sender);
  virtual void B_FiltroClick(TObject* Sender);
  virtual void B_PrintClick(TObject* Sender);
  virtual void B_SairClick(TObject* Sender);
  // The column-title sort (bind to a grid's OnTitleClick): a WHERE marker is
  // added when the text has none.
  void CliqueTitulo(TObject* Sender, TColumn* Column);
  // The same for a table view's header, toggling between ascending and
  // descending on the clicked column.
  void CliqueTituloCxGrid(TDBGrid* pGrid, TColumn* Column);
  // Enables the commands by the permissions and whether there is a row.
  void Ativa_Desativa_Botoes();
};
