#pragma once
// The tables a server session keeps in the station's own process: the host's
// connection parameters (KESTO.KESTO_SESSION), whose rows hold the user's
// password. On a file they live in the connection's memory; a server's
// session-private table would still be written by statements that cross the
// wire and show in any statement log of the server, binds included. So a
// statement naming one runs on an embedded session of this process instead,
// private to the server session that owns it, as the file's is. Internal to
// the engine.

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

namespace engine::pg {

// Whether a statement names a station-private table (a statement naming one
// runs on the station session alone: it cannot join the server's tables).
bool NamesStationTable(const QString& sql);

// A session of this process holding the station-private tables, as `temps`
// (the catalog's session-private tables: name and Oracle DDL) defines them.
std::shared_ptr<Session> OpenStationSession(const std::vector<std::pair<QString, QString>>& temps);

}  // namespace engine::pg
