// The server's functions the reception forms call beside the common packages:
// the company grant of the connected user, the remarks without their closing
// line breaks, and a warehouse's name.

#include "platform/engine/Routines.h"

namespace erpdb_recepcao {
namespace {

using engine::RoutineDef;
using engine::RoutineParam;
using engine::Session;

RoutineDef funcaoRecepcao(const char* name, const char* param, engine::ColumnKind returns, engine::RoutineBody body) {
  RoutineDef d;
  d.name = QString::fromLatin1(name);
  RoutineParam p;
  p.name = QString::fromLatin1(param);
  d.params = {p};
  d.function = true;
  d.returns = returns;
  d.body = std::move(body);
  return d;
}

engine::RoutineRegistrar recepcaoRegistrar([](engine::RoutineRegistry& r) {
  // 1 when the connected user (or PUBLIC) holds a grant for the company, else 0.
  r.Register(funcaoRecepcao(
      "KESTO.PERMISSAO_EMPRESA", "P_CODIGO_EMPRESA", engine::ColumnKind::Integer, [](Session& s, std::vector<Variant>& a) {
        if (a[0].IsClear()) return Variant(std::int64_t(0));
        engine::Result q = s.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.PERMISSAO_EMPRESA_USUARIO "
                                                    "WHERE CODIGO_EMPRESA = :EMPRESA AND USUARIO IN (:USUARIO, 'PUBLIC')"),
                                     {{QStringLiteral("EMPRESA"), a[0]}, {QStringLiteral("USUARIO"), s.User()}});
        return Variant(std::int64_t(q.rows[0][0].AsInteger() > 0 ? 1 : 0));
      }));

  // The text without the line breaks (CR and LF) at its end; Null stays Null.
  r.Register(
      funcaoRecepcao("KESTO.RETIRA_ENTER_FINAL", "P_TEXTO", engine::ColumnKind::Text, [](Session&, std::vector<Variant>& a) {
        if (a[0].IsClear()) return Variant::Null();
        QString texto = a[0].AsString();
        int fim = int(texto.size());
        while (fim > 0 && (texto[fim - 1] == u'\r' || texto[fim - 1] == u'\n')) --fim;
        texto.truncate(fim);
        return texto.isEmpty() ? Variant::Null() : Variant(texto);
      }));

  // A warehouse's name by its code; Null for an unknown code.
  r.Register(funcaoRecepcao("KESTO_MAT.DESCRICAO_ALMOXARIFADO", "P_CODIGO_ALMOXARIFADO", engine::ColumnKind::Text,
                            [](Session& s, std::vector<Variant>& a) {
                              engine::Result q = s.Execute(QStringLiteral("SELECT NOME FROM KESTO_MAT.ALMOXARIFADO "
                                                                          "WHERE CODIGO_ALMOXARIFADO = :CODIGO"),
                                                           {{QStringLiteral("CODIGO"), a[0]}});
                              return q.rows.empty() ? Variant::Null() : q.rows[0][0];
                            }));
});

}  // namespace
}  // namespace erpdb_recepcao
