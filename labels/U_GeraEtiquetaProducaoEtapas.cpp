// The production steps of the label job: the checks of a box against its
// production order, limits and dates, its inbound lot, slaughter lots, shelf
// slot, second copies and the slaughter record, and the undoing of what a
// failed label recorded. Only a request that switches a step on runs it; every
// statement runs on the job's own connection.

#include <QLoggingCategory>
#include <cmath>
#include <functional>

#include "labels/U_EtiquetaZPL.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/rtl/SysUtils.h"

// The same category logs cancellations and the reads in ValidarEtiqueta whose failure does not
// refuse the box.
Q_LOGGING_CATEGORY(lcEtiquetaEtapas, "quorvane.labels.production")

namespace {

// Type codes handed to AtribuirParametroEtiqueta with each bind; the choice between them decides
// how the value is written to the query parameter, so it must fit the column and not only the
// Variant at hand.
constexpr int kEtapaTexto = 1, kEtapaReal = 6, kEtapaData = 11;

// One named bind of a statement. The name is kept as a bare pointer, so it has to outlive the
// call; the callers here pass string literals.
struct EtapaParametro {
  const char* nome;
  int tipo;
  Variant valor;
};

// Sets the connection and the text first, then assigns the binds, because ParamByName looks up
// parameters that come from the SQL text. The bind names leave out the colon the statement writes
// before them.
void EtapaPreparar(TQuery& q, const QString& db, const QString& sql, const std::vector<EtapaParametro>& binds) {
  q.DatabaseName = db;
  q.SQL.SetText(sql);
  for (const EtapaParametro& b : binds) AtribuirParametroEtiqueta(q.ParamByName(QLatin1String(b.nome)), b.tipo, b.valor);
}

// For statements that return no rows. The query lives only for this call, and a database error
// leaves as an exception, so each caller decides whether it refuses the label, cancels it or is
// passed on.
void EtapaExecutar(const QString& db, const QString& sql, const std::vector<EtapaParametro>& binds = {}) {
  TQuery q;
  EtapaPreparar(q, db, sql, binds);
  q.ExecSQL();
}

// An optional number of the request: unassigned, Null and 0 are all "none".
Variant EtapaOpcional(const Variant& v) {
  if (v.IsClear() || (v.IsNumeric() && v.AsDouble() == 0)) return Variant::Null();
  return v;
}
// Same rule for plain numbers: 0 becomes Null and 12 stays 12. Use it for keys and optional
// measures only; where zero is a real value, as for the weight or the tares of a lot, the number
// is bound directly.
Variant EtapaOpcional(double v) { return v == 0 ? Variant::Null() : Variant(v); }
// Only an unassigned or Null value becomes Null here; unlike in EtapaOpcional, a 0 is kept as 0.
Variant EtapaValor(const Variant& v) { return v.IsClear() ? Variant::Null() : v; }
// Drops the time of day, so 14:30 of a day is stored as midnight of that day.
Variant EtapaDia(TDateTime v) { return Variant::FromDate(DateOf(v)); }
// For optional dates held in a Variant: no value gives Null, a date passes through unchanged, and
// another type is converted by AsDateTime. The time of day is not cut off here, as it is in
// EtapaDia.
Variant EtapaData(const Variant& v) {
  if (v.IsClear()) return Variant::Null();
  return v.Type() == VarType::Date ? v : Variant::FromDate(v.AsDateTime());
}

// The sequence name is put into the SQL text because an identifier cannot be a bind, so it must
// come from a constant in the code and never from the request. A number once drawn is not given
// back by a rollback, so gaps in the keys are normal.
double EtapaSequencia(const QString& db, const QString& sequencia) {
  TQuery q;
  EtapaPreparar(q, db, QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(sequencia), {});
  q.Open();
  return q.Fields(0)->AsFloat();
}

// The date checks use the database server's clock, so that stations whose own clocks differ reach
// the same verdict.
TDateTime EtapaDataServidor(const QString& db) {
  TQuery q;
  EtapaPreparar(q, db, QStringLiteral("SELECT SYSDATE FROM DUAL"), {});
  q.Open();
  return q.Fields(0)->AsDateTime();
}

// Runs the work in a transaction: its own, committed at the end and rolled
// back on failure; or, when one is open already, the caller's, which is
// joined and left to the caller to end.
void EtapaEmTransacao(const QString& nome, const std::function<void()>& trabalho) {
  TDatabaseRef db = TDatabase::Find(nome);
  // Decided once, before the start, since InTransaction would answer true afterwards. A connection
  // that is not found also gives false, and the work then runs without any transaction handling
  // here.
  const bool proprio = db && !db->InTransaction();
  if (proprio) db->StartTransaction();
  try {
    trabalho();
    // Inside the try on purpose: a commit that fails is rolled back like a failure of the work
    // itself.
    if (proprio) db->Commit();
  } catch (...) {
    // A joined transaction is not rolled back here. The exception goes on in both cases, so an
    // outer caller that owns the transaction learns of the failure and can end it.
    if (proprio) db->RollbackAfterFailure("quorvane: the work's transaction could not be rolled back after its failure");
    throw;
  }
}

}  // namespace

// Computes the balance of a traced reception item from its inbound lots. Lots tied to a reception
// item count as received; lots without one, but with a production order and no return item, count
// as produced. With 300 and 200 kg received and 120 kg produced, the balance is 380 kg.
// ValidarEtiqueta compares the box's weight with it.
void SaldoRastreioOrigem(TRastreioOrigem& Rastreio, double IdRastreio, const QString& DatabaseName) {
  // Reset first, so that a reused record does not keep the figures of an earlier lookup when no
  // row is found.
  Rastreio = TRastreioOrigem();
  TQuery q;
  EtapaPreparar(q, DatabaseName,
                QStringLiteral(
                    "SELECT R.ID_RECEPCAO_PRODUTO, RP.DATA_RECEPCAO, R.ID_RECEPCAO_ITEM_RASTREADO,\n"
                    "       NVL(SUM(CASE WHEN L.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL THEN L.PESO END), 0) RECEPCIONADO,\n"
                    "       NVL(SUM(CASE WHEN L.ID_ITEM_RECEPCAO_PRODUTO IS NULL AND L.ID_TABELA_PCP IS NOT NULL\n"
                    "                     AND L.ID_ITEM_DEVOLUCAO IS NULL THEN L.PESO END), 0) PRODUZIDO,\n"
                    "       P.UNIDADE_MEDIDA\n"
                    "  FROM KESTO_PCP.RECEPCAO_ITEM_RASTREADO R, KESTO_VEN.RECEPCAO_PRODUTO RP, KESTO_VEN.PRODUTO P,\n"
                    "       KESTO_PCP.LOTE_ENTRADA L\n"
                    " WHERE R.ID_RECEPCAO_ITEM_RASTREADO = :ID AND NVL(R.IGNORAR_RECEPCAO, 0) = 0\n"
                    "   AND RP.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO AND P.SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO\n"
                    "   AND L.ID_RASTREIO_ORIGEM = R.ID_RECEPCAO_ITEM_RASTREADO\n"
                    " GROUP BY R.ID_RECEPCAO_PRODUTO, RP.DATA_RECEPCAO, R.ID_RECEPCAO_ITEM_RASTREADO, P.UNIDADE_MEDIDA"),
                {{"ID", kEtapaReal, IdRastreio}});
  q.Open();
  // No row comes back for an unknown item, for one marked to be ignored, or for one without any
  // inbound lot, as the lots are joined without an outer join. The record then stays as
  // constructed.
  if (q.IsEmpty()) return;
  Rastreio.idOrdemRecebimento = q.Fields(0)->AsFloat();
  // A missing reception date is stored as 0, because TDateTime has no Null of its own.
  Rastreio.dataRecebimento = q.Fields(1)->IsNull() ? 0 : q.Fields(1)->AsDateTime();
  Rastreio.idRastreioOrigem = q.Fields(2)->AsFloat();
  Rastreio.pesoRecepcionado = q.Fields(3)->AsFloat();
  Rastreio.pesoProduzido = q.Fields(4)->AsFloat();
  // Not clamped at zero: if more was produced than received, the balance is negative and a box of
  // any positive weight exceeds it.
  Rastreio.saldoProduzir = Rastreio.pesoRecepcionado - Rastreio.pesoProduzido;
  Rastreio.unidadeMedida = q.Fields(5)->AsString();
}

