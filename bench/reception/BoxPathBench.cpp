// One box read on the reception detail form, on a copy of the full plant
// (tests/support/PlantGenerator): the 41-character label barcode of an
// expected box typed into a transfer by shipping list (document "R", entry
// "Leitor", header in edit), from ProcessaCodigoBarras to the box committed
// with its lot and taken mark and its ZPL label job started on "LPT1", a file
// here. Three transfers of 1,200 expected boxes each hold 0, 600 and 999 of
// them already, so the first, a middle and the 1,000th box of a reception are
// measured. Each iteration's box is taken out again (the timer stopped, its
// label printed first), so every iteration finds the reception as it began.
//
// Against it, in the same run: the essential statements of one box stepped
// straight on SQLite, on a connection of its own set as the engine sets its
// own (the lot and the expected box by box number, the
// product, the box row, its lot, the taken mark and the commit), each value
// read into a Qt string or a number; the log's checkpoints between boxes, as
// the engine's checkpointer keeps them off the form's commits. "sqlite_outra_estacao": the same with a
// change committed by another connection between boxes, which empties
// SQLite's page cache of this one, as the form's connection meets each box
// (here its box was taken out again on another connection; at a station the
// label job's stamp or another station's box does it).
//
// The same on the PostgreSQL server (bench/reception/PlantaServidor.h): the
// box through the engine on a copy of the plant there ("servidor", the box
// row's trigger writing the lot and the mark) against the same statements
// prepared through libpq ("libpq", the trigger's work done by hand).
//
// BM_GradeProdutos: the product grid read again after another station's
// box, on the file and the server (below).
//
//   reception_box_bench --benchmark_filter=CaixaLeitura
//   export QV_PG_SERVER="$(scripts/pg-cluster.sh start /tmp/qvpg-bench)"
//   reception_box_bench --benchmark_filter='CaixaLeitura/(servidor|libpq)'
//   QV_BENCH_VACUUM=1 reception_box_bench --benchmark_filter='servidor'   (the box rows vacuumed first)
//   scripts/pg-cluster.sh remove /tmp/qvpg-bench

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/reception/CaixaInterna.h"
#include "bench/reception/LinhaSqlite.h"
#include "bench/reception/ListaNoCabecalho.h"
#include "bench/reception/PlantaServidor.h"
#include "host/Library.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/data/DBTables.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/DialogService.h"
#include "reception/CodigoBarrasCaixa.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "support/PlantGenerator.h"

namespace {

// Boxes already received in each of the three transfers.
constexpr int kRecebidasCaixa[] = {0, 600, 999};
constexpr int kEsperadasCaixa = 1200;

// The transfers, their expected boxes from the sister plant (box numbers
// "9" + transfer + six digits + its code "002") and the boxes already in,
// received through the box-row hook like any other (lot and taken mark).
const char* const kTransferenciasCaixa = R"(DECLARE
  v_recepcao NUMBER;
  v_produto NUMBER;
  v_esperada NUMBER;
  v_romaneio NUMBER;
  v_caixa VARCHAR2(20);
BEGIN
  SELECT MIN(SEQUENCIAL_PRODUTO) INTO v_produto FROM KESTO_VEN.PRODUTO;
  SELECT NVL(MAX(ID_CONSISTENCIA_ITEM_RECEPCAO), 0) INTO v_esperada FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO;
  FOR t IN 0 .. 2 LOOP
    v_romaneio := 9900001 + t;
    INSERT INTO KESTO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_SAIDA, CODIGO_VEICULO, PLACA_VEICULO, NUMERO_LACRE)
    VALUES (v_romaneio, 2, TRUNC(SYSDATE) - 1, 1, 'QPL0A00', 'L-BENCH-' || t);
    SELECT KESTO_VEN.SQ_RECEPCAO_PRODUTO.NEXTVAL INTO v_recepcao FROM DUAL;
    INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO, TIPO_RECEPCAO,
      FORMA_ENTRADA, NUMERO_ROMANEIO, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, IMPRESSO, ORIGEM)
    VALUES (v_recepcao, 1, 2, '1', TRUNC(SYSDATE), 'E', 'L', TO_CHAR(v_romaneio), 'R', 1, 1, 0, 'M');
    FOR i IN 1 .. :ESPERADAS LOOP
      v_caixa := '9' || t || LPAD(i, 6, '0') || '002';
      v_esperada := v_esperada + 1;
      INSERT INTO KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA, CODIGO_EMPRESA_DESTINO,
        NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, DATA_PRODUCAO, TARA_TOTAL, SEQUENCIAL_ROMANEIO)
      VALUES (v_esperada, 2, 1, v_caixa, v_produto + MOD(i, 12), 20 + MOD(i, 7) / 10, 1, TRUNC(SYSDATE) - 2, 1.2, v_romaneio);
      IF i <= CASE t WHEN 0 THEN :RECEBIDAS0 WHEN 1 THEN :RECEBIDAS1 ELSE :RECEBIDAS2 END THEN
        INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA,
          CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, FORMA_ENTRADA, USUARIO, DATA_PRODUCAO, ID_DESTINO_RECEPCAO_PRODUTO, TARA_TOTAL,
          NOME_TERMINAL)
        VALUES (KESTO_VEN.SQ_ITEM_RECEPCAO_PRODUTO.NEXTVAL, v_recepcao, v_produto + MOD(i, 12), v_caixa, 1, 1,
          20 + MOD(i, 7) / 10, 'L', 'RECEBEDOR', TRUNC(SYSDATE) - 2, 1, 1.2, 'RECEPCAO01');
      END IF;
    END LOOP;
    IF t = 0 THEN :R0 := v_recepcao; ELSIF t = 1 THEN :R1 := v_recepcao; ELSE :R2 := v_recepcao; END IF;
  END LOOP;
