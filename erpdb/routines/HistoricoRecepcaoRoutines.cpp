// The server's inconsistency history of a reception
// (KESTO_VEN.PKG_HISTORICO_RECEPCAO_PRODUTO): building it when a reception is
// closed, and justifying it.
//
// GERA_HISTORICO_RECEPCAO(P_ID_RECEPCAO_PRODUTO) compares the reception's
// boxes with what its document says was sent:
//   - a stock return (reception type "N"): the order lots of its outgoing
//     invoice (the header's SEQUENCIAL_NOTA_SAIDA, else the invoice whose
//     number and series are the header's and whose customer is its entity);
//   - a shipping list (document "R"): the expected boxes of that list sent to
//     the header's company;
//   - an invoice (document "N"): the expected boxes of that invoice number and
//     series sent to the header's company;
//   - any other document: nothing to compare, nothing is built.
// A box and an expected box (or lot) match by box number, or when the
// expected box was taken by that box. Rows:
//   FALTOU          an expected box or lot that no box matched;
//   SOBROU          a box that matched nothing expected;
//   DIFERENÇA PESO  a stock return's box whose weight differs from its lot's.
// Building again follows the boxes as they are now: unjustified rows that no
// longer apply go, justified rows always stay, and a row is never added twice.
//
// JUSTIFICAR(P_JUSTIFICATIVA) marks the rows whose identifiers key list 1
// holds as justified, with the text and SYSDATE; DESFAZER_JUSTIFICAR(
// P_ID_RECEPCAO_PRODUTO) takes every justification of the reception back.
//
// Like every registered routine, each fails on request in tests
// (Database::SetRoutineFailure).

#include <QHash>
#include <cmath>
#include <set>
#include <tuple>

#include "platform/engine/Routines.h"

