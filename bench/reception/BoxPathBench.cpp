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
// Beside those essential statements, the box path's own ("sqlite_proprias",
// "libpq_proprias"): the native texts the engine sends for the box
// (SentencasCaixa.h), the product grid's, the barcode layouts', the
// header's lock and closing and the warehouse statement's included, which
// the essential side leaves out, prepared once and run raw with the same
// values in the same transaction and round trips, the box row's hook
// stepped by hand on the file and the row's trigger firing on the server,
// the grid after the commit. Against them the box path's ratio is what the
// engine and the form add over the same database work. Each first reads one
// box through the form and stops when the engine's translation (its log,
// QV_TRANSLATION_LOG, a folder of the run unless one is named) no longer
// holds one of the bench's copies.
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
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/reception/CaixaInterna.h"
#include "bench/reception/LinhaSqlite.h"
#include "bench/reception/ListaNoCabecalho.h"
#include "bench/reception/PlantaServidor.h"
#include "bench/reception/SentencasCaixa.h"
#include "host/Library.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/engine/EngineImpl.h"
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

// The detail form on transfer t as the walkthrough leaves it (Assume), its
// printer port a file of a folder of its own, for a run of boxes; let go
// with this.
struct FormularioCaixa {
  CaixaPlanta& p;
  const QString anterior = QDir::currentPath();
  QTemporaryDir pasta;  // the printer-port file of the form
  ui::UiScript script;

  FormularioCaixa(CaixaPlanta& planta, int t) : p(planta) {
    QDir::setCurrent(pasta.path());
    LibrarySettings::Set(QStringLiteral("ports/LPT1"), p.porta);
    TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(0);
    script.SetDefaultAnswer(mrOk);
    p.Assume(t);
  }
  ~FormularioCaixa() {
    p.Solta();
    LibrarySettings::Unset(QStringLiteral("ports/LPT1"));
    QDir::setCurrent(anterior);
  }
  // Box n of transfer t read, `tempos` timing ProcessaCodigoBarras alone.
  bool Le(int t, int n, TemposCaixa* tempos) {
    const QString codigo = CaixaPlanta::Codigo(t, n);
    if (tempos) tempos->Comeca();
    const bool gravada = p.detalhe->ProcessaCodigoBarras(codigo);
    if (tempos) tempos->Termina();
    return gravada;
  }
  // After the reading: its label job ended, its label counted in `etiquetas`
  // when the port got it, the box taken out again. False, the state told
  // why, when the box was not recorded or a message came.
  bool Conclui(benchmark::State& state, int t, int n, bool gravada, std::int64_t& etiquetas) {
    if (!gravada && SemMensagensCaixa(state, script)) state.SkipWithError("the box was not recorded");
    if (gravada && !EsperaEtiquetasCaixa()) state.SkipWithError("the label job did not end");
    // The label job's messages too.
    if (state.error_occurred() || !SemMensagensCaixa(state, script)) return false;
    script.Clear();
    QFile zpl(p.porta);
    if (zpl.open(QIODevice::ReadOnly) && zpl.readAll().contains(CaixaPlanta::Numero(t, n).toLatin1())) ++etiquetas;
    zpl.close();
    QFile::remove(p.porta);
    p.Desfaz(CaixaPlanta::Numero(t, n));
    return true;
  }
};

void CaixaLeituraEngine(benchmark::State& state, bool servidor) {
  const int t = TransferenciaCaixa(state);
  CaixaPlanta* planta = PlantaCaixas(state, servidor);
  if (!planta) return;
  FormularioCaixa f(*planta, t);
  // The boxes still to come, in turn; each is taken out again after its reading.
  const int primeira = kRecebidasCaixa[t] + 1;
  int n = primeira;
  std::int64_t etiquetas = 0;
  TemposCaixa tempos;
  for (auto _ : state) {
    const bool gravada = f.Le(t, n, &tempos);
    state.PauseTiming();
    if (!f.Conclui(state, t, n, gravada, etiquetas)) break;
    if (++n > kEsperadasCaixa) n = primeira;
    state.ResumeTiming();
  }
  state.counters["etiquetas"] = double(etiquetas);
  tempos.Conta(state);
}

// The essential statements of one box on the engine's own connection.
void BM_CaixaLeituraEngine(benchmark::State& state) { CaixaLeituraEngine(state, false); }
void BM_CaixaLeituraServidor(benchmark::State& state) { CaixaLeituraEngine(state, true); }

