// One supplier label read on the reception detail form, on a copy of the full
// plant: an open purchase from the plant's first supplier, read by the reader
// with supplier labels on and printing off, its 27-character label cut by the
// supplier's layout (product by the supplier's material code, production
// date, net and gross weight, pieces; validity and tare computed), from
// ProcessaCodigoBarras to the box committed with its lot. Every iteration
// reads a label of its own (the net weight changes), so the repeated-label
// check always looks; the box is taken out again with the timer stopped.
//
// Against it, in the same run: the label's essential statements stepped
// straight on SQLite, on a connection of its own (the layout rows, the
// repeated label, the product of the material code, the warehouse and the
// destination, the box row, its lot and the commit).
//
//   reception_bench --benchmark_filter=EtiquetaFornecedor

#include <QDir>

#include "bench/Fixture.h"
#include "bench/reception/PlantaRecepcao.h"

namespace {

const char* const kPreparoFornecedor = R"(DECLARE
  v_fornecedor NUMBER;
  v_entidade NUMBER;
  v_material NUMBER;
  v_recepcao NUMBER;
BEGIN
  SELECT MIN(CODIGO_FORNECEDOR) INTO v_fornecedor FROM KESTO_MAT.FORNECEDOR;
  SELECT ID_ENTIDADE INTO v_entidade FROM KESTO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = v_fornecedor;
  SELECT TO_NUMBER(CODIGO_MATERIAL) INTO v_material FROM KESTO_VEN.PRODUTO
   WHERE SEQUENCIAL_PRODUTO = (SELECT MIN(SEQUENCIAL_PRODUTO) + 999 FROM KESTO_VEN.PRODUTO);
  INSERT INTO KESTO_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)
  VALUES (v_fornecedor, 4321, v_material);
  INSERT INTO KESTO_MAT.CODBAR_FORNECEDOR (ID_CODBAR_FORNECEDOR, CODIGO_FORNECEDOR, TAMANHO_CODBAR, PERMITE_LEITURA_ETQ_REPETIDA)
  VALUES (1, v_fornecedor, 27, 0);
  INSERT INTO KESTO_MAT.CODBAR_FORNECEDOR_CAMPO VALUES (1, 1, 'CODIGO_PRODUTO', 1, 6, 'C', NULL, NULL, 0);
  INSERT INTO KESTO_MAT.CODBAR_FORNECEDOR_CAMPO VALUES (2, 1, 'DATA_PRODUCAO', 7, 6, 'C', 'YYMMDD', NULL, 0);
  INSERT INTO KESTO_MAT.CODBAR_FORNECEDOR_CAMPO VALUES (3, 1, 'PESO_LIQUIDO', 13, 6, 'C', '3', NULL, 0);
  INSERT INTO KESTO_MAT.CODBAR_FORNECEDOR_CAMPO VALUES (4, 1, 'QUANTIDADE', 19, 3, 'C', NULL, NULL, 0);
  INSERT INTO KESTO_MAT.CODBAR_FORNECEDOR_CAMPO VALUES (5, 1, 'PESO_BRUTO', 22, 6, 'C', '3', NULL, 0);
  INSERT INTO KESTO_MAT.CODBAR_FORNECEDOR_CAMPO VALUES (6, 1, 'DATA_VALIDADE', NULL, NULL, 'C', NULL, NULL, 1);
  INSERT INTO KESTO_MAT.CODBAR_FORNECEDOR_CAMPO VALUES (7, 1, 'TARA_TOTAL', NULL, NULL, 'C', NULL, NULL, 1);
  UPDATE KESTO_VEN.PARAMETROS SET UTILIZA_LEITURA_ETQ_FORNECEDOR = 1 WHERE CODIGO_EMPRESA = 1;
  -- The box layout of the reception parameters, as the company's own (shown even with printing off).
  UPDATE KESTO_VEN.LAYOUT_EXP SET CODIGO_EMPRESA = 1
   WHERE ID_LAYOUT_EXP = (SELECT ID_LAYOUT_TESTEIRA_RECEPCAO FROM KESTO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1);
  SELECT KESTO_VEN.SQ_RECEPCAO_PRODUTO.NEXTVAL INTO v_recepcao FROM DUAL;
  INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO, TIPO_RECEPCAO,
    FORMA_ENTRADA, NUMERO_NOTA_ENTRADA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, IMPRESSO, ORIGEM)
  VALUES (v_recepcao, 1, v_entidade, '1', TRUNC(SYSDATE), 'C', 'L', 990301, 'N', 1, 1, 0, 'M');
  :RECEPCAO := v_recepcao;
  :FORNECEDOR := v_fornecedor;
  SELECT CODIGO_ENTIDADE INTO :ENTIDADE FROM KESTO_VEN.ENTIDADE WHERE ID_ENTIDADE = v_entidade;
