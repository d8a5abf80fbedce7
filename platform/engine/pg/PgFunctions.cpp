#include "platform/engine/pg/PgFunctions.h"

#include <QFile>

#include "platform/engine/Engine.h"
#include "platform/engine/pg/PgConnection.h"

// The library's SQL is pg/ora_functions.sql, embedded as a resource.

namespace engine::pg {

QString FunctionsSql() {
  QFile f(QStringLiteral(":/engine/ora_functions.sql"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

void InstallFunctions(PgConnection& conn) {
  const QString sql = FunctionsSql();
  if (sql.isEmpty()) throw OracleError(600, QStringLiteral("internal error code, arguments: [the server's function library is missing]"));
  // One transaction: a failure leaves the library as it was. The notice of a
  // schema that exists already is no news.
  PgResult r = conn.Exec(QStringLiteral("SET client_min_messages = warning; BEGIN; ") + sql + QStringLiteral("; COMMIT; RESET client_min_messages"));
  if (!r.Ok()) {
    const QString message = r.Message().isEmpty() ? conn.ErrorMessage() : r.Message();
    conn.Exec(QStringLiteral("ROLLBACK; RESET client_min_messages"));
    throw OracleError(600, QStringLiteral("internal error code, arguments: [installing the server's function library: %1]").arg(message));
  }
}

}  // namespace engine::pg
