#pragma once
// TF_ProcessarContabilizacaoInconsistencia: the list of the online
// accounting's inconsistencies (KESTO_FIS.INCONSISTENCIA_CONTABILIZACAO) that
// the exception dialog shows after an accounting failure, with its printable
// report "Relação Inconsistências Contabilização".

#include "platform/data/DBTables.h"
#include "platform/print/Report.h"
#include "platform/print/ReportOutput.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

class TF_ProcessarContabilizacaoInconsistencia : public TForm {
  Q_OBJECT
 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(QObject* owner);
  ~TF_ProcessarContabilizacaoInconsistencia() override;

  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TToolButton* B_Sair;
  TToolButton* B_Imprime;
  TPopupMenu* PopupMenu3;
  TMenuItem* Sair1;
  TDBGrid* cxGrid1;
  TQuery* Q_Inconsistencia;
  TDataSource* DS_Inconsistencia;
  std::unique_ptr<TReport> Relatorio;

  // The report header's texts, set at creation.
  QString sEmpresaContabil;
  QString sPeriodoContabil;
  // Where "Imprime" prints: by default the printer the user picks in the dialog.
  TPrintOptions PrintOptions;

  void FormCreate(TObject* Sender);
  void FormKeyPress(TObject* Sender, QChar& Key);
  void B_SairClick(TObject* Sender);
  void Sair1Click(TObject* Sender);
  void B_ImprimeClick(TObject* Sender);
  void RelatorioBeforePrint(TReport& Report);

 private:
  void CriarRelatorio();
  TRLabel* lblEmpresa_ = nullptr;
  TRLabel* lblPeriodo_ = nullptr;
};
