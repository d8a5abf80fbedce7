// The stock-return form's recording of a returned box: reader packets, the
// "CodBar" field, the barcode entry, the received-box rows, labels and
// pallets.

#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"

void TF_RecepcaoProdutoDetalheRetornoEstoque::ComDataPacketLeitorPacket(TObject*, const QString&) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtCodBarExit(TObject*) {}
bool TF_RecepcaoProdutoDetalheRetornoEstoque::EntradaCodigoBarras(const QString&) { return false; }
bool TF_RecepcaoProdutoDetalheRetornoEstoque::GravaItemRecepcao() { return false; }
void TF_RecepcaoProdutoDetalheRetornoEstoque::LocalizaParametros(double, const QString&) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::CalcularTaraProduto(const QString&) {}
double TF_RecepcaoProdutoDetalheRetornoEstoque::CriarGancheira(double) { return 0; }
void TF_RecepcaoProdutoDetalheRetornoEstoque::ImprimeEtiquetaCaixa(double) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::ImprimeEtiquetaGancheira(double) {}
bool TF_RecepcaoProdutoDetalheRetornoEstoque::PaletizacaoAutomaticaAtiva(double) { return false; }
void TF_RecepcaoProdutoDetalheRetornoEstoque::TocaSomOk() {}
