// The server's row trigger on received boxes: a received box becomes an
// inbound lot (the lot its label and its pallet are read from), unless its
// product is one without a barcode, and takes the header company's first
// untaken expected box of its number; taking the box out of the reception
// undoes both. The mark is written only while the expected box is untaken
// (read again at the write: on a server a box of another station may have
// taken it meanwhile, and keeps it). Defined in SQL, so the same statements
// run on both storages (on a server as its own trigger). Like every hook, it fails on request in
// tests (by its name), and a failure leaves the statement's row unwritten.

#include "platform/engine/Routines.h"

namespace erpdb_item_recepcao {
namespace {

engine::RoutineRegistrar itemRecepcaoRegistrar([](engine::RoutineRegistry& r) {
  engine::RowHookDef hook;
  hook.name = QStringLiteral("KESTO_VEN.TRG_ITEM_RECEPCAO_PRODUTO");
  hook.table = QStringLiteral("KESTO_VEN.ITEM_RECEPCAO_PRODUTO");
  hook.onInsert = {
      QStringLiteral(
          "INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, DATA_PRODUCAO,"
          " DATA_VALIDADE, DATA_ABATE, PESO, QUANTIDADE, TARA_TOTAL, TARA_EMBALAGEM, TARA_CAIXA, ID_IDIOMA,"
          " CODIGO_SIF, ID_PALLET, NOME_TERMINAL, ID_GANCHEIRA, ID_RECEPCAO_ORIGEM, ID_ITEM_RECEPCAO_PRODUTO,"
          " CANCELADO, EXPEDIDO)"
          " SELECT KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL, :NEW_NUMERO_CAIXA, :NEW_SEQUENCIAL_PRODUTO, :NEW_DATA_PRODUCAO,"
          " :NEW_DATA_VALIDADE, :NEW_DATA_ABATE, :NEW_PESO, :NEW_QUANTIDADE, :NEW_TARA_TOTAL, :NEW_TARA_EMBALAGEM,"
          " :NEW_TARA_CAIXA, :NEW_ID_IDIOMA, :NEW_SIF, :NEW_ID_PALLET, :NEW_NOME_TERMINAL, :NEW_ID_GANCHEIRA,"
          " :NEW_ID_RECEPCAO_PRODUTO, :NEW_ID_ITEM_RECEPCAO_PRODUTO, 0, 0 FROM DUAL"
          " WHERE NOT EXISTS (SELECT 1 FROM KESTO_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = :NEW_SEQUENCIAL_PRODUTO"
          "                      AND NVL(P.SEM_CODIGO_BARRAS, 0) = 1)"),
      QStringLiteral(
          "UPDATE KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET ID_ITEM_RECEPCAO_PRODUTO = :NEW_ID_ITEM_RECEPCAO_PRODUTO"
          " WHERE ID_ITEM_RECEPCAO_PRODUTO IS NULL AND ID_CONSISTENCIA_ITEM_RECEPCAO = (SELECT MIN(C.ID_CONSISTENCIA_ITEM_RECEPCAO)"
          "   FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO C, KESTO_VEN.RECEPCAO_PRODUTO R"
          "  WHERE R.ID_RECEPCAO_PRODUTO = :NEW_ID_RECEPCAO_PRODUTO AND C.NUMERO_CAIXA = :NEW_NUMERO_CAIXA"
          "    AND C.CODIGO_EMPRESA_DESTINO = R.CODIGO_EMPRESA AND C.ID_ITEM_RECEPCAO_PRODUTO IS NULL)"),
  };
  hook.onDelete = {
      QStringLiteral("DELETE FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = :OLD_ID_ITEM_RECEPCAO_PRODUTO"),
      QStringLiteral("UPDATE KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET ID_ITEM_RECEPCAO_PRODUTO = NULL"
                     " WHERE ID_ITEM_RECEPCAO_PRODUTO = :OLD_ID_ITEM_RECEPCAO_PRODUTO"),
  };
  r.RegisterRowHook(std::move(hook));
});

}  // namespace
}  // namespace erpdb_item_recepcao
