#pragma once
// TF_Recepcao_Produto_Justificar ("Justificar"): the OK/Cancel dialog in which
// staff type the one text that justifies the inconsistency rows they marked.

#include "framework/C_Filter5.h"

class TF_Recepcao_Produto_Justificar : public TFilter5 {
  Q_OBJECT
 public:
  explicit TF_Recepcao_Produto_Justificar(QObject* owner);

  TLabel* Label1;
  // The justification, at most 200 characters (a line break counts two).
  TMemo* Memo1;

  // Every showing starts from an empty text.
  void FormShow(TObject* Sender);
};
