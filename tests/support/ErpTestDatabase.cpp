#include "support/ErpTestDatabase.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "erpdb/demo/DemoBuild.h"
#include "platform/engine/Catalog.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/engine/pg/PgDatabase.h"
#include "support/PgRoleTurn.h"
#include "support/PgTestServer.h"
#include "support/test_support.h"

namespace testsupport {

namespace {
// What builds a template: the platform library (the engine, the schema and
// the demo scripts) as it stands on disk, and this file's own build.
QString templateBuilder() {
  QByteArray id = __DATE__ " " __TIME__;
  Dl_info info;
  struct stat st;
  if (dladdr(reinterpret_cast<void*>(&engine::Database::Initialize), &info) && info.dli_fname &&
      ::stat(info.dli_fname, &st) == 0)
    id += QByteArray(info.dli_fname) + ' ' + QByteArray::number(qint64(st.st_ino)) + ' ' +
          QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
          QByteArray::number(qint64(st.st_mtim.tv_nsec));
  else
    id += QByteArray::number(::getpid());  // unknown: this program's own
  return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(12));
}

// The schema, the role and the test user are built once into a template
// file; every test database starts as a copy of it. The programs of a CTest
// run share the templates through a folder of the build (QV_TEST_TEMPLATE_DIR,
// which CTest sets): the first program that needs one builds it, and the
// others copy it as it stands. A template's name says what it holds and
// which build made it, so that a rebuilt library never copies an older
// one (the older ones go when a new one is made). A program run by hand
// builds its own.
QString templateFile(const QString& user, const QString& password, const QString& rolePassword, ErpContents contents) {
  static std::mutex mu;
  static QTemporaryDir own;
  static std::map<QStringList, QString> files;
  std::lock_guard<std::mutex> lock(mu);
  QStringList key{user, password, rolePassword, QString::number(int(contents))};
  auto it = files.find(key);
  if (it != files.end()) return it->second;
  QString shared = qEnvironmentVariable("QV_TEST_TEMPLATE_DIR");
  if (!shared.isEmpty() && !QDir().mkpath(shared)) shared.clear();
  const QString builder = templateBuilder();
  const QString name = QStringLiteral("erp-%1-%2.db")
                           .arg(QString::fromLatin1(QCryptographicHash::hash(key.join(u'\n').toUtf8(),
                                                                             QCryptographicHash::Sha1)
                                                        .toHex()
                                                        .left(12)),
                                builder);
  const QString file = (shared.isEmpty() ? own.path() : shared) + u'/' + name;
  if (!QFile::exists(file)) {
    // Built aside and moved in at once: a program copying it meanwhile
    // sees the whole file or none.
    const QString building = file + QStringLiteral(".%1.part").arg(::getpid());
    QFile::remove(building);
    {
      auto db = engine::Database::Open(building, true);
      engine::Database::Initialize(db);
      db->CreateRole(QStringLiteral("KESTO_USER"), rolePassword);
      db->CreateUser(user, password, {QStringLiteral("KESTO_USER")});
      if (contents == ErpContents::Demo) LoadDemoScripts(*db);
    }
    if (::rename(QFile::encodeName(building).constData(), QFile::encodeName(file).constData()) != 0)
      throw Exception(QStringLiteral("no test template %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    if (!shared.isEmpty())
      for (const QString& old : QDir(shared).entryList({QStringLiteral("erp-*.db")}, QDir::Files))
        if (!old.endsWith(u'-' + builder + QStringLiteral(".db"))) QFile::remove(shared + u'/' + old);
  }
  files[key] = file;
  return file;
}

// Runs the administrator's set-up on the server; raises what it refuses.
void serverRun(engine::pg::PgConnection& c, const QString& sql) {
  engine::pg::PgResult r = c.Exec(sql);
  if (!r.Ok()) throw Exception(QStringLiteral("test server set-up: %1: %2").arg(sql, r.Message()));
}

// A user or role the whole server shares, made by the engine as CREATE USER or
// CREATE ROLE makes it when it is new; one an earlier program made gets the
// password asked for (its verifier computed here, as the engine computes it).
void serverLogin(engine::Database& db, engine::pg::PgConnection& admin, const QString& name, const QString& password,
                 bool user) {
  try {
    if (user) db.CreateUser(name, password);
    else db.CreateRole(name, password);
    return;
  } catch (const engine::OracleError& e) {
    if (e.Code() != 1920 && e.Code() != 1921) throw;
  }
  QString sql = QStringLiteral("ALTER ROLE ") + engine::pg::QuotedName(name);
  if (password.isEmpty()) {
    sql += QStringLiteral(" PASSWORD NULL");
  } else {
    const QByteArray p = password.toUtf8(), n = name.toUtf8();
    char* v = PQencryptPasswordConn(admin.Raw(), p.constData(), n.constData(), "scram-sha-256");
    if (!v) throw Exception(QStringLiteral("test server set-up: no password verifier: ") + admin.ErrorMessage());
    sql += QStringLiteral(" PASSWORD '%1'").arg(QString::fromLatin1(v));
    PQfreemem(v);
  }
  serverRun(admin, sql);
}

// The same for the server: one template database per program (and user),
// which every test database is a copy of, dropped when the program ends.
QString templateServerDatabase(const QString& user, const QString& password, const QString& rolePassword,
                               ErpContents contents) {
  static std::mutex mu;
  static std::map<QStringList, std::unique_ptr<PgTestDatabase>> databases;
  std::lock_guard<std::mutex> lock(mu);
  QStringList key{user, password, rolePassword, QString::number(int(contents))};
  auto it = databases.find(key);
  if (it != databases.end()) return it->second->Name();
  auto made = std::make_unique<PgTestDatabase>();
  if (!made->Ok()) throw Exception(QStringLiteral("no test database on the server: ") + made->Error());
  PgErpUsers(made->ConnectionString(), user, password, rolePassword, true);
  if (contents == ErpContents::Demo) {
    auto db = engine::Database::Open(made->ConnectionString(), false);
    LoadDemoScripts(*db);
  }
  const QString name = made->Name();
  databases[key] = std::move(made);
  return name;
}
}  // namespace

void PgErpUsers(const QString& conninfo, const QString& user, const QString& password, const QString& rolePassword,
                bool schema) {
  QString error;
  auto admin = engine::pg::PgConnection::Connect(conninfo, {}, {}, &error);
  if (!admin) throw Exception(QStringLiteral("cannot reach the test database: ") + error);
  // Programs setting up at the same moment (shards of one program, a
  // program's server run beside another's) take turns; the lock goes with its
  // connection, when this returns.
  auto turn = engine::pg::PgConnection::Connect(PgServer().conninfo, {}, {}, &error);
  if (!turn) throw Exception(QStringLiteral("cannot reach the test server: ") + error);
  serverRun(*turn, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kPgRoleTurnLock));
  {
    auto db = engine::Database::Open(conninfo, schema);
    if (schema) {
      try {
        engine::Database::Initialize(db);
      } catch (const engine::OracleError& e) {
        // The role is the whole server's: an earlier database made it. What
        // Initialize does before making it is done.
        if (e.Code() != 1921) throw;
      }
    }
    serverLogin(*db, *admin, QStringLiteral("KESTO_USER"), rolePassword, false);
    serverLogin(*db, *admin, user, password, true);
    auto sys = db->ConnectInternal();
    sys->Execute(QStringLiteral("GRANT KESTO_USER TO ") + user);
    sys->Close();
  }
  // The file does not hold object privileges: its users work on every ERP
  // schema. The server's role gets the same, so that the cases ask the same
  // of both storages (the ERP's own grants are its schema scripts' matter).
  QStringList grants;
  for (const QString& schema : engine::Catalog::Schemas()) {
    if (schema == u"SYS") continue;
    const QString s = engine::pg::QuotedName(schema);
    grants << QStringLiteral("GRANT USAGE, CREATE ON SCHEMA %1 TO \"KESTO_USER\"").arg(s)
           << QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA %1 TO \"KESTO_USER\"").arg(s)
           << QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA %1 TO \"KESTO_USER\"").arg(s)
           << QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT ALL ON TABLES TO \"KESTO_USER\"").arg(s)
           << QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT ALL ON SEQUENCES TO \"KESTO_USER\"").arg(s);
  }
  serverRun(*admin, grants.join(QStringLiteral(";\n")));
}

