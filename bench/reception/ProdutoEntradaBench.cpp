// The product typed into the detail form's weighing panel (edProdutoExit,
// the weighing panel's layout included), which runs before every typed
// weighing: one of the full plant's 2,000 products on an open purchase with
// weights rounded for hook racks, each product with its stock item, group,
// family, a released block and a line. Against the same statements on SQLite
// (planta_recepcao::ReproducaoSqlite), recorded from one entry.
//
//   reception_bench --benchmark_filter=ProdutoEntrada

#include <QDir>

#include "bench/Fixture.h"
#include "bench/reception/PlantaRecepcao.h"

namespace {

// Every product's stock item classified, blocked once and released since;
// the lines, one of them bone-in; an open purchase weighed on the scale.
const char* const kProdutosClassificados[] = {
    "INSERT INTO KESTO_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'CARNES BOVINAS')",
    "INSERT INTO KESTO_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (1, 1, 'CORTES RESFRIADOS')",
    "INSERT INTO KESTO_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (1, 2, 'CORTES CONGELADOS')",
    "INSERT INTO KESTO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, CODIGO_GRUPO)"
    " SELECT TO_NUMBER(CODIGO_MATERIAL), DESCRICAO, 1, MOD(SEQUENCIAL_PRODUTO, 2) + 1 FROM KESTO_VEN.PRODUTO",
    "INSERT INTO KESTO_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, DATA, TIPO)"
    " SELECT 2 * SEQUENCIAL_PRODUTO, TO_NUMBER(CODIGO_MATERIAL), SYSDATE - 10, 'B' FROM KESTO_VEN.PRODUTO",
    "INSERT INTO KESTO_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, DATA, TIPO)"
    " SELECT 2 * SEQUENCIAL_PRODUTO + 1, TO_NUMBER(CODIGO_MATERIAL), SYSDATE - 5, 'L' FROM KESTO_VEN.PRODUTO",
    "INSERT INTO KESTO_VEN.LINHA (SEQUENCIAL_LINHA, DESCRICAO, ORIGEM, CARNE_COM_OSSO) VALUES (1, 'DESOSSADOS', 'E', 0)",
    "INSERT INTO KESTO_VEN.LINHA (SEQUENCIAL_LINHA, DESCRICAO, ORIGEM, CARNE_COM_OSSO) VALUES (2, 'COM OSSO', 'E', 1)",
    "UPDATE KESTO_VEN.PRODUTO SET SEQUENCIAL_LINHA = MOD(SEQUENCIAL_PRODUTO, 2) + 1",
    "UPDATE KESTO_VEN.PARAMETROS SET ARREDONDA_PESO_GANCHEIRA = 1",
    // The box layout of the reception parameters, as the company's own.
    "UPDATE KESTO_VEN.LAYOUT_EXP SET CODIGO_EMPRESA = 1"
    " WHERE ID_LAYOUT_EXP = (SELECT ID_LAYOUT_TESTEIRA_RECEPCAO FROM KESTO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1)",
};

struct EntradaPlanta : planta_recepcao::CopiaPlanta {
  TF_Recepcao_Produto_Detalhe* detalhe = nullptr;
  int recepcao = 0;
  QString produto;  // the code typed

  EntradaPlanta() {
    for (const char* sql : kProdutosClassificados) session->Execute(QString::fromLatin1(sql));
    recepcao = AbreCompra();
    const engine::Result r = session->Execute(QStringLiteral(
        "SELECT CODIGO_PRODUTO FROM KESTO_VEN.PRODUTO"
        " WHERE SEQUENCIAL_PRODUTO = (SELECT MIN(SEQUENCIAL_PRODUTO) + 999 FROM KESTO_VEN.PRODUTO)"));
    if (!r.rows.empty()) produto = r.rows[0][0].AsString();
  }
  // The detail form shown on the purchase (the list on purchases).
  void Mostra() {
    detalhe = Assume(recepcao, 3);
    detalhe->Show();
  }
  // One entry of the product, as a person types it after another one.
  void Entrada() const {
    detalhe->codigoPesagemAntigo = 0;
    detalhe->edProduto->SetText(produto);
    detalhe->edProdutoExit(detalhe->edProduto);
  }
  void Fecha() {
    detalhe->Hide();
    Solta();
  }
};

EntradaPlanta* PlantaEntrada(benchmark::State& state) { return benchfixture::Shared<EntradaPlanta>(state); }

void BM_ProdutoEntradaEngine(benchmark::State& state) {
  EntradaPlanta* planta = PlantaEntrada(state);
  if (!planta) return;
  EntradaPlanta& p = *planta;
  const QString anterior = QDir::currentPath();
  QTemporaryDir pasta;  // the printer-port file written at close
  QDir::setCurrent(pasta.path());
  ui::UiScript script;
  script.SetDefaultAnswer(mrOk);
  p.Mostra();
  if (p.produto.isEmpty()) state.SkipWithError("the plant has no product 1,000");
  for (auto _ : state) {
    p.Entrada();
    if (!planta_recepcao::SemMensagens(state, script)) break;
  }
  if (p.detalhe->vSequencialProduto == 0) state.SkipWithError("the product was not found");
  state.counters["decimais"] = p.detalhe->vDecimaisPeso;
  p.Fecha();
  QDir::setCurrent(anterior);
}

void BM_ProdutoEntradaSqlite(benchmark::State& state) {
  EntradaPlanta* planta = PlantaEntrada(state);
  if (!planta) return;
  EntradaPlanta& p = *planta;
  const QString anterior = QDir::currentPath();
  QTemporaryDir pasta;
  QDir::setCurrent(pasta.path());
  std::vector<planta_recepcao::Enviado> enviados;
  if (!planta_recepcao::GravaSemMensagens(
          state, *p.session, [&] { p.Mostra(); }, [&] { p.Entrada(); },
          [&] {
            p.Fecha();
            QDir::setCurrent(anterior);
          },
          enviados))
    return;
  planta_recepcao::ReproduzNoSqlite(state, *p.session, enviados);
}

const bool kProdutoEntradaRegistrado = [] {
  for (auto [nome, f] : {std::pair{"BM_ProdutoEntrada/engine", &BM_ProdutoEntradaEngine},
                         std::pair{"BM_ProdutoEntrada/sqlite", &BM_ProdutoEntradaSqlite}})
    benchmark::RegisterBenchmark(nome, f)->Unit(benchmark::kMicrosecond)->Repetitions(5);
  return true;
}();

}  // namespace
