// The stored routines of KESTO_PCP that the workstation's device settings call.

#include "platform/engine/Routines.h"

namespace {

engine::RoutineRegistrar deviceRoutines([](engine::RoutineRegistry& r) {
  // Records the serial port found for a scale item.
  engine::RoutineDef setarPorta;
  setarPorta.name = QStringLiteral("KESTO_PCP.PKG_PARAMETRO_BALANCA_ITEM.SETAR_PORTA_SERIAL_BALANCA");
  for (const char* name : {"P_ID_PARAMETRO_BALANCA_ITEM", "P_PORTA"}) {
    engine::RoutineParam p;
    p.name = QString::fromLatin1(name);
    setarPorta.params.push_back(p);
  }
  setarPorta.body = [](engine::Session& s, std::vector<Variant>& a) {
    s.Execute(QStringLiteral("UPDATE KESTO_PCP.PARAMETRO_BALANCA_ITEM SET PORTA = :PORTA "
                             "WHERE ID_PARAMETRO_BALANCA_ITEM = :ID"),
              {{QStringLiteral("PORTA"), a[1]}, {QStringLiteral("ID"), a[0]}});
    return Variant::Null();
  };
  r.Register(std::move(setarPorta));
});

}  // namespace
