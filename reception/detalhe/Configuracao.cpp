// The reception detail form's set-up: what it loads and switches at show, the
// screen by reception and document type, the printer-port file, closing and
// the keys the form handles itself.

#include <QScopeGuard>
#include <QFile>
#include <QScopeGuard>

#include "framework/U_KESTO.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/sql/TextosEntrada.h"

// The scale-choice dialog is a unit of its own; without it "&Balança" does nothing.
#if __has_include("reception/U_SelecionarBalanca.h")
#include "reception/U_SelecionarBalanca.h"
#define QV_TEM_SELECIONAR_BALANCA 1
#else
#define QV_TEM_SELECIONAR_BALANCA 0
#endif

using namespace recepcao_produto;

namespace {

QString& CodigoEmpresaEtiquetaValor() {
  static QString valor;
  return valor;
}

const char* const kSecaoPortaImpressora = "F_Recepcao_Produto_Detalhe";

// An edit that can be typed into (white) or only looked at (grey); its
// search button follows.
void ConfigEditavel(TEdit* edit, bool on, TControl* botao = nullptr) {
  edit->SetEnabled(true);
  edit->SetReadOnly(!on);
  edit->SetColor(on ? clWindow : clBtnFace);
  if (botao) botao->SetEnabled(on);
}

void ConfigHabilita(std::initializer_list<QWidget*> controles, bool on) {
  for (QWidget* w : controles)
    if (TControl* c = TControl::Of(w)) c->SetEnabled(on);
}

void ConfigMostra(std::initializer_list<QWidget*> controles, bool on) {
  for (QWidget* w : controles)
    if (TControl* c = TControl::Of(w)) c->SetVisible(on);
}

void ConfigItemHabilitado(TRadioGroup* rg, int item, bool on) {
  if (item < rg->Count()) rg->Buttons(item)->setEnabled(on);
}

}  // namespace

QString CodigoEmpresaEtiqueta() { return CodigoEmpresaEtiquetaValor(); }
void DefineCodigoEmpresaEtiqueta(const QString& codigo) { CodigoEmpresaEtiquetaValor() = codigo; }

void AtualizaCodigoEmpresaEtiqueta() {
  const Variant empresaAtual = RetornaEmpresaAtual();
  const Variant imprimeEmpresa = ValorConsulta(
      recepcao_sql::kImprimeEmpresaNumeroEtiqueta.Linhas(),
      {{QStringLiteral("CODIGO_EMPRESA"), empresaAtual}});
  DefineCodigoEmpresaEtiqueta(!imprimeEmpresa.IsNull() && imprimeEmpresa.AsInteger() == 1 && !empresaAtual.IsNull()
                                  ? QStringLiteral("%1").arg(empresaAtual.AsInteger(), 3, 10, QLatin1Char('0'))
                                  : QString());
}

// ---------------------------------------------------------------- show

