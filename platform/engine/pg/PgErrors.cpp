#include "platform/engine/pg/PgErrors.h"

#include "platform/engine/pg/PgConnection.h"

namespace engine::pg {

OracleError ToOracleError(const PgResult& r, const QString&, const QString&) { return OracleError(20000, r.Message()); }
void Raise(const PgResult& r, const QString& object, const QString& sql) { throw ToOracleError(r, object, sql); }

}  // namespace engine::pg
