// The reception detail form's item grids and the manual product, box-number
// and farmer entry with their searches.

#include "reception/U_Recepcao_Produto_Detalhe.h"

// The methods from here to the end of the file have empty bodies: a call returns at once and
// changes no grid, field or dataset. The KeyDown handlers receive Key by reference and leave its
// value alone, so the keystroke is not consumed here.
void TF_Recepcao_Produto_Detalhe::AtualizaGridsItens() {}
void TF_Recepcao_Produto_Detalhe::HabilitaAlmoxarifadoDestino() {}
void TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_ProdutoAfterOpen(TDataSet&) {}
void TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_ProdutoAfterScroll(TDataSet&) {}
void TF_Recepcao_Produto_Detalhe::edProdutoExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edProdutoKeyDown(TObject*, Word&, TShiftState) {}
void TF_Recepcao_Produto_Detalhe::edtNumeroCaixaKeyDown(TObject*, Word&, TShiftState) {}
void TF_Recepcao_Produto_Detalhe::dbPecuaristaKeyDown(TObject*, Word&, TShiftState) {}
void TF_Recepcao_Produto_Detalhe::B_ProdutoClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::btnNumeroCaixaClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::btnMaterialClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edtNumeroCaixaExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::btnEstornarClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::dbPecuaristaExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::btnPecuaristaClick(TObject*) {}
