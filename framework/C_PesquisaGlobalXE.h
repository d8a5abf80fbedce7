#pragma once
// The search dialog of the family that reads its rows through a client
// dataset (cdsMain); otherwise it is F_PesquisaGlobal5's dialog.

#include "framework/C_PesquisaGlobal5.h"

class TF_PesquisaGlobalXE : public TF_PesquisaGlobal5 {
 public:
  explicit TF_PesquisaGlobalXE(QObject* owner);

  TQuery* cdsMain;  // the rows shown

  void cdsMainAfterOpen(TDataSet& DataSet) { QueryAfterOpen(DataSet); }
};

extern TF_PesquisaGlobalXE* F_PesquisaGlobalXE;
