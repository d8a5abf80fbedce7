// The reception detail form's weighed box: the barcode built from one
// weighing (composites, hook racks, box numbers) and the entry invoice's
// warehouse check.
//
// A weighing becomes the internal box-label barcode (CodigoBarrasCaixa.h,
// the one builder) and goes down the box path like a label read by the
// reader, so a weighed box passes the same checks and the same recording.
// A composite product becomes one barcode per component, each recorded on
// its own: a component refused after an earlier one was recorded leaves the
// earlier one in place, and the weighing is then reset as after a recorded
// one (the weight edit emptied, the panel disarmed) with a message naming
// what was recorded and what not, so a second confirm records nothing twice.

#include <QScopeGuard>
#include <cmath>

#include "framework/U_KESTO.h"
#include "framework/U_MensagemPadrao.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "reception/CodigoBarrasCaixa.h"
#include "reception/MensagensAdiadas.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Sequencia.h"
#include "reception/caixa/ConferenciaCaixa.h"
#include "reception/sql/TextosEntrada.h"

using namespace recepcao_produto;

namespace {

// A weight edit's text as a number; 0 when it is none.
double PesagemProdutoNumero(const QString& texto) {
  double v = 0;
  return TryStrToFloat(Trim(texto), v) ? v : 0;
}

// The switches of the product's line: bought-in (PRODUTO_TERCEIRO) and
// bone-in (CARNE_COM_OSSO), each set when 1; both off without a line.
struct PesagemProdutoLinha {
  bool terceiro = false;
  bool comOsso = false;
};
PesagemProdutoLinha LinhaDoProdutoPesado(const QString& codigo) {
  TQuery q;
  AbreConsulta(q, recepcao_sql::kLinhaDoProdutoPesado.Linhas(), {{QStringLiteral("CODIGO"), Variant(codigo)}});
  PesagemProdutoLinha l;
  if (q.IsEmpty()) return l;
  l.terceiro = q.FieldByName(QStringLiteral("PRODUTO_TERCEIRO"))->AsInteger() == 1;
  l.comOsso = q.FieldByName(QStringLiteral("CARNE_COM_OSSO"))->AsInteger() == 1;
  return l;
}

// A new box number from the sequence, or the message and the abort.
QString PesagemProdutoNovoNumero(TF_Recepcao_Produto_Detalhe& f, const char* falha) {
  const QString codigo = CodigoEmpresaEtiqueta();
  const QString numero = codigo_barras_caixa::NovoNumeroCaixa(
      qint64(f.BuscaProximaSequenceCaixa()), codigo, codigo_barras_caixa::LarguraNumeroCaixa(codigo));
  if (numero.isEmpty()) {
    MessageDlgTituloAdiada(QStringLiteral(".:: Advertência ::."),
                           QString::fromUtf8(falha) + QStringLiteral("\r\nProcesso abortado!"), TMsgDlgType::mtError);
    Abort();
  }
  return numero;
}

template <class Controle>
bool PesagemProdutoFoca(Controle* e) {
  if (e && e->CanFocus()) e->SetFocus();
  return false;
}

}  // namespace

bool TF_Recepcao_Produto_Detalhe::ValidarAlmoxarifadoNotaEntrada() {
  if (!MainTable) return false;
  TQuery& q = *Q_ValidaAlmoxarifadoNotaEntrada;
  q.Close();
  AbreConsulta(q, recepcao_sql::kAlmoxarifadosNotaEntrada.Linhas(),
               {{QStringLiteral("NOTA_ENTRADA"), MainTable->FieldByName(QString::fromUtf8("Número Nota Entrada"))->Value()},
                {QStringLiteral("SERIE"), Variant(Trim(DBEdit4->Text()))},
                {QStringLiteral("CODIGO_FORNECEDOR"), Variant(Trim(DBEdit1->Text()))},
                {QStringLiteral("CODIGO_EMPRESA"), RetornaEmpresaAtual()}});
  q.First();
  if (q.IsEmpty() || q.FieldByName(QStringLiteral("CODIGO_MATERIAL"))->IsNull()) return false;
  const QString almoxarifadoItem = q.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO"))->AsString();
  if (almoxarifadoItem == MainTable->FieldByName(QString::fromUtf8("Código Almoxarifado"))->AsString()) return true;
  if (Trim(q.FieldByName(QStringLiteral("CODIGO_MATERIAL"))->AsString()) != Trim(edProduto->Text())) return false;

  const QString nomeGrade = Q_Item_Recepcao_Produto->Active() && !Q_Item_Recepcao_Produto->IsEmpty()
                                ? Q_Item_Recepcao_Produto->FieldByName(QStringLiteral("NOME_ALMOXARIFADO"))->AsString()
                                : QString();
  const TField* emissao = q.FieldByName(QStringLiteral("DATA_EMISSAO"));
  MensagemErro(QString::fromUtf8("O Almoxarifado: %1 - %2 está Divergente do Almoxarifado %3 - %4 Informado nos Itens da "
                                 "Nota: %5 Série: %6 Emitida Dia: %7 Por Favor, Verifique o Almoxarifado!")
                   .arg(dbAlmoxarifado->Text(), nomeGrade, almoxarifadoItem, q.FieldByName(QStringLiteral("NOME"))->AsString(),
                        MainTable->FieldByName(QString::fromUtf8("Número Nota Entrada"))->AsString(), DBEdit4->Text(),
                        emissao->IsNull() ? QString() : DateToStr(emissao->AsDateTime())));
  if (dbAlmoxarifado->CanFocus()) dbAlmoxarifado->SetFocus();
  if (MainTable->State() == TDataSetState::dsBrowse) MainTable->Edit();
  MainTable->FieldByName(QString::fromUtf8("Código Almoxarifado"))->Clear();
  Abort();
}

