#include "framework/U_Listagem5.h"

namespace {

// The kinds printed to the right: the numbers; the component pack's views
// count texts and date-times among them as well.
bool ADireita(TFieldType type, bool numerosDoPacote) {
  switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftLargeint: return true;
    case TFieldType::ftString:
    case TFieldType::ftDateTime: return numerosDoPacote;
    default: return false;
  }
}

}  // namespace

void TF_Listagem5::CriaRelatorio(TDBGrid* Grid) { Cria(Grid, false, false); }
void TF_Listagem5::CriaRelatorio(TcxGridDBTableView* Grid) { Cria(Grid, false, true); }
void TF_Listagem5::CriaRelatorio(TcxGridDBBandedTableView* Grid) { Cria(Grid, true, true); }

void TF_Listagem5::Cria(TDBGrid* grid, bool somenteVisiveis, bool numerosDoPacote) {
  TDataSet* ds = grid ? grid->DataSet() : nullptr;
  if (!ds) return;
  QuickRep1.SetDataSet(ds);
  std::vector<TListColumn> columns;
  for (int i = 0; i < grid->ColumnCount(); ++i) {
    TColumn* c = grid->Columns(i);
    if (somenteVisiveis && !c->Visible) continue;
    TListColumn lc;
    lc.Title = c->TitleText();
    lc.FieldName = c->FieldName;
    lc.Width = c->Width;
    const TField* f = ds->Active() ? ds->FindField(c->FieldName) : nullptr;
    lc.Alignment = f && ADireita(f->DataType(), numerosDoPacote) ? Qt::AlignRight : Qt::AlignLeft;
    columns.push_back(lc);
  }
  QuickRep1.CreateReport(columns);
  ColumnHeaderBand1 = QuickRep1.Band(TBandKind::ColumnHeader);
  DetailBand1 = QuickRep1.Band(TBandKind::Detail);
}