// Between two boxes on the file, off their clock: the box taken out again,
// with `outraEstacao` a change another connection commits (a use stamp of
// the layout, the `vez`-th), and the write-ahead log copied into the file
// once it grew long, as the engine's checkpointer takes the copy off the
// form's commit (SQLite's own would make it inside whichever commit left
// the log long).
struct EntreCaixasArquivo {
  sqlite3* c;
  bool copiar = false;
  explicit EntreCaixasArquivo(sqlite3* conexao) : c(conexao) {
    sqlite3_wal_hook(
        c, [](void* pedido, sqlite3*, const char*, int quadros) {
          if (quadros >= 1000) *static_cast<bool*>(pedido) = true;
          return SQLITE_OK;
        },
        &copiar);
  }
  ~EntreCaixasArquivo() { sqlite3_wal_autocheckpoint(c, 1000); }
  void Depois(CaixaPlanta& p, const QByteArray& numero, bool outraEstacao, std::int64_t vez) {
    p.Desfaz(QString::fromLatin1(numero));
    if (outraEstacao) sqlite3_exec(p.Outra(), kCarimboLayout[vez % 2], nullptr, nullptr, nullptr);
    if (copiar) sqlite3_wal_checkpoint_v2(c, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    copiar = false;
  }
};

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
  EntreCaixasArquivo entre(c);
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
    entre.Depois(p, numero, outraEstacao, id);
    if (++n > kEsperadasCaixa) n = primeira;
    state.ResumeTiming();
  }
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

// ---------------------------------------------------------------- the box path's own statements

// The translation log the engine writes in this run (main sets the folder).
QString LogDeTraducoes() {
  return QFile::decodeName(qgetenv("QV_TRANSLATION_LOG")) + QStringLiteral("/%1.log").arg(QCoreApplication::applicationPid());
}

// The plant of the benchmark (PlantaCaixas), with one box of its transfer
// read through the form first, untimed, so the engine has translated the
// box's statements; null, the state told why, when the box failed or the
// engine translates one of `textos` otherwise than the copy holds it.
CaixaPlanta* PlantaConferida(benchmark::State& state, bool servidor, std::initializer_list<const char*> textos) {
  const int t = TransferenciaCaixa(state);
  CaixaPlanta* p = PlantaCaixas(state, servidor);
  if (!p) return nullptr;
  {
    FormularioCaixa f(*p, t);
    const int n = kRecebidasCaixa[t] + 1;
    std::int64_t etiquetas = 0;
    if (!f.Conclui(state, t, n, f.Le(t, n, nullptr), etiquetas)) return nullptr;
  }
  const QStringList fora = TextosForaDoMotor(LogDeTraducoes(), servidor ? "pg" : "sqlite", textos);
  if (fora.isEmpty()) return p;
  const std::string erro = ("the engine no longer sends the bench's copy of: " + fora.join(QStringLiteral("; "))).toStdString();
  state.SkipWithError(erro.c_str());
  return nullptr;
}

// The column `nome` of a SQLite statement's row.
int ColunaSqlite(sqlite3_stmt* st, const char* nome) {
  for (int i = 0; i < sqlite3_column_count(st); ++i)
    if (std::strcmp(sqlite3_column_name(st, i), nome) == 0) return i;
  return -1;
}

