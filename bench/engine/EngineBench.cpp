// The engine against raw SQLite on the same file and statements: a cached
// SELECT by key, an INSERT, a cursor loop against one UPDATE; the translation
// of a 60-line report query; and a connection opened while another writes
// against one opened alone.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineImpl.h"

namespace {

struct Fixture {
  QTemporaryDir dir;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;
  sqlite3* raw = nullptr;
  Fixture() {
    QString file = dir.filePath(QStringLiteral("bench.db"));
    db = engine::Database::Open(file, true);
    engine::Database::Initialize(db);
    session = db->ConnectInternal();
    session->ExecuteScript(QStringLiteral(
        "CREATE TABLE KESTO.BENCH (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(12,2), DATA DATE);\n"
        "CREATE TABLE KESTO.BENCH_INS (ID NUMBER(10), NOME VARCHAR2(40), VALOR NUMBER(12,2));\n"
        "CREATE TABLE KESTO.BENCH_UPD (ID NUMBER(10) PRIMARY KEY, VALOR NUMBER);\n"));
    session->StartTransaction();
    for (int i = 1; i <= 10000; ++i) {
      session->Execute(QStringLiteral("INSERT INTO KESTO.BENCH (ID, NOME, VALOR, DATA) VALUES (:1, :2, :3, SYSDATE)"),
                       {{QStringLiteral("1"), i}, {QStringLiteral("2"), QStringLiteral("produto %1").arg(i)}, {QStringLiteral("3"), i * 1.5}});
      session->Execute(QStringLiteral("INSERT INTO KESTO.BENCH_UPD (ID, VALOR) VALUES (:1, 0)"), {{QStringLiteral("1"), i}});
    }
    session->Commit();
    sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(raw, 5000);
  }
  ~Fixture() { sqlite3_close_v2(raw); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_EngineSelectByKey(benchmark::State& state) {
  auto& s = *fixture().session;
  const QString sql = QStringLiteral("SELECT NOME, VALOR, DATA FROM KESTO.BENCH WHERE ID = :ID");
  engine::Binds binds{{QStringLiteral("ID"), 1}};
  int i = 0;
  for (auto _ : state) {
    binds[0].value = Variant(i % 10000 + 1);
    engine::Result r = s.Execute(sql, binds);
    const engine::RowBlock* rows = r.rows.Block().get();
    benchmark::DoNotOptimize(rows);
    ++i;
  }
}
BENCHMARK(BM_EngineSelectByKey);

void BM_RawSelectByKey(benchmark::State& state) {
  sqlite3* db = fixture().raw;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT NOME, VALOR, DATA FROM \"KESTO.BENCH\" WHERE ID = ?1", -1, &st, nullptr);
  int i = 0;
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, i % 10000 + 1);
    while (sqlite3_step(st) == SQLITE_ROW) {
      QString nome = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
      double valor = sqlite3_column_double(st, 1);
      QString data = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), sqlite3_column_bytes(st, 2));
      benchmark::DoNotOptimize(nome.data());
      benchmark::DoNotOptimize(valor);
      benchmark::DoNotOptimize(data.data());
    }
    sqlite3_reset(st);
    ++i;
  }
  sqlite3_finalize(st);
}
BENCHMARK(BM_RawSelectByKey);

void BM_EngineInsert(benchmark::State& state) {
  auto& s = *fixture().session;
  const QString sql = QStringLiteral("INSERT INTO KESTO.BENCH_INS (ID, NOME, VALOR) VALUES (:1, :2, :3)");
  engine::Binds binds{{QStringLiteral("1"), 0}, {QStringLiteral("2"), QStringLiteral("caixa")}, {QStringLiteral("3"), 2.5}};
  int i = 0;
  for (auto _ : state) {
    binds[0].value = Variant(i++);
    s.Execute(sql, binds);
  }
}
BENCHMARK(BM_EngineInsert);

void BM_RawInsert(benchmark::State& state) {
  sqlite3* db = fixture().raw;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO \"KESTO.BENCH_INS\" (ID, NOME, VALOR) VALUES (?1, ?2, ?3)", -1, &st, nullptr);
  int i = 0;
  QString nome = QStringLiteral("caixa");
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, i++);
    QByteArray n = nome.toUtf8();
    sqlite3_bind_text(st, 2, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 3, 2.5);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}
BENCHMARK(BM_RawInsert);

