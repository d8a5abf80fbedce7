#pragma once
// TF_Recepcao_Produto_Quantidade_Etiqueta ("Informe a Quantidade de
// Etiquetas...."): in a standard-weight reception with label printing ticked,
// asks how many labelled boxes to generate and generates them one by one, each
// through the detail form's weighing, which numbers, records and labels one
// box. The quantity is capped by the company's QUANTIDADE_MAX_ETIQ_MULTIPLA
// (0 or none: no cap). The detail form creates it for one use, shows it
// modally and releases it; "&Imprimir" (Enter) generates and leaves it open,
// "&Cancela" (Esc) closes it.

#include <functional>

#include "framework/C_Filter5.h"
#include "platform/ui/NumEdit.h"

class TF_Recepcao_Produto_Detalhe;
class TQuery;
class TDataSet;

class TF_Recepcao_Produto_Quantidade_Etiqueta : public TFilter5 {
  Q_OBJECT
 public:
  // owner: the detail form whose weighing runs once per label and whose
  // "Detalhes" the "&Detalhe" button shows.
  explicit TF_Recepcao_Produto_Quantidade_Etiqueta(TF_Recepcao_Produto_Detalhe* owner);

  TLabel* lblQtdEtq;
  TNumEdit* nedQtdEtq;  // "Quantidade", whole numbers
  TGauge* Gauge1;
  TStatusBar* BarEtiquetas;
  TToolButton* SpeedButton3;  // "&Detalhe" (SpeedButton2 "&Imprimir", SpeedButton1 "&Cancela")
  TMenuItem* Imprimir1;       // Enter
  TMenuItem* Cancela1;        // Esc
  TQuery* Q_Parametros;       // QUANTIDADE_MAX_ETIQ_MULTIPLA of the company

  // One labelled box; false stops the generation. Runs the detail form's
  // ExecutaPesagemProduto unless replaced.
  std::function<bool()> GeraEtiqueta;

  // The cap read at show (0: none).
  int QuantidadeMaxima() const { return quantidadeMaxima_; }

  void FormShow(TObject* Sender);
  void Q_ParametrosBeforeOpen(TDataSet& DataSet);
  void Q_ParametrosAfterOpen(TDataSet& DataSet);
  void nedQtdEtqExit(TObject* Sender);
  // "&Imprimir": the generation loop; the dialog stays open.
  void SpeedButton2Click(TObject* Sender) override;
  void SpeedButton1Click(TObject* Sender) override;
  void SpeedButton3Click(TObject* Sender);

 private:
  TF_Recepcao_Produto_Detalhe* detalhe_;
  int quantidadeMaxima_ = 0;
};
