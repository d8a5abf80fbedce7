#pragma once
// The host program's side of the ERP database: it opens the embedded database
// (building the demo database on first run), logs its user in, sets its own
// session up as the ERP host does, and writes the connection-parameter rows the
// plug-in reads at the handshake.

#include <QString>
#include <memory>

#include "platform/engine/Engine.h"

namespace hostsim {

struct ConnectionOptions {
  QString databaseFile;  // absolute path
  QString user;
  QString password;
  int company = 1;
  int language = 1;
};

// Opens the database file; when it does not exist (or is empty), builds it: the schema and
// stored routines, the role KESTO_USER with the role password of the settings,
// the demo data and the user (with the given password) as a demo operator,
// and writes the demo's sample files (erpdb/demo/*.txt, such as the storage
// return file retorno_armazenagem_6120.txt) next to it. A build that fails
// leaves no file behind. `created` tells which happened.
std::shared_ptr<engine::Database> OpenOrCreateDatabase(const ConnectionOptions& options, bool* created = nullptr);

// Runs the demo data scripts of erpdb/demo, in file-name order, on an
// administrator session (the first run's build does it).
void RunDemoScripts(engine::Session& admin);

// Logs the user in and sets the session's NLS parameters and company.
std::shared_ptr<engine::Session> Login(engine::Database& db, const ConnectionOptions& options);

// Writes the "*BDE*" rows of kesto.kesto_session: SERVER NAME, USER NAME,
// PASSWORD, DEFAULT COMPANY and LANGUAGE, in this order. The rows are private
// to the session (they never reach the database file).
void WriteConnectionParameters(engine::Session& session, const ConnectionOptions& options);

// How many "*BDE*" rows the session still holds (0 once the handshake read them).
int PendingConnectionParameters(engine::Session& session);

}  // namespace hostsim
