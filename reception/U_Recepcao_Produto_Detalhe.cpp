// The reception detail form's construction: its controls, queries and devices,
// and the two item grids with their statements.

#include "reception/U_Recepcao_Produto_Detalhe.h"

#include "pallets/U_FramePaletizar.h"
#include "platform/data/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Sequencia.h"
#include "reception/sql/TextosCabecalho.h"

// Builds the whole form in code: MontaPaineisRecepcao supplies the outer panels, the Monta methods
// fill them, then the queries are created. The panel pointers must be stored before the Monta
// methods run, because those use pnlCabecalho, pnlTopoCodBar, GroupBoxPesagem, b_Detalhe and
// btnEstornar as parents or wire their events.
TF_Recepcao_Produto_Detalhe::TF_Recepcao_Produto_Detalhe(QObject* owner) : TF_DetailGrid5(owner) {
  setObjectName(QStringLiteral("F_Recepcao_Produto_Detalhe"));
  SetCaption(QStringLiteral("Detalhe Recepção Produto"));
  // The pixel positions in the Monta methods are laid out for this width. For example,
  // pnlPedidoLocalVenda starts at 510 and is 480 wide, so it ends at 990. A narrower form would
  // cut off the right-hand fields of the header.
  SetClientSize(1000, 680);
  // Lets the form's own OnKeyDown, set at the end of this constructor, see a key before the
  // control that has the focus.
  KeyPreview = true;
  // One data source serves the outer panels and the header edits, so they follow the same current
  // header row of the list that owns this form.
  TDataSource* cabecalho = CabecalhoDaLista(owner);
  const TPaineisRecepcao p = MontaPaineisRecepcao(this, cabecalho);
  pnlCabecalho = p.pnlCabecalho;
  pnlTopoCodBar = p.pnlTopoCodBar;
  GroupBoxPesagem = p.GroupBoxPesagem;
  b_Detalhe = p.b_Detalhe;
  btnEstornar = p.btnEstornar;

  MontaCabecalho(cabecalho);
  MontaBarraLeitor();
  MontaPesagem();
  // Creates its two group boxes inside GroupBoxPesagem at first; MontaAreaItens takes them out
  // again.
  MontaGrades();
  MontaDispositivos();
  // Has to come last of the Monta calls: it moves controls made by MontaBarraLeitor, MontaPesagem
  // and MontaGrades to new parents, so their pointers must already be set.
  MontaAreaItens();

  // Appends the text line by line and clears nothing first, so it is meant for a query whose SQL
  // is still empty. Calling it twice on the same query would leave two statements in one text.
  auto poeSql = [](TQuery* q, const TextoSql& sql) {
    for (const QString& linha : sql.Linhas()) q->SQL.Add(linha);
  };
  Q_Funcionario = NovaConsulta(this, "Q_Funcionario");
  poeSql(Q_Funcionario, recepcao_sql::kDireitosFuncionario);
  Q_Parametros = NovaConsulta(this, "Q_Parametros");
  poeSql(Q_Parametros, recepcao_sql::kParametrosTara);
  qryParametroBalancaLeitor = NovaConsulta(this, "qryParametroBalancaLeitor");
  poeSql(qryParametroBalancaLeitor, recepcao_sql::kParametroBalancaEstacao);
  qryBalanca = NovaConsulta(this, "qryBalanca");
  poeSql(qryBalanca, recepcao_sql::kBalancasEstacao);
  Q_PalletGRF = NovaConsulta(this, "Q_PalletGRF");
  poeSql(Q_PalletGRF, recepcao_sql::kLayoutPalletHomogeneo);
  Q_GRF = NovaConsulta(this, "Q_GRF");
  poeSql(Q_GRF, recepcao_sql::kPacotesGrf);

  // The queries of the capture concerns; each fills in its own statement.
  Q_ParametoCodigoBarras = NovaConsulta(this, "Q_ParametoCodigoBarras");
  Q_LocalizaCaixa = NovaConsulta(this, "Q_LocalizaCaixa");
  Q_LocalizaProduto = NovaConsulta(this, "Q_LocalizaProduto");
  Q_AddItemRecepcao = NovaConsulta(this, "Q_AddItemRecepcao");
  Q_LinhaProduto = NovaConsulta(this, "Q_LinhaProduto");
  Q_Tara = NovaConsulta(this, "Q_Tara");
  Q_LocalizaProdutoPeso = NovaConsulta(this, "Q_LocalizaProdutoPeso");
  Q_VerificaProdutoComposto = NovaConsulta(this, "Q_VerificaProdutoComposto");
  Q_ProdutoTerceiro = NovaConsulta(this, "Q_ProdutoTerceiro");
  Q_Produto_C_Osso = NovaConsulta(this, "Q_Produto_C_Osso");
  Q_EtqExpProdutoPeso = NovaConsulta(this, "Q_EtqExpProdutoPeso");
  Q_ValidaAlmoxarifadoNotaEntrada = NovaConsulta(this, "Q_ValidaAlmoxarifadoNotaEntrada");
  Q_InserirGancheira = NovaConsulta(this, "Q_InserirGancheira");
  Upd_InserirGancheira = NovaConsulta(this, "Upd_InserirGancheira");
  Q_Armazem = NovaConsulta(this, "Q_Armazem");
  Q_LayoutRetornoArmazenagem = NovaConsulta(this, "Q_LayoutRetornoArmazenagem");

  // FormKeyDown works together with KeyPreview, switched on above; without that the keys typed
  // into an edit would not pass through it first.
  OnKeyDown = Bind(this, &TF_Recepcao_Produto_Detalhe::FormKeyDown);
  OnDestroy = Bind(this, &TF_Recepcao_Produto_Detalhe::FormDestroy);
  // The edit exists only after MontaCabecalho has run, so this assignment cannot move above that
  // call.
  FirstTabField = AdrockDBDateTimeEdit1;
}

// Nothing is released here. The one step of the teardown that depends on order, freeing the
// traceability dialog, is in FormDestroy.
TF_Recepcao_Produto_Detalhe::~TF_Recepcao_Produto_Detalhe() = default;

// Looks at the direct owner alone, unlike ListaDona, which climbs the whole chain of owners. The
// result is nullptr when the form has no owner or is owned by something other than a reception
// list, so a caller has to allow for that.
TF_Recepcao_Produto* TF_Recepcao_Produto_Detalhe::Lista() const { return dynamic_cast<TF_Recepcao_Produto*>(Owner()); }

// Resets the form's working state around the inherited creation. The transfer-order flag is
// cleared before the base class runs, so whatever the base triggers already finds it false; the
// dialogs and the scale parser follow once the base part is ready.
void TF_Recepcao_Produto_Detalhe::FormCreate(TObject* Sender) {
  v_gerada_automatico_ordem_transferencia = false;
  TF_DetailGrid5::FormCreate(Sender);
  // The starting value is the text "0", not the number zero, so code that compares UltimaTag
  // should treat it as text.
  UltimaTag = Variant(QStringLiteral("0"));
  CriaDialogosRecepcao();
  // Assigning a newly built parser drops any state the member held, so the first scale frame is
  // read from a clean start.
  objBalanca = TBalanca();
}

void TF_Recepcao_Produto_Detalhe::FormDestroy(TObject*) {
  // The scale parser is a member and goes with the form. The traceability
  // dialog writes into this form's slaughter date, so it goes first.
  if (F_Recepcao_Produto_Sequencia) F_Recepcao_Produto_Sequencia->Free();
}

// ---------------------------------------------------------------- screen

