#include "platform/engine/pg/PgFunctions.h"

#include "platform/engine/Engine.h"
#include "platform/engine/pg/PgConnection.h"

// Not built yet.

namespace engine::pg {

namespace {
[[noreturn]] void notYetFunctions(const char* what) {
  throw OracleError(3001, QStringLiteral("unimplemented feature (%1 on the server storage)").arg(QLatin1String(what)));
}
}  // namespace

QString FunctionsSql() { return {}; }
void InstallFunctions(PgConnection&) { notYetFunctions("function library"); }

}  // namespace engine::pg
