#pragma once
// What the detail-form benchmarks share: a private copy of the full plant
// (tests/support/PlantGenerator) as the library's database, the reception
// list opened on one header as a person filters it, and the raw side: the
// statements the form sent, recorded, translated by the engine and stepped
// straight on its SQLite connection (its functions and temporary tables are
// there), each value read into a Qt string or a number. PL/SQL blocks and
// writes have no such form and are counted, not replayed.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "bench/Fixture.h"
#include "bench/reception/LinhaSqlite.h"
#include "bench/reception/ListaNoCabecalho.h"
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
#include "support/PlantGenerator.h"

namespace planta_recepcao {

// A copy of the full plant with the host's session set up for company 1.
struct CopiaPlanta {
  QTemporaryDir dir;
  QString file;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;
  TF_Recepcao_Produto* lista = nullptr;

  CopiaPlanta() {
    file = dir.filePath(QStringLiteral("plant.db"));
    benchfixture::CopyPlant(testsupport::PlantDatabaseFile({1.0, {}}).file, file);
    db = engine::Database::Open(file, false);
    session = db->ConnectInternal();
    session->Execute(QStringLiteral("BEGIN KESTO.SET_NLS_PARAMETERS; END;"));
    session->Execute(QStringLiteral("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(1); END;"));
    session->Execute(QStringLiteral("INSERT INTO KESTO.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES ('PUBLIC', 1)"));
  }
  ~CopiaPlanta() { Solta(); }
  // A new open purchase of company 1 weighed on the scale; its id.
  int AbreCompra() const {
    const engine::Result r = session->Execute(QStringLiteral(
        "DECLARE\n"
        "  v_recepcao NUMBER;\n"
        "BEGIN\n"
        "  SELECT KESTO_VEN.SQ_RECEPCAO_PRODUTO.NEXTVAL INTO v_recepcao FROM DUAL;\n"
        "  INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO,\n"
        "    TIPO_RECEPCAO, FORMA_ENTRADA, NUMERO_NOTA_ENTRADA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO,\n"
        "    ID_DESTINO_RECEPCAO_PRODUTO, IMPRESSO, ORIGEM)\n"
        "  VALUES (v_recepcao, 1, 2, '1', TRUNC(SYSDATE), 'C', 'B', 990201, 'N', 1, 1, 0, 'M');\n"
        "  :RECEPCAO := v_recepcao;\n"
        "END;"),
        {{QStringLiteral("RECEPCAO"), Variant()}});
    for (const engine::Bind& b : r.outputs)
      if (b.name.compare(QLatin1String("RECEPCAO"), Qt::CaseInsensitive) == 0) return b.value.AsInteger();
    return 0;
  }
  // Makes this copy the library's database and opens the list (of the type
  // at `tipo` of its type choice) on the header alone.
  TF_Recepcao_Produto_Detalhe* Assume(int recepcao, int tipo = 0) {
    library::DBSync(session.get());
    lista = AbreListaNoCabecalho(recepcao, tipo);
    lista->MainTable->Locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), recepcao);
    TF_Recepcao_Produto_Detalhe* detalhe = lista->F_Recepcao_Produto_Detalhe;
    detalhe->MainTable = lista->MainTable;
    return detalhe;
  }
  void Solta() {
    if (lista) lista->Free();
    lista = nullptr;
  }
};

// The process's working folder moved to a private one for the life of this
// (the forms write their printer-port file there) and back.
struct PastaDeTrabalho {
  QString anterior = QDir::currentPath();
  QTemporaryDir pasta;
  PastaDeTrabalho() { QDir::setCurrent(pasta.path()); }
  ~PastaDeTrabalho() { QDir::setCurrent(anterior); }
};

// Every message a run could raise would wait for a person: it ends the run.
// (The detail form itself is recorded as shown modeless; a sound waits for
// nobody.)
inline bool SemMensagens(benchmark::State& state, const ui::UiScript& script) {
  for (const ui::ShownItem& item : script.Shown()) {
    if (item.kind == ui::ShownKind::ModelessForm || item.kind == ui::ShownKind::Sound) continue;
    const std::string texto = (item.formClass + u' ' + item.text).toStdString();
    state.SkipWithError(texto.c_str());
    return false;
  }
  return true;
}

struct Enviado {
  QString sql;
  engine::Binds binds;
};

// Records the statements `f` sends on the session.
template <class F>
std::vector<Enviado> GravaEnviados(engine::Session& session, F&& f) {
  std::vector<Enviado> enviados;
  session.OnStatement = [&](const QString& sql, const engine::Binds& binds) { enviados.push_back({sql, binds}); };
  f();
  session.OnStatement = nullptr;
  return enviados;
}

// The statements `acao` sends, recorded between `antes` and `depois` (both
// outside the recording) with every dialog answered; false, with the state
// told why, when a message showed.
template <class A, class F, class D>
bool GravaSemMensagens(benchmark::State& state, engine::Session& session, A&& antes, F&& acao, D&& depois,
                       std::vector<Enviado>& enviados) {
  ui::UiScript script;
  script.SetDefaultAnswer(mrOk);
  antes();
  enviados = GravaEnviados(session, acao);
  depois();
  return SemMensagens(state, script);
}

// The recorded SELECTs prepared on the engine's own SQLite connection with
// their values bound, stepped by Executa.
class ReproducaoSqlite {
 public:
  // False (with the state told why) when a statement does not prepare.
  bool Prepara(benchmark::State& state, engine::Session& session, const std::vector<Enviado>& enviados) {
    auto& impl = dynamic_cast<engine::SessionImpl&>(session);
    for (const Enviado& s : enviados) {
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
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(impl.Conn(), texto.constData(), int(texto.size()), &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(impl.Conn()));
        return false;
      }
      for (int i = 0; i < prep->tr.params.size(); ++i) {
        Variant v;
        int posicao = 0;
        for (const engine::Bind& b : s.binds) {
          const QString nome = b.name.startsWith(u':') ? b.name.mid(1) : b.name;
          if (nome.compare(prep->tr.params[i], Qt::CaseInsensitive) == 0 || (nome.isEmpty() && posicao == i)) v = b.value;
          ++posicao;
        }
        engine::ora::Bind(st, i + 1, v);
      }
      passos_.push_back(st);
    }
    return true;
  }
  ~ReproducaoSqlite() {
    for (sqlite3_stmt* st : passos_) sqlite3_finalize(st);
  }
  // Steps every statement to its end, reading each row; the rows read.
  std::int64_t Executa() const {
    std::int64_t linhas = 0;
    for (sqlite3_stmt* st : passos_) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        ++linhas;
        LeLinhaSqlite(st);
      }
      sqlite3_reset(st);
    }
    return linhas;
  }
  std::size_t Consultas() const { return passos_.size(); }
  int blocos = 0;

 private:
  std::vector<sqlite3_stmt*> passos_;
};

// The benchmark's loop over the recorded statements on SQLite, with its
// counters.
inline void ReproduzNoSqlite(benchmark::State& state, engine::Session& session, const std::vector<Enviado>& enviados) {
  ReproducaoSqlite sqlite;
  if (!sqlite.Prepara(state, session, enviados)) return;
  std::int64_t linhas = 0;
  for (auto _ : state) linhas = sqlite.Executa();
  state.counters["consultas"] = double(sqlite.Consultas());
  state.counters["blocos"] = sqlite.blocos;
  state.counters["linhas"] = double(linhas);
}

}  // namespace planta_recepcao