void LoadDemoScripts(engine::Database& db) {
  auto admin = db.ConnectInternal();
  try {
    // One transaction: on a server every statement on its own would be a
    // commit of its own.
    admin->StartTransaction();
    erpdb::RunDemoScripts(*admin);
    admin->Commit();
  } catch (...) {
    if (admin->InTransaction()) admin->Rollback();
    admin->Close();
    throw;
  }
  admin->Close();
}

ErpTestCopy::ErpTestCopy() = default;
ErpTestCopy::~ErpTestCopy() {
  db.reset();
  server_.reset();
}

ErpStorage DefaultErpStorage() {
  return qEnvironmentVariable(kErpTestStorageVariable) == u"server" ? ErpStorage::Server : ErpStorage::File;
}

ErpTestDatabase::ErpTestDatabase(const QString& u, const QString& p, const QString& r)
    : ErpTestDatabase(DefaultErpStorage(), u, p, r) {}

ErpTestDatabase::ErpTestDatabase(ErpContents contents)
    : ErpTestDatabase(DefaultErpStorage(), QStringLiteral("QUORVANE"), QStringLiteral("quorvane-test"),
                      QStringLiteral("kesto-role-test"), contents) {}

ErpTestDatabase::ErpTestDatabase(ErpStorage storage, const QString& u, const QString& p, const QString& r,
                                 ErpContents contents)
    : user(u.toUpper()), password(p), rolePassword(r), storage_(storage) {
  // A station process of another test works on that test's database as it
  // stands, the file or the server's connection string it is handed, with a
  // connection of its own; it neither copies nor drops it.
  const QString given = qEnvironmentVariable(kErpTestFileVariable);
  if (!given.isEmpty()) {
    file_ = given;
    storage_ = engine::IsServerName(given) ? ErpStorage::Server : ErpStorage::File;
  } else if (storage_ == ErpStorage::Server) {
    server_ = std::make_unique<PgTestDatabase>(templateServerDatabase(user, password, rolePassword, contents));
    if (!server_->Ok()) throw Exception(QStringLiteral("no test database on the server: ") + server_->Error());
    file_ = server_->ConnectionString();
  } else {
    file_ = dir_.filePath(QStringLiteral("erp.db"));
    QFile::copy(templateFile(user, password, rolePassword, contents), file_);
  }
  db = engine::Database::Open(file_, false);
  session = db->Connect(user, password);
}