// Refuses the label and shows why. Clearing validouEtq is also what stops the rest of
// ValidarEtiqueta, since each later check asks for it first; the operator thus gets the message of
// the first failed check only.
void TGeraEtiquetaTesteira::FalhaValidacao(const QString& texto, int tamanho) {
  validouEtq = false;
  Mensagem(texto, tamanho);
}

// Runs the checks in a fixed order and leaves the verdict in validouEtq. It never sets that flag
// to true, so the caller must have done so before. Failed queries are treated in three ways: some
// refuse the box with the error text, some are logged and let it pass, and those without a try
// leave the method as exceptions.
void TGeraEtiquetaTesteira::ValidarEtiqueta() {
  const TEtiqueta& e = etiqueta;
  const QString& db = dataBaseNameThread;
  // Read once, so that the production day and the expiry are judged against the same moment. It is
  // outside any try: without the server's clock no check runs.
  const TDateTime agora = EtapaDataServidor(db);
  const Variant produto(e.sequencialProduto);

  // The pieces the raw material that entered the order still allows: the
  // heads entered on the item times the pieces each gives, less what the
  // order produced as this product, as others of its traceability group and
  // as compositions (each piece of one stands for PECAS_COMPOSICAO pieces).
  if (validouEtq && e.validaPcPrdRastreabilidade) {
    double restante = 0;
    QString erro;
    try {
      TQuery item;
      EtapaPreparar(item, db,
                    QStringLiteral("SELECT NVL(QUANTIDADE_CABECAS, 0) * NVL(FATOR_RASTREABILIDADE, 0)\n"
                                   "  FROM KESTO_PCP.ITEM_TABELA_PCP WHERE ID_ITEM_TABELA_PCP = :ITEM"),
                    {{"ITEM", kEtapaReal, e.idItemTabelaPcp}});
      item.Open();
      // An item that is not found counts as no raw material, so the remainder is zero or less and
      // any box with pieces is refused.
      const double entrou = item.IsEmpty() ? 0 : item.Fields(0)->AsFloat();
      TQuery produzido;
      EtapaPreparar(produzido, db,
                    QStringLiteral("SELECT NVL(SUM(L.QUANTIDADE * NVL(P.PECAS_COMPOSICAO, 1)), 0)\n"
                                   "  FROM KESTO_PCP.LOTE_ENTRADA L, KESTO_VEN.PRODUTO P\n"
                                   " WHERE L.ID_TABELA_PCP = :ORDEM AND NVL(L.CANCELADO, 0) = 0\n"
                                   "   AND P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n"
                                   "   AND (L.SEQUENCIAL_PRODUTO = :PRODUTO OR P.GRUPO_RASTREABILIDADE =\n"
                                   "        (SELECT G.GRUPO_RASTREABILIDADE FROM KESTO_VEN.PRODUTO G\n"
                                   "          WHERE G.SEQUENCIAL_PRODUTO = :PRODUTO))"),
                    {{"ORDEM", kEtapaReal, e.idTabelaPcp}, {"PRODUTO", kEtapaReal, produto}});
      produzido.Open();
      // Rounded to two decimals, so that binary noise from a fractional factor cannot refuse the
      // last piece. With 10 heads of 2 pieces, 20 may be made; 12 plain pieces and 2 compositions
      // of 3 use up 18, which leaves 2. A box of 2 passes and a box of 3 is refused.
      restante = std::round((entrou - produzido.Fields(0)->AsFloat()) * 100) / 100;
    } catch (const Exception& x) {
      // Only the text is kept here and the refusal is made after the try, so that an exception
      // raised while showing the message is not caught as a query error.
      erro = x.Message();
    }
    if (!erro.isEmpty())
      FalhaValidacao(erro, 12);  // shown, never a silent refusal
    else if (restante < e.qtdPC)
      FalhaValidacao(QStringLiteral("Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (%1) "
                                    "ultrapassou a quantidade restante possível(%2) em Relação a Matéria Prima que "
                                    "Entrou na Produção!")
                         .arg(e.qtdPC)
                         .arg(FloatToStr(restante)),
                     18);
  }

  // These two operations skip the whole group of order checks below, but not the checks after it,
  // such as production day, expiry and traced balance.
  const bool operacaoSemOrdem = e.operacaoProcessoTela == u"RE" || e.operacaoProcessoTela == u"RP";
  // Origin is tested before the operation, so a line of origin "T" takes this branch whatever the
  // operation is and does not go through the order checks of the other one.
  if (e.origemProcessoLinha == u"T") {
    // A rail line (origin "T") whose barcode carries the factory code needs the
    // line to have one.
    if (validouEtq && e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.isEmpty())
      FalhaValidacao(QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! "
                                    "Linha código => %1")
                         .arg(FloatToStr(double(e.idLinhaProducao))),
                     20);
  } else if (!operacaoSemOrdem) {
    // Tells whether a one-parameter query finds a row. A Null key equals nothing in SQL, so a key
    // not filled in gives the same answer as one that does not exist. Errors are not caught here.
    auto existe = [&](const QString& sql, const char* nome, int tipo, const Variant& valor) {
      TQuery q;
      EtapaPreparar(q, db, sql, {{nome, tipo, valor}});
      q.Open();
      return !q.IsEmpty();
    };
    // A box made on an order: order, lot, product, pieces, tare, weight and the
    // piece limits per box must all be given and sound.
    if (validouEtq && !existe(QStringLiteral("SELECT 1 FROM KESTO_PCP.TABELA_PCP WHERE ID_TABELA_PCP = :ID"), "ID", kEtapaReal,
                              e.idTabelaPcp))
      FalhaValidacao(QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"), 24);
    if (validouEtq && !existe(QStringLiteral("SELECT 1 FROM KESTO_PCP.PARAMETRO_LOTE WHERE NUMERO_LOTE = :LOTE"), "LOTE",
                              kEtapaReal, e.numeroLote))
      FalhaValidacao(QStringLiteral("Informe o Lote!"), 35);
    if (validouEtq && Trim(e.codigoProduto).isEmpty()) FalhaValidacao(QStringLiteral("Informe o Produto!"), 35);
    if (validouEtq && e.qtdPC == 0) FalhaValidacao(QStringLiteral("Informe a Quantidade de Peças!"), 35);
    // A tare of 0 is accepted, as for a box weighed without packaging; only values below it are
    // refused.
    if (validouEtq && e.validaTara && e.tara < 0)
      FalhaValidacao(QStringLiteral("Tara inválida, não pode ser negativa!"), 30);
    if (validouEtq && e.validaPeso && e.pesoLiquido == 0)
      FalhaValidacao(QStringLiteral("Peso inválido!\rPeso 0(zerado)!"), 30);
    // Both piece limits are inclusive: with a minimum of 10 and a maximum of 12, boxes of 10 and
    // 12 pass while 9 and 13 are refused. Each limit has its own switch.
    if (validouEtq && e.validaQtdMinima && e.qtdPC < e.qtdPcMinima)
      FalhaValidacao(QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: %1 )")
                         .arg(e.qtdPcMinima),
                     20);
    if (validouEtq && e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima)
      FalhaValidacao(QStringLiteral("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: %1 )")
                         .arg(e.qtdPcMaxima),
                     20);
    // The item's state and what was produced by hand.
    if (validouEtq) {
      // The query asks for the item together with the product code. If the item does not exist or
      // belongs to another product, achou stays false and none of the state checks below applies.
      QString situacao, erro;
      double manual = 0;
      bool achou = false;
      try {
        TQuery q;
        EtapaPreparar(q, db,
                      QStringLiteral("SELECT SITUACAO, NVL(QUANTIDADE_PRODUZIDA, 0) FROM KESTO_PCP.ITEM_TABELA_PCP\n"
                                     " WHERE ID_ITEM_TABELA_PCP = :ITEM AND CODIGO_PRODUTO = :PRODUTO"),
                      {{"ITEM", kEtapaReal, e.idItemTabelaPcp}, {"PRODUTO", kEtapaTexto, e.codigoProduto}});
        q.Open();
        achou = !q.IsEmpty();
        if (achou) {
          situacao = q.Fields(0)->AsString();
          // Any quantity above zero entered on the item itself blocks label production for it, so
          // that one item is not produced both by hand and by label.
          manual = q.Fields(1)->AsFloat();
        }
      } catch (const Exception& x) {
        erro = x.Message();
      }
      if (!erro.isEmpty())
        FalhaValidacao(erro, 12);
      else if (achou && situacao == u"P")
        FalhaValidacao(QStringLiteral("Item em Pausa!"), 35);
      else if (achou && situacao == u"C")
        FalhaValidacao(QStringLiteral("Item já concluído!"), 35);
      else if (achou && manual > 0)
        FalhaValidacao(QStringLiteral("Operação não permitida! Já existe lançamento de produção manual para este produto "
                                      "%1 e OP %2 !")
                           .arg(e.codigoProduto, e.idTabelaPcp.AsString()),
                       18);
    }
    // A generic order's open item closes once the planned quantity and
    // its tolerance are exceeded; the box itself passes.
    if (validouEtq && e.OrdemProducaoGenerica) {
      // This must stay after the item's state check: the box that exceeds the plan closes the item
      // and still passes, and the next one is refused there as already concluded. A failure here
      // is only logged, because closing the item is no condition for this box.
      try {
        TQuery q;
        EtapaPreparar(q, db,
                      QStringLiteral("SELECT I.SITUACAO, NVL(I.QUANTIDADE_PLANEJADA, 0), NVL(I.PERCENTUAL_TOLERANCIA, 0),\n"
                                     "       (SELECT NVL(SUM(L.PESO), 0) FROM KESTO_PCP.LOTE_ENTRADA L\n"
                                     "         WHERE L.ID_ITEM_TABELA_PCP = I.ID_ITEM_TABELA_PCP),\n"
                                     "       (SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA L\n"
                                     "         WHERE L.ID_ITEM_TABELA_PCP = I.ID_ITEM_TABELA_PCP)\n"
                                     "  FROM KESTO_PCP.ITEM_TABELA_PCP I WHERE I.ID_ITEM_TABELA_PCP = :ITEM"),
                      {{"ITEM", kEtapaReal, e.idItemTabelaPcp}});
        q.Open();
        // Only an item in state "A" is closed, so another state is not overwritten.
        if (!q.IsEmpty() && q.Fields(0)->AsString() == u"A") {
          // The tolerance is a percentage on top of the plan: 1000 planned with 5 percent gives
          // 1050.
          const double planejado = q.Fields(1)->AsFloat() * (1 + q.Fields(2)->AsFloat() / 100);
          // Products measured in "U" are counted by lots, one per box, and the others by weight.
          // The 1 or the net weight added is the box under check, which the sums do not contain
          // yet.
          const double produzido = e.unidadeMedidaProduto == u"U" ? q.Fields(4)->AsFloat() + 1
                                                                   : q.Fields(3)->AsFloat() + double(e.pesoLiquido);
          // Strictly less, so reaching the limit exactly keeps the item open. With a limit of 1050
          // and 1040 already produced, a box of 10 leaves it open and a box of 12 closes it.
          if (planejado < produzido)
            EtapaExecutar(db, QStringLiteral("UPDATE KESTO_PCP.ITEM_TABELA_PCP SET SITUACAO = 'C' WHERE ID_ITEM_TABELA_PCP = :ITEM"),
                          {{"ITEM", kEtapaReal, e.idItemTabelaPcp}});
        }
      } catch (const Exception& x) {
        qCInfo(lcEtiquetaEtapas).noquote() << "generic order item not closed:" << x.Message();
      }
    }
    // A product labelled in a language needs its description in that language.
    if (validouEtq && e.validaIdiomaProduto) {
      TQuery q;
      EtapaPreparar(q, db,
                    QStringLiteral("SELECT DESCRICAO FROM KESTO_VEN.PRODUTO_PCP\n"
                                   " WHERE SEQUENCIAL_PRODUTO = :PRODUTO AND ID_IDIOMA = :IDIOMA AND DESCRICAO IS NOT NULL"),
                    {{"PRODUTO", kEtapaReal, produto}, {"IDIOMA", kEtapaReal, e.idIdioma}});
      q.Open();
      // A row whose description is Null is filtered out by the query, so it counts as not
      // registered.
      if (q.IsEmpty()) FalhaValidacao(QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20);
    }
    // The net weight within the product's minimum and maximum.
    if (validouEtq && e.validaPesoMinimoMaximo && (e.pesoLiquido > e.pesoMaximo || e.pesoLiquido < e.pesoMinimo))
      FalhaValidacao(QStringLiteral("Peso inválido!\rDeve estar entre %1 e %2")
                         .arg(FormatFloat(QStringLiteral("0.000 Kg"), double(e.pesoMinimo)),
                              FormatFloat(QStringLiteral("0.000 Kg"), double(e.pesoMaximo))),
                     23);
  }

  // The production day may lie at most the stock-days limit of the
  // product's warehouse company ahead of the server's day.
  if (validouEtq && e.validarDataValidade) {
    // Separates a limit of 0 that was read from a limit that could not be read. After a failed
    // read the check is skipped instead of being made with 0 days.
    bool lido = false;
    double dias = 0;
    try {
      TQuery q;
      EtapaPreparar(q, db,
                    QStringLiteral("SELECT NVL(M.DIAS_FUTUROS_ESTOQUE, 0)\n"
                                   "  FROM KESTO_VEN.PRODUTO P, KESTO_MAT.ALMOXARIFADO A, KESTO_MAT.PARAMETROS M\n"
                                   " WHERE P.SEQUENCIAL_PRODUTO = :PRODUTO AND A.CODIGO_ALMOXARIFADO = P.CODIGO_ALMOXARIFADO\n"
                                   "   AND M.CODIGO_EMPRESA = A.CODIGO_EMPRESA"),
                    {{"PRODUTO", kEtapaReal, produto}});
      q.Open();
      // Without a parameter row for the warehouse's company no future day is allowed, and the
      // latest production day is today.
      dias = q.IsEmpty() ? 0 : q.Fields(0)->AsFloat();
      lido = true;
    } catch (const Exception& x) {
      qCInfo(lcEtiquetaEtapas).noquote() << "stock-days limit not read:" << x.Message();
    }
    // Whole days are compared, so the hour plays no part. On the 10th with 5 days allowed, the
    // limit is the 15th: a production day of the 15th passes and one of the 16th is refused.
    const TDateTime limite = DateOf(agora) + dias;
    if (lido && DateOf(e.dataProducao) > limite)
      FalhaValidacao(QStringLiteral("Data de Produção(%1) inválida!!\rA maior data possível setada nos parâmetros de "
                                    "Materiais (parâmetro \"Dias Futuro Estoque\") é %2.\rAltere o parâmetro ou modifique a "
                                    "data de produção na Ordem de Produção.")
                         .arg(DateToStr(e.dataProducao), DateToStr(limite)),
                     20);
  }
  // An expiry earlier than now (an expiry of today at midnight included).
  if (validouEtq && e.dataValidade < agora)
    FalhaValidacao(QStringLiteral("Data de Validade(%1) inválida!!").arg(DateToStr(e.dataValidade)), 20);

  // Shared by the two yield checks that follow; lines of another origin skip both, even with yield
  // control on.
  const bool rendimento = e.utilizaRendimento && e.origemProcessoLinha == u"D";
  // With yield control, a box of a line of origin "D" counts only once
  // production control has started its order.
  if (validouEtq && rendimento && e.operacaoProcessoTela != u"RE") {
    // Starts as the accepted state, so an order whose state cannot be read is logged and not
    // refused. Once the read succeeds, the text must match exactly, including upper and lower
    // case.
    QString situacao = QStringLiteral("Iniciada");
    try {
      TQuery q;
      EtapaPreparar(q, db,
                    QStringLiteral("SELECT SUBSTR(KESTO_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP(:ORDEM), 1, 30) "
                                   "FROM DUAL"),
                    {{"ORDEM", kEtapaReal, e.idTabelaPcp}});
      q.Open();
      situacao = q.Fields(0)->AsString();
    } catch (const Exception& x) {
      qCInfo(lcEtiquetaEtapas).noquote() << "order state not read:" << x.Message();
    }
    if (situacao != u"Iniciada")
      FalhaValidacao(QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25);
  }
  // The yield chain of the product: group, family, family raw material
  // and the raw material itself.
  if (validouEtq && rendimento && e.producao == 1) {
    // Becomes true only after a successful read that found no row; a failed read leaves it false
    // and the box goes on.
    bool falta = false;
    try {
      TQuery q;
      EtapaPreparar(q, db,
                    QStringLiteral("SELECT 1\n"
                                   "  FROM KESTO_PCP.GRUPO_RENDIMENTO G, KESTO_PCP.FAMILIA_RENDIMENTO F,\n"
                                   "       KESTO_PCP.FAMILIA_MATERIA_PRIMA FM, KESTO_VEN.PRODUTO M\n"
                                   " WHERE G.SEQUENCIAL_PRODUTO = :PRODUTO AND F.ID_FAMILIA_RENDIMENTO = G.ID_FAMILIA_RENDIMENTO\n"
                                   "   AND FM.ID_FAMILIA_RENDIMENTO = F.ID_FAMILIA_RENDIMENTO\n"
                                   "   AND M.SEQUENCIAL_PRODUTO = FM.SEQUENCIAL_MATERIA_PRIMA AND ROWNUM = 1"),
                    {{"PRODUTO", kEtapaReal, produto}});
      q.Open();
      // The four tables are joined without outer joins, so one missing link anywhere in the chain
      // leaves the result empty. ROWNUM = 1 stops at the first complete chain, as only its
      // existence matters.
      falta = q.IsEmpty();
    } catch (const Exception& x) {
      qCInfo(lcEtiquetaEtapas).noquote() << "yield chain not read:" << x.Message();
    }
    if (falta)
      FalhaValidacao(QStringLiteral("Rendimento ativado!!!\rProduto %1 não possui \"parâmetro de rendimento\" cadastrado.\r"
                                    "Processo abortado!")
                         .arg(e.codigoProduto),
                     25);
  }
  // A traced box may not weigh more than its reception item still holds.
  if (validouEtq && !e.idRastreioOrigem.IsNull()) {
    // Filled from the lots in the database at this moment, so the balance does not include the box
    // under check. An unassigned id is looked up as 0, while a Null one skips the check
    // altogether.
    TRastreioOrigem r;
    SaldoRastreioOrigem(r, e.idRastreioOrigem.IsEmpty() ? 0 : e.idRastreioOrigem.AsDouble(), db);
    // The balance is a sum of weights, so it is compared only for products measured in kilograms.
    // A box may use it up exactly: with 500 received and 480 produced, 20 kg passes and 20.5 kg is
    // refused.
    if (r.unidadeMedida.toUpper() == u"KG" && double(e.pesoLiquido) > r.saldoProduzir) {
      const QString mascara = QStringLiteral("#####0.00");
      FalhaValidacao(QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: %1 Kg, Quantidade "
                                    "Produzida %2 Kg. Ordem de Recebimento %3 de %4 ID. Rastreio: %5")
                         .arg(FormatFloat(mascara, r.pesoRecepcionado), FormatFloat(mascara, r.pesoProduzido),
                              FloatToStr(r.idOrdemRecebimento), DateToStr(r.dataRecebimento),
                              FloatToStr(r.idRastreioOrigem)),
                     18);
    }
  }
}

