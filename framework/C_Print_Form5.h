#pragma once
// TF_Print_Form5: the base of the report forms. Its tool bar has
// "&Visualiza", "&Imprime", "E&xportar", "&Envia" and "&Sair"; descendants bind
// their own work to the first two (override B_VisualizaClick / B_ImprimeClick,
// or set the buttons' OnClick), and the form runs that work behind a guard: a
// click while a report's work is still running (messages are processed while
// a report is produced) is ignored.
//
// It also holds the two exports the export dialog offers: a query to a
// spreadsheet workbook, a report to a PDF file.

#include <functional>

#include "framework/C_Global_Form5.h"
#include "platform/ui/Dialogs.h"

class TDataSet;
class TReport;

class TF_Print_Form5 : public TF_Global_Form5 {
  Q_OBJECT
 public:
  explicit TF_Print_Form5(QObject* owner);

  TToolButton* B_Visualiza;
  TToolButton* B_Imprime;
  TToolButton* B_Exportar;
  TToolButton* B_Envia;
  TToolButton* B_Sair;
  TPrintDialog* PrintDialog1;

  // A report button's work is running.
  bool BotaoClicado = false;
  // The descendant's own handlers of the two report buttons.
  TNotifyEvent EventoVisualizaFilho;
  TNotifyEvent EventoImprimeFilho;

  // Lets pending messages run, then puts the guard in front of the handlers
  // the descendant bound to the two report buttons.
  virtual void FormCreate(TObject* Sender);
  virtual void B_SairClick(TObject* Sender);
  virtual void FormKeyPress(TObject* Sender, QChar& Key);
  virtual void B_VisualizaClick(TObject* Sender);
  virtual void B_ImprimeClick(TObject* Sender);

  // Shows the export dialog for the query and the report (either may be null).
  void exportar_relatorio(TDataSet* Q_Registro, TReport* ppRelatorio, int NumeroTotalColunas);
  // The query's rows to a workbook at caminho (replaced when it exists); then
  // offers to open it in the desktop's spreadsheet program.
  void exportar_excel2(TDataSet* Q_Registro, const QString& caminho);
  // The report to a PDF file at caminho, asking before replacing a file.
  void exportar_pdf(TReport* ppRelatorio, const QString& caminho);

  // Opens an exported file with the desktop's program; false, with the reason,
  // when it cannot. Tests put a stand-in here.
  using TAbreArquivo = std::function<bool(const QString& caminho, QString* erro)>;
  static TAbreArquivo& AbreArquivo();

 private:
  void CliqueProtegido(TObject* Sender, const TNotifyEvent& handler);
};
