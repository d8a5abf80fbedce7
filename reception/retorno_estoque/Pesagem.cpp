// The stock-return form's weighing: its rules (retorno_estoque, without
// screen or database), the scale frames, the confirmation and the barcode a
// weighed box takes to the recording.

#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"

#include <QScopeGuard>
#include <QThread>
#include <algorithm>

#include "framework/Rotinas.h"
#include "framework/U_KESTO.h"
#include "framework/U_Mensagem_Expedicao.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "reception/MensagensAdiadas.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/sql/TextosRetornoEstoque.h"

using namespace recepcao_produto;

namespace retorno_estoque {

double PesoMinimoProduto(double pesoBruto) { return pesoBruto > 0 ? pesoBruto * kFracaoPesoMinimo : 0; }

double PesoGravar(double liquido) {
  if (!(liquido > kPesoMinimoCaixa && liquido < kPesoMaximoCaixa)) return 0;
  return ArredondarDecimais(4, liquido);
}

double PesoCodigoBarras(double peso, bool gancheira, int contadorGancheira, bool produtoComOsso,
                        int arredondaPesoGancheira) {
  double p = peso;
  if (gancheira && contadorGancheira > 0) p = peso / contadorGancheira;
  if (gancheira || produtoComOsso) p = ArredondarDecimais(arredondaPesoGancheira == 1 ? 1 : 3, p);
  return p;
}

QString TextoPesoForaLimites(double liquido) {
  return QStringLiteral("Peso líquido %1 kg fora dos limites para uma caixa: deve ser maior que %2 kg e menor que %3 kg.")
      .arg(QString::number(liquido, 'f', 3), QString::number(kPesoMinimoCaixa, 'f', 0),
           QString::number(kPesoMaximoCaixa, 'f', 0));
}

}  // namespace retorno_estoque

void TF_RecepcaoProdutoDetalheRetornoEstoque::ComDataPacketBalancaPacket(TObject*, const QString& Str) {
  // Only the generic parser weighs on this form.
  if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G")) LeituraGenerica(Str);
}