// Records the box as an inbound lot, together with what depends on it: the replaced lot, the
// internal labels and the automatic production entry. It opens no transaction of its own. On a
// failure it shows the message, has CancelarEtiqueta take back the lot and ends the job with
// Abort, so it returns normally only when all of it succeeded.
void TGeraEtiquetaTesteira::GerarLoteEntrada() {
  TEtiqueta& e = etiqueta;
  const QString& db = dataBaseNameThread;
  QString erro;
  try {
    // The key is drawn before the insert and kept in the label, because the statements below,
    // AtualizarLoteAbate and CancelarEtiqueta all find the lot by it.
    e.idLoteEntradaGerado = EtapaSequencia(db, QStringLiteral("kesto_pcp.sq_lote_entrada"));
    // The column list and the VALUES list correspond by position, while the binds are found by
    // name. A new column therefore needs its entry at the same place in both lists and one bind.
    // Optional keys go through EtapaOpcional, so 0 is stored as Null and not as a reference to a
    // record 0; weight, pieces and tares are stored even when they are 0.
    EtapaExecutar(
        db,
        QStringLiteral(
            "INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, DATA_PRODUCAO, DATA_VALIDADE, DATA_IMPRESSA,\n"
            "  DATA_ABATE, DATA_CONGELAMENTO, SEQUENCIAL_PRODUTO, PESO, TIPO_MOVIMENTO, ESPECIE_MOVIMENTO, ID_PARAMETRO_LOTE,\n"
            "  QUANTIDADE, TIPO_EMBALAGEM, TARA_TOTAL, TARA_EMBALAGEM, TARA_CAIXA, PRODUCAO, REIMPRESSAO, REPROCESSAMENTO,\n"
            "  ID_TABELA_PCP, ID_ITEM_TABELA_PCP, ID_IDIOMA, ID_LOTE_ANTERIOR, SEXO, CODIGO_SIF, ID_LOCAL_PRODUCAO,\n"
            "  ID_LINHA_PRODUCAO, ID_ORDEM_VENDA, ID_PALLET, NOME_TERMINAL, PESO_PADRAO, ID_PROCESSO, AGRUPAR_PROCESSO,\n"
            "  UTILIZA_PROCESSO, QUANTIDADE_VARA, ID_RECIPIENTE_INDUSTRIAL, TARA_TOTAL_VARA, PESO_RECIPIENTE,\n"
            "  ID_RECEPCAO_ORIGEM, ID_RASTREIO_ORIGEM)\n"
            "VALUES (:ID, :CAIXA, :PRODUCAO_DIA, :VALIDADE, :IMPRESSA, :ABATE, :CONGELAMENTO, :PRODUTO, :PESO, :TIPO_MOV,\n"
            "  :ESPECIE_MOV, :PARAMETRO_LOTE, :PECAS, :EMBALAGEM, :TARA, :TARA_EMBALAGEM, :TARA_CAIXA, :PRODUCAO,\n"
            "  :REIMPRESSAO, :REPROCESSAMENTO, :ORDEM, :ITEM_ORDEM, :IDIOMA, :ANTERIOR, :SEXO, :SIF, :LOCAL, :LINHA,\n"
            "  :ORDEM_VENDA, :PALLET, :TERMINAL, :PESO_PADRAO, :PROCESSO, :AGRUPAR, :UTILIZA_PROCESSO, :VARAS,\n"
            "  :RECIPIENTE, :TARA_VARAS, :PESO_RECIPIENTE, :RECEPCAO_ORIGEM, :RASTREIO_ORIGEM)"),
        {{"ID", kEtapaReal, e.idLoteEntradaGerado},
         {"CAIXA", kEtapaTexto, e.numeroCaixa},
         {"PRODUCAO_DIA", kEtapaData, EtapaDia(e.dataProducao)},
         {"VALIDADE", kEtapaData, EtapaDia(e.dataValidade)},
         {"IMPRESSA", kEtapaData, EtapaDia(e.dataImpressa)},
         {"ABATE", kEtapaData, EtapaData(e.dataAbate)},
         {"CONGELAMENTO", kEtapaData, EtapaData(e.dataCongelamento)},
         {"PRODUTO", kEtapaReal, EtapaOpcional(e.sequencialProduto)},
         {"PESO", kEtapaReal, double(e.pesoLiquido)},
         {"TIPO_MOV", kEtapaReal, EtapaOpcional(e.tipoMovimento)},
         {"ESPECIE_MOV", kEtapaTexto, e.especieMovimento},
         {"PARAMETRO_LOTE", kEtapaReal, EtapaOpcional(e.idParametroLote)},
         {"PECAS", kEtapaReal, double(e.qtdPC)},
         {"EMBALAGEM", kEtapaReal, EtapaOpcional(e.tipoEmbalagem)},
         {"TARA", kEtapaReal, double(e.tara)},
         {"TARA_EMBALAGEM", kEtapaReal, double(e.taraEmbalagem)},
         {"TARA_CAIXA", kEtapaReal, double(e.taraCaixa)},
         {"PRODUCAO", kEtapaReal, double(e.producao)},
         {"REIMPRESSAO", kEtapaReal, double(e.reimpressao)},
         {"REPROCESSAMENTO", kEtapaReal, double(e.reprocessamento)},
         {"ORDEM", kEtapaReal, EtapaOpcional(e.idTabelaPcp)},
         {"ITEM_ORDEM", kEtapaReal, EtapaOpcional(e.idItemTabelaPcp)},
         {"IDIOMA", kEtapaReal, EtapaOpcional(e.idIdioma)},
         {"ANTERIOR", kEtapaReal, EtapaOpcional(e.idLoteAnteriorRep)},
         {"SEXO", kEtapaTexto, EtapaValor(e.sexo)},
         {"SIF", kEtapaTexto, e.codigoSif},
         {"LOCAL", kEtapaReal, EtapaOpcional(e.idLocalProducao)},
         {"LINHA", kEtapaReal, EtapaOpcional(double(e.idLinhaProducao))},
         {"ORDEM_VENDA", kEtapaReal, EtapaOpcional(e.idOrdemVenda)},
         {"PALLET", kEtapaReal, EtapaOpcional(e.idPallet)},
         {"TERMINAL", kEtapaTexto, e.nomeTerminal},
         {"PESO_PADRAO", kEtapaReal, EtapaOpcional(e.pesoPadraoReal)},
         {"PROCESSO", kEtapaReal, EtapaOpcional(e.idProcesso)},
         {"AGRUPAR", kEtapaTexto, e.agruparProcesso},
         {"UTILIZA_PROCESSO", kEtapaReal, e.utilizaProcessoProducao ? 1.0 : 0.0},
         {"VARAS", kEtapaReal, EtapaOpcional(e.qtdeVara)},
         {"RECIPIENTE", kEtapaReal, EtapaOpcional(e.idRecipienteIndustrial)},
         {"TARA_VARAS", kEtapaReal, EtapaOpcional(e.taraTotalVara)},
         {"PESO_RECIPIENTE", kEtapaReal, EtapaOpcional(e.pesoRecipiente)},
         {"RECEPCAO_ORIGEM", kEtapaReal, EtapaOpcional(e.idRecepcaoOrigem)},
         {"RASTREIO_ORIGEM", kEtapaReal, EtapaOpcional(e.idRastreioOrigem)}});

    // The lot a reprocessed box replaces leaves the stock.
    if (e.reprocessamento == 1) {
      // Both marks are set back to 0 by CancelarEtiqueta if the label fails later, so a change
      // here needs its counterpart there.
      EtapaExecutar(db,
                    QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 1, CANCELADO = 1 "
                                   "WHERE ID_LOTE_ENTRADA = :ID"),
                    {{"ID", kEtapaReal, EtapaValor(e.idLoteAnteriorRep)}});
      // CancelarEtiqueta reverses this by deleting the replaced lot's newest current-account entry
      // of the day.
      EtapaExecutar(db, QStringLiteral("BEGIN kesto_pcp.pkg_conta_corrente_lote.incluir(:ID, 'S'); END;"),
                    {{"ID", kEtapaReal, EtapaValor(e.idLoteAnteriorRep)}});
    }

    // Internal labels waiting for this box get its lot; their query is the
    // calling form's, read and closed on the main thread.
    if (e.etiquetaInterna && e.Q_EtiquetaInterna) {
      // Only the ids cross over from the main thread. The updates then run on this thread and on
      // the job's connection, and the main thread is not held up by them.
      std::vector<Variant> ids;
      Synchronize([&] {
        // Asked again inside the synchronized call, since the form and its query may have gone
        // between the test above and the moment the main thread runs this.
        if (TQuery* q = e.Q_EtiquetaInterna.data())
          if (q->Active())
            for (q->First(); !q->Eof(); q->Next()) ids.push_back(q->FieldByName(QStringLiteral("ID"))->Value());
      });
      for (const Variant& id : ids)
        EtapaExecutar(db, QStringLiteral("UPDATE KESTO_PCP.ETIQUETA_INTERNA SET ID_LOTE_ENTRADA = :LOTE WHERE ID = :ID"),
                      {{"LOTE", kEtapaReal, e.idLoteEntradaGerado}, {"ID", kEtapaReal, EtapaValor(id)}});
      // Comes after the updates, so the query is closed only when every internal label got its
      // lot; a failed update jumps past it.
      Synchronize([&] {
        if (TQuery* q = e.Q_EtiquetaInterna.data()) q->Close();
      });
    }

    if (e.geraProducaoAutomatica) {
      // Builds the reading text from the pre-label's reading, the pieces with at least two digits
      // and the weight in grams. For 5 pieces and 12.5 kg the part after the reading is
      // "%05%12500g".
      const QString leitura = e.PreEtiquetasLeitura + u'%' + FormatFloat(QStringLiteral("00"), e.PreEtiquetaQtdePecas) +
                              u'%' + FormatFloat(QStringLiteral("0"), double(e.pesoLiquido) * 1000) + u'g';
      EtapaExecutar(
          db,
          QStringLiteral("INSERT INTO KESTO_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA, ID_LINHA_PRODUCAO,\n"
                         "  ID_PRE_ETIQUETA, ID_LOTE_ENTRADA, DATA_PRODUCAO, DATA_HORA, USUARIO, LEITURA_CLP, MENSAGEM,\n"
                         "  ID_TABELA_PCP, ORIGEM)\n"
                         "VALUES (kesto_pcp.sq_producao_automatica.NEXTVAL, :LINHA, :PRE, :LOTE, :DIA, SYSDATE, USER,\n"
                         "  :LEITURA, 'Gerado Lote Entrada (Saída de Produção)', :ORDEM, 0)"),
          {{"LINHA", kEtapaReal, EtapaOpcional(double(e.idLinhaProducao))},
           {"PRE", kEtapaReal, EtapaOpcional(e.PreEtiquetaID)},
           {"LOTE", kEtapaReal, e.idLoteEntradaGerado},
           {"DIA", kEtapaData, Variant::FromDate(e.dataProducao)},
           {"LEITURA", kEtapaTexto, leitura},
           {"ORDEM", kEtapaReal, EtapaOpcional(e.idTabelaPcp)}});
    }
  } catch (const Exception& x) {
    // The failure is dealt with after the try block. Abort works by throwing, and inside the block
    // this handler would catch it.
    erro = x.Message();
  }
  if (erro.isEmpty()) return;
  validouEtq = false;
  const QString msg = QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r") + erro;
  Mensagem(msg, 12);
  // The prefix tells in the log which step cancelled the label: 05 for the inbound lot, 06 for the
  // slaughter lots, 01 for the shelf.
  CancelarEtiqueta(QStringLiteral("05-") + msg);
  Abort();  // ends the whole job
}

