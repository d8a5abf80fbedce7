// Opening a 100,000-row query and reading every field of every row, through the
// dataset layer on the ERP database engine, against the same loop written
// straight on SQLite (values made into the same Qt strings and doubles).
//
// Warm: the loop repeated in one process. Cold: each repetition is the first
// open in a new process (this program started again with --cold-child, so its
// heap, SQLite's page cache and the engine's statement cache start empty); the
// child times only the open and the read, after its connection is made, and
// hands the time back through a pipe. The file itself is in the system's cache
// for both sides alike.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/data/DBTables.h"

namespace {
constexpr int kRows = 100000;

QString rowText(int i) { return QStringLiteral("CAIXA %1 RECEBIDA").arg(i, 8, 10, QChar(u'0')); }

struct Files {
  QTemporaryDir dir;
  QString engineFile, rawFile;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;
  Files() {
    engineFile = dir.filePath(QStringLiteral("erp.db"));
    rawFile = dir.filePath(QStringLiteral("raw.db"));
    db = engine::Database::Open(engineFile, true);
    session = db->ConnectInternal();
    session->Execute(QStringLiteral(
        "CREATE TABLE BENCH_CAIXA (ID NUMBER(9), NUMERO_CAIXA VARCHAR2(20), PESO NUMBER(12,3), "
        "DATA_PRODUCAO DATE, OBSERVACAO VARCHAR2(60))"));
    session->StartTransaction();
    for (int i = 0; i < kRows; ++i)
      session->Execute(QStringLiteral("INSERT INTO BENCH_CAIXA VALUES (:1, :2, :3, :4, :5)"),
                       {{QStringLiteral("1"), i}, {QStringLiteral("2"), QString::number(10000000 + i)},
                        {QStringLiteral("3"), 12.5 + i % 100}, {QStringLiteral("4"), Variant::FromDate(45000 + i % 365)},
                        {QStringLiteral("5"), rowText(i)}});
    session->Commit();

    sqlite3* raw = nullptr;
    sqlite3_open(rawFile.toUtf8().constData(), &raw);
    sqlite3_exec(raw,
                 "CREATE TABLE BENCH_CAIXA (ID INTEGER, NUMERO_CAIXA TEXT, PESO REAL, DATA_PRODUCAO REAL, "
                 "OBSERVACAO TEXT); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO BENCH_CAIXA VALUES (?, ?, ?, ?, ?)", -1, &ins, nullptr);
    for (int i = 0; i < kRows; ++i) {
      const QByteArray caixa = QString::number(10000000 + i).toUtf8(), obs = rowText(i).toUtf8();
      sqlite3_bind_int(ins, 1, i);
      sqlite3_bind_text(ins, 2, caixa.constData(), int(caixa.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(ins, 3, 12.5 + i % 100);
      sqlite3_bind_double(ins, 4, 45000 + i % 365);
      sqlite3_bind_text(ins, 5, obs.constData(), int(obs.size()), SQLITE_TRANSIENT);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(raw, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }
};

Files& files() {
  static Files f;
  return f;
}

// One open and read of the whole query through a dataset; the rows read.
long long openAndReadQuery() {
  TQuery q;
  q.DatabaseName = QStringLiteral("Bench_Base");
  q.SQL.Add(QStringLiteral("SELECT ID, NUMERO_CAIXA, PESO, DATA_PRODUCAO, OBSERVACAO FROM BENCH_CAIXA"));
  q.Open();
  std::vector<TField*> fields;
  for (int i = 0; i < q.FieldCount(); ++i) fields.push_back(q.Fields(i));
  long long rows = 0;
  while (!q.Eof()) {
    for (TField* field : fields) benchmark::DoNotOptimize(field->Value());
    ++rows;
    q.Next();
  }
  return rows;
}

// The same read straight on SQLite.
long long rawRead(sqlite3* raw) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, "SELECT ID, NUMERO_CAIXA, PESO, DATA_PRODUCAO, OBSERVACAO FROM BENCH_CAIXA", -1, &st, nullptr);
  long long rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
    benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                               sqlite3_column_bytes(st, 1)));
    benchmark::DoNotOptimize(sqlite3_column_double(st, 2));
    benchmark::DoNotOptimize(sqlite3_column_double(st, 3));
    benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)),
                                               sqlite3_column_bytes(st, 4)));
    ++rows;
  }
  sqlite3_finalize(st);
  return rows;
}

