// The export-reception button's query (are boxes of the local export order
// still to be received?) on a copy of the full plant (1,000,000 box rows), for
// an order of 1,200 lots: all of them received by one export reception (every
// lot is probed: the costly case, the button then offers the undoing) and
// none of them received (the first lot answers). Through the engine and a
// dataset, against the same SELECT written straight on SQLite.
//
//   reception_export_bench --benchmark_filter=BotaoExportacao

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "bench/Fixture.h"
#include "host/Library.h"
#include "platform/data/DBTables.h"
#include "platform/engine/Engine.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/sql/TextosEntrada.h"
#include "support/PlantGenerator.h"

namespace {

constexpr int kPedidoRecebido = 990001;
constexpr int kPedidoPendente = 990002;

// An order of 1,200 lots whose boxes are the first 1,200 boxes of the
// plant's receptions (so every probe finds box rows), received by an export
// reception of its own; and an order of 1,200 lots no reception took.
const char* const kPedidos = R"(DECLARE
  v_caixa NUMBER;
  v_recepcao NUMBER;
BEGIN
  SELECT NVL(MAX(ID_ITEM_RECEPCAO_PRODUTO), 0) INTO v_caixa FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO;
  SELECT NVL(MAX(ID_RECEPCAO_PRODUTO), 0) + 1 INTO v_recepcao FROM KESTO_VEN.RECEPCAO_PRODUTO;
  INSERT INTO KESTO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, SITUACAO) VALUES (990001, 1, 990001, 'F');
  INSERT INTO KESTO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, SITUACAO) VALUES (990002, 1, 990002, 'F');
  INSERT INTO KESTO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) VALUES (9900011, 990001, 1);
  INSERT INTO KESTO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) VALUES (9900021, 990002, 1);
  INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, TIPO_RECEPCAO, FORMA_ENTRADA,
    SEQUENCIAL_PEDIDO_EXPORT_LOCAL) VALUES (v_recepcao, 1, 'X', 'L', 990001);
  FOR r IN (SELECT NUMERO_CAIXA, ROWNUM N FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ROWNUM <= 1200) LOOP
    INSERT INTO KESTO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA, QUANTIDADE, PESO)
      VALUES (99000100000 + r.N, 9900011, r.NUMERO_CAIXA, 1, 20);
    INSERT INTO KESTO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA, QUANTIDADE, PESO)
      VALUES (99000200000 + r.N, 9900021, r.NUMERO_CAIXA, 1, 20);
    INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,
      NUMERO_CAIXA, QUANTIDADE, PESO) VALUES (v_caixa + r.N, v_recepcao, 1, r.NUMERO_CAIXA, 1, 20);
  END LOOP;
  COMMIT;
END;)";

struct Planta {
  QTemporaryDir dir;
  QString file;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;

  Planta() {
    const testsupport::PlantDatabase plant = testsupport::PlantDatabaseFile({1.0, {}});
    file = dir.filePath(QStringLiteral("plant.db"));
    benchfixture::CopyPlant(plant.file, file);
    db = engine::Database::Open(file, false);
    session = db->ConnectInternal();
    session->Execute(QStringLiteral("BEGIN KESTO.SET_NLS_PARAMETERS; END;"));
    session->Execute(QStringLiteral("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(1); END;"));
    session->Execute(QString::fromLatin1(kPedidos));
    library::DBSync(session.get());
  }
};

Planta* PlantaCheia(benchmark::State& state) { return benchfixture::Shared<Planta>(state); }

void BM_BotaoExportacaoEngine(benchmark::State& state, int pedido) {
  if (!PlantaCheia(state)) return;  // the library's database
  const QStringList sql = recepcao_sql::kCaixasPedidoNaoRecebidas.Linhas();
  bool pendentes = false;
  for (auto _ : state) {
    pendentes = !recepcao_produto::ValorConsulta(sql, {{QStringLiteral("SEQUENCIAL_PEDIDO"), pedido}}).IsClear();
    benchmark::DoNotOptimize(pendentes);
  }
  if (pendentes != (pedido == kPedidoPendente)) state.SkipWithError("the query answered the wrong state");
}

const char* const kBotaoSqlite =
    "SELECT 1 WHERE EXISTS (SELECT 1 FROM \"KESTO_VEN.ITEM_PEDIDO\" IP "
    "JOIN \"KESTO_VEN.ITEM_PEDIDO_LOTE\" L ON L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO "
    "WHERE IP.SEQUENCIAL_PEDIDO = ?1 AND NOT EXISTS (SELECT 1 FROM \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" I "
    "JOIN \"KESTO_VEN.RECEPCAO_PRODUTO\" R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO "
    "WHERE I.NUMERO_CAIXA = L.NUMERO_CAIXA AND R.SEQUENCIAL_PEDIDO_EXPORT_LOCAL = ?1))";

void BM_BotaoExportacaoSqlite(benchmark::State& state, int pedido) {
  Planta* planta = PlantaCheia(state);
  if (!planta) return;
  Planta& p = *planta;
  sqlite3* raw = nullptr;
  sqlite3_open_v2(QFile::encodeName(p.file).constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
  sqlite3_exec(raw, "PRAGMA cache_size=-16384;", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(raw, kBotaoSqlite, -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(raw));
    sqlite3_close_v2(raw);
    return;
  }
  sqlite3_bind_int(st, 1, pedido);
  bool pendentes = false;
  for (auto _ : state) {
    pendentes = sqlite3_step(st) == SQLITE_ROW;
    benchmark::DoNotOptimize(pendentes);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close_v2(raw);
  if (pendentes != (pedido == kPedidoPendente)) state.SkipWithError("the query answered the wrong state");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  library::Load();
  benchmark::RegisterBenchmark("BM_BotaoExportacao/recebido/engine", BM_BotaoExportacaoEngine, kPedidoRecebido)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_BotaoExportacao/recebido/sqlite", BM_BotaoExportacaoSqlite, kPedidoRecebido)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_BotaoExportacao/pendente/engine", BM_BotaoExportacaoEngine, kPedidoPendente)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_BotaoExportacao/pendente/sqlite", BM_BotaoExportacaoSqlite, kPedidoPendente)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchfixture::ReleaseAll();
  benchmark::Shutdown();
  library::LibExit();
  return 0;
}
