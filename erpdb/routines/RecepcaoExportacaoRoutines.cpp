// The server's export and storage receptions, as the reception detail form
// calls them.
//
// KESTO_VEN.PKG_RECEPCAO_PRODUTO:
//   FAZER_RECEPCAO_EXPORTACAO(P_ID_RECEPCAO_PRODUTO) receives a local export
//     order (the header's SEQUENCIAL_PEDIDO_EXPORT_LOCAL) at once: one box
//     row per order-lot box (KESTO_VEN.ITEM_PEDIDO_LOTE of the order's items)
//     that no reception of the same order has received yet, with the order
//     item's product, the lot's box number, pieces and weight and the
//     header's warehouse and destination (entry form "X"); the box's inbound
//     lot (KESTO_PCP.LOTE_ENTRADA of that box number, the latest) is linked
//     to the new box row and to the order lot. The order items' totals are
//     refreshed. A header without an order raises ORA-20001.
//   DESFAZER_RECEPCAO_EXPORTACAO(P_ID_RECEPCAO_PRODUTO) undoes it: the
//     reception's box rows go and their inbound lots are unlinked from them.
//   GERAR_CONSISTENCIA_ARMAZENAGEM(P_ID_RECEPCAO_PRODUTO, P_NUMERO_CAIXA)
//     makes the expected box of a storage return: for a shipped box (its
//     latest inbound lot is EXPEDIDO 1 or linked to an order lot) that is not
//     yet expected by the reception's document (the header's entry-invoice
//     number and series, to the header's company), one
//     KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO row with the lot's product,
//     weight, pieces and dates. Any other box makes nothing.
// KESTO_VEN.PKG_ITEM_PEDIDO_LOTE:
//   SET_RECEPCAO_TRIANGULAR(P_VALOR) sets the package variable
//     KESTO_VEN.PKG_ITEM_PEDIDO_LOTE.V_RECEPCAO_TRIANGULAR (0 at start) for
//     the session.
//   ATUALIZA_ITEM_PEDIDO(P_SEQUENCIAL_ITEM_PEDIDO) sets the order item's
//     QUANTIDADE and PESO to the sums of its order lots (0 without lots).
//
// Like every registered routine, each fails on request in tests
// (Database::SetRoutineFailure).

#include "platform/engine/Routines.h"

