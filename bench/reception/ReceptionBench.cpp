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
// - closing a 1,200-box transfer on its shipping list (history built and
//   every row of it justified, the webhook API answering at once on
//   127.0.0.1) on a copy of the full plant, against the same reception closed
//   in a database that holds only it.
// - the inconsistency form's search over a reception's 1,200 history rows
//   (the query and the grouped grid), and the query alone, against the same
//   SELECT written straight on SQLite.
//
//   reception_bench --benchmark_filter=Grava        the saves
//   reception_bench --benchmark_filter=Lista        the list
//   reception_bench --benchmark_filter=Encerra      the closing
//   reception_bench --benchmark_filter=Historico    the history
//   reception_bench --benchmark_filter=DetalheMostraFecha   the detail form shown and closed (DetalheBench.cpp)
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
#include "platform/engine/Routines.h"
#include "platform/rtl/Paths.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Inconsistencias.h"
#include "support/HttpTestPeer.h"
#include "bench/Fixture.h"
#include "bench/reception/LinhaSqlite.h"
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
    benchfixture::CopyPlant(plant.file, file);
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

// Steps a statement on its own read-only connection, each value read into a
// Qt string or a number, the first parameter (when not 0) bound.
void LeituraSqlite(benchmark::State& state, const QString& file, const char* sql, int parametro) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
  sqlite3_exec(raw, "PRAGMA cache_size=-16384;", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(raw, sql, -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(raw));
    sqlite3_close_v2(raw);
    return;
  }
  if (parametro != 0) sqlite3_bind_int(st, 1, parametro);
  std::int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++rows;
      LeLinhaSqlite(st);
    }
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close_v2(raw);
  state.counters["rows"] = double(rows);
}

void BM_ListaSqlite(benchmark::State& state) {
  Planta& p = PlantaDe(1.0);
  LeituraSqlite(state, p.file, kListaSqlite, 0);
}

// ---------------------------------------------------------------- closing

// The few rows of the plant a reception needs, for a database holding only it.
const char* const kMestresDoRecebimento =
    "INSERT INTO KESTO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, SIF) VALUES "
    "(1, 'FRIGORIFICO PLANTA CARGA LTDA', 'PLANTA CARGA', '11.222.333/0001-81', 4512);\n"
    "INSERT INTO KESTO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, SIF) VALUES "
    "(2, 'FRIGORIFICO PLANTA CARGA LTDA - FILIAL', 'PLANTA FILIAL', '11.222.333/0002-62', 4630);\n"
    "INSERT INTO KESTO.CONFIG_KESTO (ID_CONFIG_KESTO, CALCULO_FATURAMENTO, VERSAO_CONTROLE_ESTOQUE, DEVOLUCAO_SAIDA_BOLETIM, "
    "CODIGO_PAIS_EMPRESA, TIPO_DOCUMENTO_RECEPCAO) VALUES (1, 'METODO_A', 2, 0, 1058, 'R');\n"
    "INSERT INTO KESTO_VEN.PARAMETROS (CODIGO_EMPRESA, ID_LAYOUT_TESTEIRA_RECEPCAO, TARA_RECEPCAO) VALUES (1, 1, 'P');\n"
    "INSERT INTO KESTO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES (1, 1, 'CAMARA DE RESFRIADOS', 1);\n"
    "INSERT INTO KESTO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, NOME_FANTASIA, CPF_CNPJ, ATIVA) VALUES "
    "(2, 2, 'FRIGORIFICO PLANTA CARGA LTDA - FILIAL', 'PLANTA FILIAL', '11.222.333/0002-62', 1);\n"
    "INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, PESO_LIQUIDO) VALUES "
    "(1, '10001', 'CORTE BOVINO 00001', '10001', 20);\n";

// A transfer of 1,200 boxes on a shipping list of its own: 1,180 boxes came
// as expected, 20 nobody sent, and 20 expected boxes did not come; its
// history is built and justified. And a reception of 600 unexpected boxes
// whose shipping list's 600 boxes never came: 1,200 history rows.
const char* const kRecepcoesGrandes = R"(DECLARE
  v_recepcao NUMBER;
  v_historico NUMBER;
  v_esperada NUMBER;
  v_caixa NUMBER;
  v_produto NUMBER;
