#pragma once
// TF_Recepcao_Produto_Sequencia ("Rastreabilidade"): for each box weighed or
// read in a traced-product reception, asks the piece's slaughter sequence,
// its carcass side (1 = "A", 2 = "B") and its slaughter date. The detail form
// creates it once and keeps it; the last sequence and side stay in the
// edits, and the date lives in the detail form's remembered slaughter date
// (0 = none), so that the date of one box is proposed for the next.

#include "platform/rtl/DateUtils.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "reception/caixa/ConferenciaCaixa.h"

class TF_Recepcao_Produto_Sequencia : public TForm {
  Q_OBJECT
 public:
  // dataAbate: the remembered slaughter date the dialog proposes and keeps.
  TF_Recepcao_Produto_Sequencia(QObject* owner, TDateTime* dataAbate);

  TLabel* lblSequencia;
  TEdit* Edit_Sequencia;  // "Sequência"
  TLabel* lblBanda;
  TEdit* Edit_Banda;  // "Banda", 1 or 2
  TLabel* lblDataAbate;
  TDateEdit* cxDataAbate;  // "Data de Abate"

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void Edit_SequenciaKeyPress(TObject* Sender, QChar& Key);
  void Edit_BandaKeyPress(TObject* Sender, QChar& Key);
  void cxDataAbateKeyPress(TObject* Sender, QChar& Key);
  void Edit_BandaExit(TObject* Sender);
  // The piece as the edits hold it (0 where a number is not one).
  conferencia_caixa::TPecaRastreada Peca() const;

 private:
  // Whether the side is 1 or 2; otherwise the error, with the focus back on it.
  bool BandaValida();
  TDateTime* dataAbate_;
};
