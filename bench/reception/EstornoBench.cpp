// The reversal of a hook rack of 50 boxes on a copy of the full plant
// (tests/support/PlantGenerator): the rack's lookup and its confirmation (each
// box looked up again, the pallet rule, the removal block with its order-lot
// probe, rack stamp and tag release, the box-row hook deleting the lot and
// freeing the expected box), one transaction. Against the same reads and
// writes written straight on SQLite in one transaction. Between runs the
// boxes are put back, outside the timing.
//
//   reception_bench --benchmark_filter=EstornoGancheira50

#include <QDir>

#include "bench/reception/PlantaRecepcao.h"
#include "framework/FormularioTemporario.h"
#include "reception/U_Recepcao_Produto_Estornar.h"

namespace {

constexpr int kEstornoGancheira = 990501;
constexpr int kEstornoCaixas = 50;

// A transfer holding the rack's 50 boxes, each with a tag; the connected
// user may reverse receptions.
const char* const kEstornoRecepcao = R"(DECLARE
  v_recepcao NUMBER;
  v_produto NUMBER;
BEGIN
  SELECT MIN(SEQUENCIAL_PRODUTO) INTO v_produto FROM KESTO_VEN.PRODUTO;
  SELECT KESTO_VEN.SQ_RECEPCAO_PRODUTO.NEXTVAL INTO v_recepcao FROM DUAL;
  INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO, TIPO_RECEPCAO,
    FORMA_ENTRADA, NUMERO_ROMANEIO, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, IMPRESSO, ORIGEM)
  VALUES (v_recepcao, 1, 2, '1', TRUNC(SYSDATE), 'E', 'L', '990501', 'R', 1, 0, 'M');
  INSERT INTO KESTO_PCP.GANCHEIRA (ID_GANCHEIRA, SEQUENCIAL_PRODUTO, DATA_CRIACAO) VALUES (990501, v_produto, TRUNC(SYSDATE));
  FOR i IN 1 .. 50 LOOP
    INSERT INTO KESTO_PCP.TAG_RFID (ID_TAG_RFID, RFID, IDENTIFICACAO) VALUES (990500 + i, '#E2009905' || LPAD(i, 4, '0'),
      '96' || LPAD(i, 9, '0'));
  END LOOP;
  UPDATE KESTO_RH.FUNCIONARIO SET PERMITE_ESTORNAR_RECEPCAO = 1 WHERE USERNAME = USER;
  INSERT INTO KESTO_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, PERMITE_ESTORNAR_RECEPCAO)
    SELECT 990501, 'BENCH', USER, 1 FROM DUAL
     WHERE NOT EXISTS (SELECT 1 FROM KESTO_RH.FUNCIONARIO WHERE USERNAME = USER);
  :RECEPCAO := v_recepcao;
END;)";

// Puts the rack's boxes (and so their lots) back and binds the tags again.
const char* const kEstornoCaixasDeVolta = R"(DECLARE
  v_produto NUMBER;
BEGIN
  SELECT MIN(SEQUENCIAL_PRODUTO) INTO v_produto FROM KESTO_VEN.PRODUTO;
  FOR i IN 1 .. 50 LOOP
    INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA,
      CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, DATA_PRODUCAO, ID_GANCHEIRA)
    VALUES (KESTO_VEN.SQ_ITEM_RECEPCAO_PRODUTO.NEXTVAL, :RECEPCAO, v_produto, '96' || LPAD(i, 9, '0'), 1, 1, 20,
      TRUNC(SYSDATE) - 2, 990501);
  END LOOP;
  UPDATE KESTO_PCP.TAG_RFID T SET ID_LOTE_ENTRADA = (SELECT MAX(L.ID_LOTE_ENTRADA) FROM KESTO_PCP.LOTE_ENTRADA L
    WHERE L.NUMERO_CAIXA = T.IDENTIFICACAO) WHERE T.ID_TAG_RFID BETWEEN 990501 AND 990550;
  COMMIT;
END;)";

struct EstornoPlanta : planta_recepcao::CopiaPlanta {
  int recepcao = 0;
  EstornoPlanta() {
    for (const engine::Bind& b : session->Execute(QString::fromLatin1(kEstornoRecepcao)).outputs)
      if (b.name.compare(QLatin1String("RECEPCAO"), Qt::CaseInsensitive) == 0) recepcao = b.value.AsInteger();
  }
  void CaixasDeVolta() const {
    session->Execute(QString::fromLatin1(kEstornoCaixasDeVolta), {{QStringLiteral("RECEPCAO"), recepcao}});
  }
  int Caixas() const {
    return session
        ->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :R"),
                  {{QStringLiteral("R"), recepcao}})
        .rows[0][0]
        .AsInteger();
  }
};

