#pragma once
// The OK/Cancel dialog: its own tool-bar frame with "&OK" and "&Cancela". A
// caller shows a descendant modally and reads the result (1 OK, 2 Cancel);
// descendants add their fields and may check them in the button handlers
// before calling these.

#include "framework/C_Global_Form5.h"

class TFilter5 : public TForm, public TBarraFerramentas {
 public:
  explicit TFilter5(QObject* owner);

  TToolButton* SpeedButton2;  // "&OK"
  TToolButton* SpeedButton1;  // "&Cancela"

  // Both first take the focus off the focused control, so its edit reaches
  // the data, then set the modal result.
  virtual void SpeedButton2Click(TObject* Sender);
  virtual void SpeedButton1Click(TObject* Sender);
  virtual void FormKeyPress(TObject* Sender, QChar& Key);
};
