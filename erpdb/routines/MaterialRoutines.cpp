// The server's material lines of a reception, as the reception detail form
// records them.
//
// KESTO_VEN.PKG_ITEM_RECEPCAO_MATERIAL:
//   INCLUIR(P_ID_RECEPCAO_PRODUTO, P_CODIGO_MATERIAL, P_PESO, P_QUANTIDADE,
//     P_FORMA_ENTRADA) inserts one KESTO_VEN.ITEM_RECEPCAO_MATERIAL row with
//     the next KESTO_VEN.SQ_ITEM_RECEPCAO_MATERIAL, the values given, the
//     session's user and the server's time. A reception that does not exist
//     raises ORA-20001 and writes nothing.
//
// Like every registered routine, it fails on request in tests
// (Database::SetRoutineFailure).

#include "platform/engine/Routines.h"

namespace erpdb_material {
namespace {

using engine::Result;
using engine::Session;

void IncluirMaterial(Session& s, const std::vector<Variant>& a) {
  const Result cab = s.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :ID"),
                               {{QStringLiteral("ID"), a[0]}});
  if (cab.rows.empty() || cab.rows[0][0].AsInteger() == 0)
    throw engine::OracleError(20001, QStringLiteral("Recepção %1 não encontrada.").arg(a[0].AsString()));
  s.Execute(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_MATERIAL (ID_ITEM_RECEPCAO_MATERIAL, ID_RECEPCAO_PRODUTO,"
                           " CODIGO_MATERIAL, PESO, QUANTIDADE, FORMA_ENTRADA, USUARIO, DATA_INCLUSAO)"
                           " VALUES (KESTO_VEN.SQ_ITEM_RECEPCAO_MATERIAL.NEXTVAL, :RECEPCAO, :MATERIAL, :PESO, :QUANTIDADE,"
                           " :FORMA, USER, SYSDATE)"),
            {{QStringLiteral("RECEPCAO"), a[0]},
             {QStringLiteral("MATERIAL"), a[1]},
             {QStringLiteral("PESO"), a[2]},
             {QStringLiteral("QUANTIDADE"), a[3]},
             {QStringLiteral("FORMA"), a[4]}});
}

engine::RoutineRegistrar materialRegistrar([](engine::RoutineRegistry& r) {
  engine::RoutineDef d;
  d.name = QStringLiteral("KESTO_VEN.PKG_ITEM_RECEPCAO_MATERIAL.INCLUIR");
  for (const char* nome : {"P_ID_RECEPCAO_PRODUTO", "P_CODIGO_MATERIAL", "P_PESO", "P_QUANTIDADE", "P_FORMA_ENTRADA"}) {
    engine::RoutineParam p;
    p.name = QString::fromLatin1(nome);
    d.params.push_back(p);
  }
  d.body = [](Session& s, std::vector<Variant>& a) {
    IncluirMaterial(s, a);
    return Variant::Null();
  };
  r.Register(std::move(d));
});

}  // namespace
}  // namespace erpdb_material
