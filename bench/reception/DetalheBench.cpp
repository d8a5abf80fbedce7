// The reception detail form shown and closed on a transfer of 1,200 boxes, on
// a copy of the full plant (tests/support/PlantGenerator): every station,
// parameter and user lookup of the show, both item grids, the printer-port
// file and the list's reopening at close (the list filtered to the header, as
// a person filters it: the list itself is BM_Lista). Against the same
// statements on SQLite: those one show and close sends, recorded, translated
// by the engine and stepped straight on its connection (its functions and
// temporary tables are there), each value read into a Qt string or a number.
// PL/SQL blocks have no SQLite form and are counted, not replayed.
//
//   reception_bench --benchmark_filter=DetalheMostraFecha

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QTemporaryDir>

#include "framework/ClausulasSQL.h"
#include "host/Library.h"
#include "platform/data/DBTables.h"
#include "platform/engine/EngineImpl.h"
#include "platform/engine/Lexer.h"
#include "platform/engine/OraValue.h"
#include "platform/engine/SqlAst.h"
#include "platform/ui/DialogService.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "bench/reception/LinhaSqlite.h"
#include "bench/reception/ListaNoCabecalho.h"
#include "support/PlantGenerator.h"

namespace {

// A transfer of 1,200 boxes on a shipping list of its own, open.
const char* const kTransferencia1200 = R"(DECLARE
  v_recepcao NUMBER;
  v_caixa NUMBER;
  v_produto NUMBER;
BEGIN
  SELECT MIN(SEQUENCIAL_PRODUTO) INTO v_produto FROM KESTO_VEN.PRODUTO;
  SELECT NVL(MAX(ID_ITEM_RECEPCAO_PRODUTO), 0) INTO v_caixa FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO;
  SELECT KESTO_VEN.SQ_RECEPCAO_PRODUTO.NEXTVAL INTO v_recepcao FROM DUAL;
  INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO, TIPO_RECEPCAO,
    FORMA_ENTRADA, NUMERO_ROMANEIO, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, IMPRESSO, ORIGEM)
  VALUES (v_recepcao, 1, 2, '1', TRUNC(SYSDATE), 'E', 'L', '990101', 'R', 1, 0, 'M');
  FOR i IN 1 .. 1200 LOOP
    INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA,
      CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, DATA_PRODUCAO)
    VALUES (v_caixa + i, v_recepcao, v_produto + MOD(i, 12), '95' || LPAD(i, 9, '0'), 1, 1, 20 + MOD(i, 7) / 10, TRUNC(SYSDATE) - 2);
  END LOOP;
  :RECEPCAO := v_recepcao;
END;)";

struct Statement {
  QString sql;
  engine::Binds binds;
};

struct DetalhePlanta {
  QTemporaryDir dir;
  QString file;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;
  TF_Recepcao_Produto* lista = nullptr;
  TF_Recepcao_Produto_Detalhe* detalhe = nullptr;
  int recepcao = 0;

  DetalhePlanta() {
    file = dir.filePath(QStringLiteral("plant.db"));
    QFile::copy(testsupport::PlantDatabaseFile({1.0, {}}).file, file);
    db = engine::Database::Open(file, false);
    session = db->ConnectInternal();
    session->Execute(QStringLiteral("BEGIN KESTO.SET_NLS_PARAMETERS; END;"));
    session->Execute(QStringLiteral("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(1); END;"));
    session->Execute(QStringLiteral("INSERT INTO KESTO.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES ('PUBLIC', 1)"));
    for (const engine::Bind& b : session->Execute(QString::fromLatin1(kTransferencia1200)).outputs)
      if (b.name.compare(QLatin1String("RECEPCAO"), Qt::CaseInsensitive) == 0) recepcao = b.value.AsInteger();
  }
  ~DetalhePlanta() { Solta(); }
  // Makes this copy the library's database and opens the list on the header.
  void Assume() {
    library::DBSync(session.get());
    lista = AbreListaNoCabecalho(recepcao);
    detalhe = lista->F_Recepcao_Produto_Detalhe;
    detalhe->MainTable = lista->MainTable;
  }
  void Solta() {
    if (lista) lista->Free();
    lista = nullptr;
  }
  bool Cabecalho() const { return lista->MainTable->Locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), recepcao); }
  void MostraFecha() const {
    detalhe->Show();
    detalhe->Close();
  }
};

DetalhePlanta& Planta1200() {
  static DetalhePlanta p;
  return p;
}

