// The server's functions the reception forms call beside the common packages:
// the company grant of the connected user, the remarks without their closing
// line breaks, and a warehouse's name. SQL calls each per row, so each is
// defined in SQL for both storages.

#include "platform/engine/Routines.h"

namespace erpdb_recepcao {
namespace {

engine::RoutineRegistrar recepcaoRegistrar([](engine::RoutineRegistry& r) {
  // 1 when the connected user (or PUBLIC) holds a grant for the company, else 0.
  r.Register(engine::SqlFunction(QStringLiteral("KESTO.PERMISSAO_EMPRESA"),
                                 {{QStringLiteral("P_CODIGO_EMPRESA"), QStringLiteral("NUMBER")}}, QStringLiteral("INTEGER"),
                                 QStringLiteral("SELECT CASE WHEN COUNT(*) > 0 THEN 1 ELSE 0 END FROM KESTO.PERMISSAO_EMPRESA_USUARIO"
                                                " WHERE CODIGO_EMPRESA = :P_CODIGO_EMPRESA AND USUARIO IN (USER, 'PUBLIC')")));

  // The text without the line breaks (CR and LF) at its end; Null stays Null.
  r.Register(engine::SqlFunction(QStringLiteral("KESTO.RETIRA_ENTER_FINAL"), {{QStringLiteral("P_TEXTO"), QStringLiteral("VARCHAR2")}},
                                 QStringLiteral("VARCHAR2"),
                                 QStringLiteral("SELECT RTRIM(:P_TEXTO, CHR(13) || CHR(10)) FROM DUAL")));

  // A warehouse's name by its code; Null for an unknown code.
  r.Register(engine::SqlFunction(QStringLiteral("KESTO_MAT.DESCRICAO_ALMOXARIFADO"),
                                 {{QStringLiteral("P_CODIGO_ALMOXARIFADO"), QStringLiteral("NUMBER")}}, QStringLiteral("VARCHAR2"),
                                 QStringLiteral("SELECT NOME FROM KESTO_MAT.ALMOXARIFADO"
                                                " WHERE CODIGO_ALMOXARIFADO = :P_CODIGO_ALMOXARIFADO")));
});

}  // namespace
}  // namespace erpdb_recepcao
