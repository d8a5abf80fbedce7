#include "reception/U_Recepcao_Produto_Quantidade_Etiqueta.h"

#include "platform/data/DBTables.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

TF_Recepcao_Produto_Quantidade_Etiqueta::TF_Recepcao_Produto_Quantidade_Etiqueta(TF_Recepcao_Produto_Detalhe* owner)
    : TFilter5(owner), detalhe_(owner) {
  setObjectName(QStringLiteral("F_Recepcao_Produto_Quantidade_Etiqueta"));
  SetCaption(QStringLiteral("Informe a Quantidade de Etiquetas...."));
  lblQtdEtq = new TLabel(this, QStringLiteral("lblQtdEtq"), QStringLiteral("Quantidade"));
  nedQtdEtq = new TNumEdit(this);
  nedQtdEtq->setObjectName(QStringLiteral("nedQtdEtq"));
  nedQtdEtq->SetDecimals(0);
  Gauge1 = new TGauge(this, QStringLiteral("Gauge1"));
  BarEtiquetas = new TStatusBar(this, QStringLiteral("BarEtiquetas"));
  SpeedButton3 = CriaBotaoBarra(ToolBar1, QStringLiteral("SpeedButton3"), QStringLiteral("&Detalhe"));
  Imprimir1 = nullptr;
  Cancela1 = nullptr;
  Q_Parametros = nullptr;
  GeraEtiqueta = [this] { return detalhe_ && detalhe_->ExecutaPesagemProduto(); };
}

void TF_Recepcao_Produto_Quantidade_Etiqueta::FormShow(TObject*) {}
void TF_Recepcao_Produto_Quantidade_Etiqueta::Q_ParametrosBeforeOpen(TDataSet&) {}
void TF_Recepcao_Produto_Quantidade_Etiqueta::Q_ParametrosAfterOpen(TDataSet&) {}
void TF_Recepcao_Produto_Quantidade_Etiqueta::nedQtdEtqExit(TObject*) {}
void TF_Recepcao_Produto_Quantidade_Etiqueta::SpeedButton2Click(TObject*) {}
void TF_Recepcao_Produto_Quantidade_Etiqueta::SpeedButton1Click(TObject* Sender) { TFilter5::SpeedButton1Click(Sender); }
void TF_Recepcao_Produto_Quantidade_Etiqueta::SpeedButton3Click(TObject*) {}