END;)";

// What reading a box needs besides the internal barcode's layouts and the
// company codes (CaixaInterna.h): a language for the label and the ZPL box
// label of the reception parameters (layout 1), read from the box's lot.
const char* const kPreparoCaixa[] = {
    "INSERT INTO KESTO_PCP.IDIOMA (ID_IDIOMA, DESCRICAO) VALUES (1, 'PORTUGUES')",
    "UPDATE KESTO_VEN.LAYOUT_EXP SET CODIGO_EMPRESA = 1, TIPO = 'ZPL', ATIVO = 1, NOVO_LAYOUT = 1,"
    " SQL = 'SELECT L.NUMERO_CAIXA, REPLACE(TRIM(TO_CHAR(L.PESO, ''99990.000'')), ''.'', '','') PESO, L.QUANTIDADE,"
    " TO_CHAR(L.DATA_PRODUCAO, ''DD/MM/YYYY'') DATA_PRODUCAO, P.CODIGO_PRODUTO, P.DESCRICAO"
    " FROM KESTO_PCP.LOTE_ENTRADA L, KESTO_VEN.PRODUTO P"
    " WHERE P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO AND L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA',"
    " LAYOUT_ETIQUETA = '^XA^CI28^FO40,30^A0N,36,36^FD<<CODIGO_PRODUTO>> - <<DESCRICAO>>^FS"
    "^FO40,80^A0N,28,28^FDPeso liquido: <<PESO>> kg   Pecas: <<QUANTIDADE>>^FS"
    "^FO40,120^A0N,28,28^FDProducao: <<DATA_PRODUCAO>>^FS^FO40,170^BY2^BCN,100,Y,N,N^FD<<NUMERO_CAIXA>>^FS^XZ'"
    " WHERE ID_LAYOUT_EXP = 1",
};

// A use stamp of the box label's layout, on the file, as the label job
// writes it, but a day apart from the one before: SQLite writes no page for
// a row updated to the value it holds (a stamp within the second of the
// last), and the other connection's page cache would stay.
const char* const kCarimboLayout[] = {
    "UPDATE \"KESTO_VEN.LAYOUT_EXP\" SET DATA_UTILIZACAO = datetime('now') WHERE ID_LAYOUT_EXP = 1",
    "UPDATE \"KESTO_VEN.LAYOUT_EXP\" SET DATA_UTILIZACAO = datetime('now', '+1 day') WHERE ID_LAYOUT_EXP = 1",
};

struct CaixaPlanta : CopiaDaPlanta {
  QString porta;  // the file behind "LPT1"
  std::shared_ptr<engine::Session> session;
  TF_Recepcao_Produto* lista = nullptr;
  TF_Recepcao_Produto_Detalhe* detalhe = nullptr;
  int recepcoes[3] = {};

