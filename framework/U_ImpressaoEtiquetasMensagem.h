#pragma once
// TF_ImpressaoEtiquetasMensagem: the label and pallet workstations' message
// with up to three answers. A borderless window whose dark-red panel carries
// the main text, with a second text under it and the buttons "&Sim", "&Não"
// and "&OK"; the error sound plays every time it shows.
//
// The caller creates it (owned by the calling form), sets Panel1's and
// Label1's captions, chooses the visible buttons, shows it modally and reads
// `resultado`: 6 for "&Sim", 7 for "&Não" or Esc (also when "&Não" is
// hidden), 1 for "&OK".

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Sounds.h"
#include "platform/ui/StdCtrls.h"

class TF_ImpressaoEtiquetasMensagem : public TForm {
  Q_OBJECT
 public:
  explicit TF_ImpressaoEtiquetasMensagem(QObject* owner);

  TPanel* Panel1;
  TLabel* Label1;
  TSpeedButton* SpeedButton2;  // "&Sim"
  TSpeedButton* SpeedButton3;  // "&Não"
  TSpeedButton* SpeedButton1;  // "&OK"
  TPopupMenu* PopupMenu1;
  TMenuItem* No2;  // hidden "&Não" with the short cut Esc
  TMediaPlayer* PlayerErro;
  int resultado = 0;

  void SpeedButton2Click(TObject* Sender);
  void SpeedButton3Click(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  // Plays the error sound and centres the visible buttons.
  void FormShow(TObject* Sender);
  void SomErro();

  QString ScriptText() const override;
};

// The buttons a caller shows.
enum TBotoesMensagemEtiqueta : unsigned { bmeSim = 1, bmeNao = 2, bmeOK = 4 };

// Creates the form owned by `Owner`, shows Principal on the panel and
// Secundario under it with the chosen buttons, and answers `resultado`.
// From a label job's thread the form is created and shown on the main thread
// and the job waits for the answer.
int MostrarMensagemEtiqueta(QObject* Owner, const QString& Principal, const QString& Secundario,
                            unsigned Botoes = bmeOK);
