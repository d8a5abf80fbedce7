// The plant's data: how long the generator takes to build the full plant, and
// one lookup per big table by its index, through the ERP database engine and
// the same statement written straight on SQLite (values made into the same Qt
// strings, integers and doubles), on the cached full-size plant.
//
//   erpdb_bench --benchmark_filter=Lookup      the lookups only (builds the cache once)
//   erpdb_bench --benchmark_filter=BuildPlant$ one build of the full plant into a scratch folder
//
// On a PostgreSQL server (QV_PG_SERVER, the administrator's connection string;
// scripts/pg-cluster.sh start DIR prints one): the full plant's template
// database built anew (the one there is dropped first, and the new one takes
// its place), and a run's copy of it.
//
//   erpdb_bench --benchmark_filter=Server

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/pg/PgConnection.h"
#include "support/PlantGenerator.h"

namespace {

// Keeps one plant file open twice, through an engine session and through a plain SQLite handle, so
// both sides of a lookup pair read the same data. The generator's result is taken first because
// both opens need its file path.
struct Plant {
  testsupport::PlantDatabase plant;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;
  sqlite3* raw = nullptr;
  Plant() : plant(testsupport::PlantDatabaseFile({})) {
    db = engine::Database::Open(plant.file, false);
    session = db->ConnectInternal();
    // Read-only, so the raw side cannot change the cached plant that later runs use again.
    sqlite3_open_v2(QFile::encodeName(plant.file).constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    // A negative cache_size counts KiB rather than pages, so this is 16 MiB whatever the file's
    // page size.
    sqlite3_exec(raw, "PRAGMA cache_size=-16384;", nullptr, nullptr, nullptr);
  }
  ~Plant() { sqlite3_close_v2(raw); }
};

// Built on the first call, so a run whose filter leaves the lookups out never opens the plant.
// Both lookup functions call it before their timed loop, which keeps the opening out of the
// measurement.
Plant& plant() {
  static Plant p;
  return p;
}

// One lookup: the statement as the system sends it, the same on SQLite's own
// names, and the key of the n-th call (spread over the whole table).
struct Lookup {
  const char* name;
  const char* oracle;
  // Schema and table form a single quoted name here, and ?1, ?2 follow the order of the binds in
  // the other statement.
  const char* sqlite;
  // Gives the values in bind order, since both sides assign them by position and not by name.
  std::function<std::vector<Variant>(std::int64_t n)> keys;
};

// 7919 is prime, so unless size is a multiple of it, n runs through every value below size before
// one repeats. With size 100, calls 0, 1 and 2 give 0, 19 and 38. The size must not be zero.
std::int64_t spread(std::int64_t n, std::int64_t size) { return (n * 7919) % size; }

std::vector<Lookup> lookups() {
  // The key ranges come from these counts and not from the opened file, so they hold only for a
  // plant generated with the same counts. The lambdas below copy them because they outlive this
  // function.
  const testsupport::PlantCounts c = testsupport::PlantCountsFor(1);
  return {
      {"LoteEntradaPorCaixa",
       "SELECT ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, PESO, DATA_PRODUCAO, CANCELADO, EXPEDIDO, ID_ITEM_RECEPCAO_PRODUTO "
       "FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = :NUMERO_CAIXA",
       "SELECT ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, PESO, DATA_PRODUCAO, CANCELADO, EXPEDIDO, ID_ITEM_RECEPCAO_PRODUTO "
       "FROM \"KESTO_PCP.LOTE_ENTRADA\" WHERE NUMERO_CAIXA = ?1",
       [c](std::int64_t n) {
         // One range covers both kinds of box, received ones first. With 1000 caixas and 500
         // lotesPedido, k = 999 is received box 999 and k = 1200 is produced box 200.
         std::int64_t k = spread(n, c.caixas + c.lotesPedido);
         return std::vector<Variant>{Variant(k < c.caixas ? testsupport::PlantReceivedBox(k) : testsupport::PlantProducedBox(k - c.caixas))};
       }},
      {"CaixaRecebidaPorRecepcaoECaixa",
       "SELECT ID_ITEM_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, DATA_PRODUCAO FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO "
       "WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND NUMERO_CAIXA = :NUMERO_CAIXA",
       "SELECT ID_ITEM_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, DATA_PRODUCAO FROM \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" "
       "WHERE ID_RECEPCAO_PRODUTO = ?1 AND NUMERO_CAIXA = ?2",
       [c](std::int64_t n) {
         std::int64_t k = spread(n, c.caixas);
         // Both keys come from the same k, so they must agree with how the generator spreads boxes
         // over receptions, 50 to each: k = 49 belongs to reception 1, k = 50 to reception 2 and k
         // = 120 to reception 3.
         return std::vector<Variant>{Variant(k / 50 + 1), Variant(testsupport::PlantReceivedBox(k))};
       }},
      {"CaixaEsperadaPorCaixa",
       "SELECT ID_CONSISTENCIA_ITEM_RECEPCAO, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, ID_ITEM_RECEPCAO_PRODUTO "
       "FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_CAIXA = :NUMERO_CAIXA",
       "SELECT ID_CONSISTENCIA_ITEM_RECEPCAO, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, ID_ITEM_RECEPCAO_PRODUTO "
       "FROM \"KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO\" WHERE NUMERO_CAIXA = ?1",
       [c](std::int64_t n) { return std::vector<Variant>{Variant(testsupport::PlantReceivedBox(spread(n, c.caixas)))}; }},
      {"ItensDoPedido",
       "SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO FROM KESTO_VEN.ITEM_PEDIDO "
       "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
       "SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO FROM \"KESTO_VEN.ITEM_PEDIDO\" WHERE SEQUENCIAL_PEDIDO = ?1",
       [c](std::int64_t n) { return std::vector<Variant>{Variant(spread(n, c.pedidos) + 1)}; }},
      {"LotesDoItemDoPedido",
       "SELECT ID_ITEM_PEDIDO_LOTE, NUMERO_CAIXA, QUANTIDADE, PESO FROM KESTO_VEN.ITEM_PEDIDO_LOTE "
       "WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
       "SELECT ID_ITEM_PEDIDO_LOTE, NUMERO_CAIXA, QUANTIDADE, PESO FROM \"KESTO_VEN.ITEM_PEDIDO_LOTE\" WHERE SEQUENCIAL_ITEM_PEDIDO = ?1",
       [c](std::int64_t n) { return std::vector<Variant>{Variant(spread(n, c.itensPedido) + 1)}; }},
      {"ItensDaNotaSaida",
       "SELECT SEQUENCIAL_PRODUTO, QUANTIDADE, PESO FROM KESTO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
       "SELECT SEQUENCIAL_PRODUTO, QUANTIDADE, PESO FROM \"KESTO_VEN.ITEM_SAIDA_PRODUTO\" WHERE SEQUENCIAL_NOTA_SAIDA = ?1",
       // Invoices carry their order's number; every tenth order has none.
       [c](std::int64_t n) {
         std::int64_t o = spread(n, c.pedidos);
         // The test is on the zero-based number: o = 19 would be key 20, an order without an
         // invoice, so it steps back to 18 and key 19. It cannot go below zero, as the smallest o
         // changed is 9.
         if (o % 10 == 9) --o;
         return std::vector<Variant>{Variant(o + 1)};
       }},
  };
}

// Times a whole Execute call, SQL text included, on each iteration. Making the keys is timed too,
// as it is in RawLookup, so that cost weighs on both sides.
void EngineLookup(benchmark::State& state, const Lookup& l) {
  auto& s = *plant().session;
  const QString sql = QString::fromLatin1(l.oracle);
  // The statement's bind names, in order.
  engine::Binds binds;
  // Every colon is taken as the start of a bind, so the statements must not hold one inside a
  // literal. A name used twice would get two entries and shift the keys after it.
  for (int at = 0;;) {
    int colon = int(sql.indexOf(u':', at));
    if (colon < 0) break;
    int end = colon + 1;
    while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_')) ++end;
    // In "A = :AB AND" the colon is at 4 and end stops at 7, so mid(5, 2) gives "AB". The null is
    // a placeholder that the loop below replaces before each call.
    binds.push_back({sql.mid(colon + 1, end - colon - 1), Variant::Null()});
    at = end;
  }
  std::int64_t n = 0, rows = 0;
  for (auto _ : state) {
    std::vector<Variant> keys = l.keys(n++);
    for (size_t i = 0; i < keys.size(); ++i) binds[i].value = keys[i];
    engine::Result r = s.Execute(sql, binds);
    rows += std::int64_t(r.rows.size());
    const engine::RowBlock* block = r.rows.Block().get();
    benchmark::DoNotOptimize(block);
  }
  // The max avoids a division by zero when no iteration ran. A value near zero tells that the keys
  // miss the table.
  state.counters["rows/call"] = benchmark::Counter(double(rows) / double(std::max<std::int64_t>(1, n)));
}

void RawLookup(benchmark::State& state, const Lookup& l) {
  sqlite3* db = plant().raw;
  sqlite3_stmt* st = nullptr;
  // Prepared once outside the timing; each iteration only binds, steps and resets.
  sqlite3_prepare_v2(db, l.sqlite, -1, &st, nullptr);
  std::int64_t n = 0, rows = 0;
  for (auto _ : state) {
    std::vector<Variant> keys = l.keys(n++);
    for (size_t i = 0; i < keys.size(); ++i) {
      // Integers are bound as integers and anything else as UTF-8 text. SQLite numbers its
      // parameters from 1, hence i + 1.
      if (keys[i].IsOrdinal()) {
        sqlite3_bind_int64(st, int(i + 1), keys[i].AsInt64());
      } else {
        QByteArray t = keys[i].AsString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because t is gone
        // before the statement is stepped.
        sqlite3_bind_text(st, int(i + 1), t.constData(), int(t.size()), SQLITE_TRANSIENT);
      }
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); break;
          case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); break;
          case SQLITE_TEXT: {
            QString v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            benchmark::DoNotOptimize(v.data());
            break;
          }
          // Nulls and blobs are not read.
          default: break;
        }
      }
    }
    // A statement that has been stepped must be reset before it can be bound again for the next
    // key.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  state.counters["rows/call"] = benchmark::Counter(double(rows) / double(std::max<std::int64_t>(1, n)));
}

