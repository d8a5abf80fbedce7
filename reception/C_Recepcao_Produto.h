#pragma once
// TCF_Recepcao_Produto: the template of the reception list: a browse form with
// a criteria panel above its grid, in which the list form places its company,
// state, period and type choices.

#include "framework/C_EntryGrid5.h"

class TCF_Recepcao_Produto : public TF_EntryGrid5 {
  Q_OBJECT
 public:
  explicit TCF_Recepcao_Produto(QObject* owner);

  // The criteria above the grid.
  TPanel* pnlFiltro;
};