void BM_QueryOpenAndReadEveryField(benchmark::State& state) {
  Files& f = files();
  TDatabase db;
  db.SetDatabaseName(QStringLiteral("Bench_Base"));
  db.SetHandle(f.session.get());
  for (auto _ : state)
    if (openAndReadQuery() != kRows) state.SkipWithError("wrong row count");
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawSqliteReadEveryField(benchmark::State& state) {
  Files& f = files();
  sqlite3* raw = nullptr;
  sqlite3_open_v2(f.rawFile.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  for (auto _ : state)
    if (rawRead(raw) != kRows) state.SkipWithError("wrong row count");
  sqlite3_close(raw);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The child of a cold run: connects, then times the first open and read.
int coldChild(const char* side, const char* file) {
  long long rows = 0;
  std::chrono::steady_clock::duration took{};
  if (std::strcmp(side, "engine") == 0) {
    auto db = engine::Database::Open(QString::fromLocal8Bit(file));
    auto session = db->ConnectInternal();
    TDatabase dataBase;
    dataBase.SetDatabaseName(QStringLiteral("Bench_Base"));
    dataBase.SetHandle(session.get());
    const auto start = std::chrono::steady_clock::now();
    rows = openAndReadQuery();
    took = std::chrono::steady_clock::now() - start;
  } else {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file, &raw, SQLITE_OPEN_READONLY, nullptr);
    const auto start = std::chrono::steady_clock::now();
    rows = rawRead(raw);
    took = std::chrono::steady_clock::now() - start;
    sqlite3_close(raw);
  }
  if (rows != kRows) return 1;
  std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()));
  return 0;
}

// Runs this program again as a cold child; its time in seconds, or < 0 when it failed.
double runColdChild(const char* side, const QString& file) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const std::string path = file.toLocal8Bit().toStdString();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execl("/proc/self/exe", "data_bench", "--cold-child", side, path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[64];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty()) return -1;
  return double(std::stoll(out)) / 1e9;
}

void coldRuns(benchmark::State& state, const char* side, const QString& file) {
  for (auto _ : state) {
    const double seconds = runColdChild(side, file);
    if (seconds < 0) {
      state.SkipWithError("the cold child failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_QueryOpenCold(benchmark::State& state) { coldRuns(state, "engine", files().engineFile); }
void BM_RawSqliteReadCold(benchmark::State& state) { coldRuns(state, "raw", files().rawFile); }

// The two cold runs taken in turns, so that a change of the machine's load
// meets both alike: the iteration time is the engine's, the counters give the
// mean of each side and their ratio.
void BM_QueryOpenColdPaired(benchmark::State& state) {
  double engineTotal = 0, rawTotal = 0;
  for (auto _ : state) {
    const double raw = runColdChild("raw", files().rawFile);
    const double engine = runColdChild("engine", files().engineFile);
    if (raw < 0 || engine < 0) {
      state.SkipWithError("a cold child failed");
      break;
    }
    rawTotal += raw;
    engineTotal += engine;
    state.SetIterationTime(engine);
  }
  const double n = double(state.iterations());
  state.counters["raw_ms"] = rawTotal / n * 1000;
  state.counters["engine_ms"] = engineTotal / n * 1000;
  state.counters["ratio"] = rawTotal > 0 ? engineTotal / rawTotal : 0;
}
// The engine's share: the same statement run on the session, its values touched
// once, without a dataset.
void BM_EngineExecuteOnly(benchmark::State& state) {
  Files& f = files();
  for (auto _ : state) {
    engine::Result r = f.session->Execute(
        QStringLiteral("SELECT ID, NUMERO_CAIXA, PESO, DATA_PRODUCAO, OBSERVACAO FROM BENCH_CAIXA"));
    for (const auto& row : r.rows)
      for (const Variant& v : row) benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
}  // namespace

BENCHMARK(BM_RawSqliteReadEveryField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineExecuteOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOpenAndReadEveryField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteReadCold)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOpenCold)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOpenColdPaired)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--cold-child") == 0) return coldChild(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