// The full plant built from nothing (schema, bulk insert, indexes) into a
// scratch folder, so the cache the lookups use is left alone.
void BM_BuildPlant(benchmark::State& state) {
  for (auto _ : state) {
    // A new, empty folder leaves no earlier plant to be found, and it is deleted with its contents
    // when the iteration ends. The file size must therefore be read inside the loop.
    QTemporaryDir dir;
    testsupport::PlantDatabase p = testsupport::PlantDatabaseFile({1.0, dir.path()});
    state.counters["rows"] = double(p.counts.lotes + p.counts.caixas + p.counts.esperadas + p.counts.lotesPedido + p.counts.itensPedido +
                                    p.counts.itensSaida + p.counts.pedidos + p.counts.notasSaida + p.counts.recepcoes);
    state.counters["MiB"] = double(QFileInfo(p.file).size()) / (1024.0 * 1024.0);
  }
}
BENCHMARK(BM_BuildPlant)->Iterations(1)->Unit(benchmark::kSecond);

// The administrator's connection on the server, or the benchmark skipped.
std::unique_ptr<engine::pg::PgConnection> servidor(benchmark::State& state, QString& conninfo) {
  // Handed back to the caller, which passes the same string on to the generator.
  conninfo = qEnvironmentVariable("QV_PG_SERVER");
  QString error = QStringLiteral("QV_PG_SERVER is not set (the administrator's connection string of a PostgreSQL server)");
  std::unique_ptr<engine::pg::PgConnection> admin;
  if (!conninfo.isEmpty()) admin = engine::pg::PgConnection::Connect(conninfo, QString(), QString(), &error);
  // The preset text is reported when the variable is empty, otherwise the one from Connect.
  // Callers must return on null without entering their loop.
  if (!admin) state.SkipWithError(error.toStdString().c_str());
  return admin;
}

