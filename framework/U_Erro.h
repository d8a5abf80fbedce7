#pragma once
// TF_Erro: the application's exception dialog. Every error that no form
// handles is shown here in the words the ERP database gives for it
// (kesto.pkg_erro.mensagem_erro); the raw message stays available as a
// technical text the user can copy. Errors of the online accounting (their
// text holds "CTB_ONLINE") instead record the accounting inconsistencies, show
// them in a list with a printable report, and clear them.

#include "platform/rtl/Exceptions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Erro : public TForm {
  Q_OBJECT
 public:
  explicit TF_Erro(QObject* owner);

  TImage* Image1;  // the error sign
  TImage* Image2;  // the dialog's title strip
  TMemo* Memo1;
  TSpeedButton* SpeedButton1;
  TPopupMenu* PopupMenu1;
  TMenuItem* Copiarinformaestcnicas1;
  TMenuItem* Fechar1;

  // The raw message of the last error shown.
  QString sMensagemTecnica;

  // The application's exception handler.
  void Translate(TObject* Sender, const Exception& E);
  void SpeedButton1Click(TObject* Sender);
  void Copiarinformaestcnicas1Click(TObject* Sender);

  // The lines the technical copy puts on the clipboard, CR LF between them
  // as in the memo's text.
  QString InformacoesTecnicas() const;
  QString ScriptText() const override { return Memo1->Text(); }

 private:
  // Shows the dialog for an ordinary error. When the translation itself fails
  // (the connection is gone, say) the raw message is shown: an error must never
  // hide the error it reports.
  void MostrarMensagem(const QString& mensagem);
  void ProcessarContabilizacao(const QString& mensagem);
};

// The shared exception dialog, from load until release.
extern TF_Erro* F_Erro;
