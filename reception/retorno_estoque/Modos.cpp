// The stock-return form's entry modes: reader or scale, the weighing fields
// the reception's parameters show (closed up where one is hidden), and the
// ports each mode opens.

#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"

using namespace recepcao_produto;

// The radio group's own value wins, and the header's "Forma Entrada" is read only while the group
// is empty. Just "B" gives 1 (scale). Any other text, an empty one included, gives 0, so an
// undecided form behaves as reader mode.
std::int16_t TF_RecepcaoProdutoDetalheRetornoEstoque::IndiceFormaEntrada() const {
  const QString forma = rgFormaEntrada->Value().isEmpty() ? CampoCabecalho("Forma Entrada") : rgFormaEntrada->Value();
  return forma == QLatin1String("B") ? 1 : 0;
}

QString TF_RecepcaoProdutoDetalheRetornoEstoque::NumeroDocumento() const { return Trim(CampoCabecalho("NOTA_SAIDA")); }

double TF_RecepcaoProdutoDetalheRetornoEstoque::SequencialNotaSaida() const {
  return MainTable ? MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->AsFloat() : 0;
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::rgFormaEntradaPropertiesChange(TObject*) { FormaEntrada(); }

// Nothing happens until vAtivo is set. This sets only what the controls show and allow. The ports
// are left to ReiniciaPesagem and ReabrePortaBalanca.
void TF_RecepcaoProdutoDetalheRetornoEstoque::FormaEntrada() {
  if (!vAtivo) return;
  if (IndiceFormaEntrada() == 0) {
    // The typed barcode panel is for reader type "L"; type "S" reads through ComPortLeitor
    // instead.
    pnlTopoCodBar->SetVisible(parametroPeriferico.TipoLeitor == QLatin1String("L"));
    GroupBoxPesagem->SetVisible(false);
    pnlBalanca->SetVisible(false);
    for (TCheckBox* c : {cbPesoAutomatico, cbGancheira, ckbImprimeEtiqueta}) c->SetChecked(false);
    cbPesoAutomatico->SetEnabled(false);
    cbGancheira->SetEnabled(false);
    SpinGancheira->SetEnabled(false);
  } else {
    pnlTopoCodBar->SetVisible(false);
    GroupBoxPesagem->SetVisible(true);
    pnlBalanca->SetVisible(true);
    cbPesoAutomatico->SetEnabled(true);
    cbGancheira->SetEnabled(true);
    // The spin follows the checkbox, since its count divides the weight only for a hook rack.
    SpinGancheira->SetEnabled(cbGancheira->Checked());
    MostrarCamposPesagem();
  }
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::MostrarCamposPesagem() {
  // While this is 0, DisparaConfirmacao may put the focus back on the weight field.
  vNovoProduto = 0;
  TF_Recepcao_Produto* lista = Lista();
  edtDataAbate->SetVisible(ParametroLigado(lista, ParametroRecepcao::UtilizaDataAbate));
  if (!edtDataAbate->Visible()) edtDataAbate->Clear();
  edtDataValidade->SetVisible(ParametroLigado(lista, ParametroRecepcao::UtilizaDataValidade));
  if (!edtDataValidade->Visible()) edtDataValidade->Clear();
  edtNumeroLote->SetVisible(ParametroLigado(lista, ParametroRecepcao::UtilizaNumeroLote));
  if (!edtNumeroLote->Visible()) edtNumeroLote->SetText(QString());
  const bool tara = vTaraRecepcao != QLatin1String("B");
  edtTara->SetVisible(tara);
  // LeituraGenerica subtracts this field's text even while it is hidden, so an old tare left here
  // would still lower each net weight. Empty text reads as 0.
  if (!tara) edtTara->SetText(QString());
  for (QObject* o : pnlBalanca->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) continue;
    // A field's caption follows its field.
    if (w->objectName() == QLatin1String("lblDataAbate")) w->setVisible(edtDataAbate->Visible());
    if (w->objectName() == QLatin1String("lblDataValidade")) w->setVisible(edtDataValidade->Visible());
    if (w->objectName() == QLatin1String("lblNumeroLote")) w->setVisible(edtNumeroLote->Visible());
    if (w->objectName() == QLatin1String("lblTara")) w->setVisible(tara);
  }
  // Runs last because the layout reads the visibility set above.
  FechaCamposPesagem();
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::FechaCamposPesagem() {
  auto filho = [this](const char* nome) {
    return pnlBalanca->findChild<QWidget*>(QLatin1String(nome), Qt::FindDirectChildrenOnly);
  };
  // Each column shown takes the next place; a hidden one leaves none.
  int x = 0, espaco = 4;
  // Moves the widgets of one column to the current x, each keeping its y, and then advances x. The
  // width only reserves room and resizes nothing. x and espaco are captured by reference, so the
  // second row can reset both. A caption that is not found comes as null and is skipped.
  auto coluna = [&](std::initializer_list<QWidget*> ws, int largura, bool mostrada) {
    if (!mostrada) return;
    for (QWidget* w : ws)
      if (w) w->move(x, w->y());
    x += largura + espaco;
  };
  // First row, from the tare on: tare, weight with the net under it, pieces,
  // then the confirm button and its LED.
  x = 566;
  // With the tare shown, the weight lands at 566 + 70 + 4 = 640, the pieces at 724 and the button
  // at 778 + 22 = 800. Without it they land at 566, 650 and 726.
  coluna({filho("lblTara"), edtTara}, 70, edtTara->Visible());
  coluna({filho("lblPesoBruto"), edtPesoBruto, filho("lblLiquido"), txtPesoLiquido}, 80, true);
  coluna({filho("lblPecas"), edtPecas}, 50, true);
  btnPesagem->move(x + 22, btnPesagem->y());
  LedProduto->move(btnPesagem->x() + btnPesagem->width() + 6, LedProduto->y());
  // Second row, from the left: the dates and the lot the reception uses, then
  // the product's group and family in what is left before the net weight.
  x = 4;
  espaco = 6;
  coluna({filho("lblDataAbate"), edtDataAbate}, 100, edtDataAbate->Visible());
  coluna({filho("lblDataValidade"), edtDataValidade}, 100, edtDataValidade->Visible());
  coluna({filho("lblNumeroLote"), edtNumeroLote}, 150, edtNumeroLote->Visible());
  // Needs the first row already placed, since the net weight's x is the right edge. With the tare
  // and all three fields shown, x is 372 and each label gets (640 - 4 - 372 - 4) / 2 = 130. The
  // floor of 40 keeps a label from vanishing when little room is left.
  const int largura = std::max(40, (txtPesoLiquido->x() - 4 - x - 4) / 2);
  lblGrupo->setGeometry(x, 66, largura, 16);
  lblFamilia->setGeometry(x + largura + 4, 66, largura, 16);
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::ReabrePortaBalanca() {
  if (IndiceFormaEntrada() == 1) {
    try {
      if (!ComPortBalanca->Connected()) AbrirPortaBalanca(ComPortBalanca, parametroPeriferico);
      // An already open port stays open, but what it has buffered is dropped so that a frame from
      // the previous box is not weighed as the next.
      if (ComPortBalanca->Connected()) ComPortBalanca->ClearBuffer(true, true);
    } catch (const Exception&) {
      MensagemAviso(QStringLiteral("Não foi possível abrir a porta de comunicação: ") + parametroPeriferico.PortaComunicacao);
    }
  }
  // The hint needs both an open port and a packet handler, as frames without a handler weigh
  // nothing.
  if (pnlBalanca->Visible())
    LedProduto->SetHint(ComPortBalanca->Connected() && ComDataPacketBalanca->OnPacket ? QStringLiteral("Balança Ativada.")
                                                                                     : QStringLiteral("Balança Desativada."));
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::ReiniciaPesagem() {
  if (!vAtivo) return;
  // Both stay off until a stable reading in LeituraGenerica turns them on again.
  LedProduto->SetActive(false);
  btnPesagem->SetEnabled(false);
  vCodigoPesagemAntigo = Variant(0);
  FormaEntrada();
  if (IndiceFormaEntrada() == 0) {
    cbPesoAutomatico->SetChecked(false);
    cbGancheira->SetChecked(false);
    SpinGancheira->setValue(1);
    cbGancheira->SetEnabled(false);
    SpinGancheira->SetEnabled(false);
    pnlBalanca->SetVisible(false);
    try {
      if (!ComPortLeitor->Connected() && parametroPeriferico.TipoLeitor == QLatin1String("S"))
        AbrirPortaLeitor(ComPortLeitor, ComDataPacketLeitor, parametroPeriferico);
      if (ComPortLeitor->Connected()) ComPortLeitor->ClearBuffer(true, true);
    } catch (...) {
      // The box is recorded already: a reader that cannot reopen must not stop the next one being prepared.
    }
    // FormaEntrada calls this only in scale mode, so the reader branch has to do it itself.
    MostrarCamposPesagem();
    if (pnlTopoCodBar->Visible() && edtCodBar->Enabled()) Foca(edtCodBar);
    return;
  }
  GroupBoxPesagem->SetVisible(true);
  pnlBalanca->SetVisible(true);
  cbGancheira->SetEnabled(true);
  SpinGancheira->SetEnabled(cbGancheira->Checked());
  try {
    // Unlike ReabrePortaBalanca, this closes both ports first, so the scale starts on a fresh
    // connection and the reader stays closed while weighing.
    FecharPorta(ComPortLeitor);
    FecharPorta(ComPortBalanca);
    edtPesoBruto->SetReadOnly(true);
    // Clears the previous box's weight before frames can arrive; ConfirmaPesagem records nothing
    // at 0.
    edtPesoBruto->SetText(FormatFloat(QStringLiteral("0.000"), 0));
    AbrirPortaBalanca(ComPortBalanca, parametroPeriferico);
  } catch (const Exception&) {
    MensagemAviso(QStringLiteral("Não foi possível abrir a porta de comunicação: ") + parametroPeriferico.PortaComunicacao +
                  u'\r' + QStringLiteral("Verifique as configurações dos parâmetros da Balança!"));
  }
}