void TF_Recepcao_Produto_Detalhe::MontaCabecalho(TDataSource* cabecalho) {
  // The height is exactly what the rows need: the lowest one, pnlProcedencia, starts at 228 and is
  // 22 high, which ends at 250. A further row needs a larger value here as well.
  pnlCabecalho->SetHeight(250);
  // Carries the header's data source, so an edit or text made through it is bound to the field
  // whose name it is given. MontaPesagem uses a TMontagemCampos without a source, and its edits
  // take no field name.
  const TMontagemCampos m{cabecalho, 150};
  QWidget* c = pnlCabecalho;
  lblDataRecepcao = m.Rotulo(c, "lblDataRecepcao", "Data Recepção", 400, 10);
  AdrockDBDateTimeEdit1 = m.Edita(c, "AdrockDBDateTimeEdit1", "Data Recepção", 400, 28, 100);

  lblEntidade = m.Rotulo(c, "lblEntidade", "Entidade", 12, 52);
  // The rows share a pattern: the edit sits 18 pixels below its caption (52 and 70) and the search
  // button 2 pixels right of the edit (12 + 80 + 2 = 94). The description follows to the right.
  // Moving one of them means moving the group.
  DBEdit1 = m.Edita(c, "DBEdit1", "Código Entidade", 12, 70, 80);
  B_Entidade = m.Botao(c, "B_Entidade", 94, 70);
  txtNomeEntidade = m.Texto(c, "txtNomeEntidade", "Nome Entidade", 120, 72, 260);

  lblPedido = m.Rotulo(c, "lblPedido", "Pedido", 390, 52);
  DBEdit2 = m.Edita(c, "DBEdit2", "Número Pedido", 390, 70, 80);
  B_Pedido = m.Botao(c, "B_Pedido", 472, 70);

  // A panel of its own lets the purchase order's caption, two edits and button be shown or hidden
  // in one step. Positions of its children count from the panel's corner, not from the header's.
  pnlOrdemCompra = m.Painel(c, "pnlOrdemCompra", 510, 50, 180, 44);
  m.Rotulo(pnlOrdemCompra, "lblOrdemCompra", "Ordem Compra", 0, 2);
  DBEdit6 = m.Edita(pnlOrdemCompra, "DBEdit6", "Ano Ordem Compra", 0, 20, 50);
  DBEdit8 = m.Edita(pnlOrdemCompra, "DBEdit8", "Número Ordem Compra", 54, 20, 80);
  B_OrdemCompra = m.Botao(pnlOrdemCompra, "B_OrdemCompra", 138, 20);

  lblAlmoxarifado = m.Rotulo(c, "lblAlmoxarifado", "Almoxarifado", 700, 52);
  dbAlmoxarifado = m.Edita(c, "dbAlmoxarifado", "Código Almoxarifado", 700, 70, 60);
  B_Almoxarifado = m.Botao(c, "B_Almoxarifado", 762, 70);
  // Right of its edit down to the next row's edits (the column's captions
  // stay left of it).
  txtAlmoxarifado = m.Texto(c, "txtAlmoxarifado", "Descrição Almoxarifado", 790, 72, 200);
  DescricaoEmLinhas(txtAlmoxarifado, 790, 52, 204, 60);

  lblTransportadora = m.Rotulo(c, "lblTransportadora", "Transportadora", 12, 96);
  DBEdit5 = m.Edita(c, "DBEdit5", "SEQUENCIAL_TRANSPORTADORA", 12, 114, 80);
  SpeedButton1 = m.Botao(c, "SpeedButton1", 94, 114);
  txtTransportadora = m.Texto(c, "txtTransportadora", "RAZAO_SOCIAL_TRANSPORTADORA", 120, 116, 200);
  m.Rotulo(c, "lblCertificado", "Certificado Sanitário", 330, 96);
  DBEdit7 = m.Edita(c, "DBEdit7", "CERTIFICADO_SANITARIO", 330, 114, 120);
  lblPlaca = m.Rotulo(c, "lblPlaca", "Placa", 460, 96);
  dbPlaca = m.Edita(c, "dbPlaca", "PLACA_VEICULO", 460, 114, 80);
  lblPesagem = m.Rotulo(c, "lblPesagem", "Pesagem Balanção", 550, 96);
  edtPesagem = m.Edita(c, "edtPesagem", "ID_PESAGEM", 550, 114, 80);
  btnPesagem = m.Botao(c, "btnPesagem", 632, 114);
  lblDestino = m.Rotulo(c, "lblDestino", "Destino", 700, 96);
  dbDestino = m.Edita(c, "dbDestino", "CODIGO_DESTINO", 700, 114, 60);
  b_Destino = m.Botao(c, "b_Destino", 762, 114);
  txtDestino = m.Texto(c, "txtDestino", "DESCRICAO_DESTINO_RECEPCAO", 790, 116, 200);

  rgTipoDocumento = new TDBRadioGroup(c, QStringLiteral("rgTipoDocumento"), QStringLiteral("Documento"));
  rgTipoDocumento->SetItems({QStringLiteral("Romaneio"), QStringLiteral("Nota"), QStringLiteral("Pedido")});
  // The codes pair with the captions by position: choosing "Nota", the second button, puts "N" in
  // TIPO_DOCUMENTO. A new document type must be added to both lists at the same place, otherwise
  // the captions after it store the wrong code.
  rgTipoDocumento->SetValues({QStringLiteral("R"), QStringLiteral("N"), QStringLiteral("P")});
  rgTipoDocumento->SetColumns(3);
  rgTipoDocumento->SetBounds(12, 140, 250, 40);
  // The group is bound after its captions and codes are in place, so the first value read from the
  // field can be matched to a button.
  rgTipoDocumento->SetDataSource(cabecalho);
  rgTipoDocumento->SetDataField(QStringLiteral("TIPO_DOCUMENTO"));

  // This panel, pnlRomaneio, pnlPedidoExportacao and pnlOvExportacao have identical bounds (270,
  // 138, 230 by 44): they are alternatives for one spot. Nothing in this method picks one, so code
  // that shows one of them must hide the other three, or they cover each other.
  pnlNotaEntrada = m.Painel(c, "pnlNotaEntrada", 270, 138, 230, 44);
  m.Rotulo(pnlNotaEntrada, "lblNotaEntrada", "Nota Entrada / Série", 0, 2);
  DBEdit3 = m.Edita(pnlNotaEntrada, "DBEdit3", "Número Nota Entrada", 0, 20, 100);
  btnNota = m.Botao(pnlNotaEntrada, "btnNota", 102, 20);
  DBEdit4 = m.Edita(pnlNotaEntrada, "DBEdit4", "Série", 130, 20, 50);
  pnlRomaneio = m.Painel(c, "pnlRomaneio", 270, 138, 230, 44);
  m.Rotulo(pnlRomaneio, "lblRomaneio", "Romaneio", 0, 2);
  dbRomaneio = m.Edita(pnlRomaneio, "dbRomaneio", "NUMERO_ROMANEIO", 0, 20, 100);
  btnRomaneio = m.Botao(pnlRomaneio, "btnRomaneio", 102, 20);
  pnlPedidoExportacao = m.Painel(c, "pnlPedidoExportacao", 270, 138, 230, 44);
  m.Rotulo(pnlPedidoExportacao, "lblPedidoExportacao", "Pedido Exportação", 0, 2);
  dbPedidoExportacao = m.Edita(pnlPedidoExportacao, "dbPedidoExportacao", "SEQUENCIAL_PEDIDO_EXPORTACAO", 0, 20, 100);
  pnlOvExportacao = m.Painel(c, "pnlOvExportacao", 270, 138, 230, 44);
  m.Rotulo(pnlOvExportacao, "lblOvExportacao", "Ordem Venda Exportação", 0, 2);
  dbOvExportacao = m.Edita(pnlOvExportacao, "dbOvExportacao", "ID_ORDEM_VENDA", 0, 20, 100);
  btnOvExportacao = m.Botao(pnlOvExportacao, "btnOvExportacao", 102, 20);

  // Shares its top left corner (510, 138) with pnlPedidoLocalVenda, so these two also exclude each
  // other on screen. The spot begins 10 pixels after the document panels, which end at 270 + 230 =
  // 500.
  pnlPedLocalExportacao = m.Painel(c, "pnlPedLocalExportacao", 510, 138, 180, 44);
  lblPedLocal = m.Rotulo(pnlPedLocalExportacao, "lblPedLocal", "Pedido Exportação Local", 0, 2);
  dbPedLocal = m.Edita(pnlPedLocalExportacao, "dbPedLocal", "SEQUENCIAL_PEDIDO_EXPORT_LOCAL", 0, 20, 100);
  btnPedLocal = m.Botao(pnlPedLocalExportacao, "btnPedLocal", 102, 20);

  pnlPedidoLocalVenda = m.Painel(c, "pnlPedidoLocalVenda", 510, 138, 480, 44);
  // An ordinary check box without a data field: ticking it changes nothing in the header by
  // itself. Its effect comes from ckbPedidoVendaClick, while the order number beside it is bound
  // to SEQUENCIAL_PEDIDO_VENDA.
  ckbPedidoVenda = new TCheckBox(pnlPedidoLocalVenda, QStringLiteral("ckbPedidoVenda"),
                                 QStringLiteral("Expedir Caixas Recepcionadas contra o pedido"));
  ckbPedidoVenda->SetBounds(0, 0, 300, 18);
  edtPedidoVenda = m.Edita(pnlPedidoLocalVenda, "edtPedidoVenda", "SEQUENCIAL_PEDIDO_VENDA", 0, 20, 100);
  btnPedidoVenda = m.Botao(pnlPedidoLocalVenda, "btnPedidoVenda", 102, 20);
  txtPedidoVenda = m.Texto(pnlPedidoLocalVenda, "txtPedidoVenda", "DESCRICAO_PEDIDO_VENDA", 130, 22, 340);

  lblObservacao = m.Rotulo(c, "lblObservacao", "Observação", 12, 184);
  dbObservacao = m.Edita(c, "dbObservacao", "OBSERVACAO", 12, 202, 380);

  // The panels of this row touch without a gap: the category ends at 400 + 300 = 700, where pnlSif
  // starts, and that one ends at 800, where pnlPecuarista starts. Widening one pushes it over its
  // neighbour.
  pnlCategoria = m.Painel(c, "pnlCategoria", 400, 182, 300, 44);
  m.Rotulo(pnlCategoria, "lblCategoria", "Categoria", 0, 2);
  DBEditCategoria = m.Edita(pnlCategoria, "DBEditCategoria", "CODIGO_CATEGORIA", 0, 20, 60);
  SpeedButton4 = m.Botao(pnlCategoria, "SpeedButton4", 62, 20);
  txtCategoria = m.Texto(pnlCategoria, "txtCategoria", "DESCRICAO_CATEGORIA", 90, 22, 200);

  pnlSif = m.Painel(c, "pnlSif", 700, 182, 100, 44);
  m.Rotulo(pnlSif, "lblSif", "SIF", 0, 2);
  // Not bound to the header, unlike the edits made with m.Edita. What is typed here reaches the
  // record only if code copies it.
  edtSif = new TEdit(pnlSif, QStringLiteral("edtSif"));
  edtSif->SetBounds(0, 20, 80, 21);

  pnlPecuarista = m.Painel(c, "pnlPecuarista", 800, 182, 190, 44);
  m.Rotulo(pnlPecuarista, "lblPecuarista", "Pecuarista", 0, 2);
  dbPecuarista = m.Edita(pnlPecuarista, "dbPecuarista", "CODIGO_PECUARISTA", 0, 20, 60);
  btnPecuarista = m.Botao(pnlPecuarista, "btnPecuarista", 62, 20);
  txtPecuarista = m.Texto(pnlPecuarista, "txtPecuarista", "Nome Pecuarista", 88, 22, 100);

  pnlProcedencia = m.Painel(c, "pnlProcedencia", 12, 228, 500, 22);
  m.Rotulo(pnlProcedencia, "lblProcedencia", "Habilitação", 0, 3);
  dbProcedencia = m.Edita(pnlProcedencia, "dbProcedencia", "ID_DESTINO_ABATE", 80, 0, 60);
  btnProcedencia = m.Botao(pnlProcedencia, "btnProcedencia", 142, 0);
  txtProcedencia = m.Texto(pnlProcedencia, "txtProcedencia", "PROCEDENCIA", 170, 2, 320);
  // Starts hidden, and its edit, button and text go with it; code that needs the field has to show
  // the panel.
  pnlProcedencia->SetVisible(false);

  rgFormaEntrada = new TDBRadioGroup(c, QStringLiteral("rgFormaEntrada"), QStringLiteral("Forma de Entrada"));
  rgFormaEntrada->SetItems({QStringLiteral("Leitor"), QStringLiteral("Balança"), QStringLiteral("Manual"),
                            QStringLiteral("Peso Padrão"), QStringLiteral("Arquivo")});
  // Paired with the captions above by position, as in the document group: "Balança", the second
  // button, stores "B" in "Forma Entrada". The letters are data kept in the header, so changing
  // one would leave existing rows without a matching button.
  rgFormaEntrada->SetValues(
      {QStringLiteral("L"), QStringLiteral("B"), QStringLiteral("M"), QStringLiteral("P"), QStringLiteral("A")});
  rgFormaEntrada->SetColumns(5);
  rgFormaEntrada->SetBounds(520, 4, 470, 44);
  rgFormaEntrada->SetDataSource(cabecalho);
  rgFormaEntrada->SetDataField(QStringLiteral("Forma Entrada"));

  // Export and storage-return bars, below the header.
  pnlTopoProdutos = new TPanel(this, QStringLiteral("pnlTopoProdutos"));
  pnlTopoProdutos->SetCaption(QString());
  pnlTopoProdutos->SetHeight(34);
  // This bar and the storage-return bar below it are docked to the top and hidden at the start.
  // While hidden they take no height, so the areas under them move up, and showing one pushes
  // those areas down.
  pnlTopoProdutos->SetAlign(TAlign::alTop);
  btnRecepcionaExp = new TButton(pnlTopoProdutos, QStringLiteral("btnRecepcionaExp"), QStringLiteral("Recepcionar Produtos"));
  btnRecepcionaExp->SetBounds(8, 4, 200, 26);
  pnlTopoProdutos->SetVisible(false);
  pnlImportacaoProdutosArmazenagem = new TPanel(this, QStringLiteral("pnlImportacaoProdutosArmazenagem"));
  pnlImportacaoProdutosArmazenagem->SetCaption(QString());
  pnlImportacaoProdutosArmazenagem->SetHeight(34);
  pnlImportacaoProdutosArmazenagem->SetAlign(TAlign::alTop);
  btnRecepcaoProdutoArmazenagem = new TButton(pnlImportacaoProdutosArmazenagem, QStringLiteral("btnRecepcaoProdutoArmazenagem"),
                                              QStringLiteral("Recepcionar Produtos Armazenagem"));
  btnRecepcaoProdutoArmazenagem->SetBounds(8, 4, 240, 26);
  lbInformation = new TLabel(pnlImportacaoProdutosArmazenagem, QStringLiteral("lbInformation"));
  lbInformation->SetBounds(260, 2, 400, 14);
  ggProgresso = new TGauge(pnlImportacaoProdutosArmazenagem, QStringLiteral("ggProgresso"));
  ggProgresso->SetBounds(260, 18, 400, 12);
  pnlImportacaoProdutosArmazenagem->SetVisible(false);
  OpenDialog1 = new TOpenDialog(this, QStringLiteral("OpenDialog1"));
  OpenDialog1->Title = QStringLiteral("Selecione o arquivo a ser importado");

  ckbPedidoVenda->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::ckbPedidoVendaClick);
  // Header lookups: each search button, each exit check, F3 in each edit.
  struct Busca {
    // The edit that gets the exit check and the F3 key.
    TEdit* edit;
    // The button F3 presses; two edits may name the same one.
    TSpeedButton* botao;
    // Null when another row of the table already wires the button.
    void (TF_Recepcao_Produto_Detalhe::*clique)(TObject*);
    // Null when leaving the edit needs no check.
    void (TF_Recepcao_Produto_Detalhe::*saida)(TObject*);
  };
  // One row per edit, not per button. DBEdit6 and DBEdit8, year and number of the purchase order,
  // share B_OrdemCompra, which is wired by the row of DBEdit8; DBEdit6 is listed just to get F3.
  // DBEdit7 likewise borrows the carrier's button and also its exit check, so DBEdit5Exit runs
  // when either edit is left.
  const Busca buscas[] = {
      {DBEdit1, B_Entidade, &TF_Recepcao_Produto_Detalhe::B_EntidadeClick, &TF_Recepcao_Produto_Detalhe::DBEdit1Exit},
      {DBEdit2, B_Pedido, &TF_Recepcao_Produto_Detalhe::B_PedidoClick, nullptr},
      {DBEdit8, B_OrdemCompra, &TF_Recepcao_Produto_Detalhe::B_OrdemCompraClick, nullptr},
      {DBEdit6, B_OrdemCompra, nullptr, nullptr},
      {DBEdit3, btnNota, &TF_Recepcao_Produto_Detalhe::btnNotaClick, &TF_Recepcao_Produto_Detalhe::DBEdit3Exit},
      {dbAlmoxarifado, B_Almoxarifado, &TF_Recepcao_Produto_Detalhe::B_AlmoxarifadoClick,
       &TF_Recepcao_Produto_Detalhe::dbAlmoxarifadoExit},
      {DBEdit5, SpeedButton1, &TF_Recepcao_Produto_Detalhe::SpeedButton1Click, &TF_Recepcao_Produto_Detalhe::DBEdit5Exit},
      {DBEdit7, SpeedButton1, nullptr, &TF_Recepcao_Produto_Detalhe::DBEdit5Exit},
      {dbDestino, b_Destino, &TF_Recepcao_Produto_Detalhe::b_DestinoClick, &TF_Recepcao_Produto_Detalhe::dbDestinoExit},
      {dbRomaneio, btnRomaneio, &TF_Recepcao_Produto_Detalhe::btnRomaneioClick, &TF_Recepcao_Produto_Detalhe::dbRomaneioExit},
      {dbOvExportacao, btnOvExportacao, &TF_Recepcao_Produto_Detalhe::btnOvExportacaoClick,
       &TF_Recepcao_Produto_Detalhe::dbOvExportacaoExit},
      {dbPedLocal, btnPedLocal, &TF_Recepcao_Produto_Detalhe::btnPedLocalClick, &TF_Recepcao_Produto_Detalhe::dbPedLocalExit},
      {edtPedidoVenda, btnPedidoVenda, &TF_Recepcao_Produto_Detalhe::btnPedidoVendaClick,
       &TF_Recepcao_Produto_Detalhe::edtPedidoVendaExit},
      {edtPesagem, btnPesagem, &TF_Recepcao_Produto_Detalhe::btnPesagemClick, &TF_Recepcao_Produto_Detalhe::edtPesagemExit},
      {dbProcedencia, btnProcedencia, &TF_Recepcao_Produto_Detalhe::btnProcedenciaClick,
       &TF_Recepcao_Produto_Detalhe::dbProcedenciaExit},
      {DBEditCategoria, SpeedButton4, &TF_Recepcao_Produto_Detalhe::SpeedButton4Click,
       &TF_Recepcao_Produto_Detalhe::DBEditCategoriaExit},
  };
  for (const Busca& b : buscas) {
    // Skipping a null keeps the handler a previous row gave to a shared button; an assignment here
    // would overwrite the click of B_OrdemCompra or SpeedButton1.
    if (b.clique) b.botao->OnClick = Bind(this, b.clique);
    if (b.saida) b.edit->OnExit = Bind(this, b.saida);
    // Stands after the two assignments on purpose: DBEdit1 still gets its click and exit handlers
    // and misses just the common key handler. DBEdit1KeyDown is connected after the loop.
    if (b.edit == DBEdit1) continue;  // the entity edit has a key handler of its own
    // The key handler runs long after this method has returned, when the local table no longer
    // exists. It therefore keeps copies of the button pointer and the flag; capturing b by
    // reference would leave it pointing at dead memory.
    TSpeedButton* botao = b.botao;
    const bool nota = b.edit == DBEdit3;
    b.edit->OnKeyDown = [botao, nota](TObject*, Word& Key, TShiftState) {
      // F3 obeys the state of the search button, so a lookup that is switched off cannot be
      // reached by keyboard. For the invoice number the test is whether btnNota is visible, for
      // the other edits whether the button is enabled.
      if (Key == VK_F3 && (nota ? botao->Visible() : botao->Enabled())) {
        // Marks the key as handled before the search begins, so F3 is not processed a second time
        // by whatever comes after this handler.
        Key = 0;
        botao->Click();
      }
    };
  }
  DBEdit1->OnKeyDown = Bind(this, &TF_Recepcao_Produto_Detalhe::DBEdit1KeyDown);
  // The rancher's edit is not in the table: like the entity it has a key handler of its own, so F3
  // there does only what dbPecuaristaKeyDown makes of it.
  dbPecuarista->OnExit = Bind(this, &TF_Recepcao_Produto_Detalhe::dbPecuaristaExit);
  dbPecuarista->OnKeyDown = Bind(this, &TF_Recepcao_Produto_Detalhe::dbPecuaristaKeyDown);
  btnPecuarista->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::btnPecuaristaClick);
  // Both radio groups get their handlers after their captions, codes and binding are set, so none
  // of that set-up can run rgTipoDocumentoClick or rgFormaEntradaClick on a half-built form.
  rgTipoDocumento->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::rgTipoDocumentoClick);
  rgFormaEntrada->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::rgFormaEntradaClick);
  rgFormaEntrada->OnExit = Bind(this, &TF_Recepcao_Produto_Detalhe::rgFormaEntradaExit);
  btnRecepcionaExp->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::btnRecepcionaExpClick);
  btnRecepcaoProdutoArmazenagem->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::btnRecepcaoProdutoArmazenagemClick);
  // This button and btnEstornar are not created here; they come from MontaPaineisRecepcao, and the
  // constructor has to store them before it calls this method.
  b_Detalhe->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::b_DetalheClick);
  btnEstornar->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::btnEstornarClick);
}