  explicit CaixaPlanta(bool noServidor) : CopiaDaPlanta(noServidor) {
    porta = dir.filePath(QStringLiteral("lpt1.zpl"));
    // A user of the database: the label job connects on its own, as the host's parameters say.
    LibrarySettings::Set(QStringLiteral("database/role_password"), QStringLiteral("bench-role"));
    session = db->Connect(QStringLiteral("BENCH"), QStringLiteral("bench-pass"));
    session->Execute(QStringLiteral("BEGIN KESTO.SET_NLS_PARAMETERS; END;"));
    session->Execute(QStringLiteral("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(1); END;"));
    session->Execute(QStringLiteral("INSERT INTO KESTO.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES ('PUBLIC', 1)"));
    for (const char* sql : kPreparoCaixaInterna) session->Execute(QString::fromUtf8(sql));
    for (const char* sql : kPreparoCaixa) session->Execute(QString::fromUtf8(sql));
    const engine::Result r = session->Execute(QString::fromLatin1(kTransferenciasCaixa),
                                              {{QStringLiteral("ESPERADAS"), Variant(kEsperadasCaixa)},
                                               {QStringLiteral("RECEBIDAS0"), Variant(kRecebidasCaixa[0])},
                                               {QStringLiteral("RECEBIDAS1"), Variant(kRecebidasCaixa[1])},
                                               {QStringLiteral("RECEBIDAS2"), Variant(kRecebidasCaixa[2])},
                                               {QStringLiteral("R0"), Variant()},
                                               {QStringLiteral("R1"), Variant()},
                                               {QStringLiteral("R2"), Variant()}});
    for (const engine::Bind& b : r.outputs)
      for (int t = 0; t < 3; ++t)
        if (b.name.compare(QStringLiteral("R%1").arg(t), Qt::CaseInsensitive) == 0) recepcoes[t] = b.value.AsInteger();
    session->Execute(QStringLiteral("COMMIT"));
    // QV_BENCH_VACUUM=1: the server's box rows vacuumed once the boxes are
    // in, as autovacuum leaves them once it caught up (their pages all
    // visible, so the product grid reads the index alone); without it, none
    // of the transfers' boxes has been vacuumed yet.
    if (noServidor && qEnvironmentVariable("QV_BENCH_VACUUM") == u"1") {
      engine::pg::PgResult v = Pg().Exec(QStringLiteral("VACUUM ANALYZE \"KESTO_VEN\".\"ITEM_RECEPCAO_PRODUTO\""));
      if (!v.Ok()) throw Exception(v.Message());
    }
  }
  ~CaixaPlanta() {
    Solta();
    if (cru) sqlite3_close(cru);
    if (outra) sqlite3_close(outra);
    session.reset();
    pg.reset();
  }

  // The box number of the n-th expected box (from 1) of transfer t.
  static QString Numero(int t, int n) { return QStringLiteral("9%1%2").arg(t).arg(n, 6, 10, QLatin1Char('0')) + QStringLiteral("002"); }
  // Its label barcode as the sister plant printed it (41 characters).
  static QString Codigo(int t, int n) {
    codigo_barras_caixa::CaixaInterna caixa{Numero(t, n), QStringLiteral("7890001000000"), 20 + (n % 7) / 10.0,
                                            QDate::currentDate().addDays(-2)};
    return codigo_barras_caixa::MontaCodigoBarras(caixa, QStringLiteral("002")).codigo;
  }

  // Makes this copy the library's database, opens the list on transfer t and
  // shows the detail form on it, as the walkthrough leaves it: label printing
  // ticked on LPT1 in Portuguese, the header in edit.
  void Assume(int t) {
    GravaParametrosConexao(*session, file);
    library::DBSync(session.get());
    lista = AbreListaNoCabecalho(recepcoes[t]);
    TQuery& q = *lista->MainTable;
    q.Locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), recepcoes[t]);
    detalhe = lista->F_Recepcao_Produto_Detalhe;
    detalhe->MainTable = lista->MainTable;
    detalhe->Show();
    detalhe->cbImprimeEtq->SetChecked(true);
    detalhe->cbPaletizarClick(detalhe->cbImprimeEtq);
    detalhe->cbPortaImpressora->SetItemIndex(detalhe->cbPortaImpressora->Items().indexOf(QStringLiteral("LPT1")));
    detalhe->edtIdioma->SetText(QStringLiteral("1"));
    q.Edit();
  }
  void Solta() {
    if (detalhe) detalhe->Hide();
    detalhe = nullptr;
    if (lista) lista->Free();
    lista = nullptr;
  }
  // A connection of its own on the file (ConexaoCrua).
  sqlite3* Cru() {
    if (!cru) cru = ConexaoCrua(file);
    return cru;
  }
  // A second one, for the writes of another station.
  sqlite3* Outra() {
    if (!outra) outra = ConexaoCrua(file);
    return outra;
  }
  // A connection of its own on the server copy (the administrator's), whose
  // triggers do not fire: the raw side does their work by hand.
  engine::pg::PgConnection& Pg() {
    if (!pg) {
      QString erro;
      pg = engine::pg::PgConnection::Connect(servidor->conninfo, QString(), QString(), &erro);
      if (!pg) throw Exception(erro);
      pg->Exec(QStringLiteral("SET session_replication_role = replica"));
    }
    return *pg;
  }
  // Takes the box out again, straight on the file or the server (lot, taken
  // mark, row), so the next iteration finds the reception as it was.
  void Desfaz(const QString& numero) {
    if (servidor) {
      const std::vector<engine::pg::PgParam> n{engine::pg::PgParam{engine::pg::oid::Text, false, false, numero.toLatin1()}};
      Pg().Exec(QStringLiteral("BEGIN"));
      Pg().ExecParams(QStringLiteral("DELETE FROM \"KESTO_PCP\".\"LOTE_ENTRADA\" WHERE \"NUMERO_CAIXA\" = $1"
                                     " AND \"ID_ITEM_RECEPCAO_PRODUTO\" IS NOT NULL"), n);
      Pg().ExecParams(QStringLiteral("UPDATE \"KESTO_VEN\".\"CONSISTENCIA_ITEM_RECEPCAO\" SET \"ID_ITEM_RECEPCAO_PRODUTO\" = NULL"
                                     " WHERE \"NUMERO_CAIXA\" = $1"), n);
      Pg().ExecParams(QStringLiteral("DELETE FROM \"KESTO_VEN\".\"ITEM_RECEPCAO_PRODUTO\" WHERE \"NUMERO_CAIXA\" = $1"), n);
      Pg().Exec(QStringLiteral("COMMIT"));
      return;
    }
    sqlite3* c = Cru();
    const QByteArray n = numero.toLatin1();
    auto passo = [&](const char* sql) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(c, sql, -1, &st, nullptr);
      sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_STATIC);
      sqlite3_step(st);
      sqlite3_finalize(st);
    };
    sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    passo("DELETE FROM \"KESTO_PCP.LOTE_ENTRADA\" WHERE NUMERO_CAIXA = ?1 AND ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL");
    passo("UPDATE \"KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO\" SET ID_ITEM_RECEPCAO_PRODUTO = NULL WHERE NUMERO_CAIXA = ?1");
    passo("DELETE FROM \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" WHERE NUMERO_CAIXA = ?1");
    sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3* cru = nullptr;
  sqlite3* outra = nullptr;
  std::unique_ptr<engine::pg::PgConnection> pg;
};

