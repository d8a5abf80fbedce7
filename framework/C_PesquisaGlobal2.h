#pragma once
// The older search dialog of the family, created at load beside
// F_PesquisaGlobal5: no order field, the search button "&Pesquisar", the
// operator list led by "Contendo", ROWID shown like any column, and a search
// that never confirms or stops by itself. On show the search box takes the
// focus when it can.

#include "framework/C_PesquisaGlobal5.h"

class TF_PesquisaGlobal2 : public TF_PesquisaGlobal5 {
 public:
  explicit TF_PesquisaGlobal2(QObject* owner);

  TToolButton* B_Pesquisa;  // the search button

  Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
  void FormShow(TObject* Sender) override;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
