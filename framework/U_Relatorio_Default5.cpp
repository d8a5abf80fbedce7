/*
 * Exposes the parts of a TListReport under the report's own member names and loads the company
 * logo on demand, from the report's or the page header's BeforePrint, whichever comes first.
 */
#include "framework/U_Relatorio_Default5.h"

#include "framework/U_KESTO.h"

TF_Relatorio_Default5::TF_Relatorio_Default5() {
  QRBand2 = &QuickRep1.PageHeader();
  QRLabel1 = QuickRep1.TitleLabel;
  QRImage1 = QuickRep1.Logo;
  QRBand4 = &QuickRep1.PageFooter();
  QRLabel4 = QuickRep1.FooterLabel;
  QRLabel5 = QuickRep1.IssuedLabel;
  QRSysData1 = QuickRep1.IssuedAt;
  QRLabel6 = QuickRep1.PageLabel;
  QRSysData2 = QuickRep1.PageNumber;
  QuickRep1.BeforePrint = [this](TReport&) { CarregaLogotipo(); };
  QRBand2->BeforePrint = [this](TReportBand&, const TReportContext&) { CarregaLogotipo(); };
}

void TF_Relatorio_Default5::CarregaLogotipo() {
  if (!QRImage1->Visible || LogoTag != 0) return;
  // Set before the fetch, so a failed load is not tried again on each page.
  LogoTag = 1;
  QRImage1->Picture = RetornaLogotipoEmpresa();
}

void TF_Relatorio_Default5::Preview(QWidget* parent) { QuickRep1.Preview(parent); }