BEGIN
  SELECT MIN(SEQUENCIAL_PRODUTO) INTO v_produto FROM KESTO_VEN.PRODUTO;
  SELECT NVL(MAX(ID_CONSISTENCIA_ITEM_RECEPCAO), 0) INTO v_esperada FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO;
  SELECT NVL(MAX(ID_ITEM_RECEPCAO_PRODUTO), 0) INTO v_caixa FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO;
  INSERT INTO KESTO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_SAIDA) VALUES (990001, 2, SYSDATE - 1);
  INSERT INTO KESTO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_SAIDA) VALUES (990002, 2, SYSDATE - 1);
  SELECT KESTO_VEN.SQ_RECEPCAO_PRODUTO.NEXTVAL INTO v_recepcao FROM DUAL;
  INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO, TIPO_RECEPCAO,
    FORMA_ENTRADA, NUMERO_ROMANEIO, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, IMPRESSO, ORIGEM)
  VALUES (v_recepcao, 1, 2, '1', TRUNC(SYSDATE), 'E', 'L', '990001', 'R', 1, 0, 'M');
  FOR i IN 1 .. 1200 LOOP
    INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA,
      CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, DATA_PRODUCAO)
    VALUES (v_caixa + i, v_recepcao, v_produto, '99' || LPAD(i, 9, '0'), 1, 1, 20 + MOD(i, 7) / 10, TRUNC(SYSDATE) - 2);
    INSERT INTO KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA, CODIGO_EMPRESA_DESTINO,
      NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, DATA_PRODUCAO, SEQUENCIAL_ROMANEIO, ID_ITEM_RECEPCAO_PRODUTO)
    VALUES (v_esperada + i, 2, 1, CASE WHEN i <= 1180 THEN '99' ELSE '98' END || LPAD(i, 9, '0'), v_produto,
      20 + MOD(i, 7) / 10, 1, TRUNC(SYSDATE) - 2, 990001, CASE WHEN i <= 1180 THEN v_caixa + i END);
  END LOOP;
  kesto_ven.pkg_historico_recepcao_produto.gera_historico_recepcao(v_recepcao);
  UPDATE KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO SET JUSTIFICADO = 1, JUSTIFICATIVA = 'Conferido', DATA_JUSTIFICATIVA = SYSDATE
   WHERE ID_RECEPCAO_PRODUTO = v_recepcao;
  :RECEPCAO := v_recepcao;

  SELECT KESTO_VEN.SQ_RECEPCAO_PRODUTO.NEXTVAL INTO v_historico FROM DUAL;
  INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO, TIPO_RECEPCAO,
    FORMA_ENTRADA, NUMERO_ROMANEIO, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, IMPRESSO, ORIGEM)
  VALUES (v_historico, 1, 2, '1', TRUNC(SYSDATE), 'E', 'L', '990002', 'R', 1, 0, 'M');
  FOR i IN 1 .. 600 LOOP
    INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA,
      CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, DATA_PRODUCAO)
    VALUES (v_caixa + 1200 + i, v_historico, v_produto, '97' || LPAD(i, 9, '0'), 1, 1, 20, TRUNC(SYSDATE) - 2);
    INSERT INTO KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA, CODIGO_EMPRESA_DESTINO,
      NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, DATA_PRODUCAO, SEQUENCIAL_ROMANEIO)
    VALUES (v_esperada + 1200 + i, 2, 1, '96' || LPAD(i, 9, '0'), v_produto, 20, 1, TRUNC(SYSDATE) - 2, 990002);
  END LOOP;
  kesto_ven.pkg_historico_recepcao_produto.gera_historico_recepcao(v_historico);
  :HISTORICO := v_historico;
END;)";

// One database the closing runs on: a copy of the full plant, or a database
// holding only the reception (and the few rows it refers to). The list runs
// as a user of its own, with the connection parameters the host gives, so the
// webhook opens its connection as it does at a station.
struct BaseEncerramento {
  QTemporaryDir dir;
  QString file;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;
  TF_Recepcao_Produto* lista = nullptr;
  int recepcao = 0;
  int historico = 0;
  // The connection parameters the host hands over at the handshake.
  std::vector<std::pair<QString, QString>> parametros;

