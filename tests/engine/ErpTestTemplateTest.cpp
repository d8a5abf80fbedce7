// The test databases' templates, which the programs of a CTest run share: a
// test's rows never reach another test's database, in its own program or in
// another program that copies the same template.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include "support/ErpTestDatabase.h"

namespace {

int MarkedRows(const testsupport::ErpTestDatabase& erp) {
  return erp.Connect()
      ->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.CONFIG_KESTO WHERE ID_CONFIG_KESTO = 77"))
      .rows[0][0]
      .AsInteger();
}

}  // namespace

// The other program: a fresh test database, copied from the template the
// first program's test made.
TEST(ErpTestTemplate, DISABLED_SeesNoOtherTestsRows) {
  testsupport::ErpTestDatabase erp(testsupport::ErpStorage::File);
  EXPECT_EQ(MarkedRows(erp), 0);
}

TEST(ErpTestTemplate, ATestsRowsReachNoOtherTestsDatabaseInItsProgramOrAnother) {
  testsupport::ErpTestDatabase mine(testsupport::ErpStorage::File);
  mine.RunScript(QStringLiteral("INSERT INTO KESTO.CONFIG_KESTO (ID_CONFIG_KESTO) VALUES (77);"));
  ASSERT_EQ(MarkedRows(mine), 1) << "the row is committed";
  const QString shared = qEnvironmentVariable("QV_TEST_TEMPLATE_DIR");
  if (!shared.isEmpty())
    EXPECT_FALSE(QDir(shared).entryList({QStringLiteral("erp-*.db")}, QDir::Files).isEmpty())
        << "the template is in the run's folder: " << shared.toStdString();

  const testsupport::ErpTestDatabase next(testsupport::ErpStorage::File);
  EXPECT_EQ(MarkedRows(next), 0) << "another test of this program";

  QProcess other;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QString::fromLatin1(testsupport::kErpTestFileVariable));
  other.setProcessEnvironment(env);
  other.setProcessChannelMode(QProcess::MergedChannels);
  other.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"),
               QStringLiteral("--gtest_filter=ErpTestTemplate.DISABLED_SeesNoOtherTestsRows")});
  ASSERT_TRUE(other.waitForFinished(120000));
  EXPECT_EQ(other.exitCode(), 0) << "another program of the run: " << other.readAll().toStdString();
}
