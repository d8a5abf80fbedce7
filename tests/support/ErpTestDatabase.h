#pragma once
// A fresh ERP database for a test: a temporary file built from erpdb/schema with
// the stored routines, a test user with a password (granted the role
// KESTO_USER), and a connected engine session.
//
//   testsupport::ErpTestDatabase erp;                 // user QUORVANE
//   erp.RunScript("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 7);");
//   engine::Result r = erp.session->Execute("SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE = :1",
//                                           {{"1", 0}});
//   erp.db->SetNow(EncodeDateTime(2024, 3, 15, 10, 0, 0, 0));   // SYSDATE

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/engine/Engine.h"

namespace testsupport {

// Set in a process's environment, the file every ErpTestDatabase of that
// process opens (as it stands, nothing copied or built): a second process
// working as another station on a test's database.
inline constexpr const char* kErpTestFileVariable = "QV_ERP_TEST_FILE";

class ErpTestDatabase {
 public:
  explicit ErpTestDatabase(const QString& user = QStringLiteral("QUORVANE"),
                           const QString& password = QStringLiteral("quorvane-test"),
                           const QString& rolePassword = QStringLiteral("kesto-role-test"));
  ~ErpTestDatabase();
  ErpTestDatabase(const ErpTestDatabase&) = delete;
  ErpTestDatabase& operator=(const ErpTestDatabase&) = delete;

  // Runs a script on `session`: statements end with ";" at the end of a line,
  // PL/SQL blocks with a line holding only "/". Raises the first failure.
  void RunScript(const QString& script) const;
  // Runs tests/fixtures/<relativePath> from the source tree.
  void RunFixture(const QString& relativePath) const;
  // Another session of the test user on the same file (a second connection).
  std::shared_ptr<engine::Session> Connect() const;
  // The administrator session (SYS), for set-up that needs it.
  std::shared_ptr<engine::Session> Admin() const;
  QString FileName() const;

  const QString user;
  const QString password;
  const QString rolePassword;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;

 private:
  QTemporaryDir dir_;
  QString file_;
};

}  // namespace testsupport