// Fills the bar with the bar code edit, the label counter and the device buttons. The positions of
// pnlContador, SpeedButton2, SpeedButton3 and lblBalancaSelecionada are temporary: MontaAreaItens
// moves these four to pnlEtiquetas and gives them new bounds. To shift them on screen, change the
// table there.
void TF_Recepcao_Produto_Detalhe::MontaBarraLeitor() {
  QWidget* b = pnlTopoCodBar;
  auto* l = new TLabel(b, QStringLiteral("lblCodBar"), QStringLiteral("Código de Barras"));
  l->SetBounds(8, 9, 100, 16);
  edtCodBar = new TEdit(b, QStringLiteral("edtCodBar"));
  edtCodBar->SetBounds(110, 6, 320, 21);
  pnlContador = new TPanel(b, QStringLiteral("pnlContador"));
  pnlContador->SetCaption(QString());
  pnlContador->SetBounds(440, 2, 260, 30);
  auto* lc = new TLabel(pnlContador, QStringLiteral("lblContador"), QStringLiteral("Etiquetas Lidas"));
  lc->SetBounds(4, 8, 90, 16);
  txtContador = new TLabel(pnlContador, QStringLiteral("txtContador"), QStringLiteral("000000"));
  txtContador->SetBounds(96, 6, 60, 18);
  txtContador->Font().SetBold(true);
  btnContador = new TButton(pnlContador, QStringLiteral("btnContador"), QStringLiteral("&Zerar Contador"));
  btnContador->SetBounds(160, 3, 96, 24);
  SpeedButton2 = new TSpeedButton(b, QStringLiteral("SpeedButton2"), QStringLiteral("&Balança"));
  SpeedButton2->SetBounds(710, 4, 80, 26);
  SpeedButton3 = new TSpeedButton(b, QStringLiteral("SpeedButton3"), QStringLiteral("S&canner"));
  SpeedButton3->SetBounds(794, 4, 80, 26);
  lblBalancaSelecionada = new TLabel(b, QStringLiteral("lblBalancaSelecionada"));
  lblBalancaSelecionada->SetBounds(880, 9, 120, 16);

  // A typed code is taken when the edit loses the focus; no change or key handler is connected to
  // it here.
  edtCodBar->OnExit = Bind(this, &TF_Recepcao_Produto_Detalhe::edtCodBarExit);
  btnContador->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::btnContadorClick);
  SpeedButton2->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::SpeedButton2Click);
  SpeedButton3->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::SpeedButton3Click);
}

