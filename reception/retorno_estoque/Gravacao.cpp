// The stock-return form's recording of a returned box: reader packets, the
// "CodBar" field, the barcode entry, the received-box rows, labels and
// pallets.
//
// Every check before the transaction refuses with its own barcode message
// and writes nothing. The rows of one recording (a box, or every piece of a
// hook rack) go in one transaction of the shared connection; an error in the
// middle keeps the pieces recorded before it (they are committed, with their
// labels). Nothing inside the transaction waits for the operator: its
// messages are kept until it ends, and the label jobs asked for inside it
// start once it commits.

#include <QScopeGuard>
#include <algorithm>
#include <cmath>

#include "framework/U_KESTO.h"
#include "framework/U_Mensagem_Expedicao.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Sounds.h"
#include "reception/CodigoBarrasCaixa.h"
#include "reception/GravacaoRecepcaoComum.h"
#include "reception/MensagensAdiadas.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/caixa/ConferenciaCaixa.h"
#include "reception/caixa/GravacaoCaixa.h"
#include "reception/sql/TextosRetornoEstoque.h"

using namespace recepcao_produto;
namespace cb = codigo_barras_caixa;

namespace {

TF_Recepcao_Produto* RetornoGravLista(const TF_RecepcaoProdutoDetalheRetornoEstoque& f) {
  return dynamic_cast<TF_Recepcao_Produto*>(f.Owner());
}

// The line of a product: its origin ("T" hanging) and whether it palletizes.
struct LinhaRetorno {
  QString origem;
  bool validaPalletizacao = false;
};

LinhaRetorno RetornoGravLinha(double produto) {
  TQuery q;
  AbreConsulta(q,
               recepcao_sql::kLinhaDoProdutoRetorno.Linhas(),
               {{QStringLiteral("SEQUENCIAL_PRODUTO"), Variant(produto)}});
  LinhaRetorno l;
  if (!q.IsEmpty()) {
    l.origem = q.FieldByName(QStringLiteral("ORIGEM"))->AsString();
    l.validaPalletizacao = q.FieldByName(QStringLiteral("VALIDA_PALLETIZACAO_EXPEDICAO"))->AsInteger() == 1;
  }
  return l;
}

bool RetornoGravPaletizaAutomatico(const TF_Recepcao_Produto* lista, const LinhaRetorno& linha) {
  return ParametroLigado(lista, ParametroRecepcao::PaletizaAutomatico) &&
         ValorParametro(lista, ParametroRecepcao::IdPallet) != 0 && linha.validaPalletizacao;
}

// The entries' first check: a barcode with control characters, or of a
// length without layout rows, is refused with the barcode message.
bool RetornoGravCodigoParametrizado(TF_RecepcaoProdutoDetalheRetornoEstoque& f, leitura_caixa::TLayoutsDaLeitura& layouts) {
  leitura_caixa::TRecusa recusa;
  if (leitura_caixa::TemControle(f.vDadosEntrada))
    recusa = leitura_caixa::RecusaControle(14);
  else if (layouts.De(int(f.vDadosEntrada.size())).empty())
    recusa = leitura_caixa::RecusaSemLayoutLeitor(int(f.vDadosEntrada.size()));
  if (!recusa.Recusada()) return true;
  MostrarMensagemExpedicao(recusa.mensagem, recusa.tamanho);
  return false;
}

Variant RetornoGravIdCabecalho(TF_RecepcaoProdutoDetalheRetornoEstoque& f) {
  return f.MainTable ? f.MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value() : Variant();
}

}  // namespace

// ---------------------------------------------------------------- entries