namespace erpdb_historico_recepcao {
namespace {

using engine::Result;
using engine::RoutineDef;
using engine::RoutineParam;
using engine::Session;

RoutineDef procedimentoHistorico(const char* name, const char* param, engine::RoutineBody body) {
  RoutineDef d;
  d.name = QString::fromLatin1(name);
  RoutineParam p;
  p.name = QString::fromLatin1(param);
  d.params = {p};
  d.body = std::move(body);
  return d;
}

std::int64_t idOuZero(const Variant& v) { return v.IsClear() ? 0 : v.AsInt64(); }

// One row of the history as its three references (0 where there is none).
using ChaveHistorico = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

struct Esperada {
  std::int64_t id = 0;
  QString caixa;
  double peso = 0;
  std::int64_t tomadaPor = 0;
};

// What the reception's document says was sent; `lotes` when they are order
// lots (stock return). False when the document has nothing to compare.
bool LeEsperadas(Session& s, const std::vector<Variant>& cabecalho, std::vector<Esperada>& esperadas, bool& lotes) {
  const QString tipoRecepcao = cabecalho[0].AsString();
  const QString tipoDocumento = cabecalho[1].AsString().left(1);
  Result r;
  lotes = tipoRecepcao == QLatin1String("N");
  if (lotes) {
    r = s.Execute(QStringLiteral("SELECT IPL.ID_ITEM_PEDIDO_LOTE, IPL.NUMERO_CAIXA, IPL.PESO, NULL"
                                 "  FROM KESTO_MAT.NOTA_SAIDA NS, KESTO_VEN.ITEM_PEDIDO IP, KESTO_VEN.ITEM_PEDIDO_LOTE IPL"
                                 " WHERE (NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA"
                                 "        OR (:SEQUENCIAL_NOTA_SAIDA IS NULL AND NS.NOTA_SAIDA = :NOTA AND NS.SERIE = :SERIE"
                                 "            AND NS.CODIGO_CLIENTE IN (SELECT CL.CODIGO_CLIENTE FROM KESTO_FIN.CLIENTE CL"
                                 "                                       WHERE CL.ID_ENTIDADE = :ID_ENTIDADE)))"
                                 "   AND IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
                                 "   AND IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO"),
                  {{QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), cabecalho[7]},
                   {QStringLiteral("NOTA"), cabecalho[3]},
                   {QStringLiteral("SERIE"), cabecalho[4]},
                   {QStringLiteral("ID_ENTIDADE"), cabecalho[6]}});
  } else if (tipoDocumento == QLatin1String("R")) {
    bool numero = false;
    const qlonglong romaneio = cabecalho[2].AsString().trimmed().toLongLong(&numero);
    if (!numero) return true;  // no such shipping list: every box is unexpected
    r = s.Execute(QStringLiteral("SELECT ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_CAIXA, PESO, ID_ITEM_RECEPCAO_PRODUTO"
                                 "  FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO"
                                 " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"
                                 "   AND NVL(CODIGO_EMPRESA_DESTINO, :EMPRESA) = :EMPRESA"),
                  {{QStringLiteral("ROMANEIO"), Variant(std::int64_t(romaneio))}, {QStringLiteral("EMPRESA"), cabecalho[5]}});
  } else if (tipoDocumento == QLatin1String("N")) {
    r = s.Execute(QStringLiteral("SELECT ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_CAIXA, PESO, ID_ITEM_RECEPCAO_PRODUTO"
                                 "  FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO"
                                 " WHERE NUMERO_NOTA_SAIDA = :NOTA AND SERIE = :SERIE"
                                 "   AND NVL(CODIGO_EMPRESA_DESTINO, :EMPRESA) = :EMPRESA"),
                  {{QStringLiteral("NOTA"), cabecalho[3]},
                   {QStringLiteral("SERIE"), cabecalho[4]},
                   {QStringLiteral("EMPRESA"), cabecalho[5]}});
  } else {
    return false;
  }
  esperadas.reserve(r.rows.size());
  for (const auto& row : r.rows)
    esperadas.push_back({idOuZero(row[0]), row[1].AsString(), row[2].IsClear() ? 0 : row[2].AsDouble(), idOuZero(row[3])});
  return true;
}

void GeraHistoricoRecepcao(Session& s, const Variant& idRecepcao) {
  const Result cab = s.Execute(
      QStringLiteral("SELECT TIPO_RECEPCAO, TIPO_DOCUMENTO, NUMERO_ROMANEIO, NUMERO_NOTA_ENTRADA, SERIE, CODIGO_EMPRESA,"
                     "       ID_ENTIDADE, SEQUENCIAL_NOTA_SAIDA"
                     "  FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :ID"),
      {{QStringLiteral("ID"), idRecepcao}});
  if (cab.rows.empty())
    throw engine::OracleError(20001, QStringLiteral("Recepção %1 não encontrada.").arg(idRecepcao.AsString()));

  std::vector<Esperada> esperadas;
  bool lotes = false;
  if (!LeEsperadas(s, cab.rows[0], esperadas, lotes)) return;

  const Result caixas = s.Execute(QStringLiteral("SELECT ID_ITEM_RECEPCAO_PRODUTO, NUMERO_CAIXA, PESO"
                                                 "  FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :ID"),
                                  {{QStringLiteral("ID"), idRecepcao}});
  QHash<QString, std::int64_t> caixaPorNumero;
  QHash<std::int64_t, double> pesoDaCaixa;
  for (const auto& row : caixas.rows) {
    const std::int64_t id = idOuZero(row[0]);
    if (!row[1].IsClear()) caixaPorNumero.insert(row[1].AsString(), id);
    pesoDaCaixa.insert(id, row[2].IsClear() ? 0 : row[2].AsDouble());
  }

  std::set<ChaveHistorico> devidas;
  std::set<std::int64_t> caixasEsperadas;
  for (const Esperada& e : esperadas) {
    std::int64_t caixa = caixaPorNumero.value(e.caixa, 0);
    if (caixa == 0 && pesoDaCaixa.contains(e.tomadaPor)) caixa = e.tomadaPor;
    if (caixa == 0) {
      devidas.insert(lotes ? ChaveHistorico{0, 0, e.id} : ChaveHistorico{0, e.id, 0});
      continue;
    }
    caixasEsperadas.insert(caixa);
    // Weights are kept to the gram.
    if (lotes && std::llround(pesoDaCaixa.value(caixa) * 1000) != std::llround(e.peso * 1000))
      devidas.insert(ChaveHistorico{caixa, 0, e.id});
  }
  for (auto it = pesoDaCaixa.cbegin(); it != pesoDaCaixa.cend(); ++it)
    if (!caixasEsperadas.count(it.key())) devidas.insert(ChaveHistorico{it.key(), 0, 0});

  const Result atuais = s.Execute(
      QStringLiteral("SELECT ID_HISTORICO_RECEPCAO_PRODUTO, ID_ITEM_RECEPCAO_PRODUTO, ID_CONSISTENCIA_ITEM_RECEPCAO,"
                     "       ID_ITEM_PEDIDO_LOTE, JUSTIFICADO"
                     "  FROM KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :ID"
                     " ORDER BY NVL(JUSTIFICADO, 0) DESC, ID_HISTORICO_RECEPCAO_PRODUTO"),
      {{QStringLiteral("ID"), idRecepcao}});
  std::set<ChaveHistorico> presentes;
  for (const auto& row : atuais.rows) {
    const ChaveHistorico chave{idOuZero(row[1]), idOuZero(row[2]), idOuZero(row[3])};
    const bool justificado = !row[4].IsClear() && row[4].AsInteger() == 1;
    // Justified rows come first, so a copy that is not justified is the one to go.
    if (justificado || (devidas.count(chave) && !presentes.count(chave))) {
      presentes.insert(chave);
      continue;
    }
    s.Execute(QStringLiteral("DELETE FROM KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO WHERE ID_HISTORICO_RECEPCAO_PRODUTO = :ID"),
              {{QStringLiteral("ID"), row[0]}});
  }
  auto ref = [](std::int64_t id) { return id == 0 ? Variant::Null() : Variant(id); };
  for (const ChaveHistorico& chave : devidas) {
    if (presentes.count(chave)) continue;
    s.Execute(QStringLiteral("INSERT INTO KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO (ID_HISTORICO_RECEPCAO_PRODUTO,"
                             " ID_RECEPCAO_PRODUTO, ID_ITEM_RECEPCAO_PRODUTO, ID_CONSISTENCIA_ITEM_RECEPCAO,"
                             " ID_ITEM_PEDIDO_LOTE, JUSTIFICADO, DATA_INCLUSAO)"
                             " VALUES (KESTO_VEN.SQ_HISTORICO_RECEPCAO_PRODUTO.NEXTVAL, :RECEPCAO, :ITEM, :CONSISTENCIA,"
                             " :LOTE, 0, SYSDATE)"),
              {{QStringLiteral("RECEPCAO"), idRecepcao},
               {QStringLiteral("ITEM"), ref(std::get<0>(chave))},
               {QStringLiteral("CONSISTENCIA"), ref(std::get<1>(chave))},
               {QStringLiteral("LOTE"), ref(std::get<2>(chave))}});
  }
}

engine::RoutineRegistrar historicoRegistrar([](engine::RoutineRegistry& r) {
  r.Register(procedimentoHistorico("KESTO_VEN.PKG_HISTORICO_RECEPCAO_PRODUTO.GERA_HISTORICO_RECEPCAO",
                                   "P_ID_RECEPCAO_PRODUTO", [](Session& s, std::vector<Variant>& a) {
                                     GeraHistoricoRecepcao(s, a[0]);
                                     return Variant::Null();
                                   }));
  r.Register(procedimentoHistorico(
      "KESTO_VEN.PKG_HISTORICO_RECEPCAO_PRODUTO.JUSTIFICAR", "P_JUSTIFICATIVA", [](Session& s, std::vector<Variant>& a) {
        s.Execute(QStringLiteral("UPDATE KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO"
                                 "   SET JUSTIFICADO = 1, JUSTIFICATIVA = :JUSTIFICATIVA, DATA_JUSTIFICATIVA = SYSDATE"
                                 " WHERE ID_HISTORICO_RECEPCAO_PRODUTO IN"
                                 "       (SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE = 1)"),
                  {{QStringLiteral("JUSTIFICATIVA"), a[0]}});
        return Variant::Null();
      }));
  r.Register(procedimentoHistorico("KESTO_VEN.PKG_HISTORICO_RECEPCAO_PRODUTO.DESFAZER_JUSTIFICAR", "P_ID_RECEPCAO_PRODUTO",
                                   [](Session& s, std::vector<Variant>& a) {
                                     s.Execute(QStringLiteral("UPDATE KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO"
                                                              "   SET JUSTIFICADO = 0, JUSTIFICATIVA = NULL,"
                                                              "       DATA_JUSTIFICATIVA = NULL"
                                                              " WHERE ID_RECEPCAO_PRODUTO = :ID"),
                                               {{QStringLiteral("ID"), a[0]}});
                                     return Variant::Null();
                                   }));
});

}  // namespace
}  // namespace erpdb_historico_recepcao
