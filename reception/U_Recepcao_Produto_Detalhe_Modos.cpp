// The reception detail form's entry modes: the mode switch, the weighing
// panel's layout, opening and closing the scale and reader, and the small
// helpers the weighing uses.

#include "reception/U_Recepcao_Produto_Detalhe.h"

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