// Builds the capture controls directly on the weighing group. Product and material have a panel
// each in the same place, with the switches and label settings underneath. What sits in those
// lower rows is partly moved out by MontaAreaItens, which derives the new positions from the ones
// set here, so a change of top in this method shows up there too.
void TF_Recepcao_Produto_Detalhe::MontaPesagem() {
  QWidget* g = GroupBoxPesagem;
  // Made without a data source: the edits on these panels hold loose input for the next weighing
  // and are not tied to a field of the header.
  const TMontagemCampos m;
  pnlProduto = new TPanel(g, QStringLiteral("pnlProduto"));
  pnlProduto->SetCaption(QString());
  pnlProduto->SetBounds(8, 18, 980, 96);
  m.Rotulo(pnlProduto, "lblNumeroCaixa", "Número Caixa", 4, 2);
  edtNumeroCaixa = m.Edita(pnlProduto, "edtNumeroCaixa", 4, 20, 110);
  btnNumeroCaixa = m.Botao(pnlProduto, "btnNumeroCaixa", 116, 20);
  m.Rotulo(pnlProduto, "lblCodProduto", "Produto<F2>", 146, 2);
  edProduto = m.Edita(pnlProduto, "edProduto", 146, 20, 80);
  B_Produto = m.Botao(pnlProduto, "B_Produto", 228, 20);
  lblProduto = m.Rotulo(pnlProduto, "lblProduto", "", 256, 22, 300);
  lblGrupo = m.Rotulo(pnlProduto, "lblGrupo", "", 256, 46, 150);
  lblFamilia = m.Rotulo(pnlProduto, "lblFamilia", "", 410, 46, 150);
  m.Rotulo(pnlProduto, "lblTara", "Tara", 566, 2);
  edtTara = m.Edita(pnlProduto, "edtTara", 566, 20, 70);
  // The caption above its edit as everywhere on the panel; the net weight
  // the scale reads shows under it.
  m.Rotulo(pnlProduto, "lblPesoF6", "Peso <F6>", 640, 2);
  lblPeso = m.Rotulo(pnlProduto, "lblPeso", "Líquido", 640, 44);
  edPeso = m.Edita(pnlProduto, "edPeso", 640, 20, 80);
  m.Rotulo(pnlProduto, "lblPecas", "Peças", 724, 2);
  edPecas = m.Edita(pnlProduto, "edPecas", 724, 20, 50);
  B_Pesagem = new TButton(pnlProduto, QStringLiteral("B_Pesagem"), QStringLiteral("     F5 - Confirma"));
  B_Pesagem->SetBounds(830, 16, 120, 28);
  LedProduto = new TLed(pnlProduto, QStringLiteral("LedProduto"));
  LedProduto->SetBounds(954, 20, 20, 20);
  m.Rotulo(pnlProduto, "lblDataAbate", "Data Abate", 4, 46);
  cxDataAbate = new TDateEdit(pnlProduto, QStringLiteral("cxDataAbate"));
  cxDataAbate->SetBounds(4, 64, 100, 21);
  m.Rotulo(pnlProduto, "lblDataValidade", "Data Validade", 110, 46);
  cxDataValidade = new TDateEdit(pnlProduto, QStringLiteral("cxDataValidade"));
  cxDataValidade->SetBounds(110, 64, 100, 21);
  m.Rotulo(pnlProduto, "lblNumeroLote", "Número Lote", 216, 64);
  EdtNumeroLote = m.Edita(pnlProduto, "EdtNumeroLote", 300, 64, 100);

  pnlMaterial = new TPanel(g, QStringLiteral("pnlMaterial"));
  pnlMaterial->SetCaption(QString());
  // Exactly the bounds of pnlProduto, since a weighing is for a product or for a material. This
  // panel starts hidden, and a switch between the two has to change the visibility of both.
  pnlMaterial->SetBounds(8, 18, 980, 96);
  m.Rotulo(pnlMaterial, "lblCodMaterial", "Material<F2>", 4, 2);
  edMaterial = m.Edita(pnlMaterial, "edMaterial", 4, 20, 80);
  btnMaterial = m.Botao(pnlMaterial, "btnMaterial", 86, 20);
  lblMaterial = m.Rotulo(pnlMaterial, "lblMaterial", "", 114, 22, 300);
  lblGrupoMaterial = m.Rotulo(pnlMaterial, "lblGrupoMaterial", "Grupo", 114, 46, 150);
  lblFamiliaMaterial = m.Rotulo(pnlMaterial, "lblFamiliaMaterial", "Família", 270, 46, 150);
  m.Rotulo(pnlMaterial, "lblTaraMaterial", "Tara", 566, 2);
  edtTaraMaterial = m.Edita(pnlMaterial, "edtTaraMaterial", 566, 20, 70);
  m.Rotulo(pnlMaterial, "lblPesoMaterial", "Peso <F6>", 640, 2);
  edPesoMaterial = m.Edita(pnlMaterial, "edPesoMaterial", 640, 20, 80);
  b_PesagemMaterial = new TButton(pnlMaterial, QStringLiteral("b_PesagemMaterial"), QStringLiteral("F5 - Confirma"));
  b_PesagemMaterial->SetBounds(780, 16, 130, 28);
  LedMaterial = new TLed(pnlMaterial, QStringLiteral("LedMaterial"));
  LedMaterial->SetBounds(916, 20, 20, 20);
  pnlMaterial->SetVisible(false);

  cbPesoAutomatico = new TCheckBox(g, QStringLiteral("cbPesoAutomatico"), QStringLiteral("Pesagem Automática"));
  MarcaNaLarguraDoTexto(cbPesoAutomatico, 8, 118, 140, 18);
  cbGancheira = new TCheckBox(g, QStringLiteral("cbGancheira"), QStringLiteral("Gancheira"));
  MarcaNaLarguraDoTexto(cbGancheira, 152, 118, 90, 18);
  SpinGancheira = new TSpinEdit(g, QStringLiteral("SpinGancheira"));
  SpinGancheira->SetBounds(244, 116, 50, 21);
  // The hook count starts at one, so it already holds a usable quantity when the Gancheira box is
  // ticked.
  SpinGancheira->setValue(1);
  cbImprimeEtq = new TCheckBox(g, QStringLiteral("cbImprimeEtq"), QStringLiteral("Imprimir Etiqueta"));
  MarcaNaLarguraDoTexto(cbImprimeEtq, 304, 118, 120, 18);
  cbPaletizar = new TCheckBox(g, QStringLiteral("cbPaletizar"), QStringLiteral("Paletizar"));
  MarcaNaLarguraDoTexto(cbPaletizar, 428, 118, 80, 18);
  btnCarregarGRF = new TButton(g, QStringLiteral("btnCarregarGRF"), QStringLiteral("&Carregar GRF"));
  btnCarregarGRF->SetBounds(880, 114, 100, 24);

  pnlPortaImpressora = new TPanel(g, QStringLiteral("pnlPortaImpressora"));
  pnlPortaImpressora->SetCaption(QString());
  pnlPortaImpressora->SetBounds(512, 112, 150, 28);
  m.Rotulo(pnlPortaImpressora, "lblPortaImpressora", "Porta", 2, 6, 40);
  cbPortaImpressora = new TComboBox(pnlPortaImpressora, QStringLiteral("cbPortaImpressora"));
  // The person can pick a port but not type one, so a choice made on screen is one of the eight
  // names below. No entry is selected here.
  cbPortaImpressora->SetStyle(TComboBoxStyle::csDropDownList);
  cbPortaImpressora->SetItems({QStringLiteral("TSPRN"), QStringLiteral("PRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
                               QStringLiteral("LPT3"), QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")});
  cbPortaImpressora->SetBounds(44, 3, 100, 21);
  // A panel of one looked-up code: caption, edit, search button and the
  // code's description.
  auto painelCodigo = [&](const char* painel, int left, int width, const char* caption, const char* rotuloNome,
                          const char* edit, int editWidth, const char* button, const char* descricao, TEdit*& e,
                          TSpeedButton*& b, TLabel*& d) {
    auto* p = new TPanel(g, QLatin1String(painel));
    p->SetCaption(QString());
    p->SetBounds(left, 142, width, 28);
    m.Rotulo(p, rotuloNome, caption, 2, 6, 50);
    // The last three parameters are references to the form's members, so the lambda fills
    // edtLayoutEtiqueta or edtIdioma and their companions itself and returns just the panel.
    e = m.Edita(p, edit, 54, 3, editWidth);
    b = m.Botao(p, button, 56 + editWidth, 3);
    // The description takes what the edit leaves over. For the layout panel, 362 wide with an edit
    // of 60, the button is at 56 + 60 = 116, the text at 82 + 60 = 142 with a width of 362 - 88 -
    // 60 = 214, so it ends at 356, 6 pixels before the border.
    d = m.Rotulo(p, descricao, "< Nenhum >", 82 + editWidth, 6, width - 88 - editWidth);
    return p;
  };
  // Ends at 8 + 362 = 370, 4 pixels before the language panel at 374. Widening it needs a shift of
  // that one too, whose right end at 708 is close to the scale's label at 716.
  pnlLayoutEtiqueta = painelCodigo("pnlLayoutEtiqueta", 8, 362, "Layout", "lblLayoutEtiqueta", "edtLayoutEtiqueta", 60,
                                   "btnLayoutEtiqueta", "txtEtiqueta", edtLayoutEtiqueta, btnLayoutEtiqueta, txtEtiqueta);
  // The language every printed box label needs: a panel of its own, shown
  // whenever labels print, so the layout panel's rules never hide it.
  pnlIdiomaEtiqueta = painelCodigo("pnlIdiomaEtiqueta", 374, 334, "Idioma", "lblIdioma", "edtIdioma", 50, "b_Psqidioma",
                                   "lblDescIdioma", edtIdioma, b_Psqidioma, lblDescIdioma);

  // Created after pnlProduto and pnlMaterial, and so stacked above them; created earlier it would
  // appear behind the panel it is meant to cover.
  pnlPesagemConfirmada = new TPanel(g, QStringLiteral("pnlPesagemConfirmada"));
  pnlPesagemConfirmada->SetCaption(QStringLiteral("Pesagem Realizada!"));
  // Shown over the first row's free part (exibirMensagemPesagemRealizada):
  // the caption in the middle, the reminder under it.
  pnlPesagemConfirmada->SetBounds(300, 18, 300, 52);
  auto* retire = new TLabel(pnlPesagemConfirmada, QStringLiteral("lblRetirePeca"), QStringLiteral("Retire a peça da Balança"));
  // With automatic sizing the label would shrink to its text, and centring would have no effect.
  // At full width and 18 pixels high it stays on the panel's lower edge, clear of the caption.
  retire->SetAutoSize(false);
  retire->SetAlignment(TAlignment::taCenter);
  retire->SetHeight(18);
  retire->SetAlign(TAlign::alBottom);
  pnlPesagemConfirmada->SetVisible(false);

  pnlPaletizar = new TPanel(g, QStringLiteral("pnlPaletizar"));
  pnlPaletizar->SetCaption(QString());
  // Temporary bounds: MontaAreaItens docks the panel to the right of the item area with a width of
  // 420. The frame inside is aligned to fill it and follows any size.
  pnlPaletizar->SetBounds(8, 172, 980, 150);
  F_FramePaletizar1 = new TF_FramePaletizar(pnlPaletizar);
  F_FramePaletizar1->SetAlign(TAlign::alClient);
  pnlPaletizar->SetVisible(false);

  btnLayoutEtiqueta->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::btnLayoutEtiquetaClick);
  edtLayoutEtiqueta->OnExit = Bind(this, &TF_Recepcao_Produto_Detalhe::edtLayoutEtiquetaExit);
  b_Psqidioma->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::b_PsqidiomaClick);
  edtIdioma->OnExit = Bind(this, &TF_Recepcao_Produto_Detalhe::edtIdiomaExit);
  edProduto->OnExit = Bind(this, &TF_Recepcao_Produto_Detalhe::edProdutoExit);
  edProduto->OnKeyDown = Bind(this, &TF_Recepcao_Produto_Detalhe::edProdutoKeyDown);
  edtNumeroCaixa->OnExit = Bind(this, &TF_Recepcao_Produto_Detalhe::edtNumeroCaixaExit);
  edtNumeroCaixa->OnKeyDown = Bind(this, &TF_Recepcao_Produto_Detalhe::edtNumeroCaixaKeyDown);
  B_Produto->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::B_ProdutoClick);
  btnNumeroCaixa->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::btnNumeroCaixaClick);
  edPeso->OnChange = Bind(this, &TF_Recepcao_Produto_Detalhe::edPesoChange);
  edPeso->OnExit = Bind(this, &TF_Recepcao_Produto_Detalhe::edPesoExit);
  edPeso->OnKeyDown = Bind(this, &TF_Recepcao_Produto_Detalhe::edPesoKeyDown);
  B_Pesagem->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::B_PesagemClick);
  edMaterial->OnExit = Bind(this, &TF_Recepcao_Produto_Detalhe::edMaterialExit);
  edMaterial->OnKeyDown = Bind(this, &TF_Recepcao_Produto_Detalhe::edMaterialKeyDown);
  btnMaterial->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::btnMaterialClick);
  edPesoMaterial->OnChange = Bind(this, &TF_Recepcao_Produto_Detalhe::edPesoMaterialChange);
  edPesoMaterial->OnEnter = Bind(this, &TF_Recepcao_Produto_Detalhe::edPesoMaterialEnter);
  edPesoMaterial->OnExit = Bind(this, &TF_Recepcao_Produto_Detalhe::edPesoMaterialExit);
  edPesoMaterial->OnKeyDown = Bind(this, &TF_Recepcao_Produto_Detalhe::edPesoMaterialKeyDown);
  b_PesagemMaterial->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::b_PesagemMaterialClick);
  cbGancheira->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::cbGancheiraClick);
  SpinGancheira->OnExit = Bind(this, &TF_Recepcao_Produto_Detalhe::SpinGancheiraExit);
  // Printing labels and palletizing share one handler, so cbPaletizarClick also runs when
  // cbImprimeEtq is clicked and must look at both boxes rather than assume which one changed.
  cbImprimeEtq->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::cbPaletizarClick);
  cbPaletizar->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::cbPaletizarClick);
  cbPortaImpressora->OnChange = Bind(this, &TF_Recepcao_Produto_Detalhe::cbPortaImpressoraChange);
  btnCarregarGRF->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::btnCarregarGRFClick);
}

