// The reception detail form's recording of a received box: its rows, further
// box numbers, hook rack, tag, pallet and label, all in one transaction.

#include "reception/U_Recepcao_Produto_Detalhe.h"

void TF_Recepcao_Produto_Detalhe::GravaItemRecepcao(int, int, const QString&, double, double, double, double, double,
                                                    double, double, Variant&, Variant&, bool, bool) {}
double TF_Recepcao_Produto_Detalhe::BuscaProximaSequenceCaixa() { return 0; }
void TF_Recepcao_Produto_Detalhe::ImprimeEtiquetaCaixa(double, double) {}
void TF_Recepcao_Produto_Detalhe::PaletizaCaixaAutomatico(double) {}
void TF_Recepcao_Produto_Detalhe::TocaSomOk() {}
void TF_Recepcao_Produto_Detalhe::VinculaTagCaixa(double) {}