// Every message the show could raise would wait for a person: it ends the run.
// (The form itself is recorded as shown modeless.)
bool SemMensagens(benchmark::State& state, const ui::UiScript& script) {
  for (const ui::ShownItem& item : script.Shown()) {
    if (item.kind == ui::ShownKind::ModelessForm) continue;
    const std::string texto = (item.formClass + u' ' + item.text).toStdString();
    state.SkipWithError(texto.c_str());
    return false;
  }
  return true;
}

void BM_DetalheMostraFechaEngine(benchmark::State& state) {
  DetalhePlanta& p = Planta1200();
  p.Assume();
  const QString anterior = QDir::currentPath();
  QTemporaryDir pasta;  // the printer-port file
  QDir::setCurrent(pasta.path());
  ui::UiScript script;
  script.SetDefaultAnswer(mrOk);
  if (!p.Cabecalho()) state.SkipWithError("the header is not listed");
  for (auto _ : state) {
    p.MostraFecha();
    if (!SemMensagens(state, script)) break;
  }
  state.counters["caixas"] = p.detalhe->Q_Item_Recepcao_Produto->RecordCount();
  QDir::setCurrent(anterior);
  p.Solta();
}

void BM_DetalheMostraFechaSqlite(benchmark::State& state) {
  DetalhePlanta& p = Planta1200();
  p.Assume();
  const QString anterior = QDir::currentPath();
  QTemporaryDir pasta;
  QDir::setCurrent(pasta.path());
  // The statements of one show and close.
  std::vector<Statement> enviados;
  {
    ui::UiScript script;
    script.SetDefaultAnswer(mrOk);
    p.Cabecalho();
    p.session->OnStatement = [&](const QString& sql, const engine::Binds& binds) { enviados.push_back({sql, binds}); };
    p.MostraFecha();
    p.session->OnStatement = nullptr;
    QDir::setCurrent(anterior);
    p.Solta();
    if (!SemMensagens(state, script)) return;
  }
  auto& impl = dynamic_cast<engine::SessionImpl&>(*p.session);
  struct Passo {
    sqlite3_stmt* st = nullptr;
  };
  std::vector<Passo> passos;
  int blocos = 0;
  for (const Statement& s : enviados) {
    std::vector<engine::Token> tokens = engine::Tokenize(s.sql);
    if (engine::sql::LooksLikeBlock(tokens)) {
      ++blocos;
      continue;
    }
    engine::sql::Parser parser(std::move(tokens));
    engine::sql::StmtP stmt = parser.ParseStatement();
    if (stmt->kind != engine::sql::SK::Select) {
      ++blocos;
      continue;
    }
    std::shared_ptr<engine::Prepared> prep = impl.PrepareSql(s.sql, *stmt, {});
    const QByteArray texto = prep->tr.sql.toUtf8();
    Passo passo;
    if (sqlite3_prepare_v2(impl.Conn(), texto.constData(), int(texto.size()), &passo.st, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(impl.Conn()));
      return;
    }
    for (int i = 0; i < prep->tr.params.size(); ++i) {
      Variant v;
      int posicao = 0;
      for (const engine::Bind& b : s.binds) {
        const QString nome = b.name.startsWith(u':') ? b.name.mid(1) : b.name;
        if (nome.compare(prep->tr.params[i], Qt::CaseInsensitive) == 0 || (nome.isEmpty() && posicao == i)) v = b.value;
        ++posicao;
      }
      engine::ora::Bind(passo.st, i + 1, v);
    }
    passos.push_back(passo);
  }
  std::int64_t linhas = 0;
  for (auto _ : state) {
    linhas = 0;
    for (const Passo& passo : passos) {
      sqlite3_stmt* st = passo.st;
      while (sqlite3_step(st) == SQLITE_ROW) {
        ++linhas;
        LeLinhaSqlite(st);
      }
      sqlite3_reset(st);
    }
  }
  for (const Passo& passo : passos) sqlite3_finalize(passo.st);
  state.counters["consultas"] = double(passos.size());
  state.counters["blocos"] = blocos;
  state.counters["linhas"] = double(linhas);
}

// Repeated runs, with their median and 99th percentile beside the mean.
double P99DetalheMostraFecha(const std::vector<double>& v) {
  std::vector<double> s(v);
  std::sort(s.begin(), s.end());
  return s[std::min(s.size() - 1, size_t(0.99 * double(s.size())))];
}

const bool kDetalheRegistrado = [] {
  for (auto [nome, f] : {std::pair{"BM_DetalheMostraFecha/engine", &BM_DetalheMostraFechaEngine},
                         std::pair{"BM_DetalheMostraFecha/sqlite", &BM_DetalheMostraFechaSqlite}})
    benchmark::RegisterBenchmark(nome, f)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(15)
        ->ComputeStatistics("p99", P99DetalheMostraFecha);
  return true;
}();

}  // namespace
