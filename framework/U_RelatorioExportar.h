#pragma once
// TF_RelatorioExportar: the export dialog of the report forms. The user gives
// a path (typed, or chosen with the save dialog) and a format: "Excel" writes
// the query's rows to a workbook at that path, "PDF" writes the report to the
// path with the extension ".pdf".

#include <QPointer>

#include "framework/C_Consult_Form5.h"
#include "framework/C_Print_Form5.h"

class TDataSet;
class TReport;

class TF_RelatorioExportar : public TF_Consult_Form5 {
  Q_OBJECT
 public:
  explicit TF_RelatorioExportar(QObject* owner);
  ~TF_RelatorioExportar() override;

  TLabel* Label1;  // "Caminho"
  TLabel* Label2;  // "Formato"
  TEdit* caminho;
  TSpeedButton* b_arquivo;
  TSaveDialog* SaveDialog1;
  TComboBox* cxComboFormaExportar;  // "Excel", "PDF"

  TDataSet* Q_Registro = nullptr;
  TReport* ppRelatorio = nullptr;
  int NumeroTotalColunas = 0;

  // The print form the exports run on, from creation to destruction (owned
  // by the application, which may free it first at unload).
  QPointer<TF_Print_Form5> FormImpressao;

  void FormCreate(TObject* Sender) override;
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  void b_arquivoClick(TObject* Sender);
  // "&Salvar".
  void B_LocalizaClick(TObject* Sender) override;
};

// The file a PDF export writes for a typed or chosen path: the path with
// ".pdf", in place of the workbook extension the save dialog proposes
// ("relatorio.xlsx" gives "relatorio.pdf"); a path that already ends in
// ".pdf" stays as it is.
QString CaminhoPdf(const QString& caminho);