void TF_Recepcao_Produto_Detalhe::FormShow(TObject* Sender) {
  TF_Recepcao_Produto* lista = Lista();
  const Variant empresa = lista ? lista->EmpresaSelecionada() : Variant::Null();
  const int codigoEmpresa = empresa.IsNull() ? 0 : empresa.AsInteger();

  // Every show starts afresh: nothing of the previous header's capture carries over.
  vconfirmou_peso_transferencia = true;
  pnlPesagemConfirmada->SetVisible(false);
  nomeTerminal = RetornaNomeEstacao();
  {
    // The list decided these for the header it hands over; enabling the form
    // does not overrule it.
    const bool detalhe = b_Detalhe->Enabled(), estornar = btnEstornar->Enabled();
    const bool grava = B_Grava->Enabled(), novo = B_Novo->Enabled();
    HabilitaComponentes(this, true);
    b_Detalhe->SetEnabled(detalhe);
    btnEstornar->SetEnabled(estornar);
    B_Grava->SetEnabled(grava);
    B_Novo->SetEnabled(novo);
  }
  vQuantidadePecaGancheira = 1;
  vUtilizaGancheira = false;
  terminal_utiliza_rfid = false;
  produto_utiliza_rfid = false;
  vNovoProdMaterial = 0;
  contador_caixas = 0;
  DadosEntrada.clear();
  txtContador->SetCaption(QStringLiteral("000000"));
  // The printer, layout and language choices matter only while labels print.
  pnlPortaImpressora->SetVisible(cbImprimeEtq->Checked());
  pnlLayoutEtiqueta->SetVisible(cbImprimeEtq->Checked());
  pnlIdiomaEtiqueta->SetVisible(cbImprimeEtq->Checked());
  // The operator's rights and the plant's tares, read again for this header.
  Q_Funcionario->Close();
  Q_Funcionario->ParamByName(QStringLiteral("USERNAME")).SetAsString(RetornaUsuarioBanco());
  Q_Funcionario->Open();
  Q_Parametros->Close();
  Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
  Q_Parametros->Open();
  // While the form sets itself up, a change of the entry-form radio follows the
  // header and is no operator's choice; the edits start empty.
  inicializando = true;
  for (TEdit* e : {edProduto, edtNumeroCaixa, edtTara, edPeso, edPecas, edMaterial, edPesoMaterial}) e->SetText(QString());
  for (TLabel* l : {lblProduto, lblMaterial, lblGrupo, lblFamilia}) l->SetCaption(QString());
  // From here the per-type layout may run; a new header is typed from its
  // entity, which takes the focus.
  ativo = true;
  if (pnlCabecalho->Enabled() && DBEdit1->Enabled() && DBEdit1->CanFocus()) DBEdit1->SetFocus();
  TF_DetailGrid5::FormShow(Sender);
  vFormaEntradaAnterior = MainTable ? MainTable->FieldByName(QStringLiteral("Forma Entrada"))->AsString() : QString();
  // The station's row decides whether boxes are addressed to cold rooms.
  qryParametroBalancaLeitor->Close();
  qryParametroBalancaLeitor->ParamByName(QStringLiteral("ESTACAO")).SetAsString(nomeTerminal);
  qryParametroBalancaLeitor->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
  qryParametroBalancaLeitor->Open();
  if (qryParametroBalancaLeitor->IsEmpty())
    // Without them the form has no reader bar and cannot palletize; the
    // administrator needs the name the station is looked up by.
    qWarning("quorvane: the station %s has no peripheral settings (KESTO_PCP.PARAMETRO_BALANCA) in company %d: register "
             "it with quorvane-sql --station %s",
             qPrintable(nomeTerminal), codigoEmpresa, qPrintable(nomeTerminal));
  permite_enderecar_camara =
      qryParametroBalancaLeitor->IsEmpty()
          ? 0
          : qryParametroBalancaLeitor->FieldByName(QStringLiteral("PERMITE_ENDERECAR_CAMARA"))->AsInteger();
  // The station's default scale comes first.
  qryBalanca->Close();
  qryBalanca->ParamByName(QStringLiteral("ESTACAO")).SetAsString(nomeTerminal);
  qryBalanca->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
  qryBalanca->Open();
  qryBalanca->First();
  lblBalancaSelecionada->SetCaption(qryBalanca->IsEmpty()
                                        ? QString()
                                        : qryBalanca->FieldByName(QStringLiteral("DESCRICAO_BALANCA"))->AsString());
  const int item =
      qryBalanca->IsEmpty() ? 0 : qryBalanca->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"))->AsInteger();
  CarregarParametrizacaoPeriferico(codigoEmpresa, nomeTerminal, item, parametroPeriferico);
  if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G")) ConfigurarRotinaBalanca();
  // The scale's frame marks come from the station's settings; the scale, the
  // reader and the RFID antenna connect now so that the first box can be read.
  auto caracter = [](int codigo) { return codigo == 0 ? QString() : QString(QChar(codigo)); };
  ComDataPacketBalanca->StartString = caracter(parametroPeriferico.CaracterInicio);
  ComDataPacketBalanca->StopString = caracter(parametroPeriferico.CaracterFim);
  AbreBalanca();
  AtivaLeitor();
  terminal_utiliza_rfid =
      ConectarAntenaRFID(nomeTerminal, ssClient, codigoEmpresa, ModeloLeitorRFID, ReaderRFID, QStringLiteral("0"));
  // The confirmation sound plays only where its file is installed.
  PlayerOK->FileName = MapWindowsPath(QStringLiteral("C:\\Work\\Ok.wav"));
  PlayerOK->Enabled = QFile::exists(PlayerOK->FileName);
  DadosEntrada.clear();
  cbGancheiraClick(cbGancheira);
  // The box-number company code, for the connection's company.
  AtualizaCodigoEmpresaEtiqueta();
  const Variant empresaAtual = RetornaEmpresaAtual();
  // The company's reception tares and rules, then the screen laid out for the
  // header's type.
  {
    TQuery q;
    AbreConsulta(q, recepcao_sql::kParametrosRecepcaoDetalhe.Linhas(),
                 {{QStringLiteral("CODIGO_EMPRESA"), empresaAtual}});
    v_tara_recepcao = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("TARA_RECEPCAO"))->AsString();
    vObrigatorioOC = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("OBRIGATORIO_ORDEM_COMPRA"))->AsInteger();
    vArredondaPesoGancheira = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("ARREDONDA_PESO_GANCHEIRA"))->AsInteger();
    vSolicitaPecuaristaRecepcao =
        q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("SOLICITA_PECUARISTA_RECEPCAO"))->AsInteger();
  }
  AjustarTelaTipoRecepcao();
  // A manual header reopens in manual entry (stock control version 2 allows none).
  AtualizaGridsItens();
  const bool versao2 = lista && lista->VERSAO_CONTROLE_ESTOQUE == 2;
  if (MainTable && MainTable->State() == TDataSetState::dsEdit &&
      MainTable->FieldByName(QStringLiteral("Forma Entrada"))->AsString() == QLatin1String("M") && !versao2)
    rgFormaEntrada->SetValue(QStringLiteral("M"));
  // Warehouse and destination: the plant's default warehouse is not typed over,
  // and an export being edited keeps both.
  HabilitaAlmoxarifadoDestino();
  inicializando = false;
  // Automatic weighing is offered, and on, only to an operator allowed to use it.
  const bool automatica =
      !Q_Funcionario->IsEmpty() && Q_Funcionario->FieldByName(QStringLiteral("PERMITIR_PESAGEM_RECEPCAO_AUT"))->AsInteger() == 1;
  cbPesoAutomatico->SetVisible(automatica);
  cbPesoAutomatico->SetChecked(automatica);
  // The workstation's printer port; a file that cannot be read keeps the first port.
  cbPortaImpressora->SetItemIndex(0);
  const QString porta = LePortaImpressoraIni(cbPortaImpressora->Text());
  cbPortaImpressora->SetItemIndex(cbPortaImpressora->Items().indexOf(porta));
  cbPaletizarClick(cbImprimeEtq);
  // The header's entry mode opens its devices; validity and lot start empty for
  // every header.
  AplicaFormaEntrada();
  VerificarObrigaNumeroCaixa();
  ComDataPacketBalanca->StartString = caracter(parametroPeriferico.CaracterInicio);
  ComDataPacketBalanca->StopString = caracter(parametroPeriferico.CaracterFim);
  if (cxDataValidade->Visible()) cxDataValidade->Clear();
  if (EdtNumeroLote->Visible()) EdtNumeroLote->SetText(QString());
  // A header of a transfer order is only looked at.
  v_gerada_automatico_ordem_transferencia = VerificarOrdemTransferencia();
  if (v_gerada_automatico_ordem_transferencia) {
    SomenteVisualizacao();
    MensagemInformacao(QStringLiteral("Recepção Gerada Automaticamente através do processo de Ordem de Transferência. "
                                      "Somente é permitido visualizar os dados"));
  }
  const QString tipo = MainTable ? MainTable->FieldByName(QStringLiteral("Tipo Recepção"))->AsString() : QString();
  // The origin plant ("Habilitação") is asked only where traced products arrive
  // by transfer or purchase.
  const bool procedencia = (tipo == QLatin1String("E") || tipo == QLatin1String("C")) &&
                           ParametroLigado(lista, ParametroRecepcao::UtilizaTransferenciaRastreada);
  pnlProcedencia->SetVisible(procedencia);
  pnlCabecalho->SetHeight(procedencia ? 254 : 232);
  // A header weighed on the scale and still open lets its invoice number and
  // series be typed.
  if (MainTable && MainTable->FieldByName(QStringLiteral("Forma Entrada"))->AsString() == QLatin1String("B") &&
      MainTable->FieldByName(QStringLiteral("USUARIO_ENCERRAMENTO"))->IsNull() &&
      MainTable->FieldByName(QStringLiteral("Data Encerramento"))->IsNull()) {
    ConfigEditavel(DBEdit3, true);
    ConfigEditavel(DBEdit4, true);
  }
  // Palletizing starts off; the frame lists the pallets of this reception.
  cbPaletizar->SetChecked(false);
  cbPaletizarClick(cbPaletizar);
  if (MainTable) {
    const double produto = Q_Item_Recepcao_Produto->Active() && !Q_Item_Recepcao_Produto->IsEmpty()
                               ? Q_Item_Recepcao_Produto->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat()
                               : 0;
    // A reception's pallets: the reception switch 1, no return lot, the header.
    F_FramePaletizar1->PrepararFrame(codigoEmpresa, produto, 1, 0,
                                     MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsFloat(),
                                     QStringLiteral("R"));
  }
  // The export button offers to receive the order's boxes or to undo them, by
  // what this header holds.
  AtualizarBotaoRecepcaoExportacao();
  // The station's printer port replaces the file's; one not offered selects none.
  cbPortaImpressora->SetItemIndex(
      qryParametroBalancaLeitor->IsEmpty()
          ? -1
          : cbPortaImpressora->Items().indexOf(
                qryParametroBalancaLeitor->FieldByName(QStringLiteral("PORTA_IMPRESSORA_1"))->AsString()));
  // The supplier's inspection number (SIF) and the storage warehouse of the
  // entity, which may have none.
  if (MainTable) {
    const int sif = RetornaSifFornecedor(MainTable->FieldByName(QStringLiteral("Código Entidade"))->AsString());
    edtSif->SetText(QString::number(sif));
  }
  localizaArmazenagem(false);
  // The graphics the "Carregar GRF" button uploads: those of the front-label
  // layout and of the homogeneous-pallet layout.
  Q_PalletGRF->Close();
  Q_PalletGRF->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
  Q_PalletGRF->Open();
  LimpaClausulaIn(33);
  InsereClausulaIn(33, Variant(ValorParametro(lista, ParametroRecepcao::IdLayoutTesteira)));
  InsereClausulaIn(33, Q_PalletGRF->IsEmpty() ? Variant(0.0)
                                               : Variant(Q_PalletGRF->FieldByName(QStringLiteral("LAYOUT_PALLET_HOMOGENEO"))->AsFloat()));
  Q_GRF->Close();
  Q_GRF->Open();
  // A header being edited gets its category checked as if typed.
  if (MainTable && MainTable->Editing() && DBEditCategoria->CanFocus()) DBEditCategoriaExit(DBEditCategoria);
  // The view-only header stays locked, whatever the set-up enabled since it
  // was locked.
  if (v_gerada_automatico_ordem_transferencia) SomenteVisualizacao();
}