// Adds the pieces of each slaughter lot to the box's inbound lot. GerarLoteEntrada has to run
// first, since the entries are tied to the lot key it stored. A failure is handled as it is there:
// message, cancellation, end of the job.
void TGeraEtiquetaTesteira::AtualizarLoteAbate() {
  // The entries go with this step, whatever its outcome.
  std::vector<TLoteAbate> lista;
  // The swap empties the label's list before any statement runs, so even after a failure the same
  // entries cannot be added a second time by a later call.
  lista.swap(etiqueta.listaLoteAbate);
  QString erro;
  try {
    // All of a box's slaughter lots or none.
    EtapaEmTransacao(dataBaseNameThread, [&] {
      // A pair of inbound and slaughter lot keeps a single row: an existing one with 3 pieces that
      // receives 2 more holds 5, and only a missing pair is inserted. Two list entries for the
      // same slaughter lot therefore add up. The key is drawn in either case, so updates leave
      // gaps in the sequence.
      for (const TLoteAbate& lote : lista)
        EtapaExecutar(
            dataBaseNameThread,
            QStringLiteral("DECLARE\n"
                           "  v_id NUMBER;\n"
                           "BEGIN\n"
                           "  SELECT KESTO_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE.NEXTVAL INTO v_id FROM DUAL;\n"
                           "  UPDATE KESTO_PCP.LOTE_ENTRADA_LOTE_ABATE SET QUANTIDADE_PECA = NVL(QUANTIDADE_PECA, 0) + :PECAS\n"
                           "   WHERE ID_LOTE_ENTRADA = :LOTE AND ID_LOTE_ABATE = :ABATE;\n"
                           "  IF SQL%ROWCOUNT = 0 THEN\n"
                           "    INSERT INTO KESTO_PCP.LOTE_ENTRADA_LOTE_ABATE (ID_LOTE_ENTRADA_LOTE_ABATE, ID_LOTE_ENTRADA,\n"
                           "      ID_LOTE_ABATE, QUANTIDADE_PECA) VALUES (v_id, :LOTE, :ABATE, :PECAS);\n"
                           "  END IF;\n"
                           "END;"),
            {{"PECAS", kEtapaReal, EtapaValor(lote.quantidadePeca)},
             {"LOTE", kEtapaReal, etiqueta.idLoteEntradaGerado},
             {"ABATE", kEtapaReal, EtapaValor(lote.idLoteAbate)}});
    });
  } catch (const Exception& x) {
    erro = x.Message();
  }
  lista.clear();
  if (erro.isEmpty()) return;
  validouEtq = false;
  const QString msg = QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r") + erro;
  // Shown after EtapaEmTransacao has ended, so a transaction that it opened itself is already
  // rolled back and is not held open meanwhile.
  Mensagem(msg, 12);
  CancelarEtiqueta(QStringLiteral("06-") + msg);
  Abort();
}

