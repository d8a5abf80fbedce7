#pragma once
// The reception list opened from the host entry point and filtered to one
// header, as a person filters it: the reception benchmarks that measure the
// detail form start from it.

#include <QStringList>

#include <utility>

#include "framework/ClausulasSQL.h"
#include "host/Library.h"
#include "platform/engine/Engine.h"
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

// The connection parameters the host writes for the benchmark user BENCH
// ("bench-pass") on `file`, so the login check can open a second connection.
inline void GravaParametrosConexao(engine::Session& session, const QString& file) {
  const std::pair<const char*, QString> parametros[] = {
      {"SERVER NAME", file}, {"USER NAME", QStringLiteral("BENCH")}, {"PASSWORD", QStringLiteral("bench-pass")}};
  int ordem = 0;
  for (const auto& [nome, valor] : parametros)
    session.Execute(QStringLiteral("INSERT INTO KESTO.KESTO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :VALOR, :ORDEM)"),
                    {{QStringLiteral("NAME"), QStringLiteral("*BDE*") + QLatin1String(nome)},
                     {QStringLiteral("VALOR"), valor},
                     {QStringLiteral("ORDEM"), ++ordem}});
}
