// The reception detail form's recording of a received box: its rows, further
// box numbers, hook rack, tag, pallet and label, all in one transaction.
//
// The transaction holds the database file's one writer lock, so nothing in it
// waits for the operator: the messages raised meanwhile are kept
// (MensagensAdiadas.h) and shown after the commit or the rollback, and the
// label jobs asked for inside it are held by the label job until the commit
// (dropped on a rollback). A full pallet's label is asked for after the
// commit: the frame checks the pallet layout with a message and an abort of
// its own, which must neither wait inside the transaction nor undo the boxes.

#include <vector>

#include "devices/U_RFID.h"
#include "framework/U_KESTO.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "reception/CodigoBarrasCaixa.h"
#include "reception/GravacaoRecepcaoComum.h"
#include "reception/MensagensAdiadas.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/caixa/GravacaoCaixa.h"
#include "reception/sql/TextosEntrada.h"

using namespace recepcao_produto;

namespace {

// A numeric edit's text as a number; 0 when it is none.
double numeroDoTextoGravacao(const QString& texto) {
  bool ok = false;
  const double v = texto.trimmed().toDouble(&ok);
  return ok ? v : 0;
}

}  // namespace

void TF_Recepcao_Produto_Detalhe::GravaItemRecepcao(const leitura_caixa::TCaixaRecebida& caixa) {
  // Kept from here to after the commit or rollback.
  TMensagensAdiadas mensagens;
  TF_Recepcao_Produto* lista = Lista();
  // The expected box the box check found untaken for this number, if any.
  const double esperada = caixa.idEsperada;

  gravacao_caixa::TPolitica politica;
  politica.trava = gravacao_caixa::TTrava::Caixas;
  politica.idEsperada = esperada;
  politica.confereAoPerderCommit = true;
  politica.aviso = [](const QString& texto, int tamanho) { MostrarMensagemPadraoAdiada(texto, tamanho); };
  // A box of the document met twice says so as the box check does, whichever
  // check or key finds it (on a server another station's box may go in
  // beside this one after the lock).
  politica.jaRecepcionada = esperada != 0 ? QString::fromUtf8("Atenção!\rEsta etiqueta ja foi recepcionada!")
                                          : QString::fromUtf8("Atenção!\rEsta etiqueta já foi recepcionada!");
  politica.codigoEmpresa = CodigoEmpresaEtiqueta();
  // Further boxes are as long as the first one, whatever the layout gave the
  // company code.
  politica.largura =
      caixa.numeroCaixa.trimmed().isEmpty() ? caixa.larguraNumero : int(caixa.numeroCaixa.trimmed().size());
  politica.falhaNumeroComAviso = true;
  politica.restoNaUltima = vArredondaPesoGancheira == 0;
  politica.pesoTotal = caixa.pesoPesagem;

  const QString tipo = MainTable->FieldByName(QString::fromUtf8("Tipo Recepção"))->AsString();
  TLinhaCaixa linha = gravacao_caixa::LinhaDaCaixa(caixa);
  linha.idRecepcao = MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsFloat();
  linha.almoxarifado = MainTable->FieldByName(QString::fromUtf8("Código Almoxarifado"))->Value();
  linha.formaEntrada = rgFormaEntrada->Value();
  linha.rastreado = tipo == QLatin1String("R");
  linha.produtoOrigem = caixa.produtoOrigem;
  if (!((ParametroLigado(lista, ParametroRecepcao::UtilizaDataAbate) || linha.rastreado) && tipo != QLatin1String("M")))
    linha.dataAbate = 0;
  if (ParametroLigado(lista, ParametroRecepcao::UtilizaDataValidade) && !cxDataValidade->IsEmpty())
    linha.dataValidade = cxDataValidade->Date();
  if (ParametroLigado(lista, ParametroRecepcao::UtilizaNumeroLote)) linha.numeroLote = EdtNumeroLote->Text();
  linha.quantidadeGancheira = SpinGancheira->Value();
  linha.sif = numeroDoTextoGravacao(edtSif->Text());
  linha.notaEntrada = MainTable->FieldByName(QString::fromUtf8("Número Nota Entrada"))->Value();
  linha.nomeTerminal = nomeTerminal;

  const gravacao_caixa::TPassos passos = PassosDaGravacao(caixa, linha.idRecepcao, false);
  const gravacao_caixa::TResultado r = gravacao_caixa::GravaCaixas(*Q_AddItemRecepcao, caixa, linha, politica, passos);
  if (r.gravou) retornoFuncaoLDE = true;
  mensagens.Mostrar();
  DepoisDaGravacaoCaixa(r, caixa.produto, [this] { HabilitarNotaEntrada(); });
}

