// The reception detail form's station pieces: the RFID antenna, the
// palletizing and label switches with the printer port, printer graphics,
// the box counter and the new-box button.

#include <QLoggingCategory>

#include "framework/FormularioTemporario.h"
#include "framework/U_KESTO.h"
#include "labels/U_ImpressaoEtiquetaInternaGRF.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/sql/TextosCabecalho.h"

Q_LOGGING_CATEGORY(lcEstacaoRFID, "quorvane.reception.rfid")

namespace {

// The key list "Carregar GRF" hands the graphics form: the layouts this
// station prints.
constexpr int kChaveLayoutsGRF = 99;

// A tag is 2 to 128 printable characters; anything else the antenna sends
// (a stray character, a run-on read, line noise, NUL bytes) is no tag. The
// antenna reads on and on, so noise is logged, not shown: a message box per
// burst would stop the station.
bool EstacaoTagAceitavel(const QString& tag) {
  if (tag.size() < 2 || tag.size() > 128) return false;
  for (const QChar c : tag)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
      qCWarning(lcEstacaoRFID) << "antenna read with control characters ignored:" << tag.size() << "characters";
      return false;
    }
  return true;
}

QString EstacaoTextoContador(int contador) { return FormatFloat(QStringLiteral("000000"), contador); }

// The number the edit holds; 0 when it holds none.
double EstacaoValorEdit(const TEdit* edit) {
  double valor = 0;
  return TryStrToFloat(Trim(edit->Text()), valor) ? valor : 0;
}

}  // namespace

// ---------------------------------------------------------------- new box, counter

void TF_Recepcao_Produto_Detalhe::B_NovoClick(TObject* Sender) {
  if (MainTable && MainTable->Editing())
    MainTable->Edit();
  TF_DetailGrid5::B_NovoClick(Sender);
  if (cxDataAbate->Visible()) cxDataAbate->Clear();
  if (cxDataValidade->Visible()) cxDataValidade->Clear();
  if (EdtNumeroLote->Visible()) EdtNumeroLote->SetText(QString());
}

void TF_Recepcao_Produto_Detalhe::btnContadorClick(TObject*) {
  contador_caixas = 0;
  txtContador->SetCaption(EstacaoTextoContador(contador_caixas));
}

void TF_Recepcao_Produto_Detalhe::ContadorCaixa() {
  if (contador_caixas <= 0) return;
  --contador_caixas;
  txtContador->SetCaption(EstacaoTextoContador(contador_caixas));
}

// ---------------------------------------------------------------- printer graphics

void TF_Recepcao_Produto_Detalhe::btnCarregarGRFClick(TObject*) {
  TF_Recepcao_Produto* lista = Lista();
  auto campo = [](TQuery* q, const char* coluna) {
    return Variant(q->Active() && !q->IsEmpty() ? q->FieldByName(QString::fromLatin1(coluna))->AsFloat() : 0.0);
  };
  // The box, hook-rack-line, pallet and hook-rack layouts, in this order.
  LimpaClausulaIn(kChaveLayoutsGRF);
  InsereClausulaIn(kChaveLayoutsGRF, Variant(ValorParametro(lista, ParametroRecepcao::IdLayoutTesteira)));
  InsereClausulaIn(kChaveLayoutsGRF, Variant(ValorParametro(lista, ParametroRecepcao::IdLayoutTendal)));
  InsereClausulaIn(kChaveLayoutsGRF, campo(Q_PalletGRF, "LAYOUT_PALLET_HOMOGENEO"));
  InsereClausulaIn(kChaveLayoutsGRF, campo(Q_Parametros, "LAYOUT_GANCHEIRA"));
  FormularioTemporario<TF_ImpressaoEtiquetaInternaGRF> f(TForm::Create<TF_ImpressaoEtiquetaInternaGRF>(nullptr));
  f->ShowModal();
}

// ---------------------------------------------------------------- palletizing and labels

