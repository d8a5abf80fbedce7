#pragma once
// TF_Recepcao_Produto_Detalhe_Item_Altera ("Detalhe Produtos Recepcionados"):
// changes the reception destination of one received box, the current row of
// the received-items list that owns it. F3 (or the button beside the code)
// searches the active destinations. Saving posts the row, which takes the
// destination's id for the code (an unknown code is refused), and applies it.

#include "framework/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"

class TF_Recepcao_Produto_Detalhe_Item;

class TF_Recepcao_Produto_Detalhe_Item_Altera : public TF_DetailGrid5 {
  Q_OBJECT
 public:
  explicit TF_Recepcao_Produto_Detalhe_Item_Altera(QObject* owner);

  TLabel* lblProduto;
  TLabel* lblDescricaoProduto;  // the product's code and name
  TLabel* lblNumeroCaixa;
  TDBText* txtNumeroCaixa;
  TLabel* lblPeso;
  TDBText* txtPeso;
  TLabel* lblQuantidade;
  TDBText* txtQuantidade;
  TLabel* lblDataProducao;
  TDBText* txtDataProducao;
  TLabel* lblDestino;
  TDBEdit* DBEdit5;  // CODIGO_DESTINO
  TButton* b_Destino;
  TDBText* txtDescricaoDestino;

  void FormShow(TObject* Sender) override;
  void b_DestinoClick(TObject* Sender);
  void DBEdit5KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void DBEdit5Exit(TObject* Sender);

 private:
  TF_Recepcao_Produto_Detalhe_Item* Itens() const;
};