// The box path's own statements on the file (SentencasCaixa.h), stepped
// straight on SQLite in the order and with the values the engine gives them
// for the box, on a connection of an engine session of its own: its
// connection has the engine's SQL functions (the decimal sums, the
// conversions, the sequences), but not the box row's hook, which the engine
// makes on a connection only once it writes the table, so its two writes
// are stepped by hand where the hook runs them. The same rollback points
// around each statement that writes, one transaction taken with the write
// lock, the grid after the commit, every value read into a Qt string or a
// number; between boxes, as in "sqlite_outra_estacao", another
// connection's commit empties the page cache.
void BM_CaixaLeituraSqlitePropria(benchmark::State& state) {
  CaixaPlanta* planta = PlantaConferida(state, false,
                                        {kCodigosSqlite, kLocalizaSqlite, kAlmoxarifadoSqlite, kFechamentoSqlite, kLinhaSqlite,
                                         kGatilhoLoteSqlite, kGatilhoEsperadaSqlite, kLoteSqlite, kGradeSqlite});
  if (!planta) return;
  CaixaPlanta& p = *planta;
  const int t = TransferenciaCaixa(state);
  std::shared_ptr<engine::Session> propria = p.db->Connect(QStringLiteral("BENCH"), QStringLiteral("bench-pass"));
  propria->Execute(QStringLiteral("BEGIN KESTO.SET_NLS_PARAMETERS; END;"));
  auto* sessao = dynamic_cast<engine::SessionImpl*>(propria.get());
  if (!sessao) {
    state.SkipWithError("the file's session is not the engine's");
    return;
  }
  sqlite3* c = sessao->Conn();
  const char* const sql[] = {kCodigosSqlite,     kLocalizaSqlite,        kAlmoxarifadoSqlite,
                             kFechamentoSqlite,  kLinhaSqlite,           kGatilhoLoteSqlite,
                             kGatilhoEsperadaSqlite, kLoteSqlite,        kGradeSqlite,
                             "SAVEPOINT qv_atomic_1", "RELEASE qv_atomic_1"};
  PassosSqlite preparados;
  if (!preparados.Prepara(state, c, sql)) return;
  sqlite3_stmt* const* st = preparados.passos.data();
  enum { Codigos, Localiza, Almoxarifado, Fechamento, Linha, GatilhoLote, GatilhoEsperada, Lote, Grade, Marca, Solta };
  const double recepcao = p.recepcoes[t], romaneio = 9900001 + t;
  const QByteArray producao = QDate::currentDate().addDays(-2).toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
  const QByteArray terminal = "RECEPCAO01";
  EntreCaixasArquivo entre(c);
  // A statement run to its end, every row read (`ler` too); false, the state
  // told why, when it failed.
  auto passo = [&](int i, auto&& ler) {
    int rc;
    while ((rc = sqlite3_step(st[i])) == SQLITE_ROW) {
      LeLinhaSqlite(st[i]);
      ler(st[i]);
    }
    sqlite3_reset(st[i]);
    if (rc != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(c));
    return rc == SQLITE_DONE;
  };
  auto nada = [](sqlite3_stmt*) {};
  auto texto = [](sqlite3_stmt* s, int i, const QByteArray& v) { sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_STATIC); };
  const int primeira = kRecebidasCaixa[t] + 1;
  int n = primeira;
  std::int64_t vez = 0;
  TemposCaixa tempos;
  for (auto _ : state) {
    const QByteArray numero = CaixaPlanta::Numero(t, n).toLatin1();
    const double peso = 20 + (n % 7) / 10.0;
    double produto = 0, esperada = 0, id = 0;
    tempos.Comeca();
    sqlite3_bind_double(st[Codigos], 1, 40);
    sqlite3_bind_double(st[Codigos], 2, recepcao);
    bool ok = passo(Codigos, nada);
    sqlite3_bind_int(st[Localiza], 1, 1);
    texto(st[Localiza], 2, numero);
    sqlite3_bind_int(st[Localiza], 3, 1);
    ok = ok && passo(Localiza, [&, primeiraLinha = true](sqlite3_stmt* s) mutable {
      if (primeiraLinha) produto = sqlite3_column_double(s, ColunaSqlite(s, "SEQUENCIAL_PRODUTO"));
      primeiraLinha = false;
    });
    sqlite3_bind_double(st[Almoxarifado], 1, produto);
    sqlite3_bind_null(st[Almoxarifado], 2);
    for (int i : {3, 4, 11}) sqlite3_bind_double(st[Almoxarifado], i, 1);
    for (int i : {5, 8, 9, 10}) sqlite3_bind_int(st[Almoxarifado], i, 1);
    texto(st[Almoxarifado], 6, numero);
    sqlite3_bind_double(st[Almoxarifado], 7, romaneio);
    ok = ok && passo(Almoxarifado, [&](sqlite3_stmt* s) { esperada = sqlite3_column_double(s, ColunaSqlite(s, "ESPERADA")); });
    ok = ok && sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK && passo(Marca, nada);
    sqlite3_bind_double(st[Fechamento], 1, esperada);
    texto(st[Fechamento], 2, numero);
    sqlite3_bind_double(st[Fechamento], 3, produto);
    sqlite3_bind_double(st[Fechamento], 4, recepcao);
    ok = ok && passo(Fechamento, [&](sqlite3_stmt* s) { id = sqlite3_column_double(s, ColunaSqlite(s, "ID_ITEM")); });
    ok = ok && passo(Solta, nada) && passo(Marca, nada);
    // The box row, then what its hook writes: the lot and the taken mark.
    sqlite3_stmt* linha = st[Linha];
    sqlite3_bind_double(linha, 1, id);
    sqlite3_bind_double(linha, 2, recepcao);
    sqlite3_bind_double(linha, 3, produto);
    texto(linha, 4, numero);
    sqlite3_bind_int(linha, 5, 1);
    sqlite3_bind_double(linha, 6, 1);
    sqlite3_bind_double(linha, 7, peso);
    sqlite3_bind_text(linha, 8, "L", 1, SQLITE_STATIC);
    texto(linha, 9, producao);
    sqlite3_bind_double(linha, 10, 1);
    sqlite3_bind_double(linha, 11, 0);
    sqlite3_bind_double(linha, 12, 0);
    sqlite3_bind_double(linha, 13, 1.2);
    sqlite3_bind_double(linha, 14, 1);
    for (int i = 15; i <= 27; ++i) sqlite3_bind_null(linha, i);
    texto(linha, 28, terminal);
    ok = ok && passo(Linha, nada);
    sqlite3_stmt* lote = st[GatilhoLote];
    texto(lote, 1, numero);
    sqlite3_bind_int64(lote, 2, std::int64_t(produto));
    texto(lote, 3, producao);
    for (int i : {4, 5, 12, 13, 15}) sqlite3_bind_null(lote, i);
    sqlite3_bind_double(lote, 6, peso);
    sqlite3_bind_int(lote, 7, 1);
    sqlite3_bind_double(lote, 8, 1.2);
    sqlite3_bind_int(lote, 9, 0);
    sqlite3_bind_int(lote, 10, 0);
    sqlite3_bind_int(lote, 11, 1);
    texto(lote, 14, terminal);
    sqlite3_bind_int64(lote, 16, std::int64_t(recepcao));
    sqlite3_bind_int64(lote, 17, std::int64_t(id));
    ok = ok && passo(GatilhoLote, nada);
    sqlite3_bind_int64(st[GatilhoEsperada], 1, std::int64_t(id));
    sqlite3_bind_int64(st[GatilhoEsperada], 2, std::int64_t(recepcao));
    texto(st[GatilhoEsperada], 3, numero);
    ok = ok && passo(GatilhoEsperada, nada) && passo(Solta, nada);
    sqlite3_bind_double(st[Lote], 1, id);
    int lotes = 0;
    ok = ok && passo(Lote, [&](sqlite3_stmt*) { ++lotes; }) && sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && lotes != 1) {
      state.SkipWithError("the box's lot was not written");
      ok = false;
    }
    sqlite3_bind_double(st[Grade], 1, recepcao);
    ok = ok && passo(Grade, nada);
    tempos.Termina();
    if (!ok) {
      if (!state.error_occurred()) state.SkipWithError(sqlite3_errmsg(c));
      sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
      break;
    }
    state.PauseTiming();
    entre.Depois(p, numero, true, ++vez);
    if (++n > kEsperadasCaixa) n = primeira;
    state.ResumeTiming();
  }
  tempos.Conta(state);
}

