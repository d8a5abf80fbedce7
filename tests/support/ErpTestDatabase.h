#pragma once
// A fresh ERP database for a test: built from erpdb/schema with the stored
// routines, a test user with a password (granted the role KESTO_USER), and a
// connected engine session. On the embedded file (a temporary file) by default,
// or on the test server (a database of its own there, see PgTestServer.h):
//
//   testsupport::ErpTestDatabase erp;                 // user QUORVANE, on a file
//   testsupport::ErpTestDatabase onServer(testsupport::ErpStorage::Server);
//   erp.RunScript("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 7);");
//   engine::Result r = erp.session->Execute("SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE = :1",
//                                           {{"1", 0}});
//   erp.db->SetNow(EncodeDateTime(2024, 3, 15, 10, 0, 0, 0));   // SYSDATE

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/engine/Engine.h"

namespace testsupport {

class PgTestDatabase;

// Set in a process's environment, the file every ErpTestDatabase of that
// process opens (as it stands, nothing copied or built): a second process
// working as another station on a test's database.
inline constexpr const char* kErpTestFileVariable = "QV_ERP_TEST_FILE";

enum class ErpStorage { File, Server };

// What a test database holds besides the schema, its routines and users:
// nothing more, or the demo plant's data (erpdb/demo, as the host's first run
// loads them), loaded once per program into the template the test databases
// copy, so that a program of many cases on the demo does not load it for each.
enum class ErpContents { Schema, Demo };

// The demo scripts (erpdb/demo, in file-name order) on the database's
// administrator, in one transaction, as the demo plant's build loads them.
void LoadDemoScripts(engine::Database& db);

// "server" in a process's environment makes the server the storage of every
// ErpTestDatabase that names none: a test program run again on the server.
inline constexpr const char* kErpTestStorageVariable = "QV_TEST_STORAGE";
ErpStorage DefaultErpStorage();

// A copy of a test database as it stood when made, with its own storage
// (a file, or a database on the server), removed when this goes.
class ErpTestCopy {
 public:
  ~ErpTestCopy();
  ErpTestCopy(const ErpTestCopy&) = delete;
  ErpTestCopy& operator=(const ErpTestCopy&) = delete;
  std::shared_ptr<engine::Database> db;

 private:
  friend class ErpTestDatabase;
  ErpTestCopy();
  QTemporaryDir dir_;
  std::unique_ptr<PgTestDatabase> server_;
};

class ErpTestDatabase {
 public:
  explicit ErpTestDatabase(const QString& user = QStringLiteral("QUORVANE"),
                           const QString& password = QStringLiteral("quorvane-test"),
                           const QString& rolePassword = QStringLiteral("kesto-role-test"));
  // On the given storage. The server's is the one QV_PG_SERVER names; without
  // one this raises (a test checks QV_REQUIRE_PG_SERVER first). Users and
  // roles belong to the whole server: the test user and KESTO_USER are made
  // there once and given the passwords asked for.
  explicit ErpTestDatabase(ErpStorage storage, const QString& user = QStringLiteral("QUORVANE"),
                           const QString& password = QStringLiteral("quorvane-test"),
                           const QString& rolePassword = QStringLiteral("kesto-role-test"),
                           ErpContents contents = ErpContents::Schema);
  // On the default storage, with the given contents and the default user.
  explicit ErpTestDatabase(ErpContents contents);
  ~ErpTestDatabase();
  ErpTestDatabase(const ErpTestDatabase&) = delete;
  ErpTestDatabase& operator=(const ErpTestDatabase&) = delete;

  // Runs a script on `session`: statements end with ";" at the end of a line,
  // PL/SQL blocks with a line holding only "/". Raises the first failure.
  void RunScript(const QString& script) const;
  // Runs tests/fixtures/<relativePath> from the source tree.
  void RunFixture(const QString& relativePath) const;
  // On the server only: the server's own SQL (PostgreSQL, e.g. a trigger or
  // a new body of a stored function) on the test's database as its
  // administrator, as a plant's administrator changes the server's objects
  // beside the engine. Raises what the server refuses.
  void RunOnServer(const QString& serverSql) const;
  // Another session of the test user on the same file (a second connection).
  std::shared_ptr<engine::Session> Connect() const;
  // The administrator session (SYS), for set-up that needs it.
  std::shared_ptr<engine::Session> Admin() const;
  // The file, or on the server the administrator's connection string of the
  // test's database.
  QString FileName() const;
  ErpStorage Storage() const { return storage_; }
  // A copy of the database as it stands, for a case of its own. On the
  // server no session may be open on this one meanwhile (the server copies
  // only a database nobody is connected to): close `session` first.
  std::unique_ptr<ErpTestCopy> Copy() const;

  const QString user;
  const QString password;
  const QString rolePassword;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;

 private:
  ErpStorage storage_ = ErpStorage::File;
  QTemporaryDir dir_;
  QString file_;
  std::unique_ptr<PgTestDatabase> server_;
};

// On a database of the test server (the administrator's `conninfo`): the
// role KESTO_USER and `user` made there or given the passwords asked for,
// `user` granted the role, and the role every ERP schema's tables and
// sequences, as the file lets its users work on all of them. `schema`: the
// engine's schema is built first (an empty database).
void PgErpUsers(const QString& conninfo, const QString& user, const QString& password, const QString& rolePassword,
                bool schema);

}  // namespace testsupport
