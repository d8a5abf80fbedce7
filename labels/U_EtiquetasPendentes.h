#pragma once
// U_EtiquetasPendentes: the labels still queued when the library is released.
// Each label job holds the label lock for its confirmation pause, so labels
// trail a fast reader; ending the host must not drop the ones still queued.
//
// ConcluirEtiquetasPendentes (LibExit runs it before anything else) waits
// until every label job has ended. Meanwhile a window shows how many labels
// are still to print, with "Cancelar": cancelling lets the label being
// printed finish and ends the queued jobs without printing. Then the clerk is
// told, in one message, which boxes (or pallets) were left without their
// label; their recording stands. Without a window system it waits and logs.

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TF_EtiquetasPendentes : public TForm {
  Q_OBJECT
 public:
  explicit TF_EtiquetasPendentes(QObject* owner);

  TLabel* lblContagem;   // "Etiquetas a imprimir: N"
  TLabel* lblAviso;      // what waiting and cancelling mean
  TButton* btnCancelar;  // "&Cancelar"

  // Shows the count (the label changes only when it does).
  void MostrarContagem(int etiquetas);
  bool Cancelado() const { return cancelado_; }

  QString ScriptText() const override { return lblContagem->Caption(); }

 private:
  void btnCancelarClick(TObject* Sender);
  bool cancelado_ = false;
  int mostrada_ = -1;
};

// Waits for every label job, with the window when there is a window system,
// then reports what was left unprinted (ReportarEtiquetasNaoImpressas). Main
// thread only.
void ConcluirEtiquetasPendentes();

// Tells the clerk which labels stopped jobs left unprinted, if any: a message
// where a window system runs, the log otherwise.
void ReportarEtiquetasNaoImpressas();