// Sets up two parallel chains, products and materials, each from query to data source to grid. The
// queries get their text, keys and events here but are not opened, so the grids stay empty until
// other code opens them.
void TF_Recepcao_Produto_Detalhe::MontaGrades() {
  Q_Item_Recepcao_Produto = NovaConsulta(this, "Q_Item_Recepcao_Produto");
  // SetText replaces the whole statement. Joining with line breaks keeps the last word of one line
  // from running into the first word of the next.
  Q_Item_Recepcao_Produto->SQL.SetText(SqlItemRecepcaoProduto().join(QLatin1Char('\n')));
  // A row is one product, destination and warehouse of the header.
  Q_Item_Recepcao_Produto->KeyFields = QStringLiteral("SEQUENCIAL_PRODUTO;CODIGO_DESTINO;CODIGO_ALMOXARIFADO");
  DS_Item_Recepcao_Produto = new TDataSource(this);
  DS_Item_Recepcao_Produto->SetDataSet(Q_Item_Recepcao_Produto);
  Q_Item_Recepcao_Material = NovaConsulta(this, "Q_Item_Recepcao_Material");
  Q_Item_Recepcao_Material->SQL.SetText(SqlItemRecepcaoMaterial().join(QLatin1Char('\n')));
  // A material row is identified by its code alone, without the destination and warehouse that are
  // part of a product row's key.
  Q_Item_Recepcao_Material->KeyFields = QStringLiteral("CODIGO_MATERIAL");
  DS_Item_Recepcao_Material = new TDataSource(this);
  DS_Item_Recepcao_Material->SetDataSet(Q_Item_Recepcao_Material);

  gbProdutos = new TGroupBox(GroupBoxPesagem, QStringLiteral("gbProdutos"), QStringLiteral(" Produtos "));
  gbProdutos->SetBounds(8, 326, 980, 200);
  cxGrid2 = new TDBGrid(gbProdutos, QStringLiteral("cxGrid2"));
  cxGrid2->SetAlign(TAlign::alClient);
  cxGrid2->SetDataSource(DS_Item_Recepcao_Produto);
  // Arguments are field, title and width. The seven widths add up to 940, which fits the full
  // form. With the palletizing panel of 420 shown beside the grid, about 580 of the form's 1000
  // pixels remain, so the last columns fall outside the visible part.
  cxGrid2->AddColumn(QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 320);
  cxGrid2->AddColumn(QStringLiteral("DESCRICAO_DESTINO"), QStringLiteral("Destino"), 160);
  cxGrid2->AddColumn(QStringLiteral("NOME_ALMOXARIFADO"), QStringLiteral("Almoxarifado"), 140);
  cxGrid2->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 90);
  cxGrid2->AddColumn(QStringLiteral("PESO_ITEM"), QStringLiteral("Peso Médio"), 90);
  cxGrid2->AddColumn(QStringLiteral("QUANTIDADE_PC"), QStringLiteral("Peças"), 70);
  cxGrid2->AddColumn(QStringLiteral("QUANTIDADE_CAIXA"), QStringLiteral("Caixas"), 70);

  gbMateriais = new TGroupBox(GroupBoxPesagem, QStringLiteral("gbMateriais"), QStringLiteral(" Materiais "));
  // The same place as gbProdutos: one of the two lists shows at a time, and materials start
  // hidden. MontaAreaItens later replaces these bounds by filling the item area, but the rule
  // stays.
  gbMateriais->SetBounds(8, 326, 980, 200);
  cxGrid1 = new TDBGrid(gbMateriais, QStringLiteral("cxGrid1"));
  cxGrid1->SetAlign(TAlign::alClient);
  cxGrid1->SetDataSource(DS_Item_Recepcao_Material);
  cxGrid1->AddColumn(QStringLiteral("MATERIAL"), QStringLiteral("Material"), 320);
  cxGrid1->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 260);
  cxGrid1->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 90);
  gbMateriais->SetVisible(false);

  // The events are connected before anything opens the queries, so the first opening already runs
  // them. The product list also reacts to a change of row, while the material list has a step
  // before it opens.
  Q_Item_Recepcao_Produto->AfterOpen = Bind(this, &TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_ProdutoAfterOpen);
  Q_Item_Recepcao_Produto->AfterScroll = Bind(this, &TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_ProdutoAfterScroll);
  Q_Item_Recepcao_Produto->AfterPost = Bind(this, &TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_ProdutoAfterPost);
  Q_Item_Recepcao_Material->BeforeOpen = Bind(this, &TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_MaterialBeforeOpen);
  Q_Item_Recepcao_Material->AfterOpen = Bind(this, &TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_MaterialAfterOpen);
  Q_Item_Recepcao_Material->AfterPost = Bind(this, &TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_MaterialAfterPost);
}