namespace erpdb_recepcao_exportacao {
namespace {

using engine::Result;
using engine::RoutineDef;
using engine::RoutineParam;
using engine::Session;

const QString kTriangular = QStringLiteral("KESTO_VEN.PKG_ITEM_PEDIDO_LOTE.V_RECEPCAO_TRIANGULAR");

RoutineDef procedimento(const char* name, std::initializer_list<const char*> params, engine::RoutineBody body) {
  RoutineDef d;
  d.name = QString::fromLatin1(name);
  for (const char* nome : params) {
    RoutineParam p;
    p.name = QString::fromLatin1(nome);
    d.params.push_back(p);
  }
  d.body = std::move(body);
  return d;
}

void AtualizaItemPedido(Session& s, const Variant& item) {
  s.Execute(QStringLiteral("UPDATE KESTO_VEN.ITEM_PEDIDO"
                           "   SET QUANTIDADE = (SELECT NVL(SUM(L.QUANTIDADE), 0) FROM KESTO_VEN.ITEM_PEDIDO_LOTE L"
                           "                      WHERE L.SEQUENCIAL_ITEM_PEDIDO = :ITEM),"
                           "       PESO = (SELECT NVL(SUM(L.PESO), 0) FROM KESTO_VEN.ITEM_PEDIDO_LOTE L"
                           "                WHERE L.SEQUENCIAL_ITEM_PEDIDO = :ITEM)"
                           " WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM"),
            {{QStringLiteral("ITEM"), item}});
}

void FazerRecepcaoExportacao(Session& s, const Variant& idRecepcao) {
  const Result cab = s.Execute(QStringLiteral("SELECT SEQUENCIAL_PEDIDO_EXPORT_LOCAL, CODIGO_ALMOXARIFADO,"
                                              "       ID_DESTINO_RECEPCAO_PRODUTO"
                                              "  FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :ID"),
                               {{QStringLiteral("ID"), idRecepcao}});
  if (cab.rows.empty() || cab.rows[0][0].IsClear())
    throw engine::OracleError(20001, QStringLiteral("Recepção %1 sem pedido de exportação.").arg(idRecepcao.AsString()));
  const Variant pedido = cab.rows[0][0];
  const Result lotes = s.Execute(
      QStringLiteral("SELECT L.ID_ITEM_PEDIDO_LOTE, L.NUMERO_CAIXA, L.QUANTIDADE, L.PESO, IP.SEQUENCIAL_PRODUTO,"
                     "       IP.SEQUENCIAL_ITEM_PEDIDO"
                     "  FROM KESTO_VEN.ITEM_PEDIDO IP"
                     "  JOIN KESTO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO"
                     " WHERE IP.SEQUENCIAL_PEDIDO = :PEDIDO"
                     "   AND NOT EXISTS (SELECT 1 FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I"
                     "                     JOIN KESTO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO"
                     "                    WHERE I.NUMERO_CAIXA = L.NUMERO_CAIXA"
                     "                      AND R.SEQUENCIAL_PEDIDO_EXPORT_LOCAL = :PEDIDO)"
                     " ORDER BY L.ID_ITEM_PEDIDO_LOTE"),
      {{QStringLiteral("PEDIDO"), pedido}});
  std::vector<Variant> itens;
  for (const auto& lote : lotes.rows) {
    const Result id = s.Execute(QStringLiteral("SELECT KESTO_VEN.SQ_ITEM_RECEPCAO_PRODUTO.NEXTVAL FROM DUAL"));
    const Variant item = id.rows[0][0];
    s.Execute(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                             " SEQUENCIAL_PRODUTO, NUMERO_CAIXA, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, FORMA_ENTRADA, USUARIO,"
                             " DATA_PRODUCAO, ID_DESTINO_RECEPCAO_PRODUTO)"
                             " VALUES (:ITEM, :RECEPCAO, :PRODUTO, :CAIXA, :ALMOXARIFADO, :QUANTIDADE, :PESO, 'X', USER,"
                             " (SELECT MAX(LE.DATA_PRODUCAO) FROM KESTO_PCP.LOTE_ENTRADA LE WHERE LE.NUMERO_CAIXA = :CAIXA),"
                             " :DESTINO)"),
              {{QStringLiteral("ITEM"), item},
               {QStringLiteral("RECEPCAO"), idRecepcao},
               {QStringLiteral("PRODUTO"), lote[4]},
               {QStringLiteral("CAIXA"), lote[1]},
               {QStringLiteral("ALMOXARIFADO"), cab.rows[0][1]},
               {QStringLiteral("QUANTIDADE"), lote[2]},
               {QStringLiteral("PESO"), lote[3]},
               {QStringLiteral("DESTINO"), cab.rows[0][2]}});
    // The box comes back with the lot it was shipped with: the lot the box
    // row's hook made for it would count the box twice.
    s.Execute(QStringLiteral("DELETE FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = :ITEM"),
              {{QStringLiteral("ITEM"), item}});
    s.Execute(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET ID_ITEM_RECEPCAO_PRODUTO = :ITEM, ID_ITEM_PEDIDO_LOTE = :LOTE"
                             " WHERE ID_LOTE_ENTRADA = (SELECT MAX(ID_LOTE_ENTRADA) FROM KESTO_PCP.LOTE_ENTRADA"
                             "                           WHERE NUMERO_CAIXA = :CAIXA)"),
              {{QStringLiteral("ITEM"), item}, {QStringLiteral("LOTE"), lote[0]}, {QStringLiteral("CAIXA"), lote[1]}});
    itens.push_back(lote[5]);
  }
  for (const Variant& item : itens) AtualizaItemPedido(s, item);
}

void DesfazerRecepcaoExportacao(Session& s, const Variant& idRecepcao) {
  s.Execute(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET ID_ITEM_RECEPCAO_PRODUTO = NULL"
                           " WHERE ID_ITEM_RECEPCAO_PRODUTO IN (SELECT ID_ITEM_RECEPCAO_PRODUTO"
                           "                                      FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO"
                           "                                     WHERE ID_RECEPCAO_PRODUTO = :ID)"),
            {{QStringLiteral("ID"), idRecepcao}});
  s.Execute(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :ID"),
            {{QStringLiteral("ID"), idRecepcao}});
}

