// The stock-return form's construction: its panels and controls, devices and
// queries, and the accessors every part of the form uses.

#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"

#include "pallets/U_FramePaletizar.h"
#include "platform/data/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/sql/TextosCabecalho.h"
#include "reception/sql/TextosRetornoEstoque.h"

using namespace recepcao_produto;

// Builds the stock-return form in a fixed order: shared panels first, then the header, weighing
// and device parts that fill them, then the queries and form events. Header controls are bound to
// the list form's data source, so edits go straight into its current header, while the weighing
// fields are plain boxes read by the handlers. Barcode and weight frames arrive through two serial
// ports, each with its own packet component and handler. FormCreate later gives the product query
// its statement and row events. Nothing here opens a query or a port.
TF_RecepcaoProdutoDetalheRetornoEstoque::TF_RecepcaoProdutoDetalheRetornoEstoque(QObject* owner) : TF_DetailGrid5(owner) {
  setObjectName(QStringLiteral("F_RecepcaoProdutoDetalheRetornoEstoque"));
  SetCaption(QStringLiteral("Detalhe Recepção Produto"));
  SetClientSize(1000, 640);
  // The form's own key handler, attached below, sees keys pressed while any field has the focus;
  // without this only the focused control would get them.
  KeyPreview = true;
  TDataSource* cabecalho = CabecalhoDaLista(owner);
  // The shared helper creates these panels and buttons and returns them in a struct. They are
  // copied to the members before the Monta methods run, because those size the panels, parent
  // controls to them and attach the button handlers.
  const TPaineisRecepcao p = MontaPaineisRecepcao(this, cabecalho);
  pnlCabecalho = p.pnlCabecalho;
  pnlTopoCodBar = p.pnlTopoCodBar;
  GroupBoxPesagem = p.GroupBoxPesagem;
  b_Detalhe = p.b_Detalhe;
  btnEstornar = p.btnEstornar;

  // The control pointers have no initial value in the class, so they are valid only once these
  // three calls have run. Code that touches a weighing field, such as edtProduto, must come after
  // MontaPesagem.
  MontaCabecalho(cabecalho);
  MontaPesagem();
  MontaDispositivos();

  qryBalanca = NovaConsulta(this, "qryBalanca");
  // AddStrings appends, which is right only because the query was just created and is empty. A
  // second run on the same query would double the statement.
  qryBalanca->SQL.AddStrings(recepcao_sql::kBalancasDaEstacaoRetorno.Linhas());
  Q_ParametrosProducao = NovaConsulta(this, "Q_ParametrosProducao");
  Q_ParametrosProducao->SQL.AddStrings(recepcao_sql::kParametrosTara.Linhas());
  // The recording fills in its own statements.
  Q_ParametoCodigoBarras = NovaConsulta(this, "Q_ParametoCodigoBarras");
  Q_LocalizaCaixa = NovaConsulta(this, "Q_LocalizaCaixa");
  Q_AddItemRecepcao = NovaConsulta(this, "Q_AddItemRecepcao");
  Q_InserirGancheira = NovaConsulta(this, "Q_InserirGancheira");

  OnKeyDown = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::FormKeyDown);
  OnDestroy = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::FormDestroy);
  // Must follow MontaCabecalho, which creates this field.
  FirstTabField = edtDataRecepcao;
}

// Nothing is deleted by hand: the controls, queries and devices were created with the form or one
// of its panels as owner, and Qt deletes children with their parent.
TF_RecepcaoProdutoDetalheRetornoEstoque::~TF_RecepcaoProdutoDetalheRetornoEstoque() = default;

