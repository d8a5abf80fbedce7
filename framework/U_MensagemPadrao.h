#pragma once
// TF_MensagemPadrao: the standard message of the reception and pallet
// workstations. Operators stand at a distance from the screen, often with a
// reader in hand, so the text is large, red and bold, in a modal window with
// one "Ok" button, and the error sound plays when the caller asks for it.
//
// MostrarMensagemPadrao and ExibirMensagemPadrao may be called from any thread:
// a label job's call is carried to the main thread (Synchronize) and the job
// waits there until the operator closes the message.

#include <QString>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Sounds.h"
#include "platform/ui/StdCtrls.h"

// The error sound of the message forms: the form's player plays its file
// when it exists, otherwise the system beep sounds; errors of the player are
// ignored. The file name is the system's own ("c:\work\Erro.wav") and maps to
// the workstation's drive folder.
void TocaSomErro(TMediaPlayer& player);

// The message forms' text: a label of its own given text (an "&" stays an
// "&"), centred both ways and word-wrapped in its fixed box.
TLabel* CriaRotuloMensagem(QWidget* parent, const QString& name);
// The big bold font of a message: face, size in pixels, colour.
void FonteMensagem(TFont font, const QString& face, int pixels, TColor color);

class TF_MensagemPadrao : public TForm {
  Q_OBJECT
 public:
  explicit TF_MensagemPadrao(QObject* owner);

  TPanel* pnlMsg;
  TLabel* lblMsg;
  TButton* btnOk;   // "Ok", the default button (modal result 1)
  TButton* btnSim;  // "&Sim" (6), hidden by the show routine
  TButton* btnNao;  // "&Não" (7), hidden by the show routine
  TMediaPlayer* PlayerErro;
  bool DisparaSomErro = false;

  // Plays the error sound when asked, then lets the text paint at once.
  void FormShow(TObject* Sender);
  void SomErro();

  QString ScriptText() const override { return lblMsg->Caption(); }
};

// Shows Texto (trimmed) in TamanhoFonte points with only the "Ok" button,
// modally; plays the error sound first when DisparaSomErro is set.
void MostrarMensagemPadrao(const QString& Texto, int TamanhoFonte, bool DisparaSomErro);
// The same message under the name the label jobs call.
void ExibirMensagemPadrao(const QString& Texto, int TamanhoFonte, bool SomErro);
