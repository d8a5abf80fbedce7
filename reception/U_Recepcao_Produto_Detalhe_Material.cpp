// The reception detail form's material receptions: material entry, its
// weighing and the materials grid's handlers.

#include "reception/U_Recepcao_Produto_Detalhe.h"

void TF_Recepcao_Produto_Detalhe::edMaterialExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edMaterialKeyDown(TObject*, Word&, TShiftState) {}
void TF_Recepcao_Produto_Detalhe::edPesoMaterialChange(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edPesoMaterialEnter(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edPesoMaterialExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edPesoMaterialKeyDown(TObject*, Word&, TShiftState) {}
void TF_Recepcao_Produto_Detalhe::b_PesagemMaterialClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_MaterialBeforeOpen(TDataSet&) {}
void TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_MaterialAfterOpen(TDataSet&) {}
// Returns a fixed label and reads no row or total, so the text is the same for an empty grid and a
// full one and can be asked for repeatedly without side effects.
QString TF_Recepcao_Produto_Detalhe::cxGrid1DBTableView1TcxGridDBDataControllerTcxDataSummaryFooterSummaryItems1GetText()
    const {
  return QStringLiteral("Peso Total--> ");
}
// Works like the weight label above, with the text for the quantity; neither depends on the other
// or on the order of the calls.
QString TF_Recepcao_Produto_Detalhe::cxGrid1DBTableView1TcxGridDBDataControllerTcxDataSummaryFooterSummaryItems2GetText()
    const {
  return QStringLiteral("Quantidade Total--> ");
}
