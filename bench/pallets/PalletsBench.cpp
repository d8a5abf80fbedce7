// The palletizing frame on the box path, over a copy of the full demo plant
// (tests/support/PlantGenerator: 2,000,000 inbound lots) with 10,000
// reception pallets added (the plant's transfer boxes stand on them, 40 to a
// pallet; one in ten open, the closed ones in addresses of a cold room):
//
// - AtualizaGridPallet: the grid of a product's pallets of one reception
//   reopened, as after every box (and once more with the grid taken off the
//   query, to tell the statement from the grid's refresh);
// - RetornaPallet: the open pallet of the product and reception, as before
//   every box.
//
// Each iteration runs the frame's call and then the same statement written
// straight on SQLite (prepared once, bound, every value read into a Qt string
// or a number), so both meet the same machine load; then the shown frame's
// events run (untimed), as the screen catches up before the next box. The
// reported time is the frame's; the counters give p50, p99 and max of both in
// milliseconds, the ratios of their medians and p99s, and the median of the
// event processing after the call.
//
//   pallets_bench                 (builds the plant cache once, about 20 s)

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Fixture.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/data/DBTables.h"
#include "platform/engine/Engine.h"
#include "support/PlantGenerator.h"

namespace {

const char* kPalletsSetUp = "BEGIN KESTO.SET_NLS_PARAMETERS; KESTO.PKG_KESTO.SET_EMPRESA(1); END;";

// The plant's transfer boxes stand on pallets 100000 onwards, 40 to a pallet
// (purchases have none): the first 10,000 of them become reception pallets of
// the product and reception of their boxes. One in ten is open, still being
// filled: its last ten boxes are not on it yet (a full one would be closed by
// the next box and another opened); the closed ones stand in the 200
// addresses of cold room 1.
const char* const kPallets =
    "INSERT INTO KESTO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, ATIVO) VALUES (1, 1, 'CAMARA 01', 1);\n"
    "INSERT INTO KESTO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, BUSCA, DESCRICAO, ID_CAMARA, TIPO_ENDERECO) "
    "SELECT ROWNUM, ROWNUM, 'RUA ' || ROWNUM, 1, 'L' FROM KESTO_VEN.PRODUTO WHERE ROWNUM <= 200;\n"
    "INSERT INTO KESTO_PCP.PALLET (ID_PALLET, TIPO, SITUACAO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, ID_RECEPCAO_PRODUTO, "
    "ORIGEM, NOME_TERMINAL) "
    "SELECT LE.ID_PALLET, 'N', CASE WHEN MOD(LE.ID_PALLET, 10) = 0 THEN 'I' ELSE 'C' END, MIN(LE.SEQUENCIAL_PRODUTO), 1, "
    "MIN(I.ID_RECEPCAO_PRODUTO), 'R', 'RECEPCAO01' "
    "FROM KESTO_PCP.LOTE_ENTRADA LE, KESTO_VEN.ITEM_RECEPCAO_PRODUTO I "
    "WHERE LE.ID_PALLET BETWEEN 100000 AND 112999 AND I.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO "
    "GROUP BY LE.ID_PALLET;\n"
    "DELETE FROM KESTO_PCP.PALLET WHERE ID_PALLET > (SELECT MAX(ID_PALLET) FROM (SELECT ID_PALLET FROM KESTO_PCP.PALLET "
    "ORDER BY ID_PALLET) WHERE ROWNUM <= 10000);\n"
    "UPDATE KESTO_PCP.PALLET SET ID_CAMARA = 1, ID_ENDERECO_ALMOXARIFADO = MOD(ID_PALLET, 200) + 1 WHERE SITUACAO = 'C';\n"
    "UPDATE KESTO_PCP.LOTE_ENTRADA LE SET ID_PALLET = NULL "
    "WHERE LE.ID_PALLET IN (SELECT ID_PALLET FROM KESTO_PCP.PALLET WHERE SITUACAO = 'I') "
    "AND (SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA L WHERE L.ID_PALLET = LE.ID_PALLET "
    "AND L.ID_LOTE_ENTRADA < LE.ID_LOTE_ENTRADA) >= 30;\n";

// The frame's statements on SQLite's own names.
const char* const kGridSqlite =
    "SELECT PA.ID_PALLET, PR.QUANTIDADE_CAIXA_PALLET CAPACIDADE,\n"
    "       (SELECT COUNT(*) FROM \"KESTO_PCP.LOTE_ENTRADA\" LE WHERE LE.ID_PALLET = PA.ID_PALLET) ETIQUETAS_PALLET,\n"
    "       COALESCE(PR.QUANTIDADE_CAIXA_PALLET, 0) -\n"
    "       (SELECT COUNT(*) FROM \"KESTO_PCP.LOTE_ENTRADA\" LE WHERE LE.ID_PALLET = PA.ID_PALLET) RESTANTE,\n"
    "       CA.DESCRICAO CAMARA, EA.DESCRICAO ENDERECO,\n"
    "       CASE WHEN PA.SITUACAO = 'I' THEN 0 ELSE 1 END ORDEM, PA.SITUACAO\n"
    "  FROM \"KESTO_PCP.PALLET\" PA\n"
    "  LEFT JOIN \"KESTO_VEN.PRODUTO\" PR ON PR.SEQUENCIAL_PRODUTO = PA.SEQUENCIAL_PRODUTO\n"
    "  LEFT JOIN \"KESTO_MAT.CAMARA\" CA ON CA.ID_CAMARA = PA.ID_CAMARA\n"
    "  LEFT JOIN \"KESTO_MAT.ENDERECO_ALMOXARIFADO\" EA ON EA.ID_ENDERECO_ALMOXARIFADO = PA.ID_ENDERECO_ALMOXARIFADO\n"
    " WHERE PA.SEQUENCIAL_PRODUTO = ?1\n"
    "   AND PA.ORIGEM = 'R'\n"
    "   AND (?2 <> 1 OR PA.ID_RECEPCAO_PRODUTO = ?3)\n"
    "   AND (?4 <> 1 OR PA.ID_LOTE_DEVOLUCAO = ?5)\n"
    " ORDER BY ORDEM, PA.ID_PALLET DESC";

const char* const kBuscaSqlite =
    "SELECT COALESCE(MAX(PA.ID_PALLET), 0) ID_PALLET\n"
    "  FROM \"KESTO_PCP.PALLET\" PA\n"
    " WHERE PA.SEQUENCIAL_PRODUTO = ?1\n"
    "   AND PA.SITUACAO = 'I'\n"
    "   AND PA.ORIGEM = 'R'\n"
    "   AND (?2 <> 1 OR PA.ID_RECEPCAO_PRODUTO = ?3)\n"
    "   AND (?4 <> 1 OR PA.ID_LOTE_DEVOLUCAO = ?5)";

struct PalletPlant {
  QTemporaryDir dir;
  QString file;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;
  std::unique_ptr<TDatabase> database;
  std::unique_ptr<QWidget> janela;  // the form the frame stands in, shown
  TF_FramePaletizar* frame = nullptr;
  std::int64_t lots = 0, pallets = 0, produto = 0, recepcao = 0, aberto = 0;

