// The reception detail form's item grids, manual box entry, RFID binding and
// entry modes.

#include "reception/U_Recepcao_Produto_Detalhe.h"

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
void TF_Recepcao_Produto_Detalhe::B_NovoClick(TObject* Sender) { TF_DetailGrid5::B_NovoClick(Sender); }
void TF_Recepcao_Produto_Detalhe::btnEstornarClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::btnContadorClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::ContadorCaixa() {}
void TF_Recepcao_Produto_Detalhe::btnCarregarGRFClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::dbPecuaristaExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::btnPecuaristaClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::cbPaletizarClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::cbPortaImpressoraChange(TObject*) {}
void TF_Recepcao_Produto_Detalhe::ssClientRead(TObject*, TCustomWinSocket*) {}
void TF_Recepcao_Produto_Detalhe::ssClientWrite(TObject*, TCustomWinSocket*) {}
void TF_Recepcao_Produto_Detalhe::ssClientError(TObject*, TCustomWinSocket*, TErrorEvent, int&) {}
void TF_Recepcao_Produto_Detalhe::AplicaFormaEntrada() {}
void TF_Recepcao_Produto_Detalhe::AjustaPainelPesagem() {}
void TF_Recepcao_Produto_Detalhe::AtivaPesagem() {}
void TF_Recepcao_Produto_Detalhe::AbreBalanca() {}
void TF_Recepcao_Produto_Detalhe::AtivaLeitor() {}
void TF_Recepcao_Produto_Detalhe::FechaBalanca(TComPort*) {}
void TF_Recepcao_Produto_Detalhe::AposLeituraPeso() {}
bool TF_Recepcao_Produto_Detalhe::ProdutoPesoPadraoAutomatico(double) { return false; }
bool TF_Recepcao_Produto_Detalhe::ProdutoInativoAlmoxarifado() { return false; }
bool TF_Recepcao_Produto_Detalhe::MaterialInativoAlmoxarifado() { return false; }
double TF_Recepcao_Produto_Detalhe::Redonda(double valor) { return valor; }
bool TF_Recepcao_Produto_Detalhe::TestaReal(const QString&) { return false; }
QString TF_Recepcao_Produto_Detalhe::RetornaValor(const QString&, const QString&, const QString&) { return {}; }
void TF_Recepcao_Produto_Detalhe::Produto1Click(TObject*) {}
void TF_Recepcao_Produto_Detalhe::Peso1Click(TObject*) {}
