#include "support/PgTestServer.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine/pg/PgConnection.h"

namespace testsupport {

namespace {

QString quoted(const QString& name) {
  QString n = name;
  n.replace(u'"', QLatin1String("\"\""));
  return u'"' + n + u'"';
}

// A value of a keyword connection string, in quotes when it needs them.
QString keywordValue(const QString& v) {
  bool plain = !v.isEmpty();
  for (QChar c : v)
    if (c.isSpace() || c == u'\'' || c == u'\\') plain = false;
  if (plain) return v;
  QString e = v;
  e.replace(u'\\', QLatin1String("\\\\"));
  e.replace(u'\'', QLatin1String("\\'"));
  return u'\'' + e + u'\'';
}

// Runs one statement as the administrator on the server's own database;
// empty on success, else why it failed. One connection serves the program's
// statements one after another: a test makes and drops a database or two, and
// a new server connection (a process started and ended) costs the server more
// than the statement. It is never closed, so that a process forked from this
// one cannot end the session of its parent; a forked child connects anew.
QString adminExec(const QString& admin, const QString& sql, QString* value = nullptr) {
  struct Held {
    QString conninfo;
    pid_t owner = 0;
    std::unique_ptr<engine::pg::PgConnection> connection;
    std::vector<std::unique_ptr<engine::pg::PgConnection>> parents;  // in a forked child: the parent's, left open
  };
  static std::mutex mu;
  static Held* held = new Held;
  std::lock_guard<std::mutex> lock(mu);
  if (held->owner != ::getpid() && held->connection) held->parents.push_back(std::move(held->connection));
  QString error;
  // A connection the server has ended since (a restart, an idle limit) fails
  // before the statement reaches the server, which then runs on a new one.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!held->connection || !held->connection->Alive() || held->conninfo != admin) {
      held->connection = engine::pg::PgConnection::Connect(admin, {}, {}, &error);
      if (!held->connection) return QStringLiteral("cannot connect to %1: %2").arg(engine::pg::DisplayName(admin), error);
      held->conninfo = admin;
      held->owner = ::getpid();
    }
    engine::pg::PgResult r = held->connection->Exec(sql);
    if (r.Ok()) {
      if (value) *value = r.Rows() > 0 ? r.Text(0, 0) : QString();
      return QString();
    }
    error = QStringLiteral("%1: %2 (%3)").arg(sql, r.Message(), r.SqlState());
    if (held->connection->Alive()) break;
  }
  return error;
}

// A session a test has just closed is still leaving the server for a moment,
// and the server's drop or copy of a database that finds one there waits a
// tenth of a second before it looks again. This looks every millisecond for
// as long (a session still open then is one a test left open, which the
// caller's statement deals with).
void waitForSessionsToLeave(const QString& admin, const QString& dbname) {
  QString literal = dbname;
  literal.replace(u'\'', QLatin1String("''"));
  const QString open = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1'").arg(literal);
  for (int waited = 0; waited < 100; ++waited) {
    QString sessions;
    if (!adminExec(admin, open, &sessions).isEmpty() || sessions == u"0") return;
    ::usleep(1000);
  }
}

}  // namespace

PgServerSetting PgServer() {
  PgServerSetting s;
  if (qEnvironmentVariable("QV_NO_SERVER") == QLatin1String("1")) {
    s.state = PgServerSetting::State::Skip;
    s.message = QStringLiteral("server tests skipped: QV_NO_SERVER=1");
    return s;
  }
  s.conninfo = qEnvironmentVariable("QV_PG_SERVER").trimmed();
  if (s.conninfo.isEmpty()) {
    s.state = PgServerSetting::State::Missing;
    s.message = QStringLiteral(
        "no PostgreSQL server for the tests: QV_PG_SERVER is not set (CTest sets it and starts a private cluster; "
        "run the program through ctest, or set QV_PG_SERVER=\"host=DIR dbname=postgres user=postgres\" after "
        "scripts/pg-cluster.sh start DIR, or QV_NO_SERVER=1 to skip the server tests)");
    return s;
  }
  s.state = PgServerSetting::State::Ready;
  return s;
}