// The file's plant and the server's, each made by the first benchmark that
// needs it; a server that cannot be had skips the server's benchmarks.
std::unique_ptr<CaixaPlanta> g_plantaCaixas[2];
QString g_faltaServidor;

CaixaPlanta* PlantaCaixas(benchmark::State& state, bool servidor) {
  if (servidor && !g_faltaServidor.isEmpty()) {
    state.SkipWithError(g_faltaServidor.toStdString().c_str());
    return nullptr;
  }
  if (!g_plantaCaixas[servidor]) {
    try {
      g_plantaCaixas[servidor] = std::make_unique<CaixaPlanta>(servidor);
    } catch (const Exception& e) {
      if (servidor) g_faltaServidor = e.Message();
      state.SkipWithError(e.Message().toStdString().c_str());
      return nullptr;
    }
  }
  return g_plantaCaixas[servidor].get();
}

// Any message or dialog would wait for a person: it ends the run. (The form
// itself shows modeless, and a recorded box beeps.)
bool SemMensagensCaixa(benchmark::State& state, const ui::UiScript& script) {
  for (const ui::ShownItem& item : script.Shown()) {
    if (item.kind == ui::ShownKind::ModelessForm || item.kind == ui::ShownKind::Sound) continue;
    const std::string texto = (item.formClass + u' ' + item.text).toStdString();
    state.SkipWithError(texto.c_str());
    return false;
  }
  return true;
}

bool EsperaEtiquetasCaixa() {
  return WaitWhileProcessing([] { return EtiquetasPendentes() == 0 && TThread::RunningCount() == 0; }, 30000);
}

// Each box's own time, so the spread shows beside the mean: mean_ms and
// p99_ms over the iterations of one repetition.
struct TemposCaixa {
  std::vector<double> ms;
  std::chrono::steady_clock::time_point inicio;
  void Comeca() { inicio = std::chrono::steady_clock::now(); }
  void Termina() { ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count()); }
  void Conta(benchmark::State& state) {
    if (ms.empty()) return;
    double soma = 0;
    for (double x : ms) soma += x;
    std::sort(ms.begin(), ms.end());
    state.counters["mean_ms"] = soma / double(ms.size());
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
};

// The transfer holding the benchmark's argument of boxes already in.
int TransferenciaCaixa(const benchmark::State& state) {
  return int(std::find(std::begin(kRecebidasCaixa), std::end(kRecebidasCaixa), state.range(0)) - std::begin(kRecebidasCaixa));
}

