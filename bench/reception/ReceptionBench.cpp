// The reception list on the plant's data (tests/support/PlantGenerator):
//
// - one save of a transfer header on its shipping list (the header validation
//   with every switch on, then the update applied and committed), on a copy
//   of the full plant (1,000,000 expected boxes) and on the plant at a
//   thousandth (1,000 expected boxes): the save runs before every box, so it
//   must not grow with the boxes the plant expects. An open header changing
//   its remarks (what runs before every box) and a new header (the document
//   checks run too).
// - the list of the plant's transfers (15,000 of its 20,000 headers, every
//   state ticked) through the engine and the dataset, against the same SELECT
//   written straight on SQLite reading every value into Qt strings and
//   numbers.
//
//   reception_bench --benchmark_filter=Grava      the saves
//   reception_bench --benchmark_filter=Lista      the list
//
// The saves run beside the list filtered to their header: what a post costs
// the list's grid grows with the rows it shows, whatever the database holds.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "framework/ClausulasSQL.h"
#include "host/Library.h"
#include "platform/data/DBTables.h"
#include "platform/engine/Engine.h"
#include "platform/ui/DialogService.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "support/PlantGenerator.h"

namespace {

// One plant copy the list works on; only one at a time is the library's
// "Data_Base".
struct Planta {
  QTemporaryDir dir;
  QString file;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;
  TF_Recepcao_Produto* lista = nullptr;
  int idCabecalho = 0;
  QString romaneio;
  int documento = 0;
  QStringList sqlLista;  // the list's own text

  explicit Planta(double scale) {
    const testsupport::PlantDatabase plant = testsupport::PlantDatabaseFile({scale, {}});
    file = dir.filePath(QStringLiteral("plant.db"));
    QFile::copy(plant.file, file);
    db = engine::Database::Open(file, false);
    session = db->ConnectInternal();
    session->Execute(QStringLiteral("BEGIN KESTO.SET_NLS_PARAMETERS; END;"));
    session->Execute(QStringLiteral("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(1); END;"));
    // The last transfer but one, open; the sister plant as the customer its
    // invoices name; every reception switch on, and a weighing of today.
    const int r = int(plant.counts.recepcoes) - 2;
    idCabecalho = r + 1;
    documento = 200000 + r + 1;
    session->ExecuteScript(
        QStringLiteral(
            "INSERT INTO KESTO.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES ('PUBLIC', 1);\n"
            "INSERT INTO KESTO_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (2, 2, 'FILIAL');\n"
            "INSERT INTO KESTO_PEC.PESAGEM (ID_PESAGEM, CODIGO_EMPRESA, PLACA, DATA_CRIACAO, CANCELADO) VALUES (1, 1, 'QPL0A00', "
            "SYSDATE, 0);\n"
            "UPDATE KESTO_VEN.PARAMETROS SET SOLICITA_PLACA_RECEPCAO = 1, OBRIG_INF_TRANSP_RECEPCAO = 1, "
            "VALIDA_DOC_REC_TRANSF_PRODUTO = 1;\n"
            "UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = NULL, USUARIO_ENCERRAMENTO = NULL, ID_PESAGEM = 1 "
            "WHERE ID_RECEPCAO_PRODUTO = %1;\n")
            .arg(idCabecalho));
    romaneio =
        session
            ->Execute(QStringLiteral("SELECT NUMERO_ROMANEIO FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1")
                          .arg(idCabecalho))
            .rows[0][0]
            .AsString();
  }
  ~Planta() { Solta(); }

