#pragma once
// The serial port's set-up dialog: port name, speed, data bits, stop bits,
// parity and flow control, with OK and Cancel. It is an ordinary modal form,
// so the dialog service scripts it in tests like any other.

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TComPort;
class TLangTable;

class TComSetupDialog : public TForm {
  Q_OBJECT
 public:
  explicit TComSetupDialog(QObject* owner = nullptr);

  // Shows the port's settings.
  void LoadFrom(const TComPort& port);
  // Gives the chosen settings to the port; false when nothing changed.
  bool SaveTo(TComPort& port) const;

  TLabel *lblPorta, *lblVelocidade, *lblBitsDados, *lblBitsParada, *lblParidade, *lblControleFluxo;
  TComboBox *cbPorta, *cbVelocidade, *cbBitsDados, *cbBitsParada, *cbParidade, *cbControleFluxo;
  TButton *btnOk, *btnCancelar;
  TLangTable* siLang_ComSetup;
};

// Shows the dialog for the port; true when the person accepted it and a
// setting changed (the port then holds the new settings).
bool RunComSetupDialog(TComPort& port);
