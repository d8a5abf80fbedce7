#pragma once
// TF_Recepcao_Produto_Detalhe: the reception detail form, on which one header
// of the reception list is completed and its boxes are received. The list
// form creates it once and hands it its current header (its MainTable is the
// list's header dataset; the header controls are bound to the list's
// DS_MainTable).
//
// This unit holds what the list form works with: the activity flag, the
// purchase-order requirement its header validation reads, the panels and
// buttons it enables for a header, the reception-date box, the warehouse and
// local export-order boxes it focuses, and the shipping-list lookup.

#include "framework/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "reception/PaineisRecepcao.h"

class TF_Recepcao_Produto_Detalhe : public TF_DetailGrid5 {
  Q_OBJECT
 public:
  explicit TF_Recepcao_Produto_Detalhe(QObject* owner);

  // True from the start of a show until the form closes.
  bool ativo = false;
  // OBRIGATORIO_ORDEM_COMPRA of the sales parameters: the purchase order is
  // required (1).
  int vObrigatorioOC = 0;

  TPanel* pnlCabecalho;
  TPanel* pnlTopoCodBar;
  TGroupBox* GroupBoxPesagem;
  TButton* b_Detalhe;
  TButton* btnEstornar;
  TLabel* lblDataRecepcao;
  TDBEdit* AdrockDBDateTimeEdit1;  // reception date ("Data Recepção")
  TLabel* lblAlmoxarifado;
  TDBEdit* dbAlmoxarifado;  // "Código Almoxarifado"
  TLabel* lblPedLocal;
  TDBEdit* dbPedLocal;  // SEQUENCIAL_PEDIDO_EXPORT_LOCAL

  // Whether the shipping list is known: a KESTO_VEN.ROMANEIO row or an
  // expected box of it.
  bool ExisteRomaneio(double seqRomaneio);
  // The same for a typed number; a text that is no number is no shipping list.
  bool ExisteRomaneio(const QString& numero);

  void FormShow(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
};
