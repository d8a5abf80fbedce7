// The reception detail form's weighing: scale frames, tares, hook racks and
// the barcode built from a weighing.

#include <algorithm>
#include <QThread>

#include "framework/U_KESTO.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "reception/GravacaoRecepcaoComum.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

using namespace recepcao_produto;

namespace {

// Without a header dataset the result is empty, so comparisons with a mode letter fail instead of
// raising. Names are read as UTF-8 because some, such as "Tipo Recepção", carry accents.
QString CampoCabecalho(const TF_Recepcao_Produto_Detalhe& f, const char* nome) {
  return f.MainTable ? f.MainTable->FieldByName(QString::fromUtf8(nome))->AsString() : QString();
}

// The product of the box being recorded, as the box path found it: the
// listed box's, else the one its EAN named; Null when no box was read.
Variant ProdutoDaLeitura(const TF_Recepcao_Produto_Detalhe& f) {
  // The order matters: the first query that is open and has a row decides, and the second is
  // looked at only when the first is closed or empty.
  for (TQuery* q : {f.Q_LocalizaCaixa, f.Q_LocalizaProduto})
    if (q->Active() && !q->IsEmpty()) return q->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->Value();
  return Variant::Null();
}

}  // namespace

void TF_Recepcao_Produto_Detalhe::ComDataPacketBalancaPacket(TObject*, const QString&) {}
void TF_Recepcao_Produto_Detalhe::ssClientBalancaRead(TObject*, TCustomWinSocket*) {}
void TF_Recepcao_Produto_Detalhe::ssClientBalancaConnect(TObject*, TCustomWinSocket*) {}
void TF_Recepcao_Produto_Detalhe::ssClientBalancaDisconnect(TObject*, TCustomWinSocket*) {}
void TF_Recepcao_Produto_Detalhe::ssClientBalancaError(TObject*, TCustomWinSocket*, TErrorEvent, int& ErrorCode) {
  // A zero code tells the socket component that the error has been dealt with, so it raises no
  // exception of its own.
  ErrorCode = 0;
}
void TF_Recepcao_Produto_Detalhe::AtivarBalanca(bool Abrir) {
  // Only the scale mode, or a transfer box waiting for its weight, weighs.
  if (CampoCabecalho(*this, "Forma Entrada") != QLatin1String("B") && vconfirmou_peso_transferencia) return;
  // With Abrir false neither connection is touched; only the indicator is refreshed.
  if (Abrir) {
    // "S" uses the serial port and "I" the network socket, and each branch closes the other link
    // first so that weights come from one source. Another value opens nothing.
    if (parametroPeriferico.balancaComunicacao == QLatin1String("S")) {
      FecharPorta(ssClientBalanca);
      try {
        if (!ComPortBalanca->Connected()) ComPortBalanca->Open();
        // Runs for a port that was already open too, so bytes left from an earlier weighing are
        // not taken for the new one.
        ComPortBalanca->ClearBuffer(true, true);
      } catch (const std::exception&) {
        // A serial failure leaves the method here, before the indicator is refreshed, while a
        // socket failure is swallowed below and does reach the refresh.
        throw Exception(QStringLiteral("Não foi possível abrir a porta de comunicação: ") + ComPortBalanca->Port());
      }
    } else if (parametroPeriferico.balancaComunicacao == QLatin1String("I")) {
      FecharPorta(ComPortBalanca);
      try {
        // A live connection to the configured host and port is kept. Otherwise the socket is
        // closed before its address changes, since an active one does not accept a new address,
        // and the calling thread waits 250 ms before it is opened again.
        if (ssClientBalanca->Host != parametroPeriferico.balancaIP ||
            ssClientBalanca->Port != parametroPeriferico.balancaIpPorta || !ssClientBalanca->Active()) {
          ssClientBalanca->Close();
          QThread::msleep(250);
          ssClientBalanca->Host = parametroPeriferico.balancaIP;
          ssClientBalanca->Port = parametroPeriferico.balancaIpPorta;
          ssClientBalanca->Open();
        }
      } catch (const std::exception&) {
        // The indicator tells the scale is not there.
      }
    }
  }
  AtualizarIndicadorBalanca();
}
void TF_Recepcao_Produto_Detalhe::AtualizarIndicadorBalanca() {
  // The serial port counts whenever it is connected, the socket only while "I" is the configured
  // link. The hint goes to the visible panel, product before material; with neither visible
  // nothing changes.
  const bool ativa = ComPortBalanca->Connected() ||
                     (ssClientBalanca->Active() && parametroPeriferico.balancaComunicacao == QLatin1String("I"));
  const QString dica = ativa ? QStringLiteral("Balança Ativada.") : QStringLiteral("Balança Desativada.");
  if (pnlProduto->Visible())
    LedProduto->SetHint(dica);
  else if (pnlMaterial->Visible())
    LedMaterial->SetHint(dica);
}
void TF_Recepcao_Produto_Detalhe::ConfigurarRotinaBalanca() {}
void TF_Recepcao_Produto_Detalhe::LeituraFixa(const QString&) {}
void TF_Recepcao_Produto_Detalhe::LeituraGenerica(const QString&) {}
void TF_Recepcao_Produto_Detalhe::B_PesagemClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edPesoChange(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edPesoExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edPesoKeyDown(TObject*, Word&, TShiftState) {}
double TF_Recepcao_Produto_Detalhe::TaraCarretilha() {
  // All five tares are cleared, so values of an earlier product do not survive. Only the trolley's
  // is filled in again here; CalcularTaraProduto sets the others.
  p_pesoCarretilha = p_pesoGancheira = p_tara_embalagem = p_tara_caixa = p_tara_total_und = 0;
  // The parameters are read once and reused while the query stays open, so a change of company
  // takes effect only after the query has been closed. Without a list the company is Null, and an
  // empty result gives a tare of 0.
  if (!Q_Parametros->Active()) {
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(Lista() ? Lista()->EmpresaSelecionada() : Variant::Null());
    Q_Parametros->Open();
  }
  p_pesoCarretilha = Q_Parametros->IsEmpty() ? 0 : Q_Parametros->FieldByName(QStringLiteral("TARA_CARRETILHA"))->AsFloat();
  return double(p_pesoCarretilha);
}
double TF_Recepcao_Produto_Detalhe::CalcularTaraProduto(const QString& CodigoProduto) {
  // Opens the production parameters for the trolley and hook-rack tares of
  // the company; the tares of the product are set anew below.
  const double carretilhaEmpresa = TaraCarretilha();
  const double ganchEmpresa =
      Q_Parametros->IsEmpty() ? 0 : Q_Parametros->FieldByName(QStringLiteral("TARA_GANCHEIRA"))->AsFloat();
  // A hook rack's pieces are its boxes, one piece each.
  const int caixas = cbGancheira->Checked() ? SpinGancheira->Value() : 1;
  const TTarasProduto t = CalculaTarasProduto(*Q_Tara, CodigoProduto, caixas, carretilhaEmpresa, ganchEmpresa);
  p_tara_embalagem = t.taraEmbalagem;
  p_tara_caixa = t.taraCaixa;
  p_tara_total_und = t.taraTotalUnd;
  // Replaces the company value TaraCarretilha stored, so the fields hold the same trolley and
  // hook-rack tares as the returned sum. With a total of 1.5, a trolley of 3 and a hook rack of
  // 12, the result is 16.5.
  p_pesoCarretilha = t.carretilha;
  p_pesoGancheira = t.gancheira;
  return t.total + t.carretilha + t.gancheira;
}
double TF_Recepcao_Produto_Detalhe::CriarGancheira() {
  const Variant empresa = Lista() ? Lista()->EmpresaSelecionada() : Variant::Null();
  // MainTable must be present here, as it is used without a test. The product is Null when neither
  // lookup query holds a row.
  return CriaGancheira(ProdutoDaLeitura(*this), MainTable->FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"))->AsVariant(),
                       empresa, v_id_linha_producao);
}
bool TF_Recepcao_Produto_Detalhe::UsaQuantidadeGancheira() {
  const QString forma = CampoCabecalho(*this, "Forma Entrada");
  // Every condition must hold: reception type "C", entry mode "B" or "M", both boxes ticked and
  // vUtilizaGancheira set. A missing header gives empty texts and therefore false.
  return CampoCabecalho(*this, "Tipo Recepção") == QLatin1String("C") &&
         (forma == QLatin1String("B") || forma == QLatin1String("M")) && cbGancheira->Checked() &&
         cbImprimeEtq->Checked() && vUtilizaGancheira;
}
void TF_Recepcao_Produto_Detalhe::SpinGancheiraExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::exibirMensagemPesagemRealizada() {
  // Centred again at each call, so the panel follows a resized group box: a width of 500 and a
  // panel of 200 put it at 150. The position is set in all modes, but only "B" makes the panel
  // visible.
  pnlPesagemConfirmada->SetBounds((GroupBoxPesagem->Width() - pnlPesagemConfirmada->Width()) / 2,
                                  (GroupBoxPesagem->Height() - pnlPesagemConfirmada->Height()) / 2,
                                  pnlPesagemConfirmada->Width(), pnlPesagemConfirmada->Height());
  if (CampoCabecalho(*this, "Forma Entrada") == QLatin1String("B")) pnlPesagemConfirmada->SetVisible(true);
}