void TF_Recepcao_Produto_Detalhe::SomenteVisualizacao() {
  if (!vSomenteVisualizacao) {
    vGravaAntesVisualizacao = B_Grava->Enabled();
    vNovoAntesVisualizacao = B_Novo->Enabled();
    vSomenteVisualizacao = true;
  }
  HabilitaComponentes(this, false);
  // What the walk leaves as it is.
  ConfigHabilita({cbPortaImpressora, SpinGancheira}, false);
  B_Novo->SetEnabled(false);
  B_Grava->SetEnabled(false);
  B_Sair->SetEnabled(true);
  // Nothing may be captured: the ports and the antenna close.
  FecharPortaSemErro(ComPortLeitor);
  FecharPortaSemErro(ComPortBalanca);
  FecharPortaSemErro(ssClientBalanca);
  if (terminal_utiliza_rfid) {
    try {
      AtivarSocketRFID(ssClient, false);
    } catch (...) {
      // Only viewing from here on: an antenna that cannot be switched off captures nothing for this form.
    }
  }
  terminal_utiliza_rfid = false;
}

bool TF_Recepcao_Produto_Detalhe::VerificarOrdemTransferencia() {
  if (!MainTable) return false;
  const Variant v = ValorConsulta(
      recepcao_sql::kRecepcaoDeOrdemTransferencia.Linhas(),
      {{QStringLiteral("ID_RECEPCAO_PRODUTO"), MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value()}});
  return !v.IsNull();
}

