#include "support/ErpTestDatabase.h"

#include <QDir>
#include <QFile>
#include <map>
#include <mutex>

#include "support/test_support.h"

namespace testsupport {

namespace {
// The schema, the role and the test user are built once per test program into a
// template file; every test database starts as a copy of it.
QString templateFile(const QString& user, const QString& password, const QString& rolePassword) {
  static std::mutex mu;
  static QTemporaryDir dir;
  static std::map<QStringList, QString> files;
  std::lock_guard<std::mutex> lock(mu);
  QStringList key{user, password, rolePassword};
  auto it = files.find(key);
  if (it != files.end()) return it->second;
  QString file = dir.filePath(QStringLiteral("template%1.db").arg(files.size()));
  auto db = engine::Database::Open(file, true);
  engine::Database::Initialize(db);
  db->CreateRole(QStringLiteral("KESTO_USER"), rolePassword);
  db->CreateUser(user, password, {QStringLiteral("KESTO_USER")});
  files[key] = file;
  return file;
}
}  // namespace

ErpTestDatabase::ErpTestDatabase(const QString& u, const QString& p, const QString& r)
    : user(u.toUpper()), password(p), rolePassword(r), file_(qEnvironmentVariable(kErpTestFileVariable)) {
  // A station process of another test works on that test's file as it stands.
  if (file_.isEmpty()) {
    file_ = dir_.filePath(QStringLiteral("erp.db"));
    QFile::copy(templateFile(user, password, rolePassword), file_);
  }
  db = engine::Database::Open(file_, false);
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
QString ErpTestDatabase::FileName() const { return file_; }

}  // namespace testsupport
