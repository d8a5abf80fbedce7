// The server's pallet package (KESTO_PCP.PKG_PALLET) as far as the
// workstation relies on it:
//
// ALOCAR_PALLET(P_ID_PALLET, P_ID_ENDERECO_ALMOXARIFADO, P_ID_CAMARA) puts the
// pallet into the address and room and marks the address allocated (a "U",
// "C" or "L" alike). A
// pallet already in that address is accepted as it stands; an address that
// would hold more than it may (a "U" with another pallet, a "C" with all its
// places taken) is refused with an application error, so pallets read one
// after the other never overfill it, whatever the form checked on entry.
//
// DESALOCAR_PALLET(P_ID_PALLET) takes the pallet out of its address and room
// and unmarks an address it leaves empty (so does an allocation that moves
// a pallet from one address to another).
//
// ADICIONA_CAIXA_PALLET(P_ID_PALLET, P_ID_CAMARA, P_ID_LOTE_ENTRADA) puts the
// inbound lot on the pallet; an unknown pallet is an application error.
//
// Like every registered routine, each fails on request in tests
// (Database::SetRoutineFailure).

#include "platform/engine/Routines.h"

namespace erpdb_pallet {
namespace {

using engine::Result;
using engine::RoutineDef;
using engine::RoutineParam;
using engine::Session;

RoutineDef procedimentoPallet(const char* name, std::initializer_list<const char*> params, engine::RoutineBody body) {
  RoutineDef d;
  d.name = QString::fromLatin1(name);
  for (const char* param : params) {
    RoutineParam p;
    p.name = QString::fromLatin1(param);
    d.params.push_back(p);
  }
  d.body = std::move(body);
  return d;
}

QString idPallet(const Variant& v) { return v.IsClear() ? QString() : QString::number(v.AsInt64()); }

void exigePallet(Session& s, const Variant& pallet) {
  Result r = s.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.PALLET WHERE ID_PALLET = :ID"),
                       {{QStringLiteral("ID"), pallet}});
  if (pallet.IsClear() || r.rows[0][0].AsInteger() == 0)
    throw engine::OracleError(20001, QStringLiteral("Pallet %1 não encontrado.").arg(idPallet(pallet)));
}

// The address the pallet stands in now (Null when none).
Variant enderecoAtual(Session& s, const Variant& pallet) {
  Result r = s.Execute(QStringLiteral("SELECT ID_ENDERECO_ALMOXARIFADO FROM KESTO_PCP.PALLET WHERE ID_PALLET = :ID"),
                       {{QStringLiteral("ID"), pallet}});
  return r.rows.empty() ? Variant::Null() : r.rows[0][0];
}

// An address that no pallet stands in any more is free again.
void liberaEnderecoVazio(Session& s, const Variant& endereco) {
  if (endereco.IsClear()) return;
  s.Execute(QStringLiteral("UPDATE KESTO_MAT.ENDERECO_ALMOXARIFADO SET ALOCADO = 0 "
                           "WHERE ID_ENDERECO_ALMOXARIFADO = :ENDERECO AND NOT EXISTS "
                           "(SELECT 1 FROM KESTO_PCP.PALLET P WHERE P.ID_ENDERECO_ALMOXARIFADO = :ENDERECO)"),
            {{QStringLiteral("ENDERECO"), endereco}});
}

engine::RoutineRegistrar palletRegistrar([](engine::RoutineRegistry& r) {
  r.Register(procedimentoPallet(
      "KESTO_PCP.PKG_PALLET.ALOCAR_PALLET", {"P_ID_PALLET", "P_ID_ENDERECO_ALMOXARIFADO", "P_ID_CAMARA"},
      [](Session& s, std::vector<Variant>& a) {
        exigePallet(s, a[0]);
        Result end = s.Execute(QStringLiteral("SELECT TIPO_ENDERECO, NVL(NUMERO_POSICOES, 0), DESCRICAO "
                                              "FROM KESTO_MAT.ENDERECO_ALMOXARIFADO WHERE ID_ENDERECO_ALMOXARIFADO = :ID"),
                               {{QStringLiteral("ID"), a[1]}});
        if (end.rows.empty())
          throw engine::OracleError(20002, QStringLiteral("Endereço %1 não encontrado.").arg(idPallet(a[1])));
        // The pallets the address holds besides this one.
        Result outros = s.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.PALLET "
                                                 "WHERE ID_ENDERECO_ALMOXARIFADO = :ENDERECO AND ID_PALLET <> :PALLET"),
                                  {{QStringLiteral("ENDERECO"), a[1]}, {QStringLiteral("PALLET"), a[0]}});
        const QString tipo = end.rows[0][0].AsString();
        const std::int64_t ocupados = outros.rows[0][0].AsInt64();
        if ((tipo == u"U" && ocupados >= 1) || (tipo == u"C" && ocupados >= end.rows[0][1].AsInt64()))
          throw engine::OracleError(20003, QStringLiteral("Endereço %1 sem posição livre para o pallet %2.")
                                               .arg(end.rows[0][2].AsString(), idPallet(a[0])));
        const Variant anterior = enderecoAtual(s, a[0]);
        s.Execute(QStringLiteral("UPDATE KESTO_PCP.PALLET SET ID_ENDERECO_ALMOXARIFADO = :ENDERECO, ID_CAMARA = :CAMARA "
                                 "WHERE ID_PALLET = :PALLET"),
                  {{QStringLiteral("ENDERECO"), a[1]}, {QStringLiteral("CAMARA"), a[2]}, {QStringLiteral("PALLET"), a[0]}});
        // Allocated whatever the address's kind ("U", "C" or "L"): the
        // pallet lookup lists allocated addresses only.
        s.Execute(QStringLiteral("UPDATE KESTO_MAT.ENDERECO_ALMOXARIFADO SET ALOCADO = 1 "
                                   "WHERE ID_ENDERECO_ALMOXARIFADO = :ENDERECO"),
                  {{QStringLiteral("ENDERECO"), a[1]}});
        liberaEnderecoVazio(s, anterior);  // a pallet moved from another address
        return Variant::Null();
      }));

  r.Register(procedimentoPallet("KESTO_PCP.PKG_PALLET.DESALOCAR_PALLET", {"P_ID_PALLET"},
                                [](Session& s, std::vector<Variant>& a) {
                                  exigePallet(s, a[0]);
                                  const Variant endereco = enderecoAtual(s, a[0]);
                                  s.Execute(QStringLiteral("UPDATE KESTO_PCP.PALLET SET ID_ENDERECO_ALMOXARIFADO = NULL, "
                                                           "ID_CAMARA = NULL WHERE ID_PALLET = :ID"),
                                            {{QStringLiteral("ID"), a[0]}});
                                  liberaEnderecoVazio(s, endereco);
                                  return Variant::Null();
                                }));

  r.Register(procedimentoPallet("KESTO_PCP.PKG_PALLET.ADICIONA_CAIXA_PALLET", {"P_ID_PALLET", "P_ID_CAMARA", "P_ID_LOTE_ENTRADA"},
                                [](Session& s, std::vector<Variant>& a) {
                                  exigePallet(s, a[0]);
                                  s.Execute(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET ID_PALLET = :PALLET "
                                                           "WHERE ID_LOTE_ENTRADA = :LOTE"),
                                            {{QStringLiteral("PALLET"), a[0]}, {QStringLiteral("LOTE"), a[2]}});
                                  return Variant::Null();
                                }));
});

}  // namespace
}  // namespace erpdb_pallet