ErpTestDatabase::~ErpTestDatabase() {
  if (session) session->Close();
  session.reset();
  db.reset();
  server_.reset();
}

void ErpTestDatabase::RunScript(const QString& script) const { session->ExecuteScript(script); }

void ErpTestDatabase::RunFixture(const QString& relativePath) const {
  QString path = SourceDir() + QStringLiteral("/tests/fixtures/") + relativePath;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("fixture not found: ") + path);
  RunScript(QString::fromUtf8(f.readAll()));
}

std::shared_ptr<engine::Session> ErpTestDatabase::Connect() const { return db->Connect(user, password); }

void ErpTestDatabase::RunOnServer(const QString& serverSql) const {
  if (storage_ != ErpStorage::Server) throw Exception(QStringLiteral("RunOnServer: the test database is a file"));
  QString error;
  auto admin = engine::pg::PgConnection::Connect(file_, {}, {}, &error);
  if (!admin) throw Exception(QStringLiteral("cannot reach the test database: ") + error);
  serverRun(*admin, serverSql);
}

std::shared_ptr<engine::Session> ErpTestDatabase::Admin() const { return db->ConnectInternal(); }
QString ErpTestDatabase::FileName() const { return file_; }

std::unique_ptr<ErpTestCopy> ErpTestDatabase::Copy() const {
  std::unique_ptr<ErpTestCopy> copy(new ErpTestCopy);
  QString name;
  if (storage_ == ErpStorage::Server) {
    copy->server_ = std::make_unique<PgTestDatabase>(server_->Name());
    if (!copy->server_->Ok()) throw Exception(QStringLiteral("no copy of the test database: ") + copy->server_->Error());
    name = copy->server_->ConnectionString();
  } else {
    name = copy->dir_.filePath(QStringLiteral("case.db"));
    if (!QFile::copy(file_, name)) throw Exception(QStringLiteral("no copy of the test database: ") + name);
  }
  copy->db = engine::Database::Open(name, false);
  return copy;
}

}  // namespace testsupport
