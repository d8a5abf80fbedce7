// Databases seen from other threads: job threads on worker connections of
// their own (set up as the database's own connects are, reused by the jobs
// that follow), the parameters other threads read, and a database freed while
// another thread's statement still runs on it.

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "QtPrinters.h"
#include "platform/data/DBTables.h"
#include "platform/engine/Routines.h"
#include "support/ErpTestDatabase.h"
#include "support/JobThread.h"

using testsupport::ErpTestDatabase;
using testsupport::RunJob;

namespace {

// "Data_Base" as DBSync leaves it: adopted from the host's connection, with
// the host's connection parameters. Its connect set-up sets company 7.
struct AdoptedDataBase {
  ErpTestDatabase erp;
  TDatabase db;
  std::atomic<int> setUps{0};
  AdoptedDataBase() {
    db.SetDatabaseName(QStringLiteral("Data_Base"));
    db.Params().SetText(QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3")
                            .arg(erp.FileName(), erp.user, erp.password));
    db.AfterConnect = [this](TDatabase& d) {
      ++setUps;
      TQuery q;
      q.DatabaseName = d.DatabaseName();
      q.SQL.Add(QStringLiteral("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(7); END;"));
      q.ExecSQL();
    };
    db.SetHandle(erp.session.get());
  }
};

void ExecOn(const QString& sql) {
  TQuery q;
  q.SQL.Add(sql);
  q.ExecSQL();
}

int EntityCount() {
  TQuery q;
  q.SQL.Add(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ENTIDADE"));
  q.Open();
  return q.Fields(0)->AsInteger();
}

TEST(WorkerConnections, AJobSeesCommittedRowsNeverTheFormsUnsavedOnes) {
  AdoptedDataBase base;
  ExecOn(QStringLiteral("INSERT INTO KESTO_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, 'Gravada')"));
  base.db.StartTransaction();
  ExecOn(QStringLiteral("INSERT INTO KESTO_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (2, 'Em edição')"));

  int seen = -1;
  std::shared_ptr<engine::Session> jobSession;
  RunJob([&] {
    seen = EntityCount();
    jobSession = base.db.Session();
  });
  EXPECT_EQ(seen, 1) << "the form's unsaved row is not the job's";
  ASSERT_NE(jobSession, nullptr);
  EXPECT_NE(jobSession.get(), base.erp.session.get());
  EXPECT_EQ(jobSession->User(), base.erp.user);
  // Set up by the database's AfterConnect on the job's connection, not on the host's.
  EXPECT_EQ(jobSession->PackageVariable(QStringLiteral("KESTO.PKG_KESTO.EMPRESA")).AsInteger(), 7);
  EXPECT_TRUE(base.erp.session->PackageVariable(QStringLiteral("KESTO.PKG_KESTO.EMPRESA")).IsNull());
  EXPECT_TRUE(base.db.InTransaction()) << "the form's transaction is untouched";
  EXPECT_EQ(EntityCount(), 2);

  base.db.Commit();
  RunJob([&] { seen = EntityCount(); });
  EXPECT_EQ(seen, 2);
}

TEST(WorkerConnections, JobsInARowReuseOneConnectionUntilTheDatabaseChanges) {
  AdoptedDataBase base;
  std::vector<std::shared_ptr<engine::Session>> sessions;
  for (int i = 0; i < 50; ++i)
    RunJob([&] {
      EntityCount();
      sessions.push_back(base.db.Session());
    });
  ASSERT_EQ(sessions.size(), 50u);
  for (const auto& s : sessions) EXPECT_EQ(s, sessions.front());
  EXPECT_NE(sessions.front().get(), base.erp.session.get());
  EXPECT_EQ(base.setUps.load(), 1);
  EXPECT_EQ(base.db.WorkerConnectionCount(), 1);

  // A job that leaves its transaction open takes its work with it; the next
  // job starts clean on the same connection.
  RunJob([&] {
    base.db.StartTransaction();
    ExecOn(QStringLiteral("INSERT INTO KESTO_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (3, 'Sem commit')"));
  });
  bool inTransaction = true;
  int seen = -1;
  RunJob([&] {
    inTransaction = base.db.InTransaction();
    seen = EntityCount();
    sessions.push_back(base.db.Session());
  });
  EXPECT_FALSE(inTransaction);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(sessions.back(), sessions.front());

  // New parameters (DBSync) and closing retire the idle connection; the next
  // job connects anew with what the database holds then.
  base.db.Params().SetValue(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("2"));
  EXPECT_EQ(base.db.WorkerConnectionCount(), 0);
  EXPECT_FALSE(sessions.front()->IsOpen());
  RunJob([&] { sessions.push_back(base.db.Session()); });
  EXPECT_NE(sessions.back(), sessions.front());
  EXPECT_EQ(base.setUps.load(), 2);
  base.db.Close();
  EXPECT_EQ(base.db.WorkerConnectionCount(), 0);
  EXPECT_FALSE(sessions.back()->IsOpen());
}

TEST(WorkerConnections, AConnectionThatCannotBeSetUpIsNotUsed) {
  AdoptedDataBase base;
  base.db.AfterConnect = [](TDatabase&) {
    throw EDatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role"));
  };
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      RunJob([] { EntityCount(); });
      ADD_FAILURE() << "a job ran on a connection without its set-up";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("ORA-01979"))) << e.Message().toStdString();
    }
  }
  EXPECT_EQ(base.db.WorkerConnectionCount(), 0);
  // Parameters that do not log in fail the job without the password in the message.
  base.db.AfterConnect = nullptr;
  base.db.Params().SetValue(QStringLiteral("PASSWORD"), QStringLiteral("senha-errada-123"));
  try {
    RunJob([] { EntityCount(); });
    ADD_FAILURE() << "connected with a wrong password";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("ORA-01017"))) << e.Message().toStdString();
    EXPECT_FALSE(e.Message().contains(QStringLiteral("senha-errada-123")));
  }
}