void TF_Recepcao_Produto_Detalhe::AbreLinhasPesagem(const QString& codigoEscolhido, const QString& tipo) {
  TQuery& linhas = *Q_VerificaProdutoComposto;
  const TValoresConsulta produtoEscolhido = {{QStringLiteral("CODIGO_PRODUTO"), Variant(codigoEscolhido)}};
  linhas.Close();
  AbreConsulta(linhas, recepcao_sql::kComponentesPesagem.Linhas(), produtoEscolhido);
  if (linhas.IsEmpty() && tipo == QLatin1String("E")) {
    linhas.Close();
    AbreConsulta(linhas, recepcao_sql::kComponentesTransferencia.Linhas(), produtoEscolhido);
  }
  if (linhas.IsEmpty()) {
    linhas.Close();
    AbreConsulta(linhas, recepcao_sql::kProdutoPesado.Linhas(), produtoEscolhido);
  }
}

void TF_Recepcao_Produto_Detalhe::ConfirmaPesoAguardado(double peso) {
  // A box is never recorded without a weight: it keeps waiting.
  if (!vconfirmou_peso_transferencia && peso > 0) {
    // Without a box read for it nothing is recorded (no boxes), as the
    // recording of none.
    leitura_caixa::TCaixaRecebida caixa = caixaAguardandoPeso.value_or(leitura_caixa::TCaixaRecebida{.etiquetas = 0});
    caixaAguardandoPeso.reset();
    caixa.peso = peso;
    GravaItemRecepcao(caixa);
    vconfirmou_peso_transferencia = true;
    FocaCodigoBarras();
    for (TEdit* e : {edtNumeroCaixa, edProduto, edtTara, edPecas}) e->SetText(QString());
    edPeso->SetText(QStringLiteral("0"));
    B_Pesagem->SetEnabled(false);
  }
}

QString TF_Recepcao_Produto_Detalhe::EanDaPesagem(const QString& codigo, const Variant& empresa) {
  // The product's EAN for the company, zero-padded to 13; none refuses.
  const Variant eanLido = ValorConsulta(
      recepcao_sql::kEanDoProduto.Linhas(),
      {{QStringLiteral("CODIGO"), Variant(codigo)}, {QStringLiteral("EMPRESA"), empresa}});
  if (eanLido.IsClear() || Trim(eanLido.AsString()).isEmpty()) {
    MostrarMensagemPadrao(QString::fromUtf8("Código EAN do produto ") + codigo +
                              QString::fromUtf8(" não cadastrado para a empresa ") + empresa.AsString() +
                              QStringLiteral("!\rAcesse o cadastro de Produtos e cadastre para continuar!"),
                          19, false);
    Abort();
  }
  return Trim(eanLido.AsString()).rightJustified(13, u'0');
}

bool TF_Recepcao_Produto_Detalhe::PecaRastreadaDaPesagem(const QString& codigoEscolhido) {
  TF_Recepcao_Produto_Sequencia* dialogo = F_Recepcao_Produto_Sequencia;
  if (!dialogo || dialogo->ShowModal() != mrOk) {
    if (edProduto->CanFocus()) edProduto->SetFocus();
    return false;
  }
  const conferencia_caixa::TPecaRastreada peca = dialogo->Peca();
  const auto recusa = conferencia_caixa::ConferePecaDaPesagem(
      MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value(), codigoEscolhido, peca);
  if (!recusa.Recusada()) return true;
  // A refused piece: the weighing starts again.
  MostrarMensagemPadrao(recusa.mensagem, recusa.tamanho, false);
  if (edPeso->CanFocus()) edPeso->SetFocus();
  AtivaPesagem();
  return false;
}

