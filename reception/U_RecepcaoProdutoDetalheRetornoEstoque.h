#pragma once
// TF_RecepcaoProdutoDetalheRetornoEstoque: the detail form of a reception of
// type "N" (return to stock). The list form creates it once and hands it its
// current header (its MainTable is the list's header dataset; the header
// controls are bound to the list's DS_MainTable).
//
// This unit holds what the list form works with: the panels and buttons it
// enables or disables for the header it hands over.

#include "framework/C_DetailGrid5.h"
#include "reception/PaineisRecepcao.h"

class TF_RecepcaoProdutoDetalheRetornoEstoque : public TF_DetailGrid5 {
  Q_OBJECT
 public:
  explicit TF_RecepcaoProdutoDetalheRetornoEstoque(QObject* owner);

  TPanel* pnlCabecalho;
  TPanel* pnlTopoCodBar;
  TGroupBox* GroupBoxPesagem;
  TButton* b_Detalhe;
  TButton* btnEstornar;
};