// What the engine sends in one round trip on the server: `antes` (its own
// commands), the prepared statement `nome` with `valores`, then `depois`,
// in libpq's pipeline mode. The statement's result, every value read (the
// caller clears it), or null with the state told why.
PGresult* EmUmaIdaPg(benchmark::State& state, PGconn* c, std::initializer_list<const char*> antes, const char* nome,
                     const std::vector<const char*>& valores, std::initializer_list<const char*> depois) {
  PQenterPipelineMode(c);
  for (const char* q : antes) PQsendQueryParams(c, q, 0, nullptr, nullptr, nullptr, nullptr, 0);
  PQsendQueryPrepared(c, nome, int(valores.size()), valores.data(), nullptr, nullptr, 0);
  for (const char* q : depois) PQsendQueryParams(c, q, 0, nullptr, nullptr, nullptr, nullptr, 0);
  PQpipelineSync(c);
  PGresult* dela = nullptr;
  bool ok = true;
  const size_t comandos = antes.size() + 1 + depois.size();
  for (size_t i = 0; i < comandos; ++i) {
    while (PGresult* r = PQgetResult(c)) {
      const ExecStatusType status = PQresultStatus(r);
      if (status == PGRES_FATAL_ERROR || status == PGRES_PIPELINE_ABORTED) {
        if (ok) state.SkipWithError(PQresultErrorMessage(r));
        ok = false;
      }
      if (i == antes.size() && !dela) {
        dela = r;
        LeLinhasPg(r);
      } else {
        PQclear(r);
      }
    }
  }
  while (PGresult* r = PQgetResult(c)) {
    const bool fim = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
    PQclear(r);
    if (fim) break;
  }
  PQexitPipelineMode(c);
  if (!ok) {
    PQclear(dela);
    return nullptr;
  }
  return dela;
}