void CaixaLeituraEngine(benchmark::State& state, bool servidor) {
  const int t = TransferenciaCaixa(state);
  CaixaPlanta* planta = PlantaCaixas(state, servidor);
  if (!planta) return;
  CaixaPlanta& p = *planta;
  const QString anterior = QDir::currentPath();
  QTemporaryDir pasta;  // the printer-port file of the form
  QDir::setCurrent(pasta.path());
  LibrarySettings::Set(QStringLiteral("ports/LPT1"), p.porta);
  TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(0);
  ui::UiScript script;
  script.SetDefaultAnswer(mrOk);
  p.Assume(t);
  // The boxes still to come, in turn; each is taken out again after its reading.
  const int primeira = kRecebidasCaixa[t] + 1;
  int n = primeira;
  std::int64_t etiquetas = 0;
  TemposCaixa tempos;
  for (auto _ : state) {
    const QString codigo = CaixaPlanta::Codigo(t, n);
    tempos.Comeca();
    const bool gravada = p.detalhe->ProcessaCodigoBarras(codigo);
    tempos.Termina();
    state.PauseTiming();
    if (!gravada && SemMensagensCaixa(state, script)) state.SkipWithError("the box was not recorded");
    if (gravada && !EsperaEtiquetasCaixa()) state.SkipWithError("the label job did not end");
    // The label job's messages too.
    if (state.error_occurred() || !SemMensagensCaixa(state, script)) break;
    script.Clear();
    QFile zpl(p.porta);
    if (zpl.open(QIODevice::ReadOnly) && zpl.readAll().contains(CaixaPlanta::Numero(t, n).toLatin1())) ++etiquetas;
    zpl.close();
    QFile::remove(p.porta);
    p.Desfaz(CaixaPlanta::Numero(t, n));
    if (++n > kEsperadasCaixa) n = primeira;
    state.ResumeTiming();
  }
  state.counters["etiquetas"] = double(etiquetas);
  tempos.Conta(state);
  p.Solta();
  LibrarySettings::Unset(QStringLiteral("ports/LPT1"));
  QDir::setCurrent(anterior);
}

// The essential statements of one box on the engine's own connection.
void BM_CaixaLeituraEngine(benchmark::State& state) { CaixaLeituraEngine(state, false); }
void BM_CaixaLeituraServidor(benchmark::State& state) { CaixaLeituraEngine(state, true); }