bool TF_Recepcao_Produto_Detalhe::CapturaPermitida() const { return !v_gerada_automatico_ordem_transferencia; }

// ---------------------------------------------------------------- layout by type

void TF_Recepcao_Produto_Detalhe::AjustarTelaTipoRecepcao() {
  if (!ativo || !MainTable) return;
  TF_Recepcao_Produto* lista = Lista();
  auto campo = [&](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  const QString tipo = campo("Tipo Recepção")->AsString();
  const bool editando = MainTable && MainTable->Editing();
  const bool novo = MainTable->State() == TDataSetState::dsInsert;
  const bool versao2 = lista && lista->VERSAO_CONTROLE_ESTOQUE == 2;
  const int tipoLista = lista ? lista->rgTipoRecepcao->ItemIndex() : -1;
  auto defineForma = [&](const char* forma) {
    if (editando) campo("Forma Entrada")->SetAsString(QLatin1String(forma));
  };
  auto defineDocumento = [&](const char* documento) {
    if (novo) campo("TIPO_DOCUMENTO")->SetAsString(QLatin1String(documento));
  };

  // The export bar belongs to export receptions; a storage return needs its
  // storage warehouse.
  pnlTopoProdutos->SetVisible(tipo == QLatin1String("X"));
  if (tipo == QLatin1String("A")) localizaArmazenagem(false);
  // Which entry forms suit the type: an export is read by the reader only, a
  // material entry is weighed, standard weight only in a purchase.
  rgFormaEntrada->SetEnabled(tipo != QLatin1String("X"));
  if (!versao2) {
    if (tipoLista == 2) {
      defineForma("L");
      rgFormaEntrada->SetEnabled(false);
    } else {
      ConfigItemHabilitado(rgFormaEntrada, 0, tipo != QLatin1String("M"));
      ConfigItemHabilitado(rgFormaEntrada, 3, tipo == QLatin1String("C"));
      if (novo) defineForma(tipo == QLatin1String("M") ? "B" : "L");
    }
  } else if (novo) {
    defineForma("L");
  }
  // The header's own fields open for every type; the type below narrows them.
  ConfigHabilita({DBEdit1, B_Entidade, DBEdit4, DBEdit6, DBEdit8, B_OrdemCompra, DBEdit5, SpeedButton1, dbPlaca,
                  dbObservacao, dbRomaneio, btnRomaneio},
                 true);
  // The panels of the header's document kind; the weighing of the truck is
  // offered where the plant asks for plates.
  MostraPaineisDocumento();
  ConfigMostra({lblGrupo, lblFamilia}, true);
  pnlSif->SetVisible(false);
  habilitaPesagemBalancao();

  // Per type.
  auto almoxarifadoPadrao = [&]() {
    if (!ParametroLigado(lista, ParametroRecepcao::UtilizaAlmoxarifadoPadrao)) {
      ConfigEditavel(dbAlmoxarifado, true, B_Almoxarifado);
      return;
    }
    if (editando) {
      campo("Código Almoxarifado")->SetAsFloat(ValorParametro(lista, ParametroRecepcao::AlmoxarifadoPadrao));
      dbAlmoxarifadoExit(dbAlmoxarifado);
    }
    ConfigEditavel(dbAlmoxarifado, false, B_Almoxarifado);
  };
  auto radioDocumento = [&](bool visivel, bool habilitado) {
    rgTipoDocumento->SetVisible(visivel);
    rgTipoDocumento->SetEnabled(habilitado);
  };
  auto pedido = [&](bool visivel) { ConfigMostra({lblPedido, DBEdit2, B_Pedido}, visivel); };
  auto ordemCompra = [&](bool visivel, bool habilitado) {
    pnlOrdemCompra->SetVisible(visivel);
    ConfigHabilita({DBEdit6, DBEdit8, B_OrdemCompra}, habilitado);
  };
  auto documentosEditaveis = [&](bool nota, bool romaneio, bool destino) {
    ConfigEditavel(DBEdit3, nota, btnNota);
    ConfigEditavel(DBEdit4, true);
    ConfigEditavel(dbRomaneio, romaneio, btnRomaneio);
    ConfigEditavel(dbDestino, destino, b_Destino);
  };
  bool produtos = true;
  const bool conhecido = QStringLiteral("ACDEMRX").contains(tipo) && tipo.size() == 1;
  if (tipo == QLatin1String("A")) {
    pedido(false);
    ordemCompra(false, false);
    almoxarifadoPadrao();
    const bool nota = campo("TIPO_DOCUMENTO")->AsString() == QLatin1String("N");
    radioDocumento(!versao2 && !nota, false);
    defineDocumento("N");
    documentosEditaveis(true, true, true);
  } else if (tipo == QLatin1String("C")) {
    pedido(false);
    ordemCompra(true, true);
    almoxarifadoPadrao();
    radioDocumento(!versao2, false);
    defineDocumento("N");
    documentosEditaveis(true, true, true);
    pnlSif->SetVisible(ParametroLigado(lista, ParametroRecepcao::SolicitaSifCompra));
  } else if (tipo == QLatin1String("D")) {
    pedido(true);
    ordemCompra(false, false);
    almoxarifadoPadrao();
    radioDocumento(!versao2, false);
    defineDocumento("N");
    documentosEditaveis(true, false, true);
    dbRomaneio->SetEnabled(false);
    btnRomaneio->SetEnabled(false);
  } else if (tipo == QLatin1String("E")) {
    pedido(false);
    ordemCompra(true, true);
    almoxarifadoPadrao();
    const bool romaneio = !versao2 && !(lista && lista->codigoPaisEmpresa.AsDouble() == 5860);
    radioDocumento(romaneio, romaneio);
    defineDocumento(romaneio ? "R" : "N");
    documentosEditaveis(true, true, true);
  } else if (tipo == QLatin1String("M")) {
    pedido(false);
    ordemCompra(true, true);
    dbAlmoxarifado->SetEnabled(false);
    B_Almoxarifado->SetEnabled(false);
    radioDocumento(!versao2, false);
    defineDocumento("N");
    documentosEditaveis(false, true, false);
    DBEdit3->SetEnabled(false);
    if (editando)
      for (const char* c : {"CODIGO_DESTINO", "DESCRICAO_DESTINO_RECEPCAO", "ID_DESTINO_RECEPCAO_PRODUTO"}) campo(c)->Clear();
    produtos = false;
  } else if (tipo == QLatin1String("R")) {
    pedido(false);
    ordemCompra(true, false);
    dbAlmoxarifado->SetEnabled(false);
    B_Almoxarifado->SetEnabled(false);
    radioDocumento(!versao2, false);
    defineDocumento("N");
  } else if (tipo == QLatin1String("X")) {
    pedido(false);
    ordemCompra(false, false);
    almoxarifadoPadrao();
    radioDocumento(!versao2, false);
    defineDocumento("N");
    ConfigItemHabilitado(rgTipoDocumento, 1, false);
    documentosEditaveis(true, true, true);
    pnlSif->SetVisible(false);
  }
  if (conhecido) {
    gbProdutos->SetVisible(produtos);
    pnlProduto->SetVisible(produtos);
    gbMateriais->SetVisible(!produtos);
    pnlMaterial->SetVisible(!produtos);
    pnlContador->SetVisible(produtos && campo("Forma Entrada")->AsString() == QLatin1String("L"));
  }
  if (tipo == QLatin1String("R")) {
    // A traced reception keeps its header locked and weighs boxes automatically.
    AplicaFormaEntrada();
    if (B_Grava->Enabled()) pnlCabecalho->SetEnabled(true);
    b_Detalhe->SetEnabled(true);
    ConfigHabilita({AdrockDBDateTimeEdit1, DBEdit1, DBEdit6, DBEdit8, B_Entidade, B_OrdemCompra, B_Almoxarifado, b_Destino,
                    SpeedButton1, rgFormaEntrada, dbAlmoxarifado, dbDestino, DBEdit5, dbPlaca, dbRomaneio, dbObservacao,
                    DBEdit3, DBEdit4, rgTipoDocumento},
                   false);
    ConfigMostra({pnlNotaEntrada, pnlRomaneio, pnlPedidoExportacao, pnlOvExportacao}, false);
    ConfigMostra({lblGrupo, lblFamilia, pnlTopoProdutos, pnlMaterial}, false);
    cbGancheira->SetEnabled(true);
    FecharPortaSemErro(ComPortLeitor);
    edPeso->SetReadOnly(true);
    cbPesoAutomatico->SetChecked(true);
    cbImprimeEtq->SetChecked(true);
    cbImprimeEtq->SetEnabled(false);
    cbPortaImpressora->SetItemIndex(cbPortaImpressora->Items().indexOf(QStringLiteral("TSPRN")));
    if (edProduto->CanFocus()) edProduto->SetFocus();
  }

  // After the type, for every type.
  // Export and sales-order panels of the types that use them.
  pnlPedLocalExportacao->SetVisible(tipo == QLatin1String("X"));
  pnlPedidoLocalVenda->SetVisible(tipo == QLatin1String("A"));
  ckbPedidoVenda->SetChecked(!campo("SEQUENCIAL_PEDIDO_VENDA")->AsString().isEmpty());
  ckbPedidoVendaClick(ckbPedidoVenda);
  // Labels with a port and a layout only in the types that print box labels.
  const bool etiqueta = QStringLiteral("CDEX").contains(tipo) && tipo.size() == 1 && cbImprimeEtq->Checked();
  pnlPortaImpressora->SetVisible(etiqueta);
  pnlLayoutEtiqueta->SetVisible(etiqueta);
  // Every type that prints labels asks their language (a traced reception
  // prints them on the default printer without showing its port).
  pnlIdiomaEtiqueta->SetVisible(cbImprimeEtq->Checked());
  // The document radio's choice is applied again for the new type.
  if (!versao2) {
    ConfigItemHabilitado(rgTipoDocumento, 1, tipo != QLatin1String("X"));
    rgTipoDocumentoClick(rgTipoDocumento);
  }
  // The weighing panel fits the type; the grid that shows is read again.
  AjustaPainelPesagem();
  ReabreGrade(gbMateriais->Visible() && !gbProdutos->Visible() ? Q_Item_Recepcao_Material : Q_Item_Recepcao_Produto);
  // Slaughter date, validity and lot only where the plant asks for them; a
  // hidden one is cleared, so that no stale value reaches a box.
  auto dataOuLote = [&](QWidget* w, bool visivel) {
    TControl::Of(w)->SetVisible(visivel);
    if (visivel) return;
    if (auto* d = qobject_cast<TDateEdit*>(w)) d->Clear();
    if (auto* e = qobject_cast<TEdit*>(w)) e->SetText(QString());
  };
  dataOuLote(cxDataAbate, ParametroLigado(lista, ParametroRecepcao::UtilizaDataAbate) && tipo != QLatin1String("R"));
  dataOuLote(cxDataValidade, ParametroLigado(lista, ParametroRecepcao::UtilizaDataValidade));
  dataOuLote(EdtNumeroLote, ParametroLigado(lista, ParametroRecepcao::UtilizaNumeroLote));
  // Whether the entry invoice may be typed: a transfer's is fixed once boxes
  // came in on it (unless weighed on the scale and still open).
  HabilitarNotaEntrada();
  // The farmer is asked only in purchases where the plant wants it.
  pnlPecuarista->SetVisible(vSolicitaPecuaristaRecepcao == 1 && tipoLista == 3);
}

void TF_Recepcao_Produto_Detalhe::MostraPaineisDocumento() {
  const bool versao2 = Lista() && Lista()->VERSAO_CONTROLE_ESTOQUE == 2;
  const QString doc = MainTable ? MainTable->FieldByName(QStringLiteral("TIPO_DOCUMENTO"))->AsString() : QString();
  pnlNotaEntrada->SetVisible(doc == QLatin1String("N") || versao2);
  pnlRomaneio->SetVisible(doc == QLatin1String("R") && !versao2);
  pnlPedidoExportacao->SetVisible(doc == QLatin1String("P") && !versao2);
  pnlOvExportacao->SetVisible(doc == QLatin1String("O") && !versao2);
}

void TF_Recepcao_Produto_Detalhe::ReabreGrade(TQuery* grade, double SequencialProduto) {
  if (!MainTable) return;
  ReabreGradeDoCabecalho(*grade, QStringLiteral("id_recepcao_produto"),
                         MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value(),
                         SequencialProduto != 0 ? Variant(SequencialProduto) : Variant());
}

void TF_Recepcao_Produto_Detalhe::AjustarTipoDocumento() {
  MostraPaineisDocumento();
  if (!MainTable || !MainTable->Editing()) return;
  const bool versao2 = Lista() && Lista()->VERSAO_CONTROLE_ESTOQUE == 2;
  const QString doc = MainTable->FieldByName(QStringLiteral("TIPO_DOCUMENTO"))->AsString();
  auto limpa = [&](std::initializer_list<const char*> campos) {
    for (const char* c : campos) MainTable->FieldByName(QString::fromUtf8(c))->Clear();
  };
  if (doc == QLatin1String("N") || versao2) {
    limpa({"NUMERO_ROMANEIO", "SEQUENCIAL_PEDIDO_EXPORTACAO", "ID_ORDEM_VENDA"});
    btnNota->SetVisible(true);
  } else if (doc == QLatin1String("R")) {
    limpa({"Número Nota Entrada", "Série", "SEQUENCIAL_PEDIDO_EXPORTACAO", "ID_ORDEM_VENDA"});
  } else if (doc == QLatin1String("P")) {
    limpa({"Número Nota Entrada", "Série", "NUMERO_ROMANEIO", "ID_ORDEM_VENDA"});
  } else if (doc == QLatin1String("O")) {
    limpa({"Número Nota Entrada", "Série", "NUMERO_ROMANEIO", "SEQUENCIAL_PEDIDO_EXPORTACAO"});
  }
}

void TF_Recepcao_Produto_Detalhe::rgTipoDocumentoClick(TObject*) {
  // The radio also reports the list's scrolls; only the shown form acts.
  if (!MainTable || !ativo) return;
  const int item = rgTipoDocumento->ItemIndex();
  if (item >= 0 && item <= 2) {
    const QString valor = QStringList{QStringLiteral("R"), QStringLiteral("N"), QStringLiteral("P")}.at(item);
    TField* f = MainTable->FieldByName(QStringLiteral("TIPO_DOCUMENTO"));
    // A header opened only for viewing is not put into edit.
    if (f->AsString() != valor && ((MainTable && MainTable->Editing()) || B_Grava->Enabled())) {
      if (!MainTable->Editing()) MainTable->Edit();
      f->SetAsString(valor);
    }
  }
  AjustarTipoDocumento();
}

void TF_Recepcao_Produto_Detalhe::rgTipoDocumentoPropertiesChange(TObject* Sender) { rgTipoDocumentoClick(Sender); }

// ---------------------------------------------------------------- entry form

void TF_Recepcao_Produto_Detalhe::rgFormaEntradaClick(TObject*) {
  if (!ativo) return;
  const QString forma = rgFormaEntrada->Value();
  pnlContador->SetVisible(forma == QLatin1String("L"));
  // Only a person's choice is refused; the radio following the header is not.
  if (ativo && !inicializando && Lista() && Lista()->VERSAO_CONTROLE_ESTOQUE == 2 && forma == QLatin1String("M")) {
    MensagemErro(QStringLiteral("Operação não permitida para a Versão 2 de Controle de Estoque!"));
    if (MainTable && MainTable->Editing())
      MainTable->FieldByName(QStringLiteral("Forma Entrada"))->SetAsString(vFormaEntradaAnterior);
    rgFormaEntrada->SetValue(vFormaEntradaAnterior);
    pnlContador->SetVisible(vFormaEntradaAnterior == QLatin1String("L"));
    if (rgFormaEntrada->CanFocus()) rgFormaEntrada->SetFocus();
    return;
  }
  vFormaEntradaAnterior = forma;
  if (parametroPeriferico.protocoloBalancaPrix == 1) lblPeso->SetCaption(QStringLiteral("Aguardando Pesagem..."));
  if (!inicializando) rgFormaEntradaPropertiesChange(rgFormaEntrada);
}

void TF_Recepcao_Produto_Detalhe::rgFormaEntradaPropertiesChange(TObject*) {
  AplicaFormaEntrada();
  VerificarObrigaNumeroCaixa();
}

void TF_Recepcao_Produto_Detalhe::rgFormaEntradaExit(TObject* Sender) { rgFormaEntradaPropertiesChange(Sender); }

void TF_Recepcao_Produto_Detalhe::VerificarObrigaNumeroCaixa() {
  bool obriga = false;
  if (rgFormaEntrada->Value() == QLatin1String("M")) {
    const Variant v = ValorConsulta(recepcao_sql::kObrigaNumeroCaixa.Linhas(),
                                    {{QStringLiteral("USERNAME"), Variant(RetornaUsuarioBanco())}});
    obriga = !v.IsNull() && v.AsInteger() != 0;
  }
  edPeso->SetEnabled(!obriga);
  edPecas->SetEnabled(!obriga);
}

// ---------------------------------------------------------------- capture entries

void TF_Recepcao_Produto_Detalhe::edtCodBarExit(TObject*) {
  const QString texto = Trim(edtCodBar->Text());
  if (texto.isEmpty()) return;
  // The text is read once, also when its reading fails (the database refuses
  // the box): left in the field, leaving the form would read it again, and
  // refuse to close for as long as the failure lasts.
  const auto lida1Vez = qScopeGuard([this] { edtCodBar->SetText(QString()); });
  if (!CapturaPermitida()) return;
  if (ParametroLigado(Lista(), ParametroRecepcao::AtivaLogEtiqueta) && MainTable)
    GravaLogLeituraEtiqueta(MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsString(), texto, nomeTerminal,
                            TLogEtiquetaProcesso::RECEPCAO);
  const TChecagemDigitada lida = MainTable ? LeChecagemDigitada(texto) : TChecagemDigitada{};
  ValidaNumeroNotaTransferencia(&lida);
  ValidaProdutoRastreado(texto, &lida);
  ProcessaCodigoBarras(texto);
}

void TF_Recepcao_Produto_Detalhe::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key == Word('R') && (Shift & ssCtrl) && (Shift & ssShift) && rgFormaEntrada->Value() == QLatin1String("L")) {
    Key = 0;
    if (!CapturaPermitida()) return;
    const QString texto = Trim(InputBox(QStringLiteral("Recepção Manual - Código de Barras"),
                                        QStringLiteral("Código de Barras:"), QString()));
    if (!texto.isEmpty()) ProcessaCodigoBarras(texto);
    return;
  }
  if (pnlPaletizar->Visible()) {
    if (Key == VK_F3 && F_FramePaletizar1->btnEncerrarPallet->Enabled()) {
      F_FramePaletizar1->btnEncerrarPallet->Click();
      if (MainTable) {
        const double produto = Q_Item_Recepcao_Produto->Active() && !Q_Item_Recepcao_Produto->IsEmpty()
                                   ? Q_Item_Recepcao_Produto->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat()
                                   : 0;
        F_FramePaletizar1->AtualizaGridPallet(produto, 1, 0,
                                              MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsFloat());
      }
      Key = 0;
    } else if (Key == VK_F8 && F_FramePaletizar1->btnEtiquetaPallet->Enabled()) {
      F_FramePaletizar1->btnEtiquetaPallet->Click();
      Key = 0;
    } else if (Key == VK_F7 && F_FramePaletizar1->btnEnderecarPallet->Enabled()) {
      F_FramePaletizar1->btnEnderecarPallet->Click();
      Key = 0;
    }
  }
}

