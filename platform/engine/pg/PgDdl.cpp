#include "platform/engine/pg/PgDdl.h"

#include "platform/engine/Engine.h"

// Not built yet.

namespace engine::pg {

namespace {
[[noreturn]] void notYetDdl(const char* what) {
  throw OracleError(3001, QStringLiteral("unimplemented feature (%1 on the server storage)").arg(QLatin1String(what)));
}
}  // namespace

QStringList ServerDdl(const sql::Stmt&, const DdlContext&) { notYetDdl("DDL"); }
QString TempTableDdl(const QString&, const QString&) { notYetDdl("temporary tables"); }

}  // namespace engine::pg