// Creates two devices, the scale and the bar code reader, each with a serial port, a packet
// splitter for that port and a network socket. Nothing is connected here; this method just
// prepares the events, so whichever way a device is attached its data ends in this form's
// handlers.
void TF_Recepcao_Produto_Detalhe::MontaDispositivos() {
  ComPortBalanca = new TComPort(this, QStringLiteral("ComPortBalanca"));
  ComDataPacketBalanca = new TComDataPacket(this, QStringLiteral("ComDataPacketBalanca"));
  ComDataPacketBalanca->SetComPort(ComPortBalanca);
  // The fixed models find the start and end characters in the frame.
  ComDataPacketBalanca->IncludeStrings = true;
  ssClientBalanca = new TClientSocket(this, QStringLiteral("ssClientBalanca"));
  ComPortLeitor = new TComPort(this, QStringLiteral("ComPortLeitor"));
  ComDataPacket1 = new TComDataPacket(this, QStringLiteral("ComDataPacket1"));
  ComDataPacket1->SetComPort(ComPortLeitor);
  ssClient = new TClientSocket(this, QStringLiteral("ssClient"));
  PlayerOK = new TMediaPlayer(this, QStringLiteral("PlayerOK"));

  // While the header may only be looked at, nothing that arrives is captured.
  ComDataPacketBalanca->OnPacket = [this](TObject* Sender, const QString& Str) {
    if (CapturaPermitida()) ComDataPacketBalancaPacket(Sender, Str);
  };
  ComDataPacket1->OnPacket = [this](TObject* Sender, const QString& Str) {
    if (CapturaPermitida()) ComDataPacket1Packet(Sender, Str);
  };
  ComPortLeitor->OnBeforeOpen = Bind(this, &TF_Recepcao_Produto_Detalhe::ComPortLeitorBeforeOpen);
  ssClientBalanca->OnRead = [this](TObject* Sender, TCustomWinSocket* Socket) {
    if (CapturaPermitida()) ssClientBalancaRead(Sender, Socket);
  };
  // Connecting, disconnecting and errors are not subject to CapturaPermitida: they concern the
  // state of the line, not captured data, and are handled even while the header is only being
  // viewed.
  ssClientBalanca->OnConnect = Bind(this, &TF_Recepcao_Produto_Detalhe::ssClientBalancaConnect);
  ssClientBalanca->OnDisconnect = Bind(this, &TF_Recepcao_Produto_Detalhe::ssClientBalancaDisconnect);
  ssClientBalanca->OnError = Bind(this, &TF_Recepcao_Produto_Detalhe::ssClientBalancaError);
  ssClient->OnRead = [this](TObject* Sender, TCustomWinSocket* Socket) {
    if (CapturaPermitida()) ssClientRead(Sender, Socket);
  };
  ssClient->OnWrite = Bind(this, &TF_Recepcao_Produto_Detalhe::ssClientWrite);
  ssClient->OnError = Bind(this, &TF_Recepcao_Produto_Detalhe::ssClientError);

  // The form's own commands, on its pop-up menu.
  Confirma1 = PopupMenu1->Add(QStringLiteral("Confirma1"), QStringLiteral("Confirma"), TextToShortCut(QStringLiteral("F5")));
  Balanca1 = PopupMenu1->Add(QStringLiteral("Balanca1"), QStringLiteral("Balança"));
  Scanner1 = PopupMenu1->Add(QStringLiteral("Scanner1"), QStringLiteral("Scanner"));
  Detalhes1 = PopupMenu1->Add(QStringLiteral("Detalhes1"), QStringLiteral("Detalhes"));
  Estornar1 = PopupMenu1->Add(QStringLiteral("Estornar1"), QStringLiteral("Estornar"));
  Produto1 = PopupMenu1->Add(QStringLiteral("Produto1"), QStringLiteral("Produto"), TextToShortCut(QStringLiteral("F2")));
  Peso1 = PopupMenu1->Add(QStringLiteral("Peso1"), QStringLiteral("Peso"), TextToShortCut(QStringLiteral("F6")));
  // F5 is announced on the product's button and on the material's, so the command has a handler of
  // its own instead of borrowing the click of one of them.
  Confirma1->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::Confirma1Click);
  // This entry and the scanner, detail and reversal entries reuse the click handlers of their
  // buttons. Those handlers may therefore receive a menu item as Sender and must not cast it to a
  // button.
  Balanca1->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::SpeedButton2Click);
  Scanner1->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::SpeedButton3Click);
  Detalhes1->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::b_DetalheClick);
  Estornar1->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::btnEstornarClick);
  Produto1->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::Produto1Click);
  Peso1->OnClick = Bind(this, &TF_Recepcao_Produto_Detalhe::Peso1Click);
}