void TF_RecepcaoProdutoDetalheRetornoEstoque::MontaCabecalho(TDataSource* cabecalho) {
  pnlCabecalho->SetHeight(150);
  const TMontagemCampos m{cabecalho, 150};
  QWidget* c = pnlCabecalho;
  m.Rotulo(c, "lblDataRecepcao", "Data Recepção", 400, 10);
  edtDataRecepcao = m.Edita(c, "edtDataRecepcao", "Data Recepção", 400, 28, 100);
  rgFormaEntrada = new TDBRadioGroup(c, QStringLiteral("rgFormaEntrada"), QStringLiteral("Forma Entrada"));
  rgFormaEntrada->SetItems({QStringLiteral("Leitor"), QStringLiteral("Balança")});
  // Values pair with the items by position: "Leitor" stores L and "Balança" stores B. The order
  // also fixes the index that IndiceFormaEntrada reports, 0 for the reader and 1 for the scale, so
  // both lists must change together.
  rgFormaEntrada->SetValues({QStringLiteral("L"), QStringLiteral("B")});
  rgFormaEntrada->SetColumns(2);
  rgFormaEntrada->SetBounds(520, 4, 220, 44);
  rgFormaEntrada->SetDataSource(cabecalho);
  rgFormaEntrada->SetDataField(QStringLiteral("Forma Entrada"));

  m.Rotulo(c, "lblEntidade", "Entidade", 12, 52);
  // Each reference is a trio: the edit holds the code, the button runs the search, and the text
  // shows a separate field of the same header. The text is not derived from the code, so whatever
  // changes the code must also set the description field.
  edtEntidade = m.Edita(c, "edtEntidade", "Código Entidade", 12, 70, 80);
  btnEntidade = m.Botao(c, "btnEntidade", 94, 70);
  txtEntidade = m.Texto(c, "txtEntidade", "Nome Entidade", 120, 72, 260);
  m.Rotulo(c, "lblDocumento", "Documento", 390, 52);
  edtNumeroDocumento = m.Edita(c, "edtNumeroDocumento", "NOTA_SAIDA", 390, 70, 90);
  m.Rotulo(c, "lblSerie", "Série", 484, 52, 40);
  edtSerieDocumento = m.Edita(c, "edtSerieDocumento", "SERIE_NOTA_SAIDA", 484, 70, 40);
  // The series is shown but not typed. Of the document's two boxes only the number has an exit
  // handler and an F3 search.
  edtSerieDocumento->SetReadOnly(true);
  btnNumeroDocumento = m.Botao(c, "btnNumeroDocumento", 526, 70);
  m.Rotulo(c, "lblAlmoxarifado", "Almoxarifado", 560, 52);
  edtAlmoxarifado = m.Edita(c, "edtAlmoxarifado", "Código Almoxarifado", 560, 70, 60);
  btnAlmoxarifado = m.Botao(c, "btnAlmoxarifado", 622, 70);
  // This position is provisional: the text is placed again just below at left 650, top 52, width
  // 344 and height 44. It then ends at 994 of the form's 1000 and at 96, where the row of labels
  // for destination and observations begins.
  txtAlmoxarifado = m.Texto(c, "txtAlmoxarifado", "Descrição Almoxarifado", 650, 72, 200);
  // To the form's edge, above the observations row.
  DescricaoEmLinhas(txtAlmoxarifado, 650, 52, 344, 44);
  m.Rotulo(c, "lblDestino", "Destino", 12, 96);
  edtDestino = m.Edita(c, "edtDestino", "CODIGO_DESTINO", 12, 114, 60);
  btnDestino = m.Botao(c, "btnDestino", 74, 114);
  txtDestino = m.Texto(c, "txtDestino", "DESCRICAO_DESTINO_RECEPCAO", 100, 116, 240);
  m.Rotulo(c, "lblObservacao", "Observações", 350, 96);
  edtObservacao = m.Edita(c, "edtObservacao", "OBSERVACAO", 350, 114, 500);

  // F3 in a reference field runs its search (the search itself checks its button).
  const std::pair<TControl*, void (TF_RecepcaoProdutoDetalheRetornoEstoque::*)(TObject*)> pesquisas[] = {
      {edtEntidade, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnEntidadeClick},
      {edtNumeroDocumento, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnNumeroDocumentoClick},
      {edtAlmoxarifado, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnAlmoxarifadoClick},
      {edtDestino, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnDestinoClick}};
  // The handler outlives the local array, so the method pointer is copied into the closure. The
  // search receives the edit as Sender, not the button, and must not assume otherwise.
  for (const auto& [edit, pesquisa] : pesquisas)
    edit->OnKeyDown = [this, pesquisa = pesquisa](TObject* Sender, Word& Key, TShiftState) {
      if (Key != VK_F3) return;
      // Zeroing the key marks it as handled, so F3 gets no further processing after the search.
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
  // Attached after the group was bound to its data source, so a change raised by the binding
  // itself finds no handler. That matters because the weighing controls the entry mode works on do
  // not exist until MontaPesagem.
  rgFormaEntrada->OnChange = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::rgFormaEntradaPropertiesChange);
  b_Detalhe->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::b_DetalheClick);
  btnEstornar->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnEstornarClick);

  // Barcode strip.
  auto* l = new TLabel(pnlTopoCodBar, QStringLiteral("lblCodBar"), QStringLiteral("CodBar"));
  l->SetBounds(8, 9, 60, 16);
  edtCodBar = new TEdit(pnlTopoCodBar, QStringLiteral("edtCodBar"));
  edtCodBar->SetBounds(70, 6, 360, 21);
  // The entry runs whenever the focus leaves the box, even if nothing was typed, so the handler
  // has to expect empty text.
  edtCodBar->OnExit = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtCodBarExit);
}

