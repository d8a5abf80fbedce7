// The reception detail form's header lookups: the search of each reference
// field, its exit check and the document rules.

#include "reception/U_Recepcao_Produto_Detalhe.h"

#include "platform/data/DBTables.h"
#include "platform/rtl/SysUtils.h"

// Tells whether a packing list number is known in either of two places: the packing lists
// themselves or the consistency rows of received items. One hit is enough.
bool TF_Recepcao_Produto_Detalhe::ExisteRomaneio(double seqRomaneio) {
  TQuery q;
  // DUAL has a single row, so the query gives one row when either EXISTS holds and none otherwise.
  // However many consistency rows share the number, nothing more is fetched.
  q.SQL.Add(QStringLiteral("SELECT /*PRG #315*/ 1 FROM DUAL"));
  q.SQL.Add(QStringLiteral(" WHERE EXISTS (SELECT 1 FROM KESTO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)"));
  q.SQL.Add(QStringLiteral("    OR EXISTS (SELECT 1 FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO"));
  q.SQL.Add(QStringLiteral("                WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)"));
  // Both subqueries use the same placeholder name, and the value is given once, by that name.
  q.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsFloat(seqRomaneio);
  q.Open();
  // The row's content does not matter, just whether there is one. The query is local, so it goes
  // away with the return.
  return !q.IsEmpty();
}

// The variant for typed text. Blanks around the number are dropped, so " 1234 " is searched as
// 1234. An empty or non-numeric text answers false here and never reaches the database, so false
// means either "not a number" or "not found".
bool TF_Recepcao_Produto_Detalhe::ExisteRomaneio(const QString& numero) {
  double valor = 0;
  if (!TryStrToFloat(Trim(numero), valor)) return false;
  return ExisteRomaneio(valor);
}

void TF_Recepcao_Produto_Detalhe::B_EntidadeClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::B_PedidoClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::B_OrdemCompraClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::btnNotaClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::B_AlmoxarifadoClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::SpeedButton1Click(TObject*) {}
void TF_Recepcao_Produto_Detalhe::b_DestinoClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::btnRomaneioClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::btnOvExportacaoClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::btnPedLocalClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::btnPedidoVendaClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::btnPesagemClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::btnProcedenciaClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::SpeedButton4Click(TObject*) {}
void TF_Recepcao_Produto_Detalhe::btnLayoutEtiquetaClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::b_PsqidiomaClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::DBEdit1Exit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::DBEdit1KeyDown(TObject*, Word&, TShiftState) {}
void TF_Recepcao_Produto_Detalhe::DBEdit3Exit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::DBEdit5Exit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::dbAlmoxarifadoExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::dbDestinoExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::DBEditCategoriaExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::dbRomaneioExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::dbOvExportacaoExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::dbPedLocalExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edtPedidoVendaExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::ckbPedidoVendaClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edtPesagemExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::dbProcedenciaExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edtLayoutEtiquetaExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edtIdiomaExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::ValidaNumeroNotaTransferencia() {}
void TF_Recepcao_Produto_Detalhe::HabilitarNotaEntrada() {}
void TF_Recepcao_Produto_Detalhe::habilitaPesagemBalancao() {}
// The result is 0 for any supplier text.
int TF_Recepcao_Produto_Detalhe::RetornaSifFornecedor(const QString&) { return 0; }
// Answers false for any weight, so a caller never takes the path of a category found by weight
// range.
bool TF_Recepcao_Produto_Detalhe::CategoriaPorFaixaPeso(double) { return false; }