// `outraEstacao`: another connection commits a change between two boxes (a
// use stamp of the layout), so each box finds SQLite's page cache emptied,
// as the form's connection finds it after every box: the box is taken out
// again on another connection here, and at a station the label job's stamp
// (from the second after the last one on) or another station's box empties
// it.
void CaixaLeituraSqlite(benchmark::State& state, bool outraEstacao) {
  const int t = TransferenciaCaixa(state);
  CaixaPlanta* planta = PlantaCaixas(state, false);
  if (!planta) return;
  CaixaPlanta& p = *planta;
  sqlite3* c = p.Cru();
  const char* const sql[] = {
      // The lots of the box number and the rows that received them.
      "SELECT L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA, L.SEQUENCIAL_PRODUTO, L.PESO, L.QUANTIDADE, L.DATA_PRODUCAO, L.CANCELADO,"
      " L.EXPEDIDO, L.ID_ITEM_PEDIDO_LOTE, R.TIPO_RECEPCAO FROM \"KESTO_PCP.LOTE_ENTRADA\" L"
      " LEFT JOIN \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" I ON I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO"
      " LEFT JOIN \"KESTO_VEN.RECEPCAO_PRODUTO\" R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO"
      " WHERE L.NUMERO_CAIXA = ?1",
      // The expected box of the number for the company.
      "SELECT ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, DATA_PRODUCAO, TARA_TOTAL,"
      " SEQUENCIAL_ROMANEIO, ID_ITEM_RECEPCAO_PRODUTO FROM \"KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO\""
      " WHERE NUMERO_CAIXA = ?1 AND CODIGO_EMPRESA_DESTINO = 1",
      // Its product.
      "SELECT SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DIAS_VALIDADE, TIPO_CLASSIFICACAO, MOVIMENTACAO_PRODUCAO"
      " FROM \"KESTO_VEN.PRODUTO\" WHERE SEQUENCIAL_PRODUTO = ?2",
      "INSERT INTO \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
      " NUMERO_CAIXA, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, FORMA_ENTRADA, USUARIO, DATA_PRODUCAO,"
      " ID_DESTINO_RECEPCAO_PRODUTO, TARA_TOTAL, NOME_TERMINAL)"
      " VALUES (?3, ?4, ?2, ?1, 1, 1, 20.1, 'L', 'RECEBEDOR', '2024-03-13 00:00:00', 1, 1.2, 'RECEPCAO01')",
      "INSERT INTO \"KESTO_PCP.LOTE_ENTRADA\" (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, DATA_PRODUCAO, PESO,"
      " QUANTIDADE, TARA_TOTAL, NOME_TERMINAL, ID_RECEPCAO_ORIGEM, ID_ITEM_RECEPCAO_PRODUTO, CANCELADO, EXPEDIDO)"
      " VALUES (?3, ?1, ?2, '2024-03-13 00:00:00', 20.1, 1, 1.2, 'RECEPCAO01', ?4, ?3, 0, 0)",
      "UPDATE \"KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO\" SET ID_ITEM_RECEPCAO_PRODUTO = ?3"
      " WHERE ID_CONSISTENCIA_ITEM_RECEPCAO = ?5",
  };
  PassosSqlite preparados;
  if (!preparados.Prepara(state, c, sql)) return;
  const std::vector<sqlite3_stmt*>& passos = preparados.passos;
  // The write-ahead log is copied into the file between boxes, off their
  // clock, as the engine's checkpointer takes the copy off the form's commit
  // (SQLite's own would make it inside whichever commit left the log long).
  bool copiar = false;
  sqlite3_wal_hook(
      c, [](void* pedido, sqlite3*, const char*, int quadros) {
        if (quadros >= 1000) *static_cast<bool*>(pedido) = true;
        return SQLITE_OK;
      },
      &copiar);
  const int primeira = kRecebidasCaixa[t] + 1;
  int n = primeira;
  std::int64_t id = 2000000000;
  TemposCaixa tempos;
  for (auto _ : state) {
    const QByteArray numero = CaixaPlanta::Numero(t, n).toLatin1();
    tempos.Comeca();
    sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::int64_t produto = 0, esperada = 0;
    ++id;
    for (size_t i = 0; i < passos.size(); ++i) {
      sqlite3_stmt* st = passos[i];
      sqlite3_bind_text(st, 1, numero.constData(), int(numero.size()), SQLITE_STATIC);
      sqlite3_bind_int64(st, 2, produto);
      sqlite3_bind_int64(st, 3, id);
      sqlite3_bind_int64(st, 4, p.recepcoes[t]);
      sqlite3_bind_int64(st, 5, esperada);
      while (sqlite3_step(st) == SQLITE_ROW) {
        LeLinhaSqlite(st);
        if (i == 1) {
          esperada = sqlite3_column_int64(st, 0);
          produto = sqlite3_column_int64(st, 2);
        }
      }
      sqlite3_reset(st);
    }
    sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr);
    tempos.Termina();
    state.PauseTiming();
    p.Desfaz(QString::fromLatin1(numero));
    if (outraEstacao) sqlite3_exec(p.Outra(), kCarimboLayout[id % 2], nullptr, nullptr, nullptr);
    if (copiar) sqlite3_wal_checkpoint_v2(c, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    copiar = false;
    if (++n > kEsperadasCaixa) n = primeira;
    state.ResumeTiming();
  }
  sqlite3_wal_autocheckpoint(c, 1000);
  tempos.Conta(state);
}
void BM_CaixaLeituraSqlite(benchmark::State& state) { CaixaLeituraSqlite(state, false); }
void BM_CaixaLeituraSqliteOutraEstacao(benchmark::State& state) { CaixaLeituraSqlite(state, true); }