void BM_EstornoGancheira50Engine(benchmark::State& state) {
  EstornoPlanta p;
  p.Assume(p.recepcao);
  ui::UiScript script;
  script.SetDefaultAnswer(mrOk);
  FormularioTemporario<TF_Recepcao_Produto_Estornar> f(TForm::Create<TF_Recepcao_Produto_Estornar>(nullptr, p.lista));
  f->Show();
  for (auto _ : state) {
    state.PauseTiming();
    p.CaixasDeVolta();
    // What the script recorded of the last run (a sound per box) was read.
    script.Clear();
    state.ResumeTiming();
    f->edtNumeroCaixa->SetText(QStringLiteral("G%1").arg(kEstornoGancheira));
    f->btnExecutarClick(nullptr);
    f->btnOkClick(nullptr);
    state.PauseTiming();
    const bool estornou = p.Caixas() == 0;
    state.ResumeTiming();
    if (!estornou || !planta_recepcao::SemMensagens(state, script)) {
      if (!estornou) state.SkipWithError("the rack's boxes are still there");
      break;
    }
  }
  state.counters["caixas"] = kEstornoCaixas;
}

// The same work on SQLite: the rack and its members read, and per box the
// box's lot, the pallet rule, the order-lot probe, the rack stamp, the tag
// and the deletes of the box row, its lot and its expected box's mark.
const char* const kEstornoSqlite[] = {
    /*0 rack*/
    "SELECT G.ID_GANCHEIRA, P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO, SUM(L.QUANTIDADE), SUM(L.PESO) "
    "FROM \"KESTO_PCP.GANCHEIRA\" G JOIN \"KESTO_VEN.PRODUTO\" P ON P.SEQUENCIAL_PRODUTO = G.SEQUENCIAL_PRODUTO "
    "JOIN \"KESTO_PCP.LOTE_ENTRADA\" L ON L.ID_GANCHEIRA = G.ID_GANCHEIRA "
    "WHERE G.ID_GANCHEIRA = ?1 AND IFNULL(L.EXPEDIDO, 0) = 0 AND L.ID_ITEM_PEDIDO_LOTE IS NULL GROUP BY G.ID_GANCHEIRA",
    /*1 members*/
    "SELECT NUMERO_CAIXA FROM \"KESTO_PCP.LOTE_ENTRADA\" WHERE ID_GANCHEIRA = ?1 ORDER BY ID_LOTE_ENTRADA",
    /*2 box*/
    "SELECT L.ID_LOTE_ENTRADA, IFNULL(L.CANCELADO, 0), IFNULL(L.EXPEDIDO, 0), I.ID_ITEM_RECEPCAO_PRODUTO, "
    "I.ID_RECEPCAO_PRODUTO, P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO, L.QUANTIDADE, L.PESO "
    "FROM \"KESTO_PCP.LOTE_ENTRADA\" L JOIN \"KESTO_VEN.PRODUTO\" P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
    "LEFT JOIN \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" I ON I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO "
    "WHERE L.NUMERO_CAIXA = ?1 ORDER BY L.ID_LOTE_ENTRADA DESC",
    /*3 pallet*/
    "SELECT P.SITUACAO FROM \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" I JOIN \"KESTO_PCP.PALLET\" P ON P.ID_PALLET = I.ID_PALLET "
    "WHERE I.ID_ITEM_RECEPCAO_PRODUTO = ?1",
    /*4 order lot*/
    "SELECT R.TIPO_RECEPCAO, IPL.ID_ITEM_PEDIDO_LOTE FROM \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" I "
    "JOIN \"KESTO_VEN.RECEPCAO_PRODUTO\" R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO "
    "JOIN \"KESTO_PCP.LOTE_ENTRADA\" LE ON LE.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO "
    "JOIN \"KESTO_VEN.ITEM_PEDIDO_LOTE\" IPL ON IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE "
    "WHERE I.ID_ITEM_RECEPCAO_PRODUTO = ?1 LIMIT 1",
    /*5 stamp*/
    "UPDATE \"KESTO_PCP.GANCHEIRA\" SET USUARIO_DESMONTAGEM = 'BENCH', DATA_DESMONTAGEM = 0 WHERE ID_GANCHEIRA = ?2",
    /*6 tag*/
    "UPDATE \"KESTO_PCP.TAG_RFID\" SET ID_LOTE_ENTRADA = NULL WHERE ID_TAG_RFID = (SELECT MIN(T.ID_TAG_RFID) "
    "FROM \"KESTO_PCP.TAG_RFID\" T JOIN \"KESTO_PCP.LOTE_ENTRADA\" LE ON LE.ID_LOTE_ENTRADA = T.ID_LOTE_ENTRADA "
    "WHERE LE.ID_ITEM_RECEPCAO_PRODUTO = ?1)",
    /*7 lot*/
    "DELETE FROM \"KESTO_PCP.LOTE_ENTRADA\" WHERE ID_ITEM_RECEPCAO_PRODUTO = ?1",
    /*8 expected box*/
    "UPDATE \"KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO\" SET ID_ITEM_RECEPCAO_PRODUTO = NULL WHERE ID_ITEM_RECEPCAO_PRODUTO = ?1",
    /*9 box row*/
    "DELETE FROM \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" WHERE ID_ITEM_RECEPCAO_PRODUTO = ?1",
};

