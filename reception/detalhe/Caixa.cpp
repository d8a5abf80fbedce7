// The reception detail form's box path: the reading of a box, whatever its
// source (reader, typed barcode, file line, weighing), up to its recording.
// Every check runs in a fixed order and refuses with its own message; a
// refused box writes nothing. Values read from a barcode reach the database
// bound, never pasted into a statement.

#include <QDate>
#include <QScopeGuard>
#include <cmath>
#include <optional>

#include "framework/U_KESTO.h"
#include "framework/U_MensagemPadrao.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "reception/GravacaoRecepcaoComum.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Sequencia.h"
#include "reception/caixa/ConferenciaCaixa.h"
#include "reception/caixa/RegrasCaixa.h"
#include "reception/sql/TextosEntrada.h"
#include "reception/sql/TextosLista.h"

using namespace recepcao_produto;

namespace {

// The header's identifier for a reading (none without a header).
Variant CaixaIdCabecalho(TDataSet* cabecalho) {
  return cabecalho ? cabecalho->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value() : Variant();
}

}  // namespace

// ---------------------------------------------------------------- entry points

bool TF_Recepcao_Produto_Detalhe::ProcessaCodigoBarras(const QString& Texto, const TDaPesagem* pesagem) {
  retornoFuncaoLDE = false;
  if (!CapturaPermitida()) return false;
  bool resultado = false;
  const auto foco = qScopeGuard([this] {
    // Also after a refusal, the focus goes where the next reading starts.
    if (!vconfirmou_peso_transferencia && edPeso->CanFocus())
      edPeso->SetFocus();
    else if (edtCodBar->CanFocus())
      edtCodBar->SetFocus();
  });
  // Blanks, the label's end mark "A" and a reader's noise are not part of a
  // box barcode: they go (or refuse the text) before any lookup.
  DadosEntrada = Trim(Texto);
  if (leitura_caixa::TemControle(DadosEntrada)) return RecusaCaixa(leitura_caixa::RecusaControle(19));
  // The barcode layouts of this reading: each length's rows read once.
  leitura_caixa::TLayoutsDaLeitura layouts(CaixaIdCabecalho(MainTable));
  const bool interno = (DadosEntrada.size() == 38 || DadosEntrada.size() == 41) && DadosEntrada.endsWith(u'A');
  if (interno) {
    // The layout check also removes the end mark.
    if (!VerificaCodigoBarrasInterno(&layouts)) return false;
  } else if (DadosEntrada.endsWith(u'A')) {
    DadosEntrada.chop(1);
  }
  // Blanks inside the text come from the reader, not from the label's layout.
  DadosEntrada.remove(u' ');
  TF_Recepcao_Produto* lista = Lista();
  if (ParametroLigado(lista, ParametroRecepcao::UtilizaEtiquetaFornecedor)) {
    // A plant that reads suppliers' labels takes every barcode by the
    // supplier's layout, never as an internal label.
    resultado = ReceberEtiquetaFornecedor();
  } else {
    // The layout rows of the text's length say where each field sits; a length
    // without rows cannot be read at all.
    const int tamanho = int(DadosEntrada.size());
    if (!layouts.De(tamanho).empty()) {
      resultado = LeituraEtiquetaInterna(&layouts, pesagem);
      DadosEntrada.clear();
    } else {
      MostrarMensagemPadrao(QString::fromUtf8("É Necessário Cadastrar o Parâmetro de Código de Barras de ") +
                                QString::number(tamanho) + QString::fromUtf8(" posições!"),
                            19, false);
      DadosEntrada.clear();
      resultado = false;
    }
  }
  // The next reading starts at the barcode, unless an enabled weighing group
  // (a transfer that confirms weights) keeps the focus for a box's weight.
  const QString tipo = MainTable ? MainTable->FieldByName(QString::fromUtf8("Tipo Recepção"))->AsString() : QString();
  const bool confirmar = ParametroLigado(lista, ParametroRecepcao::ConfirmarPesoTransferencia);
  if ((tipo != QLatin1String("E") && !confirmar) || !GroupBoxPesagem->Enabled()) FocaCodigoBarras();
  return resultado;
}