// Puts the box into a free shelf slot. It returns true when the box was placed, when the kind of
// shelf places nothing and also when no slot is free; false means that a statement failed and the
// label was cancelled. No exception of the placement itself reaches the caller.
bool TGeraEtiquetaTesteira::AtualizarPrateleira() {
  const QString tipo = etiqueta.tipoPrateleira;
  if (tipo != u"P" && tipo != u"A") return true;  // another kind places nothing
  // Product shelves hold the product's boxes, loose shelves any box.
  const QString prateleiras = tipo == u"P" ? QStringLiteral("P.SEQUENCIAL_PRODUTO = :PRODUTO")
                                           : QStringLiteral("P.SEQUENCIAL_PRODUTO IS NULL");
  // The block picks a slot in one of two modes. On a shelf with slots 1 to 5 and 1, 2 and 4 taken,
  // the highest taken is 4, so the box goes to 5 and the gap at 3 is left. Once the last slot of
  // any matching shelf is taken, v_cheia is above 0 and free slots are filled from the first
  // corridor and shelf on, so 3 is used. If the loop finds none, nothing is updated.
  QString bloco = QStringLiteral(
      "DECLARE\n"
      "  v_lote NUMBER;\n"
      "  v_item NUMBER;\n"
      "  v_cheia NUMBER;\n"
      "BEGIN\n"
      "  SELECT MAX(ID_LOTE_ENTRADA) INTO v_lote FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = :CAIXA;\n"
      "  -- Is the last slot (the highest key) of some shelf taken?\n"
      "  SELECT COUNT(*) INTO v_cheia\n"
      "    FROM (SELECT MAX(I.ID_ITEM_PRATELEIRA) ULTIMO FROM KESTO_PCP.PRATELEIRA P, KESTO_PCP.ITEM_PRATELEIRA I\n"
      "           WHERE #P AND I.ID_PRATELEIRA = P.ID_PRATELEIRA GROUP BY P.NUMERO_PRATELEIRA) U,\n"
      "         KESTO_PCP.ITEM_PRATELEIRA I\n"
      "   WHERE I.ID_ITEM_PRATELEIRA = U.ULTIMO AND I.ID_LOTE_ENTRADA IS NOT NULL;\n"
      "  -- Once it is, the first free slot by corridor and shelf; until then\n"
      "  -- the slot after the last one taken. Each shelf is read once.\n"
      "  FOR r IN (SELECT I.ID_ITEM_PRATELEIRA\n"
      "              FROM KESTO_PCP.PRATELEIRA P\n"
      "              JOIN KESTO_PCP.ITEM_PRATELEIRA I ON I.ID_PRATELEIRA = P.ID_PRATELEIRA\n"
      "              LEFT JOIN (SELECT O.ID_PRATELEIRA, MAX(O.ORDEM) ORDEM FROM KESTO_PCP.ITEM_PRATELEIRA O\n"
      "                          WHERE O.ID_LOTE_ENTRADA IS NOT NULL GROUP BY O.ID_PRATELEIRA) T\n"
      "                ON T.ID_PRATELEIRA = P.ID_PRATELEIRA\n"
      "             WHERE #P AND I.ID_LOTE_ENTRADA IS NULL AND (v_cheia > 0 OR I.ORDEM = NVL(T.ORDEM, 0) + 1)\n"
      "             ORDER BY P.CORREDOR, P.NUMERO_PRATELEIRA, I.ORDEM) LOOP\n"
      "    v_item := r.ID_ITEM_PRATELEIRA;\n"
      "    EXIT;\n"
      "  END LOOP;\n"
      "  IF v_item IS NOT NULL THEN\n"
      "    UPDATE KESTO_PCP.ITEM_PRATELEIRA SET ID_LOTE_ENTRADA = v_lote WHERE ID_ITEM_PRATELEIRA = v_item;\n"
      "  END IF;\n"
      "END;");
  // Replaces both places, so that the test for a full shelf and the search for a slot look at the
  // same set of shelves. The text inserted is one of the two fixed conditions above and carries no
  // value of the request.
  bloco.replace(QStringLiteral("#P"), prateleiras);
  QString erro;
  try {
    EtapaEmTransacao(dataBaseNameThread, [&] {
      std::vector<EtapaParametro> binds{{"CAIXA", kEtapaTexto, etiqueta.numeroCaixa}};
      // Bound only for product shelves; the condition for loose shelves contains no such
      // parameter.
      if (tipo == u"P") binds.push_back({"PRODUTO", kEtapaReal, etiqueta.sequencialProduto});
      EtapaExecutar(dataBaseNameThread, bloco, binds);
    });
  } catch (const Exception& x) {
    erro = x.Message();
  }
  if (erro.isEmpty()) return true;
  // Unlike the two lot steps, this one shows no message, leaves validouEtq as it is and does not
  // call Abort; the false result is how the caller learns of it.
  CancelarEtiqueta(QStringLiteral("01-") + erro);  // the label goes on
  return false;
}

