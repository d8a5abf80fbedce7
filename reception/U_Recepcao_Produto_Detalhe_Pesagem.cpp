// The reception detail form's weighing: scale frames, tares, hook racks and
// the barcode built from a weighing.

#include "reception/U_Recepcao_Produto_Detalhe.h"

void TF_Recepcao_Produto_Detalhe::ComDataPacketBalancaPacket(TObject*, const QString&) {}
void TF_Recepcao_Produto_Detalhe::ssClientBalancaRead(TObject*, TCustomWinSocket*) {}
void TF_Recepcao_Produto_Detalhe::ssClientBalancaConnect(TObject*, TCustomWinSocket*) {}
void TF_Recepcao_Produto_Detalhe::ssClientBalancaDisconnect(TObject*, TCustomWinSocket*) {}
void TF_Recepcao_Produto_Detalhe::ssClientBalancaError(TObject*, TCustomWinSocket*, TErrorEvent, int& ErrorCode) {
  ErrorCode = 0;
}
void TF_Recepcao_Produto_Detalhe::AtivarBalanca(bool) {}
void TF_Recepcao_Produto_Detalhe::AtualizarIndicadorBalanca() {}
void TF_Recepcao_Produto_Detalhe::ConfigurarRotinaBalanca() {}
void TF_Recepcao_Produto_Detalhe::LeituraFixa(const QString&) {}
void TF_Recepcao_Produto_Detalhe::LeituraGenerica(const QString&) {}
void TF_Recepcao_Produto_Detalhe::B_PesagemClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edPesoChange(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edPesoExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edPesoKeyDown(TObject*, Word&, TShiftState) {}
double TF_Recepcao_Produto_Detalhe::TaraCarretilha() { return 0; }
double TF_Recepcao_Produto_Detalhe::CalcularTaraProduto(const QString&) { return 0; }
bool TF_Recepcao_Produto_Detalhe::ValidarAlmoxarifadoNotaEntrada() { return true; }
bool TF_Recepcao_Produto_Detalhe::ExecutaPesagemProduto() { return false; }
double TF_Recepcao_Produto_Detalhe::CriarGancheira() { return 0; }
bool TF_Recepcao_Produto_Detalhe::UsaQuantidadeGancheira() { return false; }
void TF_Recepcao_Produto_Detalhe::SpinGancheiraExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::exibirMensagemPesagemRealizada() {}
