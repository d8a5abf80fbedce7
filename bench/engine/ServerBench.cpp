// The engine's server session against libpq used directly, on the same
// server, table and statements: a SELECT by key and a one-row INSERT (with no
// transaction open and inside one, where the engine adds a savepoint per
// statement in the same round trip), and four connections inserting at once
// against one.
//
// The server is the administrator's connection string in QV_PG_SERVER
// (scripts/pg-cluster.sh start DIR prints one); a database of its own is made
// for the run and dropped after. The engine's statements are the server SQL
// its translator hands the session, run through the session core.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <mutex>

#include "platform/engine/EngineImpl.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/engine/pg/PgDatabase.h"

namespace {

using engine::pg::PgConnection;

struct Fixture {
  QString server, name, conninfo;
  std::unique_ptr<PgConnection> admin, raw;
  std::shared_ptr<engine::Database> db;
  QString error;
  Fixture() {
    server = qEnvironmentVariable("QV_PG_SERVER");
    if (server.isEmpty()) {
      error = QStringLiteral("QV_PG_SERVER is not set (the administrator's connection string of a PostgreSQL server)");
      return;
    }
    admin = PgConnection::Connect(server, QString(), QString(), &error);
    if (!admin) return;
    name = QStringLiteral("qv_bench_%1").arg(::getpid());
    admin->Exec(QStringLiteral("CREATE DATABASE ") + name);
    conninfo = server + QStringLiteral(" dbname=") + name;
    raw = PgConnection::Connect(conninfo, QString(), QString(), &error);
    if (!raw) return;
    engine::pg::PgDatabase::MakeDictionary(*raw);
    raw->Exec(QStringLiteral(
        "CREATE TABLE \"KESTO\".\"BENCH\" (\"ID\" numeric(10,0) PRIMARY KEY, \"NOME\" varchar(40), \"VALOR\" numeric(12,2), "
        "\"DATA\" timestamp(0), \"ROWID\" bigint GENERATED ALWAYS AS IDENTITY);"
        "INSERT INTO \"KESTO\".\"BENCH\" SELECT g, 'produto ' || g, g * 1.5, localtimestamp(0) FROM generate_series(1, 10000) g;"
        "CREATE TABLE \"KESTO\".\"BENCH_INS\" (\"ID\" numeric(10,0), \"NOME\" varchar(40), \"VALOR\" numeric(12,2), "
        "\"ROWID\" bigint GENERATED ALWAYS AS IDENTITY);"
        "ANALYZE"));
    db = engine::Database::Open(conninfo, true);
  }
  ~Fixture() {
    db.reset();
    raw.reset();
    if (admin) admin->Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
  }
  bool Ready(benchmark::State& state) {
    if (error.isEmpty() && db) return true;
    state.SkipWithError(error.toStdString().c_str());
    return false;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// A statement as the translator hands it to the session.
engine::Prepared translated(const QString& sql, const QStringList& params, bool dml) {
  engine::Prepared p;
  p.tr.sql = sql;
  p.tr.params = params;
  p.tr.dml = dml;
  p.tr.query = !dml;
  p.tr.target = QStringLiteral("KESTO.BENCH_INS");
  p.generation = 0;
  return p;
}

const QString kSelect = QStringLiteral("SELECT \"NOME\", \"VALOR\", \"DATA\" FROM \"KESTO\".\"BENCH\" WHERE \"ID\" = $1");
const QString kInsert = QStringLiteral("INSERT INTO \"KESTO\".\"BENCH_INS\" (\"ID\", \"NOME\", \"VALOR\") VALUES ($1, $2, $3)");

void BM_ServerEngineSelectByKey(benchmark::State& state) {
  if (!fixture().Ready(state)) return;
  auto s = fixture().db->ConnectInternal();
  auto& core = dynamic_cast<engine::SessionCore&>(*s);
  engine::Prepared p = translated(kSelect, {QStringLiteral("ID")}, false);
  int i = 0;
  for (auto _ : state) {
    engine::Result r;
    const Variant id(i++ % 10000 + 1);
    core.RunPrepared(p, [&](const QString&) { return id; }, r);
    benchmark::DoNotOptimize(r.rows.data());
  }
}
BENCHMARK(BM_ServerEngineSelectByKey);

void BM_ServerLibpqSelectByKey(benchmark::State& state) {
  if (!fixture().Ready(state)) return;
  QString error;
  auto c = PgConnection::Connect(fixture().conninfo, QString(), QString(), &error);
  const Oid types[] = {engine::pg::oid::Int8};
  PQclear(PQprepare(c->Raw(), "sel", kSelect.toUtf8().constData(), 1, types));
  int i = 0;
  for (auto _ : state) {
    const QByteArray id = QByteArray::number(i++ % 10000 + 1);
    const char* values[] = {id.constData()};
    PGresult* r = PQexecPrepared(c->Raw(), "sel", 1, values, nullptr, nullptr, 0);
    // The same work on the values: the text, the number, the date.
    QString nome = QString::fromUtf8(PQgetvalue(r, 0, 0), PQgetlength(r, 0, 0));
    double valor = std::strtod(PQgetvalue(r, 0, 1), nullptr);
    QString data = QString::fromUtf8(PQgetvalue(r, 0, 2), PQgetlength(r, 0, 2));
    benchmark::DoNotOptimize(nome.data());
    benchmark::DoNotOptimize(valor);
    benchmark::DoNotOptimize(data.data());
    PQclear(r);
  }
}
BENCHMARK(BM_ServerLibpqSelectByKey);

// One-row INSERTs; with `transaction`, all inside one (committed at the end).
void engineInsert(benchmark::State& state, bool transaction) {
  if (!fixture().Ready(state)) return;
  auto s = fixture().db->ConnectInternal();
  auto& core = dynamic_cast<engine::SessionCore&>(*s);
  engine::Prepared p = translated(kInsert, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, true);
  if (transaction) s->StartTransaction();
  int i = 0;
  for (auto _ : state) {
    engine::Result r;
    ++i;
    core.RunPrepared(
        p,
        [&](const QString& n) {
          if (n == u"1") return Variant(i);
          if (n == u"2") return Variant(QStringLiteral("item"));
          return Variant(i * 0.25);
        },
        r);
  }
  if (transaction) s->Commit();
  state.SetItemsProcessed(state.iterations());
}

void libpqInsert(benchmark::State& state, bool transaction) {
  if (!fixture().Ready(state)) return;
  QString error;
  auto c = PgConnection::Connect(fixture().conninfo, QString(), QString(), &error);
  const Oid types[] = {engine::pg::oid::Int8, engine::pg::oid::Text, engine::pg::oid::Numeric};
  PQclear(PQprepare(c->Raw(), "ins", kInsert.toUtf8().constData(), 3, types));
  if (transaction) PQclear(PQexec(c->Raw(), "BEGIN"));
  int i = 0;
  for (auto _ : state) {
    ++i;
    const QByteArray id = QByteArray::number(i), valor = QByteArray::number(i * 0.25);
    const char* values[] = {id.constData(), "item", valor.constData()};
    PQclear(PQexecPrepared(c->Raw(), "ins", 3, values, nullptr, nullptr, 0));
  }
  if (transaction) PQclear(PQexec(c->Raw(), "COMMIT"));
  state.SetItemsProcessed(state.iterations());
}

void BM_ServerEngineInsert(benchmark::State& state) { engineInsert(state, false); }
BENCHMARK(BM_ServerEngineInsert);
void BM_ServerLibpqInsert(benchmark::State& state) { libpqInsert(state, false); }
BENCHMARK(BM_ServerLibpqInsert);
void BM_ServerEngineInsertInTransaction(benchmark::State& state) { engineInsert(state, true); }
BENCHMARK(BM_ServerEngineInsertInTransaction);
void BM_ServerLibpqInsertInTransaction(benchmark::State& state) { libpqInsert(state, true); }
BENCHMARK(BM_ServerLibpqInsertInTransaction);

// One connection per thread, each inserting its own rows: the rows per
// second of four at once against one.
void BM_ServerEngineConnectionsInserting(benchmark::State& state) {
  static std::mutex mu;
  {
    std::lock_guard<std::mutex> lock(mu);
    if (!fixture().Ready(state)) return;
  }
  engineInsert(state, false);
}
BENCHMARK(BM_ServerEngineConnectionsInserting)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
