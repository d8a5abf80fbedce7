#pragma once
// TF_Preview: the report preview of the library. It shows a report's pages
// one at a time, maximised, with page buttons, a page box, a zoom list and
// printing. Callers create it (owned by the application), call Execute and
// free it afterwards:
//
//   FormularioTemporario<TF_Preview> f(Application().CreateForm<TF_Preview>());
//   f->Execute(&report);
//
// UsaTF_PreviewNaVisualizacao makes it the window every report preview opens
// (TReport::Preview).

#include <memory>

#include "framework/C_Global_Form5.h"
#include "platform/ui/NumEdit.h"
#include "platform/print/ReportOutput.h"
#include "platform/print/ReportViewer.h"

class TReport;

class TF_Preview : public TF_Global_Form5 {
  Q_OBJECT
 public:
  explicit TF_Preview(QObject* owner);

  TToolButton* B_Sair;
  TToolButton* B_Imprime;
  TPanel* Panel_Navegacao;
  TGroupBox* GroupBox_Paginacao;  // "Paginação"
  TSpeedButton* SpeedButton3;     // first page
  TSpeedButton* SpeedButton4;     // previous page
  TSpeedButton* SpeedButton5;     // next page
  TSpeedButton* SpeedButton6;     // last page
  TNumEdit* NumEdit1;             // the page box: 0 decimals, over the group
  TGroupBox* GroupBox_Zoom;       // "Zoom"
  TComboBox* AdrockComboBox1;
  TPanel* Panel_Visualizador;
  TReportViewer* ppViewer1;
  TPanel* Panel_Status;
  TLabel* L_Status;
  TPopupMenu* PopupMenu1;
  TMenuItem* Imprime1;      // Ctrl+P
  TMenuItem* Irparapgina1;  // Ctrl+G
  TMenuItem* Zoom1;         // Ctrl+Z
  TMenuItem* Sair1;         // Esc

  // The pages were produced in this showing.
  bool Executed = false;
  // How "&Imprime" prints (the printer dialog first). Tests put a stand-in for
  // the dialog here.
  TPrintOptions OpcoesImpressao;

  // Produces the report's pages, binds the viewer to them and shows the form
  // modally.
  void Execute(TReport* Report);
  // The same for pages already produced.
  void Execute(std::shared_ptr<const TReportDocument> Documento);

  void FormShow(TObject* Sender);
  void NumEdit1Enter();
  void NumEdit1Exit();
  void NumEdit1KeyDown(int& Key, Qt::KeyboardModifiers Shift);
  void ppViewer1PageChange(int Page);
  void ppViewer1StatusChange(const QString& Status);
  void AdrockComboBox1Change(TObject* Sender);
  void SpeedButton3Click(TObject* Sender);
  void SpeedButton4Click(TObject* Sender);
  void SpeedButton5Click(TObject* Sender);
  void SpeedButton6Click(TObject* Sender);
  void B_ImprimeClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
  void Imprime1Click(TObject* Sender);
  void Irparapgina1Click(TObject* Sender);
  void Zoom1Click(TObject* Sender);
  void Sair1Click(TObject* Sender);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void ColocaCaixaPagina();
  std::shared_ptr<const TReportDocument> documento_;
};

// Every report preview opens in TF_Preview from now on.
void UsaTF_PreviewNaVisualizacao();