// Builds four areas: the weighing group's contents, the switches, the palletizing panel and the
// product list. Only the first sits inside GroupBoxPesagem; the others belong to the form, so
// hiding the group leaves them in place.
void TF_RecepcaoProdutoDetalheRetornoEstoque::MontaPesagem() {
  QWidget* g = GroupBoxPesagem;
  GroupBoxPesagem->SetAlign(TAlign::alTop);
  GroupBoxPesagem->SetHeight(118);
  // Created without a data source, unlike the one in MontaCabecalho: the edits made here have no
  // header field behind them and hold only what is typed or set by code.
  const TMontagemCampos m;
  pnlBalanca = new TPanel(g, QStringLiteral("pnlBalanca"));
  pnlBalanca->SetCaption(QString());
  // The panel ends at 18 + 96 = 114, inside the group's height of 118. The positions below are
  // those with every field shown; FechaCamposPesagem is what closes the gaps when some are hidden.
  pnlBalanca->SetBounds(8, 18, 980, 96);
  m.Rotulo(pnlBalanca, "lblNumeroCaixa", "Número Caixa", 4, 2);
  edtNumeroCaixa = m.Edita(pnlBalanca, "edtNumeroCaixa", 4, 20, 110);
  btnNumeroCaixa = m.Botao(pnlBalanca, "btnNumeroCaixa", 116, 20);
  m.Rotulo(pnlBalanca, "lblCodProduto", "Produto<F2>", 146, 2);
  edtProduto = m.Edita(pnlBalanca, "edtProduto", 146, 20, 80);
  btnProduto = m.Botao(pnlBalanca, "btnProduto", 228, 20);
  txtProduto = m.Rotulo(pnlBalanca, "txtProduto", "", 256, 22, 300);
  lblGrupo = m.Rotulo(pnlBalanca, "lblGrupo", "", 256, 46, 150);
  lblFamilia = m.Rotulo(pnlBalanca, "lblFamilia", "", 410, 46, 150);
  m.Rotulo(pnlBalanca, "lblTara", "Tara", 566, 2);
  edtTara = m.Edita(pnlBalanca, "edtTara", 566, 20, 70);
  m.Rotulo(pnlBalanca, "lblPesoBruto", "Peso <F6>", 640, 2);
  edtPesoBruto = m.Edita(pnlBalanca, "edtPesoBruto", 640, 20, 80);
  // Read-only blocks typing, not focus: the enter, exit and key handlers attached at the end of
  // this method still run.
  edtPesoBruto->SetReadOnly(true);
  m.Rotulo(pnlBalanca, "lblLiquido", "Líquido", 640, 46);
  // Three decimals, matching the initial value of vDecimaisPeso.
  txtPesoLiquido = m.Rotulo(pnlBalanca, "txtPesoLiquido", "0.000", 640, 64, 80);
  txtPesoLiquido->Font().SetBold(true);
  m.Rotulo(pnlBalanca, "lblPecas", "Peças", 724, 2);
  edtPecas = m.Edita(pnlBalanca, "edtPecas", 724, 20, 50);
  btnPesagem = new TButton(pnlBalanca, QStringLiteral("btnPesagem"), QStringLiteral("Confirma pesagem"));
  btnPesagem->SetBounds(800, 16, 140, 28);
  // Starts disabled, in step with vPesagemLiberada being false: there is no weighing to confirm
  // yet.
  btnPesagem->SetEnabled(false);
  LedProduto = new TLed(pnlBalanca, QStringLiteral("LedProduto"));
  LedProduto->SetBounds(946, 20, 20, 20);
  m.Rotulo(pnlBalanca, "lblDataAbate", "Data Abate", 4, 46);
  edtDataAbate = new TDateEdit(pnlBalanca, QStringLiteral("edtDataAbate"));
  edtDataAbate->SetBounds(4, 64, 100, 21);
  m.Rotulo(pnlBalanca, "lblDataValidade", "Data Validade", 110, 46);
  edtDataValidade = new TDateEdit(pnlBalanca, QStringLiteral("edtDataValidade"));
  edtDataValidade->SetBounds(110, 64, 100, 21);
  m.Rotulo(pnlBalanca, "lblNumeroLote", "Número Lote", 216, 46);
  edtNumeroLote = m.Edita(pnlBalanca, "edtNumeroLote", 216, 64, 150);
  edtNumeroLote->SetMaxLength(30);

  // The switches stay on screen in both entry modes.
  pnlOpcoes = new TPanel(this, QStringLiteral("pnlOpcoes"));
  pnlOpcoes->SetCaption(QString());
  pnlOpcoes->SetHeight(74);
  pnlOpcoes->SetAlign(TAlign::alTop);
  // From here g means the switches panel. A control added below with g as parent lands there, not
  // in the weighing group.
  g = pnlOpcoes;
  cbPesoAutomatico = new TCheckBox(g, QStringLiteral("cbPesoAutomatico"), QStringLiteral("Pesagem Automática"));
  // The switches share one row with about 4 pixels between neighbours: this one ends at 8 + 140 =
  // 148 and the next starts at 152. Widening one means moving all that follow.
  MarcaNaLarguraDoTexto(cbPesoAutomatico, 8, 8, 140, 18);
  cbGancheira = new TCheckBox(g, QStringLiteral("cbGancheira"), QStringLiteral("Gancheira"));
  MarcaNaLarguraDoTexto(cbGancheira, 152, 8, 90, 18);
  SpinGancheira = new TSpinEdit(g, QStringLiteral("SpinGancheira"));
  SpinGancheira->SetBounds(244, 6, 60, 21);
  // The range comes before the value because a Qt spin box clamps a value to the range in force.
  // With a minimum of 1 the count cannot become zero: setting 0 leaves 1.
  SpinGancheira->setRange(1, 9999);
  SpinGancheira->setValue(1);
  ckbImprimeEtiqueta = new TCheckBox(g, QStringLiteral("ckbImprimeEtiqueta"), QStringLiteral("Imprimir Etiqueta"));
  MarcaNaLarguraDoTexto(ckbImprimeEtiqueta, 312, 8, 120, 18);
  cbPaletizar = new TCheckBox(g, QStringLiteral("cbPaletizar"), QStringLiteral("Paletizar"));
  MarcaNaLarguraDoTexto(cbPaletizar, 436, 8, 80, 18);
  m.Rotulo(g, "lblSif", "S.I.F", 520, 9, 30);
  edtSif = m.Edita(g, "edtSif", 552, 6, 60);
  m.Rotulo(g, "lblBalanca", "Modelo Balança", 620, 9, 100);
  cmbBalanca = new TComboBox(g, QStringLiteral("cmbBalanca"));
  // Choice only, no free text: IdBalancaSelecionada turns the chosen item back into a row of
  // qryBalanca, and typed text would have no such row.
  cmbBalanca->SetStyle(TComboBoxStyle::csDropDownList);
  cmbBalanca->SetBounds(722, 6, 250, 21);

  pnlImpressora = new TPanel(g, QStringLiteral("pnlImpressora"));
  pnlImpressora->SetCaption(QString());
  pnlImpressora->SetBounds(8, 36, 700, 30);
  m.Rotulo(pnlImpressora, "lblPortaImpressora", "Porta Impressora", 2, 7, 100);
  cmbPortaImpressora = new TComboBox(pnlImpressora, QStringLiteral("cmbPortaImpressora"));
  cmbPortaImpressora->SetStyle(TComboBoxStyle::csDropDownList);
  // The list is fixed and takes no typed text, so a port not named here cannot be chosen; a new
  // one has to be added to this list.
  cmbPortaImpressora->SetItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
                                QStringLiteral("LPT3"), QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")});
  cmbPortaImpressora->SetBounds(104, 4, 100, 21);
  m.Rotulo(pnlImpressora, "lblRotuloIdioma", "Idioma", 220, 7, 50);
  edtIdioma = m.Edita(pnlImpressora, "edtIdioma", 272, 4, 50);
  btnIdioma = m.Botao(pnlImpressora, "btnIdioma", 324, 4);
  lblIdioma = m.Rotulo(pnlImpressora, "lblIdioma", "< Nenhum >", 352, 7, 300);
  // Starts hidden: the port and the label language matter only when labels are printed, and that
  // switch has not been ticked yet.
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
  // The query has no statement at this point. FormCreate assigns it, so it must not be opened
  // before then.
  DS_ItemRecepcaoProduto->SetDataSet(Q_ItemRecepcaoProduto);
  gbProdutos = new TGroupBox(this, QStringLiteral("gbProdutos"), QStringLiteral(" Produtos "));
  // Takes whatever the aligned panels leave, so the list is 360 pixels narrower while the
  // palletizing panel is shown.
  gbProdutos->SetAlign(TAlign::alClient);
  grdProdutos = new TDBGrid(gbProdutos, QStringLiteral("grdProdutos"));
  grdProdutos->SetAlign(TAlign::alClient);
  grdProdutos->SetDataSource(DS_ItemRecepcaoProduto);
  // Columns find their data by name in the result of kItensDoCabecalhoRetorno; a column renamed in
  // that statement must be renamed here too.
  grdProdutos->AddColumn(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 70);
  grdProdutos->AddColumn(QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição Produto"), 240);
  grdProdutos->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso (Kg)"), 90);
  grdProdutos->AddColumn(QStringLiteral("QUANTIDADE_CAIXA"), QStringLiteral("Qtd Cx"), 60);
  grdProdutos->AddColumn(QStringLiteral("QUANTIDADE_PC"), QStringLiteral("Qtd Pcs"), 60);
  grdProdutos->AddColumn(QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Almoxarifado"), 80);
  grdProdutos->AddColumn(QStringLiteral("NOME_ALMOXARIFADO"), QStringLiteral("Nome"), 140);
  grdProdutos->AddColumn(QStringLiteral("DESCRICAO_DESTINO"), QStringLiteral("Destino"), 140);
  // The grid only displays. Newly recorded boxes appear in it when ReabreProdutos opens the query
  // again.
  grdProdutos->ReadOnly = true;

  // Handlers are attached last, once all the controls of this part exist, so the initial values
  // set above trigger none of them.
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
  // Uses exit, not change: moving through the items does nothing until the focus leaves, and only
  // the item left standing is acted on. The printer port above reacts to each change instead.
  cmbBalanca->OnExit = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::cmbBalancaExit);
  btnIdioma->OnClick = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::btnIdiomaClick);
  edtIdioma->OnExit = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::edtIdiomaExit);
  // The same F3 rule as the header's reference fields, repeated here because edtIdioma does not
  // exist yet when MontaCabecalho runs its loop.
  edtIdioma->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState) {
    if (Key != VK_F3) return;
    Key = 0;
    btnIdiomaClick(Sender);
  };
}

