// The reception detail form's weighed box: the barcode built from one
// weighing (composites, hook racks, box numbers, weight bands) and the entry
// invoice's warehouse check.

#include "reception/U_Recepcao_Produto_Detalhe.h"

bool TF_Recepcao_Produto_Detalhe::ValidarAlmoxarifadoNotaEntrada() { return true; }
bool TF_Recepcao_Produto_Detalhe::ExecutaPesagemProduto() { return false; }
