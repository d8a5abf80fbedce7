#pragma once
// The ERP database on a PostgreSQL server: the same Oracle front end as the
// embedded file, with the server as the storage. Internal to the engine.

#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/engine/Catalog.h"
#include "platform/engine/Engine.h"

namespace engine::pg {

class PgConnection;

// A name quoted for the server (its case kept), and "SCHEMA.NAME" as the
// server names it ("SCHEMA"."NAME").
QString QuotedName(const QString& name);
QString ServerObjectName(const QString& key);

// Opens the database a connection string names (see IsServerName). With
// `create`, a database without the engine's schemas is accepted for
// Database::Initialize to build; without it, one is refused as missing.
// With an `administrator`, the database is one of its own (not the one shared
// in the process) whose administrator's connections log in as that user with
// `password` (see Database::OpenAs).
std::shared_ptr<Database> OpenServerDatabase(const QString& conninfo, bool create, const QString& administrator = {},
                                             const QString& password = {});

// Database::Initialize on a server: the engine's schemas, its dictionary
// tables, DUAL and the function library, before the schema scripts run.
// False (and nothing done) when `db` is no server database.
bool PrepareServerDatabase(Database& db);

// One per connection string in the process (OpenServerDatabase hands out the
// live one), so that its sessions share the catalog, the clock, the routine
// failures and the lock timeout, as a file's connections do.
class PgDatabase final : public Database {
 public:
  explicit PgDatabase(QString conninfo, QString administrator = {}, QString password = {});
  ~PgDatabase() override;
  std::shared_ptr<Session> Connect(const QString& user, const QString& password) override;
  // The administrator: the one given to OpenServerDatabase, or else the user
  // the connection string names.
  std::shared_ptr<Session> ConnectInternal() override;
  QString FileName() const override;
  void SetClock(std::function<TDateTime()> source) override;
  TDateTime Now() const override;
  void SetRoutineFailure(const QString& routine, const QString& message) override;
  void CreateUser(const QString& user, const QString& password, const QStringList& roles) override;
  void CreateRole(const QString& role, const QString& password) override;
  void SetBusyTimeout(int milliseconds) override { busyTimeoutMs_ = milliseconds; }
  int BusyTimeout() const { return busyTimeoutMs_; }

  const QString& ConnInfo() const { return conninfo_; }
  Catalog& Cat() { return catalog_; }
  QString RoutineFailure(const QString& routine) const;
  // The failures as the server's routines read them (the setting
  // kRoutineFailuresSetting, see pg/PgRoutines.h): a JSON object of names and
  // messages, empty for none. Changes with FailuresGeneration.
  QByteArray FailuresSetting() const;
  int FailuresGeneration() const { return failuresGeneration_.load(); }
  // The server roles an Oracle user name may be, in the order a login tries
  // them: a "quoted" name as written, alone; else Oracle's upper-case form
  // (the ERP's own users, which the engine makes upper case), then the name
  // as given when that differs (a role made the PostgreSQL way, lower case).
  static QStringList ServerUserNames(const QString& name);
  // A new server connection as `user` (the administrator when empty); an
  // unreachable server is ORA-12541, a refused login ORA-01017.
  std::unique_ptr<PgConnection> OpenConnection(const QString& user, const QString& password) const;
  // Logs in as the first of ServerUserNames(name) the server takes, its role
  // in `role`; a login refused to all is ORA-01017 naming the roles tried.
  std::unique_ptr<PgConnection> Login(const QString& name, const QString& password, QString* role) const;
  // Whether the server database holds the engine's schemas and dictionary.
  static bool HasDictionary(PgConnection& conn);
  // Makes them (and DUAL), in one transaction; nothing when present.
  static void MakeDictionary(PgConnection& conn);

 private:
  // A connection that failed other than by a refused login: ORA-12154 for a
  // missing database, else ORA-12541.
  [[noreturn]] void unreachable(const QString& reason) const;
  QString conninfo_;
  QString administrator_, administratorPassword_;  // empty: the connection string's user; never shown
  mutable std::mutex mu_;
  std::function<TDateTime()> clock_;
  std::map<QString, QString> failures_;
  std::atomic<int> failuresGeneration_{0};
  Catalog catalog_;
  std::atomic<int> busyTimeoutMs_{5000};
};

}  // namespace engine::pg