END;)";

struct FornecedorPlanta : planta_recepcao::CopiaPlanta {
  TF_Recepcao_Produto_Detalhe* detalhe = nullptr;
  int recepcao = 0;
  qint64 entidade = 0;
  int n = 0;
  sqlite3* cru = nullptr;

  FornecedorPlanta() {
    const engine::Result r = session->Execute(QString::fromLatin1(kPreparoFornecedor),
                                              {{QStringLiteral("RECEPCAO"), Variant()},
                                               {QStringLiteral("FORNECEDOR"), Variant()},
                                               {QStringLiteral("ENTIDADE"), Variant()}});
    for (const engine::Bind& b : r.outputs) {
      if (b.name.compare(QLatin1String("RECEPCAO"), Qt::CaseInsensitive) == 0) recepcao = b.value.AsInteger();
      if (b.name.compare(QLatin1String("ENTIDADE"), Qt::CaseInsensitive) == 0) entidade = b.value.AsInt64();
    }
    session->Execute(QStringLiteral("COMMIT"));
  }
  ~FornecedorPlanta() {
    if (cru) sqlite3_close(cru);
  }
  // The label of the n-th iteration: supplier code 4321, produced 12/03/2024,
  // its own net weight, 2 pieces, 25.000 kg gross.
  static QString Etiqueta(int n) {
    return QStringLiteral("004321240312") + QStringLiteral("%1").arg(10000 + n % 90000, 6, 10, QLatin1Char('0')) +
           QStringLiteral("002025000");
  }
  void Mostra() {
    detalhe = Assume(recepcao, 3);
    detalhe->Show();
    detalhe->cbImprimeEtq->SetChecked(false);
  }
  bool Le() { return detalhe->ProcessaCodigoBarras(Etiqueta(++n)); }
  void Fecha() {
    detalhe->Hide();
    Solta();
  }
  sqlite3* Cru() {
    if (!cru) cru = ConexaoCrua(file);
    return cru;
  }
  // Takes the reception's boxes out again, with their lots.
  void Desfaz() {
    sqlite3* c = Cru();
    const QByteArray id = QByteArray::number(recepcao);
    sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(c, ("DELETE FROM \"KESTO_PCP.LOTE_ENTRADA\" WHERE ID_ITEM_RECEPCAO_PRODUTO IN (SELECT ID_ITEM_RECEPCAO_PRODUTO"
                     " FROM \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" WHERE ID_RECEPCAO_PRODUTO = " + id + ")").constData(),
                 nullptr, nullptr, nullptr);
    sqlite3_exec(c, ("DELETE FROM \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" WHERE ID_RECEPCAO_PRODUTO = " + id).constData(), nullptr,
                 nullptr, nullptr);
    sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr);
  }
};

FornecedorPlanta* PlantaFornecedor(benchmark::State& state) { return benchfixture::Shared<FornecedorPlanta>(state); }

void BM_EtiquetaFornecedorEngine(benchmark::State& state) {
  FornecedorPlanta* planta = PlantaFornecedor(state);
  if (!planta) return;
  FornecedorPlanta& p = *planta;
  const QString anterior = QDir::currentPath();
  QTemporaryDir pasta;  // the printer-port file written at close
  QDir::setCurrent(pasta.path());
  ui::UiScript script;
  script.SetDefaultAnswer(mrOk);
  p.Mostra();
  for (auto _ : state) {
    const bool gravada = p.Le();
    state.PauseTiming();
    if (!planta_recepcao::SemMensagens(state, script)) break;
    if (!gravada) {
      state.SkipWithError("the label was not recorded");
      break;
    }
    p.Desfaz();
    state.ResumeTiming();
  }
  p.Fecha();
  QDir::setCurrent(anterior);
}

