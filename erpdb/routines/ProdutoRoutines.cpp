// The server's product functions: the gross weight of a product's boxes.

#include "platform/engine/Routines.h"

namespace erpdb_produto {
namespace {

// KESTO_VEN.PESO_BRUTO_PRODUTO (product, net weight, pieces, boxes): the
// gross weight of that many boxes of the product holding the net weight in
// all, in kg to the gram:
//   net + boxes * box weight
//       + boxes * wrappings * wrapping weight   (plastic-wrapped packagings)
// where a box takes QUANTIDADE_EMBALAGEM_PLASTICA wrappings, or one per
// piece (pieces count per box) when that is 0. Null arguments and columns
// count as 0; a product without packaging weighs its net weight; an unknown
// product gives Null. With net weight 0 the answer is the boxes' tare.
// SQL calls it per row, so it is defined in SQL for both storages.
engine::RoutineRegistrar produtoRegistrar([](engine::RoutineRegistry& r) {
  const QString number = QStringLiteral("NUMBER");
  r.Register(engine::SqlFunction(
      QStringLiteral("KESTO_VEN.PESO_BRUTO_PRODUTO"),
      {{QStringLiteral("P_SEQUENCIAL_PRODUTO"), number},
       {QStringLiteral("P_PESO_LIQUIDO"), number},
       {QStringLiteral("P_PECAS"), number},
       {QStringLiteral("P_CAIXAS"), number}},
      number,
      QStringLiteral("SELECT ROUND(NVL(:P_PESO_LIQUIDO, 0) + NVL(:P_CAIXAS, 0) * NVL(E.PESO_EMBALAGEM, 0)"
                     "   + CASE WHEN NVL(E.EMBALAGEM_PLASTICA, 0) = 1"
                     "       THEN NVL(:P_CAIXAS, 0) * NVL(E.PESO_EMBALAGEM_PLASTICA, 0)"
                     "            * CASE WHEN NVL(E.QUANTIDADE_EMBALAGEM_PLASTICA, 0) > 0 THEN E.QUANTIDADE_EMBALAGEM_PLASTICA"
                     "                   ELSE NVL(:P_PECAS, 0) END"
                     "       ELSE 0 END, 3)"
                     "  FROM KESTO_VEN.PRODUTO P"
                     "  LEFT JOIN KESTO_VEN.EMBALAGEM E ON E.CODIGO_EMBALAGEM = P.CODIGO_EMBALAGEM"
                     " WHERE P.SEQUENCIAL_PRODUTO = :P_SEQUENCIAL_PRODUTO")));
});

}  // namespace
}  // namespace erpdb_produto
