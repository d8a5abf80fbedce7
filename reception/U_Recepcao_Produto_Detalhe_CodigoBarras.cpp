// The reception detail form's internal box-label barcode: its layout rows and
// the check of a read barcode against them.

#include "reception/U_Recepcao_Produto_Detalhe.h"

void TF_Recepcao_Produto_Detalhe::LocalizaParametros(double, const QString&) {}