QString TF_Recepcao_Produto_Detalhe::NumeroCaixaDaPesagem(const QString& digitado, const QString& codigo, double pesoLinha) {
  // The number typed; else a new one; a return finds the shipped box of the
  // weight when the reader reads it.
  const QString tipo = MainTable->FieldByName(QString::fromUtf8("Tipo Recepção"))->AsString();
  const QString forma = rgFormaEntrada->Value();
  QString numero;
  if (!digitado.isEmpty()) {
    numero = digitado;
    informouCaixa = true;
  } else if (tipo != QLatin1String("D")) {
    numero = PesagemProdutoNovoNumero(*this, "Problemas ao gerar um número de caixa novo.");
  } else {
    TQuery& expedida = *Q_EtqExpProdutoPeso;
    expedida.Close();
    AbreConsulta(expedida, recepcao_sql::kCaixaExpedidaDoPeso.Linhas(),
                 {{QStringLiteral("CODIGO_PRODUTO"), Variant(codigo)},
                  {QStringLiteral("GRAMAS"), Variant(double(std::llround(pesoLinha * 1000.0)))}});
    const bool achou = !expedida.IsEmpty();
    const bool leitor = forma == QLatin1String("L");
    if (vProdutoTerceiro == 1 && leitor && !achou) {
      CaixaAdvertencia(QString::fromUtf8("Não foram encontradas etiquetas expedidas do produto ") + lblProduto->Caption() +
                       QStringLiteral(". \r\nVerifique o peso ou use o tipo de recepção \"Entrada\"."));
      Abort();
    }
    if (achou && leitor) {
      expedida.First();
      numero = expedida.FieldByName(QStringLiteral("NUMERO_CAIXA"))->AsString();
    } else {
      numero = PesagemProdutoNovoNumero(*this, "Problemas ao gerar um número de etiqueta novo.");
    }
    expedida.Close();
  }
  return numero;
}