// Sets or clears the second-copy mark on the lots with this box number. Only the value 1 also
// records an entry with reason and station, so setting the mark back adds no entry and removes
// none.
void TGeraEtiquetaTesteira::MarcarSegundaVia(int marca) {
  EtapaExecutar(dataBaseNameThread,
                QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET SEGUNDA_VIA = :MARCA WHERE NUMERO_CAIXA = :CAIXA"),
                {{"MARCA", kEtapaReal, double(marca)}, {"CAIXA", kEtapaTexto, etiqueta.numeroCaixa}});
  if (marca == 1)
    EtapaExecutar(dataBaseNameThread,
                  QStringLiteral("INSERT INTO KESTO_PCP.SEGUNDA_VIA (ID_LOTE_ENTRADA, ID_MOTIVO_SEGUNDA_VIA, ESTACAO) "
                                 "VALUES (:LOTE, :MOTIVO, :ESTACAO)"),
                  {{"LOTE", kEtapaReal, EtapaValor(etiqueta.idLoteEntrada)},
                   {"MOTIVO", kEtapaReal, EtapaValor(etiqueta.idMotivoSegundaVia)},
                   {"ESTACAO", kEtapaTexto, etiqueta.nomeTerminal}});
}

// Marks the slaughter records as printed. It works on the label passed in and not on the job's
// own, taking only the connection from the job. A badge "12345678" matches every record of that
// day and company whose badge starts with "1234".
void TGeraEtiquetaTesteira::MarcarRegistroAbate(const TEtiqueta& etq) {
  // The badge's records of that day and company, matched by the badge's
  // first four characters.
  const QString registros = QStringLiteral(
      "SUBSTR(CRACHA, 1, 4) = SUBSTR(:CRACHA, 1, 4) AND DATA_ABATE = :DATA AND CODIGO_EMPRESA = :EMPRESA");
  // For a second copy, records already printed get the second-copy mark and the user. If there are
  // none, this is in fact the first print, and the records are marked as printed only.
  // QString::arg fills every %1, so both updates of the block use the same condition.
  const QString bloco =
      etq.seta2ViaImpressa
          ? QStringLiteral("BEGIN\n"
                           "  UPDATE KESTO_PEC.REGISTRO_ABATE SET SEGUNDA_VIA = 1, USUARIO_SEGUNDA_VIA = TRIM(USER)\n"
                           "   WHERE %1 AND IMPRIMIU = 1;\n"
                           "  IF SQL%ROWCOUNT = 0 THEN\n"
                           "    UPDATE KESTO_PEC.REGISTRO_ABATE SET IMPRIMIU = 1 WHERE %1;\n"
                           "  END IF;\n"
                           "END;")
                .arg(registros)
          : QStringLiteral("UPDATE KESTO_PEC.REGISTRO_ABATE SET IMPRIMIU = 1 WHERE %1").arg(registros);
  EtapaExecutar(dataBaseNameThread, bloco,
                {{"CRACHA", kEtapaTexto, etq.cracha},
                 {"DATA", kEtapaData, EtapaData(etq.dataAbate)},
                 {"EMPRESA", kEtapaReal, EtapaValor(etq.codigoEmpresa)}});
}

