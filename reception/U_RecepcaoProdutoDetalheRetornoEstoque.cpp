// The stock-return form: its construction, the header lookups and the
// document rule, show and close, palletizing, keys, the entry modes, the
// product and box checks and the weighing.

#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"

#include <QFile>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "framework/C_PesquisaGlobal5.h"
#include "framework/FormularioTemporario.h"
#include "framework/Rotinas.h"
#include "framework/U_KESTO.h"
#include "framework/U_Mensagem_Expedicao.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DBGrids.h"
#include "reception/CodigoBarrasCaixa.h"
#include "reception/U_Recepcao_Produto_Estornar.h"
#include "reception/MensagensAdiadas.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Detalhe_Item.h"

using namespace recepcao_produto;

// ---------------------------------------------------------------- weighing rules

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

// ---------------------------------------------------------------- construction

TF_RecepcaoProdutoDetalheRetornoEstoque::TF_RecepcaoProdutoDetalheRetornoEstoque(QObject* owner) : TF_DetailGrid5(owner) {
  setObjectName(QStringLiteral("F_RecepcaoProdutoDetalheRetornoEstoque"));
  SetCaption(QStringLiteral("Detalhe Recepção Produto"));
  SetClientSize(1000, 640);
  KeyPreview = true;
  TDataSource* cabecalho = CabecalhoDaLista(owner);
  const TPaineisRecepcao p = MontaPaineisRecepcao(this, cabecalho);
  pnlCabecalho = p.pnlCabecalho;
  pnlTopoCodBar = p.pnlTopoCodBar;
  GroupBoxPesagem = p.GroupBoxPesagem;
  b_Detalhe = p.b_Detalhe;
  btnEstornar = p.btnEstornar;

  MontaCabecalho(cabecalho);
  MontaPesagem();
  MontaDispositivos();

  qryBalanca = NovaConsulta(this, "qryBalanca");
  qryBalanca->SQL.Add(QStringLiteral("SELECT I.DESCRICAO_BALANCA, B.ID_BALANCA, I.ID_PARAMETRO_BALANCA_ITEM,"));
  qryBalanca->SQL.Add(QStringLiteral("       P.PERMITE_ENDERECAR_CAMARA, P.PORTA_IMPRESSORA_1"));
  qryBalanca->SQL.Add(QStringLiteral("  FROM KESTO_PCP.PARAMETRO_BALANCA_ITEM I"));
  qryBalanca->SQL.Add(QStringLiteral("  JOIN KESTO_PCP.BALANCA B ON B.ID_BALANCA = I.ID_BALANCA"));
  qryBalanca->SQL.Add(QStringLiteral("  JOIN KESTO_PCP.PARAMETRO_BALANCA P ON P.ID_PARAMETRO_BALANCA = I.ID_PARAMETRO_BALANCA"));
  qryBalanca->SQL.Add(QStringLiteral(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.ESTACAO = :ESTACAO"));
  qryBalanca->SQL.Add(QStringLiteral(" ORDER BY NVL(I.PADRAO, 0) DESC, I.ID_PARAMETRO_BALANCA_ITEM"));
  Q_ParametrosProducao = NovaConsulta(this, "Q_ParametrosProducao");
  Q_ParametrosProducao->SQL.Add(QStringLiteral("SELECT TARA_CARRETILHA, TARA_GANCHEIRA, MENSAGEM_AUTOMATICA, LAYOUT_GANCHEIRA"));
  Q_ParametrosProducao->SQL.Add(QStringLiteral("  FROM KESTO_PCP.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
  // The recording fills in its own statements.
  Q_ParametoCodigoBarras = NovaConsulta(this, "Q_ParametoCodigoBarras");
  Q_LocalizaCaixa = NovaConsulta(this, "Q_LocalizaCaixa");
  Q_AddItemRecepcao = NovaConsulta(this, "Q_AddItemRecepcao");
  Q_InserirGancheira = NovaConsulta(this, "Q_InserirGancheira");

  OnKeyDown = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::FormKeyDown);
  OnDestroy = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::FormDestroy);
  FirstTabField = edtDataRecepcao;
}

TF_RecepcaoProdutoDetalheRetornoEstoque::~TF_RecepcaoProdutoDetalheRetornoEstoque() = default;

void TF_RecepcaoProdutoDetalheRetornoEstoque::MontaCabecalho(TDataSource* cabecalho) {
  pnlCabecalho->SetHeight(150);
  auto rotulo = [&](QWidget* pai, const char* name, const char* caption, int left, int top, int width = 150) {
    auto* l = new TLabel(pai, QLatin1String(name), QString::fromUtf8(caption));
    l->SetBounds(left, top, width, 16);
    return l;
  };
  auto edita = [&](QWidget* pai, const char* name, const char* field, int left, int top, int width) {
    auto* e = new TDBEdit(pai, QLatin1String(name));
    e->SetBounds(left, top, width, 21);
    e->SetDataSource(cabecalho);
    e->SetDataField(QString::fromUtf8(field));
    return e;
  };
  auto botao = [&](QWidget* pai, const char* name, int left, int top) {
    auto* b = new TSpeedButton(pai, QLatin1String(name), QStringLiteral("..."));
    b->SetBounds(left, top, 23, 21);
    return b;
  };
  auto texto = [&](QWidget* pai, const char* name, const char* field, int left, int top, int width) {
    auto* t = new TDBText(pai, QLatin1String(name));
    t->SetBounds(left, top, width, 18);
    t->SetDataSource(cabecalho);
    t->SetDataField(QString::fromUtf8(field));
    return t;
  };
  QWidget* c = pnlCabecalho;
  rotulo(c, "lblDataRecepcao", "Data Recepção", 400, 10);
  edtDataRecepcao = edita(c, "edtDataRecepcao", "Data Recepção", 400, 28, 100);
  rgFormaEntrada = new TDBRadioGroup(c, QStringLiteral("rgFormaEntrada"), QStringLiteral("Forma Entrada"));
  rgFormaEntrada->SetItems({QStringLiteral("Leitor"), QStringLiteral("Balança")});
  rgFormaEntrada->SetValues({QStringLiteral("L"), QStringLiteral("B")});
  rgFormaEntrada->SetColumns(2);
  rgFormaEntrada->SetBounds(520, 4, 220, 44);
  rgFormaEntrada->SetDataSource(cabecalho);
  rgFormaEntrada->SetDataField(QStringLiteral("Forma Entrada"));

  rotulo(c, "lblEntidade", "Entidade", 12, 52);
  edtEntidade = edita(c, "edtEntidade", "Código Entidade", 12, 70, 80);
  btnEntidade = botao(c, "btnEntidade", 94, 70);
  txtEntidade = texto(c, "txtEntidade", "Nome Entidade", 120, 72, 260);
  rotulo(c, "lblDocumento", "Documento", 390, 52);
  edtNumeroDocumento = edita(c, "edtNumeroDocumento", "NOTA_SAIDA", 390, 70, 90);
  rotulo(c, "lblSerie", "Série", 484, 52, 40);
  edtSerieDocumento = edita(c, "edtSerieDocumento", "SERIE_NOTA_SAIDA", 484, 70, 40);
  edtSerieDocumento->SetReadOnly(true);
  btnNumeroDocumento = botao(c, "btnNumeroDocumento", 526, 70);
  rotulo(c, "lblAlmoxarifado", "Almoxarifado", 560, 52);
  edtAlmoxarifado = edita(c, "edtAlmoxarifado", "Código Almoxarifado", 560, 70, 60);
  btnAlmoxarifado = botao(c, "btnAlmoxarifado", 622, 70);
  txtAlmoxarifado = texto(c, "txtAlmoxarifado", "Descrição Almoxarifado", 650, 72, 200);
  // To the form's edge, above the observations row.
  DescricaoEmLinhas(txtAlmoxarifado, 650, 52, 344, 44);
  rotulo(c, "lblDestino", "Destino", 12, 96);
  edtDestino = edita(c, "edtDestino", "CODIGO_DESTINO", 12, 114, 60);
  btnDestino = botao(c, "btnDestino", 74, 114);
  txtDestino = texto(c, "txtDestino", "DESCRICAO_DESTINO_RECEPCAO", 100, 116, 240);
  rotulo(c, "lblObservacao", "Observações", 350, 96);
  edtObservacao = edita(c, "edtObservacao", "OBSERVACAO", 350, 114, 500);

  // F3 in a reference field runs its search (the search itself checks its button).
  const std::pair<TControl*, void (TF_RecepcaoProdutoDetalheRetornoEstoque::*)(TObject*)> pesquisas[] = {
      {edtEntidade, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnEntidadeClick},
      {edtNumeroDocumento, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnNumeroDocumentoClick},
      {edtAlmoxarifado, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnAlmoxarifadoClick},
      {edtDestino, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnDestinoClick}};
  for (const auto& [edit, pesquisa] : pesquisas)
    edit->OnKeyDown = [this, pesquisa = pesquisa](TObject* Sender, Word& Key, TShiftState) {
      if (Key != VK_F3) return;
      Key = 0;
      (this->*pesquisa)(Sender);
    };
  btnEntidade->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnEntidadeClick);
  edtEntidade->OnExit = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtEntidadeExit);
  btnNumeroDocumento->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnNumeroDocumentoClick);
  edtNumeroDocumento->OnExit = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtNumeroDocumentoExit);
  btnAlmoxarifado->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnAlmoxarifadoClick);
  edtAlmoxarifado->OnExit = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtAlmoxarifadoExit);
  btnDestino->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnDestinoClick);
  edtDestino->OnExit = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtDestinoExit);
  rgFormaEntrada->OnChange = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::rgFormaEntradaPropertiesChange);
  b_Detalhe->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::b_DetalheClick);
  btnEstornar->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnEstornarClick);

  // Barcode strip.
  auto* l = new TLabel(pnlTopoCodBar, QStringLiteral("lblCodBar"), QStringLiteral("CodBar"));
  l->SetBounds(8, 9, 60, 16);
  edtCodBar = new TEdit(pnlTopoCodBar, QStringLiteral("edtCodBar"));
  edtCodBar->SetBounds(70, 6, 360, 21);
  edtCodBar->OnExit = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtCodBarExit);
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::MontaPesagem() {
  QWidget* g = GroupBoxPesagem;
  GroupBoxPesagem->SetAlign(TAlign::alTop);
  GroupBoxPesagem->SetHeight(118);
  auto rotulo = [&](QWidget* pai, const char* name, const char* caption, int left, int top, int width = 90) {
    auto* l = new TLabel(pai, QLatin1String(name), QString::fromUtf8(caption));
    l->SetBounds(left, top, width, 16);
    return l;
  };
  auto edita = [&](QWidget* pai, const char* name, int left, int top, int width) {
    auto* e = new TEdit(pai, QLatin1String(name));
    e->SetBounds(left, top, width, 21);
    return e;
  };
  auto botao = [&](QWidget* pai, const char* name, int left, int top) {
    auto* b = new TSpeedButton(pai, QLatin1String(name), QStringLiteral("..."));
    b->SetBounds(left, top, 23, 21);
    return b;
  };
  pnlBalanca = new TPanel(g, QStringLiteral("pnlBalanca"));
  pnlBalanca->SetCaption(QString());
  pnlBalanca->SetBounds(8, 18, 980, 96);
  rotulo(pnlBalanca, "lblNumeroCaixa", "Número Caixa", 4, 2);
  edtNumeroCaixa = edita(pnlBalanca, "edtNumeroCaixa", 4, 20, 110);
  btnNumeroCaixa = botao(pnlBalanca, "btnNumeroCaixa", 116, 20);
  rotulo(pnlBalanca, "lblCodProduto", "Produto<F2>", 146, 2);
  edtProduto = edita(pnlBalanca, "edtProduto", 146, 20, 80);
  btnProduto = botao(pnlBalanca, "btnProduto", 228, 20);
  txtProduto = rotulo(pnlBalanca, "txtProduto", "", 256, 22, 300);
  lblGrupo = rotulo(pnlBalanca, "lblGrupo", "", 256, 46, 150);
  lblFamilia = rotulo(pnlBalanca, "lblFamilia", "", 410, 46, 150);
  rotulo(pnlBalanca, "lblTara", "Tara", 566, 2);
  edtTara = edita(pnlBalanca, "edtTara", 566, 20, 70);
  rotulo(pnlBalanca, "lblPesoBruto", "Peso <F6>", 640, 2);
  edtPesoBruto = edita(pnlBalanca, "edtPesoBruto", 640, 20, 80);
  edtPesoBruto->SetReadOnly(true);
  rotulo(pnlBalanca, "lblLiquido", "Líquido", 640, 46);
  txtPesoLiquido = rotulo(pnlBalanca, "txtPesoLiquido", "0.000", 640, 64, 80);
  txtPesoLiquido->Font().SetBold(true);
  rotulo(pnlBalanca, "lblPecas", "Peças", 724, 2);
  edtPecas = edita(pnlBalanca, "edtPecas", 724, 20, 50);
  btnPesagem = new TButton(pnlBalanca, QStringLiteral("btnPesagem"), QStringLiteral("Confirma pesagem"));
  btnPesagem->SetBounds(800, 16, 140, 28);
  btnPesagem->SetEnabled(false);
  LedProduto = new TLed(pnlBalanca, QStringLiteral("LedProduto"));
  LedProduto->SetBounds(946, 20, 20, 20);
  rotulo(pnlBalanca, "lblDataAbate", "Data Abate", 4, 46);
  edtDataAbate = new TDateEdit(pnlBalanca, QStringLiteral("edtDataAbate"));
  edtDataAbate->SetBounds(4, 64, 100, 21);
  rotulo(pnlBalanca, "lblDataValidade", "Data Validade", 110, 46);
  edtDataValidade = new TDateEdit(pnlBalanca, QStringLiteral("edtDataValidade"));
  edtDataValidade->SetBounds(110, 64, 100, 21);
  rotulo(pnlBalanca, "lblNumeroLote", "Número Lote", 216, 46);
  edtNumeroLote = edita(pnlBalanca, "edtNumeroLote", 216, 64, 150);
  edtNumeroLote->SetMaxLength(30);

  // The switches stay on screen in both entry modes.
  pnlOpcoes = new TPanel(this, QStringLiteral("pnlOpcoes"));
  pnlOpcoes->SetCaption(QString());
  pnlOpcoes->SetHeight(74);
  pnlOpcoes->SetAlign(TAlign::alTop);
  g = pnlOpcoes;
  cbPesoAutomatico = new TCheckBox(g, QStringLiteral("cbPesoAutomatico"), QStringLiteral("Pesagem Automática"));
  MarcaNaLarguraDoTexto(cbPesoAutomatico, 8, 8, 140, 18);
  cbGancheira = new TCheckBox(g, QStringLiteral("cbGancheira"), QStringLiteral("Gancheira"));
  MarcaNaLarguraDoTexto(cbGancheira, 152, 8, 90, 18);
  SpinGancheira = new TSpinEdit(g, QStringLiteral("SpinGancheira"));
  SpinGancheira->SetBounds(244, 6, 60, 21);
  SpinGancheira->setRange(1, 9999);
  SpinGancheira->setValue(1);
  ckbImprimeEtiqueta = new TCheckBox(g, QStringLiteral("ckbImprimeEtiqueta"), QStringLiteral("Imprimir Etiqueta"));
  MarcaNaLarguraDoTexto(ckbImprimeEtiqueta, 312, 8, 120, 18);
  cbPaletizar = new TCheckBox(g, QStringLiteral("cbPaletizar"), QStringLiteral("Paletizar"));
  MarcaNaLarguraDoTexto(cbPaletizar, 436, 8, 80, 18);
  rotulo(g, "lblSif", "S.I.F", 520, 9, 30);
  edtSif = edita(g, "edtSif", 552, 6, 60);
  rotulo(g, "lblBalanca", "Modelo Balança", 620, 9, 100);
  cmbBalanca = new TComboBox(g, QStringLiteral("cmbBalanca"));
  cmbBalanca->SetStyle(TComboBoxStyle::csDropDownList);
  cmbBalanca->SetBounds(722, 6, 250, 21);

  pnlImpressora = new TPanel(g, QStringLiteral("pnlImpressora"));
  pnlImpressora->SetCaption(QString());
  pnlImpressora->SetBounds(8, 36, 700, 30);
  rotulo(pnlImpressora, "lblPortaImpressora", "Porta Impressora", 2, 7, 100);
  cmbPortaImpressora = new TComboBox(pnlImpressora, QStringLiteral("cmbPortaImpressora"));
  cmbPortaImpressora->SetStyle(TComboBoxStyle::csDropDownList);
  cmbPortaImpressora->SetItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
                                QStringLiteral("LPT3"), QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")});
  cmbPortaImpressora->SetBounds(104, 4, 100, 21);
  rotulo(pnlImpressora, "lblRotuloIdioma", "Idioma", 220, 7, 50);
  edtIdioma = edita(pnlImpressora, "edtIdioma", 272, 4, 50);
  btnIdioma = botao(pnlImpressora, "btnIdioma", 324, 4);
  lblIdioma = rotulo(pnlImpressora, "lblIdioma", "< Nenhum >", 352, 7, 300);
  pnlImpressora->SetVisible(false);

  // Palletizing frame on the right, shown only while palletizing.
  pnlPaletizar = new TPanel(this, QStringLiteral("pnlPaletizar"));
  pnlPaletizar->SetCaption(QString());
  pnlPaletizar->SetWidth(360);
  pnlPaletizar->SetAlign(TAlign::alRight);
  F_FramePaletizar1 = new TF_FramePaletizar(pnlPaletizar);
  F_FramePaletizar1->SetAlign(TAlign::alClient);
  pnlPaletizar->SetVisible(false);

  // Products received so far.
  Q_ItemRecepcaoProduto = NovaConsulta(this, "Q_ItemRecepcaoProduto");
  DS_ItemRecepcaoProduto = new TDataSource(this);
  DS_ItemRecepcaoProduto->SetDataSet(Q_ItemRecepcaoProduto);
  gbProdutos = new TGroupBox(this, QStringLiteral("gbProdutos"), QStringLiteral(" Produtos "));
  gbProdutos->SetAlign(TAlign::alClient);
  grdProdutos = new TDBGrid(gbProdutos, QStringLiteral("grdProdutos"));
  grdProdutos->SetAlign(TAlign::alClient);
  grdProdutos->SetDataSource(DS_ItemRecepcaoProduto);
  grdProdutos->AddColumn(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 70);
  grdProdutos->AddColumn(QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição Produto"), 240);
  grdProdutos->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso (Kg)"), 90);
  grdProdutos->AddColumn(QStringLiteral("QUANTIDADE_CAIXA"), QStringLiteral("Qtd Cx"), 60);
  grdProdutos->AddColumn(QStringLiteral("QUANTIDADE_PC"), QStringLiteral("Qtd Pcs"), 60);
  grdProdutos->AddColumn(QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Almoxarifado"), 80);
  grdProdutos->AddColumn(QStringLiteral("NOME_ALMOXARIFADO"), QStringLiteral("Nome"), 140);
  grdProdutos->AddColumn(QStringLiteral("DESCRICAO_DESTINO"), QStringLiteral("Destino"), 140);
  grdProdutos->ReadOnly = true;

  edtProduto->OnExit = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtProdutoExit);
  edtProduto->OnKeyDown = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtProdutoKeyDown);
  btnProduto->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnProdutoClick);
  edtNumeroCaixa->OnExit = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtNumeroCaixaExit);
  edtNumeroCaixa->OnKeyDown = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtNumeroCaixaKeyDown);
  btnNumeroCaixa->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnNumeroCaixaClick);
  edtPesoBruto->OnEnter = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtPesoBrutoEnter);
  edtPesoBruto->OnExit = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtPesoBrutoExit);
  edtPesoBruto->OnKeyDown = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtPesoBrutoKeyDown);
  edtPesoBruto->OnChange = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtPesoBrutoChange);
  btnPesagem->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnPesagemClick);
  ckbImprimeEtiqueta->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::ckbImprimeEtiquetaClick);
  cbPaletizar->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::cbPaletizarClick);
  cmbPortaImpressora->OnChange = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::cmbPortaImpressoraChange);
  cmbBalanca->OnExit = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::cmbBalancaExit);
  btnIdioma->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnIdiomaClick);
  edtIdioma->OnExit = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtIdiomaExit);
  edtIdioma->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState) {
    if (Key != VK_F3) return;
    Key = 0;
    btnIdiomaClick(Sender);
  };
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::MontaDispositivos() {
  ComPortLeitor = new TComPort(this, QStringLiteral("ComPortLeitor"));
  ComDataPacketLeitor = new TComDataPacket(this, QStringLiteral("ComDataPacketLeitor"));
  ComDataPacketLeitor->SetComPort(ComPortLeitor);
  ComPortBalanca = new TComPort(this, QStringLiteral("ComPortBalanca"));
  ComDataPacketBalanca = new TComDataPacket(this, QStringLiteral("ComDataPacketBalanca"));
  ComDataPacketBalanca->SetComPort(ComPortBalanca);
  PlayerOK = new TMediaPlayer(this, QStringLiteral("PlayerOK"));
  ComDataPacketLeitor->OnPacket = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::ComDataPacketLeitorPacket);
  ComDataPacketBalanca->OnPacket = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::ComDataPacketBalancaPacket);
}