  // Makes this copy the library's database and opens the list on it.
  void Assume() {
    library::DBSync(session.get());
    library::ExRecepcaoProduto(false);
    lista = dynamic_cast<TF_Recepcao_Produto*>(F_Recepcao_Produto);
    sqlLista = lista->MainTable->SQL.Lines();
    lista->F_Recepcao_Produto_Detalhe->vObrigatorioOC = 1;
    lista->F_Recepcao_Produto_Detalhe->MainTable = lista->MainTable;
  }
  // The list as a person filters it to one header ("Filtro" on its code), so
  // the saves of both plants work beside a list of the same length.
  void ListaDoCabecalho() {
    TQuery& q = *lista->MainTable;
    q.Close();
    QStringList sql = sqlLista;
    sql.insert(int(sql.indexOf(kClausulaWhere)) + 1, QStringLiteral("WHERE ID_RECEPCAO_PRODUTO = %1").arg(idCabecalho));
    q.SQL.Assign(sql);
    q.Open();
  }
  void Solta() {
    if (lista) lista->Free();
    lista = nullptr;
  }
};

Planta* g_ativa = nullptr;

Planta& PlantaDe(double scale) {
  static std::unique_ptr<Planta> cheia, pequena;
  std::unique_ptr<Planta>& p = scale == 1.0 ? cheia : pequena;
  if (!p) p = std::make_unique<Planta>(scale);
  if (g_ativa != p.get()) {
    if (g_ativa) g_ativa->Solta();
    p->Assume();
    g_ativa = p.get();
  }
  return *p;
}

// Every message the validation could show would wait for a person: answered
// here, and a refusal ends the benchmark with its text.
bool Grava(benchmark::State& state, Planta& p, ui::UiScript& script) {
  QString erro;
  try {
    p.lista->F_Recepcao_Produto_Detalhe->Grava();
  } catch (const Exception& e) {
    erro = e.Message();
  }
  if (erro.isEmpty() && script.Messages().isEmpty()) return true;
  p.lista->MainTable->Cancel();
  const std::string mensagens = (QStringList{erro} + script.Messages()).join(u'\n').toStdString();
  state.SkipWithError(mensagens.c_str());
  return false;
}

void BM_GravaCabecalho(benchmark::State& state, double scale) {
  Planta& p = PlantaDe(scale);
  ui::UiScript script;
  script.SetDefaultAnswer(mrOk);
  p.ListaDoCabecalho();
  TQuery& cabecalho = *p.lista->MainTable;
  if (!cabecalho.Locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), p.idCabecalho)) {
    state.SkipWithError("the header is not listed");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    cabecalho.Edit();
    cabecalho.FieldByName(QStringLiteral("OBSERVACAO"))->SetAsString(QStringLiteral("conferência %1").arg(++n));
    cabecalho.FieldByName(QStringLiteral("Número Ordem Compra"))->SetAsInteger(1);
    if (!Grava(state, p, script)) return;
  }
}

void BM_GravaCabecalhoNovo(benchmark::State& state, double scale) {
  Planta& p = PlantaDe(scale);
  p.ListaDoCabecalho();
  ui::UiScript script;
  script.SetDefaultAnswer(mrOk);
  TQuery& cabecalho = *p.lista->MainTable;
  for (auto _ : state) {
    cabecalho.Insert();
    auto campo = [&](const char* nome) { return cabecalho.FieldByName(QString::fromUtf8(nome)); };
    campo("Código Entidade")->SetAsInteger(2);
    campo("TIPO_DOCUMENTO")->SetAsString(QStringLiteral("R"));
    campo("NUMERO_ROMANEIO")->SetAsString(p.romaneio);
    campo("Número Nota Entrada")->SetAsInteger(p.documento);
    campo("Série")->SetAsString(QStringLiteral("1"));
    campo("Número Ordem Compra")->SetAsInteger(1);
    campo("Código Almoxarifado")->SetAsInteger(1);
    campo("SEQUENCIAL_TRANSPORTADORA")->SetAsInteger(1);
    campo("ID_PESAGEM")->SetAsInteger(1);
    if (!Grava(state, p, script)) return;
  }
}

// The plant's transfers, every state, through the list form's query.
void BM_ListaEngine(benchmark::State& state) {
  Planta& p = PlantaDe(1.0);
  p.lista->MainTable->Close();
  p.lista->MainTable->SQL.Assign(p.sqlLista);
  p.lista->cbRecepcaoEncerrada->SetChecked(true);
  p.lista->cbProcessoFinalizado->SetChecked(true);
  TQuery& q = *p.lista->MainTable;
  for (auto _ : state) {
    q.Close();
    q.Open();
    benchmark::DoNotOptimize(q.RecordCount());
  }
  state.counters["rows"] = q.RecordCount();
}

