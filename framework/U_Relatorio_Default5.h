#pragma once
// The default report of the listings: A4 portrait, report title
// "Visualização", a page header with the title, the company logo and a rule,
// and a page footer with " KESTO - Sistemas Corporativos", "Emissão:" with the
// date and time and "Página:" with the page number.

#include <QWidget>

#include "platform/print/ListReport.h"

class TF_Relatorio_Default5 {
 public:
  TF_Relatorio_Default5();
  virtual ~TF_Relatorio_Default5() = default;
  TF_Relatorio_Default5(const TF_Relatorio_Default5&) = delete;
  TF_Relatorio_Default5& operator=(const TF_Relatorio_Default5&) = delete;

  TListReport QuickRep1;
  TReportBand* QRBand2;   // page header
  TRLabel* QRLabel1;      // "Título do Relatório"
  TRImage* QRImage1;      // the company logo
  TReportBand* QRBand4;   // page footer
  TRLabel* QRLabel4;      // " KESTO - Sistemas Corporativos"
  TRLabel* QRLabel5;      // "Emissão:"
  TRSystem* QRSysData1;   // date and time of printing
  TRLabel* QRLabel6;      // "Página:"
  TRSystem* QRSysData2;   // page number
  // 1 once the logo was loaded for this report.
  int LogoTag = 0;

  // Loads the company logo once per report, when the logo is shown; no logo
  // leaves the picture empty, a failure leaves it as it was.
  void CarregaLogotipo();
  // Shows the pages in the preview.
  void Preview(QWidget* parent = nullptr);
};
