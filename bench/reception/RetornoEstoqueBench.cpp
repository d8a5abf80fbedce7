// A returned box recorded on the stock-return form, on a copy of the full
// plant (tests/support/PlantGenerator, 2,000,000 inbound lots at scale 1): a
// reader packet of a box that a cancelled invoice shipped, through the
// layout, the box history, the box on the document, the product's tares and
// line, and the row with its lot; and one reading recorded as 50 pieces.
// Each run's rows are taken out again outside the timing, and the box-number
// sequence set back: the pieces after a reading's first take new numbers from
// it, which must fit the barcode's field (eight digits with the plant code),
// so a long run would use the field up and be refused. Against the same
// statements on SQLite: the SELECTs one recording sends, recorded, translated
// by the engine and stepped on its connection; writes are counted, not
// replayed.
//
//   reception_bench --benchmark_filter=RetornoEstoque

#include <QDir>

#include "bench/Fixture.h"
#include "bench/reception/PlantaRecepcao.h"
#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"

namespace {

// A stock return on the first invoice (cancelled), the barcode layout of 40
// characters (box number with the plant code), and the first box the
// invoice's order shipped.
const char* const kRetornoAberto = R"(DECLARE
  v_recepcao NUMBER;
  v_nota NUMBER;
  v_pedido NUMBER;
BEGIN
  SELECT MIN(SEQUENCIAL_NOTA_SAIDA) INTO v_nota FROM KESTO_MAT.NOTA_SAIDA;
  UPDATE KESTO_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_SAIDA = v_nota;
  SELECT SEQUENCIAL_PEDIDO INTO v_pedido FROM KESTO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = v_nota;
  INSERT INTO KESTO_PCP.PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS, CAMPO_CHAVE) VALUES (940, 40);
  INSERT INTO KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS,
    COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (9401, 940, 'NUMERO_CAIXA', 1, 8);
  INSERT INTO KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS,
    COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (9402, 940, 'CODIGO_FABRICA', 9, 3);
  INSERT INTO KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS,
    COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (9403, 940, 'EAN13', 12, 13);
  INSERT INTO KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS,
    COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (9404, 940, 'PESO_LIQUIDO', 25, 7);
  INSERT INTO KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS,
    COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (9405, 940, 'NUMERO_DECIMAIS', 32, 1);
  INSERT INTO KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS,
    COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (9406, 940, 'DATA_PRODUCAO', 33, 6);
  SELECT KESTO_VEN.SQ_RECEPCAO_PRODUTO.NEXTVAL INTO v_recepcao FROM DUAL;
  INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO, TIPO_RECEPCAO,
    FORMA_ENTRADA, SEQUENCIAL_NOTA_SAIDA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, IMPRESSO, ORIGEM)
  VALUES (v_recepcao, 1, 2, '1', TRUNC(SYSDATE), 'N', 'L', v_nota, 'N', 1, 1, 0, 'M');
  :RECEPCAO := v_recepcao;
  SELECT MIN(IPL.NUMERO_CAIXA) INTO :CAIXA FROM KESTO_VEN.ITEM_PEDIDO_LOTE IPL
    JOIN KESTO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO
   WHERE IP.SEQUENCIAL_PEDIDO = v_pedido;
END;)";

struct RetornoPlanta : planta_recepcao::CopiaPlanta {
  TF_RecepcaoProdutoDetalheRetornoEstoque* retorno = nullptr;
  int recepcao = 0;
  QString caixa;

  qint64 numeroCaixa = 0;  // the box-number sequence's value before the runs