// ---------------------------------------------------------------- helpers

namespace {

// A typed number; Null for an empty text or one that is no number, so that a
// lookup on it finds nothing instead of failing in the database.
Variant RetornoNumero(const QString& texto) {
  double valor = 0;
  if (!TryStrToFloat(Trim(texto), valor)) return Variant::Null();
  return Variant(valor);
}

// A refusal of a header field: its message, the focus back, the silent abort.
[[noreturn]] void RetornoRecusa(TControl* edit, const QString& texto) {
  static bool devolvendoFoco = false;
  MensagemErro(texto);
  if (!devolvendoFoco && edit && edit->CanFocus()) {
    devolvendoFoco = true;
    const auto fim = qScopeGuard([] { devolvendoFoco = false; });
    edit->SetFocus();
  }
  Abort();
}

void RetornoFoca(TControl* c) {
  if (c && c->CanFocus()) c->SetFocus();
}

// The search dialog in word-search style; a chosen value is written by
// `grava`, then the edit's exit check runs.
void RetornoPesquisa(TDataSet* cabecalho, TControl* edit, const QStringList& sql, int resultado, int campo, int operador,
                     const TValoresPesquisa& valores, const std::function<void(const Variant&)>& grava) {
  RetornoFoca(edit);
  const Variant v = F_PesquisaGlobal5->Open(sql.join(u'\n'), resultado, campo, operador, pgWordSearch, QString(), valores);
  if (v.IsNull()) return;
  if (cabecalho && grava && !cabecalho->Editing()) cabecalho->Edit();
  if (grava) grava(v);
  if (edit && edit->OnExit) edit->OnExit(edit->Widget());
}

const char* const kSecaoRetornoEstoque = "F_RecepcaoProdutoDetalheRetornoEstoque";

// The products received so far, one row per product, destination and
// warehouse, with the totals over all rows.
const char* const kSqlItemRecepcaoProduto =
    "SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,\n"
    "       P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO_FATURAMENTO CODIGO_DESCRICAO_PRODUTO,\n"
    "       P.DESCRICAO DESCRICAO_PRODUTO, D.DESCRICAO DESCRICAO_DESTINO, D.CODIGO_DESTINO,\n"
    "       I.CODIGO_ALMOXARIFADO, A.NOME NOME_ALMOXARIFADO,\n"
    "       SUM(I.PESO) PESO,\n"
    "       CASE WHEN SUM(NVL(I.QUANTIDADE, 0)) > 0 THEN SUM(I.PESO) / SUM(NVL(I.QUANTIDADE, 0)) ELSE 0 END PESO_ITEM,\n"
    "       SUM(NVL(I.QUANTIDADE, 0)) QUANTIDADE_PC, COUNT(*) QUANTIDADE_CAIXA,\n"
    "       (SELECT SUM(T.PESO) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO T\n"
    "         WHERE T.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO) PESO_TOTAL,\n"
    "       (SELECT SUM(NVL(T.QUANTIDADE, 0)) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO T\n"
    "         WHERE T.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO) QUANTIDADE_PC_TOTAL,\n"
    "       (SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO T\n"
    "         WHERE T.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO) QUANTIDADE_CAIXA_TOTAL\n"
    "  FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I\n"
    "  JOIN KESTO_VEN.DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = I.ID_DESTINO_RECEPCAO_PRODUTO\n"
    "  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "  LEFT JOIN KESTO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO\n"
    " WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO\n"
    " GROUP BY P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO, P.DESCRICAO, D.DESCRICAO,\n"
    "          D.CODIGO_DESTINO, I.CODIGO_ALMOXARIFADO, A.NOME\n"
    " ORDER BY P.CODIGO_PRODUTO";

// The products the document shipped (the product check and search): those
// of its order's lots and, for a coupon document, those of its coupon's
// items, whose boxes the box check finds too.
const char* const kSqlProdutosExpedidos =
    "SELECT IP.SEQUENCIAL_PRODUTO\n"
    "  FROM KESTO_MAT.NOTA_SAIDA NS\n"
    "  JOIN KESTO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    "  JOIN KESTO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO\n"
    "  JOIN KESTO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
    " WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA\n"
    "UNION\n"
    "SELECT CI.SEQUENCIAL_PRODUTO\n"
    "  FROM KESTO_MAT.NOTA_SAIDA NS\n"
    "  JOIN KESTO_PDV.CUPOM C ON C.ID_CUPOM = NS.ID_CUPOM\n"
    "  JOIN KESTO_PDV.CUPOM_ITEM CI ON CI.ID_CUPOM = C.ID_CUPOM\n"
    " WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA";

// The box on the document: an order lot of the document's order whose lot
// entry carries the number, or a coupon item of the document's coupon whose
// lot entry does; with whether the box is already in this reception.
const char* const kSqlCaixaDocumento =
    "SELECT P.CODIGO_PRODUTO, X.PESO, X.QUANTIDADE,\n"
    "       (SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO IR\n"
    "         WHERE IR.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND IR.NUMERO_CAIXA = :NUMERO_CAIXA) RECEPCIONADA\n"
    "  FROM (SELECT IP.SEQUENCIAL_PRODUTO, IPL.PESO, IPL.QUANTIDADE\n"
    "          FROM KESTO_MAT.NOTA_SAIDA NS\n"
    "          JOIN KESTO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    "          JOIN KESTO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
    "          JOIN KESTO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE\n"
    "         WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND LE.NUMERO_CAIXA = :NUMERO_CAIXA\n"
    "        UNION ALL\n"
    "        SELECT CI.SEQUENCIAL_PRODUTO, CI.PESO, CI.QUANTIDADE\n"
    "          FROM KESTO_MAT.NOTA_SAIDA NS\n"
    "          JOIN KESTO_PDV.CUPOM C ON C.ID_CUPOM = NS.ID_CUPOM\n"
    "          JOIN KESTO_PDV.CUPOM_ITEM CI ON CI.ID_CUPOM = C.ID_CUPOM\n"
    "          JOIN KESTO_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = CI.ID_LOTE_ENTRADA\n"
    "         WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND LE.NUMERO_CAIXA = :NUMERO_CAIXA) X\n"
    "  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = X.SEQUENCIAL_PRODUTO";

}  // namespace