double TF_RecepcaoProdutoDetalheRetornoEstoque::PesoCampo() const {
  return StrToFloatDef(Trim(edtPesoBruto->Text()), 0);
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::MostraPeso(double peso) {
  const double p = ArredondarDecimais(std::uint8_t(vDecimaisPeso), peso);
  edtPesoBruto->SetText(FormatFloat(vDecimaisPeso == 1 ? QStringLiteral("0.0") : QStringLiteral("0.000"), p));
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::LeituraGenerica(const QString& Frame) {
  if (!GroupBoxPesagem->Visible()) return;
  // One error dialog at a time: frames that arrive while it is open are dropped.
  if (vErroPesagemAberto) return;
  try {
    const double tara = StrToFloatDef(Trim(edtTara->Text()), 0);
    const bool temProduto = CodigoProdutoDigitado() > 0;
    // Until the weight field is entered with a product typed, the field shows
    // the empty scale (the tare taken off) and nothing is weighed.
    const double vazio = temProduto ? -tara : 0;
    if (!(vPesagemLiberada && temProduto)) {
      if (temProduto) MostraPeso(vazio);
      return;
    }
    // The wait the scale item asks for before its frame is read.
    if (parametroPeriferico.TempoEspera > 0) QThread::msleep(ulong(parametroPeriferico.TempoEspera));
    objBalanca.processarString(Frame);
    const double peso = double(objBalanca.FPeso);
    if (objBalanca.FPesoEstavel) {
      // A reading above the product's least weight is a product on the scale;
      // one below it (the scale emptied) lets the next reading be a new weighing.
      if (peso > vPesoMinimoProduto) {
        if (!cbPesoAutomatico->Checked() && IndiceFormaEntrada() == 1 && edtPesoBruto->CanFocus()) {
          edtPesoBruto->SetFocus();
          edtPesoBruto->SelectAll();
        }
      } else {
        vNovaPesagem = true;
      }
      // An empty scale shows the tare taken off.
      if (peso <= 0) {
        MostraPeso(-tara);
        return;
      }
      // The net to record, kept 0 outside the single-box limits.
      const double liquido = peso - tara;
      vPesoGravar = retorno_estoque::PesoGravar(liquido);
      vPesoForaLimites = vPesoGravar == 0;
      vLiquidoForaLimites = liquido;
      MostraPeso(liquido);
      // A weighing confirms once: the next one waits for the scale to empty. An
      // auto-confirming scale confirms here.
      if (!vNovaPesagem) {
        btnPesagem->SetEnabled(false);
      } else {
        LedProduto->SetActive(PesoCampo() != 0);
        btnPesagem->SetEnabled(LedProduto->Active());
        if (cbPesoAutomatico->Checked() && peso > vPesoMinimoProduto) DisparaConfirmacao();
      }
    } else {
      // An unstable reading shows but never confirms; a zero one lets the next
      // reading be a new weighing.
      MostraPeso(peso);
      if (peso == 0) vNovaPesagem = true;
      LedProduto->SetActive(false);
      btnPesagem->SetEnabled(false);
    }
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    vErroPesagemAberto = true;
    const auto fim = qScopeGuard([this] { vErroPesagemAberto = false; });
    MensagemErro(QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:") + e.Message());
  }
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::DisparaConfirmacao() {
  if (!(GroupBoxPesagem->Visible() && pnlBalanca->Visible())) return;
  if (btnPesagem->Enabled() && vNovaPesagem) btnPesagem->Click();
  if (!cbPesoAutomatico->Checked() && vNovoProduto == 0 && IndiceFormaEntrada() == 1 && edtPesoBruto->CanFocus()) {
    edtPesoBruto->SetFocus();
    edtPesoBruto->SelectAll();
  }
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtPesoBrutoEnter(TObject*) { vPesagemLiberada = true; }

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtPesoBrutoExit(TObject*) {
  vPesagemLiberada = false;
  if (PesoCampo() > 0) DisparaConfirmacao();
  vNovoProduto = 1;
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtPesoBrutoKeyDown(TObject*, Word& Key, TShiftState) {
  vNovoProduto = Key == VK_RETURN ? 0 : 1;
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtPesoBrutoChange(TObject*) {
  txtPesoLiquido->SetCaption(FormatFloat(QStringLiteral("###0.000"), PesoCampo()));
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnPesagemClick(TObject*) {
  const auto fim = qScopeGuard([this] {
    edtNumeroCaixa->SetText(QString());
    Foca(edtNumeroCaixa);
  });
  ConfirmaPesagem();
}

codigo_barras_caixa::Montagem TF_RecepcaoProdutoDetalheRetornoEstoque::CodigoBarrasPesagem(const QString& NumeroCaixa,
                                                                                          const QString& Ean,
                                                                                          double Peso) const {
  const QString texto = Trim(NumeroCaixa);
  bool numeroOk = !texto.isEmpty();
  for (QChar c : texto) numeroOk = numeroOk && c >= u'0' && c <= u'9';
  const qulonglong numero = numeroOk ? texto.toULongLong(&numeroOk) : 0;
  codigo_barras_caixa::CaixaInterna caixa;
  // A number that is not all digits goes to the builder as it is, which refuses it.
  caixa.numeroCaixa = numeroOk ? QString::number(numero) : texto;
  caixa.ean = Ean;
  caixa.pesoLiquido = Peso;
  caixa.dataRecepcao =
      MainTable ? DateTimeToQDateTime(MainTable->FieldByName(QStringLiteral("Data Recepção"))->AsDateTime()).date()
                : QDate::currentDate();
  return codigo_barras_caixa::MontaCodigoBarras(caixa, CodigoEmpresaEtiqueta(), codigo_barras_caixa::FormaRetornoEstoque());
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::ConfirmaPesagem() {
  // A validity date before the slaughter date (or today without one) is refused.
  if (edtDataValidade->Visible() && !edtDataValidade->IsEmpty()) {
    const TDateTime limite = edtDataAbate->Visible() && !edtDataAbate->IsEmpty() ? DateOf(edtDataAbate->Date())
                                                                                : DateOf(RetornaDataServidor());
    if (DateOf(edtDataValidade->Date()) < limite) {
      MensagemErro(QStringLiteral("Operação Não Permitida! A Data Validade deve ser maior ou igual a Data Abate."));
      Foca(edtDataValidade);
      return false;
    }
  }
  // The product's stock record in the header's warehouse must be active.
  const Variant ativo = ValorConsulta(
      recepcao_sql::kEstoqueAtivoDoProduto.Linhas(),
      {{QStringLiteral("SEQUENCIAL_PRODUTO"), Variant(vSequencialProduto)},
       {QStringLiteral("CODIGO_ALMOXARIFADO"), NumeroDigitado(CampoCabecalho("Código Almoxarifado"))}});
  if (ativo.IsNull() || ativo.AsInteger() == 0) {
    MostrarMensagemExpedicao(QStringLiteral("O almoxarifado ") + CampoCabecalho("Código Almoxarifado") +
                                 QStringLiteral(" não está ativo para o Produto ") + Trim(edtProduto->Text()) +
                                 QStringLiteral("! Verifique os dados no cadastro de Produto !"),
                             14);
    return false;
  }
  // This weighing is taken: the LED and the button go off. No weight records
  // nothing.
  vNovaPesagem = false;
  LedProduto->SetActive(false);
  btnPesagem->SetEnabled(false);
  const double peso = PesoCampo();
  if (peso <= 0) return false;
  // The box barcode carries the product's EAN of the connection's company.
  const Variant empresa = RetornaEmpresaAtual();
  const Variant ean = ValorConsulta(recepcao_sql::kEanDoProdutoRetorno.Linhas(),
                                    {{QStringLiteral("SEQUENCIAL_PRODUTO"), Variant(vSequencialProduto)},
                                     {QStringLiteral("CODIGO_EMPRESA"), empresa}});
  if (ean.IsNull() || Trim(ean.AsString()).isEmpty()) {
    MostrarMensagemExpedicao(QStringLiteral("Código EAN do produto ") + Trim(edtProduto->Text()) +
                                 QStringLiteral(" não cadastrado para a empresa ") + empresa.AsString() +
                                 QStringLiteral("!\rAcesse o cadastro de Produtos e cadastre para continuar!"),
                             19);
    return false;
  }
  // The box number is needed for the barcode.
  const QString numeroCaixa = Trim(edtNumeroCaixa->Text());
  if (numeroCaixa.isEmpty()) {
    MessageDlgTituloAdiada(QStringLiteral(".:: Advertência ::."),
                           QStringLiteral("É necessário informar o número da caixa.\r\nProcesso abortado!"),
                           TMsgDlgType::mtError);
    return false;
  }
  // A single box is recorded with the last stable net only inside the limits;
  // one outside them is refused here rather than recorded at 0 kg.
  const bool gancheira = cbGancheira->Checked();
  if (!gancheira && retorno_estoque::PesoGravar(peso) == 0) {
    MensagemErro(retorno_estoque::TextoPesoForaLimites(peso));
    return false;
  }
  // The barcode's weight: per piece for a hook rack, rounded as the parameters say.
  const double pesoBarra = retorno_estoque::PesoCodigoBarras(peso, gancheira, SpinGancheira->Value(), vProdutoComOsso,
                                                             int(vArredondaPesoGancheira));
  // The internal barcode of the weighed box; a box number it cannot carry is refused.
  const codigo_barras_caixa::Montagem m = CodigoBarrasPesagem(numeroCaixa, Trim(ean.AsString()), pesoBarra);
  if (!m.Ok()) {
    MostrarMensagemExpedicao(QStringLiteral("Número da caixa (") + numeroCaixa + QStringLiteral(") inválido!\r") + m.erro, 20);
    return false;
  }
  edtPesoBruto->SetText(FormatFloat(QStringLiteral("0.000"), 0));
  // The box takes the barcode path as if read.
  const bool gravou = EntradaCodigoBarras(m.codigo, peso);
  // The scale is ready for the next box; with the product locked, the product
  // fields start empty.
  if (edtProduto->Enabled()) {
    ReabrePortaBalanca();
  } else {
    for (TEdit* e : {edtProduto, edtPecas}) e->SetText(QString());
    for (TLabel* l : {txtProduto, lblGrupo, lblFamilia}) l->SetCaption(QString());
    Foca(edtProduto);
  }
  return gravou;
}
