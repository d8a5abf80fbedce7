// The reception detail form's supplier labels: a supplier's own box label,
// cut by the supplier's barcode layout (EtiquetaFornecedor.h), completed by
// the operator where the layout gives nothing usable, and recorded as a new
// box that keeps the supplier's barcode.
//
// The recording is the box path's: the same box-row insert, tag binding,
// full-pallet closing, reception pallet and held label job, all in one
// transaction, with the messages raised inside it kept until it has ended.
// The barcode only ever reaches the database bound.

#include <QScopeGuard>

#include "framework/U_KESTO.h"
#include "framework/U_MensagemPadrao.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "reception/EtiquetaFornecedor.h"
#include "reception/GravacaoRecepcaoComum.h"
#include "reception/MensagensAdiadas.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor.h"
#include "reception/caixa/ConferenciaCaixa.h"
#include "reception/caixa/GravacaoCaixa.h"
#include "reception/sql/TextosEntrada.h"
#include "reception/sql/TextosLista.h"

using namespace recepcao_produto;


QString TF_Recepcao_Produto_Detalhe::FormatarDataEtiqueta(const QString& Texto, const QString& Formato) {
  return etiqueta_fornecedor::FormatarDataEtiqueta(Texto, Formato);
}

void TF_Recepcao_Produto_Detalhe::habilitaEdts(bool pEdtProduto, bool pEdtDataProducao, bool pEdtDataValidade,
                                               bool pEdtPesoLiquido, bool pEdtPesoBruto, bool pEdtQuantidade,
                                               bool pEdtTara) {
  TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor* f = F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor;
  if (!f) return;
  // Light yellow where the operator is asked, grey elsewhere.
  const TColor amarelo = TColor(0x0080FFFF);
  auto habilita = [&](TControl* edit, TSpeedButton* botao, bool on) {
    edit->SetEnabled(on);
    edit->SetColor(on ? amarelo : clBtnFace);
    botao->SetEnabled(on);
  };
  habilita(f->edtProduto, f->B_Produto, pEdtProduto);
  habilita(f->edtDataProducao, f->B_DataProducao, pEdtDataProducao);
  habilita(f->edtDataValidade, f->B_DataValidade, pEdtDataValidade);
  habilita(f->edtPesoLiquido, f->B_PesoLiquido, pEdtPesoLiquido);
  habilita(f->edtPesoBruto, f->B_PesoBruto, pEdtPesoBruto);
  habilita(f->edtQuantidade, f->B_Quantidade, pEdtQuantidade);
  habilita(f->edtTaraTotal, f->B_TaraTotal, pEdtTara);
}

