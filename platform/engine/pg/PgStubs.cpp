// Placeholders of the server storage's parts while they are being built.
#include "platform/engine/pg/PgCatalog.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/engine/pg/PgDdl.h"
#include "platform/engine/pg/PgErrors.h"
#include "platform/engine/pg/PgFunctions.h"

namespace engine::pg {

namespace {
[[noreturn]] void notYet(const char* what) {
  throw OracleError(3001, QStringLiteral("unimplemented feature (%1 on the server storage)").arg(QLatin1String(what)));
}
}  // namespace

QStringList ServerDdl(const sql::Stmt&, const DdlContext&) { notYet("DDL"); }
QString TempTableDdl(const QString&, const QString&) { notYet("temporary tables"); }
void PgCatalogSource::ReadObjects(QHash<QString, int>&, std::vector<std::pair<QString, QString>>&, QStringList&) {
  notYet("catalog");
}
std::vector<ColumnInfo> PgCatalogSource::ReadColumns(const QString&, bool) { notYet("catalog"); }
QString OracleTypeOf(const QString&) { notYet("catalog"); }
QString FunctionsSql() { return {}; }
void InstallFunctions(PgConnection&) { notYet("function library"); }
OracleError ToOracleError(const PgResult& r, const QString&, const QString&) {
  return OracleError(20000, r.Message());
}
void Raise(const PgResult& r, const QString& object, const QString& sql) { throw ToOracleError(r, object, sql); }

}  // namespace engine::pg
