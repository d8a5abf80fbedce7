/*
 * Asks for one justification text in a modal form; the caller reads Memo1 after mrOk.
 */
#include "reception/U_Recepcao_Produto_Justificar.h"

TF_Recepcao_Produto_Justificar::TF_Recepcao_Produto_Justificar(QObject* owner) : TFilter5(owner) {
  setObjectName(QStringLiteral("F_Recepcao_Produto_Justificar"));
  SetCaption(QStringLiteral("Justificar"));
  Position = TPosition::poScreenCenter;
  SetClientSize(460, 200);
  Label1 = new TLabel(this, QStringLiteral("Label1"), QStringLiteral("Justificativa"));
  Label1->SetBounds(10, 46, 200, 16);
  Memo1 = new TMemo(this, QStringLiteral("Memo1"));
  Memo1->SetBounds(10, 64, 440, 126);
  Memo1->SetMaxLength(200);
  OnShow = Bind(this, &TF_Recepcao_Produto_Justificar::FormShow);
}

void TF_Recepcao_Produto_Justificar::FormShow(TObject*) {
  // The same instance is shown again each time, so the previous text has to be cleared here.
  Memo1->Lines().Clear();
  if (Memo1->CanFocus()) Memo1->SetFocus();
}