// Rearranges what the earlier methods built into the weighing group on top and an item area
// filling the rest. The label settings, device buttons, palletizing panel and item lists move to
// the item area; the product and material panels, the automatic weighing and hook controls and the
// confirmation message stay in the group.
void TF_Recepcao_Produto_Detalhe::MontaAreaItens() {
  // The weighing group holds only what weighs: hiding or disabling it for an
  // entry mode leaves the label switches, palletizing and the item grids on
  // screen and usable.
  GroupBoxPesagem->SetAlign(TAlign::alTop);
  // Enough for what stays in the group: the product panel ends at 18 + 96 = 114 and the row of
  // check boxes at 118 + 18 = 136. Controls left at 142 or lower would be cut off.
  GroupBoxPesagem->SetHeight(142);
  GroupBoxPesagem->raise();  // below the export and storage-return bars
  pnlItens = new TPanel(this, QStringLiteral("pnlItens"));
  pnlItens->SetCaption(QString());
  pnlItens->SetBevelOuter(TBevelCut::bvNone);
  pnlItens->SetAlign(TAlign::alClient);
  pnlEtiquetas = new TPanel(pnlItens, QStringLiteral("pnlEtiquetas"));
  pnlEtiquetas->SetCaption(QString());
  pnlEtiquetas->SetBevelOuter(TBevelCut::bvNone);
  // Holds two rows of moved controls: the upper one reaches 30, where the counter ends, and the
  // lower one runs from 30 to 58 with the layout and language panels.
  pnlEtiquetas->SetHeight(62);
  pnlEtiquetas->SetAlign(TAlign::alTop);
  for (QWidget* w : std::initializer_list<QWidget*>{cbImprimeEtq, cbPaletizar, pnlPortaImpressora, btnCarregarGRF,
                                                    pnlLayoutEtiqueta, pnlIdiomaEtiqueta}) {
    TControl* c = TControl::Of(w);
    // A copy taken before the parent changes, because Qt places a widget at the corner of its new
    // parent and the old position would be lost.
    const QRect g = w->geometry();
    c->SetParent(pnlEtiquetas);
    // 112 is the top of the highest control in the list, pnlPortaImpressora, which lands at 0. The
    // others keep their distance to it: the check boxes go from 118 to 6, the GRF button from 114
    // to 2, the layout panel from 142 to 30. A control placed above 112 in MontaPesagem would get
    // a negative top.
    c->SetBounds(g.left(), g.top() - 112, g.width(), g.height());
  }
  // The box counter, the scale choice and the reader set-up serve every
  // reader and mode, so they stay off the bar that only a typing reader shows.
  const struct {
    QWidget* w;
    QRect r;
  } daBarra[] = {{pnlContador, {8, 0, 260, 30}},
                 {SpeedButton2, {670, 2, 80, 26}},
                 {SpeedButton3, {754, 2, 80, 26}},
                 {lblBalancaSelecionada, {716, 36, 260, 16}}};
  for (const auto& [w, r] : daBarra) {
    TControl* c = TControl::Of(w);
    c->SetParent(pnlEtiquetas);
    c->SetBounds(r.left(), r.top(), r.width(), r.height());
  }
  // Beside the received products, so palletizing never hides them.
  pnlPaletizar->SetParent(pnlItens);
  // Docked to the right, the panel keeps this width and takes its height from the item area, so
  // the 150 set in MontaPesagem no longer counts.
  pnlPaletizar->SetWidth(420);
  pnlPaletizar->SetAlign(TAlign::alRight);
  // Both lists fill what the label row and the palletizing panel leave free. They would lie on top
  // of each other, so the one not in use has to stay hidden.
  for (TGroupBox* g : {gbProdutos, gbMateriais}) {
    g->SetParent(pnlItens);
    g->SetAlign(TAlign::alClient);
  }
}

// ---------------------------------------------------------------- item grids

QStringList TF_Recepcao_Produto_Detalhe::SqlItemRecepcaoProduto() { return recepcao_sql::kItensRecepcaoProduto.Linhas(); }

// Gives the statement as separate lines, which MontaGrades joins. The grid and its key refer to
// MATERIAL, NOME, PESO and CODIGO_MATERIAL by name, so a change to the text has to keep these
// columns.
QStringList TF_Recepcao_Produto_Detalhe::SqlItemRecepcaoMaterial() { return recepcao_sql::kItensRecepcaoMaterial.Linhas(); }
