// Two programs writing one database file at once, as two workstations do: each
// is the console, a process of its own with its own connection, running the
// same script of many short transactions, so that their writes overlap.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/engine/Engine.h"
#include "support/test_support.h"

namespace {

using Run = testsupport::ConsoleRun;

Run runConsole(const QString& db, const QByteArray& script) { return testsupport::RunConsole({db}, script); }

// A new database with one counter row at 0.
QString counterDatabase(const QTemporaryDir& dir) {
  QString db = dir.filePath(QStringLiteral("erp.db"));
  QProcess p;
  p.start(testsupport::ConsolePath(), {QStringLiteral("--init"), db});
  p.waitForStarted();
  p.write("CREATE TABLE KESTO.CONTADOR (ID NUMBER(5) PRIMARY KEY, V NUMBER(10));\n"
          "INSERT INTO KESTO.CONTADOR VALUES (1, 0);\n");
  p.closeWriteChannel();
  p.waitForFinished(60000);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
  return db;
}

// Runs `block` `times` times in each of two console processes started together.
std::pair<Run, Run> bothAtOnce(const QTemporaryDir& dir, const QString& db, const QByteArray& block, int times) {
  QFile script(dir.filePath(QStringLiteral("script.sql")));
  EXPECT_TRUE(script.open(QIODevice::WriteOnly));
  for (int i = 0; i < times; ++i) script.write(block);
  script.close();
  QProcess a, b;
  for (QProcess* p : {&a, &b}) p->start(testsupport::ConsolePath(), {db, script.fileName()});
  for (QProcess* p : {&a, &b}) p->waitForFinished(120000);
  return {{a.exitCode(), QString::fromUtf8(a.readAllStandardOutput()), QString::fromUtf8(a.readAllStandardError())},
          {b.exitCode(), QString::fromUtf8(b.readAllStandardOutput()), QString::fromUtf8(b.readAllStandardError())}};
}

std::string counter(const QString& db) { return runConsole(db, "SELECT V FROM KESTO.CONTADOR WHERE ID = 1;\n").out.toStdString(); }

constexpr int kTimes = 1500;

// Both processes run every block without a failure, and every block counted.
void expectEveryBlockCounted(const char* block) {
  QTemporaryDir dir;
  QString db = counterDatabase(dir);
  auto [a, b] = bothAtOnce(dir, db, block, kTimes);
  EXPECT_EQ(a.status, 0) << a.out.left(400).toStdString();
  EXPECT_EQ(b.status, 0) << b.out.left(400).toStdString();
  EXPECT_EQ(counter(db), "V\n" + std::to_string(2 * kTimes) + "\n");
}

}  // namespace

// A block that reads before it writes waits for the other writer, as a plain
// statement does, instead of failing with ORA-00054.
TEST(TwoWriters, BlocksWaitForTheOtherWriter) {
  expectEveryBlockCounted(
      "DECLARE n NUMBER;\nBEGIN\n  SELECT COUNT(*) INTO n FROM KESTO.CONTADOR;\n"
      "  UPDATE KESTO.CONTADOR SET V = V + 1 WHERE ID = 1;\nEND;\n/\n");
}

// "SELECT ... FOR UPDATE, UPDATE, COMMIT" loops serialise: no update is lost
// and none fails.
TEST(TwoWriters, SelectForUpdateSerialisesReadModifyWrite) {
  expectEveryBlockCounted(
      "DECLARE atual NUMBER;\nBEGIN\n  SELECT V INTO atual FROM KESTO.CONTADOR WHERE ID = 1 FOR UPDATE;\n"
      "  UPDATE KESTO.CONTADOR SET V = atual + 1 WHERE ID = 1;\n  COMMIT;\nEND;\n/\n");
}

// A writer in another process waits for this one's open transaction for the
// busy timeout, then gives up saying which object it could not write; it
// connected and read meanwhile, and writes once the transaction has ended.
TEST(TwoWriters, TheWriterThatGivesUpNamesTheLockedObject) {
  QTemporaryDir dir;
  QString db = counterDatabase(dir);
  auto holder = engine::Database::Open(db)->ConnectInternal();
  holder->StartTransaction();
  holder->Execute(QStringLiteral("INSERT INTO KESTO.CONTADOR VALUES (2, 0)"));
  auto other = runConsole(db, "SELECT COUNT(*) N FROM KESTO.CONTADOR;\nUPDATE KESTO.CONTADOR SET V = V + 1 WHERE ID = 1;\n");
  EXPECT_EQ(other.status, 1);
  EXPECT_TRUE(other.out.startsWith(QStringLiteral("N\n1\nERROR: ORA-00054: "))) << other.out.toStdString();
  EXPECT_TRUE(other.out.contains(QStringLiteral("KESTO.CONTADOR"))) << other.out.toStdString();
  holder->Commit();
  EXPECT_EQ(runConsole(db, "UPDATE KESTO.CONTADOR SET V = V + 1 WHERE ID = 1;\n").status, 0);
  EXPECT_EQ(counter(db), "V\n1\n");
}