// Takes back what the label recorded, judged by the switches of the request and not by how far the
// steps got. It can therefore run after a failure at any step: an update or delete that matches no
// row simply changes nothing.
void TGeraEtiquetaTesteira::CancelarEtiqueta(const QString& Motivo) {
  // Only the production steps record anything a label could undo; with none
  // switched on there is nothing to cancel. The motive is kept in the log.
  qCInfo(lcEtiquetaEtapas).noquote() << "label of box" << etiqueta.numeroCaixa << "cancelled:" << Motivo;
  if (!etiqueta.atualizaPrateleira && !etiqueta.geraLoteEntrada && etiqueta.reprocessamento != 1) return;
  const QString& db = dataBaseNameThread;
  // One transaction for all the undoing, so the new lot does not disappear while the lot it
  // replaced stays cancelled. Inside an open transaction it joins that one, and the caller's
  // commit or rollback decides.
  EtapaEmTransacao(db, [&] {
    // The slot is freed before the lot is deleted, so no slot is left pointing at a lot that no
    // longer exists.
    if (etiqueta.atualizaPrateleira)
      EtapaExecutar(db, QStringLiteral("UPDATE KESTO_PCP.ITEM_PRATELEIRA SET ID_LOTE_ENTRADA = NULL WHERE ID_LOTE_ENTRADA = :ID"),
                    {{"ID", kEtapaReal, EtapaValor(etiqueta.idLoteEntradaGerado)}});
    // The lot's triggers read why it goes; the flag is down again whatever
    // the delete gives.
    if (etiqueta.geraLoteEntrada)
      EtapaExecutar(db,
                    QStringLiteral("BEGIN\n"
                                   "  kesto_pcp.pkg_lote_entrada.v_cancelando_impressao := 1;\n"
                                   "  kesto_pcp.pkg_lote_entrada.v_motivo_nao_impressao := :MOTIVO;\n"
                                   "  DELETE FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID;\n"
                                   "  kesto_pcp.pkg_lote_entrada.v_cancelando_impressao := 0;\n"
                                   "EXCEPTION\n"
                                   "  WHEN OTHERS THEN\n"
                                   "    kesto_pcp.pkg_lote_entrada.v_cancelando_impressao := 0;\n"
                                   "    RAISE;\n"
                                   "END;"),
                    {{"MOTIVO", kEtapaTexto, Motivo}, {"ID", kEtapaReal, EtapaValor(etiqueta.idLoteEntradaGerado)}});
    // Restores the lot that the reprocessed box replaced, found by its own key and not by the new
    // lot's. Only its newest entry of the current day is deleted, so earlier movements stay.
    // Adding 0.99999 of a day to midnight gives 86399 whole seconds, so the range ends at 23:59:59
    // and leaves out the next midnight.
    if (etiqueta.reprocessamento == 1)
      EtapaExecutar(db,
                    QStringLiteral("BEGIN\n"
                                   "  UPDATE KESTO_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 0, CANCELADO = 0 WHERE ID_LOTE_ENTRADA = :ID;\n"
                                   "  DELETE FROM KESTO_PCP.CONTA_CORRENTE_LOTE WHERE ID_CONTA_CORRENTE_LOTE = (\n"
                                   "    SELECT MAX(ID_CONTA_CORRENTE_LOTE) FROM KESTO_PCP.CONTA_CORRENTE_LOTE\n"
                                   "     WHERE ID_LOTE_ENTRADA = :ID AND DATA BETWEEN TRUNC(SYSDATE) AND TRUNC(SYSDATE) + 0.99999);\n"
                                   "END;"),
                    {{"ID", kEtapaReal, EtapaValor(etiqueta.idLoteAnteriorRep)}});
  });
}