bool TF_Recepcao_Produto_Detalhe::ReceberEtiquetaFornecedor() {
  TF_Recepcao_Produto* lista = Lista();
  if (!MainTable || !lista) return false;
  auto campo = [&](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  auto recusa = [&](const QString& texto, int tamanho) {
    MostrarMensagemPadrao(texto, tamanho, false);
    DadosEntrada.clear();
    return false;
  };

  // A closed reception takes no box, whether closed here or, as the database
  // says, at another workstation.
  conferencia_caixa::TCabecalhoCaixa cabecalho;
  cabecalho.encerrada = [&] {
    const Variant encerrada =
        ValorConsulta(recepcao_sql::kDataEncerramento.Linhas(),
                      {{QStringLiteral("ID_RECEPCAO_PRODUTO"), campo("ID_RECEPCAO_PRODUTO")->Value()}});
    return !encerrada.IsNull() || !campo("Data Encerramento")->IsNull();
  };
  if (const auto fechada = conferencia_caixa::RecusaDoCabecalho(cabecalho); fechada.Recusada()) {
    MostrarMensagemPadrao(fechada.mensagem, fechada.tamanho, false);
    return false;
  }
  // The box row hangs on the saved header, which stays in edit for the next read.
  if (MainTable && MainTable->Editing()) {
    Grava();
    if (MainTable->State() == TDataSetState::dsBrowse) MainTable->Edit();
  }
  // An empty read is no refusal: there is nothing to record.
  if (DadosEntrada.isEmpty()) return true;

  // The label cut by the supplier's layout for its length, refused when
  // the box row cannot keep it, when it was received already (unless its
  // layout allows repeated reads) or when the layout cannot cut it.
  const QString B = Trim(DadosEntrada);
  const double E = campo("Código Entidade")->AsFloat();
  const conferencia_caixa::TEtiquetaFornecedorLida lido =
      conferencia_caixa::LeEtiquetaFornecedor(B, int(DadosEntrada.size()), E);
  if (lido.recusa.Recusada()) return recusa(lido.recusa.mensagem, lido.recusa.tamanho);
  if (!lido.erroLayout.isEmpty()) {
    // A layout that cannot cut this barcode records nothing.
    MessageDlg(lido.erroLayout, TMsgDlgType::mtError, mbOK);
    DadosEntrada.clear();
    return false;
  }
  const bool permiteRepetida = lido.permiteRepetida;
  etiqueta_fornecedor::TValores v = lido.valores;

  // What the layout cannot give, the operator completes; a cancelled dialog
  // records nothing.
  if (v.AlgumFaltando() && !CompletaEtiquetaFornecedor(E, v)) return false;
  const double produto = v.sequencialProduto;

  // The header's warehouse, else the product's: stock never goes into a
  // warehouse that is not the company's or no longer active. The header's
  // destination must suit the station, as for an internal label.
  // What the label needs comes in the same statement.
  Variant destino;
  conferencia_caixa::TEtiquetaLida etiqueta;
  if (!AlmoxarifadoDaCaixa(produto, destino, "Almoxarifado não encontrado ou inativo !", &etiqueta)) return false;
  if (destino.IsNull()) return recusa(QString::fromUtf8("Destino da Recepção inválido!"), 18);
  // Palletizing and the label layout by the product's line, as for an internal label.
  const bool paletizarAutomatico = PaletizacaoAutomaticaAtiva(produto, &etiqueta.linha);
  double layout = 0;
  const bool imprimir = DefineLayoutEtiqueta(destino.AsDouble(), produto, &layout, &etiqueta);
  // A label to print needs a known language.
  Variant idioma;
  if (imprimir && !IdiomaEtiquetaValido(idioma, &etiqueta)) return false;
  // A purchase where the plant requires the inspection number (SIF) waits for it.
  if (!SifCompraInformado()) return false;
  // The entry invoice's warehouse: a divergence refuses, before anything is
  // numbered or written and outside the recording's transaction, whose
  // messages cannot wait for the operator. Whether it confirms the warehouse
  // or cannot tell, the box is recorded.
  try {
    ValidarAlmoxarifadoNotaEntrada();
  } catch (const EAbort&) {
    DadosEntrada.clear();
    return false;
  }

  leitura_caixa::TCaixaRecebida caixa;
  caixa.produto = produto;
  caixa.destino = destino;
  caixa.idioma = idioma;
  caixa.imprimirEtiqueta = imprimir;
  caixa.idLayoutEtiqueta = layout;
  caixa.paletizarAutomatico = paletizarAutomatico;
  return GravaEtiquetaFornecedor(B, permiteRepetida, v, caixa);
}

QString TF_Recepcao_Produto_Detalhe::EtiquetaFornecedorLidaEm(const QString& etiqueta) {
  return gravacao_caixa::EtiquetaFornecedorLidaEm(etiqueta);
}

bool TF_Recepcao_Produto_Detalhe::CompletaEtiquetaFornecedor(double E, etiqueta_fornecedor::TValores& v) {
  auto* dialogo = TForm::Create<TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor>(this);
  F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor = dialogo;
  const auto libera = qScopeGuard([&] {
    F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor = nullptr;
    dialogo->Free();
  });
  dialogo->CodigoEntidade = Variant(E);
  dialogo->edtProduto->SetText(v.codigoProduto);
  dialogo->edtDataProducao->SetDate(v.dataProducao > 0 ? v.dataProducao : 0);
  dialogo->edtDataValidade->SetDate(v.dataValidade > 0 ? v.dataValidade : 0);
  TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::EscreveNumero(dialogo->edtPesoLiquido, v.pesoLiquido);
  TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::EscreveNumero(dialogo->edtPesoBruto, v.pesoBruto);
  TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::EscreveNumero(dialogo->edtQuantidade, v.quantidade);
  TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::EscreveNumero(dialogo->edtTaraTotal, v.taraTotal);
  habilitaEdts(v.faltaProduto, v.faltaDataProducao, v.faltaDataValidade, v.faltaPesoLiquido, v.faltaPesoBruto,
               v.faltaQuantidade, v.faltaTara);
  dialogo->ShowModal();
  if (!dialogo->Confirmado) return false;
  v.codigoProduto = Trim(dialogo->edtProduto->Text());
  v.dataProducao = dialogo->edtDataProducao->Date();
  v.dataValidade = dialogo->edtDataValidade->Date();
  v.pesoLiquido = dialogo->PesoLiquido();
  v.pesoBruto = dialogo->PesoBruto();
  v.quantidade = dialogo->Quantidade();
  v.taraTotal = dialogo->TaraTotal();
  const Variant sequencial =
      ValorConsulta(recepcao_sql::kSequencialDoProduto.Linhas(),
                    {{QStringLiteral("CODIGO_PRODUTO"), Variant(v.codigoProduto)}});
  v.sequencialProduto = sequencial.IsClear() ? 0 : sequencial.AsDouble();
  return true;
}

bool TF_Recepcao_Produto_Detalhe::GravaEtiquetaFornecedor(const QString& B, bool permiteRepetida,
                                                         const etiqueta_fornecedor::TValores& v,
                                                         const leitura_caixa::TCaixaRecebida& lida) {
  TF_Recepcao_Produto* lista = Lista();
  auto campo = [&](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  // One box of the supplier's weight, numbered by the plant.
  leitura_caixa::TCaixaRecebida caixa = lida;
  caixa.etiquetas = 1;
  caixa.numeroCaixa.clear();
  caixa.peso = v.pesoLiquido;
  const double produto = caixa.produto;
  // One transaction: the box row, its tag, its pallet and its label stand or
  // fall together; the messages wait until it ends.
  TMensagensAdiadas mensagens;
  const double idRecepcao = campo("ID_RECEPCAO_PRODUTO")->AsFloat();

  // The closing stamp and the label checked again once no other station
  // can record into this header. A supplier's box gets a number of the
  // plant's own, ending in the company code where the plant's labels carry it.
  gravacao_caixa::TPolitica politica;
  politica.trava = gravacao_caixa::TTrava::Cabecalho;
  if (!permiteRepetida) politica.etiquetaFornecedorUnica = B;
  politica.avisaDuplicada = false;
  politica.aviso = [](const QString& texto, int tamanho) { MostrarMensagemPadraoAdiada(texto, tamanho); };
  politica.codigoEmpresa = CodigoEmpresaEtiqueta();
  politica.numeraPelaSequencia = true;

  // Every column this path does not name is null; the supplier's barcode stays
  // on the row, which is how a repeated read is recognised.
  TLinhaCaixa linha;
  linha.nomeTerminal = nomeTerminal;
  linha.idRecepcao = idRecepcao;
  linha.produto = produto;
  linha.almoxarifado = campo("Código Almoxarifado")->Value();
  linha.quantidade = v.quantidade;
  linha.notaEntrada = campo("Número Nota Entrada")->Value();
  linha.dataValidade = v.dataValidade;
  if (ParametroLigado(lista, ParametroRecepcao::UtilizaNumeroLote)) linha.numeroLote = Trim(EdtNumeroLote->Text());
  linha.formaEntrada = rgFormaEntrada->Value();
  linha.dataProducao = v.dataProducao > 0 ? Variant::FromDate(v.dataProducao) : Variant::Null();
  linha.destino = caixa.destino;
  linha.taraTotal = v.taraTotal;
  if (caixa.imprimirEtiqueta) linha.idioma = caixa.idioma;
  TryStrToFloat(Trim(edtSif->Text()), linha.sif);
  linha.etiquetaFornecedor = B;

  const gravacao_caixa::TResultado r = gravacao_caixa::GravaCaixas(*Q_AddItemRecepcao, caixa, linha, politica,
                                                                  PassosDaGravacao(caixa, idRecepcao, true));
  mensagens.Mostrar();
  DepoisDaGravacaoCaixa(r, produto, {});
  return r.gravou;
}
