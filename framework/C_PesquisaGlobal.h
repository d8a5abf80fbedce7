#pragma once
// The oldest search dialog of the family, created at load beside
// F_PesquisaGlobal5. The caller fills Query (its text holds the text
// parameter :WordSearch), ResultField and WordSearch, then calls Open; the
// text is never rewritten for the search: the box's text (upper case,
// trimmed) goes into the parameter as "%text%", "text%" or "%text" by the
// search mode. After OK every column of the chosen row can be read with
// GetResults.

#include <vector>

#include "framework/C_Global_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/ui/DBGrids.h"

class TF_PesquisaGlobal : public TForm, public TBarraFerramentas {
 public:
  explicit TF_PesquisaGlobal(QObject* owner);

  TToolButton* B_OK;
  TToolButton* B_Cancela;
  TToolButton* B_Pesquisa;
  TPanel* Panel1;
  TEdit* Word_Search;
  TRadioGroup* RadioGroup1;  // "Modo de Pesquisa:"
  TQuery* Query;
  TDataSource* DataSource1;
  TDBGrid* DBGrid1;
  TPopupMenu* PopupMenu1;

  int ResultField = 1;     // position (from 1) of the column returned
  bool WordSearch = true;  // shows the search mode

  // Column ResultField of the chosen row; Null when cancelled or empty.
  Variant Open();
  // A column (from 1) of the row chosen by the last Open; Null when none.
  Variant GetResults(int index) const;

  virtual void FormShow(TObject* Sender);
  virtual void B_PesquisaClick(TObject* Sender);
  virtual void DBGrid1TitleClick(TObject* Sender, TColumn* Column);

 private:
  std::vector<Variant> results_;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
