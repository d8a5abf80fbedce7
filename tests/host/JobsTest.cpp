// Label jobs and the library: their own connection after the handshake, and
// the release that waits for them.

#include <QObject>
#include <latch>
#include <mutex>

#include "host/HostBridgeFixture.h"
#include "platform/ui/Dialogs.h"
#include "support/JobThread.h"
#include "support/PgTestServer.h"
#include "ui/UiTestSupport.h"

namespace {

class HostJobsTest : public HostBridgeTest {
 protected:
  // The rows the host writes before DBSync, for a connection of this test's
  // user; on a server the SERVER NAME is a station's connection string, which
  // names no administrator (the job's connection logs in as the user alone).
  void SyncWithConnectionRows() {
    Row("*BDE*SERVER NAME",
        erp.Storage() == testsupport::ErpStorage::Server ? testsupport::PgStationConnectionString(erp.FileName())
                                                          : erp.FileName(),
        1);
    Row("*BDE*USER NAME", erp.user, 2);
    Row("*BDE*PASSWORD", erp.password, 3);
    Row("*BDE*DEFAULT COMPANY", "7", 4);
    Sync();
  }
};

TEST_F(HostJobsTest, AJobAfterTheHandshakeRunsOnItsOwnConnectionWithRoleNlsAndCompany) {
  SyncWithConnectionRows();
  std::shared_ptr<engine::Session> own;
  testsupport::RunJob([&] { own = TDatabase::Find(kDataBaseName)->Session(); });
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own.get(), erp.session.get());
  EXPECT_EQ(Db().Handle(), erp.session.get()) << "the library still works on the host's connection";
  EXPECT_EQ(own->User(), erp.user);
  EXPECT_TRUE(own->EnabledRoles().contains("KESTO_USER"));
  EXPECT_EQ(own->Nls().dateFormat, "DD/MM/YYYY HH24:MI:SS");
  EXPECT_EQ(own->PackageVariable("KESTO.PKG_KESTO.EMPRESA").AsDouble(), 7);
}

// The job's message waits for the main thread, and the main thread is in
// LibExit: the release answers it, lets the job finish its work on
// "Data_Base", and only then frees the data module.
TEST_F(HostJobsTest, LibExitWaitsForAJobBlockedInAMessage) {
  SyncWithConnectionRows();
  ScriptedUi script;
  script.ExpectMessage(mrOk).Text(QStringLiteral("Etiqueta 00001234 impressa"));
  std::mutex m;
  QStringList events;
  auto note = [&](const QString& e) {
    std::lock_guard lock(m);
    events << e;
  };
  QObject::connect(DataModule_Library, &QObject::destroyed, [&] { note("data module freed"); });
  std::latch asking(1);
  auto* job = new testsupport::JobThread(
      [&] {
        asking.count_down();
        MessageDlg(QStringLiteral("Etiqueta 00001234 impressa"), TMsgDlgType::mtInformation, mbOK);
        note(TThread::CurrentThread()->Terminated() ? "answered, asked to stop" : "answered");
        try {
          TQuery q;
          q.DatabaseName = kDataBaseName;
          q.SQL.Add("SELECT COUNT(*) FROM KESTO_VEN.ENTIDADE");
          q.Open();
          note("job's last query");
        } catch (const Exception& e) {
          note("job's query failed: " + e.Message());
        }
      },
      true);
  job->SetFreeOnTerminate(true);
  job->Start();
  asking.wait();
  library::LibExit();
  EXPECT_EQ(events, (QStringList{"answered, asked to stop", "job's last query", "data module freed"}));
  EXPECT_EQ(TThread::RunningCount(), 0);
  ASSERT_EQ(script.Shown(ui::ShownKind::Message).size(), 1);
  EXPECT_TRUE(script.Shown(ui::ShownKind::Message)[0].fromWorkerThread);
}

}  // namespace