void TF_RecepcaoProdutoDetalheRetornoEstoque::ComDataPacketLeitorPacket(TObject*, const QString& Str) {
  vDadosEntrada = Trim(Str);
  const auto limpa = qScopeGuard([this] { vDadosEntrada.clear(); });
  leitura_caixa::TLayoutsDaLeitura layouts(RetornoGravIdCabecalho(*this));
  if (!RetornoGravCodigoParametrizado(*this, layouts)) return;
  if (MainTable && MainTable->State() == TDataSetState::dsInsert) {
    Grava();
    if (!MainTable->Editing()) MainTable->Edit();
  }
  ComPortLeitor->DiscardNull = true;
  const auto retoma = qScopeGuard([this] {
    try {
      if (!ComPortLeitor->Connected()) ComPortLeitor->Open();
      ComPortLeitor->ClearBuffer(true, true);
      ComPortLeitor->DiscardNull = false;
    } catch (...) {
      // The reader stays paused; the next packet reports nothing new.
    }
  });
  if (gbProdutos->Enabled() && grdProdutos->CanFocus()) grdProdutos->SetFocus();
  GravaItemRecepcao(&layouts);
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtCodBarExit(TObject*) {
  const QString texto = Trim(edtCodBar->Text());
  if (!texto.isEmpty()) EntradaCodigoBarras(texto);
  edtCodBar->SetText(QString());
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::EntradaCodigoBarras(const QString& Texto, double pesoPesagem) {
  vDadosEntrada = Trim(Texto);
  const auto fim = qScopeGuard([this] {
    vDadosEntrada.clear();
    if (IndiceFormaEntrada() == 0 && parametroPeriferico.TipoLeitor == QLatin1String("L") && pnlTopoCodBar->Visible() &&
        edtCodBar->Enabled() && edtCodBar->CanFocus())
      edtCodBar->SetFocus();
  });
  leitura_caixa::TLayoutsDaLeitura layouts(RetornoGravIdCabecalho(*this));
  if (!RetornoGravCodigoParametrizado(*this, layouts)) return false;
  return GravaItemRecepcao(&layouts, pesoPesagem);
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::LocalizaParametros(double campo_chave, const QString& coluna_relacionada) {
  AbreParametroCodigoBarras(*Q_ParametoCodigoBarras, campo_chave, coluna_relacionada);
}

// ---------------------------------------------------------------- recording

bool TF_RecepcaoProdutoDetalheRetornoEstoque::GravaItemRecepcao(leitura_caixa::TLayoutsDaLeitura* leitura,
                                                                double pesoPesagem) {
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  if (!MainTable || !lista) return false;
  leitura_caixa::TLayoutsDaLeitura propria(RetornoGravIdCabecalho(*this));
  leitura_caixa::TLayoutsDaLeitura& layouts = leitura ? *leitura : propria;
  // A validity date or lot number the company requires must be given; a
  // closed reception takes no more boxes.
  conferencia_caixa::TCabecalhoCaixa cabecalho;
  cabecalho.faltaValidade =
      edtDataValidade->Visible() && edtDataValidade->IsEmpty() &&
      ParametroLigado(lista, ParametroRecepcao::ObrigaDataValidade);
  cabecalho.faltaLote =
      edtNumeroLote->Visible() && Trim(edtNumeroLote->Text()).isEmpty() &&
      ParametroLigado(lista, ParametroRecepcao::ObrigaNumeroLote);
  cabecalho.encerrada = [this] { return !MainTable->FieldByName(QStringLiteral("Data Encerramento"))->IsNull(); };
  if (const auto recusa = conferencia_caixa::RecusaDoCabecalho(cabecalho); recusa.Recusada()) return RecusaRetorno(recusa);
  // A header typed but not saved is saved first, so the boxes have a reception
  // to belong to.
  if (MainTable && MainTable->Editing()) {
    Grava();
    if (!MainTable->Editing()) MainTable->Edit();
  }
  if (vDadosEntrada.isEmpty()) return true;
  SetarDadosMensagemExpedicao(vDadosEntrada, QStringLiteral("0"), 0, 0, 0, 0);

  TCaixaRetorno caixa;
  if (!LeCaixaRetorno(layouts, caixa)) return false;
  caixa.caixa.pesoPesagem = pesoPesagem;
  return GravaCaixaRetorno(caixa);
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::RecusaRetorno(const leitura_caixa::TRecusa& recusa) {
  MostrarMensagemExpedicao(recusa.mensagem, recusa.tamanho);
  FocaRecusa(recusa.foco, edtDataValidade, edtNumeroLote, edtIdioma);
  return false;
}

namespace {

// What the box checks ask of the stock-return form on their way.
class FormularioRetorno final : public conferencia_caixa::TFormularioRetorno {
 public:
  explicit FormularioRetorno(TF_RecepcaoProdutoDetalheRetornoEstoque& f) : f_(f) {}
  void CaixaDoDocumentoNaBalanca(const conferencia_caixa::TCaixaNoDocumento& documento) override {
    f_.MostraCaixaDoDocumento(documento);
  }
  void AlmoxarifadoDoProduto(const Variant& almoxarifado) override {
    if (!f_.MainTable->Editing()) f_.MainTable->Edit();
    f_.MainTable->FieldByName(QString::fromUtf8("Código Almoxarifado"))->SetValue(almoxarifado);
    f_.edtAlmoxarifadoExit(f_.edtAlmoxarifado);
  }
  conferencia_caixa::TPesagemCaixa Pesagem() override {
    conferencia_caixa::TPesagemCaixa p;
    const bool balanca = f_.IndiceFormaEntrada() == 1;
    p.gancheira = f_.cbGancheira->Checked();
    p.pecasGancheira = std::max(1, f_.SpinGancheira->Value());
    p.pecasDigitadas = f_.edtPecas->Visible() && balanca;
    p.textoPecas = f_.edtPecas->Text();
    // A single box weighed outside the scale's limits would be recorded at 0 kg.
    if (balanca && !p.gancheira && (f_.vPesoForaLimites || !(f_.vPesoGravar > 0)))
      p.recusaBalanca = {retorno_estoque::TextoPesoForaLimites(
                             double(f_.vPesoForaLimites ? f_.vLiquidoForaLimites : f_.vPesoGravar)),
                         26};
    p.taras = [this](const QString& codigoProduto, int) {
      f_.CalcularTaraProduto(codigoProduto);
      return conferencia_caixa::TTarasPadrao{double(f_.p_tara_embalagem), double(f_.p_tara_caixa),
                                             double(f_.p_tara_total_und)};
    };
    p.dataAbate = f_.edtDataAbate->Date();
    return p;
  }

 private:
  TF_RecepcaoProdutoDetalheRetornoEstoque& f_;
};

}  // namespace

bool TF_RecepcaoProdutoDetalheRetornoEstoque::LeCaixaRetorno(leitura_caixa::TLayoutsDaLeitura& layouts, TCaixaRetorno& r) {
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  auto campo = [&](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  conferencia_caixa::TLeituraRetorno leitura;
  leitura.texto = vDadosEntrada;
  leitura.balanca = IndiceFormaEntrada() == 1;
  leitura.layout = &layouts.De(int(vDadosEntrada.size()));
  leitura.codigoEmpresaEtiqueta = CodigoEmpresaEtiqueta();
  leitura.empresa = lista->EmpresaSelecionada();
  leitura.idRecepcao = Variant(IdRecepcao());
  leitura.notaSaida = Variant(SequencialNotaSaida());
  leitura.almoxarifado = campo("Código Almoxarifado")->Value();
  leitura.codigoDestino = campo("CODIGO_DESTINO")->Value();
  leitura.enderecaCamara = vPermiteEnderecarCamara;
  leitura.textoIdioma = edtIdioma->Text();
  leitura.imprimeEtiqueta = ckbImprimeEtiqueta->Checked() && !Trim(cmbPortaImpressora->Text()).isEmpty();
  leitura.layoutTendal = ValorParametro(lista, ParametroRecepcao::IdLayoutTendal);
  leitura.layoutTesteira = ValorParametro(lista, ParametroRecepcao::IdLayoutTesteira);
  leitura.palletizaAutomatico =
      ParametroLigado(lista, ParametroRecepcao::PaletizaAutomatico) &&
      ValorParametro(lista, ParametroRecepcao::IdPallet) != 0;
  FormularioRetorno formulario(*this);
  const conferencia_caixa::TCaixaRetornoConferida conferida = conferencia_caixa::ConfereCaixaRetorno(leitura, formulario);
  if (conferida.recusa.Recusada()) return RecusaRetorno(conferida.recusa);
  r.caixa = conferida.caixa;
  r.gancheira = conferida.gancheira;
  r.pesoBarra = conferida.pesoBarra;
  return true;
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::GravaCaixaRetorno(const TCaixaRetorno& r) {
  auto campo = [&](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  const bool balanca = IndiceFormaEntrada() == 1;
  const bool gancheira = r.gancheira;
  // On the scale a single box weighs the last stable net, the pieces of a
  // rack what the weighing put in the barcode; without rounding the last
  // piece takes what the others left of the weighing.
  leitura_caixa::TCaixaRecebida caixa = r.caixa;
  if (balanca) caixa.peso = gancheira ? r.pesoBarra : double(vPesoGravar);
  const double produto = caixa.produto;
  // Everything below is one transaction; its messages wait until it ends.
  TMensagensAdiadas mensagens;  // kept until the transaction has ended

  gravacao_caixa::TPolitica politica;
  // The closing stamp and the box checked again once no other station can
  // record into this header.
  politica.trava = gravacao_caixa::TTrava::CabecalhoNumero;
  // An error in the middle keeps the pieces recorded before it.
  politica.guardaPecasAnteriores = true;
  politica.aviso = [](const QString& texto, int tamanho) { MostrarMensagemExpedicaoAdiada(texto, tamanho); };
  politica.jaRecepcionada = QStringLiteral("Atenção!\rEsta Caixa ja foi recepcionada!");
  // One row per piece; every piece after the first gets a new box number.
  politica.codigoEmpresa = CodigoEmpresaEtiqueta();
  politica.largura = caixa.larguraNumero;
  politica.restoNaUltima = balanca && vArredondaPesoGancheira == 0;
  politica.pesoTotal = caixa.pesoPesagem;
  politica.pesoTotalLongo = true;

  TLinhaCaixa linha = gravacao_caixa::LinhaDaCaixa(caixa);
  linha.idRecepcao = campo("ID_RECEPCAO_PRODUTO")->AsFloat();
  linha.almoxarifado = campo("Código Almoxarifado")->Value();
  linha.formaEntrada = balanca ? QStringLiteral("B") : QStringLiteral("L");
  if (!caixa.imprimirEtiqueta) linha.idioma = Variant();
  if (!edtDataValidade->IsEmpty()) linha.dataValidade = edtDataValidade->Date();
  linha.numeroLote = edtNumeroLote->Text();
  linha.quantidadeGancheira = SpinGancheira->Value();
  TryStrToFloat(Trim(edtSif->Text()), linha.sif);
  // A stock return names no entry invoice nor station on its rows.

  const double idRecepcao = linha.idRecepcao;
  const Variant almoxarifado = linha.almoxarifado;
  gravacao_caixa::TPassos passos;
  if (verificaGancheira()) passos.criaGancheira = [&] { return CriarGancheira(produto, caixa.idLinhaProducao); };
  if (cbPaletizar->Checked() && pnlPaletizar->Visible())
    passos.pallet = [&] {
      return F_FramePaletizar1->RetornaPallet(produto, almoxarifado.IsNull() ? 0 : almoxarifado.AsDouble(), idRecepcao, 0);
    };
  passos.aposLinha = [&](double idItem, double idGancheira) {
    if (caixa.imprimirEtiqueta && idGancheira == 0) ImprimeEtiquetaCaixa(idItem, caixa.idLayoutEtiqueta);
    if (caixa.paletizarAutomatico) ReiniciaPesagem();
  };
  // A pallet this box filled is closed now; its label waits for the
  // transaction's end.
  if (pnlPaletizar->Visible())
    passos.encerraPallet = [&](double idPallet) {
      return EncerraPalletCompleto(*F_FramePaletizar1, produto, idRecepcao, idPallet,
                                   [](const QString& situacao) { return situacao != QLatin1String("C"); });
    };
  passos.aposCaixa = [&](double, double) { TocaSomOk(); };
  const gravacao_caixa::TResultado g = gravacao_caixa::GravaCaixas(*Q_AddItemRecepcao, caixa, linha, politica, passos);
  mensagens.Mostrar();

  // After the commit the rack's label starts at once.
  if (g.idGancheira != 0) ImprimeEtiquetaGancheira(g.idGancheira);
  // The pallets this recording closed; a hidden frame is listed again when it shows.
  const Variant empresaCabecalho = campo("Código Empresa")->Value();
  if (!g.palletsEncerrados.empty() || pnlPaletizar->Visible())
    ImprimeEtiquetasPallets(*F_FramePaletizar1, g.palletsEncerrados,
                            empresaCabecalho.IsNull() ? 0 : empresaCabecalho.AsDouble(), cmbPortaImpressora->Text());
  ReabreProdutos(produto);
  return !g.falhou && g.gravadas == caixa.etiquetas;
}

// ---------------------------------------------------------------- tares, hook rack, labels

void TF_RecepcaoProdutoDetalheRetornoEstoque::CalcularTaraProduto(const QString& CodigoProduto) {
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  if (!Q_ParametrosProducao->Active()) {
    Q_ParametrosProducao->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetValue(lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual());
    Q_ParametrosProducao->Open();
  }
  auto daEmpresa = [&](const char* coluna) {
    return Q_ParametrosProducao->IsEmpty() ? 0.0 : Q_ParametrosProducao->FieldByName(QLatin1String(coluna))->AsFloat();
  };
  TQuery q;
  const TTarasProduto t = CalculaTarasProduto(q, CodigoProduto, cbGancheira->Checked() ? SpinGancheira->Value() : 1,
                                              daEmpresa("TARA_CARRETILHA"), daEmpresa("TARA_GANCHEIRA"));
  p_tara_embalagem = t.taraEmbalagem;
  p_tara_caixa = t.taraCaixa;
  p_tara_total_und = t.taraTotalUnd;
  p_pesoCarretilha = t.carretilha;
  p_pesoGancheira = t.gancheira;
}

double TF_RecepcaoProdutoDetalheRetornoEstoque::CriarGancheira(double SequencialProduto, double idLinhaProducao) {
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  return CriaGancheira(Variant(SequencialProduto), MainTable->FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"))->Value(),
                       lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual(), idLinhaProducao);
}

gravacao_caixa::TEtiquetaCaixa TF_RecepcaoProdutoDetalheRetornoEstoque::EtiquetaDaCaixa(double idLayout) {
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  gravacao_caixa::TEtiquetaCaixa e;
  e.idLayout = idLayout;
  e.porta = cmbPortaImpressora->Text();
  e.empresa = lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual();
  e.usaSpool = parametroPeriferico.UsaSpoolImpressaoEtiqueta;
  e.semLote = QString::fromUtf8("Etiqueta recém criada não localizada !!!");
  e.aviso = [](const QString& texto, int tamanho) { MostrarMensagemExpedicaoAdiada(texto, tamanho); };
  return e;
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::ImprimeEtiquetaCaixa(double IdItemRecepcao, double idLayout) {
  // Held by the job until the recording commits.
  gravacao_caixa::PedeEtiquetaCaixa(IdItemRecepcao, EtiquetaDaCaixa(idLayout));
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::ImprimeEtiquetaGancheira(double IdGancheira) {
  TF_Recepcao_Produto* lista = RetornoGravLista(*this);
  if (!Q_ParametrosProducao->Active()) {
    Q_ParametrosProducao->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetValue(lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual());
    Q_ParametrosProducao->Open();
  }
  const double layout =
      Q_ParametrosProducao->IsEmpty() ? 0 : Q_ParametrosProducao->FieldByName(QStringLiteral("LAYOUT_GANCHEIRA"))->AsFloat();
  gravacao_caixa::PedeEtiquetaGancheira(IdGancheira, layout, EtiquetaDaCaixa(layout));
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::PaletizacaoAutomaticaAtiva(double SequencialProduto) {
  return RetornoGravPaletizaAutomatico(RetornoGravLista(*this), RetornoGravLinha(SequencialProduto));
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::TocaSomOk() {
  try {
    if (PlayerOK && PlayerOK->Enabled)
      PlayerOK->PlayOrBeep();
    else
      Beep();
  } catch (...) {
    // A sound never stops a recording.
  }
}