// Creates the reader and scale chains but leaves the ports closed and without settings, since
// those depend on the station's configuration.
void TF_RecepcaoProdutoDetalheRetornoEstoque::MontaDispositivos() {
  ComPortLeitor = new TComPort(this, QStringLiteral("ComPortLeitor"));
  ComDataPacketLeitor = new TComDataPacket(this, QStringLiteral("ComDataPacketLeitor"));
  // Each packet component must be tied to its own port. Crossing them would send barcodes to the
  // weighing rule and weights to the recording.
  ComDataPacketLeitor->SetComPort(ComPortLeitor);
  ComPortBalanca = new TComPort(this, QStringLiteral("ComPortBalanca"));
  ComDataPacketBalanca = new TComDataPacket(this, QStringLiteral("ComDataPacketBalanca"));
  ComDataPacketBalanca->SetComPort(ComPortBalanca);
  PlayerOK = new TMediaPlayer(this, QStringLiteral("PlayerOK"));
  // Bound while the ports are still closed, so the first frame after opening already has a
  // handler.
  ComDataPacketLeitor->OnPacket = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::ComDataPacketLeitorPacket);
  ComDataPacketBalanca->OnPacket = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::ComDataPacketBalancaPacket);
}

// Runs after construction, since it uses the product query made in MontaPesagem. The base class
// does its own setup first.
void TF_RecepcaoProdutoDetalheRetornoEstoque::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  objBalanca = TBalanca();
  // Assign replaces the whole text, so running this again would not double the statement.
  Q_ItemRecepcaoProduto->SQL.Assign(recepcao_sql::kItensDoCabecalhoRetorno.Linhas());
  // The product alone does not identify a row: the same product received into warehouses 1 and 2
  // can stand in two rows, as it can for two destinations. All three columns together form the
  // key.
  Q_ItemRecepcaoProduto->KeyFields = QStringLiteral("SEQUENCIAL_PRODUTO;CODIGO_DESTINO;CODIGO_ALMOXARIFADO");
  Q_ItemRecepcaoProduto->AfterScroll = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::Q_ItemRecepcaoProdutoAfterScroll);
  // The scroll handler also runs after opening, so whatever follows the current row is set at
  // once, without waiting for a move. It must cope with an empty list.
  Q_ItemRecepcaoProduto->AfterOpen = Bind(this, &TF_RecepcaoProdutoDetalheRetornoEstoque::Q_ItemRecepcaoProdutoAfterScroll);
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::FormDestroy(TObject*) {
  // The scale parser is a member and goes with the form.
}

// The cast gives null when there is no owner or the owner is another kind of object, so callers
// must test the result before using it.
TF_Recepcao_Produto* TF_RecepcaoProdutoDetalheRetornoEstoque::Lista() const {
  return dynamic_cast<TF_Recepcao_Produto*>(Owner());
}

// Field names are decoded as UTF-8 because several carry accents, such as "Código Entidade", and
// would not match otherwise. Empty text can mean either no header or an empty field; a caller that
// needs the difference must test MainTable.
QString TF_RecepcaoProdutoDetalheRetornoEstoque::CampoCabecalho(const char* nome) const {
  return MainTable ? MainTable->FieldByName(QString::fromUtf8(nome))->AsString() : QString();
}
