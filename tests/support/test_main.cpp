// Test programs run with a QApplication, offscreen unless told otherwise, so
// forms and printing work without a display.
//
// Each test program gets a temporary folder of its own as TMPDIR: the library
// keeps label files, port settings and its working folder under the system's
// temporary folder, and test programs that run side by side (ctest -j) would
// otherwise see, and clean up, each other's files. Pictures still go to the
// one artefact folder under the real temporary folder.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

#include "support/ErpTestDatabase.h"
#include "support/PgTestServer.h"

namespace {
// A program's run on the test server (QV_TEST_STORAGE=server) on a machine
// told it has none (QV_NO_SERVER=1): every case is skipped with the reason,
// as each server test is, rather than failing for want of a server.
class NoServerForThisRun : public ::testing::Environment {
 public:
  void SetUp() override {
    const testsupport::PgServerSetting server = testsupport::PgServer();
    if (testsupport::DefaultErpStorage() == testsupport::ErpStorage::Server &&
        server.state == testsupport::PgServerSetting::State::Skip)
      GTEST_SKIP() << server.message.toStdString()
                   << ": this machine has no PostgreSQL server, so this run on the test server cannot run";
  }
};
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QV_ARTIFACT_DIR"))
    qputenv("QV_ARTIFACT_DIR", QFile::encodeName(QDir::tempPath() + QStringLiteral("/quorvane-artifacts")));
  QTemporaryDir own(QDir::tempPath() + QStringLiteral("/qv-test-XXXXXX"));
  if (own.isValid()) {
    // Others may pass through (a test runs a tool as another user on a file
    // in a folder of its own here), not list it.
    QFile::setPermissions(own.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ExeGroup | QFileDevice::ExeOther);
    qputenv("TMPDIR", QFile::encodeName(own.path()));
  }
  // CTest runs a long program as GoogleTest shards (the environment's shard
  // index). A run that names its cases (a test starting the program again
  // as a second station or a child process) runs them whatever its parent's
  // shard is.
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--gtest_filter=", 15) == 0) {
      qunsetenv("GTEST_TOTAL_SHARDS");
      qunsetenv("GTEST_SHARD_INDEX");
    }
  }
  int status = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new NoServerForThisRun);
    status = RUN_ALL_TESTS();
  }
  return status;
}