gravacao_caixa::TPassos TF_Recepcao_Produto_Detalhe::PassosDaGravacao(const leitura_caixa::TCaixaRecebida& caixa,
                                                                     double idRecepcao, bool fornecedor) {
  const double produto = caixa.produto;
  const bool imprimir = caixa.imprimirEtiqueta;
  const bool paletizarAutomatico = caixa.paletizarAutomatico;
  const double layout = caixa.idLayoutEtiqueta;
  gravacao_caixa::TPassos passos;
  // A supplier's box hangs on no hook rack.
  if (!fornecedor && UsaQuantidadeGancheira()) passos.criaGancheira = [this, caixa] { return CriarGancheira(caixa); };
  if (cbPaletizar->Checked() && pnlPaletizar->Visible())
    passos.pallet = [this, produto, idRecepcao] {
      return F_FramePaletizar1->RetornaPallet(produto, numeroDoTextoGravacao(dbAlmoxarifado->Text()), idRecepcao, 0);
    };
  passos.aposLinha = [this](double idItem, double) {
    exibirMensagemPesagemRealizada();
    // A tag that cannot be bound rolls the whole recording back.
    if (terminal_utiliza_rfid && produto_utiliza_rfid) VinculaTagCaixa(idItem);
  };
  // The pallet the box filled closes with it; its label waits for the commit.
  // A box path's pallet closes while it stands open ("I"), a supplier's box's
  // unless closed already, and only a supplier's box on a pallet lists the
  // frame again.
  bool (*fecha)(const QString&) = fornecedor ? +[](const QString& situacao) { return situacao != QLatin1String("C"); }
                                              : +[](const QString& situacao) { return situacao == QLatin1String("I"); };
  if (pnlPaletizar->Visible())
    passos.encerraPallet = [this, produto, idRecepcao, fornecedor, fecha](double idPallet) {
      if (fornecedor && idPallet == 0) return false;
      return EncerraPalletCompleto(*F_FramePaletizar1, produto, idRecepcao, idPallet, fecha);
    };
  passos.aposCaixa = [this, imprimir, paletizarAutomatico, layout](double idItem, double idGancheira) {
    // The label job is held until the commit.
    if (imprimir && idGancheira == 0) ImprimeEtiquetaCaixa(0, idItem, layout);
    if (paletizarAutomatico) PaletizaCaixaAutomatico(idItem);
    TocaSomOk();
  };
  // Inside the transaction: the rack's job is held until the commit.
  passos.fim = [this, layout](double idGancheira, double idItem) {
    if (idGancheira != 0) ImprimeEtiquetaCaixa(idGancheira, idItem, layout);
  };
  return passos;
}

void TF_Recepcao_Produto_Detalhe::DepoisDaGravacaoCaixa(const gravacao_caixa::TResultado& r, double produto,
                                                        const std::function<void()>& depois) {
  DepoisDaGravacao(r.gravou, [&] {
    // The pallets this recording filled, now that they are closed for good
    // (a box rolled back closed none); a hidden frame is listed again when it
    // shows.
    if (!r.palletsEncerrados.empty() || pnlPaletizar->Visible())
      ImprimeEtiquetasPallets(*F_FramePaletizar1, r.palletsEncerrados, RetornaEmpresaAtual().AsDouble(),
                              cbPortaImpressora->Text());
    ReabreGrade(Q_Item_Recepcao_Produto, produto);
    if (depois) depois();
  });
}