// The essential statements of one label on a connection of its own.
void BM_EtiquetaFornecedorSqlite(benchmark::State& state) {
  FornecedorPlanta* planta = PlantaFornecedor(state);
  if (!planta) return;
  FornecedorPlanta& p = *planta;
  sqlite3* c = p.Cru();
  const char* const sql[] = {
      // The supplier's layout rows for the entity and the barcode's length.
      "SELECT C.ID_CODBAR_FORNECEDOR, C.CAMPO, C.POSICAO, C.TAMANHO, C.TIPO, C.FORMATO, C.CASO_NULO, C.CALCULA_CAMPO,"
      " B.PERMITE_LEITURA_ETQ_REPETIDA FROM \"KESTO_VEN.ENTIDADE\" E"
      " JOIN \"KESTO_MAT.FORNECEDOR\" F ON F.ID_ENTIDADE = E.ID_ENTIDADE"
      " JOIN \"KESTO_MAT.CODBAR_FORNECEDOR\" B ON B.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR"
      " JOIN \"KESTO_MAT.CODBAR_FORNECEDOR_CAMPO\" C ON C.ID_CODBAR_FORNECEDOR = B.ID_CODBAR_FORNECEDOR"
      " WHERE E.CODIGO_ENTIDADE = ?2 AND B.TAMANHO_CODBAR = 27 ORDER BY B.ID_CODBAR_FORNECEDOR, C.ID_CODBAR_FORNECEDOR_CAMPO",
      // The same label received before.
      "SELECT ID_RECEPCAO_PRODUTO FROM \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" WHERE ETIQUETA_FORNECEDOR = ?1",
      // The product of the supplier's material code.
      "SELECT P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO, P.DIAS_VALIDADE, P.PESO_BRUTO FROM \"KESTO_MAT.MATERIAL_FORNECEDOR\" MF"
      " JOIN \"KESTO_MAT.FORNECEDOR\" F ON F.CODIGO_FORNECEDOR = MF.CODIGO_FORNECEDOR"
      " JOIN \"KESTO_VEN.ENTIDADE\" E ON E.ID_ENTIDADE = F.ID_ENTIDADE"
      " JOIN \"KESTO_VEN.PRODUTO\" P ON P.CODIGO_MATERIAL = CAST(MF.CODIGO_MATERIAL AS TEXT)"
      " WHERE E.CODIGO_ENTIDADE = ?2 AND MF.CODIGO_MATERIAL_FORNECEDOR = 4321",
      // The header's warehouse for the company, the destination.
      "SELECT CODIGO_ALMOXARIFADO FROM \"KESTO_MAT.ALMOXARIFADO\" WHERE CODIGO_ALMOXARIFADO = 1 AND CODIGO_EMPRESA = 1 AND ATIVO = 1",
      "SELECT ID_DESTINO_RECEPCAO_PRODUTO FROM \"KESTO_VEN.DESTINO_RECEPCAO_PRODUTO\" WHERE CODIGO_DESTINO = 1 AND ID_CAMARA IS NULL",
      "INSERT INTO \"KESTO_VEN.ITEM_RECEPCAO_PRODUTO\" (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
      " NUMERO_CAIXA, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, FORMA_ENTRADA, USUARIO, DATA_PRODUCAO, DATA_VALIDADE,"
      " ID_DESTINO_RECEPCAO_PRODUTO, TARA_EMBALAGEM, TARA_CAIXA, TARA_TOTAL, ETIQUETA_FORNECEDOR, NUMERO_NOTA_ENTRADA, NOME_TERMINAL)"
      " VALUES (?3, ?4, 1, ?3, 1, 2, 10.5, 'L', 'RECEBEDOR', '2024-03-12 00:00:00', '2024-04-11 00:00:00', 1, 0, 0, 14.5, ?1,"
      " 990301, 'RECEPCAO01')",
      "INSERT INTO \"KESTO_PCP.LOTE_ENTRADA\" (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, DATA_PRODUCAO, PESO,"
      " QUANTIDADE, TARA_TOTAL, NOME_TERMINAL, ID_RECEPCAO_ORIGEM, ID_ITEM_RECEPCAO_PRODUTO, CANCELADO, EXPEDIDO)"
      " VALUES (?3, ?3, 1, '2024-03-12 00:00:00', 10.5, 2, 14.5, 'RECEPCAO01', ?4, ?3, 0, 0)",
  };
  PassosSqlite preparados;
  if (!preparados.Prepara(state, c, sql)) return;
  std::int64_t id = 2000000000;
  int n = 0;
  for (auto _ : state) {
    const QByteArray etiqueta = FornecedorPlanta::Etiqueta(++n).toLatin1();
    ++id;
    sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (sqlite3_stmt* st : preparados.passos) {
      sqlite3_bind_text(st, 1, etiqueta.constData(), int(etiqueta.size()), SQLITE_STATIC);
      sqlite3_bind_int64(st, 2, p.entidade);
      sqlite3_bind_int64(st, 3, id);
      sqlite3_bind_int64(st, 4, p.recepcao);
      while (sqlite3_step(st) == SQLITE_ROW) LeLinhaSqlite(st);
      sqlite3_reset(st);
    }
    sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    p.Desfaz();
    state.ResumeTiming();
  }
  state.counters["consultas"] = double(preparados.passos.size());
}

const bool kEtiquetaFornecedorRegistrado = [] {
  for (auto [nome, f] : {std::pair{"BM_EtiquetaFornecedor/engine", &BM_EtiquetaFornecedorEngine},
                         std::pair{"BM_EtiquetaFornecedor/sqlite", &BM_EtiquetaFornecedorSqlite}})
    benchmark::RegisterBenchmark(nome, f)->Unit(benchmark::kMillisecond)->Repetitions(5);
  return true;
}();

}  // namespace
