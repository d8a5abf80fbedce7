#pragma once
// The ERP database on a PostgreSQL server: the same Oracle front end as the
// embedded file, with the server as the storage. Internal to the engine.

#include <QString>
#include <memory>

#include "platform/engine/Engine.h"

namespace engine::pg {

// Opens the database a connection string names (see IsServerName). With
// `create`, a database without the engine's schemas is accepted for
// Database::Initialize to build; without it, one is refused as missing.
std::shared_ptr<Database> OpenServerDatabase(const QString& conninfo, bool create);

}  // namespace engine::pg
