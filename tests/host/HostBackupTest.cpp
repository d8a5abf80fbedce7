// A live station file backed up as the README says, with SQLite's own
// program: `sqlite3 FILE "VACUUM INTO 'COPY'"` while another process (this
// program again, running HostBackup.DISABLED_Records) records 200 boxes on
// the file, each committed on its own; then, every station ended, the copy
// restored over the file with `sqlite3 FILE ".restore COPY"`. The restored
// file opens and holds every box committed before the copy began, each with
// its lot, and no box but those committed.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "hostsim/ErpSession.h"
#include "support/TcpDevicePeer.h"
#include "support/test_support.h"

namespace {

constexpr int kBoxes = 200;

QString Box(int n) { return QStringLiteral("9%1").arg(n, 7, 10, QLatin1Char('0')) + QStringLiteral("001"); }

// The boxes the recorder says it committed, in order.
QStringList Committed(const QString& file) {
  return testsupport::ReadTextFile(file).split(u'\n', Qt::SkipEmptyParts);
}

// The first column of the first row.
int Number(engine::Session& session, const QString& sql) {
  const engine::Result r = session.Execute(sql);
  return r.rows.empty() ? -1 : r.rows[0][0].AsInteger();
}

// The sqlite3 program on the file, as the README runs it: with umask 077, so
// that a copy, which holds the users' password hashes too, is its owner's only.
testsupport::ConsoleRun Sqlite(const QString& file, const QString& command) {
  return testsupport::RunCommand({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("umask 077 && sqlite3 \"$0\" \"$1\""),
                                  file, command},
                                 QByteArray());
}

}  // namespace

// The station that records: one box row a time into the demo transfer's
// reception (its row hook makes the box's lot), committed, then told.
TEST(HostBackup, DISABLED_Records) {
  const QString file = qEnvironmentVariable("QV_BACKUP_DATABASE");
  ASSERT_FALSE(file.isEmpty()) << "run by ACopyTakenWhileAStationRecordsHoldsEveryCommittedBox only";
  QFile told(qEnvironmentVariable("QV_BACKUP_TOLD"));
  ASSERT_TRUE(told.open(QIODevice::WriteOnly | QIODevice::Append));
  auto session = engine::Database::Open(file)->ConnectInternal();
  const int recepcao = Number(*session, QStringLiteral("SELECT ID_RECEPCAO_PRODUTO FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE NUMERO_ROMANEIO = '5301'"));
  const int produto = Number(*session, QStringLiteral("SELECT MIN(SEQUENCIAL_PRODUTO) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO"
                                                      " WHERE SEQUENCIAL_ROMANEIO = 5301"));
  ASSERT_GT(recepcao, 0);
  const QString copied = qEnvironmentVariable("QV_BACKUP_COPIED");
  for (int n = 1; n <= kBoxes; ++n) {
    // The last box waits for the copy's end, so that the copy is taken while
    // boxes still come however slowly the copy runs on a busy machine.
    if (n == kBoxes)
      ASSERT_TRUE(testsupport::WaitUntil([&] { return QFile::exists(copied); }, 60000)) << "the copy never ended";
    session->StartTransaction();
    session->Execute(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                                    " SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO, NOME_TERMINAL) VALUES (:ID, :RECEPCAO,"
                                    " :PRODUTO, :CAIXA, 1, 18.4, 'ESTACAO01')"),
                     {{QStringLiteral("ID"), 900000 + n},
                      {QStringLiteral("RECEPCAO"), recepcao},
                      {QStringLiteral("PRODUTO"), produto},
                      {QStringLiteral("CAIXA"), Box(n)}});
    session->Commit();
    told.write((Box(n) + u'\n').toUtf8());
    told.flush();
    // A reader's pace, so that the copy is taken while boxes still come.
    QThread::msleep(5);
  }
  session->Close();
}

TEST(HostBackup, ACopyTakenWhileAStationRecordsHoldsEveryCommittedBox) {
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
      << "the sqlite3 program (Debian package sqlite3, installed by scripts/setup.sh)";
  QTemporaryDir folder;
  hostsim::ConnectionOptions options;
  options.database = folder.filePath(QStringLiteral("estacao.db"));
  options.user = QStringLiteral("QUORVANE");
  options.password = QStringLiteral("host-backup-test");
  hostsim::OpenOrCreateDatabase(options);  // the demo database a station's first run builds
  const QString told = folder.filePath(QStringLiteral("gravadas"));
  const QString copy = folder.filePath(QStringLiteral("copia.db"));

  QProcess recorder;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QV_BACKUP_DATABASE"), options.database);
  env.insert(QStringLiteral("QV_BACKUP_TOLD"), told);
  const QString copied = folder.filePath(QStringLiteral("copiada"));
  env.insert(QStringLiteral("QV_BACKUP_COPIED"), copied);
  recorder.setProcessEnvironment(env);
  recorder.setProcessChannelMode(QProcess::MergedChannels);
  recorder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=HostBackup.DISABLED_Records")});
  ASSERT_TRUE(recorder.waitForStarted());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Committed(told).size() >= 40 || recorder.state() != QProcess::Running; }, 60000));
  const QStringList before = Committed(told);
  ASSERT_GE(before.size(), 40) << recorder.readAll().toStdString();
  const testsupport::ConsoleRun backup = Sqlite(options.database, QStringLiteral("VACUUM INTO '%1'").arg(copy));
  const int after = int(Committed(told).size());
  QFile(copied).open(QIODevice::WriteOnly);
  ASSERT_EQ(backup.status, 0) << backup.err.toStdString();
  EXPECT_LT(after, kBoxes) << "the copy was taken while the station recorded";
  ASSERT_TRUE(recorder.state() == QProcess::NotRunning || recorder.waitForFinished(60000));
  EXPECT_EQ(recorder.exitCode(), 0) << recorder.readAll().toStdString();
  ASSERT_EQ(Committed(told).size(), kBoxes);
  EXPECT_EQ(QFile::permissions(copy) & (QFile::ReadGroup | QFile::ReadOther), 0) << "the copy holds password hashes too";

  // Every station of the file ended: the copy goes back over it.
  const testsupport::ConsoleRun restore = Sqlite(options.database, QStringLiteral(".restore '%1'").arg(copy));
  ASSERT_EQ(restore.status, 0) << restore.err.toStdString();
  EXPECT_EQ(Sqlite(options.database, QStringLiteral("PRAGMA integrity_check")).out.trimmed(), QStringLiteral("ok"));
  auto session = engine::Database::Open(options.database)->ConnectInternal();
  const engine::Result rows = session->Execute(
      QStringLiteral("SELECT I.NUMERO_CAIXA, (SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA L"
                     " WHERE L.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO)"
                     " FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I WHERE I.ID_ITEM_RECEPCAO_PRODUTO > 900000"));
  QSet<QString> restored;
  for (const auto& row : rows.rows) {
    restored.insert(row[0].AsString());
    EXPECT_EQ(row[1].AsInteger(), 1) << "box " << row[0].AsString().toStdString() << " with its lot";
  }
  for (const QString& box : before) EXPECT_TRUE(restored.contains(box)) << box.toStdString() << " committed before the copy";
  EXPECT_LE(restored.size(), after) << "only boxes committed by the end of the copy";
  session->Close();
}
