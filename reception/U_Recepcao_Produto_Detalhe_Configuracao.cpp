// The reception detail form's set-up: what it loads and switches at show, the
// screen by reception and document type, the printer-port file, closing and
// the keys the form handles itself.

#include "reception/U_Recepcao_Produto_Detalhe.h"

namespace {
// Holder of the company code used on labels. The static inside the function is built on the first
// call, so the code can be set or read during start-up without depending on the order in which
// globals are built. The reference lets the getter and the setter below share one string.
QString& CodigoEmpresaEtiquetaValor() {
  static QString valor;
  return valor;
}
}  // namespace

// Returns a copy, empty until DefineCodigoEmpresaEtiqueta has been called.
// VerificaCodigoBarrasInterno passes it to the layout check, so the code must be defined before
// the first label is verified.
QString CodigoEmpresaEtiqueta() { return CodigoEmpresaEtiquetaValor(); }
void DefineCodigoEmpresaEtiqueta(const QString& codigo) { CodigoEmpresaEtiquetaValor() = codigo; }

// ativo is set before the inherited handler runs, so whatever that handler triggers already finds
// the form marked as active.
void TF_Recepcao_Produto_Detalhe::FormShow(TObject* Sender) {
  ativo = true;
  TF_DetailGrid5::FormShow(Sender);
}

// The mirror of FormShow: the mark is taken off before the inherited closing.
void TF_Recepcao_Produto_Detalhe::FormClose(TObject* Sender, TCloseAction& Action) {
  ativo = false;
  TF_DetailGrid5::FormClose(Sender, Action);
}

void TF_Recepcao_Produto_Detalhe::FormKeyDown(TObject*, Word&, TShiftState) {}
void TF_Recepcao_Produto_Detalhe::AjustarTelaTipoRecepcao() {}
void TF_Recepcao_Produto_Detalhe::AjustarTipoDocumento() {}
bool TF_Recepcao_Produto_Detalhe::VerificarOrdemTransferencia() { return false; }
void TF_Recepcao_Produto_Detalhe::Confirma1Click(TObject*) {}
void TF_Recepcao_Produto_Detalhe::SpeedButton2Click(TObject*) {}
void TF_Recepcao_Produto_Detalhe::SpeedButton3Click(TObject*) {}
void TF_Recepcao_Produto_Detalhe::cbGancheiraClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::ComPortLeitorBeforeOpen(TObject*) {}
void TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_ProdutoAfterPost(TDataSet&) {}
void TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_MaterialAfterPost(TDataSet&) {}
void TF_Recepcao_Produto_Detalhe::rgFormaEntradaClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::rgFormaEntradaPropertiesChange(TObject*) {}
void TF_Recepcao_Produto_Detalhe::rgFormaEntradaExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::rgTipoDocumentoClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::rgTipoDocumentoPropertiesChange(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edtCodBarExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::VerificarObrigaNumeroCaixa() {}
// Capture is allowed as long as v_gerada_automatico_ordem_transferencia is false.
bool TF_Recepcao_Produto_Detalhe::CapturaPermitida() const { return !v_gerada_automatico_ordem_transferencia; }
// The caller's default comes back unchanged.
QString TF_Recepcao_Produto_Detalhe::LePortaImpressoraIni(const QString& dflt) const { return dflt; }
void TF_Recepcao_Produto_Detalhe::GravaPortaImpressoraIni() const {}