// A column's value of a result's first row ("" without rows).
QByteArray ValorPg(PGresult* r, const char* coluna) {
  const int i = PQfnumber(r, ('"' + QByteArray(coluna) + '"').constData());  // unquoted, libpq folds it to lower case
  return r && PQntuples(r) > 0 && i >= 0 && !PQgetisnull(r, 0, i) ? QByteArray(PQgetvalue(r, 0, i)) : QByteArray();
}

// The box path's own statements on the server (SentencasCaixa.h), prepared
// once through libpq with the bind types the engine gives them, run with
// the values the engine sends for the box in the round trips it sends them
// in: the barcode layouts, the box lookup and the warehouse statement one
// each; the transaction's beginning, the header's lock, a rollback point and
// the header's closing with the row's new id in one; the box row (its
// trigger writes the lot and the taken mark) with the rollback point's
// release in one; a rollback point and the lot for the label in one; the
// commit; the product grid after it. On a connection of its own set as the
// engine sets its own, where the box row's trigger fires; every value read
// into a Qt string or a number.
void BM_CaixaLeituraLibpqPropria(benchmark::State& state) {
  CaixaPlanta* planta =
      PlantaConferida(state, true, {kCodigosPg, kLocalizaPg, kAlmoxarifadoPg, kFechamentoPg, kLinhaPg, kLotePg, kGradePg});
  if (!planta) return;
  CaixaPlanta& p = *planta;
  const int t = TransferenciaCaixa(state);
  QString erro;
  std::unique_ptr<engine::pg::PgConnection> conexao =
      engine::pg::PgConnection::Connect(p.servidor->conninfo, QString(), QString(), &erro);
  if (!conexao || !conexao->Exec(QStringLiteral("SET DateStyle = ISO, YMD; SET IntervalStyle = postgres; SET extra_float_digits = 1")).Ok()) {
    state.SkipWithError(erro.isEmpty() ? "the server's connection could not be set" : erro.toStdString().c_str());
    return;
  }
  PGconn* c = conexao->Raw();
  using namespace engine::pg;
  constexpr Oid I = oid::Int8, N = oid::Numeric, T = oid::Text, D = oid::Timestamp, U = 0;  // U: a null of no type
  const std::pair<const char*, std::vector<Oid>> sql[] = {
      {kCodigosPg, {N, N}},
      {kLocalizaPg, {I, T, I}},
      {kAlmoxarifadoPg, {N, U, N, N, I, T, N, I, I, I, N}},
      {kFechamentoPg, {N, T, N, N}},
      {kLinhaPg, {N, N, N, T, I, N, N, T, T, D, D, N, N, N, N, N, U, U, U, U, U, U, U, U, U, U, U, U, U, T}},
      {kLotePg, {N}},
      {kGradePg, {N}},
  };
  const char* const nomes[] = {"codigos", "localiza", "almoxarifado", "fechamento", "linha", "lote", "grade"};
  for (size_t i = 0; i < std::size(sql); ++i) {
    PGresult* r = PQprepare(c, nomes[i], sql[i].first, int(sql[i].second.size()), sql[i].second.data());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) {
      state.SkipWithError(PQerrorMessage(c));
      return;
    }
  }
  const QByteArray recepcao = QByteArray::number(p.recepcoes[t]), romaneio = QByteArray::number(9900001 + t);
  const QByteArray producao = QDate::currentDate().addDays(-2).toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
  // One statement in a round trip of its own; its result as EmUmaIdaPg's.
  auto so = [&](const char* nome, const std::vector<const char*>& v) {
    PGresult* r = PQexecPrepared(c, nome, int(v.size()), v.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) == PGRES_FATAL_ERROR) {
      state.SkipWithError(PQresultErrorMessage(r));
      PQclear(r);
      return static_cast<PGresult*>(nullptr);
    }
    LeLinhasPg(r);
    return r;
  };
  const int primeira = kRecebidasCaixa[t] + 1;
  int n = primeira;
  TemposCaixa tempos;
  for (auto _ : state) {
    const QByteArray numero = CaixaPlanta::Numero(t, n).toLatin1();
    const QByteArray peso = QByteArray::number(20 + (n % 7) / 10.0);
    tempos.Comeca();
    const QByteArray agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    QByteArray produto, esperada, id;
    bool ok = true;
    auto le = [&](PGresult* r, QByteArray* valor = nullptr, const char* coluna = nullptr) {
      ok = ok && r;
      if (r && valor) *valor = ValorPg(r, coluna);
      PQclear(r);
    };
    le(so("codigos", {"40", recepcao.constData()}));
    if (ok) le(so("localiza", {"1", numero.constData(), "1"}), &produto, "SEQUENCIAL_PRODUTO");
    if (ok)
      le(so("almoxarifado", {produto.constData(), nullptr, "1", "1", "1", numero.constData(), romaneio.constData(), "1", "1", "1", "1"}),
         &esperada, "ESPERADA");
    if (ok)
      le(EmUmaIdaPg(state, c, {"BEGIN", "LOCK TABLE \"KESTO_VEN\".\"ITEM_RECEPCAO_PRODUTO\" IN ROW EXCLUSIVE MODE", "SAVEPOINT qv_stmt"},
                    "fechamento", {esperada.constData(), numero.constData(), produto.constData(), recepcao.constData()}, {}),
         &id, "ID_ITEM");
    if (ok) {
      std::vector<const char*> linha{id.constData(), recepcao.constData(), produto.constData(), numero.constData(), "1", "1",
                                     peso.constData(), "L", "BENCH", producao.constData(), agora.constData(), "1", "0", "0", "1.2", "1"};
      linha.resize(29, nullptr);
      linha.push_back("RECEPCAO01");
      le(EmUmaIdaPg(state, c, {}, "linha", linha, {"RELEASE SAVEPOINT qv_stmt"}));
    }
    if (ok) {
      // The lot the row's trigger wrote.
      PGresult* r = EmUmaIdaPg(state, c, {"SAVEPOINT qv_stmt"}, "lote", {id.constData()}, {});
      if (r && PQntuples(r) != 1) state.SkipWithError("the box's lot was not written");
      ok = r && PQntuples(r) == 1;
      PQclear(r);
    }
    if (ok) {
      PGresult* r = PQexec(c, "COMMIT");
      ok = PQresultStatus(r) == PGRES_COMMAND_OK;
      if (!ok) state.SkipWithError(PQresultErrorMessage(r));
      PQclear(r);
    }
    if (ok) le(so("grade", {recepcao.constData()}));
    tempos.Termina();
    if (!ok) {
      PQclear(PQexec(c, "ROLLBACK"));
      break;
    }
    state.PauseTiming();
    p.Desfaz(QString::fromLatin1(numero));
    if (++n > kEsperadasCaixa) n = primeira;
    state.ResumeTiming();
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
  // The engine's translations logged, in a folder of this run unless one is
  // named: the cases of the box path's own statements check their copies
  // against it.
  QTemporaryDir traducoes;
  if (qEnvironmentVariableIsEmpty("QV_TRANSLATION_LOG")) qputenv("QV_TRANSLATION_LOG", QFile::encodeName(traducoes.path()));
  QApplication app(argc, argv);
  library::Load();
  for (auto [nome, f] : {std::pair{"BM_CaixaLeitura/engine", &BM_CaixaLeituraEngine},
                         std::pair{"BM_CaixaLeitura/sqlite", &BM_CaixaLeituraSqlite},
                         std::pair{"BM_CaixaLeitura/sqlite_outra_estacao", &BM_CaixaLeituraSqliteOutraEstacao},
                         std::pair{"BM_CaixaLeitura/servidor", &BM_CaixaLeituraServidor},
                         std::pair{"BM_CaixaLeitura/sqlite_proprias", &BM_CaixaLeituraSqlitePropria},
                         std::pair{"BM_CaixaLeitura/libpq", &BM_CaixaLeituraLibpq},
                         std::pair{"BM_CaixaLeitura/libpq_proprias", &BM_CaixaLeituraLibpqPropria},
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