void BM_EstornoGancheira50Sqlite(benchmark::State& state) {
  EstornoPlanta p;
  p.CaixasDeVolta();
  sqlite3* raw = nullptr;
  sqlite3_open_v2(QFile::encodeName(p.file).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
  sqlite3_busy_timeout(raw, 5000);
  sqlite3_exec(raw, "PRAGMA cache_size=-16384; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  // What the runs take out, kept to be put back between them.
  sqlite3_exec(raw,
               "CREATE TEMP TABLE ITENS AS SELECT * FROM \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" WHERE ID_GANCHEIRA = 990501;"
               "CREATE TEMP TABLE LOTES AS SELECT * FROM \"KESTO_PCP.LOTE_ENTRADA\" WHERE ID_GANCHEIRA = 990501;"
               "CREATE TEMP TABLE TAGS AS SELECT ID_TAG_RFID, ID_LOTE_ENTRADA FROM \"KESTO_PCP.TAG_RFID\" "
               "WHERE ID_TAG_RFID BETWEEN 990501 AND 990550;",
               nullptr, nullptr, nullptr);
  std::vector<sqlite3_stmt*> st;
  for (const char* sql : kEstornoSqlite) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(raw, sql, -1, &s, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(raw));
      sqlite3_close_v2(raw);
      return;
    }
    st.push_back(s);
  }
  auto passo = [](sqlite3_stmt* s) {
    while (sqlite3_step(s) == SQLITE_ROW) LeLinhaSqlite(s);
    sqlite3_reset(s);
  };
  std::vector<QByteArray> caixas;
  for (auto _ : state) {
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_int(st[0], 1, kEstornoGancheira);
    passo(st[0]);
    caixas.clear();
    sqlite3_bind_int(st[1], 1, kEstornoGancheira);
    while (sqlite3_step(st[1]) == SQLITE_ROW) caixas.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st[1], 0)));
    sqlite3_reset(st[1]);
    for (const QByteArray& caixa : caixas) {
      sqlite3_bind_text(st[2], 1, caixa.constData(), int(caixa.size()), SQLITE_TRANSIENT);
      sqlite3_int64 item = 0;
      if (sqlite3_step(st[2]) == SQLITE_ROW) item = sqlite3_column_int64(st[2], 3);
      LeLinhaSqlite(st[2]);
      sqlite3_reset(st[2]);
      for (int i = 3; i < int(st.size()); ++i) {
        sqlite3_bind_int64(st[i], 1, item);
        if (i == 5) sqlite3_bind_int(st[i], 2, kEstornoGancheira);
        passo(st[i]);
      }
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    sqlite3_exec(raw,
                 "BEGIN; INSERT INTO \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" SELECT * FROM ITENS;"
                 "INSERT INTO \"KESTO_PCP.LOTE_ENTRADA\" SELECT * FROM LOTES;"
                 "UPDATE \"KESTO_PCP.TAG_RFID\" SET ID_LOTE_ENTRADA = (SELECT T.ID_LOTE_ENTRADA FROM TAGS T "
                 "WHERE T.ID_TAG_RFID = \"KESTO_PCP.TAG_RFID\".ID_TAG_RFID) WHERE ID_TAG_RFID BETWEEN 990501 AND 990550;"
                 "COMMIT;",
                 nullptr, nullptr, nullptr);
    state.ResumeTiming();
  }
  if (caixas.size() != kEstornoCaixas) state.SkipWithError("the rack does not hold its 50 boxes");
  for (sqlite3_stmt* s : st) sqlite3_finalize(s);
  sqlite3_close_v2(raw);
  state.counters["caixas"] = kEstornoCaixas;
}

const bool kEstornoRegistrado = [] {
  benchmark::RegisterBenchmark("BM_EstornoGancheira50/engine", BM_EstornoGancheira50Engine)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(20);
  benchmark::RegisterBenchmark("BM_EstornoGancheira50/sqlite", BM_EstornoGancheira50Sqlite)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(20);
  return true;
}();

}  // namespace