  RetornoPlanta() {
    for (const engine::Bind& b : session->Execute(QString::fromLatin1(kRetornoAberto)).outputs) {
      if (b.name.compare(QLatin1String("RECEPCAO"), Qt::CaseInsensitive) == 0) recepcao = b.value.AsInteger();
      if (b.name.compare(QLatin1String("CAIXA"), Qt::CaseInsensitive) == 0) caixa = b.value.AsString();
    }
    numeroCaixa = SequenciaCaixa("SELECT LAST_VALUE FROM \"SYS.SEQUENCES\" WHERE NAME = 'KESTO_PCP.SQ_NUMERO_CAIXA'");
  }
  // The box-number sequence's row on the file, read or set. SQL has no
  // statement that sets a sequence back (and dropping and making it anew
  // would make the next run prepare its statements again); the database also
  // remembers the last value it handed out, which Desfaz lets go.
  qint64 SequenciaCaixa(const char* sql) const {
    sqlite3* raw = dynamic_cast<engine::SessionImpl&>(*session).Conn();
    sqlite3_stmt* st = nullptr;
    qint64 valor = -1;
    if (sqlite3_prepare_v2(raw, sql, -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_int64(st, 1, numeroCaixa);
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) valor = sqlite3_column_int64(st, 0);
      if (rc == SQLITE_DONE && sqlite3_changes(raw) == 1) valor = numeroCaixa;
    }
    sqlite3_finalize(st);
    if (valor < 0)
      throw Exception(QStringLiteral("the box-number sequence: %1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(raw)), QLatin1String(sql)));
    return valor;
  }
  // The form shown on the stock return (the list on stock returns).
  void Mostra() {
    Assume(recepcao, 1);
    retorno = lista->F_RecepcaoProdutoDetalheRetornoEstoque;
    retorno->MainTable = lista->MainTable;
    retorno->Show();
    DefineCodigoEmpresaEtiqueta(QStringLiteral("001"));
  }
  // One reader packet of the box, recorded as `pecas` pieces.
  void Le(int pecas) const {
    retorno->cbGancheira->SetChecked(pecas > 1);
    retorno->SpinGancheira->SetValue(pecas);
    retorno->ComDataPacketLeitorPacket(nullptr, caixa + QStringLiteral("00000000000000020000324031001"));
  }
  int Recebidas() const {
    return session->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1")
                                .arg(recepcao))
        .rows[0][0]
        .AsInteger();
  }
  void Desfaz() const {
    session->Execute(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1").arg(recepcao));
    SequenciaCaixa("UPDATE \"SYS.SEQUENCES\" SET LAST_VALUE = ?1 WHERE NAME = 'KESTO_PCP.SQ_NUMERO_CAIXA'");
    dynamic_cast<engine::DatabaseImpl&>(*db).ForgetHandedOut(QStringLiteral("KESTO_PCP.SQ_NUMERO_CAIXA"));
  }
  void Fecha() {
    retorno->Hide();
    Solta();
  }
};

void RetornoEngine(benchmark::State& state, int pecas) {
  RetornoPlanta* planta = benchfixture::Shared<RetornoPlanta>(state);
  if (!planta) return;
  RetornoPlanta& p = *planta;
  const QString anterior = QDir::currentPath();
  QTemporaryDir pasta;
  QDir::setCurrent(pasta.path());
  ui::UiScript script;
  script.SetDefaultAnswer(mrOk);
  p.Mostra();
  int recebidas = 0;
  benchfixture::Guarded(state, [&] {
    for (auto _ : state) {
      p.Le(pecas);
      state.PauseTiming();
      recebidas = p.Recebidas();
      p.Desfaz();
      state.ResumeTiming();
      if (!planta_recepcao::SemMensagens(state, script)) break;
    }
  });
  if (recebidas != pecas) state.SkipWithError("the box was not recorded");
  state.counters["caixas"] = recebidas;
  p.Fecha();
  QDir::setCurrent(anterior);
}

void RetornoSqlite(benchmark::State& state, int pecas) {
  RetornoPlanta* planta = benchfixture::Shared<RetornoPlanta>(state);
  if (!planta) return;
  RetornoPlanta& p = *planta;
  const QString anterior = QDir::currentPath();
  QTemporaryDir pasta;
  QDir::setCurrent(pasta.path());
  std::vector<planta_recepcao::Enviado> enviados;
  if (!planta_recepcao::GravaSemMensagens(
          state, *p.session, [&] { p.Mostra(); }, [&] { p.Le(pecas); },
          [&] {
            p.Desfaz();
            p.Fecha();
            QDir::setCurrent(anterior);
          },
          enviados))
    return;
  planta_recepcao::ReproduzNoSqlite(state, *p.session, enviados);
}

const bool kRetornoEstoqueRegistrado = [] {
  benchmark::RegisterBenchmark("BM_RetornoEstoqueCaixa/engine", [](benchmark::State& s) { RetornoEngine(s, 1); })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);
  benchmark::RegisterBenchmark("BM_RetornoEstoqueCaixa/sqlite", [](benchmark::State& s) { RetornoSqlite(s, 1); })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);
  benchmark::RegisterBenchmark("BM_RetornoEstoque50Pecas/engine", [](benchmark::State& s) { RetornoEngine(s, 50); })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);
  benchmark::RegisterBenchmark("BM_RetornoEstoque50Pecas/sqlite", [](benchmark::State& s) { RetornoSqlite(s, 50); })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);
  return true;
}();

}  // namespace
