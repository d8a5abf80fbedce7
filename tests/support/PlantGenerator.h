#pragma once
// One meat-packing plant's ERP data over three years, for benchmarks and load
// tests: receptions with their boxes and expected boxes, inbound lots, orders
// with items and lots, invoices in and out, and the master data they refer to.
//
//   testsupport::PlantDatabase plant = testsupport::PlantDatabaseFile({});    // full size, cached
//   auto db = engine::Database::Open(plant.file, false);
//
// The database is built once by bulk insert (SQLite's C API on the engine's
// own tables, values stored as the engine stores them) into a file named by a
// hash of the schema, the generator's version and the scale, so a changed
// schema builds a new file and every other call opens the cached one. The
// cache is a folder outside the build (PlantCacheDir). Open a copy when the
// benchmark writes. The same rows can be kept on a PostgreSQL
// server as a template database (PlantServerTemplate).

#include <QString>
#include <cstdint>

namespace testsupport {

// Row counts of the plant at a scale (1 = full size). Everything that grows
// with time scales; the master data keeps its size down to a floor.
struct PlantCounts {
  std::int64_t produtos = 0;      // KESTO_VEN.PRODUTO
  std::int64_t eans = 0;          // KESTO_VEN.PRODUTO_EAN
  std::int64_t clientes = 0;      // KESTO_FIN.CLIENTE (entities too)
  std::int64_t fornecedores = 0;  // KESTO_MAT.FORNECEDOR (entities too)
  std::int64_t recepcoes = 0;     // KESTO_VEN.RECEPCAO_PRODUTO
  std::int64_t caixas = 0;        // KESTO_VEN.ITEM_RECEPCAO_PRODUTO
  std::int64_t esperadas = 0;     // KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO
  std::int64_t compras = 0;       // receptions of purchases: KESTO_MAT.NOTA_ENTRADA
  std::int64_t itensEntrada = 0;  // KESTO_MAT.ITEM_ENTRADA
  std::int64_t pedidos = 0;       // KESTO_VEN.PEDIDO
  std::int64_t itensPedido = 0;   // KESTO_VEN.ITEM_PEDIDO
  std::int64_t lotesPedido = 0;   // KESTO_VEN.ITEM_PEDIDO_LOTE
  std::int64_t notasSaida = 0;    // KESTO_MAT.NOTA_SAIDA (invoiced orders)
  std::int64_t itensSaida = 0;    // KESTO_VEN.ITEM_SAIDA_PRODUTO
  std::int64_t romaneios = 0;     // KESTO_VEN.ROMANEIO: the plant's and the transfers'
  std::int64_t lotes = 0;         // KESTO_PCP.LOTE_ENTRADA: received and produced boxes
};
PlantCounts PlantCountsFor(double scale);

struct PlantOptions {
  double scale = 1.0;
  QString cacheDir;  // empty: PlantCacheDir()
};

// The folder the plant is cached in when the options name none: the
// environment's QV_PLANT_CACHE_DIR, or else the user's cache folder's
// quorvane/plant (~/.cache/quorvane/plant).
QString PlantCacheDir();

struct PlantDatabase {
  QString file;
  bool built = false;   // false: the cached file was reused
  double seconds = 0;   // time of the build (0 when reused)
  PlantCounts counts;
};

// The cached plant database for the options, built first when there is none
// for the current schema. A failed build leaves nothing behind and raises; so
// does a cache folder that cannot be made or written, with its name.
PlantDatabase PlantDatabaseFile(const PlantOptions& options);

// The cache file's name for the options (the hash of the schema included).
QString PlantDatabaseName(const PlantOptions& options);

// The plant on a PostgreSQL server: a template database of the cluster the
// administrator's connection string `server` reaches, named by the same hash
// as the file ("qv_plant_<hash>_s<scale>"), built first when the cluster has none for the current
// schema (the rows by COPY through libpq). Copy it for a run, which is far
// quicker than building: CREATE DATABASE mine TEMPLATE <name> (nobody may be
// connected to the template meanwhile). A failed build leaves nothing behind
// and raises.
struct PlantServerDatabase {
  QString name;
  bool built = false;
  double seconds = 0;
  PlantCounts counts;
};
PlantServerDatabase PlantServerTemplate(const PlantOptions& options, const QString& server);

// Box numbers the generator gives: the n-th received box (from 0) and the
// n-th box produced in the plant, so tests and benchmarks can look them up.
QString PlantReceivedBox(std::int64_t n);
QString PlantProducedBox(std::int64_t n);

}  // namespace testsupport