void GerarConsistenciaArmazenagem(Session& s, const Variant& idRecepcao, const Variant& numeroCaixa) {
  const Result cab = s.Execute(QStringLiteral("SELECT CODIGO_EMPRESA, NUMERO_NOTA_ENTRADA, SERIE"
                                              "  FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :ID"),
                               {{QStringLiteral("ID"), idRecepcao}});
  if (cab.rows.empty()) return;
  const Result lote = s.Execute(
      QStringLiteral("SELECT SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, DATA_PRODUCAO, DATA_VALIDADE, ID_PALLET"
                     "  FROM KESTO_PCP.LOTE_ENTRADA"
                     " WHERE ID_LOTE_ENTRADA = (SELECT MAX(ID_LOTE_ENTRADA) FROM KESTO_PCP.LOTE_ENTRADA"
                     "                           WHERE NUMERO_CAIXA = :CAIXA)"
                     "   AND (NVL(EXPEDIDO, 0) = 1 OR ID_ITEM_PEDIDO_LOTE IS NOT NULL)"),
      {{QStringLiteral("CAIXA"), numeroCaixa}});
  if (lote.rows.empty()) return;
  const engine::Binds documento = {{QStringLiteral("CAIXA"), numeroCaixa},
                                                              {QStringLiteral("EMPRESA"), cab.rows[0][0]},
                                                              {QStringLiteral("DOCUMENTO"), cab.rows[0][1]},
                                                              {QStringLiteral("SERIE"), cab.rows[0][2]}};
  const Result existe = s.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO"
                                                 " WHERE NUMERO_CAIXA = :CAIXA AND CODIGO_EMPRESA_DESTINO = :EMPRESA"
                                                 "   AND NUMERO_DOCUMENTO = :DOCUMENTO AND SERIE = :SERIE"),
                                  documento);
  if (existe.rows[0][0].AsInteger() > 0) return;
  engine::Binds valores = documento;
  const char* const colunas[] = {"PRODUTO", "PESO", "QUANTIDADE", "PRODUCAO", "VALIDADE", "PALLET"};
  for (size_t i = 0; i < std::size(colunas); ++i) valores.push_back({QString::fromLatin1(colunas[i]), lote.rows[0][i], false});
  s.Execute(QStringLiteral("INSERT INTO KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA,"
                           " CODIGO_EMPRESA_DESTINO, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, DATA_PRODUCAO,"
                           " DATA_VALIDADE, NUMERO_DOCUMENTO, SERIE, ID_PALLET)"
                           " SELECT NVL(MAX(ID_CONSISTENCIA_ITEM_RECEPCAO), 0) + 1, :EMPRESA, :EMPRESA, :CAIXA, :PRODUTO,"
                           "        :PESO, :QUANTIDADE, :PRODUCAO, :VALIDADE, :DOCUMENTO, :SERIE, :PALLET"
                           "   FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO"),
            valores);
}

engine::RoutineRegistrar exportacaoRegistrar([](engine::RoutineRegistry& r) {
  r.DeclareVariable(kTriangular, Variant(std::int64_t(0)));
  r.Register(procedimento("KESTO_VEN.PKG_RECEPCAO_PRODUTO.FAZER_RECEPCAO_EXPORTACAO", {"P_ID_RECEPCAO_PRODUTO"},
                          [](Session& s, std::vector<Variant>& a) {
                            FazerRecepcaoExportacao(s, a[0]);
                            return Variant::Null();
                          }));
  r.Register(procedimento("KESTO_VEN.PKG_RECEPCAO_PRODUTO.DESFAZER_RECEPCAO_EXPORTACAO", {"P_ID_RECEPCAO_PRODUTO"},
                          [](Session& s, std::vector<Variant>& a) {
                            DesfazerRecepcaoExportacao(s, a[0]);
                            return Variant::Null();
                          }));
  r.Register(procedimento("KESTO_VEN.PKG_RECEPCAO_PRODUTO.GERAR_CONSISTENCIA_ARMAZENAGEM",
                          {"P_ID_RECEPCAO_PRODUTO", "P_NUMERO_CAIXA"}, [](Session& s, std::vector<Variant>& a) {
                            GerarConsistenciaArmazenagem(s, a[0], a[1]);
                            return Variant::Null();
                          }));
  r.Register(procedimento("KESTO_VEN.PKG_ITEM_PEDIDO_LOTE.SET_RECEPCAO_TRIANGULAR", {"P_VALOR"},
                          [](Session& s, std::vector<Variant>& a) {
                            s.SetPackageVariable(kTriangular, a[0]);
                            return Variant::Null();
                          }));
  r.Register(procedimento("KESTO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO", {"P_SEQUENCIAL_ITEM_PEDIDO"},
                          [](Session& s, std::vector<Variant>& a) {
                            AtualizaItemPedido(s, a[0]);
                            return Variant::Null();
                          }));
});

}  // namespace
}  // namespace erpdb_recepcao_exportacao
