// One box weighed on a scale behind COM6 (a pseudo-terminal playing a TOLEDO
// scale), on a copy of the full plant: an open purchase on the scale with its
// product chosen and automatic weighing, label printing off; from the stable
// frame written on the device to the box committed on the box path, no waits.
// Between iterations (the timer stopped) the box is taken off the scale (a
// frame at zero re-arms the weighing) and out of the reception again, so
// every weighing finds the reception as it began.
//
// Against it, in the same run: ProcessaCodigoBarras on the same form fed the
// barcodes those weighings built, one by one, each box taken out again; and
// both in turns, box by box (BM_Pesagem/par, whose "razao" is the ratio).
//
//   reception_pesagem_bench

#include <QApplication>
#include <chrono>

#include "bench/reception/CaixaInterna.h"
#include "bench/reception/PlantaRecepcao.h"
#include "platform/rtl/Threads.h"
#include "reception/CodigoBarrasCaixa.h"
#include "support/PtyDevice.h"

namespace {

// The station's one scale, a TOLEDO on COM6 (STX ... CR, "P" when stable)
// that confirms on the first stable frame; the chosen product in stock in the
// purchase's warehouse; the box layout of the reception parameters, as the
// company's own.
const char* const kBalancaPesagem[] = {
    "UPDATE KESTO_VEN.LAYOUT_EXP SET CODIGO_EMPRESA = 1"
    " WHERE ID_LAYOUT_EXP = (SELECT ID_LAYOUT_TESTEIRA_RECEPCAO FROM KESTO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1)",
    "INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO) VALUES (1, 1, 'RECEPCAO01')",
    "INSERT INTO KESTO_PCP.BALANCA (ID_BALANCA, NOME_MODELO_BALANCA, ROTINA) VALUES (1, 'TOLEDO', 'F')",
    "INSERT INTO KESTO_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA_ITEM, ID_PARAMETRO_BALANCA, ID_BALANCA,"
    " DESCRICAO_BALANCA, PADRAO, COMUNICACAO, PORTA, INICIO_STRING, FIM_STRING, CARACTER_ESTAB, NUMERO_DECIMAIS,"
    " UTILIZA_ESTABILIZACAO_BALANCA, QUANTIDADE_VERIFICACAO_PESO, SLEEP)"
    " VALUES (10, 1, 1, 'BALANCA DA DOCA', 1, 'S', 'COM6', 2, 13, 'P', 3, 1, 0, 0)",
    "INSERT INTO KESTO_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO)"
    " SELECT 1, TO_NUMBER(CODIGO_MATERIAL), 1 FROM KESTO_VEN.PRODUTO"
    " WHERE SEQUENCIAL_PRODUTO = (SELECT MIN(SEQUENCIAL_PRODUTO) FROM KESTO_VEN.PRODUTO)",
};

const QByteArray kQuadroCaixa = QByteArrayLiteral("\x02xPx020000\r");  // 20 kg, stable
const QByteArray kQuadroVazio = QByteArrayLiteral("\x02xPx000000\r");  // the scale empty

struct PesagemPlanta : planta_recepcao::CopiaPlanta {
  std::unique_ptr<testsupport::PtyDevice> balanca;
  TF_Recepcao_Produto_Detalhe* detalhe = nullptr;
  int recepcao = 0;
  QString produto;
  QString ean;
  int quadros = 0;            // frames the form handled
  std::vector<QString> codigos;  // the barcodes the weighings built, in order
  sqlite3* cru = nullptr;

