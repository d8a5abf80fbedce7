// The reception detail form's box path: the reading of a box, whatever its
// source, up to its recording.

#include "reception/U_Recepcao_Produto_Detalhe.h"

// Answers false whatever text it is given, and neither DadosEntrada nor any other field of the
// form is touched.
bool TF_Recepcao_Produto_Detalhe::ProcessaCodigoBarras(const QString&) { return false; }
void TF_Recepcao_Produto_Detalhe::ComDataPacket1Packet(TObject*, const QString&) {}
bool TF_Recepcao_Produto_Detalhe::LeituraEtiquetaInterna() { return false; }
// Hands back retornoFuncaoLDE as it stands at the moment of the call. Nothing is set or reset
// here, so the answer is whatever was last stored in that field.
bool TF_Recepcao_Produto_Detalhe::ProcessaCaixaInterna() { return retornoFuncaoLDE; }
bool TF_Recepcao_Produto_Detalhe::ValidaCaixaDocumento(std::int16_t, const QString&) { return false; }
// The result is 0 for any text, so it carries no information about the document passed in.
double TF_Recepcao_Produto_Detalhe::NumeroDocumentoNota(const QString&) { return 0; }
void TF_Recepcao_Produto_Detalhe::ValidaProdutoRastreado(const QString&) {}
void TF_Recepcao_Produto_Detalhe::AbreLinhaProduto(double) {}
bool TF_Recepcao_Produto_Detalhe::DefineLayoutEtiqueta(double, double) { return false; }
bool TF_Recepcao_Produto_Detalhe::PaletizacaoAutomaticaAtiva(double) { return false; }
void TF_Recepcao_Produto_Detalhe::FocaCodigoBarras() {}
void TF_Recepcao_Produto_Detalhe::PausaLeitor() {}
void TF_Recepcao_Produto_Detalhe::RetomaLeitor() {}
