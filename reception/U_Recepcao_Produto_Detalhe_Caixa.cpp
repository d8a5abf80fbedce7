// The reception detail form's box path: the internal box-label barcode, the
// reading of a box and its recording.

#include "reception/U_Recepcao_Produto_Detalhe.h"

void TF_Recepcao_Produto_Detalhe::LocalizaParametros(double, const QString&) {}
bool TF_Recepcao_Produto_Detalhe::ProcessaCodigoBarras(const QString&) { return false; }
void TF_Recepcao_Produto_Detalhe::ComDataPacket1Packet(TObject*, const QString&) {}
bool TF_Recepcao_Produto_Detalhe::LeituraEtiquetaInterna() { return false; }
bool TF_Recepcao_Produto_Detalhe::ProcessaCaixaInterna() { return retornoFuncaoLDE; }
bool TF_Recepcao_Produto_Detalhe::ValidaCaixaDocumento(std::int16_t, const QString&) { return false; }
double TF_Recepcao_Produto_Detalhe::NumeroDocumentoNota(const QString&) { return 0; }
void TF_Recepcao_Produto_Detalhe::ValidaProdutoRastreado(const QString&) {}
void TF_Recepcao_Produto_Detalhe::AbreLinhaProduto(double) {}
bool TF_Recepcao_Produto_Detalhe::DefineLayoutEtiqueta(double, double) { return false; }
bool TF_Recepcao_Produto_Detalhe::PaletizacaoAutomaticaAtiva(double) { return false; }
void TF_Recepcao_Produto_Detalhe::FocaCodigoBarras() {}
void TF_Recepcao_Produto_Detalhe::PausaLeitor() {}
void TF_Recepcao_Produto_Detalhe::RetomaLeitor() {}
void TF_Recepcao_Produto_Detalhe::GravaItemRecepcao(int, int, const QString&, double, double, double, double, double,
                                                    double, double, Variant&, Variant&, bool, bool) {}
double TF_Recepcao_Produto_Detalhe::BuscaProximaSequenceCaixa() { return 0; }
void TF_Recepcao_Produto_Detalhe::ImprimeEtiquetaCaixa(double, double) {}
void TF_Recepcao_Produto_Detalhe::PaletizaCaixaAutomatico(double) {}
void TF_Recepcao_Produto_Detalhe::TocaSomOk() {}