// Another thread reads the parameters as they stood before a change or after
// it, never halfway (DBSync replaces them all in one bracket).
TEST(DatabaseThreads, ParametersSeenFromAnotherThreadAreNeverHalfChanged) {
  TDatabase db;
  db.Params().SetText(QStringLiteral("SERVER NAME=erp.db\nUSER NAME=QUORVANE"));
  auto readElsewhere = [&db] {
    QString seen;
    std::thread([&] {
      seen = db.ParamValue(QStringLiteral("SERVER NAME")) + u'|' + db.ParamValue(QStringLiteral("USER NAME"));
    }).join();
    return seen;
  };
  db.Params().BeginUpdate();
  db.Params().Clear();
  EXPECT_EQ(readElsewhere(), QStringLiteral("erp.db|QUORVANE"));
  db.Params().Add(QStringLiteral("SERVER NAME=outro.db"));
  db.Params().Add(QStringLiteral("USER NAME=OPERADOR"));
  EXPECT_EQ(readElsewhere(), QStringLiteral("erp.db|QUORVANE"));
  db.Params().EndUpdate();
  EXPECT_EQ(readElsewhere(), QStringLiteral("outro.db|OPERADOR"));
}

// A routine that holds its statement until the database it runs on is freed.
std::atomic<std::latch*> statementInside{nullptr};
const engine::RoutineRegistrar registerHoldUntilFreed([](engine::RoutineRegistry& r) {
  engine::RoutineDef def;
  def.name = QStringLiteral("KESTO.TESTE_SEGURA_ATE_LIBERAR");
  def.function = true;
  def.returns = engine::ColumnKind::Integer;
  def.body = [](engine::Session&, std::vector<Variant>&) -> Variant {
    statementInside.load()->count_down();
    while (TDatabase::Find(QStringLiteral("Base_Liberada"))) std::this_thread::yield();
    return 1;
  };
  r.Register(def);
});

TEST(DatabaseThreads, FreeingADatabaseWaitsForAStatementOfAnotherThread) {
  ErpTestDatabase erp;
  auto* db = new TDatabase;
  db->SetDatabaseName(QStringLiteral("Base_Liberada"));
  db->SetHandle(erp.session.get());
  std::latch inside(1), freed(1);
  statementInside = &inside;
  int value = 0;
  QString afterwards;
  std::thread job([&] {
    TQuery q;
    q.DatabaseName = QStringLiteral("Base_Liberada");
    q.SQL.Add(QStringLiteral("SELECT KESTO.TESTE_SEGURA_ATE_LIBERAR() V FROM DUAL"));
    q.Open();
    value = q.Fields(0)->AsInteger();
    freed.wait();
    try {
      q.Close();
      q.Open();
    } catch (const EDatabaseError& e) {
      afterwards = e.Message();
    }
  });
  inside.wait();
  delete db;  // the statement in flight ends first
  freed.count_down();
  job.join();
  EXPECT_EQ(value, 1);
  EXPECT_EQ(afterwards, QStringLiteral("Database 'Base_Liberada' not found"));
  statementInside = nullptr;
}

}  // namespace
