#pragma once
// The listing of a grid: the default report with a column-header band and a
// detail band built from the grid's columns (titles over values, numbers to
// the right). A listing wider than a portrait page turns landscape; columns
// that fit neither are left out.

#include "framework/U_Relatorio_Default5.h"
#include "framework/cxGridViews.h"

class TF_Listagem5 : public TF_Relatorio_Default5 {
 public:
  TReportBand* ColumnHeaderBand1 = nullptr;
  TReportBand* DetailBand1 = nullptr;

  // Builds the listing from the grid's columns (the banded view: its visible
  // columns only) over the grid's dataset; without a dataset nothing is built.
  void CriaRelatorio(TDBGrid* Grid);
  void CriaRelatorio(TcxGridDBTableView* Grid);
  void CriaRelatorio(TcxGridDBBandedTableView* Grid);

 private:
  void Cria(TDBGrid* grid, bool somenteVisiveis, bool numerosDoPacote);
};