  PalletPlant() {
    const testsupport::PlantDatabase plant = testsupport::PlantDatabaseFile({});
    lots = plant.counts.lotes;
    file = dir.filePath(QStringLiteral("plant.db"));
    benchfixture::CopyPlant(plant.file, file);
    db = engine::Database::Open(file);
    session = db->ConnectInternal();
    session->Execute(QString::fromLatin1(kPalletsSetUp));
    session->ExecuteScript(QString::fromLatin1(kPallets));
    pallets = session->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.PALLET")).rows[0][0].AsInteger();
    // The open pallet of a reception near the middle of them, with the
    // closed pallets of its product around it.
    const engine::Result r = session->Execute(
        QStringLiteral("SELECT ID_PALLET, SEQUENCIAL_PRODUTO, ID_RECEPCAO_PRODUTO FROM KESTO_PCP.PALLET WHERE ID_PALLET = 105000"));
    if (r.rows.empty()) throw Exception(QStringLiteral("pallet 105000 was not made"));
    aberto = r.rows[0][0].AsInteger();
    produto = r.rows[0][1].AsInteger();
    recepcao = r.rows[0][2].AsInteger();
    database = std::make_unique<TDatabase>();
    database->SetDatabaseName(QStringLiteral("Data_Base"));
    database->SetHandle(session.get());
    janela = std::make_unique<QWidget>();
    janela->resize(460, 260);
    frame = new TF_FramePaletizar(janela.get());
    frame->setGeometry(0, 0, 460, 260);
    janela->show();
    frame->PrepararFrame(1, double(produto), 1, 0, double(recepcao), QStringLiteral("R"));
  }
  ~PalletPlant() {
    janela.reset();
    if (database) database->SetHandle(nullptr);
  }
};

// A statement prepared once on its own read-only connection: bound to the
// product and reception, stepped through, each value read into a Qt string
// or a number.
class RawStatement {
 public:
  RawStatement(const QString& file, const char* sql) {
    sqlite3_open_v2(QFile::encodeName(file).constData(), &raw_, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    sqlite3_exec(raw_, "PRAGMA cache_size=-16384;", nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v2(raw_, sql, -1, &st_, nullptr) != SQLITE_OK) error_ = sqlite3_errmsg(raw_);
  }
  ~RawStatement() {
    sqlite3_finalize(st_);
    sqlite3_close_v2(raw_);
  }
  const std::string& Error() const { return error_; }
  int Run(std::int64_t produto, std::int64_t recepcao) {
    sqlite3_bind_int64(st_, 1, produto);
    sqlite3_bind_int(st_, 2, 1);
    sqlite3_bind_int64(st_, 3, recepcao);
    sqlite3_bind_int(st_, 4, 0);
    sqlite3_bind_int(st_, 5, 0);
    int rows = 0;
    while (sqlite3_step(st_) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < sqlite3_column_count(st_); ++c) {
        switch (sqlite3_column_type(st_, c)) {
          case SQLITE_INTEGER:
            benchmark::DoNotOptimize(sqlite3_column_int64(st_, c));
            break;
          case SQLITE_FLOAT:
            benchmark::DoNotOptimize(sqlite3_column_double(st_, c));
            break;
          case SQLITE_TEXT: {
            QString v =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, c)), sqlite3_column_bytes(st_, c));
            benchmark::DoNotOptimize(v.data());
            break;
          }
          default:
            break;
        }
      }
    }
    sqlite3_reset(st_);
    return rows;
  }

 private:
  sqlite3* raw_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
  std::string error_;
};

