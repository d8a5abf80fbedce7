// SUM over a million NUMBER(12,3) weights: the engine's decimal sum against
// SQLite's own sum of doubles on the same file, the same for an integer column
// (whose sum stays on 64-bit integers), and a sum of decimal products (each
// row one decimal multiplication). BM_EngineGroupedSums: a product grid's
// statement, a thousand boxes summed into a dozen rows with a mean weight per
// row and window totals, where each row's and total's value is made once.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/engine/Engine.h"

namespace {

constexpr int kRows = 1000000;

struct WeightFixture {
  QTemporaryDir dir;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;
  sqlite3* raw = nullptr;
  WeightFixture() {
    QString file = dir.filePath(QStringLiteral("weights.db"));
    db = engine::Database::Open(file, true);
    engine::Database::Initialize(db);
    session = db->ConnectInternal();
    session->ExecuteScript(QStringLiteral("CREATE TABLE KESTO.BENCH_PESO (ID NUMBER(10), PESO NUMBER(12,3));\n"));
    sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    sqlite3_busy_timeout(raw, 5000);
    // Filled directly: weights of 0.001 to 99.999 kg, as a scale gives them.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO \"KESTO.BENCH_PESO\" (ID, PESO) VALUES (?1, ?2)", -1, &st, nullptr);
    for (int i = 1; i <= kRows; ++i) {
      sqlite3_bind_int(st, 1, i);
      sqlite3_bind_double(st, 2, double((i * 7919LL) % 100000) / 1000.0);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  }
  ~WeightFixture() { sqlite3_close_v2(raw); }
};

WeightFixture& weights() {
  static WeightFixture f;
  return f;
}

void engineSum(benchmark::State& state, const char* sql) {
  auto& s = *weights().session;
  const QString q = QString::fromLatin1(sql);
  for (auto _ : state) {
    engine::Result r = s.Execute(q);
    const engine::RowBlock* rows = r.rows.Block().get();
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void rawSum(benchmark::State& state, const char* sql) {
  sqlite3* db = weights().raw;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  for (auto _ : state) {
    while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_double(st, 0));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_EngineDecimalSum(benchmark::State& state) { engineSum(state, "SELECT SUM(PESO) FROM KESTO.BENCH_PESO"); }
BENCHMARK(BM_EngineDecimalSum)->Unit(benchmark::kMillisecond);

void BM_RawSum(benchmark::State& state) { rawSum(state, "SELECT sum(PESO) FROM \"KESTO.BENCH_PESO\""); }
BENCHMARK(BM_RawSum)->Unit(benchmark::kMillisecond);

void BM_EngineIntegerSum(benchmark::State& state) { engineSum(state, "SELECT SUM(ID) FROM KESTO.BENCH_PESO"); }
BENCHMARK(BM_EngineIntegerSum)->Unit(benchmark::kMillisecond);

void BM_RawIntegerSum(benchmark::State& state) { rawSum(state, "SELECT sum(ID) FROM \"KESTO.BENCH_PESO\""); }
BENCHMARK(BM_RawIntegerSum)->Unit(benchmark::kMillisecond);

void BM_EngineDecimalProductSum(benchmark::State& state) { engineSum(state, "SELECT SUM(PESO * 1.5) FROM KESTO.BENCH_PESO"); }
BENCHMARK(BM_EngineDecimalProductSum)->Unit(benchmark::kMillisecond);

void BM_RawProductSum(benchmark::State& state) { rawSum(state, "SELECT sum(PESO * 1.5) FROM \"KESTO.BENCH_PESO\""); }
BENCHMARK(BM_RawProductSum)->Unit(benchmark::kMillisecond);

// A thousand boxes of a dozen products, weights with three decimals.
struct GridFixture {
  QTemporaryDir dir;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;
  GridFixture() {
    db = engine::Database::Open(dir.filePath(QStringLiteral("grid.db")), true);
    engine::Database::Initialize(db);
    session = db->ConnectInternal();
    session->ExecuteScript(QStringLiteral(
        "CREATE TABLE KESTO.BENCH_GRADE (ID NUMBER(10), PRODUTO NUMBER(10), PESO NUMBER(12,3), PECAS NUMBER(10));\n"
        "BEGIN\n"
        "  FOR i IN 1 .. 1000 LOOP\n"
        "    INSERT INTO KESTO.BENCH_GRADE VALUES (i, MOD(i, 12), MOD(i * 7919, 30000) / 1000 + 5, 1 + MOD(i, 3));\n"
        "  END LOOP;\n"
        "  COMMIT;\n"
        "END;\n"));
  }
};

void BM_EngineGroupedSums(benchmark::State& state) {
  static GridFixture f;
  const QString q = QStringLiteral(
      "SELECT G.*, SUM(G.PESO) OVER () PESO_TOTAL, SUM(G.PECAS) OVER () PECAS_TOTAL, SUM(G.CAIXAS) OVER () CAIXAS_TOTAL"
      "  FROM (SELECT PRODUTO, SUM(PESO) PESO, SUM(PESO) / NULLIF(SUM(PECAS), 0) PESO_ITEM, SUM(PECAS) PECAS, COUNT(*) CAIXAS"
      "          FROM KESTO.BENCH_GRADE GROUP BY PRODUTO) G"
      " ORDER BY G.PRODUTO");
  for (auto _ : state) {
    engine::Result r = f.session->Execute(q);
    benchmark::DoNotOptimize(r.rows.Block().get());
  }
}
BENCHMARK(BM_EngineGroupedSums)->Unit(benchmark::kMicrosecond);

}  // namespace