  BaseEncerramento(bool planta, const QString& urlWebhook) {
    file = dir.filePath(QStringLiteral("erp.db"));
    if (planta) {
      benchfixture::CopyPlant(testsupport::PlantDatabaseFile({1.0, {}}).file, file);
      db = engine::Database::Open(file, false);
    } else {
      db = engine::Database::Open(file, true);
      engine::Database::Initialize(db);
      db->ConnectInternal()->ExecuteScript(QString::fromLatin1(kMestresDoRecebimento));
    }
    const QString senha = QStringLiteral("bench-encerramento");
    db->CreateUser(QStringLiteral("BENCH"), senha, {QStringLiteral("KESTO_USER")});
    session = db->Connect(QStringLiteral("BENCH"), senha);
    session->Execute(QStringLiteral("BEGIN KESTO.SET_NLS_PARAMETERS; END;"));
    session->Execute(QStringLiteral("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(1); END;"));
    session->ExecuteScript(
        QStringLiteral("INSERT INTO KESTO.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES ('BENCH', 1);\n"
                       "INSERT INTO KESTO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
                       "VALUES (990001, 'QuorvaneWebhooks', '%1', 'bench', 'bench');\n"
                       "INSERT INTO KESTO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
                       "STORED_PROCEDURE) VALUES (990001, 990001, 'RecebimentoProdutos', 'RecebimentoProdutos');\n")
            .arg(urlWebhook));
    engine::Result r = session->Execute(QString::fromLatin1(kRecepcoesGrandes));
    for (const engine::Bind& b : r.outputs) {
      if (b.name.compare(QLatin1String("RECEPCAO"), Qt::CaseInsensitive) == 0) recepcao = b.value.AsInteger();
      if (b.name.compare(QLatin1String("HISTORICO"), Qt::CaseInsensitive) == 0) historico = b.value.AsInteger();
    }
    parametros = {
        {QStringLiteral("SERVER NAME"), file},
        {QStringLiteral("USER NAME"), QStringLiteral("BENCH")},
        {QStringLiteral("PASSWORD"), senha},
        {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")},
    };
  }
  ~BaseEncerramento() { Solta(); }

  // Makes this database the library's and opens the list on the header, as a
  // person filters it to one reception.
  void Assume(int idRecepcao) {
    Solta();
    // The handshake takes the parameter rows the host writes for it.
    int ordem = 0;
    for (const auto& [nome, valor] : parametros)
      session->Execute(QStringLiteral("INSERT INTO KESTO.KESTO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:1, :2, :3)"),
                       {{QStringLiteral("1"), QStringLiteral("*BDE*") + nome},
                        {QStringLiteral("2"), valor},
                        {QStringLiteral("3"), ++ordem}});
    library::DBSync(session.get());
    library::ExRecepcaoProduto(false);
    lista = dynamic_cast<TF_Recepcao_Produto*>(F_Recepcao_Produto);
    lista->cbRecepcaoEncerrada->SetChecked(true);
    TQuery& q = *lista->MainTable;
    q.Close();
    QStringList sql = q.SQL.Lines();
    sql.insert(int(sql.indexOf(kClausulaWhere)) + 1, QStringLiteral("WHERE ID_RECEPCAO_PRODUTO = %1").arg(idRecepcao));
    q.SQL.Assign(sql);
    q.Open();
  }
  void Solta() {
    if (lista) lista->Free();
    lista = nullptr;
  }
};

testsupport::HttpTestPeer& PeerWebhook() {
  static testsupport::HttpTestPeer peer;
  static const bool pronto = [] {
    peer.SetDefaultReply(testsupport::ScriptedReply(200, R"({"status":"OK","message":"Recebido"})"));
    return true;
  }();
  (void)pronto;
  return peer;
}

BaseEncerramento& BaseDe(bool planta) {
  static std::unique_ptr<BaseEncerramento> cheia, so;
  std::unique_ptr<BaseEncerramento>& b = planta ? cheia : so;
  if (!b) b = std::make_unique<BaseEncerramento>(planta, PeerWebhook().Url());
  return *b;
}

void BM_Encerra(benchmark::State& state, bool planta) {
  if (g_ativa) g_ativa->Solta();
  g_ativa = nullptr;
  BaseEncerramento& b = BaseDe(planta);
  b.Assume(b.recepcao);
  TQuery& cabecalho = *b.lista->MainTable;
  ui::UiScript script;
  QStringList inesperadas;
  script.OnMessage([&](const ui::ShownItem& m) {
    if (m.text == QLatin1String("Confirma encerramento ?")) return int(mrYes);
    inesperadas << m.text;
    return int(mrOk);
  });
  const QString reabre = QStringLiteral(
      "UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = NULL, USUARIO_ENCERRAMENTO = NULL WHERE ID_RECEPCAO_PRODUTO = %1");
  for (auto _ : state) {
    try {
      b.lista->B_EncerraClick(nullptr);
    } catch (const EAbort&) {
      inesperadas << QStringLiteral("(aborted)");
    } catch (const Exception& e) {
      inesperadas << e.Message();
    }
    state.PauseTiming();
    const bool encerrada = !cabecalho.FieldByName(QStringLiteral("Data Encerramento"))->IsNull();
    b.session->Execute(reabre.arg(b.recepcao));
    cabecalho.Close();
    cabecalho.Open();
    state.ResumeTiming();
    if (!encerrada || !inesperadas.isEmpty()) {
      const std::string erro = (QStringList{QStringLiteral("the reception did not close")} + inesperadas).join(u'\n').toStdString();
      state.SkipWithError(erro.c_str());
      break;
    }
  }
  b.Solta();
}

// ---------------------------------------------------------------- history

void BM_HistoricoEngine(benchmark::State& state, bool soConsulta) {
  if (g_ativa) g_ativa->Solta();
  g_ativa = nullptr;
  BaseEncerramento& b = BaseDe(true);
  b.Assume(b.historico);
  std::unique_ptr<TF_Recepcao_Produto_Inconsistencias, void (*)(TF_Recepcao_Produto_Inconsistencias*)> f(
      TForm::Create<TF_Recepcao_Produto_Inconsistencias>(b.lista), [](TF_Recepcao_Produto_Inconsistencias* x) { x->Free(); });
  TQuery& q = *f->Q_HistoricoRecepcaoProduto;
  f->B_PesquisaClick(nullptr);
  for (auto _ : state) {
    if (soConsulta) {
      q.Close();
      q.Open();
    } else {
      f->B_PesquisaClick(nullptr);
    }
    benchmark::DoNotOptimize(q.RecordCount());
  }
  state.counters["rows"] = q.RecordCount();
  f.reset();
  b.Solta();
}

const char* const kHistoricoSqlite =
    "SELECT X.* FROM (SELECT 0 SELECIONADO, H.ID_HISTORICO_RECEPCAO_PRODUTO, H.JUSTIFICADO, H.JUSTIFICATIVA, H.DATA_JUSTIFICATIVA, "
    "P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO PRODUTO_DESC, P.CODIGO_PRODUTO, I.DATA_PRODUCAO DATA_PRODUCAO_TRANSFERIDO, "
    "I.NUMERO_CAIXA NUMERO_CAIXA_TRANSFERIDO, I.PESO PESO_TRANSFERIDO, COALESCE(C.DATA_PRODUCAO, LE.DATA_PRODUCAO) "
    "DATA_PRODUCAO_LIDO, COALESCE(C.NUMERO_CAIXA, LE.NUMERO_CAIXA) NUMERO_CAIXA_LIDO, COALESCE(C.PESO, IPL.PESO) PESO_LIDO, "
    "CASE WHEN H.ID_ITEM_RECEPCAO_PRODUTO IS NULL THEN 'FALTOU' WHEN H.ID_CONSISTENCIA_ITEM_RECEPCAO IS NULL AND "
    "H.ID_ITEM_PEDIDO_LOTE IS NULL THEN 'SOBROU' ELSE 'DIFERENÇA PESO' END SITUACAO, COUNT(H.DATA_JUSTIFICATIVA) OVER () "
    "QUANTIDADE_JUSTIFICADO "
    "FROM \"KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO\" H "
    "LEFT JOIN \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" I ON I.ID_ITEM_RECEPCAO_PRODUTO = H.ID_ITEM_RECEPCAO_PRODUTO "
    "LEFT JOIN \"KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO\" C ON C.ID_CONSISTENCIA_ITEM_RECEPCAO = H.ID_CONSISTENCIA_ITEM_RECEPCAO "
    "LEFT JOIN \"KESTO_VEN.ITEM_PEDIDO_LOTE\" IPL ON IPL.ID_ITEM_PEDIDO_LOTE = H.ID_ITEM_PEDIDO_LOTE "
    "LEFT JOIN \"KESTO_VEN.ITEM_PEDIDO\" IP ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO "
    "LEFT JOIN \"KESTO_PCP.LOTE_ENTRADA\" LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE "
    "LEFT JOIN \"KESTO_VEN.PRODUTO\" P ON P.SEQUENCIAL_PRODUTO = COALESCE(I.SEQUENCIAL_PRODUTO, C.SEQUENCIAL_PRODUTO, "
    "IP.SEQUENCIAL_PRODUTO) "
    "WHERE H.ID_RECEPCAO_PRODUTO = ?1) X ORDER BY X.CODIGO_PRODUTO, X.NUMERO_CAIXA_TRANSFERIDO, X.NUMERO_CAIXA_LIDO";

void BM_HistoricoSqlite(benchmark::State& state) {
  BaseEncerramento& b = BaseDe(true);
  LeituraSqlite(state, b.file, kHistoricoSqlite, b.historico);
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
  benchmark::RegisterBenchmark("BM_Encerra/so_a_recepcao", BM_Encerra, false)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Encerra/planta", BM_Encerra, true)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Historico/formulario", BM_HistoricoEngine, false)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Historico/consulta", BM_HistoricoEngine, true)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Historico/sqlite", BM_HistoricoSqlite)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchfixture::ReleaseAll();
  benchmark::Shutdown();
  if (g_ativa) g_ativa->Solta();
  library::LibExit();
  return 0;
}