void TF_Recepcao_Produto_Detalhe::cbPaletizarClick(TObject*) {
  // Palletizing prints pallet labels, so the station needs its printer.
  const QString portaEstacao =
      qryParametroBalancaLeitor->Active() && !qryParametroBalancaLeitor->IsEmpty()
          ? Trim(qryParametroBalancaLeitor->FieldByName(QStringLiteral("PORTA_IMPRESSORA_1"))->AsString())
          : QString();
  if (cbPaletizar->Checked() && portaEstacao.isEmpty()) {
    MessageDlg(QStringLiteral("Atenção! É para realizar Paletização é necessário configurar a Impressora nos Parametros de "
                              "Produto/Estação de Trabalho/Impressoras. Por favor, verifique!"),
               TMsgDlgType::mtError, mbOK);
    // Unticking runs this handler again, which lays the panels out unticked.
    cbPaletizar->SetChecked(false);
    Abort();
  }
  // The panels follow the two boxes: palletizing, and label printing with its
  // port and language.
  pnlPaletizar->SetVisible(cbPaletizar->Checked());
  pnlPortaImpressora->SetVisible(cbPaletizar->Checked() || cbImprimeEtq->Checked());
  pnlIdiomaEtiqueta->SetVisible(cbImprimeEtq->Checked());
  // The label layout follows the product in the panel; without one there is
  // no layout to show.
  const double codigo = EstacaoValorEdit(edProduto);
  if (codigo <= 0) {
    pnlLayoutEtiqueta->SetVisible(false);
  } else {
    const Variant sequencial = recepcao_produto::ValorConsulta(
        recepcao_sql::kSequencialProdutoDoCodigo.Linhas(),
        {{QStringLiteral("CODIGO_PRODUTO"), Variant(codigo)}});
    const Variant destino =
        MainTable ? MainTable->FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"))->Value() : Variant::Null();
    DefineLayoutEtiqueta(destino.IsClear() ? 0 : destino.AsDouble(), sequencial.IsClear() ? 0 : sequencial.AsDouble());
  }
  // The frame lists the pallets of the grid's product on this reception.
  if (pnlPaletizar->Visible() && MainTable) {
    TF_Recepcao_Produto* lista = Lista();
    const Variant empresa = lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual();
    const double produto = Q_Item_Recepcao_Produto->Active() && !Q_Item_Recepcao_Produto->IsEmpty()
                               ? Q_Item_Recepcao_Produto->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat()
                               : 0;
    F_FramePaletizar1->PrepararFrame(empresa.IsClear() ? 0 : empresa.AsDouble(), produto, 1, 0,
                                     MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsFloat(),
                                     QStringLiteral("R"));
    F_FramePaletizar1->sequencial_produto = produto;
    F_FramePaletizar1->porta_impressora = cbPortaImpressora->Text();
  }
}

void TF_Recepcao_Produto_Detalhe::cbPortaImpressoraChange(TObject*) {
  F_FramePaletizar1->porta_impressora = cbPortaImpressora->Text();
}

// ---------------------------------------------------------------- RFID antenna

void TF_Recepcao_Produto_Detalhe::ssClientRead(TObject*, TCustomWinSocket* Socket) {
  if (Socket->ReceiveLength() <= 0) return;
  // A read may hold part of a tag only: the buffer hands on whole tags, at
  // once or after the antenna falls silent.
  if (!LeituraRFID.OnTexto)
    LeituraRFID.OnTexto = [this](const QString& texto) {
      if (!CapturaPermitida()) return;
      const QString ultima = UltimaTag.IsClear() ? QString() : UltimaTag.AsString();
      const Variant lida = LerTagRFID(Variant(texto), UltimaTag, ReaderRFID);
      const QString tag = lida.IsClear() ? QString() : lida.AsString();
      if (EstacaoTagAceitavel(tag) && tag != ultima) UltimaTag = Variant(tag);
    };
  LeituraRFID.Reader = ReaderRFID;
  LeituraRFID.Receber(Socket->ReceiveText());
}

void TF_Recepcao_Produto_Detalhe::ssClientWrite(TObject*, TCustomWinSocket*) { EnviarEnderecoLocalRFID(ssClient); }

void TF_Recepcao_Produto_Detalhe::ssClientError(TObject*, TCustomWinSocket*, TErrorEvent, int& ErrorCode) {
  // The message is the station's; the socket raises nothing more.
  const int codigo = ErrorCode;
  ErrorCode = 0;
  TratarErroSocketRFID(codigo);
}