double percentile(std::vector<double> ms, int p) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, ms.size() * size_t(p) / 100)];
}

// Times the frame's call and the raw statement in turn; the frame's time is
// the iteration's.
template <class Frame>
void compare(benchmark::State& state, const char* sql, Frame&& frameCall) {
  PalletPlant* plant = benchfixture::Shared<PalletPlant>(state);
  if (!plant) return;
  PalletPlant& p = *plant;
  RawStatement raw(p.file, sql);
  if (!raw.Error().empty()) {
    state.SkipWithError(raw.Error().c_str());
    return;
  }
  std::vector<double> motor, sqlite, pintura;
  QElapsedTimer clock;
  int linhas = 0, linhasSqlite = 0;
  benchfixture::Guarded(state, [&] {
    for (auto _ : state) {
      clock.start();
      linhas = frameCall(p);
      const double ms = double(clock.nsecsElapsed()) / 1e6;
      motor.push_back(ms);
      state.SetIterationTime(ms / 1000);
      clock.start();
      linhasSqlite = raw.Run(p.produto, p.recepcao);
      sqlite.push_back(double(clock.nsecsElapsed()) / 1e6);
      // The screen catches up before the next box, as at a station.
      clock.start();
      QCoreApplication::processEvents();
      pintura.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
  });
  if (linhas != linhasSqlite) state.SkipWithError("the frame and SQLite found different rows");
  const double p50 = percentile(motor, 50), p99 = percentile(motor, 99);
  const double s50 = percentile(sqlite, 50), s99 = percentile(sqlite, 99);
  state.counters["p50_ms"] = p50;
  state.counters["p99_ms"] = p99;
  state.counters["max_ms"] = percentile(motor, 100);
  state.counters["sqlite_p50_ms"] = s50;
  state.counters["sqlite_p99_ms"] = s99;
  state.counters["x_p50"] = s50 > 0 ? p50 / s50 : 0;
  state.counters["x_p99"] = s99 > 0 ? p99 / s99 : 0;
  state.counters["paint_p50_ms"] = percentile(pintura, 50);
  state.counters["rows"] = linhas;
  state.counters["pallets"] = double(p.pallets);
  state.counters["lots"] = double(p.lots);
}

// Argument 0: the same call with the grid taken off its query, which shows
// what the grid's refresh costs apart from the statement.
void BM_AtualizaGridPallet(benchmark::State& state) {
  PalletPlant* p = benchfixture::Shared<PalletPlant>(state);
  if (!p) return;
  const bool grade = state.range(0) != 0;
  if (!grade) p->frame->DS_Pallet->SetDataSet(nullptr);
  compare(state, kGridSqlite, [](PalletPlant& p) {
    p.frame->AtualizaGridPallet(double(p.produto), 1, 0, double(p.recepcao));
    return p.frame->Q_Pallet->RecordCount();
  });
  if (!grade) p->frame->DS_Pallet->SetDataSet(p->frame->Q_Pallet);
  state.SetLabel(grade ? "frame" : "frame without its grid");
}
BENCHMARK(BM_AtualizaGridPallet)->Arg(1)->Arg(0)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RetornaPallet(benchmark::State& state) {
  compare(state, kBuscaSqlite, [](PalletPlant& p) {
    const double id = p.frame->RetornaPallet(double(p.produto), 1, double(p.recepcao), 0);
    if (std::int64_t(id) != p.aberto)
      throw std::runtime_error("RetornaPallet gave pallet " + std::to_string(std::int64_t(id)) + ", not the open pallet " +
                               std::to_string(p.aberto));
    return 1;
  });
}
BENCHMARK(BM_RetornaPallet)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchfixture::ReleaseAll();
  benchmark::Shutdown();
  return 0;
}
