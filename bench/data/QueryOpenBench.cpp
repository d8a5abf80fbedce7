// Opening a 100,000-row query and reading every field of every row, through the
// dataset layer on the ERP database engine, against the same loop written
// straight on SQLite (values made into the same Qt strings and doubles).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>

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

void BM_QueryOpenAndReadEveryField(benchmark::State& state) {
  Files& f = files();
  TDatabase db;
  db.SetDatabaseName(QStringLiteral("Bench_Base"));
  db.SetHandle(f.session.get());
  for (auto _ : state) {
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
    if (rows != kRows) state.SkipWithError("wrong row count");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawSqliteReadEveryField(benchmark::State& state) {
  Files& f = files();
  sqlite3* raw = nullptr;
  sqlite3_open_v2(f.rawFile.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT ID, NUMERO_CAIXA, PESO, DATA_PRODUCAO, OBSERVACAO FROM BENCH_CAIXA", -1, &st,
                       nullptr);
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
    if (rows != kRows) state.SkipWithError("wrong row count");
  }
  sqlite3_close(raw);
  state.SetItemsProcessed(state.iterations() * kRows);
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
BENCHMARK_MAIN();
