// Administration beside a station that writes: another connection holds an
// uncommitted insert while DDL and user statements run in console processes of
// their own (and through the administrator's calls). Each waits for the write
// lock as a statement does: it succeeds once the lock is released, or fails
// after the busy timeout with ORA-00054 and leaves nothing behind; the
// console's exit status says which.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <thread>

#include "platform/engine/Engine.h"
#include "support/test_support.h"

namespace {

struct Administration {
  const char* sql;
  const char* object;  // as ORA-00054 names it
  const char* check;   // a query of the file itself: 1 once the statement took effect
};

const Administration kStatements[] = {
    {"CREATE USER U_SHIFT IDENTIFIED BY pw2;", "U_SHIFT", "SELECT COUNT(*) FROM \"SYS.USERS\" WHERE USERNAME = 'U_SHIFT'"},
    {"CREATE ROLE R_SHIFT;", "R_SHIFT", "SELECT COUNT(*) FROM \"SYS.ROLES\" WHERE ROLE = 'R_SHIFT'"},
    {"CREATE SEQUENCE KESTO.SQ_SHIFT START WITH 5;", "KESTO.SQ_SHIFT",
     "SELECT COUNT(*) FROM \"SYS.SEQUENCES\" WHERE NAME = 'KESTO.SQ_SHIFT'"},
    {"CREATE TABLE KESTO.T_SHIFT (ID NUMBER(5) PRIMARY KEY, NOME VARCHAR2(20));", "KESTO.T_SHIFT",
     "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE name = 'KESTO.T_SHIFT') "
     "* (SELECT COUNT(*) FROM \"SYS.CONSTRAINTS\" WHERE TABLE_NAME = 'KESTO.T_SHIFT')"},
    {"CREATE INDEX KESTO.IX_SHIFT ON KESTO.T_BASE (NOME);", "KESTO.IX_SHIFT",
     "SELECT COUNT(*) FROM sqlite_master WHERE name = 'KESTO.IX_SHIFT'"},
    {"GRANT R_BASE TO U_BASE;", "U_BASE",
     "SELECT COUNT(*) FROM \"SYS.ROLE_GRANTS\" WHERE GRANTEE = 'U_BASE' AND GRANTED_ROLE = 'R_BASE'"},
};

long long countIn(const QString& file, const char* query) {
  sqlite3* db = nullptr;
  long long n = -1;
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return n;
}

class AdministrationBesideAWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = dir_.filePath(QStringLiteral("erp.db"));
    auto init = testsupport::RunConsole({QStringLiteral("--init"), db_},
                                        "CREATE TABLE KESTO.T_BASE (ID NUMBER(5) PRIMARY KEY, NOME VARCHAR2(20));\n"
                                        "CREATE ROLE R_BASE;\nCREATE USER U_BASE IDENTIFIED BY pw0;\n");
    ASSERT_EQ(init.status, 0) << init.out.toStdString();
    database_ = engine::Database::Open(db_);
    holder_ = database_->ConnectInternal();
    holder_->StartTransaction();
    holder_->Execute(QStringLiteral("INSERT INTO KESTO.T_BASE VALUES (1, 'estação')"));
  }
  void TearDown() override {
    if (holder_->IsOpen()) holder_->Close();
  }

  // Each statement in a console process of its own, all started together
  // beside the holder's open transaction.
  std::vector<std::unique_ptr<QProcess>> startAll() {
    std::vector<std::unique_ptr<QProcess>> ps;
    for (const auto& a : kStatements) {
      auto p = std::make_unique<QProcess>();
      p->start(testsupport::ConsolePath(), {db_});
      EXPECT_TRUE(p->waitForStarted());
      p->write(QByteArray(a.sql) + '\n');
      // Handed over now, not when the test next waits on this process.
      EXPECT_TRUE(p->waitForBytesWritten(5000));
      p->closeWriteChannel();
      ps.push_back(std::move(p));
    }
    return ps;
  }

  QTemporaryDir dir_;
  QString db_;
  std::shared_ptr<engine::Database> database_;
  std::shared_ptr<engine::Session> holder_;
};

