#pragma once
// The server's errors as Oracle's: SQLSTATE to ORA code, the object a lock
// wait names, a lost server. Internal to the engine.

#include <QString>

#include "platform/engine/Engine.h"

namespace engine::pg {

class PgResult;

// The Oracle error a failed server result stands for. `object` is what the
// statement writes or locks (ORA-00054 names it); `sql` is the statement.
OracleError ToOracleError(const PgResult& r, const QString& object = QString(), const QString& sql = QString());
[[noreturn]] void Raise(const PgResult& r, const QString& object = QString(), const QString& sql = QString());

}  // namespace engine::pg
