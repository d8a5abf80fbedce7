#pragma once
// The reception list opened from the host entry point and filtered to one
// header, as a person filters it: the reception benchmarks that measure the
// detail form start from it.

#include <QStringList>

#include "framework/ClausulasSQL.h"
#include "host/Library.h"
#include "platform/data/DBTables.h"
#include "reception/U_Recepcao_Produto.h"

// `tipo`: the reception type's place in the list's type choice (0 leaves it).
inline TF_Recepcao_Produto* AbreListaNoCabecalho(int recepcao, int tipo = 0) {
  library::ExRecepcaoProduto(false);
  auto* lista = dynamic_cast<TF_Recepcao_Produto*>(F_Recepcao_Produto);
  if (tipo != 0) lista->rgTipoRecepcao->SetItemIndex(tipo);
  TQuery& q = *lista->MainTable;
  q.Close();
  QStringList sql = q.SQL.Lines();
  sql.insert(int(sql.indexOf(kClausulaWhere)) + 1, QStringLiteral("WHERE ID_RECEPCAO_PRODUTO = %1").arg(recepcao));
  q.SQL.Assign(sql);
  q.Open();
  return lista;
}
