#include "labels/U_EtiquetasPendentes.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>

#include "framework/U_MensagemPadrao.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/rtl/Threads.h"

Q_LOGGING_CATEGORY(lcEtiquetasPendentes, "quorvane.labels.queue")

namespace {

bool HaJanelas() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

TF_EtiquetasPendentes::TF_EtiquetasPendentes(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("F_EtiquetasPendentes"));
  SetCaption(QStringLiteral("Impressão de etiquetas"));
  SetBorderStyle(TBorderStyle::bsDialog);
  Position = TPosition::poScreenCenter;
  SetClientSize(460, 170);

  lblContagem = new TLabel(this, QStringLiteral("lblContagem"));
  lblContagem->SetAutoSize(false);
  lblContagem->SetAlignment(TAlignment::taCenter);
  lblContagem->SetBounds(10, 14, 440, 36);
  lblContagem->Font().SetHeight(-22);
  lblContagem->Font().SetBold(true);

  lblAviso = new TLabel(this, QStringLiteral("lblAviso"));
  lblAviso->SetAutoSize(false);
  lblAviso->SetWordWrap(true);
  lblAviso->SetAlignment(TAlignment::taCenter);
  lblAviso->SetBounds(10, 56, 440, 54);
  lblAviso->SetCaption(QStringLiteral("As caixas já estão gravadas. Aguarde as etiquetas, ou cancele: a etiqueta em "
                                      "impressão termina e as demais não são impressas."));

  btnCancelar = new TButton(this, QStringLiteral("btnCancelar"), QStringLiteral("&Cancelar"));
  btnCancelar->SetBounds(185, 122, 90, 32);
  btnCancelar->OnClick = Bind(this, &TF_EtiquetasPendentes::btnCancelarClick);
  SetActiveControl(btnCancelar);
}

void TF_EtiquetasPendentes::MostrarContagem(int etiquetas) {
  if (etiquetas == mostrada_) return;
  mostrada_ = etiquetas;
  lblContagem->SetCaption(QStringLiteral("Etiquetas a imprimir: %1").arg(etiquetas));
}

void TF_EtiquetasPendentes::btnCancelarClick(TObject*) {
  if (cancelado_) return;
  cancelado_ = true;
  CancelarEtiquetasPendentes(true);
  btnCancelar->SetEnabled(false);
  lblAviso->SetCaption(QStringLiteral("Cancelado: aguardando a etiqueta em impressão."));
}

void ConcluirEtiquetasPendentes() {
  if (EtiquetasPendentes() > 0) {
    QPointer<TF_EtiquetasPendentes> janela;
    if (HaJanelas()) {
      janela = TForm::Create<TF_EtiquetasPendentes>(nullptr);
      janela->MostrarContagem(EtiquetasAImprimir());
      janela->Show();
    } else {
      qCInfo(lcEtiquetasPendentes) << "waiting for" << EtiquetasAImprimir() << "labels still to print";
    }
    WaitWhileProcessing([&] {
      if (janela) janela->MostrarContagem(EtiquetasAImprimir());
      return EtiquetasPendentes() == 0;
    });
    if (janela) janela->Free();
    CancelarEtiquetasPendentes(false);
  }
  ReportarEtiquetasNaoImpressas();
}

void ReportarEtiquetasNaoImpressas() {
  const QStringList itens = TomarEtiquetasNaoImpressas();
  if (itens.isEmpty()) return;
  const QString texto = QStringLiteral("Etiquetas não impressas: %1\r%2\rO que está gravado continua gravado; "
                                       "só as etiquetas ficaram por imprimir.")
                            .arg(itens.size())
                            .arg(itens.join(u'\r'));
  qCWarning(lcEtiquetasPendentes).noquote() << "labels not printed:" << itens.join(QStringLiteral(", "));
  if (HaJanelas()) ExibirMensagemPadrao(texto, 16, true);
}