void TF_Recepcao_Produto_Detalhe::ComDataPacket1Packet(TObject*, const QString& Str) {
  if (!CapturaPermitida()) return;
  // A reader's noise (control characters) is refused before any lookup.
  DadosEntrada = Trim(Str);
  if (leitura_caixa::TemControle(DadosEntrada)) {
    RecusaCaixa(leitura_caixa::RecusaControle(14));
    return;
  }
  TF_Recepcao_Produto* lista = Lista();
  const bool fornecedor = ParametroLigado(lista, ParametroRecepcao::UtilizaEtiquetaFornecedor);
  // Without layout rows for the packet's length no internal label can be read;
  // supplier labels have layouts of their own.
  leitura_caixa::TLayoutsDaLeitura layouts(CaixaIdCabecalho(MainTable));
  if (!fornecedor) {
    const int tamanho = int(DadosEntrada.size());
    if (layouts.De(tamanho).empty()) {
      RecusaCaixa(leitura_caixa::RecusaSemLayoutLeitor(tamanho));
      return;
    }
  }
  // One document number per reader reception, before anything is saved.
  ValidaNumeroNotaTransferencia();
  // A box row needs its header's id: a header still being inserted is saved first.
  if (MainTable && MainTable->State() == TDataSetState::dsInsert) Grava();
  // The reader is held while this packet is handled; the focus goes to the
  // grid that shows the recorded boxes.
  PausaLeitor();
  const auto retoma = qScopeGuard([this] {
    // However the reading ended, the reader takes the next packet afresh.
    RetomaLeitor();
    DadosEntrada.clear();
  });
  if (gbProdutos->Enabled() && cxGrid2->CanFocus())
    cxGrid2->SetFocus();
  else if (gbMateriais->Enabled() && cxGrid1->CanFocus())
    cxGrid1->SetFocus();
  informouCaixa = true;
  if (fornecedor)
    ReceberEtiquetaFornecedor();
  else
    LeituraEtiquetaInterna(&layouts);
}

// ---------------------------------------------------------------- pallet barcode

