#include "support/ErpTestDatabase.h"

#include <QDir>
#include <QFile>
#include <mutex>

#include "support/test_support.h"

namespace testsupport {

namespace {
// The schema is built once per test program into a template file; every test
// database starts as a copy of it.
QString templateFile() {
  static QTemporaryDir dir;
  static QString file;
  static std::once_flag once;
  std::call_once(once, [] {
    file = dir.filePath(QStringLiteral("template.db"));
    auto db = engine::Database::Open(file, true);
    engine::Database::Initialize(db);
  });
  return file;
}
}  // namespace

ErpTestDatabase::ErpTestDatabase(const QString& u, const QString& p, const QString& r)
    : user(u.toUpper()), password(p), rolePassword(r) {
  QString file = FileName();
  QFile::copy(templateFile(), file);
  db = engine::Database::Open(file, false);
  db->CreateRole(QStringLiteral("KESTO_USER"), rolePassword);
  db->CreateUser(user, password, {QStringLiteral("KESTO_USER")});
  session = db->Connect(user, password);
}

ErpTestDatabase::~ErpTestDatabase() {
  if (session) session->Close();
  session.reset();
  db.reset();
}

void ErpTestDatabase::RunScript(const QString& script) const { session->ExecuteScript(script); }

void ErpTestDatabase::RunFixture(const QString& relativePath) const {
  QString path = SourceDir() + QStringLiteral("/tests/fixtures/") + relativePath;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("fixture not found: ") + path);
  RunScript(QString::fromUtf8(f.readAll()));
}

std::shared_ptr<engine::Session> ErpTestDatabase::Connect() const { return db->Connect(user, password); }
std::shared_ptr<engine::Session> ErpTestDatabase::Admin() const { return db->ConnectInternal(); }
QString ErpTestDatabase::FileName() const { return dir_.filePath(QStringLiteral("erp.db")); }

}  // namespace testsupport
