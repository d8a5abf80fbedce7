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

#include <QDir>
#include <algorithm>

#include "bench/Fixture.h"
#include "bench/reception/PlantaRecepcao.h"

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

using planta_recepcao::SemMensagens;

struct DetalhePlanta : planta_recepcao::CopiaPlanta {
  TF_Recepcao_Produto_Detalhe* detalhe = nullptr;
  int recepcao = 0;

  DetalhePlanta() {
    for (const engine::Bind& b : session->Execute(QString::fromLatin1(kTransferencia1200)).outputs)
      if (b.name.compare(QLatin1String("RECEPCAO"), Qt::CaseInsensitive) == 0) recepcao = b.value.AsInteger();
  }
  void Assume() { detalhe = CopiaPlanta::Assume(recepcao); }
  bool Cabecalho() const { return lista->MainTable->Locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), recepcao); }
  void MostraFecha() const {
    detalhe->Show();
    detalhe->Close();
  }
};

DetalhePlanta* Planta1200(benchmark::State& state) { return benchfixture::Shared<DetalhePlanta>(state); }

void BM_DetalheMostraFechaEngine(benchmark::State& state) {
  DetalhePlanta* planta = Planta1200(state);
  if (!planta) return;
  DetalhePlanta& p = *planta;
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
  DetalhePlanta* planta = Planta1200(state);
  if (!planta) return;
  DetalhePlanta& p = *planta;
  p.Assume();
  const QString anterior = QDir::currentPath();
  QTemporaryDir pasta;
  QDir::setCurrent(pasta.path());
  // The statements of one show and close.
  std::vector<planta_recepcao::Enviado> enviados;
  if (!planta_recepcao::GravaSemMensagens(
          state, *p.session, [&] { p.Cabecalho(); }, [&] { p.MostraFecha(); },
          [&] {
            QDir::setCurrent(anterior);
            p.Solta();
          },
          enviados))
    return;
  planta_recepcao::ReproduzNoSqlite(state, *p.session, enviados);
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
