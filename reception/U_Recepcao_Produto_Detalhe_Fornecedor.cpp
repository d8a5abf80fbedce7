// The reception detail form's supplier labels: reading a supplier's box label
// by the supplier's barcode layout.

#include "reception/U_Recepcao_Produto_Detalhe.h"

bool TF_Recepcao_Produto_Detalhe::ReceberEtiquetaFornecedor() { MessageDlg(QStringLiteral("A leitura de etiquetas de fornecedor (ReceberEtiquetaFornecedor) ainda não está disponível: etiqueta não recebida."), TMsgDlgType::mtError, mbOK); DadosEntrada.clear(); return false; }
void TF_Recepcao_Produto_Detalhe::LocalizaParametrosFornecedores(double, double, const QString&) {}
QString TF_Recepcao_Produto_Detalhe::FormatarDataEtiqueta(const QString&, const QString&) { return {}; }
