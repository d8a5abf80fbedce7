#pragma once
// TF_Recepcao_Produto_Detalhe_Item ("Produtos Recepcionados"): the boxes a
// reception received of one product, open pallets first and newest first,
// with their totals and averages. While the reception is open, staff with
// the right to reverse receptions delete boxes here (one, or a multiple
// selection, under the hook-rack and pallet rules) and change a box's
// reception destination (TF_Recepcao_Produto_Detalhe_Item_Altera).
//
// Each deleted box is committed on its own, so a selection that stops part
// way keeps the boxes deleted before the stop.

#include "reception/C_Recepcao_Produto_Detalhe_Item.h"

class TF_Recepcao_Produto_Detalhe_Item : public TCF_Recepcao_Produto_Detalhe_Item {
  Q_OBJECT
 public:
  explicit TF_Recepcao_Produto_Detalhe_Item(QObject* owner);
  ~TF_Recepcao_Produto_Detalhe_Item() override;

  TToolButton* B_Altera;    // "&Altera"
  TButton* b_seleciona;     // "Seleciona &Todos "
  TUpdateSQL* UpdateSQL1;
  // PERMITE_ESTORNAR_RECEPCAO (and the other flags) of the connected user.
  TQuery* Q_Funcionario;
  // Takes one box out (ID_ITEM_RECEPCAO_PRODUTO) and commits.
  TQuery* Q_Exclui_Item;

  // The product listed, as the destination dialog shows it.
  QString CodigoProduto;
  QString DescricaoProduto;

  // Lists the boxes of the reception and product; the header shows the
  // product's code and name.
  void Abre(const Variant& idRecepcao, const Variant& sequencialProduto, const QString& codigo,
            const QString& descricao);
  // Runs the list's statement again with the same reception and product.
  void Reabre();

  void FormShow(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void DBGrid1DblClick(TObject* Sender);
  void b_selecionaClick(TObject* Sender);
  void SelecionaTodos();
  void Q_Item_RecepcaoAfterOpen(TDataSet& DataSet);
  void Q_Item_RecepcaoBeforePost(TDataSet& DataSet);

 private:
  // Deletes the box of the current row; raises (a refusal silently) when it
  // must stay.
  void ExcluiCaixa();
};
