#pragma once
// U_PortaImpressao: TF_PortaImpressao ("Porta Impressão"), the choice of the
// workstation's label printer port, kept in ".\PORT.INI" of the current
// folder as one line "[PORTA] " + port, without a line end. The printer
// graphics form reads the port from there (PortaArquivoIni).

#include "framework/C_Form5.h"
#include "platform/ui/StdCtrls.h"

class TF_PortaImpressao : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_PortaImpressao(QObject* owner);

  TComboBox* cbPorta;
  TButton* b_OK;  // "&OK"

  void FormShow(TObject* Sender);
  void b_OKClick(TObject* Sender);
};

// The file ".\PORT.INI" on this machine.
QString ArquivoPortaIni();
// The port of that file: its first line from the eighth character on,
// trimmed; empty when the file is missing or unreadable.
QString PortaArquivoIni();
// Writes "[PORTA] " + port as the whole file, without a line end. The text
// goes to a temporary file beside it that then replaces it, so a failure on
// the way keeps the port chosen before; a failure raises EFOpenError.
void GravaPortaArquivoIni(const QString& porta);