void TF_Recepcao_Produto_Detalhe::Confirma1Click(TObject*) {
  if (edPeso->Focused() && B_Pesagem->Enabled())
    B_Pesagem->Click();
  else if (edPesoMaterial->Focused() && b_PesagemMaterial->Enabled())
    b_PesagemMaterial->Click();
}

void TF_Recepcao_Produto_Detalhe::cbGancheiraClick(TObject*) { SpinGancheira->SetEnabled(cbGancheira->Checked()); }

void TF_Recepcao_Produto_Detalhe::ComPortLeitorBeforeOpen(TObject*) { ComDataPacket1->StopString = QStringLiteral("\r\n"); }

void TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_ProdutoAfterPost(TDataSet& DataSet) {
  AdrockDBDateTimeEdit1->SetEnabled(DataSet.IsEmpty());
}

void TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_MaterialAfterPost(TDataSet& DataSet) {
  AdrockDBDateTimeEdit1->SetEnabled(DataSet.IsEmpty());
}

// ---------------------------------------------------------------- buttons

void TF_Recepcao_Produto_Detalhe::SpeedButton2Click(TObject*) {
#if QV_TEM_SELECIONAR_BALANCA
  auto* escolha = TForm::Create<TF_SelecionarBalanca>(this);
  const Variant empresa = Lista() ? Lista()->EmpresaSelecionada() : Variant::Null();
  const Variant item = parametroPeriferico.id_parametro_balanca_item;
  escolha->setarParametros(empresa.IsNull() ? 0 : empresa.AsInteger(), nomeTerminal,
                           item.IsClear() ? 0 : item.AsInteger());
  escolha->ShowModal();
  const bool escolhida = escolha->bbalancaSelecionada;
  escolha->Free();
  if (escolhida) {
    // The next show loads the new default scale.
    MensagemInformacao(QStringLiteral("Aplicando configurações! "));
    Close();
  }
#endif
}

