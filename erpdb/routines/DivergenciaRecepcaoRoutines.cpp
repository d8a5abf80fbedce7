// The server's comparison of an entry invoice with its physical reception, as
// two table functions:
//
// KESTO_VEN.PKG_RECEPCAO_PRODUTO.PPL_DIVERGENCIA_RECEPCAO(P_CODIGO_EMPRESA,
//   P_ID_RECEPCAO_PRODUTO, P_DATA_INICIAL, P_DATA_FINAL): one row per
//   reception and material, for the receptions of the company received in the
//   period (the day of DATA_RECEPCAO between the two days), only the one with
//   the identifier unless it is 0 or null, that have an entry invoice; the
//   invoice's directly applied items (APLICACAO_DIRETA 1) are left out, as they
//   are never received into stock.
// KESTO_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(P_SEQUENCIAL_NOTA_ENTRADA):
//   one row per material of the invoice against every reception of it
//   together, directly applied items included (APLICACAO_DIRETA tells them).
//
// A reception's entry invoice is the one of its SEQUENCIAL_NOTA_ENTRADA, else
// the company's invoice with its number (NUMERO_NOTA_ENTRADA) and series from
// a supplier of its entity. A material is an invoice item's CODIGO_MATERIAL,
// a received box's product's CODIGO_MATERIAL (its product code without one)
// and a material line's CODIGO_MATERIAL; its product is the first product of
// that material code, else the product of that code (the material code stands
// for both when there is neither).
//
// The stand-ins keep to what this library shows: the invoice's pieces and
// kilograms (QTDE_NOTA, PESO_NOTA) against the reception's boxes and material
// lines (QTDE_RECEPCAO, PESO_RECEPCAO). Tolerance, entry and exit adjustments
// and complementary and return invoices are 0, so the difference (DIFERENCA_QTDE,
// DIFERENCA_PESO) is the invoice minus the reception. COMO_RESOLVER: "Emitir
// NF de devolução" when the invoice says more, "Solicitar NF complementar"
// when it says less, empty when they agree. DIVERGENCIA, the same on every row
// of a reception: "SIM" when a row of it differs, else "NÃO".
//
// Each is one query, defined in SQL for both storages. Like every registered
// routine, each fails on request in tests (Database::SetRoutineFailure).

#include "platform/engine/Routines.h"

