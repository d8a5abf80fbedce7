// The server's row trigger on received boxes: a received box becomes an
// inbound lot (the lot its label and its pallet are read from) and takes its
// expected box; taking the box out of the reception undoes both. Like every
// hook, it fails on request in tests (by its name), and a failure leaves the
// statement's row unwritten.

#include "platform/engine/Routines.h"
#include "platform/engine/SqlFunctions.h"

namespace erpdb_item_recepcao {
namespace {

using engine::RowChange;
using engine::Session;

void CriaLoteEntrada(Session& s, const RowChange& row) {
  const Variant id = row.New(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"));
  // The sequence is drawn straight from the session: inside a row hook a
  // statement that draws it would need a rollback point of its own, which
  // the running statement does not allow.
  auto* host = dynamic_cast<engine::FunctionHost*>(&s);
  if (!host) throw engine::OracleError(20001, QStringLiteral("KESTO_PCP.SQ_LOTE_ENTRADA indisponível"));
  const Variant lote = host->NextVal(QStringLiteral("KESTO_PCP.SQ_LOTE_ENTRADA"));
  s.Execute(QStringLiteral(
                "INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, DATA_PRODUCAO,"
                " DATA_VALIDADE, DATA_ABATE, PESO, QUANTIDADE, TARA_TOTAL, TARA_EMBALAGEM, TARA_CAIXA, ID_IDIOMA,"
                " CODIGO_SIF, ID_PALLET, NOME_TERMINAL, ID_GANCHEIRA, ID_RECEPCAO_ORIGEM, ID_ITEM_RECEPCAO_PRODUTO,"
                " CANCELADO, EXPEDIDO)"
                " VALUES (:ID_LOTE_ENTRADA, :NUMERO_CAIXA, :SEQUENCIAL_PRODUTO, :DATA_PRODUCAO,"
                " :DATA_VALIDADE, :DATA_ABATE, :PESO, :QUANTIDADE, :TARA_TOTAL, :TARA_EMBALAGEM, :TARA_CAIXA, :ID_IDIOMA,"
                " :SIF, :ID_PALLET, :NOME_TERMINAL, :ID_GANCHEIRA, :ID_RECEPCAO_PRODUTO, :ID_ITEM_RECEPCAO_PRODUTO, 0, 0)"),
            {{QStringLiteral("ID_LOTE_ENTRADA"), lote},
             {QStringLiteral("NUMERO_CAIXA"), row.New(QStringLiteral("NUMERO_CAIXA"))},
             {QStringLiteral("SEQUENCIAL_PRODUTO"), row.New(QStringLiteral("SEQUENCIAL_PRODUTO"))},
             {QStringLiteral("DATA_PRODUCAO"), row.New(QStringLiteral("DATA_PRODUCAO"))},
             {QStringLiteral("DATA_VALIDADE"), row.New(QStringLiteral("DATA_VALIDADE"))},
             {QStringLiteral("DATA_ABATE"), row.New(QStringLiteral("DATA_ABATE"))},
             {QStringLiteral("PESO"), row.New(QStringLiteral("PESO"))},
             {QStringLiteral("QUANTIDADE"), row.New(QStringLiteral("QUANTIDADE"))},
             {QStringLiteral("TARA_TOTAL"), row.New(QStringLiteral("TARA_TOTAL"))},
             {QStringLiteral("TARA_EMBALAGEM"), row.New(QStringLiteral("TARA_EMBALAGEM"))},
             {QStringLiteral("TARA_CAIXA"), row.New(QStringLiteral("TARA_CAIXA"))},
             {QStringLiteral("ID_IDIOMA"), row.New(QStringLiteral("ID_IDIOMA"))},
             {QStringLiteral("SIF"), row.New(QStringLiteral("SIF"))},
             {QStringLiteral("ID_PALLET"), row.New(QStringLiteral("ID_PALLET"))},
             {QStringLiteral("NOME_TERMINAL"), row.New(QStringLiteral("NOME_TERMINAL"))},
             {QStringLiteral("ID_GANCHEIRA"), row.New(QStringLiteral("ID_GANCHEIRA"))},
             {QStringLiteral("ID_RECEPCAO_PRODUTO"), row.New(QStringLiteral("ID_RECEPCAO_PRODUTO"))},
             {QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"), id}});
}

// The header company's first untaken expected box of the number.
void MarcaCaixaEsperada(Session& s, const RowChange& row) {
  s.Execute(QStringLiteral(
                "UPDATE KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM"
                " WHERE ID_CONSISTENCIA_ITEM_RECEPCAO = (SELECT MIN(C.ID_CONSISTENCIA_ITEM_RECEPCAO)"
                "   FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO C, KESTO_VEN.RECEPCAO_PRODUTO R"
                "  WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO AND C.NUMERO_CAIXA = :NUMERO_CAIXA"
                "    AND C.CODIGO_EMPRESA_DESTINO = R.CODIGO_EMPRESA AND C.ID_ITEM_RECEPCAO_PRODUTO IS NULL)"),
            {{QStringLiteral("ID_ITEM"), row.New(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"))},
             {QStringLiteral("ID_RECEPCAO"), row.New(QStringLiteral("ID_RECEPCAO_PRODUTO"))},
             {QStringLiteral("NUMERO_CAIXA"), row.New(QStringLiteral("NUMERO_CAIXA"))}});
}

bool SemCodigoBarras(Session& s, const Variant& produto) {
  if (produto.IsClear()) return false;
  engine::Result q = s.Execute(QStringLiteral("SELECT NVL(SEM_CODIGO_BARRAS, 0) FROM KESTO_VEN.PRODUTO"
                                              " WHERE SEQUENCIAL_PRODUTO = :PRODUTO"),
                               {{QStringLiteral("PRODUTO"), produto}});
  return !q.rows.empty() && q.rows[0][0].AsInteger() == 1;
}

void Desfaz(Session& s, const RowChange& row) {
  const Variant id = row.Old(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"));
  s.Execute(QStringLiteral("DELETE FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID"),
            {{QStringLiteral("ID"), id}});
  s.Execute(QStringLiteral("UPDATE KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET ID_ITEM_RECEPCAO_PRODUTO = NULL"
                           " WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID"),
            {{QStringLiteral("ID"), id}});
}

engine::RoutineRegistrar itemRecepcaoRegistrar([](engine::RoutineRegistry& r) {
  engine::RowHookDef hook;
  hook.name = QStringLiteral("KESTO_VEN.TRG_ITEM_RECEPCAO_PRODUTO");
  hook.table = QStringLiteral("KESTO_VEN.ITEM_RECEPCAO_PRODUTO");
  hook.events = RowChange::Insert | RowChange::Delete;
  hook.body = [](Session& s, const RowChange& row) {
    if (row.event == RowChange::Delete) {
      Desfaz(s, row);
      return;
    }
    if (!SemCodigoBarras(s, row.New(QStringLiteral("SEQUENCIAL_PRODUTO")))) CriaLoteEntrada(s, row);
    MarcaCaixaEsperada(s, row);
  };
  r.RegisterRowHook(std::move(hook));
});

}  // namespace
}  // namespace erpdb_item_recepcao
