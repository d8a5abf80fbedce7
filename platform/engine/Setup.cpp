// Building a new ERP database: the schema files (embedded resources, so the
// binaries work from any folder), the role the plug-in enables on connect and,
// on a server, the routines defined in SQL.

#include <QDir>
#include <QFile>

#include "platform/engine/EngineImpl.h"
#include "platform/engine/pg/PgDatabase.h"
#include "platform/engine/pg/PgRoutines.h"
#include "platform/rtl/Paths.h"

namespace engine {

void Database::Initialize(const std::shared_ptr<Database>& db) {
  // On a server: its schemas, dictionary and function library first.
  pg::PrepareServerDatabase(*db);
  auto session = db->ConnectInternal();
  QDir dir(QStringLiteral(":/erpdb/schema"));
  QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
  // The schema comes with the ERP database's library (erpdb/): a program
  // built without it would otherwise make an empty database.
  if (!files.contains(QStringLiteral("kesto.sql")))
    throw EDatabaseError(QStringLiteral("This program holds no ERP schema to build the database from."));
  // KESTO first: the other schemas' scripts may refer to it.
  files.removeAll(QStringLiteral("kesto.sql"));
  files.prepend(QStringLiteral("kesto.sql"));
  for (const auto& name : files) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) continue;
    try {
      session->ExecuteScript(QString::fromUtf8(f.readAll()));
    } catch (const Exception& e) {
      throw EDatabaseError(QStringLiteral("%1: %2").arg(name, e.Message()));
    }
  }
  db->CreateRole(QStringLiteral("KESTO_USER"), LibrarySettings::Value(QString::fromLatin1(kRolePasswordSetting)));
  // On a server: the routines defined in SQL as its own functions and
  // triggers (the file runs them in the engine), on the schema just built.
  if (auto* core = dynamic_cast<SessionCore*>(session.get())) pg::InstallServerRoutines(*db, *core);
  session->Close();
}

}  // namespace engine