void BM_BuildPlantServer(benchmark::State& state) {
  QString conninfo;
  auto admin = servidor(state, conninfo);
  if (!admin) return;
  // Called untimed to learn the template's name, which the statements below need.
  const QString name = testsupport::PlantServerTemplate({1.0, {}}, conninfo).name;
  for (auto _ : state) {
    state.PauseTiming();
    // PostgreSQL refuses to drop a database that is marked as a template, so the mark goes first.
    // FORCE then ends the sessions still connected to it.
    admin->Exec(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE false").arg(name));
    admin->Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    state.ResumeTiming();
    const testsupport::PlantServerDatabase p = testsupport::PlantServerTemplate({1.0, {}}, conninfo);
    // Without this check, a template that was merely found would pass for a very fast build.
    if (!p.built) state.SkipWithError("the template was not built anew");
  }
  engine::pg::PgResult size = admin->Exec(QStringLiteral("SELECT pg_database_size('%1')").arg(name));
  if (size.Rows() == 1) state.counters["MiB"] = std::strtod(size.Value(0, 0), nullptr) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuildPlantServer)->Iterations(1)->Unit(benchmark::kSecond);

void BM_CopyPlantServer(benchmark::State& state) {
  QString conninfo;
  auto admin = servidor(state, conninfo);
  if (!admin) return;
  const QString name = testsupport::PlantServerTemplate({1.0, {}}, conninfo).name;
  // The process id keeps two runs on the same server from using one name.
  const QString copy = QStringLiteral("qv_bench_copy_%1").arg(QCoreApplication::applicationPid());
  for (auto _ : state) {
    // As the benchmarks' copies are made (testsupport::PgTestDatabase).
    engine::pg::PgResult r = admin->Exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(copy, name));
    if (!r.Ok()) state.SkipWithError(r.Message().toStdString().c_str());
    state.PauseTiming();
    // Dropped untimed so that the next iteration can create the same name again and no copy stays
    // on the server. This also runs after a failed create, where IF EXISTS makes it harmless.
    admin->Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(copy));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyPlantServer)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  static const std::vector<Lookup> all = lookups();
  for (const Lookup& l : all) {
    // Each lookup is registered as a pair, and both count n from zero, so they go through the same
    // sequence of keys. Registration has to come before RunSpecifiedBenchmarks, which picks from
    // what is registered by then.
    benchmark::RegisterBenchmark((std::string("BM_Lookup_") + l.name + "/engine").c_str(), EngineLookup, l);
    benchmark::RegisterBenchmark((std::string("BM_Lookup_") + l.name + "/raw").c_str(), RawLookup, l);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