void TF_Recepcao_Produto_Detalhe::SpeedButton3Click(TObject*) {
  if (parametroPeriferico.TipoLeitor != QLatin1String("S")) return;
  FecharPortaSemErro(ComPortLeitor);
  ComPortLeitor->ShowSetupDialog();
  SalvarConfiguracaoPorta(ComPortLeitor, PastaTemporaria(), QStringLiteral("PORT.INI"));
  // Reopened from what was just stored, with the reader's packet framing.
  TParametrizacaoPeriferico doArquivo = parametroPeriferico;
  doArquivo.Parametrizado = false;
  AbrirPortaLeitor(ComPortLeitor, ComDataPacket1, doArquivo);
}

// ---------------------------------------------------------------- close

void TF_Recepcao_Produto_Detalhe::FormClose(TObject* Sender, TCloseAction& Action) {
  ativo = false;
  TF_DetailGrid5::FormClose(Sender, Action);
  if (vSomenteVisualizacao) {
    // The next header starts from the save and new commands as they were.
    B_Grava->SetEnabled(vGravaAntesVisualizacao);
    B_Novo->SetEnabled(vNovoAntesVisualizacao);
    vSomenteVisualizacao = false;
  }
  FecharPortaSemErro(ComPortLeitor);
  try {
    FechaBalanca(ComPortBalanca);
  } catch (...) {
    // The form closes regardless: a scale that cannot be closed must not keep it open.
  }
  if (DBEdit3->Focused() && DBEdit4->Enabled()) DBEdit4->SetFocus();
  if (TF_Recepcao_Produto* lista = Lista()) {
    try {
      lista->MainTable->Close();
      lista->MainTable->Open();
    } catch (const EAbort&) {
      // The silent abort says nothing, here as anywhere: the form closes regardless.
    }
  }
  GravaPortaImpressoraIni();
  if (terminal_utiliza_rfid) {
    try {
      AtivarSocketRFID(ssClient, false);
    } catch (...) {
      // The form closes regardless: an antenna that cannot be switched off must not keep it open.
    }
  }
}

QString TF_Recepcao_Produto_Detalhe::LePortaImpressoraIni(const QString& dflt) const {
  try {
    TIniFile ini(MapWindowsPath(QStringLiteral(".\\") + QLatin1String(kArquivoPortaImpressora)));
    return ini.ReadString(QLatin1String(kSecaoPortaImpressora), QStringLiteral("PORTIMPRESSORA"), dflt);
  } catch (...) {
    return dflt;
  }
}

void TF_Recepcao_Produto_Detalhe::GravaPortaImpressoraIni() const {
  try {
    TIniFile ini(MapWindowsPath(QStringLiteral(".\\") + QLatin1String(kArquivoPortaImpressora)));
    ini.WriteString(QLatin1String(kSecaoPortaImpressora), QStringLiteral("PORTIMPRESSORA"), cbPortaImpressora->Text());
  } catch (...) {
    LogException("quorvane: the printer port could not be kept in .\\PORTIMPRESSORA.INI");
  }
}
