#pragma once
// TF_ProcessarContabilizacaoInconsistencia: the list of the online
// accounting's inconsistencies (KESTO_FIS.INCONSISTENCIA_CONTABILIZACAO) that
// the exception dialog shows after an accounting failure, with its printable
// report "Relação Inconsistências Contabilização".

#include "framework/C_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/print/Report.h"
#include "platform/print/ReportOutput.h"
#include "platform/ui/DBGrids.h"

// A single form: "&Sair" and Esc close it, Enter moves to the next control.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(QObject* owner);
  ~TF_ProcessarContabilizacaoInconsistencia() override;

  TToolButton* B_Imprime;
  TDBGrid* cxGrid1;
  TQuery* Q_Inconsistencia;
  TDataSource* DS_Inconsistencia;
  std::unique_ptr<TReport> Relatorio;

  // The report header's texts, set at creation.
  QString sEmpresaContabil;
  QString sPeriodoContabil;
  // Where "Imprime" prints: by default the printer the user picks in the dialog.
  TPrintOptions PrintOptions;

  // The single form's creation, then the report header's texts.
  void FormCreate(TObject* Sender) override;
  void B_ImprimeClick(TObject* Sender);
  void RelatorioBeforePrint(TReport& Report);

 private:
  void CriarRelatorio();
  TRLabel* lblEmpresa_ = nullptr;
  TRLabel* lblPeriodo_ = nullptr;
};
