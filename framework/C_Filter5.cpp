/*
 * Gives a dialog its two tool-bar buttons, which drop the focus and then end the modal loop with
 * mrOk or mrCancel.
 */
#include "framework/C_Filter5.h"

TFilter5::TFilter5(QObject* owner) : TForm(owner), TBarraFerramentas(this) {
  SetBorderStyle(TBorderStyle::bsDialog);
  Position = TPosition::poScreenCenter;
  SetClientSize(360, 180);
  // The form must see keys before the focused control does, or FormKeyPress could not turn Enter
  // into a move to the next field.
  KeyPreview = true;
  SpeedButton2 = CriaBotaoBarra(ToolBar1, QStringLiteral("SpeedButton2"), QStringLiteral("&OK"));
  SpeedButton1 = CriaBotaoBarra(ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("&Cancela"));
  SpeedButton2->OnClick = Bind(this, &TFilter5::SpeedButton2Click);
  SpeedButton1->OnClick = Bind(this, &TFilter5::SpeedButton1Click);
  OnKeyPress = Bind(this, &TFilter5::FormKeyPress);
}

void TFilter5::SpeedButton2Click(TObject*) {
  SetActiveControl(nullptr);
  SetModalResult(mrOk);
}

void TFilter5::SpeedButton1Click(TObject*) {
  SetActiveControl(nullptr);
  SetModalResult(mrCancel);
}

void TFilter5::FormKeyPress(TObject*, QChar& Key) { EnterAsTab(Key, kEnterDialogo); }
