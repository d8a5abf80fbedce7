#pragma once
// U_ImpressaoEtiquetaInternaGRF_Enviar: TF_ImpressaoEtiquetaInternaGRF_Enviar
// ("Selecionar Arquivos"), the send form the package form opens: it shows
// the package form's files (Q_GrfItem), sends the ticked ones to the port
// sPorta and logs every file sent in KESTO_PCP.ARQUIVOS_GRF_IMPRESSAO.
//
// "TSPRN" and "PRN" are the default printer, one raw job per file; any other
// name is a label port (LabelPort.h). A file's text goes as it is stored, in
// UTF-8, with no line end added, written on a worker thread with the port's
// write deadline while the form's progress bar counts the files. Each row is tried on its own: a failure
// leaves the row ticked with the status "Falhou" and a memo line, and the
// next row is still tried. Each sent file is logged at once.

#include "framework/C_Form5.h"
#include "platform/data/DB.h"
#include "platform/data/DBTables.h"
#include "platform/ui/StdCtrls.h"

class TDBGrid;
class TGauge;
class TF_ImpressaoEtiquetaInternaGRF;

class TF_ImpressaoEtiquetaInternaGRF_Enviar : public TF_Single_Form5 {
  Q_OBJECT
 public:
  // The owner is the package form whose Q_GrfItem the form shows and sends.
  explicit TF_ImpressaoEtiquetaInternaGRF_Enviar(QObject* owner);

  TToolButton* btnConfirmar;  // "&Enviar"
  TDBGrid* grdGRFItem;        // tick, "Arquivo GRF", "ID", "Pacote", "Status"
  TMemo* Memo1;               // one line per file tried
  TGauge* pbEnvio;            // files tried of the files ticked
  TQuery* Q_ArqGRF;           // ARQUIVO of one file

  QString sPorta;

  void btnConfirmarClick(TObject* Sender);

 private:
  TF_ImpressaoEtiquetaInternaGRF* pacotes_;
  // Sends one file's text; raises on any failure, a port that cannot be
  // opened apart from the rest.
  void EnviaArquivo(double idArquivo, const QString& nomeArquivo);
  void RegistraEnvio(TQuery& item, const QString& estacao);
};