// ---------------------------------------------------------------- life

void TF_RecepcaoProdutoDetalheRetornoEstoque::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  objBalanca = TBalanca();
  Q_ItemRecepcaoProduto->SQL.SetText(QString::fromUtf8(kSqlItemRecepcaoProduto));
  Q_ItemRecepcaoProduto->AfterScroll = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::Q_ItemRecepcaoProdutoAfterScroll);
  Q_ItemRecepcaoProduto->AfterOpen = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::Q_ItemRecepcaoProdutoAfterScroll);
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::FormDestroy(TObject*) {
  // The scale parser is a member and goes with the form.
}

TF_Recepcao_Produto* TF_RecepcaoProdutoDetalheRetornoEstoque::Lista() const {
  return dynamic_cast<TF_Recepcao_Produto*>(Owner());
}

QString TF_RecepcaoProdutoDetalheRetornoEstoque::CampoCabecalho(const char* nome) const {
  return MainTable ? MainTable->FieldByName(QString::fromUtf8(nome))->AsString() : QString();
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::FormShow(TObject* Sender) {
  TF_Recepcao_Produto* lista = Lista();
  const Variant empresa = lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual();
  const int codigoEmpresa = empresa.IsNull() ? 0 : empresa.AsInteger();
  const QString estacao = RetornaNomeEstacao();
  // 1
  const bool aberta = !MainTable || MainTable->FieldByName(QStringLiteral("Data Encerramento"))->IsNull();
  FirstTabField = aberta ? static_cast<QWidget*>(edtDataRecepcao) : static_cast<QWidget*>(grdProdutos);
  TF_DetailGrid5::FormShow(Sender);
  // 2
  vNovoProduto = 0;
  SpinGancheira->setValue(1);
  vCodigoPesagemAntigo = Variant(0);
  vAtivo = true;
  vPesagemLiberada = false;
  vNovaPesagem = true;
  vPesoGravar = 0;
  vPesoItem = 0;
  vErroPesagemAberto = false;
  // 3: each showing starts at the first port.
  pnlImpressora->SetVisible(ckbImprimeEtiqueta->Checked());
  cmbPortaImpressora->SetItemIndex(0);
  // 4
  Q_ParametrosProducao->Close();
  Q_ParametrosProducao->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
  Q_ParametrosProducao->Open();
  {
    TQuery q;
    AbreConsulta(q,
                 {QStringLiteral("SELECT TARA_RECEPCAO, ARREDONDA_PESO_GANCHEIRA FROM KESTO_VEN.PARAMETROS"),
                  QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")},
                 {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    vTaraRecepcao = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("TARA_RECEPCAO"))->AsString();
    vArredondaPesoGancheira = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("ARREDONDA_PESO_GANCHEIRA"))->AsFloat();
  }
  // 5: the station's default scale item first.
  qryBalanca->Close();
  qryBalanca->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
  qryBalanca->ParamByName(QStringLiteral("ESTACAO")).SetAsString(estacao);
  qryBalanca->Open();
  QStringList itens;
  for (qryBalanca->First(); !qryBalanca->Eof(); qryBalanca->Next())
    itens << qryBalanca->FieldByName(QStringLiteral("DESCRICAO_BALANCA"))->AsString();
  qryBalanca->First();
  cmbBalanca->SetItems(itens);
  cmbBalanca->SetItemIndex(itens.isEmpty() ? -1 : 0);
  cmbBalanca->SetEnabled(itens.size() > 1);
  vPermiteEnderecarCamara =
      !qryBalanca->IsEmpty() && qryBalanca->FieldByName(QStringLiteral("PERMITE_ENDERECAR_CAMARA"))->AsInteger() == 1;
  // 6, 7
  CarregarParametrizacaoPeriferico(codigoEmpresa, estacao, IdBalancaSelecionada(), parametroPeriferico);
  AplicaParametrizacaoBalanca();
  // 8
  pnlTopoCodBar->SetVisible(CampoCabecalho("Forma Entrada") == QLatin1String("L") &&
                            parametroPeriferico.TipoLeitor == QLatin1String("L"));
  if (parametroPeriferico.TipoLeitor == QLatin1String("S")) {
    try {
      AbrirPortaLeitor(ComPortLeitor, ComDataPacketLeitor, parametroPeriferico);
    } catch (const Exception& e) {
      MensagemAviso(QStringLiteral("Não foi possível abrir a porta de comunicação: ") +
                    parametroPeriferico.PortaComunicacaoLeitor + u'\r' + e.Message());
    }
  }
  // 9
  AbrePortaBalancaConfigurada();
  // 10
  PlayerOK->FileName = MapWindowsPath(QStringLiteral("C:\\Work\\Ok.wav"));
  PlayerOK->Enabled = QFile::exists(PlayerOK->FileName);
  // 11
  vDadosEntrada.clear();
  FormaEntrada();
  ReabreProdutos();
  cbPaletizar->SetChecked(false);
  cbPaletizarClick(cbPaletizar);
  PreparaFramePaletizar();
  // 12: the box-number company code of the connection's company.
  AtualizaCodigoEmpresaEtiqueta();
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::AplicaParametrizacaoBalanca() {
  if (parametroPeriferico.TipoRotinaBalanca != QLatin1String("G")) return;
  objBalanca.FPosicaoCaracterEstabilizacao = std::int16_t(parametroPeriferico.PosicoesInicioEstab);
  objBalanca.FCaracterPesoEstavel = parametroPeriferico.CaracterEstab;
  objBalanca.FPosicaoInicioPeso = std::int16_t(parametroPeriferico.PosicoesInicioPeso);
  objBalanca.FTamanhoPeso = std::int16_t(parametroPeriferico.TamanhoString);
  objBalanca.FCasasDecimaisPeso = std::int16_t(parametroPeriferico.NumeroDecimais);
  objBalanca.FUtilizaEstabilizacaoBalanca = std::int16_t(parametroPeriferico.UtilizaEstabilizacaoBalanca);
  objBalanca.FQuantidadeVerificacoesPeso = std::int16_t(parametroPeriferico.QuantidadeVerificacaoPeso);
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::AbrePortaBalancaConfigurada() {
  auto caracter = [](int codigo) { return codigo == 0 ? QString() : QString(QChar(codigo)); };
  ComDataPacketBalanca->StartString = caracter(parametroPeriferico.CaracterInicio);
  ComDataPacketBalanca->StopString = caracter(parametroPeriferico.CaracterFim);
  try {
    AbrirPortaBalanca(ComPortBalanca, parametroPeriferico);
  } catch (const Exception& e) {
    MensagemAviso(QStringLiteral("Não foi possível abrir a porta de comunicação: ") +
                  parametroPeriferico.PortaComunicacao + u'\r' + e.Message());
  }
}

int TF_RecepcaoProdutoDetalheRetornoEstoque::IdBalancaSelecionada() const {
  if (!qryBalanca->Active() || qryBalanca->IsEmpty()) return 0;
  const int indice = std::max(0, cmbBalanca->ItemIndex());
  qryBalanca->First();
  for (int i = 0; i < indice && !qryBalanca->Eof(); ++i) qryBalanca->Next();
  return qryBalanca->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"))->AsInteger();
}

QString TF_RecepcaoProdutoDetalheRetornoEstoque::PortaImpressoraEstacao() const {
  IdBalancaSelecionada();  // qryBalanca on the chosen item
  if (!qryBalanca->Active() || qryBalanca->IsEmpty()) return QString();
  return Trim(qryBalanca->FieldByName(QStringLiteral("PORTA_IMPRESSORA_1"))->AsString());
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::cmbBalancaExit(TObject*) {
  TF_Recepcao_Produto* lista = Lista();
  const Variant empresa = lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual();
  CarregarParametrizacaoPeriferico(empresa.IsNull() ? 0 : empresa.AsInteger(), RetornaNomeEstacao(),
                                   IdBalancaSelecionada(), parametroPeriferico);
  AplicaParametrizacaoBalanca();
  try {
    FecharPorta(ComPortBalanca);
  } catch (...) {
  }
  AbrePortaBalancaConfigurada();
  FormaEntrada();
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::FormClose(TObject* Sender, TCloseAction& Action) {
  // 1
  vAtivo = false;
  TF_DetailGrid5::FormClose(Sender, Action);
  // 2
  try {
    FecharPorta(ComPortLeitor);
  } catch (...) {
  }
  try {
    FecharPorta(ComPortBalanca);
  } catch (...) {
  }
  // 3
  if (TF_Recepcao_Produto* lista = Lista()) {
    try {
      lista->MainTable->Close();
      lista->MainTable->Open();
    } catch (const EAbort&) {
    }
  }
  // 4
  if (IndiceFormaEntrada() == 1)
    for (TEdit* e : {edtNumeroCaixa, edtProduto, edtPecas}) e->SetText(QString());
  // 5: written for the form's section; never read back (each showing starts
  // at the first port and palletizing selects the station's).
  try {
    TIniFile ini(ArquivoPortaImpressora());
    ini.WriteString(QLatin1String(kSecaoRetornoEstoque), QStringLiteral("PORTIMPRESSORA"), cmbPortaImpressora->Text());
  } catch (...) {
  }
}

QString TF_RecepcaoProdutoDetalheRetornoEstoque::ArquivoPortaImpressora() {
  return MapWindowsPath(QStringLiteral(".\\PORTIMPRESSORA.INI"));
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (GroupBoxPesagem->Visible() && pnlBalanca->Visible()) {
    if (Key == VK_F2 && edtProduto->CanFocus()) {
      Key = 0;
      edtProduto->SetFocus();
      return;
    }
    if (Key == VK_F6 && edtPesoBruto->CanFocus()) {
      Key = 0;
      edtPesoBruto->SetFocus();
      return;
    }
  }
  if (!pnlPaletizar->Visible()) return;
  if (Key == VK_F3 && F_FramePaletizar1->btnEncerrarPallet->Enabled()) {
    Key = 0;
    F_FramePaletizar1->btnEncerrarPallet->Click();
    AtualizaFramePaletizar();
  } else if (Key == VK_F8 && F_FramePaletizar1->btnEtiquetaPallet->Enabled()) {
    Key = 0;
    F_FramePaletizar1->btnEtiquetaPallet->Click();
  } else if (Key == VK_F7 && F_FramePaletizar1->btnEnderecarPallet->Enabled()) {
    Key = 0;
    F_FramePaletizar1->btnEnderecarPallet->Click();
  }
}

// ---------------------------------------------------------------- products and palletizing

double TF_RecepcaoProdutoDetalheRetornoEstoque::ProdutoAtual() const {
  return Q_ItemRecepcaoProduto->Active() && !Q_ItemRecepcaoProduto->IsEmpty()
             ? Q_ItemRecepcaoProduto->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat()
             : 0;
}

double TF_RecepcaoProdutoDetalheRetornoEstoque::IdRecepcao() const {
  return MainTable ? MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsFloat() : 0;
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::ReabreProdutos(double SequencialProduto) {
  Q_ItemRecepcaoProduto->Close();
  Q_ItemRecepcaoProduto->ParamByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).SetValue(Variant(IdRecepcao()));
  Q_ItemRecepcaoProduto->Open();
  if (SequencialProduto != 0)
    Q_ItemRecepcaoProduto->Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), Variant(SequencialProduto));
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::PreparaFramePaletizar() {
  if (!MainTable) return;
  const Variant empresa = Lista() ? Lista()->EmpresaSelecionada() : RetornaEmpresaAtual();
  // A reception's pallets: the reception switch 1, no return lot, the header.
  F_FramePaletizar1->PrepararFrame(empresa.IsNull() ? 0 : empresa.AsDouble(), ProdutoAtual(), 1, 0, IdRecepcao(),
                                   QStringLiteral("R"));
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::AtualizaFramePaletizar() {
  F_FramePaletizar1->AtualizaGridPallet(ProdutoAtual(), 1, 0, IdRecepcao());
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::Q_ItemRecepcaoProdutoAfterScroll(TDataSet&) {
  const bool temProdutos = Q_ItemRecepcaoProduto->Active() && !Q_ItemRecepcaoProduto->IsEmpty();
  for (TDBEdit* e : {edtDataRecepcao, edtEntidade, edtNumeroDocumento}) e->SetReadOnly(temProdutos);
  btnEntidade->SetEnabled(!temProdutos);
  btnNumeroDocumento->SetEnabled(!temProdutos);
  if (MainTable && vAtivo) AtualizaFramePaletizar();
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::ckbImprimeEtiquetaClick(TObject*) {
  pnlImpressora->SetVisible(ckbImprimeEtiqueta->Checked() || cbPaletizar->Checked());
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::cbPaletizarClick(TObject*) {
  const QString porta = PortaImpressoraEstacao();
  // 1
  if (cbPaletizar->Checked() && porta.isEmpty()) {
    cbPaletizar->SetChecked(false);
    pnlPaletizar->SetVisible(false);
    MensagemErro(QStringLiteral("Atenção! É para realizar Paletização é necessário configurar a Impressora nos Parametros "
                                "de Produto/Estação de Trabalho/Impressoras. Por favor, verifique!"));
    Abort();
  }
  // 2
  pnlPaletizar->SetVisible(cbPaletizar->Checked());
  pnlImpressora->SetVisible(cbPaletizar->Checked() || ckbImprimeEtiqueta->Checked());
  // 3: a port not offered selects none, and the frame gets no port.
  if (pnlPaletizar->Visible()) {
    cmbPortaImpressora->SetItemIndex(cmbPortaImpressora->Items().indexOf(porta));
    PreparaFramePaletizar();
    F_FramePaletizar1->sequencial_produto = ProdutoAtual();
    F_FramePaletizar1->porta_impressora = cmbPortaImpressora->Text();
  }
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::cmbPortaImpressoraChange(TObject*) {
  F_FramePaletizar1->porta_impressora = cmbPortaImpressora->Text();
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::b_DetalheClick(TObject*) {
  const bool leitor = CampoCabecalho("Forma Entrada") == QLatin1String("L");
  if (leitor) ComPortLeitor->DiscardNull = true;
  const Variant id = Variant(IdRecepcao());
  const bool encerrada = !ValorConsulta({QStringLiteral("SELECT DATA_ENCERRAMENTO FROM KESTO_VEN.RECEPCAO_PRODUTO"),
                                         QStringLiteral(" WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO")},
                                        {{QStringLiteral("ID_RECEPCAO_PRODUTO"), id}})
                              .IsClear();
  if (gbProdutos->Visible()) {
    TQuery& grade = *Q_ItemRecepcaoProduto;
    const bool linha = grade.Active() && !grade.IsEmpty();
    const Variant produto = linha ? grade.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsVariant() : Variant::Null();
    {
      FormularioTemporario<TF_Recepcao_Produto_Detalhe_Item> f(TForm::Create<TF_Recepcao_Produto_Detalhe_Item>(this));
      f->Abre(id, produto, linha ? grade.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString() : QString(),
              linha ? grade.FieldByName(QStringLiteral("DESCRICAO_PRODUTO"))->AsString() : QString());
      f->B_Exclui->SetEnabled(!encerrada);
      f->B_Altera->SetEnabled(!encerrada);
      f->ShowModal();
    }
    ReabreProdutos(produto.IsClear() ? 0 : produto.AsDouble());
  }
  if (leitor && parametroPeriferico.TipoLeitor == QLatin1String("S")) {
    try {
      if (!ComPortLeitor->Connected()) ComPortLeitor->Open();
      ComPortLeitor->ClearBuffer(true, true);
    } catch (...) {
    }
    ComPortLeitor->DiscardNull = false;
  }
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnEstornarClick(TObject*) {
  // The boxes taken out leave the product list; it is reopened also when the
  // reversal form ended in an error.
  auto reabre = [this] {
    if (Q_ItemRecepcaoProduto->Active()) ReabreProdutos(ProdutoAtual());
  };
  try {
    FormularioTemporario<TF_Recepcao_Produto_Estornar> f(TForm::Create<TF_Recepcao_Produto_Estornar>(this, Lista()));
    f->ShowModal();
  } catch (...) {
    reabre();
    throw;
  }
  reabre();
}

// ---------------------------------------------------------------- header lookups

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnEntidadeClick(TObject*) {
  if (!btnEntidade->Enabled()) return;
  RetornoPesquisa(
      MainTable, edtEntidade,
      {QStringLiteral("SELECT E.CPF_CNPJ \"CPF/CNPJ\", E.CODIGO_ENTIDADE \"Código\", E.NOME \"Razão Social\","),
       QStringLiteral("       E.NOME_FANTASIA \"Fantasia\", T.DESCRICAO \"Tipo\""),
       QStringLiteral("  FROM KESTO_VEN.V_ENTIDADE E"),
       QStringLiteral("  JOIN KESTO_VEN.RELACIONAMENTO_ENTIDADE RE ON RE.ID_ENTIDADE = E.ID_ENTIDADE"),
       QStringLiteral("  JOIN KESTO_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = RE.ID_TIPO_ENTIDADE"),
       QStringLiteral(" WHERE T.CODIGO_TIPO_ENTIDADE IN (1, 3)")},
      2, 1, 3, {}, [this](const Variant& v) { MainTable->FieldByName(QStringLiteral("Código Entidade"))->SetValue(v); });
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtEntidadeExit(TObject*) {
  if (!MainTable || !MainTable->Editing()) return;
  const Variant codigo = RetornoNumero(CampoCabecalho("Código Entidade"));
  const Variant nome = codigo.IsNull() ? Variant::Null()
                                       : BuscaValorCampo(QStringLiteral("KESTO_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                                         QStringLiteral("CODIGO_ENTIDADE"), QString(), codigo);
  MainTable->FieldByName(QStringLiteral("Nome Entidade"))->SetValue(nome);
}

QStringList TF_RecepcaoProdutoDetalheRetornoEstoque::SqlDocumentosEntidade(const QString& colunas) {
  return {QStringLiteral("SELECT ") + colunas,
          QStringLiteral("  FROM KESTO_MAT.NOTA_SAIDA NS"),
          QStringLiteral(" WHERE (NS.ESPECIE = 'NFe' OR NS.ID_CUPOM IS NOT NULL)"),
          QStringLiteral("   AND (NS.CODIGO_EMPRESA IN (SELECT EM.CODIGO_EMPRESA FROM KESTO_FIS.EMPRESA EM, KESTO_VEN.ENTIDADE EN"),
          QStringLiteral("                               WHERE EN.CODIGO_ENTIDADE = :CODIGO_ENTIDADE AND EM.CGC = EN.CPF_CNPJ)"),
          QStringLiteral("        OR NS.CODIGO_CLIENTE IN (SELECT CL.CODIGO_CLIENTE FROM KESTO_FIN.CLIENTE CL, KESTO_VEN.ENTIDADE EN"),
          QStringLiteral("                                  WHERE EN.CODIGO_ENTIDADE = :CODIGO_ENTIDADE"),
          QStringLiteral("                                    AND CL.ID_ENTIDADE = EN.ID_ENTIDADE))")};
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnNumeroDocumentoClick(TObject*) {
  if (!btnNumeroDocumento->Enabled()) return;
  const Variant entidade = RetornoNumero(CampoCabecalho("Código Entidade"));
  if (entidade.IsNull())
    RetornoRecusa(edtEntidade, QStringLiteral("Atenção! É necessário infiormar uma Entidade. Por favor verifique."));
  QStringList sql = SqlDocumentosEntidade(QStringLiteral(
      "NS.NOTA_SAIDA \"Nota\", NS.SERIE \"Série\", NS.DATA_SAIDA \"Data Saída\", NS.VALOR_TOTAL \"Valor\""));
  // The search lists valid documents, whatever the reception parameter says.
  sql << QStringLiteral("   AND NS.SITUACAO IN ('I', 'R')") << QStringLiteral(" ORDER BY NS.DATA_SAIDA DESC");
  RetornoPesquisa(MainTable, edtNumeroDocumento, sql, 1, 1, 3, {{QStringLiteral("CODIGO_ENTIDADE"), entidade}},
                  [this](const Variant& v) { MainTable->FieldByName(QStringLiteral("NOTA_SAIDA"))->SetValue(v); });
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtNumeroDocumentoExit(TObject*) {
  if (!MainTable) return;
  const QString numero = Trim(CampoCabecalho("NOTA_SAIDA"));
  if (numero.isEmpty()) return;
  const double exige = Lista() ? Lista()->Parametro(QStringLiteral("EXIGE_RECEPCAO_CANCELAMENTO")) : 0;
  // 1-2: a text that is no number names no document.
  const Variant valor = RetornoNumero(numero);
  TQuery q;
  if (!valor.IsNull()) {
    QStringList sql = SqlDocumentosEntidade(QStringLiteral("NS.SERIE, NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA"));
    sql << QStringLiteral("   AND NS.NOTA_SAIDA = :NOTA_SAIDA")
        << (exige == 1 ? QStringLiteral("   AND NS.SITUACAO IN ('I', 'R')") : QStringLiteral("   AND NS.SITUACAO = 'C'"))
        << QStringLiteral(" ORDER BY NS.DATA_SAIDA DESC, NS.SEQUENCIAL_NOTA_SAIDA DESC");
    AbreConsulta(q, sql,
                 {{QStringLiteral("CODIGO_ENTIDADE"), RetornoNumero(CampoCabecalho("Código Entidade"))},
                  {QStringLiteral("NOTA_SAIDA"), valor}});
  }
  // 3
  if (valor.IsNull() || q.IsEmpty())
    RetornoRecusa(edtNumeroDocumento, QStringLiteral("Documento Fiscal ") + numero +
                                          (exige == 1 ? QStringLiteral(", não localizado. O Documento deverá estar "
                                                                       "Autorizado ou Denegado.")
                                                      : QStringLiteral(", não localizado. O Documento deverá estar "
                                                                       "Cancelado.")));
  // 4
  if (!MainTable || !MainTable->Editing()) return;
  const Variant serie = q.FieldByName(QStringLiteral("SERIE"))->Value();
  MainTable->FieldByName(QStringLiteral("SERIE_NOTA_SAIDA"))->SetValue(serie);
  MainTable->FieldByName(QStringLiteral("Série"))->SetValue(serie);
  MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->SetValue(q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value());
  MainTable->FieldByName(QStringLiteral("Número Nota Entrada"))->SetValue(q.FieldByName(QStringLiteral("NOTA_SAIDA"))->Value());
  MainTable->FieldByName(QStringLiteral("DOCUMENTO"))->SetAsString(q.FieldByName(QStringLiteral("NOTA_SAIDA"))->AsString());
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnAlmoxarifadoClick(TObject*) {
  if (!btnAlmoxarifado->Enabled()) return;
  const Variant empresa = Lista() ? Lista()->EmpresaSelecionada() : RetornaEmpresaAtual();
  RetornoPesquisa(MainTable, edtAlmoxarifado,
                  {QStringLiteral("SELECT NOME \"Nome\", CODIGO_ALMOXARIFADO \"Código\" FROM KESTO_MAT.V_ALMOXARIFADO"),
                   QStringLiteral(" WHERE CODIGO_EMPRESA = :EMPRESA")},
                  2, 1, 3, {{QStringLiteral("EMPRESA"), empresa}},
                  [this](const Variant& v) { MainTable->FieldByName(QStringLiteral("Código Almoxarifado"))->SetValue(v); });
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtAlmoxarifadoExit(TObject*) {
  if (!MainTable || !MainTable->Editing()) return;
  TField* codigo = MainTable->FieldByName(QStringLiteral("Código Almoxarifado"));
  TField* descricao = MainTable->FieldByName(QStringLiteral("Descrição Almoxarifado"));
  if (Trim(codigo->AsString()).isEmpty()) {
    descricao->Clear();
    return;
  }
  const Variant empresa = Lista() ? Lista()->EmpresaSelecionada() : RetornaEmpresaAtual();
  const Variant numero = RetornoNumero(codigo->AsString());
  const Variant nome =
      numero.IsNull() ? Variant::Null()
                      : ValorConsulta({QStringLiteral("SELECT NOME FROM KESTO_MAT.V_ALMOXARIFADO"),
                                       QStringLiteral(" WHERE CODIGO_ALMOXARIFADO = :CODIGO AND CODIGO_EMPRESA = :EMPRESA")},
                                      {{QStringLiteral("CODIGO"), numero}, {QStringLiteral("EMPRESA"), empresa}});
  if (nome.IsNull()) {
    codigo->Clear();
    descricao->Clear();
    RetornoRecusa(edtAlmoxarifado, QStringLiteral("Atenção! Almoxarifado não cadastrado ou inativo no sistema! "));
  }
  descricao->SetValue(nome);
}

QString TF_RecepcaoProdutoDetalheRetornoEstoque::FiltroCamara() const {
  return vPermiteEnderecarCamara ? QStringLiteral("   AND ID_CAMARA IS NOT NULL") : QStringLiteral("   AND ID_CAMARA IS NULL");
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnDestinoClick(TObject*) {
  if (!btnDestino->Enabled()) return;
  RetornoPesquisa(MainTable, edtDestino,
                  {QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_DESTINO \"Código\""),
                   QStringLiteral("  FROM KESTO_VEN.DESTINO_RECEPCAO_PRODUTO WHERE ATIVO = 1"), FiltroCamara()},
                  2, 1, 3, {}, [this](const Variant& v) { MainTable->FieldByName(QStringLiteral("CODIGO_DESTINO"))->SetValue(v); });
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtDestinoExit(TObject*) {
  if (!MainTable) return;
  TField* codigo = MainTable->FieldByName(QStringLiteral("CODIGO_DESTINO"));
  TField* descricao = MainTable->FieldByName(QStringLiteral("DESCRICAO_DESTINO_RECEPCAO"));
  TField* id = MainTable->FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"));
  const QString texto = Trim(codigo->AsString());
  const Variant numero = RetornoNumero(texto);
  if (texto.isEmpty() || (!numero.IsNull() && numero.AsDouble() == 0)) {
    descricao->Clear();
    id->Clear();
    return;
  }
  TQuery q;
  if (!numero.IsNull())
    AbreConsulta(q,
                 {QStringLiteral("SELECT DESCRICAO, CODIGO_DESTINO, ID_DESTINO_RECEPCAO_PRODUTO"),
                  QStringLiteral("  FROM KESTO_VEN.DESTINO_RECEPCAO_PRODUTO WHERE CODIGO_DESTINO = :CODIGO AND ATIVO = 1"),
                  FiltroCamara()},
                 {{QStringLiteral("CODIGO"), numero}});
  if (numero.IsNull() || q.IsEmpty()) {
    descricao->Clear();
    codigo->Clear();
    id->Clear();
    RetornoRecusa(edtDestino, QStringLiteral("ATENÇÃO! Destino não localizado. Por favor verifique."));
  }
  descricao->SetValue(q.FieldByName(QStringLiteral("DESCRICAO"))->Value());
  codigo->SetValue(q.FieldByName(QStringLiteral("CODIGO_DESTINO"))->Value());
  id->SetValue(q.FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"))->Value());
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnIdiomaClick(TObject*) {
  if (!btnIdioma->Enabled()) return;
  RetornoPesquisa(nullptr, edtIdioma,
                  {QStringLiteral("SELECT DESCRICAO \"Descrição\", ID_IDIOMA \"Código\" FROM KESTO_PCP.IDIOMA")}, 2, 1, 1, {},
                  [this](const Variant& v) { edtIdioma->SetText(v.AsString()); });
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtIdiomaExit(TObject*) {
  const QString codigo = Trim(edtIdioma->Text());
  if (codigo.isEmpty()) {
    lblIdioma->SetCaption(QStringLiteral("< Nenhum >"));
    return;
  }
  const Variant numero = RetornoNumero(codigo);
  const Variant descricao =
      numero.IsNull() ? Variant::Null()
                      : ValorConsulta({QStringLiteral("SELECT DESCRICAO FROM KESTO_PCP.IDIOMA WHERE ID_IDIOMA = :ID")},
                                      {{QStringLiteral("ID"), numero}});
  if (descricao.IsNull()) {
    lblIdioma->SetCaption(QStringLiteral("< Nenhum >"));
    MostrarMensagemExpedicao(QStringLiteral("Idioma informado não encontrado!"), 25);
    return;
  }
  lblIdioma->SetCaption(descricao.AsString());
}

// ---------------------------------------------------------------- entry modes

std::int16_t TF_RecepcaoProdutoDetalheRetornoEstoque::IndiceFormaEntrada() const {
  const QString forma = rgFormaEntrada->Value().isEmpty() ? CampoCabecalho("Forma Entrada") : rgFormaEntrada->Value();
  return forma == QLatin1String("B") ? 1 : 0;
}

QString TF_RecepcaoProdutoDetalheRetornoEstoque::NumeroDocumento() const { return Trim(CampoCabecalho("NOTA_SAIDA")); }

double TF_RecepcaoProdutoDetalheRetornoEstoque::SequencialNotaSaida() const {
  return MainTable ? MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->AsFloat() : 0;
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::rgFormaEntradaPropertiesChange(TObject*) { FormaEntrada(); }

void TF_RecepcaoProdutoDetalheRetornoEstoque::FormaEntrada() {
  if (!vAtivo) return;
  if (IndiceFormaEntrada() == 0) {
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
    SpinGancheira->SetEnabled(cbGancheira->Checked());
    MostrarCamposPesagem();
  }
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::MostrarCamposPesagem() {
  vNovoProduto = 0;
  TF_Recepcao_Produto* lista = Lista();
  auto usa = [&](const char* parametro) { return lista && lista->Parametro(QString::fromUtf8(parametro)) == 1; };
  edtDataAbate->SetVisible(usa("UTILIZA_DATA_ABATE_RECEPCAO"));
  if (!edtDataAbate->Visible()) edtDataAbate->Clear();
  edtDataValidade->SetVisible(usa("UTILIZA_DATA_VALIDADE_RECEPCAO"));
  if (!edtDataValidade->Visible()) edtDataValidade->Clear();
  edtNumeroLote->SetVisible(usa("UTILIZA_NUMERO_LOTE_RECEPCAO"));
  if (!edtNumeroLote->Visible()) edtNumeroLote->SetText(QString());
  const bool tara = vTaraRecepcao != QLatin1String("B");
  edtTara->SetVisible(tara);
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
  FechaCamposPesagem();
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::FechaCamposPesagem() {
  auto filho = [this](const char* nome) {
    return pnlBalanca->findChild<QWidget*>(QLatin1String(nome), Qt::FindDirectChildrenOnly);
  };
  // Each column shown takes the next place; a hidden one leaves none.
  int x = 0, espaco = 4;
  auto coluna = [&](std::initializer_list<QWidget*> ws, int largura, bool mostrada) {
    if (!mostrada) return;
    for (QWidget* w : ws)
      if (w) w->move(x, w->y());
    x += largura + espaco;
  };
  // First row, from the tare on: tare, weight with the net under it, pieces,
  // then the confirm button and its LED.
  x = 566;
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
  const int largura = std::max(40, (txtPesoLiquido->x() - 4 - x - 4) / 2);
  lblGrupo->setGeometry(x, 66, largura, 16);
  lblFamilia->setGeometry(x + largura + 4, 66, largura, 16);
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::ReabrePortaBalanca() {
  if (IndiceFormaEntrada() == 1) {
    try {
      if (!ComPortBalanca->Connected()) AbrirPortaBalanca(ComPortBalanca, parametroPeriferico);
      if (ComPortBalanca->Connected()) ComPortBalanca->ClearBuffer(true, true);
    } catch (const Exception&) {
      MensagemAviso(QStringLiteral("Não foi possível abrir a porta de comunicação: ") + parametroPeriferico.PortaComunicacao);
    }
  }
  if (pnlBalanca->Visible())
    LedProduto->SetHint(ComPortBalanca->Connected() && ComDataPacketBalanca->OnPacket ? QStringLiteral("Balança Ativada.")
                                                                                     : QStringLiteral("Balança Desativada."));
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::ReiniciaPesagem() {
  if (!vAtivo) return;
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
    }
    MostrarCamposPesagem();
    if (pnlTopoCodBar->Visible() && edtCodBar->Enabled()) RetornoFoca(edtCodBar);
    return;
  }
  GroupBoxPesagem->SetVisible(true);
  pnlBalanca->SetVisible(true);
  cbGancheira->SetEnabled(true);
  SpinGancheira->SetEnabled(cbGancheira->Checked());
  try {
    FecharPorta(ComPortLeitor);
    FecharPorta(ComPortBalanca);
    edtPesoBruto->SetReadOnly(true);
    edtPesoBruto->SetText(FormatFloat(QStringLiteral("0.000"), 0));
    AbrirPortaBalanca(ComPortBalanca, parametroPeriferico);
  } catch (const Exception&) {
    MensagemAviso(QStringLiteral("Não foi possível abrir a porta de comunicação: ") + parametroPeriferico.PortaComunicacao +
                  u'\r' + QStringLiteral("Verifique as configurações dos parâmetros da Balança!"));
  }
}

// ---------------------------------------------------------------- product and box

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnProdutoClick(TObject*) {
  if (!btnProduto->Enabled()) return;
  RetornoPesquisa(nullptr, edtProduto,
                  {QStringLiteral("SELECT DISTINCT P.DESCRICAO \"Descrição\", P.CODIGO_PRODUTO \"Produto\""),
                   QStringLiteral("  FROM KESTO_VEN.PRODUTO P"),
                   QStringLiteral(" WHERE P.SEQUENCIAL_PRODUTO IN (") + QString::fromUtf8(kSqlProdutosExpedidos) + u')'},
                  2, 1, 3,
                  {{QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), Variant(SequencialNotaSaida())}},
                  [this](const Variant& v) { edtProduto->SetText(v.AsString()); });
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtProdutoKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3) {
    Key = 0;
    btnProdutoClick(btnProduto);
  }
}

double TF_RecepcaoProdutoDetalheRetornoEstoque::CodigoProdutoDigitado() const {
  double codigo = 0;
  if (!TryStrToFloat(Trim(edtProduto->Text()), codigo) || codigo != std::floor(codigo)) return 0;
  return codigo;
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtProdutoExit(TObject*) {
  const double codigo = CodigoProdutoDigitado();
  if (codigo > 0) {
    // 1
    if (NumeroDocumento().isEmpty()) {
      MensagemAviso(QStringLiteral("ATENÇÃO! É necessário informar o Número do Documento. Por favor verifique."));
      RetornoFoca(edtNumeroDocumento);
      return;
    }
    // 2: only the products the document shipped.
    TQuery q;
    AbreConsulta(
        q,
        {QStringLiteral("SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,"),
         QStringLiteral("       NVL(P.TARA_PRODUCAO, 0) + NVL(P.TARA_CARRETILHA, 0) + NVL(P.TARA_GANCHEIRA, 0) TARA,"),
         QStringLiteral("       NVL(P.PESO_BRUTO, 0) PESO_BRUTO, NVL(P.UTILIZA_GANCHEIRA, 0) UTILIZA_GANCHEIRA,"),
         QStringLiteral("       NVL(P.QUANTIDADE_CAIXA_PALLET, 0) QUANTIDADE_CAIXA_PALLET, NVL(L.CARNE_COM_OSSO, 0) CARNE_COM_OSSO,"),
         QStringLiteral("       G.NOME GRUPO, F.NOME FAMILIA"),
         QStringLiteral("  FROM KESTO_VEN.PRODUTO P"),
         QStringLiteral("  LEFT JOIN KESTO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA"),
         QStringLiteral("  LEFT JOIN KESTO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"),
         QStringLiteral("  LEFT JOIN KESTO_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO"),
         QStringLiteral("  LEFT JOIN KESTO_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA"),
         QStringLiteral(" WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO"),
         QStringLiteral("   AND P.SEQUENCIAL_PRODUTO IN (") + QString::fromUtf8(kSqlProdutosExpedidos) + u')'},
        {{QStringLiteral("CODIGO_PRODUTO"), Variant(QString::number(qint64(codigo)))},
         {QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), Variant(SequencialNotaSaida())}});
    if (q.IsEmpty()) {
      MensagemAviso(QStringLiteral("O Produto informado não foi expedido no documento ") + NumeroDocumento() +
                    QStringLiteral(". Por Favor verifique."));
      edtPesoBruto->SetText(FormatFloat(QStringLiteral("0.000"), 0));
      edtTara->SetText(FormatFloat(QStringLiteral("0.000"), 0));
      txtProduto->SetCaption(QString());
      vSequencialProduto = 0;
      RetornoFoca(edtProduto);
      return;
    }
    // 3
    edtTara->SetText(FormatFloat(QStringLiteral("0.000"), q.FieldByName(QStringLiteral("TARA"))->AsFloat()));
    txtProduto->SetCaption(q.FieldByName(QStringLiteral("DESCRICAO"))->AsString());
    vSequencialProduto = q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat();
    vPesoMinimoProduto = retorno_estoque::PesoMinimoProduto(q.FieldByName(QStringLiteral("PESO_BRUTO"))->AsFloat());
    // 4
    if (vCodigoPesagemAntigo.IsNull() || vCodigoPesagemAntigo.AsDouble() != codigo) {
      vNovaPesagem = true;
      vCodigoPesagemAntigo = Variant(codigo);
    }
    // 5
    lblGrupo->SetCaption(q.FieldByName(QStringLiteral("GRUPO"))->AsString());
    lblFamilia->SetCaption(q.FieldByName(QStringLiteral("FAMILIA"))->AsString());
    vUtilizaGancheira = q.FieldByName(QStringLiteral("UTILIZA_GANCHEIRA"))->AsInteger() == 1;
    vQuantidadePecaGancheira = q.FieldByName(QStringLiteral("QUANTIDADE_CAIXA_PALLET"))->AsFloat();
    vProdutoComOsso = q.FieldByName(QStringLiteral("CARNE_COM_OSSO"))->AsInteger() == 1;
    vDecimaisPeso = vArredondaPesoGancheira == 1 && (cbGancheira->Checked() || vProdutoComOsso) ? 1 : 3;
  }
  // 6
  SpinGancheira->setValue(verificaGancheira() ? std::max(1, int(vQuantidadePecaGancheira)) : 1);
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnNumeroCaixaClick(TObject*) {
  if (!btnNumeroCaixa->Enabled()) return;
  QStringList sql = {
      QStringLiteral("SELECT LE.NUMERO_CAIXA \"Numero Caixa\", P.CODIGO_PRODUTO \"Código Produto\", IPL.PESO \"Peso\","),
      QStringLiteral("       IPL.QUANTIDADE \"Quantidade\""),
      QStringLiteral("  FROM KESTO_MAT.NOTA_SAIDA NS"),
      QStringLiteral("  JOIN KESTO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"),
      QStringLiteral("  JOIN KESTO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO"),
      QStringLiteral("  JOIN KESTO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE"),
      QStringLiteral("  JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO"),
      QStringLiteral(" WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA"),
      QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO IR"),
      QStringLiteral("                    WHERE IR.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND IR.NUMERO_CAIXA = LE.NUMERO_CAIXA)")};
  TValoresPesquisa valores = {{QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), Variant(SequencialNotaSaida())},
                              {QStringLiteral("ID_RECEPCAO_PRODUTO"), Variant(IdRecepcao())}};
  const double codigo = CodigoProdutoDigitado();
  if (codigo > 0 && !vCodigoPesagemAntigo.IsNull() && vCodigoPesagemAntigo.AsDouble() == codigo) {
    sql << QStringLiteral("   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
    valores.push_back({QStringLiteral("CODIGO_PRODUTO"), Variant(QString::number(qint64(codigo)))});
  }
  RetornoPesquisa(nullptr, edtNumeroCaixa, sql, 1, 1, 3, valores,
                  [this](const Variant& v) { edtNumeroCaixa->SetText(v.AsString()); });
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtNumeroCaixaKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3) {
    Key = 0;
    btnNumeroCaixaClick(btnNumeroCaixa);
  }
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtNumeroCaixaExit(TObject*) {
  const QString numero = Trim(edtNumeroCaixa->Text());
  if (!numero.isEmpty()) validaCaixa(IndiceFormaEntrada(), numero);
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::validaCaixa(std::int16_t FormaEntrada, const QString& NumeroCaixa) {
  // 1
  TQuery q;
  AbreConsulta(q, {QString::fromUtf8(kSqlCaixaDocumento)},
               {{QStringLiteral("ID_RECEPCAO_PRODUTO"), Variant(IdRecepcao())},
                {QStringLiteral("NUMERO_CAIXA"), Variant(Trim(NumeroCaixa))},
                {QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), Variant(SequencialNotaSaida())}});
  // 2
  if (q.IsEmpty()) {
    MostrarMensagemExpedicao(
        QStringLiteral("Atenção!\rCaixa não encontrada no sistema ou não foi expedido para o documento informado!"), 14);
    return false;
  }
  // 3
  if (q.FieldByName(QStringLiteral("RECEPCIONADA"))->AsInteger() > 0) {
    MostrarMensagemExpedicao(QStringLiteral("Atenção!\rEsta Caixa ja foi recepcionada!"), 28);
    return false;
  }
  // 4
  if (FormaEntrada == 1) {
    edtPecas->SetText(q.FieldByName(QStringLiteral("QUANTIDADE"))->AsString());
    edtProduto->SetText(q.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString());
    edtProdutoExit(edtProduto);
  }
  return true;
}

bool TF_RecepcaoProdutoDetalheRetornoEstoque::verificaGancheira() {
  return IndiceFormaEntrada() == 1 && cbGancheira->Checked() && ckbImprimeEtiqueta->Checked() && vUtilizaGancheira;
}

// ---------------------------------------------------------------- weighing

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
    // 1-2
    const double vazio = temProduto ? -tara : 0;
    if (!(vPesagemLiberada && temProduto)) {
      if (temProduto) MostraPeso(vazio);
      return;
    }
    // 3
    if (parametroPeriferico.TempoEspera > 0) QThread::msleep(ulong(parametroPeriferico.TempoEspera));
    objBalanca.processarString(Frame);
    const double peso = double(objBalanca.FPeso);
    if (objBalanca.FPesoEstavel) {
      // 4.1
      if (peso > vPesoMinimoProduto) {
        if (!cbPesoAutomatico->Checked() && IndiceFormaEntrada() == 1 && edtPesoBruto->CanFocus()) {
          edtPesoBruto->SetFocus();
          edtPesoBruto->SelectAll();
        }
      } else {
        vNovaPesagem = true;
      }
      // 4.2
      if (peso <= 0) {
        MostraPeso(-tara);
        return;
      }
      // 4.3
      const double liquido = peso - tara;
      vPesoGravar = retorno_estoque::PesoGravar(liquido);
      vPesoForaLimites = vPesoGravar == 0;
      vLiquidoForaLimites = liquido;
      MostraPeso(liquido);
      // 4.4
      if (!vNovaPesagem) {
        btnPesagem->SetEnabled(false);
      } else {
        LedProduto->SetActive(PesoCampo() != 0);
        btnPesagem->SetEnabled(LedProduto->Active());
        if (cbPesoAutomatico->Checked() && peso > vPesoMinimoProduto) DisparaConfirmacao();
      }
    } else {
      // 5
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
    RetornoFoca(edtNumeroCaixa);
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
  // 1
  if (edtDataValidade->Visible() && !edtDataValidade->IsEmpty()) {
    const TDateTime limite = edtDataAbate->Visible() && !edtDataAbate->IsEmpty() ? DateOf(edtDataAbate->Date())
                                                                                : DateOf(RetornaDataServidor());
    if (DateOf(edtDataValidade->Date()) < limite) {
      MensagemErro(QStringLiteral("Operação Não Permitida! A Data Validade deve ser maior ou igual a Data Abate."));
      RetornoFoca(edtDataValidade);
      return false;
    }
  }
  // 2: the product's stock record in the header's warehouse must be active.
  const Variant ativo = ValorConsulta(
      {QStringLiteral("SELECT NVL(E.ATIVO, 0) FROM KESTO_VEN.PRODUTO P"),
       QStringLiteral("  JOIN KESTO_MAT.ESTOQUE E ON E.CODIGO_MATERIAL = P.CODIGO_MATERIAL"),
       QStringLiteral(" WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND E.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO")},
      {{QStringLiteral("SEQUENCIAL_PRODUTO"), Variant(vSequencialProduto)},
       {QStringLiteral("CODIGO_ALMOXARIFADO"), RetornoNumero(CampoCabecalho("Código Almoxarifado"))}});
  if (ativo.IsNull() || ativo.AsInteger() == 0) {
    MostrarMensagemExpedicao(QStringLiteral("O almoxarifado ") + CampoCabecalho("Código Almoxarifado") +
                                 QStringLiteral(" não está ativo para o Produto ") + Trim(edtProduto->Text()) +
                                 QStringLiteral("! Verifique os dados no cadastro de Produto !"),
                             14);
    return false;
  }
  // 3
  vNovaPesagem = false;
  LedProduto->SetActive(false);
  btnPesagem->SetEnabled(false);
  const double peso = PesoCampo();
  if (peso <= 0) return false;
  // 4
  const Variant empresa = RetornaEmpresaAtual();
  const Variant ean = ValorConsulta({QStringLiteral("SELECT /*PRG #315*/ TRIM(CODIGO_EAN) FROM KESTO_VEN.PRODUTO_EAN"),
                                     QStringLiteral(" WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"),
                                     QStringLiteral("   AND CODIGO_EMPRESA = :CODIGO_EMPRESA")},
                                    {{QStringLiteral("SEQUENCIAL_PRODUTO"), Variant(vSequencialProduto)},
                                     {QStringLiteral("CODIGO_EMPRESA"), empresa}});
  if (ean.IsNull() || Trim(ean.AsString()).isEmpty()) {
    MostrarMensagemExpedicao(QStringLiteral("Código EAN do produto ") + Trim(edtProduto->Text()) +
                                 QStringLiteral(" não cadastrado para a empresa ") + empresa.AsString() +
                                 QStringLiteral("!\rAcesse o cadastro de Produtos e cadastre para continuar!"),
                             19);
    return false;
  }
  // 5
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
  // 6
  vPesoItem = peso;
  const double pesoBarra = retorno_estoque::PesoCodigoBarras(peso, gancheira, SpinGancheira->Value(), vProdutoComOsso,
                                                             int(vArredondaPesoGancheira));
  // 7
  const codigo_barras_caixa::Montagem m = CodigoBarrasPesagem(numeroCaixa, Trim(ean.AsString()), pesoBarra);
  if (!m.Ok()) {
    MostrarMensagemExpedicao(QStringLiteral("Número da caixa (") + numeroCaixa + QStringLiteral(") inválido!\r") + m.erro, 20);
    return false;
  }
  edtPesoBruto->SetText(FormatFloat(QStringLiteral("0.000"), 0));
  // 8
  const bool gravou = EntradaCodigoBarras(m.codigo);
  // 9
  if (edtProduto->Enabled()) {
    ReabrePortaBalanca();
  } else {
    for (TEdit* e : {edtProduto, edtPecas}) e->SetText(QString());
    for (TLabel* l : {txtProduto, lblGrupo, lblFamilia}) l->SetCaption(QString());
    RetornoFoca(edtProduto);
  }
  return gravou;
}
