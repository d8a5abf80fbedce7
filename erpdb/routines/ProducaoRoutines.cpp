// The stored routines of KESTO_PCP that the production steps of the label job
// call. Each does the least the system relies on.

#include "platform/engine/Routines.h"

namespace {

using engine::RoutineDef;
using engine::RoutineParam;
using engine::RoutineRegistry;
using engine::Session;

engine::RoutineRegistrar producaoRegistrar([](RoutineRegistry& r) {
  // Set while a label job deletes the inbound lot of a box it could not
  // label, with the motive: the server's lot triggers read them.
  r.DeclareVariable(QStringLiteral("KESTO_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO"), Variant(std::int64_t(0)));
  r.DeclareVariable(QStringLiteral("KESTO_PCP.PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO"), Variant::Null());

  // Books one stock movement of a lot (its weight and pieces) of the given
  // kind, dated now.
  RoutineDef incluir;
  incluir.name = QStringLiteral("KESTO_PCP.PKG_CONTA_CORRENTE_LOTE.INCLUIR");
  RoutineParam lote, tipo;
  lote.name = QStringLiteral("P_ID_LOTE_ENTRADA");
  tipo.name = QStringLiteral("P_TIPO");
  incluir.params = {lote, tipo};
  incluir.body = [](Session& s, std::vector<Variant>& a) {
    s.Execute(QStringLiteral("INSERT INTO KESTO_PCP.CONTA_CORRENTE_LOTE (ID_CONTA_CORRENTE_LOTE, ID_LOTE_ENTRADA, DATA, "
                             "TIPO, PESO, QUANTIDADE) SELECT KESTO_PCP.SQ_CONTA_CORRENTE_LOTE.NEXTVAL, ID_LOTE_ENTRADA, "
                             "SYSDATE, :TIPO, PESO, QUANTIDADE FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID"),
              {{QStringLiteral("TIPO"), a[1]}, {QStringLiteral("ID"), a[0]}});
    return Variant::Null();
  };
  r.Register(std::move(incluir));

  // The state the production control gives an order ("Iniciada", ...); an
  // order without one is "Não Iniciada", an unknown order Null. The label
  // job's SQL calls it, so it is defined in SQL for both storages.
  r.Register(engine::SqlFunction(QStringLiteral("KESTO_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP"),
                                 {{QStringLiteral("P_ID_TABELA_PCP"), QStringLiteral("NUMBER")}}, QStringLiteral("VARCHAR2"),
                                 QStringLiteral("SELECT NVL(SITUACAO_PRODUCAO, 'Não Iniciada') FROM KESTO_PCP.TABELA_PCP"
                                                " WHERE ID_TABELA_PCP = :P_ID_TABELA_PCP")));
});

}  // namespace
