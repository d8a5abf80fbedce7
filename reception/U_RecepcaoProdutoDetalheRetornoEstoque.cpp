#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"

TF_RecepcaoProdutoDetalheRetornoEstoque::TF_RecepcaoProdutoDetalheRetornoEstoque(QObject* owner) : TF_DetailGrid5(owner) {
  setObjectName(QStringLiteral("F_RecepcaoProdutoDetalheRetornoEstoque"));
  SetCaption(QStringLiteral("Detalhe Recepção Produto"));
  SetClientSize(760, 480);
  const TPaineisRecepcao p = MontaPaineisRecepcao(this, CabecalhoDaLista(owner));
  pnlCabecalho = p.pnlCabecalho;
  pnlTopoCodBar = p.pnlTopoCodBar;
  GroupBoxPesagem = p.GroupBoxPesagem;
  b_Detalhe = p.b_Detalhe;
  btnEstornar = p.btnEstornar;
}
