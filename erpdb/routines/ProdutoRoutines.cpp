// The server's product functions: the gross weight of a product's boxes.

#include <cmath>

#include "platform/engine/Routines.h"

namespace erpdb_produto {
namespace {

using engine::RoutineDef;
using engine::RoutineParam;
using engine::Session;

double NumeroOuZero(const Variant& v) { return v.IsClear() ? 0 : v.AsDouble(); }

// KESTO_VEN.PESO_BRUTO_PRODUTO (product, net weight, pieces, boxes): the
// gross weight of that many boxes of the product holding the net weight in
// all, in kg to the gram:
//   net + boxes * box weight
//       + boxes * wrappings * wrapping weight   (plastic-wrapped packagings)
// where a box takes QUANTIDADE_EMBALAGEM_PLASTICA wrappings, or one per
// piece (pieces count per box) when that is 0. Null arguments and columns
// count as 0; a product without packaging weighs its net weight; an unknown
// product gives Null. With net weight 0 the answer is the boxes' tare.
Variant PesoBrutoProduto(Session& s, std::vector<Variant>& a) {
  engine::Result q = s.Execute(
      QStringLiteral("SELECT NVL(E.PESO_EMBALAGEM, 0), NVL(E.EMBALAGEM_PLASTICA, 0), NVL(E.PESO_EMBALAGEM_PLASTICA, 0),"
                     " NVL(E.QUANTIDADE_EMBALAGEM_PLASTICA, 0)"
                     "  FROM KESTO_VEN.PRODUTO P"
                     "  LEFT JOIN KESTO_VEN.EMBALAGEM E ON E.CODIGO_EMBALAGEM = P.CODIGO_EMBALAGEM"
                     " WHERE P.SEQUENCIAL_PRODUTO = :PRODUTO"),
      {{QStringLiteral("PRODUTO"), a[0]}});
  if (q.rows.empty()) return Variant::Null();
  const auto& linha = q.rows[0];
  const double liquido = NumeroOuZero(a[1]), pecas = NumeroOuZero(a[2]), caixas = NumeroOuZero(a[3]);
  const double pesoCaixa = NumeroOuZero(linha[0]);
  double plastico = 0;
  if (NumeroOuZero(linha[1]) == 1) {
    const double porCaixa = NumeroOuZero(linha[3]) > 0 ? NumeroOuZero(linha[3]) : pecas;
    plastico = caixas * porCaixa * NumeroOuZero(linha[2]);
  }
  return Variant(std::round((liquido + caixas * pesoCaixa + plastico) * 1000) / 1000);
}

RoutineParam parametro(const char* nome) {
  RoutineParam p;
  p.name = QString::fromLatin1(nome);
  return p;
}

engine::RoutineRegistrar produtoRegistrar([](engine::RoutineRegistry& r) {
  RoutineDef d;
  d.name = QStringLiteral("KESTO_VEN.PESO_BRUTO_PRODUTO");
  d.params = {parametro("P_SEQUENCIAL_PRODUTO"), parametro("P_PESO_LIQUIDO"), parametro("P_PECAS"), parametro("P_CAIXAS")};
  d.function = true;
  d.returns = engine::ColumnKind::Float;
  d.body = PesoBrutoProduto;
  r.Register(std::move(d));
});

}  // namespace
}  // namespace erpdb_produto