bool TF_Recepcao_Produto_Detalhe::ExecutaPesagemProduto() {
  TF_Recepcao_Produto* lista = Lista();
  if (!MainTable || !lista) return false;
  auto campo = [&](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  const QString tipo = campo("Tipo Recepção")->AsString();
  const QString forma = rgFormaEntrada->Value();
  // The weight weighed, read once: a component's share is taken of it even
  // after the edit has been reset.
  const double peso = PesagemProdutoNumero(edPeso->Text());

  // A transfer box read by the reader waits for its weight: this weighing
  // only confirms it.
  if (tipo == QLatin1String("E") && forma == QLatin1String("L") &&
      ParametroLigado(lista, ParametroRecepcao::ConfirmarPesoTransferencia)) {
    ConfirmaPesoAguardado(peso);
    return false;
  }

  // A validity before the slaughter date (today's, without one) is refused.
  if (cxDataValidade->Visible() && !cxDataValidade->IsEmpty()) {
    const TDateTime abate = cxDataAbate->IsEmpty() ? RetornaDataServidor() : cxDataAbate->Date();
    if (const auto recusa = conferencia_caixa::RecusaValidadeDaPesagem(cxDataValidade->Date(), abate); recusa.Recusada()) {
      MensagemErro(recusa.mensagem);
      FocaRecusa(recusa.foco, cxDataValidade, EdtNumeroLote, edtIdioma);
      return false;
    }
  }

  // The rows the weighing is split into: a composed product's components
  // (in a transfer also those kept for shipping lists), else the product
  // weighed itself.
  const QString codigoEscolhido = Trim(edProduto->Text());
  TQuery& linhas = *Q_VerificaProdutoComposto;
  AbreLinhasPesagem(codigoEscolhido, tipo);
  // The composition rows narrow the box path's EAN lookup only while they
  // are weighed; a reading afterwards is not a component.
  const auto fim = qScopeGuard([this] { Q_VerificaProdutoComposto->Close(); });

  const Variant empresa = lista->EmpresaSelecionada();
  const int total = linhas.RecordCount();
  QStringList codigos;
  for (linhas.First(); !linhas.Eof(); linhas.Next())
    codigos << Trim(linhas.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString());
  // The rows whose box was recorded; a weighing that stops after some of
  // them is reset like a finished one.
  QStringList gravados;
  auto encerraParcial = [&] {
    if (gravados.isEmpty() || gravados.size() == total) return;
    if (forma != QLatin1String("P")) edPeso->SetText(QStringLiteral("0"));
    NovaPesagem = false;
    LedProduto->SetActive(false);
    B_Pesagem->SetEnabled(false);
    QStringList faltam = codigos;
    for (const QString& c : gravados) faltam.removeOne(c);
    MostrarMensagemPadraoAdiada(QStringLiteral("Componentes gravados: ") + gravados.join(QStringLiteral(", ")) +
                                    QString::fromUtf8(".\rNão gravados: ") + faltam.join(QStringLiteral(", ")) +
                                    QStringLiteral("."),
                                14);
  };
  bool resultado = false;
  int k = 0;
  try {
    for (linhas.First(); !linhas.Eof(); linhas.Next()) {
      ++k;
      const QString tipoLinha = linhas.FieldByName(QStringLiteral("TIPO"))->AsString();
      const bool componente = linhas.FieldByName(QStringLiteral("COMPOSTO"))->AsInteger() == 1;
      const QString codigo = linhas.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString();
      const double percentual = linhas.FieldByName(QStringLiteral("PERCENTUAL_PESO"))->AsFloat();
      const double sequencialPai = linhas.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO_PAI"))->AsFloat();

      // A product inactive in the warehouse is not weighed.
      if (ProdutoInativoAlmoxarifado()) break;
      // Outside the standard weight, the weighing is spent: the next needs a new reading.
      if (forma != QLatin1String("P")) {
        NovaPesagem = false;
        LedProduto->SetActive(false);
        B_Pesagem->SetEnabled(false);
        vProdutoTerceiro = 0;
      }
      if (peso <= 0) break;

      // A traced piece must be on the reception's map and not yet in.
      if (tipo == QLatin1String("R") && !PecaRastreadaDaPesagem(codigoEscolhido)) break;

      // The product's line: bought-in, and bone-in for the rounding below.
      const PesagemProdutoLinha linha = LinhaDoProdutoPesado(codigo);
      vProdutoTerceiro = linha.terceiro ? 1 : 0;
      // The product's EAN for the company.
      const QString ean = EanDaPesagem(codigo, empresa);

      // A composite line weighs its share of the whole; worked out ahead of the
      // box number, whose return lot is found by it. Hook racks and bone-in
      // lines are rounded.
      const conferencia_caixa::TPesoDaPesagem pesos = conferencia_caixa::PesoDaPesagem(
          {tipoLinha, componente, percentual, sequencialPai}, peso, cbGancheira->Checked(), SpinGancheira->Value(),
          linha.comOsso, vArredondaPesoGancheira == 1);

      // The box number.
      const QString digitado = Trim(edtNumeroCaixa->Text());
      const QString numero = NumeroCaixaDaPesagem(digitado, codigo, pesos.pesoLinha);

      // The one builder refuses what another layout would misread.
      codigo_barras_caixa::CaixaInterna caixa;
      caixa.numeroCaixa = numero;
      caixa.ean = ean;
      caixa.pesoLiquido = pesos.pesoBarra;
      caixa.dataRecepcao = DateTimeToQDateTime(campo("Data Recepção")->AsDateTime()).date();
      const codigo_barras_caixa::Montagem barra = codigo_barras_caixa::MontaCodigoBarras(caixa, CodigoEmpresaEtiqueta());
      if (!barra.Ok()) {
        MensagemErro(barra.erro);
        informouCaixa = false;
        resultado = false;
        if (!digitado.isEmpty()) PesagemProdutoFoca(edtNumeroCaixa);
        break;
      }

      // The last box of the weighing clears the weight, so it is not recorded again.
      if (k == total && forma != QLatin1String("P")) edPeso->SetText(QStringLiteral("0"));
      // A traced piece was asked above, once for the box.
      const TDaPesagem daPesagem{pesos.pesoItem, pesos.compostoPai, tipo == QLatin1String("R")};
      resultado = ProcessaCodigoBarras(barra.codigo, &daPesagem);
      if (resultado) gravados << Trim(codigo);
      informouCaixa = false;
      if (edProduto->Enabled()) {
        AtivaPesagem();
      } else {
        for (TEdit* e : {edtNumeroCaixa, edProduto, edPecas}) e->SetText(QString());
        for (TLabel* l : {lblProduto, lblFamilia, lblGrupo}) l->SetCaption(QString());
        PesagemProdutoFoca(edtNumeroCaixa);
      }
    }
  } catch (...) {
    encerraParcial();
    throw;
  }
  encerraParcial();
  return resultado;
}
