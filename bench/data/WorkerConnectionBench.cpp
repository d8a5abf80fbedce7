// A statement through the dataset layer on "Data_Base" from a job thread (its
// worker connection) against the same statement from the main thread (the
// adopted connection): a query by key, opened, read and closed.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <functional>

#include "platform/data/DBTables.h"
#include "platform/rtl/Threads.h"

namespace {
constexpr int kBoxes = 10000;

struct WorkerBenchBase {
  QTemporaryDir dir;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> host;
  TDatabase dataBase;
  WorkerBenchBase() {
    const QString file = dir.filePath(QStringLiteral("erp.db"));
    db = engine::Database::Open(file, true);
    engine::Database::Initialize(db);
    db->CreateRole(QStringLiteral("KESTO_USER"), QString());
    db->CreateUser(QStringLiteral("BENCH"), QStringLiteral("bench-pass"), {QStringLiteral("KESTO_USER")});
    auto admin = db->ConnectInternal();
    admin->Execute(QStringLiteral("CREATE TABLE KESTO.BENCH_CAIXA (ID NUMBER(9) PRIMARY KEY, NUMERO_CAIXA VARCHAR2(20))"));
    admin->StartTransaction();
    for (int i = 0; i < kBoxes; ++i)
      admin->Execute(QStringLiteral("INSERT INTO KESTO.BENCH_CAIXA VALUES (:1, :2)"),
                     {{QStringLiteral("1"), i}, {QStringLiteral("2"), QString::number(10000000 + i)}});
    admin->Commit();
    admin->Close();
    host = db->Connect(QStringLiteral("BENCH"), QStringLiteral("bench-pass"));
    dataBase.SetDatabaseName(QStringLiteral("Data_Base"));
    dataBase.Params().SetText(QStringLiteral("SERVER NAME=%1\nUSER NAME=BENCH\nPASSWORD=bench-pass").arg(file));
    dataBase.SetHandle(host.get());
  }
};

WorkerBenchBase& workerBenchBase() {
  static WorkerBenchBase base;
  return base;
}

void selectBox(int id) {
  TQuery q;
  q.SQL.Add(QStringLiteral("SELECT NUMERO_CAIXA FROM KESTO.BENCH_CAIXA WHERE ID = :ID"));
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  q.Open();
  benchmark::DoNotOptimize(q.Fields(0)->AsString());
}

// The first statement (a worker's connect, the statement's translation) is
// not timed.
void runStatements(benchmark::State& state) {
  selectBox(0);
  int i = 0;
  for (auto _ : state) selectBox(i++ % kBoxes);
}

class BenchJob : public TThread {
 public:
  explicit BenchJob(std::function<void()> work) : TThread(false), work_(std::move(work)) {}

 protected:
  void Execute() override { work_(); }

 private:
  std::function<void()> work_;
};

void BM_StatementOnMainConnection(benchmark::State& state) {
  workerBenchBase();
  runStatements(state);
}
BENCHMARK(BM_StatementOnMainConnection)->UseRealTime();

// The loop runs inside one job: the statements go to the job's worker connection.
void BM_StatementOnWorkerConnection(benchmark::State& state) {
  WorkerBenchBase& base = workerBenchBase();
  auto* job = TThread::Create<BenchJob>([&] { runStatements(state); });
  job->WaitFor();
  delete job;
  if (base.dataBase.WorkerConnectionCount() != 1) state.SkipWithError("the job did not use one worker connection");
}
BENCHMARK(BM_StatementOnWorkerConnection)->UseRealTime();

}  // namespace