double TF_Recepcao_Produto_Detalhe::BuscaProximaSequenceCaixa() {
  const Variant v = ValorConsulta(recepcao_sql::kProximoNumeroCaixa.Linhas(), {});
  return v.IsClear() ? 0 : v.AsDouble();
}

void TF_Recepcao_Produto_Detalhe::ImprimeEtiquetaCaixa(double IdGancheira, double IdItemRecepcao, double idLayout) {
  TF_Recepcao_Produto* lista = Lista();
  gravacao_caixa::TEtiquetaCaixa e;
  e.idLayout = idLayout;
  e.porta = cbPortaImpressora->Text();
  e.empresa = lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual();
  e.imprimeTesteira = cbImprimeEtq->Checked();
  e.semLote = QString::fromUtf8(
      "Atenção! O Cadastro do produto está com a opção \"Sem Código de Barras\" marcada! \rVerificar o cadastro de "
      "produto, aba informações complementares!!!");
  e.aviso = [](const QString& texto, int tamanho) { MostrarMensagemPadraoAdiada(texto, tamanho); };
  if (IdGancheira == 0) {
    gravacao_caixa::PedeEtiquetaCaixa(IdItemRecepcao, e);
    return;
  }
  const double layout = Q_Parametros->Active() && !Q_Parametros->IsEmpty()
                            ? Q_Parametros->FieldByName(QStringLiteral("LAYOUT_GANCHEIRA"))->AsFloat()
                            : 0;
  gravacao_caixa::PedeEtiquetaGancheira(IdGancheira, layout, e);
}

void TF_Recepcao_Produto_Detalhe::PaletizaCaixaAutomatico(double IdItemRecepcao) {
  TF_Recepcao_Produto* lista = Lista();
  gravacao_caixa::PaletizaNaRecepcao(IdItemRecepcao, ValorParametro(lista, ParametroRecepcao::IdPallet),
                                     [](const QString& texto, int tamanho) { MostrarMensagemPadraoAdiada(texto, tamanho); });
}

void TF_Recepcao_Produto_Detalhe::TocaSomOk() {
  try {
    if (PlayerOK && PlayerOK->Enabled)
      PlayerOK->PlayOrBeep();
    else
      Beep();
  } catch (...) {
    // A sound never stops a recording.
  }
}

void TF_Recepcao_Produto_Detalhe::VinculaTagCaixa(double IdItemRecepcao) {
  const Variant lote = BuscaValorCampo(QStringLiteral("KESTO_PCP.LOTE_ENTRADA"), QStringLiteral("ID_LOTE_ENTRADA"),
                                       QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"), QString(), Variant(IdItemRecepcao));
  if (lote.IsClear() || lote.AsDouble() == 0) return;
  const QString tag = UltimaTag.IsClear() ? QString() : UltimaTag.AsString();
  if (tag.isEmpty() || tag == QLatin1String("0"))
    throw Exception(QString::fromUtf8("ATENÇÃO!  Não foi possível fazer a leitura da Tag. Verifique se a carretilha está próximo ao leitor  "
                       "ou se a Tag não está danificada!"));
  try {
    ValidarTagRFID(Variant(tag));
    TF_Recepcao_Produto* lista = Lista();
    const double empresa = lista ? lista->EmpresaSelecionada().AsDouble() : RetornaEmpresaAtual().AsDouble();
    VincularTagRFID(tag, empresa, 0, lote.AsDouble(), 0, 0);
    UltimaTag = Variant(QString());
  } catch (...) {
    TocaSomOk();
    throw;
  }
  TocaSomOk();
}