bool TF_Recepcao_Produto_Detalhe::LeituraEtiquetaInterna(leitura_caixa::TLayoutsDaLeitura* leitura,
                                                          const TDaPesagem* pesagem) {
  leitura_caixa::TLayoutsDaLeitura propria(CaixaIdCabecalho(MainTable));
  leitura_caixa::TLayoutsDaLeitura& layouts = leitura ? *leitura : propria;
  TF_Recepcao_Produto* lista = Lista();
  const int tipoLista = lista ? lista->rgTipoRecepcao->ItemIndex() : -1;
  const bool tipoComPallet = tipoLista == 0 || tipoLista == 3;  // "E", "C"
  if (!(tipoComPallet && DadosEntrada.startsWith(u'P'))) return ProcessaCaixaInterna(&layouts, pesagem);

  // A pallet barcode: the expected boxes of the pallet still to come, one by one.
  const QString idTexto = DadosEntrada.mid(1);
  std::int64_t idPallet = 0;
  if (idTexto.isEmpty() || !TryStrToInt64(idTexto, idPallet) || idPallet <= 0) {
    MostrarMensagemPadrao(QString::fromUtf8("Pallet ") + idTexto + QString::fromUtf8(" não localizado!"), 22, false);
    DadosEntrada.clear();
    return false;
  }
  // Q_PALLET: the pallet's expected boxes (the palletizing frame has a
  // Q_Pallet of its own, its grid).
  TQuery Q_PALLET;
  AbreConsulta(Q_PALLET, recepcao_sql::kCaixasDoPallet.Linhas(),
               {{QStringLiteral("CODIGO_EMPRESA"), lista ? lista->EmpresaSelecionada() : Variant::Null()},
                {QStringLiteral("ID_PALLET"), Variant(double(idPallet))}});
  bool resultado = false;
  for (Q_PALLET.First(); !Q_PALLET.Eof(); Q_PALLET.Next()) {
    if (!Q_PALLET.FieldByName(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"))->IsNull()) continue;
    DadosEntrada = Q_PALLET.FieldByName(QStringLiteral("NUMERO_CAIXA"))->AsString();
    resultado = ProcessaCaixaInterna(&layouts);
    if (!resultado) break;
  }
  return resultado;
}

// ---------------------------------------------------------------- box checks

bool TF_Recepcao_Produto_Detalhe::RecusaCaixa(const leitura_caixa::TRecusa& recusa, bool mantemEntrada) {
  MostrarMensagemPadrao(recusa.mensagem, recusa.tamanho, false);
  if (!mantemEntrada && !recusa.mantemEntrada) DadosEntrada.clear();
  FocaRecusa(recusa.foco, cxDataValidade, EdtNumeroLote, edtIdioma, edtCodBar);
  return false;
}

bool TF_Recepcao_Produto_Detalhe::CabecalhoAceitaCaixa(const leitura_caixa::TLayoutsDaLeitura& leitura) {
  TF_Recepcao_Produto* lista = Lista();
  auto campo = [&](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  // A validity date or lot number the plant requires and the operator left
  // out: the reading is kept while it is filled in.
  conferencia_caixa::TCabecalhoCaixa cabecalho;
  cabecalho.faltaValidade = ParametroLigado(lista, ParametroRecepcao::ObrigaDataValidade) && cxDataValidade->CanFocus() &&
                            cxDataValidade->IsEmpty();
  cabecalho.faltaLote = ParametroLigado(lista, ParametroRecepcao::ObrigaNumeroLote) && EdtNumeroLote->Visible() &&
                        Trim(EdtNumeroLote->Text()).isEmpty();
  // The closing stamp as the database holds it (read with the reading's
  // layout when it was), so that a reception closed at another workstation
  // takes no more boxes here.
  cabecalho.encerrada = [&] {
    const Variant encerrada =
        leitura.Encerramento()
            ? *leitura.Encerramento()
            : ValorConsulta(recepcao_sql::kDataEncerramento.Linhas(),
                            {{QStringLiteral("ID_RECEPCAO_PRODUTO"), campo("ID_RECEPCAO_PRODUTO")->Value()}});
    return !encerrada.IsNull() || !campo("Data Encerramento")->IsNull();
  };
  // An export reception takes its boxes from its order when it is saved.
  cabecalho.exportacao = campo("Tipo Recepção")->AsString() == QLatin1String("X");
  if (const auto recusa = conferencia_caixa::RecusaDoCabecalho(cabecalho); recusa.Recusada()) return RecusaCaixa(recusa);
  // Box rows hang on the saved header: an edited header is saved first, and
  // stays saved when the box is refused.
  if (MainTable->Editing()) Grava();
  return true;
}

bool TF_Recepcao_Produto_Detalhe::ProdutoDaCaixa(const leitura_caixa::TBarraCaixa& barra,
                                                 const conferencia_caixa::TCaixaLocalizada& localizada,
                                                 leitura_caixa::TCaixaRecebida& caixa, QString& codigoProduto) {
  // The weighing's composition row narrows an EAN to one product code: the
  // row's own product (a component, or the product weighed); without a
  // weighing any product of the EAN counts (code 0).
  double codigoFiltro = 0;
  TQuery& composicao = *Q_VerificaProdutoComposto;
  if (!localizada.listada && composicao.Active() && !composicao.IsEmpty() && !composicao.Eof()) {
    const QString tipoLinha = composicao.FieldByName(QStringLiteral("TIPO"))->AsString();
    double escolhido = 0;
    const bool comProduto = edProduto->CanFocus() && TryStrToFloat(Trim(edProduto->Text()), escolhido) && escolhido > 0;
    if (tipoLinha == QLatin1String("V") || (tipoLinha == QLatin1String("C") && comProduto))
      TryStrToFloat(composicao.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString(), codigoFiltro);
  }
  if (const auto recusa = conferencia_caixa::ProdutoDaCaixaInterna(localizada, barra, *Q_LocalizaProduto,
                                                                   Lista()->EmpresaSelecionada(), codigoFiltro,
                                                                   caixa.produto, codigoProduto);
      recusa.Recusada())
    return RecusaCaixa(recusa);
  return true;
}

conferencia_caixa::TAlmoxarifadoDestino TF_Recepcao_Produto_Detalhe::LeAlmoxarifadoDaCaixa(
    double produto, bool comEtiqueta, const conferencia_caixa::TDocumentoCaixa* documento) {
  TF_Recepcao_Produto* lista = Lista();
  const Variant empresa = lista->EmpresaSelecionada();
  conferencia_caixa::TEtiquetaPedida pedida;
  if (comEtiqueta) {
    pedida.produto = produto;
    double idioma = 0;
    if (TryStrToFloat(Trim(edtIdioma->Text()), idioma)) pedida.idioma = Variant(idioma);
    pedida.empresa = empresa;
    const double tendal = ValorParametro(lista, ParametroRecepcao::IdLayoutTendal);
    const double testeira = ValorParametro(lista, ParametroRecepcao::IdLayoutTesteira);
    if (tendal != 0) pedida.layouts[0] = Variant(tendal);
    if (testeira != 0) pedida.layouts[1] = Variant(testeira);
    pedida.layouts[2] = NumeroDigitado(edtLayoutEtiqueta->Text());
  }
  return conferencia_caixa::LeAlmoxarifadoEDestino(
      empresa, MainTable->FieldByName(QString::fromUtf8("Código Almoxarifado"))->Value(),
      MainTable->FieldByName(QStringLiteral("CODIGO_DESTINO"))->Value(), permite_enderecar_camara == 1,
      comEtiqueta ? &pedida : nullptr, documento);
}

bool TF_Recepcao_Produto_Detalhe::AlmoxarifadoDaCaixa(double produto, Variant& destino, const char* recusa,
                                                      conferencia_caixa::TEtiquetaLida* etiqueta,
                                                      const conferencia_caixa::TAlmoxarifadoDestino* jaLido) {
  // The header's warehouse, else the product's: stock is never recorded into
  // a warehouse that is not the company's or no longer active. The header's
  // destination for the station (a later step's check) comes in the same
  // statement, and so may what the box's label needs.
  const conferencia_caixa::TAlmoxarifadoDestino lido =
      jaLido ? *jaLido : LeAlmoxarifadoDaCaixa(produto, etiqueta != nullptr, nullptr);
  destino = lido.destino;
  if (etiqueta) *etiqueta = lido.lida;
  TField* almoxarifado = MainTable->FieldByName(QString::fromUtf8("Código Almoxarifado"));
  const Variant empresa = Lista()->EmpresaSelecionada();
  if (lido.almoxarifado) return true;
  const Variant doProduto = AlmoxarifadoAtivoDoProduto(produto, empresa);
  if (doProduto.IsNull()) return RecusaCaixa({QString::fromUtf8(recusa), 28});
  if (!MainTable->Editing()) MainTable->Edit();
  almoxarifado->SetValue(doProduto);
  dbAlmoxarifadoExit(dbAlmoxarifado);
  return true;
}

bool TF_Recepcao_Produto_Detalhe::PesosDaCaixa(const leitura_caixa::TBarraCaixa& barra,
                                               const conferencia_caixa::TCaixaLocalizada& localizada,
                                               const QString& codigoProduto, leitura_caixa::TCaixaRecebida& caixa) {
  const bool listada = localizada.listada;
  const QString tipo = MainTable->FieldByName(QString::fromUtf8("Tipo Recepção"))->AsString();
  const QString forma = rgFormaEntrada->Value();
  conferencia_caixa::TPesagemCaixa pesagem;
  pesagem.gancheira = cbGancheira->Checked();
  pesagem.pecasGancheira = SpinGancheira->value();
  pesagem.pecasDigitadas = forma == QLatin1String("M") || (edPecas->Visible() && forma == QLatin1String("B"));
  pesagem.textoPecas = edPecas->Text();
  // The product's tares, or the trolley's; a typed tare (or, in a material
  // reception, the material's less trolley and hooks) is the total per box.
  pesagem.taras = [&](const QString& codigo, int etiquetas) {
    if (QStringLiteral("ACDEX").contains(tipo) && tipo.size() == 1)
      CalcularTaraProduto(codigo);
    else
      TaraCarretilha();
    double taraEdit = 0, taraMaterial = 0;
    TryStrToFloat(Trim(edtTara->Text()), taraEdit);
    TryStrToFloat(Trim(edtTaraMaterial->Text()), taraMaterial);
    long double total = p_tara_total_und;
    if (tipo != QLatin1String("M") && taraEdit != 0)
      total = taraEdit / etiquetas;
    else if (tipo == QLatin1String("M") && taraMaterial != 0)
      total = (taraMaterial - p_pesoCarretilha - p_pesoGancheira) / etiquetas;
    return conferencia_caixa::TTarasPadrao{double(p_tara_embalagem), double(p_tara_caixa), double(total)};
  };
  pesagem.pecaRastreada = tipo == QLatin1String("R");
  pesagem.dataAbate = cxDataAbate->Date();
  if (const auto recusa =
          conferencia_caixa::PesosDaCaixa(pesagem, barra, listada ? &localizada.valores : nullptr, codigoProduto, caixa);
      recusa.Recusada())
    return RecusaCaixa(recusa);
  return true;
}

bool TF_Recepcao_Produto_Detalhe::PecaRastreadaDaCaixa(leitura_caixa::TCaixaRecebida& caixa, bool informada) {
  // A traced piece, by its sequence, side and slaughter date. A weighed
  // box's piece was asked by the weighing: its answer stands, still in the
  // dialog.
  TF_Recepcao_Produto_Sequencia* dialogo = F_Recepcao_Produto_Sequencia;
  if (!dialogo || (!informada && dialogo->ShowModal() != mrOk)) {
    if (edProduto->CanFocus()) edProduto->SetFocus();
    return false;
  }
  const conferencia_caixa::TPecaRastreada peca = dialogo->Peca();
  double idMapa = 0;
  if (const auto recusa = conferencia_caixa::ConferePecaRastreada(
          MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value(), caixa.produto, peca, idMapa);
      recusa.Recusada())
    return RecusaCaixa(recusa);
  caixa.sequenciaRastreabilidade = peca.sequencia;
  caixa.banda = peca.banda;
  caixa.idRastreado = idMapa;
  caixa.dataAbate = peca.dataAbate;
  return true;
}

void TF_Recepcao_Produto_Detalhe::AguardaPesoDaCaixa(const leitura_caixa::TCaixaRecebida& caixa,
                                                     const QString& codigoProduto) {
  // The weighing panel shows the box; only its weight is left to give.
  vconfirmou_peso_transferencia = false;
  for (TControl* c : std::initializer_list<TControl*>{GroupBoxPesagem, pnlProduto, edtNumeroCaixa, edProduto, edtTara,
                                                      edPecas, edPeso})
    c->SetEnabled(true);
  for (TEdit* e : {edtNumeroCaixa, edProduto, edtTara, edPecas}) e->SetColor(clMenu);
  edPeso->SetColor(clInfoBk);
  edtNumeroCaixa->SetText(caixa.numeroCaixa);
  edProduto->SetText(codigoProduto);
  edProdutoExit(edProduto);
  edtTara->SetText(FloatToStr(CalcularTaraProduto(codigoProduto)));
  edPecas->SetText(FloatToStr(caixa.quantidade));
  for (TEdit* e : {edtNumeroCaixa, edProduto, edtTara, edPecas}) e->SetEnabled(false);
  edPeso->SetEnabled(true);
  edPeso->SetReadOnly(true);
  caixaAguardandoPeso = caixa;
  if (edPeso->CanFocus()) edPeso->SetFocus();
}

bool TF_Recepcao_Produto_Detalhe::ProcessaCaixaInterna(leitura_caixa::TLayoutsDaLeitura* leitura, const TDaPesagem* pesagem) {
  retornoFuncaoLDE = false;
  TF_Recepcao_Produto* lista = Lista();
  if (!MainTable || !lista) return false;
  leitura_caixa::TLayoutsDaLeitura propria(CaixaIdCabecalho(MainTable));
  leitura_caixa::TLayoutsDaLeitura& layouts = leitura ? *leitura : propria;
  const QString tipo = MainTable->FieldByName(QString::fromUtf8("Tipo Recepção"))->AsString();
  const QString forma = rgFormaEntrada->Value();
  if (!CabecalhoAceitaCaixa(layouts)) return false;

  // The box number and every field, by the layout of the text's length (read
  // once for the reading); a company code with a field of its own is part of
  // the number, and each field the layout reads as a number holds digits only.
  const int L = int(DadosEntrada.size());
  const codigo_barras_caixa::Layout* layout = nullptr;
  try {
    layout = &layouts.De(L);
  } catch (const EAbort&) {
    throw;
  } catch (...) {
    return RecusaCaixa({QString::fromUtf8("Problemas ao pegar o número da caixa do Código de barras de ") + QString::number(L) +
                            QString::fromUtf8(" posições!"),
                        22});
  }
  const conferencia_caixa::TBarraLida lida = conferencia_caixa::LeBarraDaCaixa(DadosEntrada, *layout, CodigoEmpresaEtiqueta(), 3);
  if (lida.recusa.Recusada()) return RecusaCaixa(lida.recusa);
  leitura_caixa::TCaixaRecebida caixa;
  caixa.numeroCaixa = lida.numero.numero;
  // Further boxes of one recording (a hook rack) get numbers as long as the
  // first one in every layout.
  caixa.larguraNumero = lida.numero.largura;
  if (pesagem) {
    caixa.pesoPesagem = pesagem->pesoTotal;
    caixa.produtoOrigem = pesagem->produtoOrigem;
  }
  const leitura_caixa::TBarraCaixa& barra = lida.barra;

  // The box among the inbound lots and the expected boxes (in a transfer the
  // expected box is judged first); the header's document is asked either way.
  // Read once; the steps below take it as a value.
  const conferencia_caixa::TCaixaLocalizada localizada = conferencia_caixa::LocalizaCaixaInterna(
      *Q_LocalizaCaixa, caixa.numeroCaixa, lista->EmpresaSelecionada(), tipo == QLatin1String("E"));
  const bool listada = localizada.listada;
  // What the label needs is read with the warehouse, unless a traced piece's
  // dialog comes between them: then it is read once the dialog is answered.
  const bool rastreada = tipo == QLatin1String("R");
  // A listed box from the reader or a file names its product: the header
  // document's expected box, the warehouse, the destination and what the
  // label needs are then one statement, judged below in the checks' order.
  const auto formaIndice = std::int16_t(rgFormaEntrada->ItemIndex());
  std::optional<conferencia_caixa::TAlmoxarifadoDestino> lidoJunto;
  if (listada && !rastreada && (formaIndice == 0 || formaIndice == 4) && lista->rgTipoRecepcao->ItemIndex() != 5) {
    const conferencia_caixa::TDocumentoCaixa documento = DocumentoDaCaixa(caixa.numeroCaixa);
    lidoJunto = LeAlmoxarifadoDaCaixa(localizada.produto, true, &documento);
  }
  if (!ValidaCaixaDocumento(formaIndice, caixa.numeroCaixa, &caixa.idEsperada,
                            lidoJunto ? &lidoJunto->caixaDocumento : nullptr))
    return false;

  // The product: a listed box names it; any other is found by its barcode's
  // EAN. What the box has been through decides whether this type may take it.
  QString codigoProduto;
  if (!ProdutoDaCaixa(barra, localizada, caixa, codigoProduto)) return false;
  if (listada) {
    const auto estado = regras_caixa::RecusaPeloEstado(tipo, localizada.estado, vProdutoTerceiro != 0, informouCaixa);
    if (estado.Recusada()) return RecusaCaixa(estado);
  }
  conferencia_caixa::TEtiquetaLida etiqueta;
  const conferencia_caixa::TEtiquetaLida* paraEtiqueta = rastreada ? nullptr : &etiqueta;
  if (!AlmoxarifadoDaCaixa(caixa.produto, caixa.destino, "Almoxarifado não encontrado ou inativo!",
                           rastreada ? nullptr : &etiqueta, lidoJunto ? &*lidoJunto : nullptr))
    return false;
  if (!PesosDaCaixa(barra, localizada, codigoProduto, caixa)) return false;

  // The header's destination must suit the station (read with the warehouse).
  if (caixa.destino.IsNull()) return RecusaCaixa({QString::fromUtf8("Destino da Recepção inválido!"), 18});
  if (rastreada && !PecaRastreadaDaCaixa(caixa, pesagem && pesagem->pecaRastreadaInformada)) return false;

  // The product's line decides palletizing and the label layout; a label to
  // print needs a known language.
  if (!paraEtiqueta) AbreLinhaProduto(caixa.produto);
  caixa.paletizarAutomatico = PaletizacaoAutomaticaAtiva(caixa.produto, paraEtiqueta ? &paraEtiqueta->linha : nullptr);
  caixa.imprimirEtiqueta =
      DefineLayoutEtiqueta(caixa.destino.AsDouble(), caixa.produto, &caixa.idLayoutEtiqueta, paraEtiqueta);
  if (caixa.imprimirEtiqueta && !IdiomaEtiquetaValido(caixa.idioma, paraEtiqueta)) return false;

  // A purchase where the plant requires the inspection number (SIF) waits for it.
  if (!SifCompraInformado()) return false;

  // A "CCO" box of a transfer waits for its weight; any other is recorded.
  const bool aguardaPeso = tipo == QLatin1String("E") && forma == QLatin1String("L") &&
                           ParametroLigado(lista, ParametroRecepcao::ConfirmarPesoTransferencia) && listada &&
                           localizada.classificacao == QLatin1String("CCO");
  if (aguardaPeso) {
    AguardaPesoDaCaixa(caixa, codigoProduto);
  } else {
    if (forma == QLatin1String("L")) GroupBoxPesagem->SetEnabled(false);
    GravaItemRecepcao(caixa);
  }
  ++contador_caixas;
  txtContador->SetCaption(QStringLiteral("%1").arg(contador_caixas, 6, 10, QLatin1Char('0')));
  return retornoFuncaoLDE;
}

// ---------------------------------------------------------------- expected boxes

conferencia_caixa::TDocumentoCaixa TF_Recepcao_Produto_Detalhe::DocumentoDaCaixa(const QString& NumeroCaixa) {
  auto campo = [&](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  conferencia_caixa::TDocumentoCaixa d;
  d.tipo = campo("TIPO_DOCUMENTO")->AsString();
  d.numeroCaixa = NumeroCaixa;
  if (d.tipo == QLatin1String("R"))
    d.numeroValido = TryStrToFloat(Trim(campo("NUMERO_ROMANEIO")->AsString()), d.numero);
  else if (d.tipo == QLatin1String("P"))
    d.numeroValido = TryStrToFloat(Trim(campo("SEQUENCIAL_PEDIDO_EXPORTACAO")->AsString()), d.numero);
  else if (d.tipo == QLatin1String("N"))
    d.numero = NumeroDocumentoNota(campo("Número Nota Entrada")->AsString());
  return d;
}

bool TF_Recepcao_Produto_Detalhe::ValidaCaixaDocumento(std::int16_t FormaEntrada, const QString& NumeroCaixa,
                                                       double* esperada,
                                                       const conferencia_caixa::TCaixaDocumentoInterna* lida) {
  // Weighed and standard-weight boxes, and a manual box without a number, are
  // made here and expected by no document. The entry-form radio: reader 0,
  // scale 1, manual 2, standard weight 3, file 4.
  if (FormaEntrada == 1 || FormaEntrada == 3) return true;
  if (FormaEntrada == 2 && Trim(edtNumeroCaixa->Text()).isEmpty()) return true;
  if (!MainTable) return false;
  TF_Recepcao_Produto* lista = Lista();
  // A storage return first turns the storage's records of this box into an
  // expected box, so that a box that left the storage can be found.
  if (!lida && lista && lista->rgTipoRecepcao->ItemIndex() == 5)
    GerarConsistenciaArmazenagem(NumeroCaixa, MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsFloat());
  // The box among those the header's document expects: a box the document
  // does not expect, or received already, is refused; a document kind
  // without a lookup finds nothing.
  conferencia_caixa::TCaixaDocumentoInterna caixa;
  if (lida) {
    caixa = *lida;
  } else {
    caixa = conferencia_caixa::LeCaixaDocumentoInterna(DocumentoDaCaixa(NumeroCaixa));
  }
  const auto recusa = conferencia_caixa::RecusaCaixaDocumentoInterna(caixa);
  if (recusa.Recusada()) RecusaCaixa(recusa);
  const bool resultado = !recusa.Recusada();
  // The recording looks at the expected box again once it holds the lock.
  if (esperada) *esperada = resultado ? caixa.idEsperada : 0;
  // A manual box the document expects takes product, weight and pieces from it,
  // locked; one it does not expect hands them back to the operator.
  if (FormaEntrada == 2) {
    if (resultado) {
      edProduto->SetText(caixa.codigoProduto);
      edProdutoExit(edProduto);
      edPeso->SetText(caixa.peso);
      edPecas->SetText(caixa.quantidade);
    }
    for (TControl* c : std::initializer_list<TControl*>{edProduto, edPeso, edPecas, B_Produto}) c->SetEnabled(!resultado);
    if (!resultado) {
      if (edProduto->CanFocus()) edProduto->SetFocus();
      edtNumeroCaixa->SetText(QString());
    }
  }
  return resultado;
}

double TF_Recepcao_Produto_Detalhe::NumeroDocumentoNota(const QString& Texto) {
  TF_Recepcao_Produto* lista = Lista();
  const bool uruguai = lista && !lista->codigoPaisEmpresa.IsNull() && lista->codigoPaisEmpresa.AsDouble() == 5860;
  const QString parte = uruguai ? Texto.right(7) : Texto;
  double valor = 0;
  return TryStrToFloat(Trim(parte), valor) ? valor : 0;
}

TF_Recepcao_Produto_Detalhe::TChecagemDigitada TF_Recepcao_Produto_Detalhe::LeChecagemDigitada(const QString& NumeroCaixa) {
  // The document number the header's boxes came with and the traced piece,
  // in one statement.
  TQuery q;
  AbreConsulta(q, recepcao_sql::kChecagemCaixaDigitada.Linhas(),
               {{QStringLiteral("ID"), MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value()},
                {QStringLiteral("NUMERO_CAIXA"), Variant(NumeroCaixa)}});
  return {q.FieldByName(QStringLiteral("NOTA"))->Value(), q.FieldByName(QStringLiteral("RASTREADA"))->AsInteger() > 0};
}

void TF_Recepcao_Produto_Detalhe::ValidaProdutoRastreado(const QString& NumeroCaixa, const TChecagemDigitada* lida) {
  if (!MainTable) return;
  const bool rastreada =
      lida ? lida->rastreada
           : ValorConsulta(recepcao_sql::kCaixaRastreadaPendente.Linhas(),
                           {{QStringLiteral("NUMERO_CAIXA"), Variant(NumeroCaixa)}})
                     .AsInteger() > 0;
  if (!rastreada) return;
  TF_Recepcao_Produto* lista = Lista();
  if (!ParametroLigado(lista, ParametroRecepcao::UtilizaTransferenciaRastreada)) {
    MessageDlg(QString::fromUtf8("Operação não permitida! Para realizar a recepção de produtos rastreados é necessário "
                                 "selecionar o parâmetro comercial \"Utiliza Transferência de Produtos Rastreados\""),
               TMsgDlgType::mtInformation, mbOK);
    if (edtCodBar->CanFocus()) edtCodBar->SetFocus();
    Abort();
  }
  TField* origem = MainTable->FieldByName(QStringLiteral("ID_DESTINO_ABATE"));
  if (pnlProcedencia->Visible() && !(origem->AsFloat() > 0)) {
    MessageDlg(QString::fromUtf8("Operação não permitida! Para realizar Recepção de Produtos Rastreados é necessário informar "
                                 "a Habilitação."),
               TMsgDlgType::mtInformation, mbOK);
    edtCodBar->SetText(QString());
    if (dbProcedencia->CanFocus()) dbProcedencia->SetFocus();
    Abort();
  }
}

// ---------------------------------------------------------------- line, palletizing, label

void TF_Recepcao_Produto_Detalhe::AbreLinhaProduto(double SequencialProduto) {
  Q_LinhaProduto->Close();
  AbreConsulta(*Q_LinhaProduto, recepcao_sql::kLinhaDoProduto.Linhas(),
               {{QStringLiteral("SEQUENCIAL_PRODUTO"), Variant(SequencialProduto)}});
}

namespace {

bool CaixaLinhaAbertaPara(TQuery& linha, double produto) {
  return linha.Active() && !linha.IsEmpty() &&
         linha.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat() == produto;
}

}  // namespace

namespace {

// The line query as the box's palletizing and label read it.
conferencia_caixa::TLinhaProduto CaixaLinhaDaConsulta(TQuery& linha, double produto) {
  conferencia_caixa::TLinhaProduto l;
  l.produto = produto;
  l.existe = !linha.IsEmpty();
  if (!l.existe) return l;
  l.origem = linha.FieldByName(QStringLiteral("ORIGEM"))->AsString();
  l.movimentacao = linha.FieldByName(QStringLiteral("FORMA_MOVIMENTACAO"))->AsString();
  l.validaPalletizacao = linha.FieldByName(QStringLiteral("VALIDA_PALLETIZACAO_EXPEDICAO"))->AsInteger() == 1;
  return l;
}

}  // namespace

bool TF_Recepcao_Produto_Detalhe::PaletizacaoAutomaticaAtiva(double SequencialProduto,
                                                             const conferencia_caixa::TLinhaProduto* linha) {
  conferencia_caixa::TLinhaProduto aberta;
  if (!linha) {
    if (!CaixaLinhaAbertaPara(*Q_LinhaProduto, SequencialProduto)) AbreLinhaProduto(SequencialProduto);
    aberta = CaixaLinhaDaConsulta(*Q_LinhaProduto, SequencialProduto);
    linha = &aberta;
  }
  TF_Recepcao_Produto* lista = Lista();
  if (!ParametroLigado(lista, ParametroRecepcao::PaletizaAutomatico) ||
      ValorParametro(lista, ParametroRecepcao::IdPallet) == 0)
    return false;
  return linha->existe && linha->validaPalletizacao;
}

bool TF_Recepcao_Produto_Detalhe::DefineLayoutEtiqueta(double, double SequencialProduto, double* layoutDefinido,
                                                       const conferencia_caixa::TEtiquetaLida* lida) {
  conferencia_caixa::TLinhaProduto aberta;
  const conferencia_caixa::TLinhaProduto* linha = lida ? &lida->linha : nullptr;
  if (!linha) {
    // The line query may still be open for another product, or lack the origin.
    if (!CaixaLinhaAbertaPara(*Q_LinhaProduto, SequencialProduto) ||
        Q_LinhaProduto->FieldByName(QStringLiteral("ORIGEM"))->AsString().isEmpty())
      AbreLinhaProduto(SequencialProduto);
    aberta = CaixaLinhaDaConsulta(*Q_LinhaProduto, SequencialProduto);
    linha = &aberta;
  }
  TF_Recepcao_Produto* lista = Lista();
  // Carcasses on the rail take the rail-label layout, any other line the
  // front-label one; lines moved by label take the layout typed on the
  // form, the front-label layout when none is typed.
  const conferencia_caixa::TLayoutEtiqueta regra = conferencia_caixa::LayoutDaEtiqueta(
      linha->origem, linha->movimentacao, ValorParametro(lista, ParametroRecepcao::IdLayoutTendal),
      ValorParametro(lista, ParametroRecepcao::IdLayoutTesteira), edtLayoutEtiqueta->Text());
  const QString texto = regra.layout == 0 ? QString() : FloatToStr(regra.layout);
  if (regra.digitavel) {
    pnlLayoutEtiqueta->SetVisible(cbImprimeEtq->Checked());
    if (Trim(edtLayoutEtiqueta->Text()).isEmpty()) edtLayoutEtiqueta->SetText(texto);
    DescreveLayoutEtiqueta(lida);
  } else {
    edtLayoutEtiqueta->SetText(texto);
    DescreveLayoutEtiqueta(lida);
    pnlLayoutEtiqueta->SetVisible(false);
  }
  // The label prints the layout the edit shows, whichever branch set it.
  double layout = 0;
  if (!TryStrToFloat(Trim(edtLayoutEtiqueta->Text()), layout)) layout = 0;
  if (layoutDefinido) *layoutDefinido = layout;
  return cbImprimeEtq->Checked() && !Trim(cbPortaImpressora->Text()).isEmpty() && layout != 0 &&
         !(terminal_utiliza_rfid && produto_utiliza_rfid);
}

bool TF_Recepcao_Produto_Detalhe::IdiomaEtiquetaValido(Variant& Idioma, const conferencia_caixa::TEtiquetaLida* lida) {
  const auto le = [lida](double id) {
    Variant lido;
    if (lida && lida->Idioma(id, lido)) return lido;
    return ValorConsulta(recepcao_sql::kIdiomaEtiqueta.Linhas(),
                         {{QStringLiteral("ID_IDIOMA"), Variant(id)}});
  };
  if (const auto recusa = conferencia_caixa::IdiomaDaEtiqueta(edtIdioma->Text(), le, Idioma); recusa.Recusada())
    return RecusaCaixa(recusa, true);
  return true;
}

bool TF_Recepcao_Produto_Detalhe::SifCompraInformado() {
  TF_Recepcao_Produto* lista = Lista();
  if (!lista || !MainTable) return true;
  double sif = 0;
  TryStrToFloat(Trim(edtSif->Text()), sif);
  if (ParametroLigado(lista, ParametroRecepcao::ObrigaSifCompra) &&
      ParametroLigado(lista, ParametroRecepcao::SolicitaSifCompra) &&
      MainTable->FieldByName(QString::fromUtf8("Tipo Recepção"))->AsString() == QLatin1String("C") && sif == 0) {
    MensagemAviso(QString::fromUtf8("É Necessário Informar o S.I.F"));
    DadosEntrada.clear();
    if (edtSif->CanFocus()) edtSif->SetFocus();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- focus and reader

void TF_Recepcao_Produto_Detalhe::FocaCodigoBarras() {
  if (rgFormaEntrada->Value() != QLatin1String("L") || parametroPeriferico.TipoLeitor != QLatin1String("L")) return;
  if (!pnlTopoCodBar->Visible() || !edtCodBar->Enabled()) return;
  try {
    if (edtCodBar->CanFocus()) edtCodBar->SetFocus();
  } catch (...) {
    // The focus is only a convenience: an edit that cannot take it is left for the clerk to click.
  }
}

void TF_Recepcao_Produto_Detalhe::PausaLeitor() {
  try {
    ComPortLeitor->DiscardNull = true;
  } catch (...) {
    // A reader that cannot be paused must not stop the box being recorded.
  }
}

void TF_Recepcao_Produto_Detalhe::RetomaLeitor() {
  if (parametroPeriferico.TipoLeitor != QLatin1String("S")) return;
  try {
    if (!ComPortLeitor->Connected()) ComPortLeitor->Open();
    ComPortLeitor->ClearBuffer(true, true);
    ComPortLeitor->DiscardNull = false;
  } catch (...) {
    // A reader that cannot resume must not stop the box being recorded.
  }
}
