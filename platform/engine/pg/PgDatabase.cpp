#include "platform/engine/pg/PgDatabase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <ctime>

#include "platform/engine/pg/PgConnection.h"
#include "platform/engine/pg/PgDdl.h"
#include "platform/engine/pg/PgErrors.h"
#include "platform/engine/pg/PgFunctions.h"
#include "platform/engine/pg/PgRoles.h"
#include "platform/engine/pg/PgSession.h"
#include "platform/rtl/DateUtils.h"

namespace engine::pg {

namespace {

// The station's local time as QDateTime::currentDateTime() reads it, with
// the time zone looked at again once a second rather than at every call:
// Qt calls tzset(), which reads the zone's file afresh each time (a stat for
// every statement that takes the statement's time), and a zone changed
// while the station runs still shows within the second.
TDateTime localNow() {
  static std::atomic<std::time_t> zoneRead{-1};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (zoneRead.exchange(now.tv_sec) != now.tv_sec) tzset();
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const double ms = ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + std::min(local.tm_sec, 59)) * 1000.0 + double(now.tv_nsec / 1000000);
  return ComposeDateTime(EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), ms / MSecsPerDay);
}

// The live database of each connection string in the process.
struct OpenServers {
  std::mutex mu;
  std::map<QString, std::weak_ptr<PgDatabase>> databases;
};
OpenServers& openServers() {
  static auto* s = new OpenServers;
  return *s;
}

// Libpq's reasons for a refused login, as against a server it cannot reach.
bool loginRefused(const QString& reason) {
  return reason.contains(QLatin1String("password authentication failed")) ||
         reason.contains(QLatin1String("no password supplied")) ||
         (reason.contains(QLatin1String("role \"")) && reason.contains(QLatin1String("does not exist"))) ||
         reason.contains(QLatin1String("not permitted to log in"));
}

}  // namespace

