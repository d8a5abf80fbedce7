#include "hostsim/ErpSession.h"

#include <QDir>
#include <QFileInfo>

namespace hostsim {

std::shared_ptr<engine::Database> OpenOrCreateDatabase(const ConnectionOptions& options, bool* created) {
  if (created) *created = false;
  if (engine::IsServerName(options.database)) {
    if (engine::ServerNameHoldsPassword(options.database))
      throw Exception(QStringLiteral("The connection string holds a password: the host's user logs in with its own"));
    // As the host's user: a station's connection string names no one else who
    // could log in (and look whether the database holds the ERP's schemas).
    return engine::Database::OpenAs(options.database, false, options.user, options.password);
  }
  // An empty file is no database yet: it is built, as a missing one is.
  const QFileInfo file(options.database);
  const bool exists = file.exists() && !(file.isFile() && file.size() == 0);
  if (exists) return engine::Database::Open(options.database, false);
  if (created) *created = true;
  QDir().mkpath(file.absolutePath());
  std::shared_ptr<engine::Database> db;
  try {
    db = engine::Database::Open(options.database, true);
    erpdb::BuildDemoDatabase(db, {options.user, options.password});
  } catch (...) {
    db.reset();
    erpdb::RemoveDatabaseFile(options.database);
    throw;
  }
  erpdb::WriteDemoSamples(file.absolutePath());
  return db;
}

std::shared_ptr<engine::Session> Login(engine::Database& db, const ConnectionOptions& options) {
  auto session = db.Connect(options.user, options.password);
  session->Execute(QStringLiteral("BEGIN KESTO.SET_NLS_PARAMETERS; END;"));
  session->Execute(QStringLiteral("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(:EMPRESA); END;"),
                   {{QStringLiteral("EMPRESA"), double(options.company)}});
  return session;
}

void WriteConnectionParameters(engine::Session& session, const ConnectionOptions& options) {
  const std::pair<const char*, QString> rows[] = {
      {"SERVER NAME", options.database},
      {"USER NAME", options.user},
      {"PASSWORD", options.password},
      {"DEFAULT COMPANY", QString::number(options.company)},
      {"LANGUAGE", QString::number(options.language)},
  };
  int order = 0;
  for (const auto& [name, value] : rows)
    session.Execute(QStringLiteral("INSERT INTO KESTO.KESTO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :VALOR, :ORDEM)"),
                    {{QStringLiteral("NAME"), QStringLiteral("*BDE*") + QLatin1String(name)},
                     {QStringLiteral("VALOR"), value},
                     {QStringLiteral("ORDEM"), ++order}});
}

int PendingConnectionParameters(engine::Session& session) {
  engine::Result r = session.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.KESTO_SESSION WHERE NAME LIKE '*BDE*%'"));
  return r.rows.empty() ? 0 : r.rows[0][0].AsInteger();
}

}  // namespace hostsim
