// The storage warehouse's return file: checked whole, then received line by line.
#include "reception/U_Recepcao_Produto_Detalhe.h"

// The return-file import is not part of this library yet: the button does nothing.
void TF_Recepcao_Produto_Detalhe::btnRecepcaoProdutoArmazenagemClick(TObject*) {}