QString QuotedName(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

QString ServerObjectName(const QString& key) {
  const int dot = int(key.indexOf(u'.'));
  return dot < 0 ? QuotedName(key) : QuotedName(key.left(dot)) + u'.' + QuotedName(key.mid(dot + 1));
}

PgDatabase::PgDatabase(QString conninfo, QString administrator, QString password)
    : conninfo_(std::move(conninfo)), administrator_(std::move(administrator)), administratorPassword_(std::move(password)) {}

QStringList PgDatabase::ServerUserNames(const QString& name) {
  const QString user = name.trimmed();
  if (user.startsWith(u'"') && user.endsWith(u'"') && user.size() > 1) return {user.mid(1, user.size() - 2)};
  // Upper case first: the ERP's users, made by the engine, log in with one
  // attempt; a failed attempt is a line in the server's log.
  QStringList names{user.toUpper()};
  if (user != names.front()) names << user;
  return names;
}
PgDatabase::~PgDatabase() = default;

QString PgDatabase::FileName() const { return DisplayName(conninfo_); }

void PgDatabase::SetClock(std::function<TDateTime()> source) {
  std::lock_guard<std::mutex> lock(mu_);
  clock_ = std::move(source);
}

TDateTime PgDatabase::Now() const {
  std::function<TDateTime()> c;
  {
    std::lock_guard<std::mutex> lock(mu_);
    c = clock_;
  }
  if (c) return c();
  return localNow();
}

void PgDatabase::SetRoutineFailure(const QString& routine, const QString& message) {
  std::lock_guard<std::mutex> lock(mu_);
  if (message.isEmpty()) failures_.erase(routine.toUpper());
  else failures_[routine.toUpper()] = message;
  ++failuresGeneration_;
}

QByteArray PgDatabase::FailuresSetting() const {
  std::lock_guard<std::mutex> lock(mu_);
  if (failures_.empty()) return {};
  QJsonObject o;
  for (const auto& [name, message] : failures_) o.insert(name, message);
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString PgDatabase::RoutineFailure(const QString& routine) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = failures_.find(routine);
  return it == failures_.end() ? QString() : it->second;
}

std::unique_ptr<PgConnection> PgDatabase::Login(const QString& name, const QString& password, QString* role) const {
  const QStringList names = ServerUserNames(name);
  QStringList tried;
  for (const QString& user : names) {
    if (user.isEmpty()) break;
    QString reason;
    if (auto conn = PgConnection::Connect(conninfo_, user, password, &reason)) {
      if (role) *role = user;
      return conn;
    }
    if (!loginRefused(reason)) unreachable(reason);
    tried << QuotedName(user);
  }
  // The server tells a client no more than that the login was refused.
  throw OracleError(1017, QStringLiteral("invalid username/password; logon denied (%1 on %2: %3; a name is taken in upper "
                                         "case, then as given; a \"quoted\" name exactly as written)")
                              .arg(tried.size() > 1 ? QStringLiteral("tried the roles ") + tried.join(QStringLiteral(" and "))
                                                    : QStringLiteral("tried the role ") + tried.value(0),
                                   FileName(),
                                   tried.size() > 1 ? QStringLiteral("none of them exists with this password")
                                                    : QStringLiteral("it does not exist or the password is wrong")));
}

void PgDatabase::unreachable(const QString& reason) const {
  if (reason.contains(QLatin1String("database \"")) && reason.contains(QLatin1String("does not exist")))
    throw OracleError(12154, QStringLiteral("TNS:could not resolve the connect identifier specified (%1: %2)")
                                 .arg(FileName(), reason));
  throw OracleError(12541, QStringLiteral("TNS:no listener (%1: %2)").arg(FileName(), reason));
}

std::unique_ptr<PgConnection> PgDatabase::OpenConnection(const QString& userIn, const QString& passwordIn) const {
  const bool administrator = userIn.isEmpty();
  const QString& user = administrator ? administrator_ : userIn;
  const QString& password = administrator ? administratorPassword_ : passwordIn;
  QString reason;
  auto conn = PgConnection::Connect(conninfo_, user, password, &reason);
  if (conn) return conn;
  if (!user.isEmpty() && loginRefused(reason))
    throw OracleError(1017, QStringLiteral("invalid username/password; logon denied (the role %1 on %2)").arg(QuotedName(user), FileName()));
  unreachable(reason);
}

bool PgDatabase::HasDictionary(PgConnection& conn) {
  PgResult r = conn.Exec(QStringLiteral(
      "SELECT (SELECT count(*) FROM pg_namespace WHERE nspname IN ('KESTO', 'SYS', 'QV_ORA')) = 3 "
      "AND to_regclass('\"SYS\".\"TEMP_TABLES\"') IS NOT NULL AND to_regclass('\"SYS\".\"DUAL\"') IS NOT NULL"));
  if (!r.Ok()) Raise(r);
  return r.Rows() == 1 && r.Text(0, 0) == u"t";
}

void PgDatabase::MakeDictionary(PgConnection& conn) {
  // The schemas, the private tables' dictionary and DUAL, as the DDL reads
  // them, and the function library's schema (the library is made after).
  QStringList ddl{QStringLiteral("SET client_min_messages = warning"), QStringLiteral("BEGIN")};
  ddl << DictionaryDdl() << QStringLiteral("CREATE SCHEMA IF NOT EXISTS \"QV_ORA\"")
      << QStringLiteral("GRANT USAGE ON SCHEMA \"QV_ORA\" TO PUBLIC") << QStringLiteral("COMMIT")
      << QStringLiteral("RESET client_min_messages");
  PgResult r = conn.Exec(ddl.join(QStringLiteral(";\n")));
  if (!r.Ok()) {
    conn.Exec(QStringLiteral("ROLLBACK; RESET client_min_messages"));
    Raise(r);
  }
}

std::shared_ptr<Session> PgDatabase::ConnectInternal() {
  auto conn = OpenConnection(QString(), QString());
  auto self = std::static_pointer_cast<PgDatabase>(shared_from_this());
  auto s = std::make_shared<PgSession>(self, std::move(conn), QString(), QString(), true);
  RegisterSessionHandle(s);
  return s;
}

std::shared_ptr<Session> PgDatabase::Connect(const QString& userIn, const QString& password) {
  // Never an empty password: libpq would try the password file or the
  // server's trust, logging in as whoever the machine lets in.
  if (userIn.trimmed().isEmpty() || password.isEmpty())
    throw OracleError(1017, QStringLiteral("invalid username/password; logon denied"));
  QString user;
  auto conn = Login(userIn, password, &user);
  auto self = std::static_pointer_cast<PgDatabase>(shared_from_this());
  auto s = std::make_shared<PgSession>(self, std::move(conn), user, password, false);
  RegisterSessionHandle(s);
  return s;
}

namespace {
// An administration statement of the API, as its SQL would be parsed, run as
// DDL on an administrator's session of its own.
void administer(PgDatabase& db, const sql::Stmt& s) {
  auto session = std::dynamic_pointer_cast<PgSession>(db.ConnectInternal());
  struct Close {
    Session& s;
    ~Close() { s.Close(); }
  } closer{*session};
  session->RunDdlStatement(s);
}
}  // namespace

void PgDatabase::CreateUser(const QString& userIn, const QString& password, const QStringList& roles) {
  const QString user = userIn.toUpper();
  if (user.isEmpty() || password.isEmpty()) throw OracleError(988, QStringLiteral("missing or invalid password(s)"));
  sql::Stmt s;
  s.kind = sql::SK::CreateUser;
  s.user = user;
  s.password = password;
  administer(*this, s);
  if (roles.isEmpty()) return;
  sql::Stmt g;
  g.kind = sql::SK::Grant;
  g.user = user;
  for (const auto& r : roles) g.grants << r.toUpper();
  administer(*this, g);
}

void PgDatabase::CreateRole(const QString& role, const QString& password) {
  sql::Stmt s;
  s.kind = sql::SK::CreateRole;
  s.role = role.toUpper();
  s.password = password;
  // Roles belong to the whole server: one another database made already is
  // made again here with the password given, as the file's is.
  auto conn = OpenConnection(QString(), QString());
  PgResult r = conn->ExecParams(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1 AND NOT rolcanlogin"),
                                {PgParam{oid::Text, false, false, s.role.toUtf8()}});
  if (!r.Ok()) Raise(r);
  if (r.Rows() == 0) {
    administer(*this, s);
    return;
  }
  QStringList script{QStringLiteral("BEGIN")};
  script << RolePasswordStatements(s);
  r = conn->Exec(script.join(QStringLiteral(";\n")));
  if (r.Ok()) r = StoreRoleVerifier(*conn, s);
  if (r.Ok()) r = conn->Exec(QStringLiteral("COMMIT"));
  if (!r.Ok()) {
    conn->Exec(QStringLiteral("ROLLBACK"));
    Raise(r, s.role);
  }
}

namespace {
// Reached and holding the engine's schemas, or refused as a missing file is.
// A station's connection string (the plug-in's SERVER NAME) names no one who
// logs in without a password: its users log in with their own, so a login
// the server refuses to the string's own user leaves the check to them.
void reached(PgDatabase& db, bool create) {
  std::unique_ptr<PgConnection> conn;
  try {
    conn = db.OpenConnection(QString(), QString());
  } catch (const OracleError& e) {
    if (!create && e.Code() == 12541 && loginRefused(e.Message())) return;
    throw;
  }
  if (!create && !PgDatabase::HasDictionary(*conn))
    throw OracleError(12154, QStringLiteral("TNS:could not resolve the connect identifier specified (%1 holds no ERP database)")
                                 .arg(db.FileName()));
}
}  // namespace

std::shared_ptr<Database> OpenServerDatabase(const QString& conninfo, bool create, const QString& administrator,
                                             const QString& password) {
  if (!administrator.isEmpty()) {
    // Never an empty password: libpq would try the password file or trust.
    if (administrator.trimmed().isEmpty() || password.isEmpty())
      throw OracleError(1017, QStringLiteral("invalid username/password; logon denied"));
    // The role the server takes under this name, kept for every connection.
    QString user;
    PgDatabase(conninfo).Login(administrator, password, &user);
    auto db = std::make_shared<PgDatabase>(conninfo, user, password);
    reached(*db, create);
    return db;
  }
  OpenServers& servers = openServers();
  std::lock_guard<std::mutex> lock(servers.mu);
  if (auto live = servers.databases[conninfo].lock()) return live;
  auto db = std::make_shared<PgDatabase>(conninfo);
  reached(*db, create);
  servers.databases[conninfo] = db;
  return db;
}

bool PrepareServerDatabase(Database& db) {
  auto* server = dynamic_cast<PgDatabase*>(&db);
  if (!server) return false;
  auto conn = server->OpenConnection(QString(), QString());
  PgDatabase::MakeDictionary(*conn);
  InstallFunctions(*conn);
  server->Cat().Invalidate();
  return true;
}

}  // namespace engine::pg
