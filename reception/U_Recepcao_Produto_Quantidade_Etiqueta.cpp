// The label-quantity dialog: how many labelled standard-weight boxes to
// generate, and their generation one by one.
//
// Each box is weighed, numbered, recorded and committed by the detail form's
// weighing before the next one starts; its label job starts after that
// commit and the dialog never waits for it. The cap is checked when the
// field is left and again when the generation starts, since Enter prints
// without leaving the field.

#include "reception/U_Recepcao_Produto_Quantidade_Etiqueta.h"

#include <cmath>

#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/sql/TextosLista.h"

TF_Recepcao_Produto_Quantidade_Etiqueta::TF_Recepcao_Produto_Quantidade_Etiqueta(TF_Recepcao_Produto_Detalhe* owner)
    : TFilter5(owner), detalhe_(owner) {
  setObjectName(QStringLiteral("F_Recepcao_Produto_Quantidade_Etiqueta"));
  SetCaption(QStringLiteral("Informe a Quantidade de Etiquetas...."));
  SetClientSize(360, 150);
  SpeedButton2->SetCaption(QStringLiteral("&Imprimir"));
  SpeedButton3 = CriaBotaoBarra(ToolBar1, QStringLiteral("SpeedButton3"), QStringLiteral("&Detalhe"));

  lblQtdEtq = new TLabel(this, QStringLiteral("lblQtdEtq"), QStringLiteral("Quantidade"));
  lblQtdEtq->SetBounds(12, 52, 90, 18);
  nedQtdEtq = new TNumEdit(this);
  nedQtdEtq->setObjectName(QStringLiteral("nedQtdEtq"));
  nedQtdEtq->SetDecimals(0);
  nedQtdEtq->SetShowSeparator(false);
  nedQtdEtq->setGeometry(110, 50, 100, 24);
  Gauge1 = new TGauge(this, QStringLiteral("Gauge1"));
  Gauge1->SetBounds(12, 86, 336, 20);
  BarEtiquetas = new TStatusBar(this, QStringLiteral("BarEtiquetas"));
  BarEtiquetas->SetSimplePanel(true);
  BarEtiquetas->SetBounds(0, 126, 360, 24);

  // Hidden menu items: Enter prints, Esc cancels.
  auto* menu = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
  Imprimir1 = menu->Add(QStringLiteral("Imprimir1"), QStringLiteral("Imprimir"), TextToShortCut(QStringLiteral("Enter")));
  Cancela1 = menu->Add(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), TextToShortCut(QStringLiteral("Esc")));
  Imprimir1->Visible = Cancela1->Visible = false;
  PopupMenu = menu;
  Imprimir1->OnClick = [this](TObject*) { SpeedButton2->Click(); };
  Cancela1->OnClick = [this](TObject*) { SpeedButton1->Click(); };

  Q_Parametros = new TQuery(this);
  Q_Parametros->setObjectName(QStringLiteral("Q_Parametros"));
  Q_Parametros->SQL.Assign(recepcao_sql::kMaximoEtiquetasMultiplas.Linhas());
  Q_Parametros->BeforeOpen = Bind(this, &TF_Recepcao_Produto_Quantidade_Etiqueta::Q_ParametrosBeforeOpen);
  Q_Parametros->AfterOpen = Bind(this, &TF_Recepcao_Produto_Quantidade_Etiqueta::Q_ParametrosAfterOpen);

  SpeedButton3->OnClick = Bind(this, &TF_Recepcao_Produto_Quantidade_Etiqueta::SpeedButton3Click);
  nedQtdEtq->OnExit = [this](QObject* sender) { nedQtdEtqExit(qobject_cast<TObject*>(sender)); };
  OnShow = Bind(this, &TF_Recepcao_Produto_Quantidade_Etiqueta::FormShow);
  GeraEtiqueta = [this] { return detalhe_ && detalhe_->ExecutaPesagemProduto(); };
}

void TF_Recepcao_Produto_Quantidade_Etiqueta::FormShow(TObject*) {
  Gauge1->SetProgress(0);
  SpeedButton1->SetEnabled(true);
  Q_Parametros->Close();
  Q_Parametros->Open();
  if (nedQtdEtq->isVisible() && nedQtdEtq->isEnabled()) nedQtdEtq->setFocus();
}

void TF_Recepcao_Produto_Quantidade_Etiqueta::Q_ParametrosBeforeOpen(TDataSet&) {
  TF_Recepcao_Produto* lista = detalhe_ ? detalhe_->Lista() : nullptr;
  Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(lista ? lista->EmpresaSelecionada() : Variant::Null());
}

void TF_Recepcao_Produto_Quantidade_Etiqueta::Q_ParametrosAfterOpen(TDataSet& DataSet) {
  TField* cap = DataSet.IsEmpty() ? nullptr : DataSet.FieldByName(QStringLiteral("QUANTIDADE_MAX_ETIQ_MULTIPLA"));
  quantidadeMaxima_ = cap && !cap->IsNull() ? cap->AsInteger() : 0;
  if (quantidadeMaxima_ != 0) nedQtdEtq->SetValue(quantidadeMaxima_);
}

// Whether the quantity is within the cap; otherwise the warning.
static bool QuantidadeEtiquetaPermitida(int maxima, double quantidade) {
  if (maxima == 0 || quantidade <= maxima) return true;
  recepcao_produto::MensagemAviso(QStringLiteral("A quantidade máxima de etiquetas múltiplas não pode exceder o valor de ") +
                                  QString::number(maxima) + QStringLiteral("!\rEste parâmetro está definido na guia Etiquetas."));
  return false;
}

void TF_Recepcao_Produto_Quantidade_Etiqueta::nedQtdEtqExit(TObject*) {
  if (!QuantidadeEtiquetaPermitida(quantidadeMaxima_, nedQtdEtq->Value())) Abort();
}

void TF_Recepcao_Produto_Quantidade_Etiqueta::SpeedButton2Click(TObject*) {
  if (!QuantidadeEtiquetaPermitida(quantidadeMaxima_, nedQtdEtq->Value())) {
    if (nedQtdEtq->isVisible() && nedQtdEtq->isEnabled()) nedQtdEtq->setFocus();
    return;
  }
  Gauge1->SetProgress(0);
  const int n = int(std::llround(nedQtdEtq->Value()));
  Gauge1->SetMaxValue(std::max(n, 0));
  for (int i = 1; i <= n; ++i) {
    Gauge1->SetProgress(i);
    bool gerou = false;
    try {
      gerou = GeraEtiqueta && GeraEtiqueta();
    } catch (const EAbort&) {
      // The weighing showed why it stopped.
    }
    if (!gerou) {
      BarEtiquetas->SetSimpleText(QStringLiteral("Falha ao gerar as etiquetas!"));
      return;
    }
    BarEtiquetas->SetSimpleText(QStringLiteral("Etiquetas geradas com sucesso!"));
  }
}

void TF_Recepcao_Produto_Quantidade_Etiqueta::SpeedButton1Click(TObject* Sender) { TFilter5::SpeedButton1Click(Sender); }

void TF_Recepcao_Produto_Quantidade_Etiqueta::SpeedButton3Click(TObject*) {
  if (detalhe_) detalhe_->b_DetalheClick(detalhe_->b_Detalhe);
}