// The same statements prepared through libpq on the server copy, in one
// transaction each box, one round trip each (the expected box's reading
// feeds the later ones), every value read into a Qt string or a number.
void BM_CaixaLeituraLibpq(benchmark::State& state) {
  const int t = TransferenciaCaixa(state);
  CaixaPlanta* planta = PlantaCaixas(state, true);
  if (!planta) return;
  CaixaPlanta& p = *planta;
  PGconn* c = p.Pg().Raw();
  // Each statement's text and the values it takes, of: box number, product,
  // new id, reception, expected box.
  const std::pair<const char*, std::vector<int>> sql[] = {
      {"SELECT L.\"ID_LOTE_ENTRADA\", L.\"NUMERO_CAIXA\", L.\"SEQUENCIAL_PRODUTO\", L.\"PESO\", L.\"QUANTIDADE\", L.\"DATA_PRODUCAO\","
       " L.\"CANCELADO\", L.\"EXPEDIDO\", L.\"ID_ITEM_PEDIDO_LOTE\", R.\"TIPO_RECEPCAO\" FROM \"KESTO_PCP\".\"LOTE_ENTRADA\" L"
       " LEFT JOIN \"KESTO_VEN\".\"ITEM_RECEPCAO_PRODUTO\" I ON I.\"ID_ITEM_RECEPCAO_PRODUTO\" = L.\"ID_ITEM_RECEPCAO_PRODUTO\""
       " LEFT JOIN \"KESTO_VEN\".\"RECEPCAO_PRODUTO\" R ON R.\"ID_RECEPCAO_PRODUTO\" = I.\"ID_RECEPCAO_PRODUTO\""
       " WHERE L.\"NUMERO_CAIXA\" = $1",
       {0}},
      {"SELECT \"ID_CONSISTENCIA_ITEM_RECEPCAO\", \"NUMERO_CAIXA\", \"SEQUENCIAL_PRODUTO\", \"PESO\", \"QUANTIDADE\", \"DATA_PRODUCAO\","
       " \"TARA_TOTAL\", \"SEQUENCIAL_ROMANEIO\", \"ID_ITEM_RECEPCAO_PRODUTO\" FROM \"KESTO_VEN\".\"CONSISTENCIA_ITEM_RECEPCAO\""
       " WHERE \"NUMERO_CAIXA\" = $1 AND \"CODIGO_EMPRESA_DESTINO\" = 1",
       {0}},
      {"SELECT \"SEQUENCIAL_PRODUTO\", \"CODIGO_PRODUTO\", \"DIAS_VALIDADE\", \"TIPO_CLASSIFICACAO\", \"MOVIMENTACAO_PRODUCAO\""
       " FROM \"KESTO_VEN\".\"PRODUTO\" WHERE \"SEQUENCIAL_PRODUTO\" = $1",
       {1}},
      {"INSERT INTO \"KESTO_VEN\".\"ITEM_RECEPCAO_PRODUTO\" (\"ID_ITEM_RECEPCAO_PRODUTO\", \"ID_RECEPCAO_PRODUTO\", \"SEQUENCIAL_PRODUTO\","
       " \"NUMERO_CAIXA\", \"CODIGO_ALMOXARIFADO\", \"QUANTIDADE\", \"PESO\", \"FORMA_ENTRADA\", \"USUARIO\", \"DATA_PRODUCAO\","
       " \"ID_DESTINO_RECEPCAO_PRODUTO\", \"TARA_TOTAL\", \"NOME_TERMINAL\")"
       " VALUES ($1, $2, $3, $4, 1, 1, 20.1, 'L', 'RECEBEDOR', '2024-03-13 00:00:00', 1, 1.2, 'RECEPCAO01')",
       {2, 3, 1, 0}},
      {"INSERT INTO \"KESTO_PCP\".\"LOTE_ENTRADA\" (\"ID_LOTE_ENTRADA\", \"NUMERO_CAIXA\", \"SEQUENCIAL_PRODUTO\", \"DATA_PRODUCAO\", \"PESO\","
       " \"QUANTIDADE\", \"TARA_TOTAL\", \"NOME_TERMINAL\", \"ID_RECEPCAO_ORIGEM\", \"ID_ITEM_RECEPCAO_PRODUTO\", \"CANCELADO\", \"EXPEDIDO\")"
       " VALUES ($1, $2, $3, '2024-03-13 00:00:00', 20.1, 1, 1.2, 'RECEPCAO01', $4, $1, 0, 0)",
       {2, 0, 1, 3}},
      {"UPDATE \"KESTO_VEN\".\"CONSISTENCIA_ITEM_RECEPCAO\" SET \"ID_ITEM_RECEPCAO_PRODUTO\" = $1"
       " WHERE \"ID_CONSISTENCIA_ITEM_RECEPCAO\" = $2",
       {2, 4}},
  };
  PQclear(PQexec(c, "DEALLOCATE ALL"));  // an earlier repetition's
  for (size_t i = 0; i < std::size(sql); ++i) {
    PGresult* r = PQprepare(c, ("caixa" + std::to_string(i)).c_str(), sql[i].first, 0, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) {
      state.SkipWithError(PQerrorMessage(c));
      return;
    }
  }
  const int primeira = kRecebidasCaixa[t] + 1;
  int n = primeira;
  std::int64_t id = 2000000000;
  TemposCaixa tempos;
  for (auto _ : state) {
    // Box number, product, new id, reception, expected box.
    QByteArray valores[5] = {CaixaPlanta::Numero(t, n).toLatin1(), {}, QByteArray::number(++id), QByteArray::number(p.recepcoes[t]), {}};
    tempos.Comeca();
    PQclear(PQexec(c, "BEGIN"));
    for (size_t i = 0; i < std::size(sql); ++i) {
      const char* v[4];
      for (size_t k = 0; k < sql[i].second.size(); ++k) v[k] = valores[sql[i].second[k]].constData();
      PGresult* r = PQexecPrepared(c, ("caixa" + std::to_string(i)).c_str(), int(sql[i].second.size()), v, nullptr, nullptr, 0);
      if (PQresultStatus(r) == PGRES_FATAL_ERROR) state.SkipWithError(PQresultErrorMessage(r));
      LeLinhasPg(r);
      if (i == 1 && PQntuples(r) > 0) {
        valores[4] = QByteArray(PQgetvalue(r, 0, 0));
        valores[1] = QByteArray(PQgetvalue(r, 0, 2));
      }
      PQclear(r);
    }
    PQclear(PQexec(c, "COMMIT"));
    tempos.Termina();
    state.PauseTiming();
    p.Desfaz(QString::fromLatin1(valores[0]));
    if (++n > kEsperadasCaixa) n = primeira;
    state.ResumeTiming();
    if (state.error_occurred()) break;
  }
  tempos.Conta(state);
}

