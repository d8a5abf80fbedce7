#pragma once
// TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor ("Etiqueta do Fornecedor"):
// the operator completes what a supplier's label did not give. The detail
// form creates it for one label, fills all seven values, enables (yellow)
// only the edits whose value is missing and shows it modally; "&Ok-F9"
// checks the enabled edits and the product and sets Confirmado,
// "&Cancelar-F10" leaves it cleared.

#include "framework/C_Form5.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor(QObject* owner);

  bool Confirmado = false;
  // The header's entity: the product search lists its supplier codes.
  Variant CodigoEntidade;

  TToolButton* B_Ok;  // "&Ok-F9"; B_Sair is "&Cancelar-F10"
  TLabel* lblTitProduto;
  TEdit* edtProduto;
  TLabel* lblProduto;  // the product's description
  TLabel* lblDataProducao;
  TDateEdit* edtDataProducao;
  TLabel* lblDataValidade;
  TDateEdit* edtDataValidade;
  TLabel* lblPesoLiquido;
  TEdit* edtPesoLiquido;
  TLabel* lblPesoBruto;
  TEdit* edtPesoBruto;
  TLabel* lblQuantidade;
  TEdit* edtQuantidade;
  TLabel* lblTaraTotal;
  TEdit* edtTaraTotal;
  // "F2" to "F8": each focuses its edit; "F2" also searches the products.
  TSpeedButton* B_Produto;
  TSpeedButton* B_DataProducao;
  TSpeedButton* B_DataValidade;
  TSpeedButton* B_PesoLiquido;
  TSpeedButton* B_PesoBruto;
  TSpeedButton* B_Quantidade;
  TSpeedButton* B_TaraTotal;

  // The numbers of the edits (0 when an edit holds no number).
  double PesoLiquido() const;
  double PesoBruto() const;
  double Quantidade() const;
  double TaraTotal() const;
  static void EscreveNumero(TEdit* edit, double valor);

  void FormShow(TObject* Sender);
  void B_OkClick(TObject* Sender);
  void B_SairClick(TObject* Sender) override;
  void B_ProdutoClick(TObject* Sender);
  void edtProdutoExit(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
};
