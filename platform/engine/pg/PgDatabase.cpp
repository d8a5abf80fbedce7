#include "platform/engine/pg/PgDatabase.h"

#include "platform/engine/pg/PgConnection.h"

namespace engine::pg {

std::shared_ptr<Database> OpenServerDatabase(const QString& conninfo, bool) {
  throw OracleError(12541, QStringLiteral("TNS:no listener (the server storage cannot open %1 yet)").arg(DisplayName(conninfo)));
}

}  // namespace engine::pg