// The product grid after a box, as the box path leaves it: another
// station's box (a row of the same transfer, its lot by the row hook) came in
// first, untimed; then the grid read again (ReabreGrade), placed on that
// box's product and the window's pending paint done, timed. The box is taken
// out again after each iteration, so each finds the grid as it began (at 0
// boxes in, each adds its row and the next takes it away).
void GradeProdutos(benchmark::State& state, bool servidor) {
  const int t = TransferenciaCaixa(state);
  CaixaPlanta* planta = PlantaCaixas(state, servidor);
  if (!planta) return;
  CaixaPlanta& p = *planta;
  ui::UiScript script;
  script.SetDefaultAnswer(mrOk);
  p.Assume(t);
  TQuery& grade = *p.detalhe->Q_Item_Recepcao_Produto;
  const Variant produto = p.session->Execute(QStringLiteral("SELECT MIN(SEQUENCIAL_PRODUTO) + 3 FROM KESTO_VEN.PRODUTO")).rows[0][0];
  QApplication::processEvents();
  int n = 0;
  TemposCaixa tempos;
  for (auto _ : state) {
    state.PauseTiming();
    const QString numero = QStringLiteral("8%1%2002").arg(t).arg(++n, 6, 10, QLatin1Char('0'));
    p.session->Execute(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                                      " SEQUENCIAL_PRODUTO, NUMERO_CAIXA, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, FORMA_ENTRADA, USUARIO,"
                                      " DATA_PRODUCAO, ID_DESTINO_RECEPCAO_PRODUTO, TARA_TOTAL, NOME_TERMINAL)"
                                      " VALUES (KESTO_VEN.SQ_ITEM_RECEPCAO_PRODUTO.NEXTVAL, :R, :P, :N, 1, 1, 20.3, 'L', 'RECEBEDOR',"
                                      " TRUNC(SYSDATE) - 2, 1, 1.2, 'RECEPCAO02')"),
                       {{QStringLiteral("R"), Variant(p.recepcoes[t])}, {QStringLiteral("P"), produto}, {QStringLiteral("N"), Variant(numero)}});
    p.session->Execute(QStringLiteral("COMMIT"));
    state.ResumeTiming();
    tempos.Comeca();
    p.detalhe->ReabreGrade(&grade, produto.AsDouble());
    QApplication::processEvents();
    tempos.Termina();
    state.PauseTiming();
    const bool linha = grade.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto);
    p.Desfaz(numero);
    state.ResumeTiming();
    if (!linha) {
      state.SkipWithError("the other station's box is not in the grid");
      break;
    }
    if (!SemMensagensCaixa(state, script)) break;
  }
  state.counters["linhas"] = double(grade.RecordCount());
  tempos.Conta(state);
  p.Solta();
}

void BM_GradeProdutosArquivo(benchmark::State& state) { GradeProdutos(state, false); }
void BM_GradeProdutosServidor(benchmark::State& state) { GradeProdutos(state, true); }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("ClientName", "RECEPCAO01");
  QApplication app(argc, argv);
  library::Load();
  for (auto [nome, f] : {std::pair{"BM_CaixaLeitura/engine", &BM_CaixaLeituraEngine},
                         std::pair{"BM_CaixaLeitura/sqlite", &BM_CaixaLeituraSqlite},
                         std::pair{"BM_CaixaLeitura/sqlite_outra_estacao", &BM_CaixaLeituraSqliteOutraEstacao},
                         std::pair{"BM_CaixaLeitura/servidor", &BM_CaixaLeituraServidor},
                         std::pair{"BM_CaixaLeitura/libpq", &BM_CaixaLeituraLibpq},
                         std::pair{"BM_GradeProdutos/arquivo", &BM_GradeProdutosArquivo},
                         std::pair{"BM_GradeProdutos/servidor", &BM_GradeProdutosServidor}})
    benchmark::RegisterBenchmark(nome, f)
        ->ArgName("recebidas")
        ->Arg(kRecebidasCaixa[0])
        ->Arg(kRecebidasCaixa[1])
        ->Arg(kRecebidasCaixa[2])
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto& p : g_plantaCaixas) p.reset();
  library::LibExit();
  return 0;
}
