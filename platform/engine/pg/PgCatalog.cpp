#include "platform/engine/pg/PgCatalog.h"

#include "platform/engine/pg/PgConnection.h"

// Not built yet.

namespace engine::pg {

namespace {
[[noreturn]] void notYetCatalog(const char* what) {
  throw OracleError(3001, QStringLiteral("unimplemented feature (%1 on the server storage)").arg(QLatin1String(what)));
}
}  // namespace

void PgCatalogSource::ReadObjects(QHash<QString, int>&, std::vector<std::pair<QString, QString>>&, QStringList&) {
  notYetCatalog("catalog");
}
std::vector<ColumnInfo> PgCatalogSource::ReadColumns(const QString&, bool) { notYetCatalog("catalog"); }
QString OracleTypeOf(const QString&) { notYetCatalog("catalog"); }

}  // namespace engine::pg