// The same query on SQLite's own names, each value read into a Qt string or
// a number.
const char* const kListaSqlite =
    "SELECT L.*, CASE L.TIPO_RECEPCAO WHEN 'E' THEN 'Transferência Produto' WHEN 'N' THEN 'Retorno Estoque (NFe Cancelada)' "
    "WHEN 'X' THEN 'Transferência Triangular' WHEN 'C' THEN 'Compra de Produtos' WHEN 'R' THEN 'Produto Rastreado' "
    "WHEN 'A' THEN 'Retorno de Armazenagem' WHEN 'D' THEN 'Devolução' WHEN 'M' THEN 'Entrada Material' END, "
    "CASE L.FORMA_ENTRADA WHEN 'L' THEN 'Leitor' WHEN 'B' THEN 'Balança' WHEN 'M' THEN 'Manual' WHEN 'P' THEN 'Peso Padrão' "
    "WHEN 'A' THEN 'Arquivo' END, CASE L.ORIGEM WHEN 'A' THEN 'Automático' WHEN 'M' THEN 'Manual' END, "
    "CASE WHEN L.NUMERO_ORDEM_COMPRA IS NOT NULL THEN L.ANO_ORDEM_COMPRA || '-' || L.NUMERO_ORDEM_COMPRA END, "
    "COALESCE(CAST(L.NUMERO_NOTA_ENTRADA AS TEXT), L.NUMERO_ROMANEIO) FROM ("
    "SELECT R.ID_RECEPCAO_PRODUTO, R.CODIGO_EMPRESA, R.ID_ENTIDADE, E.CODIGO_ENTIDADE, E.NOME, R.SERIE, R.DATA_RECEPCAO, "
    "R.TIPO_RECEPCAO, R.FORMA_ENTRADA, R.ORIGEM, R.CODIGO_MOTIVO_DEVOLUCAO_VENDA, MD.DESCRICAO, R.SEQUENCIAL_PEDIDO, "
    "P.NUMERO_PEDIDO, "
    "R.ANO_ORDEM_COMPRA, R.NUMERO_ORDEM_COMPRA, R.NUMERO_NOTA_ENTRADA, R.SEQUENCIAL_NOTA_ENTRADA, R.TIPO_DOCUMENTO, "
    "R.NUMERO_ROMANEIO, R.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA, NS.SERIE, R.SEQUENCIAL_PEDIDO_EXPORTACAO, "
    "R.SEQUENCIAL_PEDIDO_EXPORT_LOCAL, R.ID_ORDEM_VENDA, R.SEQUENCIAL_PEDIDO_VENDA, CV.RAZAO_SOCIAL, R.CODIGO_ALMOXARIFADO, "
    "A.NOME, "
    "R.ID_DESTINO_RECEPCAO_PRODUTO, D.CODIGO_DESTINO, D.DESCRICAO, R.SEQUENCIAL_TRANSPORTADORA, T.RAZAO_SOCIAL, R.PLACA_VEICULO, "
    "R.ID_PESAGEM, R.ID_PECUARISTA, EP.CODIGO_ENTIDADE, EP.NOME, R.ID_DESTINO_ABATE, DA.DESCRICAO, R.CERTIFICADO_SANITARIO, "
    "R.ID_CATEGORIA_RECEPCAO_PRODUTO, C.CODIGO_CATEGORIA, C.DESCRICAO, R.OBSERVACAO, R.IMPRESSO, R.HORA_INICIO, "
    "R.USUARIO_INICIO, "
    "R.DATA_ENCERRAMENTO, R.USUARIO_ENCERRAMENTO, R.DATA_DESFAZ_ENCERRAMENTO, R.USUARIO_DESFAZ_ENCERRAMENTO, "
    "R.DATA_FIM_PROCESSO, "
    "R.ID_ORDEM_TRANSFERENCIA "
    "FROM \"KESTO_VEN.RECEPCAO_PRODUTO\" R "
    "LEFT JOIN \"KESTO_VEN.ENTIDADE\" E ON E.ID_ENTIDADE = R.ID_ENTIDADE "
    "LEFT JOIN \"KESTO_VEN.PEDIDO\" P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO "
    "LEFT JOIN \"KESTO_MAT.NOTA_SAIDA\" NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA "
    "LEFT JOIN \"KESTO_VEN.PEDIDO\" PV ON PV.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO_VENDA "
    "LEFT JOIN \"KESTO_FIN.CLIENTE\" CV ON CV.CODIGO_CLIENTE = PV.CODIGO_CLIENTE "
    "LEFT JOIN \"KESTO_MAT.ALMOXARIFADO\" A ON A.CODIGO_ALMOXARIFADO = R.CODIGO_ALMOXARIFADO "
    "LEFT JOIN \"KESTO_VEN.DESTINO_RECEPCAO_PRODUTO\" D ON D.ID_DESTINO_RECEPCAO_PRODUTO = R.ID_DESTINO_RECEPCAO_PRODUTO "
    "LEFT JOIN \"KESTO_VEN.TRANSPORTADORA\" T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA "
    "LEFT JOIN \"KESTO_PEC.PECUARISTA\" PE ON PE.ID_PECUARISTA = R.ID_PECUARISTA "
    "LEFT JOIN \"KESTO_VEN.ENTIDADE\" EP ON EP.ID_ENTIDADE = PE.ID_ENTIDADE "
    "LEFT JOIN \"KESTO_PEC.DESTINO_ABATE\" DA ON DA.ID_DESTINO_ABATE = R.ID_DESTINO_ABATE "
    "LEFT JOIN \"KESTO_VEN.CATEGORIA_RECEPCAO_PRODUTO\" C ON C.ID_CATEGORIA_RECEPCAO_PRODUTO = R.ID_CATEGORIA_RECEPCAO_PRODUTO "
    "LEFT JOIN \"KESTO_VEN.MOTIVO_DEVOLUCAO_VENDA\" MD ON MD.CODIGO_MOTIVO_DEVOLUCAO_VENDA = R.CODIGO_MOTIVO_DEVOLUCAO_VENDA "
    "WHERE R.CODIGO_EMPRESA = 1 AND R.TIPO_RECEPCAO = 'E') L ORDER BY L.ID_RECEPCAO_PRODUTO DESC";

