#pragma once
// The reception list opened from the host entry point and filtered to one
// header, as a person filters it: the reception benchmarks that measure the
// detail form start from it.

#include <QStringList>

#include "framework/ClausulasSQL.h"
#include "host/Library.h"
#include "platform/data/DBTables.h"
#include "reception/U_Recepcao_Produto.h"

inline TF_Recepcao_Produto* AbreListaNoCabecalho(int recepcao) {
  library::ExRecepcaoProduto(false);
  auto* lista = dynamic_cast<TF_Recepcao_Produto*>(F_Recepcao_Produto);
  TQuery& q = *lista->MainTable;
  q.Close();
  QStringList sql = q.SQL.Lines();
  sql.insert(int(sql.indexOf(kClausulaWhere)) + 1, QStringLiteral("WHERE ID_RECEPCAO_PRODUTO = %1").arg(recepcao));
  q.SQL.Assign(sql);
  q.Open();
  return lista;
}
