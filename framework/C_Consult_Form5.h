#pragma once
// The consult form: a single form with search, details, print and chart
// buttons, and the column-title sort for its grids.

#include "framework/C_Form5.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"

class TF_Consult_Form5 : public TF_Single_Form5 {
 public:
  explicit TF_Consult_Form5(QObject* owner);

  TToolButton* ToolButton1;
  TToolButton* B_Localiza;
  TToolButton* b_detalhe;
  TToolButton* b_imprime;
  TToolButton* b_grafico;
  TPrintDialog* PrintDialog1;

  // Takes the focus off the focused control, so that a pending edit reaches
  // its field before a descendant searches.
  virtual void B_LocalizaClick(TObject* Sender);
  // Orders the grid's query by the clicked column; bind it to a grid's
  // OnTitleClick. A WHERE marker is added when the text had no ORDER BY marker.
  void CliqueTitulo(TObject* Sender, TColumn* Column);
};
