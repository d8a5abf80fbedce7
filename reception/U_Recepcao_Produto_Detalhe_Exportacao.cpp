// The reception detail form's export and storage-return receptions, the
// received-items list behind "&Detalhes" and the dialogs the form keeps.

#include "reception/U_Recepcao_Produto_Detalhe.h"

void TF_Recepcao_Produto_Detalhe::localizaArmazenagem(bool) {}

void TF_Recepcao_Produto_Detalhe::btnRecepcaoProdutoArmazenagemClick(TObject*) {}

void TF_Recepcao_Produto_Detalhe::GerarConsistenciaArmazenagem(const QString&, double) {}

void TF_Recepcao_Produto_Detalhe::btnRecepcionaExpClick(TObject*) {}

void TF_Recepcao_Produto_Detalhe::AtualizarBotaoRecepcaoExportacao() {}

void TF_Recepcao_Produto_Detalhe::b_DetalheClick(TObject*) {}

void TF_Recepcao_Produto_Detalhe::CriaDialogosRecepcao() {}