void BM_ListaSqlite(benchmark::State& state) {
  Planta& p = PlantaDe(1.0);
  sqlite3* raw = nullptr;
  sqlite3_open_v2(QFile::encodeName(p.file).constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
  sqlite3_exec(raw, "PRAGMA cache_size=-16384;", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(raw, kListaSqlite, -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(raw));
    sqlite3_close_v2(raw);
    return;
  }
  std::int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_INTEGER:
            benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
            break;
          case SQLITE_FLOAT:
            benchmark::DoNotOptimize(sqlite3_column_double(st, c));
            break;
          case SQLITE_TEXT: {
            QString v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            benchmark::DoNotOptimize(v.data());
            break;
          }
          default:
            break;
        }
      }
    }
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close_v2(raw);
  state.counters["rows"] = double(rows);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  library::Load();
  // The small plant first, then the full one: its list before its saves add headers.
  benchmark::RegisterBenchmark("BM_GravaCabecalho/1000_esperadas", BM_GravaCabecalho, 0.001)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_GravaCabecalhoNovo/1000_esperadas", BM_GravaCabecalhoNovo, 0.001)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Lista/engine", BM_ListaEngine)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Lista/sqlite", BM_ListaSqlite)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_GravaCabecalho/planta", BM_GravaCabecalho, 1.0)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_GravaCabecalhoNovo/planta", BM_GravaCabecalhoNovo, 1.0)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_ativa) g_ativa->Solta();
  library::LibExit();
  return 0;
}
