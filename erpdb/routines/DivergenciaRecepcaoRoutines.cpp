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
// Like every registered routine, each fails on request in tests
// (Database::SetRoutineFailure).

#include <QMap>
#include <cmath>

#include "platform/engine/Routines.h"

namespace erpdb_divergencia_recepcao {
namespace {

using engine::Result;
using engine::RoutineDef;
using engine::RoutineParam;
using engine::Session;
using engine::TableRows;

// Receptions with their entry invoices; the caller adds its filter.
const QString kRecepcoesComNota = QStringLiteral(
    "SELECT R.ID_RECEPCAO_PRODUTO, NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.SERIE"
    "  FROM KESTO_VEN.RECEPCAO_PRODUTO R, KESTO_MAT.NOTA_ENTRADA NE"
    " WHERE (NE.SEQUENCIAL_NOTA_ENTRADA = R.SEQUENCIAL_NOTA_ENTRADA"
    "        OR (R.SEQUENCIAL_NOTA_ENTRADA IS NULL AND NE.NOTA_ENTRADA = R.NUMERO_NOTA_ENTRADA AND NE.SERIE = R.SERIE"
    "            AND NE.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
    "            AND NE.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM KESTO_MAT.FORNECEDOR F"
    "                                          WHERE F.ID_ENTIDADE = R.ID_ENTIDADE)))");

double Numero(const Variant& v) { return v.IsClear() ? 0 : v.AsDouble(); }
// Sums of weights kept to the ten-thousandth, so that no float rest shows as a difference.
double Arredonda(double v) { return std::round(v * 10000) / 10000; }

struct Material {
  double qtdeNota = 0, pesoNota = 0, qtdeRecepcao = 0, pesoRecepcao = 0;
  int aplicacaoDireta = 0;
  bool naNota = false;
  double DiferencaQtde() const { return Arredonda(qtdeNota - qtdeRecepcao); }
  double DiferencaPeso() const { return Arredonda(pesoNota - pesoRecepcao); }
  bool Diverge() const { return DiferencaQtde() != 0 || DiferencaPeso() != 0; }
};
using Materiais = QMap<QString, Material>;

void SomaNota(Session& s, const Variant& sequencialNota, Materiais& m) {
  const Result r = s.Execute(QStringLiteral("SELECT CODIGO_MATERIAL, SUM(NVL(QUANTIDADE, 0)), SUM(NVL(PESO, 0)),"
                                            "       MAX(NVL(APLICACAO_DIRETA, 0))"
                                            "  FROM KESTO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"
                                            " GROUP BY CODIGO_MATERIAL"),
                             {{QStringLiteral("NOTA"), sequencialNota}});
  for (const auto& row : r.rows) {
    Material& x = m[row[0].AsString()];
    x.qtdeNota += Numero(row[1]);
    x.pesoNota += Numero(row[2]);
    x.aplicacaoDireta = std::max(x.aplicacaoDireta, int(Numero(row[3])));
    x.naNota = true;
  }
}

void SomaRecepcao(Session& s, const Variant& idRecepcao, Materiais& m) {
  const Result r = s.Execute(
      QStringLiteral("SELECT NVL(P.CODIGO_MATERIAL, P.CODIGO_PRODUTO), SUM(NVL(I.QUANTIDADE, 0)), SUM(NVL(I.PESO, 0))"
                     "  FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I, KESTO_VEN.PRODUTO P"
                     " WHERE I.ID_RECEPCAO_PRODUTO = :ID AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                     " GROUP BY NVL(P.CODIGO_MATERIAL, P.CODIGO_PRODUTO)"
                     " UNION ALL "
                     "SELECT CODIGO_MATERIAL, SUM(NVL(QUANTIDADE, 0)), SUM(NVL(PESO, 0))"
                     "  FROM KESTO_VEN.ITEM_RECEPCAO_MATERIAL WHERE ID_RECEPCAO_PRODUTO = :ID"
                     " GROUP BY CODIGO_MATERIAL"),
      {{QStringLiteral("ID"), idRecepcao}});
  for (const auto& row : r.rows) {
    Material& x = m[row[0].AsString()];
    x.qtdeRecepcao += Numero(row[1]);
    x.pesoRecepcao += Numero(row[2]);
  }
}

// The product code and description that name a material.
std::pair<Variant, Variant> ProdutoDoMaterial(Session& s, const QString& material) {
  const Result r = s.Execute(QStringLiteral("SELECT CODIGO_PRODUTO, DESCRICAO FROM KESTO_VEN.PRODUTO"
                                            " WHERE SEQUENCIAL_PRODUTO = NVL((SELECT MIN(SEQUENCIAL_PRODUTO) FROM KESTO_VEN.PRODUTO"
                                            "                                  WHERE CODIGO_MATERIAL = :MATERIAL),"
                                            "                                (SELECT MIN(SEQUENCIAL_PRODUTO) FROM KESTO_VEN.PRODUTO"
                                            "                                  WHERE CODIGO_PRODUTO = :MATERIAL))"),
                             {{QStringLiteral("MATERIAL"), material}});
  if (r.rows.empty()) return {Variant(material), Variant(material)};
  return {r.rows[0][0], r.rows[0][1]};
}

Variant Texto(const QString& s) { return s.isEmpty() ? Variant::Null() : Variant(s); }

QString ComoResolver(const Material& x) {
  const double d = x.DiferencaPeso() != 0 ? x.DiferencaPeso() : x.DiferencaQtde();
  if (d > 0) return QStringLiteral("Emitir NF de devolução");
  if (d < 0) return QStringLiteral("Solicitar NF complementar");
  return {};
}

RoutineParam Parametro(const char* nome) {
  RoutineParam p;
  p.name = QString::fromLatin1(nome);
  return p;
}

std::vector<engine::TableColumn> Colunas(std::initializer_list<std::pair<const char*, const char*>> nomes) {
  std::vector<engine::TableColumn> c;
  for (const auto& [nome, tipo] : nomes) c.push_back({QString::fromLatin1(nome), QString::fromLatin1(tipo)});
  return c;
}

const char* const kQuantidade = "NUMBER(15,4)";

TableRows DivergenciaRecepcao(Session& s, const std::vector<Variant>& a) {
  const Variant id = a[1].IsClear() ? Variant(std::int64_t(0)) : a[1];
  const Result recepcoes = s.Execute(kRecepcoesComNota +
                                         QStringLiteral("   AND R.CODIGO_EMPRESA = :EMPRESA"
                                                        "   AND (:ID = 0 OR R.ID_RECEPCAO_PRODUTO = :ID)"
                                                        "   AND TRUNC(R.DATA_RECEPCAO) BETWEEN TRUNC(:INICIAL) AND TRUNC(:FINAL)"
                                                        " ORDER BY R.ID_RECEPCAO_PRODUTO"),
                                     {{QStringLiteral("EMPRESA"), a[0]},
                                      {QStringLiteral("ID"), id},
                                      {QStringLiteral("INICIAL"), a[2]},
                                      {QStringLiteral("FINAL"), a[3]}});
  TableRows rows;
  for (const auto& rec : recepcoes.rows) {
    Materiais m;
    SomaNota(s, rec[1], m);
    SomaRecepcao(s, rec[0], m);
    bool diverge = false;
    for (auto it = m.begin(); it != m.end();) {
      if (it->naNota && it->aplicacaoDireta == 1) {
        it = m.erase(it);
        continue;
      }
      diverge = diverge || it->Diverge();
      ++it;
    }
    const Variant zero(0.0);
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
      const Material& x = it.value();
      const auto [codigo, descricao] = ProdutoDoMaterial(s, it.key());
      rows.push_back({rec[2], rec[3], rec[0], rec[1], Variant(diverge ? QStringLiteral("SIM") : QStringLiteral("NÃO")),
                      Variant(it.key()), codigo, descricao, zero, Variant(Arredonda(x.qtdeNota)), Variant(Arredonda(x.pesoNota)),
                      Variant(Arredonda(x.qtdeRecepcao)), Variant(Arredonda(x.pesoRecepcao)), zero, zero, zero, zero, zero,
                      zero, Variant(x.DiferencaQtde()), Variant(x.DiferencaPeso()), Texto(ComoResolver(x))});
    }
  }
  return rows;
}

TableRows DivergenciaNota(Session& s, const std::vector<Variant>& a) {
  const Result recepcoes = s.Execute(kRecepcoesComNota + QStringLiteral("   AND NE.SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                                     {{QStringLiteral("NOTA"), a[0]}});
  Materiais m;
  SomaNota(s, a[0], m);
  for (const auto& rec : recepcoes.rows) SomaRecepcao(s, rec[0], m);
  TableRows rows;
  for (auto it = m.cbegin(); it != m.cend(); ++it) {
    const Material& x = it.value();
    rows.push_back({a[0], Variant(it.key()), ProdutoDoMaterial(s, it.key()).second, Variant(std::int64_t(x.aplicacaoDireta)),
                    Variant(Arredonda(x.qtdeNota)), Variant(Arredonda(x.pesoNota)), Variant(Arredonda(x.qtdeRecepcao)),
                    Variant(Arredonda(x.pesoRecepcao)), Variant(x.DiferencaQtde()), Variant(x.DiferencaPeso())});
  }
  return rows;
}

engine::RoutineRegistrar divergenciaRegistrar([](engine::RoutineRegistry& r) {
  RoutineDef recepcao;
  recepcao.name = QStringLiteral("KESTO_VEN.PKG_RECEPCAO_PRODUTO.PPL_DIVERGENCIA_RECEPCAO");
  recepcao.params = {Parametro("P_CODIGO_EMPRESA"), Parametro("P_ID_RECEPCAO_PRODUTO"), Parametro("P_DATA_INICIAL"),
                     Parametro("P_DATA_FINAL")};
  recepcao.function = true;
  recepcao.columns = Colunas({{"NOTA_ENTRADA", "NUMBER(10)"},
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
                              {"COMO_RESOLVER", "VARCHAR2(100)"}});
  recepcao.rows = [](Session& s, std::vector<Variant>& a) { return DivergenciaRecepcao(s, a); };
  r.Register(recepcao);

  RoutineDef nota;
  nota.name = QStringLiteral("KESTO_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA");
  nota.params = {Parametro("P_SEQUENCIAL_NOTA_ENTRADA")};
  nota.function = true;
  nota.columns = Colunas({{"SEQUENCIAL_NOTA_ENTRADA", "NUMBER(10)"},
                          {"CODIGO_MATERIAL", "VARCHAR2(20)"},
                          {"DESCRICAO_MATERIAL", "VARCHAR2(120)"},
                          {"APLICACAO_DIRETA", "NUMBER(1)"},
                          {"QTDE_NOTA", kQuantidade},
                          {"PESO_NOTA", kQuantidade},
                          {"QTDE_RECEPCAO", kQuantidade},
                          {"PESO_RECEPCAO", kQuantidade},
                          {"DIFERENCA_QTDE", kQuantidade},
                          {"DIFERENCA_PESO", kQuantidade}});
  nota.rows = [](Session& s, std::vector<Variant>& a) { return DivergenciaNota(s, a); };
  r.Register(nota);
});

}  // namespace
}  // namespace erpdb_divergencia_recepcao