namespace {
// `conninfo` in keyword form, its database `dbname` (empty: its own), with or
// without its user and password.
QString keywords(const QString& conninfo, const QString& dbname, bool withUser) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
  if (!options) {
    PQfreemem(error);
    return {};
  }
  QString database = dbname;
  QStringList parts;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val) continue;
    if (qstrcmp(o->keyword, "dbname") == 0) {
      if (database.isEmpty()) database = QString::fromUtf8(o->val);
      continue;
    }
    if (!withUser && (qstrcmp(o->keyword, "user") == 0 || qstrcmp(o->keyword, "password") == 0)) continue;
    parts << QString::fromUtf8(o->keyword) + u'=' + keywordValue(QString::fromUtf8(o->val));
  }
  PQconninfoFree(options);
  // dbname first: a database name is what tells the engine a server is meant.
  parts.prepend(QStringLiteral("dbname=") + keywordValue(database));
  return parts.join(u' ');
}
}  // namespace

QString PgWithDatabase(const QString& conninfo, const QString& dbname) { return keywords(conninfo, dbname, true); }

QString PgStationConnectionString(const QString& conninfo) { return keywords(conninfo, QString(), false); }

PgTestDatabase::PgTestDatabase(const QString& templateName) {
  const PgServerSetting server = PgServer();
  if (server.state != PgServerSetting::State::Ready) {
    error_ = server.message;
    return;
  }
  admin_ = server.conninfo;
  // Unique across the programs of a run (the process id) and within one (the
  // counter); the random part keeps a name a crashed earlier run left apart.
  static std::atomic<int> counter{0};
  name_ = QStringLiteral("qvtest_%1_%2_%3")
              .arg(::getpid())
              .arg(++counter)
              .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
  conninfo_ = PgWithDatabase(admin_, name_);
  if (conninfo_.isEmpty()) {
    error_ = QStringLiteral("QV_PG_SERVER is no connection string: %1").arg(engine::pg::DisplayName(admin_));
    return;
  }
  QString sql = QStringLiteral("CREATE DATABASE ") + quoted(name_);
  // A copy of a small template is quicker copied as files than through the
  // write-ahead log (the server's default), and the test cluster does not sync.
  if (!templateName.isEmpty()) {
    sql += QStringLiteral(" TEMPLATE ") + quoted(templateName) + QStringLiteral(" STRATEGY FILE_COPY");
    waitForSessionsToLeave(admin_, templateName);
  }
  error_ = adminExec(admin_, sql);
  made_ = error_.isEmpty();
}

QString PgLogEveryStatement(const QString& dbname) {
  const QString admin = PgServer().conninfo;
  QString error = adminExec(admin, QStringLiteral("ALTER DATABASE %1 SET log_statement = 'all'").arg(quoted(dbname)));
  if (error.isEmpty())
    error = adminExec(admin, QStringLiteral("ALTER DATABASE %1 SET log_parameter_max_length = -1").arg(quoted(dbname)));
  return error;
}

QByteArray PgServerLog() {
  QString error;
  auto admin = engine::pg::PgConnection::Connect(PgServer().conninfo, {}, {}, &error);
  EXPECT_TRUE(admin) << error.toStdString();
  if (!admin) return {};
  const QString socketDir = admin->Exec(QStringLiteral("SHOW unix_socket_directories")).Text(0, 0).section(u',', 0, 0).trimmed();
  QFile log(socketDir + QStringLiteral("/server.log"));
  EXPECT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
  return log.readAll();
}

PgTestRole::PgTestRole(const QString& prefix) {
  static std::atomic<int> made{0};
  name = QStringLiteral("%1_%2_%3").arg(prefix).arg(::getpid()).arg(++made);
}

PgTestRole::~PgTestRole() {
  const PgServerSetting server = PgServer();
  if (server.state == PgServerSetting::State::Ready)
    adminExec(server.conninfo, QStringLiteral("DROP ROLE IF EXISTS %1").arg(quoted(name)));
}

PgTestDatabase::~PgTestDatabase() {
  if (!Drop()) ADD_FAILURE() << "the test database stays: " << error_.toStdString();
}

bool PgTestDatabase::Drop() {
  if (!made_) return true;
  // FORCE ends the connections still open on it (a session a test leaked),
  // which would otherwise refuse the drop.
  waitForSessionsToLeave(admin_, name_);
  const QString error = adminExec(admin_, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name_)));
  if (!error.isEmpty()) {
    error_ = error;
    return false;
  }
  made_ = false;
  return true;
}

}  // namespace testsupport
