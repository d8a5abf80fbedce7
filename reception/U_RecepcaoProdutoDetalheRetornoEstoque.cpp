// The stock-return form: its construction, the header lookups and the
// document rule, show and close, palletizing, keys, the entry modes, the
// product and box checks and the weighing.

#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"

#include <cmath>

#include "framework/Rotinas.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/data/DBTables.h"
#include "platform/ui/DBGrids.h"

namespace {

QString RetornoL1(const char* s) { return QString::fromUtf8(s); }

TQuery* RetornoConsulta(QObject* owner, const char* name) {
  auto* q = new TQuery(owner);
  q->setObjectName(QLatin1String(name));
  return q;
}

}  // namespace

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

  qryBalanca = RetornoConsulta(this, "qryBalanca");
  qryBalanca->SQL.Add(QStringLiteral("SELECT I.DESCRICAO_BALANCA, B.ID_BALANCA, I.ID_PARAMETRO_BALANCA_ITEM,"));
  qryBalanca->SQL.Add(QStringLiteral("       P.PERMITE_ENDERECAR_CAMARA, P.PORTA_IMPRESSORA_1"));
  qryBalanca->SQL.Add(QStringLiteral("  FROM KESTO_PCP.PARAMETRO_BALANCA_ITEM I"));
  qryBalanca->SQL.Add(QStringLiteral("  JOIN KESTO_PCP.BALANCA B ON B.ID_BALANCA = I.ID_BALANCA"));
  qryBalanca->SQL.Add(QStringLiteral("  JOIN KESTO_PCP.PARAMETRO_BALANCA P ON P.ID_PARAMETRO_BALANCA = I.ID_PARAMETRO_BALANCA"));
  qryBalanca->SQL.Add(QStringLiteral(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.ESTACAO = :ESTACAO"));
  qryBalanca->SQL.Add(QStringLiteral(" ORDER BY NVL(I.PADRAO, 0) DESC, I.ID_PARAMETRO_BALANCA_ITEM"));
  Q_ParametrosProducao = RetornoConsulta(this, "Q_ParametrosProducao");
  Q_ParametrosProducao->SQL.Add(QStringLiteral("SELECT TARA_CARRETILHA, TARA_GANCHEIRA, MENSAGEM_AUTOMATICA, LAYOUT_GANCHEIRA"));
  Q_ParametrosProducao->SQL.Add(QStringLiteral("  FROM KESTO_PCP.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
  // The recording fills in its own statements.
  Q_ParametoCodigoBarras = RetornoConsulta(this, "Q_ParametoCodigoBarras");
  Q_LocalizaCaixa = RetornoConsulta(this, "Q_LocalizaCaixa");
  Q_AddItemRecepcao = RetornoConsulta(this, "Q_AddItemRecepcao");
  Q_InserirGancheira = RetornoConsulta(this, "Q_InserirGancheira");

  OnKeyDown = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::FormKeyDown);
  OnDestroy = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::FormDestroy);
  FirstTabField = edtDataRecepcao;
}

TF_RecepcaoProdutoDetalheRetornoEstoque::~TF_RecepcaoProdutoDetalheRetornoEstoque() = default;

void TF_RecepcaoProdutoDetalheRetornoEstoque::MontaCabecalho(TDataSource* cabecalho) {
  pnlCabecalho->SetHeight(150);
  auto rotulo = [&](QWidget* pai, const char* name, const char* caption, int left, int top, int width = 150) {
    auto* l = new TLabel(pai, QLatin1String(name), RetornoL1(caption));
    l->SetBounds(left, top, width, 16);
    return l;
  };
  auto edita = [&](QWidget* pai, const char* name, const char* field, int left, int top, int width) {
    auto* e = new TDBEdit(pai, QLatin1String(name));
    e->SetBounds(left, top, width, 21);
    e->SetDataSource(cabecalho);
    e->SetDataField(RetornoL1(field));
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
    t->SetDataField(RetornoL1(field));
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
  rotulo(c, "lblDestino", "Destino", 12, 96);
  edtDestino = edita(c, "edtDestino", "CODIGO_DESTINO", 12, 114, 60);
  btnDestino = botao(c, "btnDestino", 74, 114);
  txtDestino = texto(c, "txtDestino", "DESCRICAO_DESTINO_RECEPCAO", 100, 116, 240);
  rotulo(c, "lblObservacao", "Observações", 350, 96);
  edtObservacao = edita(c, "edtObservacao", "OBSERVACAO", 350, 114, 500);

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
  GroupBoxPesagem->SetHeight(180);
  auto rotulo = [&](QWidget* pai, const char* name, const char* caption, int left, int top, int width = 90) {
    auto* l = new TLabel(pai, QLatin1String(name), RetornoL1(caption));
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

  cbPesoAutomatico = new TCheckBox(g, QStringLiteral("cbPesoAutomatico"), QStringLiteral("Pesagem Automática"));
  cbPesoAutomatico->SetBounds(8, 118, 140, 18);
  cbGancheira = new TCheckBox(g, QStringLiteral("cbGancheira"), QStringLiteral("Gancheira"));
  cbGancheira->SetBounds(152, 118, 90, 18);
  SpinGancheira = new TSpinEdit(g, QStringLiteral("SpinGancheira"));
  SpinGancheira->SetBounds(244, 116, 60, 21);
  SpinGancheira->setRange(1, 9999);
  SpinGancheira->setValue(1);
  ckbImprimeEtiqueta = new TCheckBox(g, QStringLiteral("ckbImprimeEtiqueta"), QStringLiteral("Imprimir Etiqueta"));
  ckbImprimeEtiqueta->SetBounds(312, 118, 120, 18);
  cbPaletizar = new TCheckBox(g, QStringLiteral("cbPaletizar"), QStringLiteral("Paletizar"));
  cbPaletizar->SetBounds(436, 118, 80, 18);
  rotulo(g, "lblSif", "S.I.F", 520, 119, 30);
  edtSif = edita(g, "edtSif", 552, 116, 60);
  rotulo(g, "lblBalanca", "Modelo Balança", 620, 119, 100);
  cmbBalanca = new TComboBox(g, QStringLiteral("cmbBalanca"));
  cmbBalanca->SetStyle(TComboBoxStyle::csDropDownList);
  cmbBalanca->SetBounds(722, 116, 250, 21);

  pnlImpressora = new TPanel(g, QStringLiteral("pnlImpressora"));
  pnlImpressora->SetCaption(QString());
  pnlImpressora->SetBounds(8, 142, 700, 30);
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
  Q_ItemRecepcaoProduto = RetornoConsulta(this, "Q_ItemRecepcaoProduto");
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

// ---------------------------------------------------------------- (to be filled)

void TF_RecepcaoProdutoDetalheRetornoEstoque::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  objBalanca = TBalanca();
}
void TF_RecepcaoProdutoDetalheRetornoEstoque::FormShow(TObject* Sender) { TF_DetailGrid5::FormShow(Sender); }
void TF_RecepcaoProdutoDetalheRetornoEstoque::FormClose(TObject* Sender, TCloseAction& Action) {
  vAtivo = false;
  TF_DetailGrid5::FormClose(Sender, Action);
}
void TF_RecepcaoProdutoDetalheRetornoEstoque::FormDestroy(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::FormKeyDown(TObject*, Word&, TShiftState) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::btnEntidadeClick(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtEntidadeExit(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::btnNumeroDocumentoClick(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtNumeroDocumentoExit(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::btnAlmoxarifadoClick(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtAlmoxarifadoExit(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::btnDestinoClick(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtDestinoExit(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::btnIdiomaClick(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtIdiomaExit(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::b_DetalheClick(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::btnEstornarClick(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::Q_ItemRecepcaoProdutoAfterScroll(TDataSet&) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::ckbImprimeEtiquetaClick(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::cbPaletizarClick(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::cmbPortaImpressoraChange(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::cmbBalancaExit(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::ReabreProdutos(double) {}
int TF_RecepcaoProdutoDetalheRetornoEstoque::IdBalancaSelecionada() const { return 0; }
QString TF_RecepcaoProdutoDetalheRetornoEstoque::ArquivoPortaImpressora() { return QStringLiteral("PORTIMPRESSORA.INI"); }
void TF_RecepcaoProdutoDetalheRetornoEstoque::rgFormaEntradaPropertiesChange(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::FormaEntrada() {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::MostrarCamposPesagem() {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::btnProdutoClick(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtProdutoKeyDown(TObject*, Word&, TShiftState) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtProdutoExit(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::btnNumeroCaixaClick(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtNumeroCaixaKeyDown(TObject*, Word&, TShiftState) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtNumeroCaixaExit(TObject*) {}
bool TF_RecepcaoProdutoDetalheRetornoEstoque::validaCaixa(std::int16_t, const QString&) { return false; }
bool TF_RecepcaoProdutoDetalheRetornoEstoque::verificaGancheira() { return false; }
void TF_RecepcaoProdutoDetalheRetornoEstoque::ComDataPacketBalancaPacket(TObject*, const QString&) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtPesoBrutoEnter(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtPesoBrutoExit(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtPesoBrutoKeyDown(TObject*, Word&, TShiftState) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtPesoBrutoChange(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::btnPesagemClick(TObject*) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::LeituraGenerica(const QString&) {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::DisparaConfirmacao() {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::ReabrePortaBalanca() {}
void TF_RecepcaoProdutoDetalheRetornoEstoque::ReiniciaPesagem() {}
std::int16_t TF_RecepcaoProdutoDetalheRetornoEstoque::IndiceFormaEntrada() const { return 0; }
QString TF_RecepcaoProdutoDetalheRetornoEstoque::NumeroDocumento() const { return {}; }
double TF_RecepcaoProdutoDetalheRetornoEstoque::SequencialNotaSaida() const { return 0; }
void TF_RecepcaoProdutoDetalheRetornoEstoque::AplicaParametrizacaoBalanca() {}
