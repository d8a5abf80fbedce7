// The reception detail form's station pieces: the RFID antenna, the
// palletizing and label switches with the printer port, printer graphics,
// the box counter and the new-box button.

#include "reception/U_Recepcao_Produto_Detalhe.h"

void TF_Recepcao_Produto_Detalhe::B_NovoClick(TObject* Sender) { TF_DetailGrid5::B_NovoClick(Sender); }
void TF_Recepcao_Produto_Detalhe::btnContadorClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::ContadorCaixa() {}
void TF_Recepcao_Produto_Detalhe::btnCarregarGRFClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::cbPaletizarClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::cbPortaImpressoraChange(TObject*) {}
void TF_Recepcao_Produto_Detalhe::ssClientRead(TObject*, TCustomWinSocket*) {}
void TF_Recepcao_Produto_Detalhe::ssClientWrite(TObject*, TCustomWinSocket*) {}
void TF_Recepcao_Produto_Detalhe::ssClientError(TObject*, TCustomWinSocket*, TErrorEvent, int&) {}