void BM_TranslateGuideQuery(benchmark::State& state) {
  QFile f(QStringLiteral(QV_SOURCE_DIR "/tests/fixtures/engine/guide_report_query.sql"));
  f.open(QIODevice::ReadOnly);
  QString sql = QString::fromUtf8(f.readAll());
  auto& s = static_cast<engine::SessionImpl&>(*fixture().session);
  for (auto _ : state) {
    engine::sql::Parser parser(engine::Tokenize(sql));
    engine::sql::StmtP stmt = parser.ParseStatement();
    auto p = s.PrepareSql(QString(), *stmt, {});
    benchmark::DoNotOptimize(p->tr.sql.data());
  }
}
BENCHMARK(BM_TranslateGuideQuery);

void BM_EngineCursorLoopUpdate(benchmark::State& state) {
  auto& s = *fixture().session;
  const QString block = QStringLiteral(
      "BEGIN\n  FOR REG IN (SELECT ID FROM KESTO.BENCH_UPD) LOOP\n"
      "    UPDATE KESTO.BENCH_UPD SET VALOR = VALOR + 1 WHERE ID = REG.ID;\n  END LOOP;\nEND;");
  for (auto _ : state) s.Execute(block);
}
BENCHMARK(BM_EngineCursorLoopUpdate)->Unit(benchmark::kMillisecond);

void BM_RawSingleUpdate(benchmark::State& state) {
  sqlite3* db = fixture().raw;
  for (auto _ : state) sqlite3_exec(db, "UPDATE \"KESTO.BENCH_UPD\" SET VALOR = VALOR + 1", nullptr, nullptr, nullptr);
}
BENCHMARK(BM_RawSingleUpdate)->Unit(benchmark::kMillisecond);

// The cursor loop written straight on SQLite: the keys read, then one prepared
// UPDATE bound and stepped per key, in one transaction as the block is.
void BM_RawCursorLoopPreparedUpdate(benchmark::State& state) {
  sqlite3* db = fixture().raw;
  sqlite3_stmt* sel = nullptr;
  sqlite3_stmt* upd = nullptr;
  sqlite3_prepare_v2(db, "SELECT ID FROM \"KESTO.BENCH_UPD\"", -1, &sel, nullptr);
  sqlite3_prepare_v2(db, "UPDATE \"KESTO.BENCH_UPD\" SET VALOR = VALOR + 1 WHERE ID = ?1", -1, &upd, nullptr);
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::vector<std::int64_t> ids;
    while (sqlite3_step(sel) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(sel, 0));
    sqlite3_reset(sel);
    for (std::int64_t id : ids) {
      sqlite3_bind_int64(upd, 1, id);
      sqlite3_step(upd);
      sqlite3_reset(upd);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(sel);
  sqlite3_finalize(upd);
}
BENCHMARK(BM_RawCursorLoopPreparedUpdate)->Unit(benchmark::kMillisecond);

// Connecting to a file and reading once, as the webhook's connection and the
// login check do, with no other connection open and while another connection
// holds an uncommitted insert. The file's engine object stays alive in both, as
// the host's own connection keeps it in the program.
struct ConnectFixture {
  QTemporaryDir dir;
  QString file;
  std::shared_ptr<engine::Database> db;
  ConnectFixture() {
    file = dir.filePath(QStringLiteral("connect.db"));
    db = engine::Database::Open(file, true);
    engine::Database::Initialize(db);
    db->ConnectInternal()->ExecuteScript(QStringLiteral("CREATE TABLE KESTO.BENCH_LOG (ID NUMBER(10), NOME VARCHAR2(40));\n"));
  }
};

ConnectFixture& connectFixture() {
  static ConnectFixture f;
  return f;
}

void connectAndRead(benchmark::State& state) {
  const QString file = connectFixture().file;
  for (auto _ : state) {
    auto s = engine::Database::Open(file)->ConnectInternal();
    engine::Result r = s->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.BENCH_LOG"));
    const engine::RowBlock* rows = r.rows.Block().get();
    benchmark::DoNotOptimize(rows);
    s->Close();
  }
}

void BM_ConnectAlone(benchmark::State& state) { connectAndRead(state); }
BENCHMARK(BM_ConnectAlone);

void BM_ConnectWhileAnotherWrites(benchmark::State& state) {
  auto writer = connectFixture().db->ConnectInternal();
  writer->StartTransaction();
  for (int i = 0; i < 1000; ++i)
    writer->Execute(QStringLiteral("INSERT INTO KESTO.BENCH_LOG (ID, NOME) VALUES (:1, 'x')"), {{QStringLiteral("1"), i}});
  connectAndRead(state);
  writer->Rollback();
  writer->Close();
}
BENCHMARK(BM_ConnectWhileAnotherWrites);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
