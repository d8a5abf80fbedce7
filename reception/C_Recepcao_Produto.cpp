/*
 * Builds the reception list's template in its constructor: caption, client size and an empty
 * filter panel docked along the top.
 */
#include "reception/C_Recepcao_Produto.h"

TCF_Recepcao_Produto::TCF_Recepcao_Produto(QObject* owner) : TF_EntryGrid5(owner) {
  SetCaption(QStringLiteral("Recepção de Produtos"));
  SetClientSize(1100, 600);
  pnlFiltro = new TPanel(this, QStringLiteral("pnlFiltro"));
  pnlFiltro->SetCaption(QString());
  pnlFiltro->SetHeight(96);
  pnlFiltro->SetAlign(TAlign::alTop);
}