  PesagemPlanta() {
    for (const char* sql : kPreparoCaixaInterna) session->Execute(QString::fromUtf8(sql));
    for (const char* sql : kBalancaPesagem) session->Execute(QString::fromUtf8(sql));
    recepcao = AbreCompra();
    const engine::Result r = session->Execute(QStringLiteral(
        "SELECT P.CODIGO_PRODUTO, E.CODIGO_EAN FROM KESTO_VEN.PRODUTO P"
        "  JOIN KESTO_VEN.PRODUTO_EAN E ON E.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND E.CODIGO_EMPRESA = 1"
        " WHERE P.SEQUENCIAL_PRODUTO = (SELECT MIN(SEQUENCIAL_PRODUTO) FROM KESTO_VEN.PRODUTO)"));
    if (!r.rows.empty()) {
      produto = r.rows[0][0].AsString();
      ean = r.rows[0][1].AsString().rightJustified(13, u'0');
    }
    session->Execute(QStringLiteral("COMMIT"));
    // The plant's boxes were numbered without the box-number sequence: new
    // numbers go on after theirs, as on a plant that drew them.
    sqlite3_exec(Cru(),
                 "UPDATE \"SYS.SEQUENCES\" SET LAST_VALUE = (SELECT MAX(CAST(SUBSTR(NUMERO_CAIXA, 1, 8) AS INTEGER))"
                 " FROM \"KESTO_PCP.LOTE_ENTRADA\") WHERE NAME = 'KESTO_PCP.SQ_NUMERO_CAIXA'",
                 nullptr, nullptr, nullptr);
  }
  ~PesagemPlanta() {
    Fecha();
    if (cru) sqlite3_close(cru);
  }
  // The form on the purchase as a person leaves it to weigh: the product
  // chosen, the weight edit focused, the scale on COM6 open.
  bool Mostra() {
    qputenv("ClientName", "RECEPCAO01");
    balanca = std::make_unique<testsupport::PtyDevice>(QStringLiteral("COM6"));
    detalhe = Assume(recepcao, 3);
    detalhe->Show();
    TQuery& q = *lista->MainTable;
    if (q.State() == TDataSetState::dsBrowse) q.Edit();
    detalhe->cbImprimeEtq->SetChecked(false);
    detalhe->cbPaletizarClick(detalhe->cbImprimeEtq);
    detalhe->edProduto->SetText(produto);
    detalhe->edProdutoExit(detalhe->edProduto);
    detalhe->edPecas->SetText(QStringLiteral("1"));
    detalhe->cbPesoAutomatico->SetChecked(true);
    detalhe->peso_minimo = 1;
    detalhe->Peso1Click(nullptr);
    detalhe->ComDataPacketBalanca->OnPacket = [this](TObject* s, const QString& str) {
      ++quadros;
      detalhe->ComDataPacketBalancaPacket(s, str);
    };
    return detalhe->ComPortBalanca->Connected() && detalhe->edPeso->Focused();
  }
  void Fecha() {
    if (detalhe) {
      if (lista && lista->MainTable->State() != TDataSetState::dsBrowse) lista->MainTable->Cancel();
      detalhe->Hide();
    }
    detalhe = nullptr;
    Solta();
    balanca.reset();
    qunsetenv("ClientName");
  }
  // Writes a frame and waits until the form has handled it (the box, when
  // it confirms, committed by then).
  bool Pesa(const QByteArray& quadro) {
    const int alvo = quadros + 1;
    balanca->Write(quadro);
    return WaitWhileProcessing([&] { return quadros >= alvo; }, 10000);
  }
  // The newest box of the purchase and the barcode it was recorded from; empty when none.
  QString UltimaCaixa(QString* codigo) const {
    const engine::Result r = session->Execute(
        QStringLiteral("SELECT NUMERO_CAIXA, PESO FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :R"
                       " ORDER BY ID_ITEM_RECEPCAO_PRODUTO DESC"),
        {{QStringLiteral("R"), Variant(recepcao)}});
    if (r.rows.empty()) return QString();
    codigo_barras_caixa::CaixaInterna caixa{r.rows[0][0].AsString(), ean, r.rows[0][1].AsDouble(), QDate::currentDate()};
    *codigo = codigo_barras_caixa::MontaCodigoBarras(caixa, CodigoEmpresaEtiqueta()).codigo;
    return caixa.numeroCaixa;
  }
  // Takes the box out again, straight on the file on a connection of its
  // own (ConexaoCrua: no row hook of the engine's connections runs there).
  sqlite3* Cru() {
    if (!cru) cru = ConexaoCrua(file);
    return cru;
  }
  void Desfaz(const QString& numero) {
    const QByteArray n = numero.toLatin1();
    sqlite3_exec(Cru(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const char* sql : {"DELETE FROM \"KESTO_PCP.LOTE_ENTRADA\" WHERE NUMERO_CAIXA = ?1",
                            "DELETE FROM \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" WHERE NUMERO_CAIXA = ?1"}) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(cru, sql, -1, &st, nullptr);
      sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_STATIC);
      sqlite3_step(st);
      sqlite3_finalize(st);
    }
    sqlite3_exec(cru, "COMMIT", nullptr, nullptr, nullptr);
  }
};

std::unique_ptr<PesagemPlanta> g_plantaPesagem;

PesagemPlanta& PlantaPesagem() {
  if (!g_plantaPesagem) g_plantaPesagem = std::make_unique<PesagemPlanta>();
  return *g_plantaPesagem;
}

// Whether the run goes on after a box: it was recorded and no message showed
// (one would wait for a person); otherwise the state is told why.
bool CaixaGravadaSemMensagens(benchmark::State& state, const ui::UiScript& script, bool gravada) {
  if (!gravada && planta_recepcao::SemMensagens(state, script)) state.SkipWithError("no box was recorded");
  return !state.error_occurred() && planta_recepcao::SemMensagens(state, script);
}

void BM_PesagemBalanca(benchmark::State& state) {
  PesagemPlanta& p = PlantaPesagem();
  planta_recepcao::PastaDeTrabalho pasta;  // the printer-port file written at close
  ui::UiScript script;
  script.SetDefaultAnswer(mrOk);
  if (p.produto.isEmpty()) state.SkipWithError("the plant has no product with an EAN");
  if (!state.error_occurred() && !p.Mostra()) state.SkipWithError("the scale did not open or the weight edit has no focus");
  if (!state.error_occurred() && !p.Pesa(kQuadroVazio)) state.SkipWithError("the empty scale's frame was not handled");
  for (auto _ : state) {
    if (!p.Pesa(kQuadroCaixa)) {
      state.SkipWithError("the frame was not handled");
      break;
    }
    state.PauseTiming();
    QString codigo;
    const QString numero = p.UltimaCaixa(&codigo);
    if (!CaixaGravadaSemMensagens(state, script, !numero.isEmpty())) break;
    p.codigos.push_back(codigo);
    p.Desfaz(numero);
    // The box taken off the scale: the next one is a new weighing.
    if (!p.Pesa(kQuadroVazio)) state.SkipWithError("the empty scale's frame was not handled");
    state.ResumeTiming();
  }
  p.Fecha();
}

void BM_PesagemCodigoBarras(benchmark::State& state) {
  PesagemPlanta& p = PlantaPesagem();
  planta_recepcao::PastaDeTrabalho pasta;  // the printer-port file written at close
  ui::UiScript script;
  script.SetDefaultAnswer(mrOk);
  if (p.codigos.empty()) state.SkipWithError("run BM_Pesagem/balanca first: it gives the barcodes");
  if (!state.error_occurred() && !p.Mostra()) state.SkipWithError("the form did not show");
  std::size_t i = 0;
  for (auto _ : state) {
    if (state.error_occurred()) break;
    const QString& codigo = p.codigos[i++ % p.codigos.size()];
    const bool gravada = p.detalhe->ProcessaCodigoBarras(codigo);
    state.PauseTiming();
    if (!CaixaGravadaSemMensagens(state, script, gravada)) break;
    p.Desfaz(codigo.left(codigo_barras_caixa::LarguraNumeroCaixa(CodigoEmpresaEtiqueta())));
    state.ResumeTiming();
  }
  p.Fecha();
}

// The two side by side, box by box: each iteration weighs a box (its time
// is the iteration's), takes it out, and feeds the barcode it was recorded
// from to ProcessaCodigoBarras on the same form; "razao" is the weighings'
// time over the barcodes', measured in turns so that a busy machine slows
// both alike.
void BM_PesagemPar(benchmark::State& state) {
  PesagemPlanta& p = PlantaPesagem();
  planta_recepcao::PastaDeTrabalho pasta;  // the printer-port file written at close
  ui::UiScript script;
  script.SetDefaultAnswer(mrOk);
  if (!p.Mostra()) state.SkipWithError("the scale did not open or the weight edit has no focus");
  if (!state.error_occurred() && !p.Pesa(kQuadroVazio)) state.SkipWithError("the empty scale's frame was not handled");
  using Relogio = std::chrono::steady_clock;
  double pesagens = 0, leituras = 0;
  for (auto _ : state) {
    auto t = Relogio::now();
    const bool pesou = p.Pesa(kQuadroCaixa);
    const double pesagem = std::chrono::duration<double>(Relogio::now() - t).count();
    state.SetIterationTime(pesagem);
    QString codigo;
    const QString numero = pesou ? p.UltimaCaixa(&codigo) : QString();
    if (!CaixaGravadaSemMensagens(state, script, !numero.isEmpty())) break;
    p.Desfaz(numero);
    t = Relogio::now();
    const bool gravada = p.detalhe->ProcessaCodigoBarras(codigo);
    leituras += std::chrono::duration<double>(Relogio::now() - t).count();
    pesagens += pesagem;
    if (!CaixaGravadaSemMensagens(state, script, gravada)) break;
    p.Desfaz(numero);
    if (!p.Pesa(kQuadroVazio)) state.SkipWithError("the empty scale's frame was not handled");
  }
  if (leituras > 0) {
    state.counters["codigo_barras_ms"] = leituras * 1000 / double(state.iterations());
    state.counters["razao"] = pesagens / leituras;
  }
  p.Fecha();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  library::Load();
  // The weighings first: they give the barcodes the second one reads.
  for (auto [nome, f] : {std::pair{"BM_Pesagem/balanca", &BM_PesagemBalanca},
                         std::pair{"BM_Pesagem/codigo_barras", &BM_PesagemCodigoBarras}})
    benchmark::RegisterBenchmark(nome, f)->Unit(benchmark::kMillisecond)->Repetitions(5);
  benchmark::RegisterBenchmark("BM_Pesagem/par", BM_PesagemPar)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_plantaPesagem.reset();
  library::LibExit();
  return 0;
}