TEST_F(AdministrationBesideAWriter, WaitsForTheWriteLockAndSucceedsOnceItIsReleased) {
  auto ps = startAll();
  QString apiError;
  std::thread api([&] {
    try {
      database_->CreateUser(QStringLiteral("U_API"), QStringLiteral("Pw-3"));
    } catch (const Exception& e) {
      apiError = e.Message();
    }
  });
  // None gave up at once: they are waiting for the holder.
  QThread::msleep(800);
  for (size_t i = 0; i < ps.size(); ++i)
    EXPECT_EQ(ps[i]->state(), QProcess::Running) << kStatements[i].sql << ps[i]->readAllStandardOutput().toStdString();
  holder_->Commit();
  api.join();
  EXPECT_EQ(apiError.toStdString(), "");
  for (size_t i = 0; i < ps.size(); ++i) {
    ASSERT_TRUE(ps[i]->waitForFinished(120000)) << kStatements[i].sql;
    EXPECT_EQ(ps[i]->exitCode(), 0) << kStatements[i].sql;
    EXPECT_EQ(ps[i]->readAllStandardOutput().toStdString(), "") << kStatements[i].sql;
    EXPECT_EQ(countIn(db_, kStatements[i].check), 1) << kStatements[i].sql;
  }
  // The users log in with their passwords as written.
  EXPECT_NO_THROW(database_->Connect(QStringLiteral("U_SHIFT"), QStringLiteral("pw2"))->Close());
  EXPECT_NO_THROW(database_->Connect(QStringLiteral("U_API"), QStringLiteral("Pw-3"))->Close());
  EXPECT_EQ(countIn(db_, "SELECT COUNT(*) FROM \"KESTO.T_BASE\""), 1);
}

TEST_F(AdministrationBesideAWriter, GivesUpAfterTheBusyTimeoutNamingTheObjectAndLeavesNothing) {
  auto ps = startAll();
  int apiCode = 0;
  std::thread api([&] {
    try {
      database_->CreateUser(QStringLiteral("U_API"), QStringLiteral("Pw-3"));
    } catch (const engine::OracleError& e) {
      apiCode = e.Code();
    }
  });
  for (size_t i = 0; i < ps.size(); ++i) {
    ASSERT_TRUE(ps[i]->waitForFinished(120000)) << kStatements[i].sql;
    const QString out = QString::fromUtf8(ps[i]->readAllStandardOutput());
    EXPECT_EQ(ps[i]->exitCode(), 1) << kStatements[i].sql;
    EXPECT_TRUE(out.startsWith(QLatin1String("ERROR: ORA-00054: "))) << kStatements[i].sql << "\n" << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String(kStatements[i].object))) << out.toStdString();
  }
  api.join();
  EXPECT_EQ(apiCode, 54);
  holder_->Rollback();
  for (const auto& a : kStatements) EXPECT_EQ(countIn(db_, a.check), 0) << a.sql;
  EXPECT_EQ(countIn(db_, "SELECT COUNT(*) FROM \"SYS.USERS\" WHERE USERNAME = 'U_API'"), 0);
  EXPECT_THROW(database_->Connect(QStringLiteral("U_SHIFT"), QStringLiteral("pw2")), engine::OracleError);
}

// Oracle's passwords are case-sensitive: one written without quotes is kept as
// written (and stored only as its hash).
TEST(Passwords, KeepTheirCaseAsWritten) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("erp.db"));
  auto init = testsupport::RunConsole({QStringLiteral("--init"), db},
                                      "CREATE USER U_CASE IDENTIFIED BY pw1;\nCREATE USER U_MIXED IDENTIFIED BY Pw1;\n"
                                      "CREATE USER U_ALTERED IDENTIFIED BY x;\nALTER USER U_ALTERED IDENTIFIED BY NovaSenha;\n");
  ASSERT_EQ(init.status, 0) << init.out.toStdString();
  auto database = engine::Database::Open(db);
  const struct {
    const char* user;
    const char* password;
    bool logsIn;
  } logins[] = {{"U_CASE", "pw1", true},          {"U_CASE", "PW1", false},       {"U_MIXED", "Pw1", true},
                {"U_MIXED", "pw1", false},        {"U_ALTERED", "NovaSenha", true}, {"U_ALTERED", "NOVASENHA", false}};
  for (const auto& l : logins) {
    bool in = true;
    try {
      database->Connect(QString::fromLatin1(l.user), QString::fromLatin1(l.password))->Close();
    } catch (const engine::OracleError& e) {
      EXPECT_EQ(e.Code(), 1017);
      in = false;
    }
    EXPECT_EQ(in, l.logsIn) << l.user << " " << l.password;
  }
  EXPECT_EQ(countIn(db, "SELECT COUNT(*) FROM \"SYS.USERS\" WHERE PASSWORD_HASH LIKE '%pw1%' OR PASSWORD_HASH LIKE '%PW1%' "
                        "OR length(PASSWORD_HASH) <> 64"),
            0);
}

}  // namespace