namespace erpdb_divergencia_recepcao {
namespace {

// Receptions with their entry invoices (a reception with two invoices counts
// once with each); the caller adds its filter.
const QString kRecepcoesComNota = QStringLiteral(
    "SELECT R.ID_RECEPCAO_PRODUTO, NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.SERIE"
    "  FROM KESTO_VEN.RECEPCAO_PRODUTO R, KESTO_MAT.NOTA_ENTRADA NE"
    " WHERE (NE.SEQUENCIAL_NOTA_ENTRADA = R.SEQUENCIAL_NOTA_ENTRADA"
    "        OR (R.SEQUENCIAL_NOTA_ENTRADA IS NULL AND NE.NOTA_ENTRADA = R.NUMERO_NOTA_ENTRADA AND NE.SERIE = R.SERIE"
    "            AND NE.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
    "            AND NE.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM KESTO_MAT.FORNECEDOR F"
    "                                          WHERE F.ID_ENTIDADE = R.ID_ENTIDADE)))");

// The materials of each group (G_RECEPCAO, G_NOTA) of the CTEs NOTAS (the
// group's invoices, SEQUENCIAL_NOTA_ENTRADA) and RECEBIDAS (its receptions,
// ID_RECEPCAO_PRODUTO): the invoices' pieces and kilograms and directly
// applied mark, the receptions' boxes and material lines, summed per material
// (CTE MAT), with the differences kept to the ten-thousandth and the two
// products that may name the material.
const QString kMateriais = QStringLiteral(
    " MOV AS ("
    " SELECT N.G_RECEPCAO, N.G_NOTA, I.CODIGO_MATERIAL, NVL(I.QUANTIDADE, 0) QTDE_NOTA, NVL(I.PESO, 0) PESO_NOTA,"
    "        0 QTDE_RECEPCAO, 0 PESO_RECEPCAO, NVL(I.APLICACAO_DIRETA, 0) APLICACAO_DIRETA"
    "   FROM NOTAS N, KESTO_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA"
    " UNION ALL"
    " SELECT R.G_RECEPCAO, R.G_NOTA, NVL(P.CODIGO_MATERIAL, P.CODIGO_PRODUTO), 0, 0, NVL(I.QUANTIDADE, 0), NVL(I.PESO, 0), 0"
    "   FROM RECEBIDAS R, KESTO_VEN.ITEM_RECEPCAO_PRODUTO I, KESTO_VEN.PRODUTO P"
    "  WHERE I.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    " UNION ALL"
    " SELECT R.G_RECEPCAO, R.G_NOTA, M.CODIGO_MATERIAL, 0, 0, NVL(M.QUANTIDADE, 0), NVL(M.PESO, 0), 0"
    "   FROM RECEBIDAS R, KESTO_VEN.ITEM_RECEPCAO_MATERIAL M WHERE M.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO),"
    " MAT AS ("
    " SELECT G_RECEPCAO, G_NOTA, CODIGO_MATERIAL, SUM(QTDE_NOTA) QTDE_NOTA, SUM(PESO_NOTA) PESO_NOTA,"
    "        SUM(QTDE_RECEPCAO) QTDE_RECEPCAO, SUM(PESO_RECEPCAO) PESO_RECEPCAO, MAX(APLICACAO_DIRETA) APLICACAO_DIRETA,"
    "        ROUND(SUM(QTDE_NOTA) - SUM(QTDE_RECEPCAO), 4) DIFERENCA_QTDE,"
    "        ROUND(SUM(PESO_NOTA) - SUM(PESO_RECEPCAO), 4) DIFERENCA_PESO,"
    "        (SELECT MIN(X.SEQUENCIAL_PRODUTO) FROM KESTO_VEN.PRODUTO X WHERE X.CODIGO_MATERIAL = MOV.CODIGO_MATERIAL) POR_MATERIAL,"
    "        (SELECT MIN(X.SEQUENCIAL_PRODUTO) FROM KESTO_VEN.PRODUTO X WHERE X.CODIGO_PRODUTO = MOV.CODIGO_MATERIAL) POR_CODIGO"
    "   FROM MOV GROUP BY G_RECEPCAO, G_NOTA, CODIGO_MATERIAL)");

// A material's product, for its code and description: the first product of
// that material code, else the product of that code, else the material code
// itself (joined as PR to MAT M).
const QString kProduto = QStringLiteral(" LEFT JOIN KESTO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = NVL(M.POR_MATERIAL, M.POR_CODIGO)");
const QString kDescricao = QStringLiteral("CASE WHEN PR.SEQUENCIAL_PRODUTO IS NULL THEN M.CODIGO_MATERIAL ELSE PR.DESCRICAO END");
const QString kQuantidades = QStringLiteral(
    "ROUND(M.QTDE_NOTA, 4), ROUND(M.PESO_NOTA, 4), ROUND(M.QTDE_RECEPCAO, 4), ROUND(M.PESO_RECEPCAO, 4)");

// One row per reception, invoice and material: a reception diverges when any
// of its rows does, and the difference that leads (the weight's, else the
// pieces') says what to do. Directly applied invoice items never reach stock
// and are left out.
const QString kDivergenciaRecepcao =
    QStringLiteral("WITH REC AS (") + kRecepcoesComNota +
    QStringLiteral("   AND R.CODIGO_EMPRESA = :P_CODIGO_EMPRESA"
                   "   AND (NVL(:P_ID_RECEPCAO_PRODUTO, 0) = 0 OR R.ID_RECEPCAO_PRODUTO = :P_ID_RECEPCAO_PRODUTO)"
                   "   AND TRUNC(R.DATA_RECEPCAO) BETWEEN TRUNC(:P_DATA_INICIAL) AND TRUNC(:P_DATA_FINAL)),"
                   " NOTAS AS (SELECT ID_RECEPCAO_PRODUTO G_RECEPCAO, SEQUENCIAL_NOTA_ENTRADA G_NOTA, SEQUENCIAL_NOTA_ENTRADA"
                   "             FROM REC),"
                   " RECEBIDAS AS (SELECT ID_RECEPCAO_PRODUTO G_RECEPCAO, SEQUENCIAL_NOTA_ENTRADA G_NOTA, ID_RECEPCAO_PRODUTO"
                   "                 FROM REC),") +
    kMateriais +
    QStringLiteral(
        " SELECT REC.NOTA_ENTRADA, REC.SERIE, REC.ID_RECEPCAO_PRODUTO, REC.SEQUENCIAL_NOTA_ENTRADA,"
        "        CASE WHEN MAX(CASE WHEN M.DIFERENCA_QTDE <> 0 OR M.DIFERENCA_PESO <> 0 THEN 1 ELSE 0 END)"
        "                  OVER (PARTITION BY M.G_RECEPCAO, M.G_NOTA) = 1 THEN 'SIM' ELSE 'NÃO' END,"
        "        M.CODIGO_MATERIAL, CASE WHEN PR.SEQUENCIAL_PRODUTO IS NULL THEN M.CODIGO_MATERIAL ELSE PR.CODIGO_PRODUTO END, ") +
    kDescricao + QStringLiteral(", 0, ") + kQuantidades +
    QStringLiteral(
        ", 0, 0, 0, 0, 0, 0, M.DIFERENCA_QTDE, M.DIFERENCA_PESO,"
        "        CASE WHEN DECODE(M.DIFERENCA_PESO, 0, M.DIFERENCA_QTDE, M.DIFERENCA_PESO) > 0 THEN 'Emitir NF de devolução'"
        "             WHEN DECODE(M.DIFERENCA_PESO, 0, M.DIFERENCA_QTDE, M.DIFERENCA_PESO) < 0 THEN 'Solicitar NF complementar'"
        "        END"
        "   FROM REC, MAT M") +
    kProduto +
    QStringLiteral(
        "  WHERE M.G_RECEPCAO = REC.ID_RECEPCAO_PRODUTO AND M.G_NOTA = REC.SEQUENCIAL_NOTA_ENTRADA AND M.APLICACAO_DIRETA <> 1"
        "  ORDER BY REC.ID_RECEPCAO_PRODUTO, REC.SEQUENCIAL_NOTA_ENTRADA, M.CODIGO_MATERIAL");

// One row per material of the invoice against every reception of it
// together, directly applied items included.
const QString kDivergenciaNota =
    QStringLiteral("WITH NOTAS AS (SELECT 0 G_RECEPCAO, 0 G_NOTA, :P_SEQUENCIAL_NOTA_ENTRADA SEQUENCIAL_NOTA_ENTRADA FROM DUAL),"
                   " RECEBIDAS AS (SELECT 0 G_RECEPCAO, 0 G_NOTA, RN.ID_RECEPCAO_PRODUTO FROM (") +
    kRecepcoesComNota +
    QStringLiteral("   AND NE.SEQUENCIAL_NOTA_ENTRADA = :P_SEQUENCIAL_NOTA_ENTRADA) RN),") + kMateriais +
    QStringLiteral(" SELECT :P_SEQUENCIAL_NOTA_ENTRADA, M.CODIGO_MATERIAL, ") + kDescricao +
    QStringLiteral(", M.APLICACAO_DIRETA, ") + kQuantidades +
    QStringLiteral(", M.DIFERENCA_QTDE, M.DIFERENCA_PESO FROM MAT M") + kProduto + QStringLiteral(" ORDER BY M.CODIGO_MATERIAL");

std::vector<engine::TableColumn> Colunas(std::initializer_list<std::pair<const char*, const char*>> nomes) {
  std::vector<engine::TableColumn> c;
  for (const auto& [nome, tipo] : nomes) c.push_back({QString::fromLatin1(nome), QString::fromLatin1(tipo)});
  return c;
}

const char* const kQuantidade = "NUMBER(15,4)";

engine::RoutineRegistrar divergenciaRegistrar([](engine::RoutineRegistry& r) {
  const QString number = QStringLiteral("NUMBER");
  r.Register(engine::SqlTableFunction(QStringLiteral("KESTO_VEN.PKG_RECEPCAO_PRODUTO.PPL_DIVERGENCIA_RECEPCAO"),
                                      {{QStringLiteral("P_CODIGO_EMPRESA"), number},
                                       {QStringLiteral("P_ID_RECEPCAO_PRODUTO"), number},
                                       {QStringLiteral("P_DATA_INICIAL"), QStringLiteral("DATE")},
                                       {QStringLiteral("P_DATA_FINAL"), QStringLiteral("DATE")}},
                                      Colunas({{"NOTA_ENTRADA", "NUMBER(10)"},
                                               {"SERIE", "VARCHAR2(5)"},
                                               {"ID_RECEPCAO_PRODUTO", "NUMBER(10)"},
                                               {"SEQUENCIAL_NOTA_ENTRADA", "NUMBER(10)"},
                                               {"DIVERGENCIA", "VARCHAR2(3)"},
                                               {"CODIGO_MATERIAL", "VARCHAR2(20)"},
                                               {"CODIGO_PRODUTO", "VARCHAR2(20)"},
                                               {"DESCRICAO_MATERIAL", "VARCHAR2(120)"},
                                               {"TOLERANCIA", "NUMBER(7,2)"},
                                               {"QTDE_NOTA", kQuantidade},
                                               {"PESO_NOTA", kQuantidade},
                                               {"QTDE_RECEPCAO", kQuantidade},
                                               {"PESO_RECEPCAO", kQuantidade},
                                               {"AJUSTE_ENTRADA", kQuantidade},
                                               {"AJUSTE_SAIDA", kQuantidade},
                                               {"QTDE_NF_COMPLEMENTO", kQuantidade},
                                               {"PESO_NF_COMPLEMENTO", kQuantidade},
                                               {"QTDE_NF_DEVOLUCAO", kQuantidade},
                                               {"PESO_NF_DEVOLUCAO", kQuantidade},
                                               {"DIFERENCA_QTDE", kQuantidade},
                                               {"DIFERENCA_PESO", kQuantidade},
                                               {"COMO_RESOLVER", "VARCHAR2(100)"}}),
                                      kDivergenciaRecepcao));
  r.Register(engine::SqlTableFunction(QStringLiteral("KESTO_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA"),
                                      {{QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), number}},
                                      Colunas({{"SEQUENCIAL_NOTA_ENTRADA", "NUMBER(10)"},
                                               {"CODIGO_MATERIAL", "VARCHAR2(20)"},
                                               {"DESCRICAO_MATERIAL", "VARCHAR2(120)"},
                                               {"APLICACAO_DIRETA", "NUMBER(1)"},
                                               {"QTDE_NOTA", kQuantidade},
                                               {"PESO_NOTA", kQuantidade},
                                               {"QTDE_RECEPCAO", kQuantidade},
                                               {"PESO_RECEPCAO", kQuantidade},
                                               {"DIFERENCA_QTDE", kQuantidade},
                                               {"DIFERENCA_PESO", kQuantidade}}),
                                      kDivergenciaNota));
});

}  // namespace
}  // namespace erpdb_divergencia_recepcao
