#pragma once
// TF_Recepcao_Produto_Detalhe: the reception detail form, on which one header
// of the reception list is completed and its boxes or materials are received.
// The list form creates it once and hands it its current header (its
// MainTable is the list's header dataset; the header controls are bound to the
// list's DS_MainTable) for "Novo" and "Altera".
//
// What it is for: a clerk receives the boxes (read, typed, weighed, imported
// from a file, or a supplier's own label) or the materials of one header; each
// accepted box is recorded with its rows, label and pallet in one transaction.
// Its seams: the list form (Lista(), the header dataset it edits), the
// database through RecepcaoConsultas.h and GravacaoRecepcaoComum.h, the
// devices (scale frames through TBalanca and ComPort or ClientSocket, the RFID
// antenna), label output (labels/U_GeraEtiquetaProducao.h), the palletizing
// frame (pallets/) and messages held until a transaction ends
// (MensagensAdiadas.h). The small dialogs it opens are forms of their own
// (U_Recepcao_Produto_Detalhe_Item, _Item_Altera, _Material_Item,
// _Etiqueta_Fornecedor, U_Recepcao_Produto_Sequencia, ...).
//
// The class is one; its code is split by concern, one source file each:
//   U_Recepcao_Produto_Detalhe.cpp   construction, the two item grids
//   detalhe/Configuracao.cpp         show, per-type layout, close, keys
//   detalhe/Consultas.cpp            header searches and exit checks
//   detalhe/Exportacao.cpp           export and storage-return receptions,
//                                    the received-items list, the dialogs
//   detalhe/Armazenagem.cpp          the storage warehouse's return file
//   detalhe/Caixa.cpp                barcode reading and the box checks
//   detalhe/CodigoBarras.cpp         the internal box label's barcode layout
//   detalhe/Gravacao.cpp             recording of a box: rows, label, pallet
//   detalhe/Itens.cpp                item grids' handlers, manual entry
//   detalhe/Modos.cpp                entry modes, weighing panel layout
//   detalhe/Estacao.cpp              antenna, label and palletizing switches
//   detalhe/Pesagem.cpp              weighing and scale reading
//   detalhe/PesagemProduto.cpp       the barcode of a weighed box
//   detalhe/Material.cpp             material receptions
//   detalhe/EtiquetasFornecedor.cpp  supplier labels

#include <QPointer>
#include <functional>
#include <optional>
#include <QRect>
#include <utility>
#include <vector>

#include "devices/Perifericos.h"
#include "devices/U_RFID.h"
#include "devices/U_RotinaBalanca.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "framework/C_DetailGrid5.h"
#include "platform/net/ClientSocket.h"
#include "platform/serial/ComPort.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Sounds.h"
#include "reception/CodigoBarrasCaixa.h"
#include "reception/EtiquetaFornecedor.h"
#include "reception/PaineisRecepcao.h"
#include "reception/caixa/CaixaRecebida.h"
#include "reception/caixa/LeituraCaixa.h"

class TF_FramePaletizar;
class TF_Recepcao_Produto;
class TF_Recepcao_Produto_Sequencia;
class TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor;
namespace conferencia_caixa {
struct TAlmoxarifadoDestino;
struct TCaixaDocumentoInterna;
struct TCaixaLocalizada;
struct TDocumentoCaixa;
struct TEtiquetaLida;
struct TLinhaProduto;
}  // namespace conferencia_caixa
namespace gravacao_caixa {
struct TPassos;
struct TResultado;
}  // namespace gravacao_caixa

// The three-digit box-number company code appended to new box numbers: the
// current company formatted "000" when its label numbering prints the
// company, else empty. One value for the whole library, set at every show of
// the detail form.
QString CodigoEmpresaEtiqueta();
void DefineCodigoEmpresaEtiqueta(const QString& codigo);
// Sets it for the connection's company (both reception detail forms, at show).
void AtualizaCodigoEmpresaEtiqueta();

// The printer-port file of the workstation forms, in the process's current
// folder.
inline constexpr const char* kArquivoPortaImpressora = "PORTIMPRESSORA.INI";

class TF_Recepcao_Produto_Detalhe : public TF_DetailGrid5 {
  Q_OBJECT
 public:
  explicit TF_Recepcao_Produto_Detalhe(QObject* owner);
  ~TF_Recepcao_Produto_Detalhe() override;

  // The list form that owns this form (null when created without one).
  TF_Recepcao_Produto* Lista() const;

  // ======================= form state =======================
  QString nomeTerminal;                       // the station name, taken at every show
  TParametrizacaoPeriferico parametroPeriferico;  // the chosen scale item's settings
  TBalanca objBalanca;                        // the generic scale parser
  TReaderRFID ReaderRFID;                     // the antenna's settings
  std::uint8_t ModeloLeitorRFID = 0;
  // True from the start of a show until the form closes; the per-type layout
  // runs only while it is set.
  bool ativo = false;
  bool inicializando = false;  // during the middle of a show
  bool vconfirmou_peso_transferencia = true;
  int permite_enderecar_camara = 0;
  QString v_tara_recepcao;
  // OBRIGATORIO_ORDEM_COMPRA of the sales parameters: the purchase order is
  // required (1).
  int vObrigatorioOC = 0;
  int vArredondaPesoGancheira = 0;
  int vSolicitaPecuaristaRecepcao = 0;
  int vQuantidadePecaGancheira = 1;
  bool vUtilizaGancheira = false;
  bool terminal_utiliza_rfid = false;
  bool produto_utiliza_rfid = false;
  int vNovoProdMaterial = 0;
  int contador_caixas = 0;
  QString DadosEntrada;
  Variant UltimaTag = Variant(QStringLiteral("0"));
  // The header was generated by a transfer order: it may only be looked at,
  // and no capture records anything while it is set.
  bool v_gerada_automatico_ordem_transferencia = false;
  // While a view-only header is shown: the save and new commands as they were
  // before it locked them, given back at close.
  bool vSomenteVisualizacao = false;
  bool vGravaAntesVisualizacao = true;
  bool vNovoAntesVisualizacao = true;
  // The entry form the header held before the radio changed.
  QString vFormaEntradaAnterior;

  // Box path (reading and recording).
  bool retornoFuncaoLDE = false;
  bool informouCaixa = false;
  int vProdutoTerceiro = 0;
  TDateTime v_dataAbate = 0;  // the slaughter date proposed by the traceability dialog
  // The box read that waits for its weight (a transfer that confirms
  // weights): the weighing records it with the weight weighed.
  std::optional<leitura_caixa::TCaixaRecebida> caixaAguardandoPeso;
  Variant v_gera_etiqueta;
  // The last label job the recording asked for (empty once it is done or dropped).

  // Item grids and entry modes.
  double codigoPesagemAntigo = 0;
  double peso_minimo = 0;
  int v_apuracao_estoque = 0;
  bool vLoginManual = false;
  bool pesagemAtiva = false;
  bool NovaPesagem = true;
  // The product typed in the weighing panel (0 while none is found) and the
  // decimals its weights take (1 for hook racks and bone-in lines when the
  // sales parameters round them, else 3).
  double vSequencialProduto = 0;
  int vDecimaisPeso = 3;
  // The weighing panel's controls in their places as built; every layout of
  // the panel starts from them.
  std::vector<std::pair<QPointer<QWidget>, QRect>> vLugaresPainelPesagem;

  // Weighing.
  std::int16_t contadorPesagens = 0;
  long double nPesoAnterior = 0;
  long double p_pesoCarretilha = 0;
  long double p_pesoGancheira = 0;
  long double p_tara_embalagem = 0;
  long double p_tara_caixa = 0;
  long double p_tara_total_und = 0;
  // The waits of the weighing in milliseconds: after an auto-confirming
  // scale's answer was recorded, and before a network scale reconnects.
  int vEsperaRespostaBalanca = 4000;
  int vEsperaReconexaoBalanca = 250;
  // The gross weight of the last fixed-model frame (the weight band reads it).
  double vUltimoPesoFixo = 0;
  // A scale frame or read is being handled: what the scale sends meanwhile
  // (while one of its dialogs is up) is dropped, never replayed.
  bool vQuadroBalancaEmCurso = false;

  // Station. The antenna's reads, gathered until they hold a whole tag.
  TLeituraRFID LeituraRFID;

  // ======================= controls =======================
  // Header panel (bound to the list form's DS_MainTable).
  TPanel* pnlCabecalho;
  TPanel* pnlTopoCodBar;  // reader bar
  TGroupBox* GroupBoxPesagem;
  TButton* b_Detalhe;
  TButton* btnEstornar;
  TLabel* lblDataRecepcao;
  TDBEdit* AdrockDBDateTimeEdit1;  // reception date ("Data Recepção")
  TLabel* lblEntidade;
  TDBEdit* DBEdit1;  // "Código Entidade"
  TSpeedButton* B_Entidade;
  TDBText* txtNomeEntidade;  // "Nome Entidade"
  TLabel* lblPedido;
  TDBEdit* DBEdit2;  // "Número Pedido" (returns)
  TSpeedButton* B_Pedido;
  TPanel* pnlOrdemCompra;
  TDBEdit* DBEdit6;  // "Ano Ordem Compra"
  TDBEdit* DBEdit8;  // "Número Ordem Compra"
  TSpeedButton* B_OrdemCompra;
  TLabel* lblAlmoxarifado;
  TDBEdit* dbAlmoxarifado;  // "Código Almoxarifado"
  TSpeedButton* B_Almoxarifado;
  TDBText* txtAlmoxarifado;  // "Descrição Almoxarifado"
  TLabel* lblTransportadora;
  TDBEdit* DBEdit5;  // SEQUENCIAL_TRANSPORTADORA
  TSpeedButton* SpeedButton1;
  TDBText* txtTransportadora;
  TDBEdit* DBEdit7;  // CERTIFICADO_SANITARIO
  TLabel* lblPlaca;
  TDBEdit* dbPlaca;  // PLACA_VEICULO
  TLabel* lblPesagem;
  TDBEdit* edtPesagem;  // ID_PESAGEM
  TSpeedButton* btnPesagem;
  TLabel* lblDestino;
  TDBEdit* dbDestino;  // CODIGO_DESTINO
  TSpeedButton* b_Destino;
  TDBText* txtDestino;
  TLabel* lblObservacao;
  TDBEdit* dbObservacao;  // OBSERVACAO
  TPanel* pnlCategoria;
  TDBEdit* DBEditCategoria;  // CODIGO_CATEGORIA
  TSpeedButton* SpeedButton4;
  TDBText* txtCategoria;
  TPanel* pnlSif;
  TEdit* edtSif;  // supplier SIF (numeric)
  TPanel* pnlProcedencia;  // "Habilitação"
  TDBEdit* dbProcedencia;  // ID_DESTINO_ABATE
  TSpeedButton* btnProcedencia;
  TDBText* txtProcedencia;  // PROCEDENCIA
  // Documents.
  TDBRadioGroup* rgTipoDocumento;  // "Romaneio" R, "Nota" N, "Pedido" P
  TPanel* pnlNotaEntrada;
  TDBEdit* DBEdit3;  // "Número Nota Entrada"
  TDBEdit* DBEdit4;  // "Série"
  TSpeedButton* btnNota;
  TPanel* pnlRomaneio;
  TDBEdit* dbRomaneio;  // NUMERO_ROMANEIO
  TSpeedButton* btnRomaneio;
  TPanel* pnlPedidoExportacao;
  TDBEdit* dbPedidoExportacao;  // SEQUENCIAL_PEDIDO_EXPORTACAO
  TPanel* pnlOvExportacao;
  TDBEdit* dbOvExportacao;  // ID_ORDEM_VENDA
  TSpeedButton* btnOvExportacao;
  TPanel* pnlPedLocalExportacao;
  TLabel* lblPedLocal;
  TDBEdit* dbPedLocal;  // SEQUENCIAL_PEDIDO_EXPORT_LOCAL
  TSpeedButton* btnPedLocal;
  TPanel* pnlPedidoLocalVenda;
  TCheckBox* ckbPedidoVenda;  // "Expedir Caixas Recepcionadas contra o pedido"
  TDBEdit* edtPedidoVenda;    // SEQUENCIAL_PEDIDO_VENDA
  TSpeedButton* btnPedidoVenda;
  TDBText* txtPedidoVenda;  // DESCRICAO_PEDIDO_VENDA
  TPanel* pnlPecuarista;    // "Pecuarista"
  TEdit* dbPecuarista;
  TSpeedButton* btnPecuarista;
  TDBText* txtPecuarista;
  // Entry form.
  TDBRadioGroup* rgFormaEntrada;  // "Leitor" L, "Balança" B, "Manual" M, "Peso Padrão" P, "Arquivo" A

  // Reader bar.
  TEdit* edtCodBar;
  TPanel* pnlContador;  // "Etiquetas Lidas"
  TLabel* txtContador;
  TButton* btnContador;  // "&Zerar Contador"
  TSpeedButton* SpeedButton2;  // "&Balança"
  TSpeedButton* SpeedButton3;  // "S&canner"
  TLabel* lblBalancaSelecionada;

  // Export and storage-return bars.
  TPanel* pnlTopoProdutos;
  TButton* btnRecepcionaExp;  // "Recepcionar Produtos" / "Desfazer Recepção"
  TPanel* pnlImportacaoProdutosArmazenagem;
  TButton* btnRecepcaoProdutoArmazenagem;  // "Recepcionar Produtos Armazenagem"
  TLabel* lbInformation;
  TGauge* ggProgresso;
  TOpenDialog* OpenDialog1;

  // Weighing group.
  TPanel* pnlProduto;
  TEdit* edtNumeroCaixa;  // "Número Caixa"
  TSpeedButton* btnNumeroCaixa;
  TEdit* edProduto;  // "Produto<F2>"
  TSpeedButton* B_Produto;
  TLabel* lblProduto;
  TLabel* lblGrupo;
  TLabel* lblFamilia;
  TEdit* edtTara;
  TEdit* edPeso;  // "Peso <F6>"
  TLabel* lblPeso;  // "Líquido"
  TEdit* edPecas;
  TDateEdit* cxDataAbate;
  TDateEdit* cxDataValidade;
  TEdit* EdtNumeroLote;
  TButton* B_Pesagem;  // "     F5 - Confirma"
  TLed* LedProduto;
  TPanel* pnlMaterial;
  TEdit* edMaterial;  // "Material<F2>"
  TSpeedButton* btnMaterial;
  TLabel* lblMaterial;
  TLabel* lblGrupoMaterial;
  TLabel* lblFamiliaMaterial;
  TEdit* edtTaraMaterial;
  TEdit* edPesoMaterial;  // "Peso <F6>"
  TButton* b_PesagemMaterial;
  TLed* LedMaterial;
  TCheckBox* cbPesoAutomatico;  // "Pesagem Automática"
  TCheckBox* cbGancheira;       // "Gancheira"
  TSpinEdit* SpinGancheira;
  TCheckBox* cbImprimeEtq;  // "Imprimir Etiqueta"
  TCheckBox* cbPaletizar;   // "Paletizar"
  TPanel* pnlPortaImpressora;
  TComboBox* cbPortaImpressora;  // TSPRN, PRN, LPT1..LPT3, COM1..COM3
  TPanel* pnlLayoutEtiqueta;
  TEdit* edtLayoutEtiqueta;
  TSpeedButton* btnLayoutEtiqueta;
  TLabel* txtEtiqueta;
  TPanel* pnlIdiomaEtiqueta;  // the label language, shown while "Imprimir Etiqueta" is ticked
  TEdit* edtIdioma;
  TSpeedButton* b_Psqidioma;
  TLabel* lblDescIdioma;
  TButton* btnCarregarGRF;  // "&Carregar GRF"
  TPanel* pnlPesagemConfirmada;  // "Pesagem Realizada!"
  TPanel* pnlPaletizar;
  TF_FramePaletizar* F_FramePaletizar1;
  // Item grids.
  TGroupBox* gbProdutos;  // " Produtos "
  TDBGrid* cxGrid2;
  TGroupBox* gbMateriais;  // " Materiais "
  TDBGrid* cxGrid1;
  // Below the weighing group: the label switches (pnlEtiquetas), the
  // palletizing panel and the item grids, shown in every entry mode.
  TPanel* pnlItens;
  TPanel* pnlEtiquetas;

  // Menu items of the form's own commands.
  TMenuItem* Confirma1;  // F5
  TMenuItem* Balanca1;
  TMenuItem* Scanner1;
  TMenuItem* Detalhes1;
  TMenuItem* Estornar1;
  TMenuItem* Produto1;  // F2
  TMenuItem* Peso1;     // F6

  // Devices.
  TComPort* ComPortBalanca;
  TComDataPacket* ComDataPacketBalanca;
  TClientSocket* ssClientBalanca;
  TComPort* ComPortLeitor;
  TComDataPacket* ComDataPacket1;
  TClientSocket* ssClient;  // RFID antenna
  TMediaPlayer* PlayerOK;

  // The traceability dialog, created with the form.
  QPointer<TF_Recepcao_Produto_Sequencia> F_Recepcao_Produto_Sequencia;

  // ======================= queries =======================
  TQuery* Q_Funcionario;
  TQuery* Q_Parametros;  // KESTO_PCP.PARAMETROS of the list's company
  TQuery* qryParametroBalancaLeitor;
  TQuery* qryBalanca;
  TQuery* Q_PalletGRF;
  TQuery* Q_GRF;
  TQuery* Q_Item_Recepcao_Produto;
  TDataSource* DS_Item_Recepcao_Produto;
  TQuery* Q_Item_Recepcao_Material;
  TDataSource* DS_Item_Recepcao_Material;
  TQuery* Q_ParametoCodigoBarras;
  TQuery* Q_LocalizaCaixa;
  TQuery* Q_LocalizaProduto;
  TQuery* Q_AddItemRecepcao;
  TQuery* Q_LinhaProduto;
  TQuery* Q_Tara;
  TQuery* Q_LocalizaProdutoPeso;
  TQuery* Q_VerificaProdutoComposto;
  TQuery* Q_ProdutoTerceiro;
  TQuery* Q_Produto_C_Osso;
  TQuery* Q_EtqExpProdutoPeso;
  TQuery* Q_ValidaAlmoxarifadoNotaEntrada;
  TQuery* Q_InserirGancheira;
  TQuery* Upd_InserirGancheira;
  TQuery* Q_Armazem;
  TQuery* Q_LayoutRetornoArmazenagem;

  // ======================= construction, grids =======================
  void FormCreate(TObject* Sender) override;
  void FormDestroy(TObject* Sender);
  // The SQL of the two item grids (bound :id_recepcao_produto).
  static QStringList SqlItemRecepcaoProduto();
  static QStringList SqlItemRecepcaoMaterial();

  // ======================= set-up =======================
  void FormShow(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void AjustarTelaTipoRecepcao();
  void AjustarTipoDocumento();
  // Whether the header row came from a transfer order.
  bool VerificarOrdemTransferencia();
  void Confirma1Click(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);  // "&Balança"
  void SpeedButton3Click(TObject* Sender);  // "S&canner"
  void cbGancheiraClick(TObject* Sender);
  void ComPortLeitorBeforeOpen(TObject* Sender);
  void Q_Item_Recepcao_ProdutoAfterPost(TDataSet& DataSet);
  void Q_Item_Recepcao_MaterialAfterPost(TDataSet& DataSet);
  void rgFormaEntradaClick(TObject* Sender);
  void rgFormaEntradaPropertiesChange(TObject* Sender);
  void rgFormaEntradaExit(TObject* Sender);
  void rgTipoDocumentoClick(TObject* Sender);
  void rgTipoDocumentoPropertiesChange(TObject* Sender);
  void edtCodBarExit(TObject* Sender);
  void VerificarObrigaNumeroCaixa();
  // Whether capture may record now (false while the header is view-only).
  bool CapturaPermitida() const;
  // Locks the whole form but "&Sair" and closes the ports and the antenna: the
  // header may only be looked at.
  void SomenteVisualizacao();
  // The document panels of the header's document type.
  void MostraPaineisDocumento();
  // Reopens an item grid on the header.
  // Reads the grid again as a reopen shows it, on the product's row when one is given.
  void ReabreGrade(TQuery* grade, double SequencialProduto = 0);
  // The printer port kept in the workstation's file (dflt when none).
  QString LePortaImpressoraIni(const QString& dflt) const;
  void GravaPortaImpressoraIni() const;

  // ======================= header lookups =======================
  void B_EntidadeClick(TObject* Sender);
  void B_PedidoClick(TObject* Sender);
  void B_OrdemCompraClick(TObject* Sender);
  void btnNotaClick(TObject* Sender);
  void B_AlmoxarifadoClick(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);  // carrier
  void b_DestinoClick(TObject* Sender);
  void btnRomaneioClick(TObject* Sender);
  void btnOvExportacaoClick(TObject* Sender);
  void btnPedLocalClick(TObject* Sender);
  void btnPedidoVendaClick(TObject* Sender);
  void btnPesagemClick(TObject* Sender);
  void btnProcedenciaClick(TObject* Sender);
  void SpeedButton4Click(TObject* Sender);  // category
  void btnLayoutEtiquetaClick(TObject* Sender);
  void b_PsqidiomaClick(TObject* Sender);
  void DBEdit1Exit(TObject* Sender);
  void DBEdit3Exit(TObject* Sender);
  void DBEdit5Exit(TObject* Sender);
  void dbAlmoxarifadoExit(TObject* Sender);
  void dbDestinoExit(TObject* Sender);
  void DBEditCategoriaExit(TObject* Sender);
  void dbRomaneioExit(TObject* Sender);
  void dbOvExportacaoExit(TObject* Sender);
  void dbPedLocalExit(TObject* Sender);
  void edtPedidoVendaExit(TObject* Sender);
  void ckbPedidoVendaClick(TObject* Sender);
  void edtPesagemExit(TObject* Sender);
  void dbProcedenciaExit(TObject* Sender);
  void edtLayoutEtiquetaExit(TObject* Sender);
  void edtIdiomaExit(TObject* Sender);
  // Whether the shipping list is known: a KESTO_VEN.ROMANEIO row or an
  // expected box of it.
  bool ExisteRomaneio(double seqRomaneio);
  // The same for a typed number; a text that is no number is no shipping list.
  bool ExisteRomaneio(const QString& numero);
  // What a typed barcode's first checks read, in one statement: the document
  // number of the header's first box that has one, and whether the text is
  // an expected traced piece still to come.
  struct TChecagemDigitada {
    Variant notaEntrada;
    bool rastreada = false;
  };
  TChecagemDigitada LeChecagemDigitada(const QString& NumeroCaixa);
  // Each reads its own value unless given what LeChecagemDigitada read.
  void ValidaNumeroNotaTransferencia(const TChecagemDigitada* lida = nullptr);
  void HabilitarNotaEntrada();
  void habilitaPesagemBalancao();
  int RetornaSifFornecedor(const QString& CodigoEntidade);
  bool CategoriaPorFaixaPeso(double CodigoCategoria);

  // ======================= export and storage returns =======================
  void localizaArmazenagem(bool abortar_processo);
  void btnRecepcaoProdutoArmazenagemClick(TObject* Sender);
  void GerarConsistenciaArmazenagem(const QString& NumeroCaixa, double IdRecepcaoProduto);
  void btnRecepcionaExpClick(TObject* Sender);
  void AtualizarBotaoRecepcaoExportacao();
  void b_DetalheClick(TObject* Sender);
  // Creates the dialogs the form keeps while it lives (traceability).
  void CriaDialogosRecepcao();

  // ======================= box reading and recording =======================
  void LocalizaParametros(double campo_chave, const QString& coluna_relacionada);
  // The layout check of the internal barcode on DadosEntrada (trimmed): a
  // 38/41-character text ending in "A" loses its end mark when its layout
  // rows agree; when they do not, the message is shown, DadosEntrada cleared
  // and false returned. Any other text passes unchanged (trimmed).
  bool VerificaCodigoBarrasInterno(leitura_caixa::TLayoutsDaLeitura* layouts = nullptr);
  // What a weighing knows of the box it hands to the box path, for the
  // recording.
  struct TDaPesagem {
    long double pesoTotal = 0;
    double produtoOrigem = 0;
    // The weighing asked the box's traced piece: the box path takes that
    // answer, still in the dialog, instead of asking again.
    bool pecaRastreadaInformada = false;
  };
  bool ProcessaCodigoBarras(const QString& Texto, const TDaPesagem* pesagem = nullptr);
  void ComDataPacket1Packet(TObject* Sender, const QString& Str);
  // The box path of one reading: `layouts` holds the layouts the reading has
  // read so far (none given: the call reads its own).
  bool LeituraEtiquetaInterna(leitura_caixa::TLayoutsDaLeitura* layouts = nullptr, const TDaPesagem* pesagem = nullptr);
  bool ProcessaCaixaInterna(leitura_caixa::TLayoutsDaLeitura* layouts = nullptr, const TDaPesagem* pesagem = nullptr);
  // The box checks' steps, in the order ProcessaCaixaInterna runs them; each
  // refuses with its message (RecusaCaixa) and fills in what it found.
  bool RecusaCaixa(const leitura_caixa::TRecusa& recusa, bool mantemEntrada = false);
  bool CabecalhoAceitaCaixa(const leitura_caixa::TLayoutsDaLeitura& leitura);
  bool ProdutoDaCaixa(const leitura_caixa::TBarraCaixa& barra, const conferencia_caixa::TCaixaLocalizada& localizada,
                      leitura_caixa::TCaixaRecebida& caixa, QString& codigoProduto);
  // The header's warehouse (else the product's, written to the header; none
  // refused with `recusa`) and the header destination's id for the station
  // (Null when none), in one statement; given `etiqueta`, that statement also
  // reads what the box's label may need (the product's line, the language
  // and layouts the edits and parameters give), for the steps below.
  // `lido`, when given, is that statement read already.
  bool AlmoxarifadoDaCaixa(double produto, Variant& destino,
                           const char* recusa = "Almoxarifado não encontrado ou inativo!",
                           conferencia_caixa::TEtiquetaLida* etiqueta = nullptr,
                           const conferencia_caixa::TAlmoxarifadoDestino* lido = nullptr);
  // That statement (with the label's needs when `comEtiqueta`, and the
  // document's expected box when `documento` is given).
  conferencia_caixa::TAlmoxarifadoDestino LeAlmoxarifadoDaCaixa(double produto, bool comEtiqueta,
                                                                const conferencia_caixa::TDocumentoCaixa* documento);
  // The header's document as its expected-box lookup asks it.
  conferencia_caixa::TDocumentoCaixa DocumentoDaCaixa(const QString& NumeroCaixa);
  bool PesosDaCaixa(const leitura_caixa::TBarraCaixa& barra, const conferencia_caixa::TCaixaLocalizada& localizada,
                    const QString& codigoProduto, leitura_caixa::TCaixaRecebida& caixa);
  bool PecaRastreadaDaCaixa(leitura_caixa::TCaixaRecebida& caixa, bool informada);
  // Parks the box for its weight (a transfer that confirms weights).
  void AguardaPesoDaCaixa(const leitura_caixa::TCaixaRecebida& caixa, const QString& codigoProduto);
  // `esperada`, when given, takes the expected box found (0: none); `lida`,
  // when given, is the document's expected box read already (a reader's or
  // a file's box, never a storage return's).
  bool ValidaCaixaDocumento(std::int16_t FormaEntrada, const QString& NumeroCaixa, double* esperada = nullptr,
                            const conferencia_caixa::TCaixaDocumentoInterna* lida = nullptr);
  double NumeroDocumentoNota(const QString& Texto);
  void ValidaProdutoRastreado(const QString& NumeroCaixa, const TChecagemDigitada* lida = nullptr);
  void AbreLinhaProduto(double SequencialProduto);
  // Whether the box's label prints; `layout`, when given, takes the layout
  // the edit shows (0: none). Given `lida` (read with the warehouse), the
  // product's line and the layout's description come from it.
  bool DefineLayoutEtiqueta(double IdDestino, double SequencialProduto, double* layout = nullptr,
                            const conferencia_caixa::TEtiquetaLida* lida = nullptr);
  bool PaletizacaoAutomaticaAtiva(double SequencialProduto, const conferencia_caixa::TLinhaProduto* linha = nullptr);
  // The label layout's description under its edit (edtLayoutEtiquetaExit),
  // from `lida` when it read that layout.
  void DescreveLayoutEtiqueta(const conferencia_caixa::TEtiquetaLida* lida);
  void FocaCodigoBarras();
  void PausaLeitor();
  void RetomaLeitor();
  // Records the box (its `etiquetas` boxes) as the box path found it.
  void GravaItemRecepcao(const leitura_caixa::TCaixaRecebida& caixa);
  // What the form does around each box of a recording (rack, pallet, tag,
  // label, automatic palletizing, sound), for the box path or a supplier's box.
  gravacao_caixa::TPassos PassosDaGravacao(const leitura_caixa::TCaixaRecebida& caixa, double idRecepcao, bool fornecedor);
  // After the recording: the pallets it closed labelled, the grid read again.
  void DepoisDaGravacaoCaixa(const gravacao_caixa::TResultado& r, double produto, const std::function<void()>& depois);
  double BuscaProximaSequenceCaixa();
  void ImprimeEtiquetaCaixa(double IdGancheira, double IdItemRecepcao, double idLayout);
  void PaletizaCaixaAutomatico(double IdItemRecepcao);
  void TocaSomOk();

  // ======================= item grids, entry modes =======================
  void AtualizaGridsItens();
  void HabilitaAlmoxarifadoDestino();
  void VinculaTagCaixa(double IdItemRecepcao);
  void Q_Item_Recepcao_ProdutoAfterOpen(TDataSet& DataSet);
  void Q_Item_Recepcao_ProdutoAfterScroll(TDataSet& DataSet);
  void edProdutoExit(TObject* Sender);
  void edProdutoKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void edtNumeroCaixaKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void DBEdit1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void dbPecuaristaKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void B_ProdutoClick(TObject* Sender);
  void btnNumeroCaixaClick(TObject* Sender);
  void btnMaterialClick(TObject* Sender);
  void edtNumeroCaixaExit(TObject* Sender);
  void B_NovoClick(TObject* Sender) override;
  void btnEstornarClick(TObject* Sender);
  void btnContadorClick(TObject* Sender);
  void ContadorCaixa();
  void btnCarregarGRFClick(TObject* Sender);
  void dbPecuaristaExit(TObject* Sender);
  void btnPecuaristaClick(TObject* Sender);
  void cbPaletizarClick(TObject* Sender);
  void cbPortaImpressoraChange(TObject* Sender);
  void ssClientRead(TObject* Sender, TCustomWinSocket* Socket);
  void ssClientWrite(TObject* Sender, TCustomWinSocket* Socket);
  void ssClientError(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode);
  void AplicaFormaEntrada();
  void AjustaPainelPesagem();
  void AtivaPesagem();
  void AbreBalanca();
  void AtivaLeitor();
  void FechaBalanca(TComPort* Porta);
  void AposLeituraPeso();
  bool ProdutoPesoPadraoAutomatico(double CodigoProduto);
  bool ProdutoInativoAlmoxarifado();
  bool MaterialInativoAlmoxarifado();
  double Redonda(double valor);
  bool TestaReal(const QString& Linha);
  QString RetornaValor(const QString& cIni, const QString& cFim, const QString& sS);
  void Produto1Click(TObject* Sender);
  void Peso1Click(TObject* Sender);

  // ======================= weighing =======================
  void ComDataPacketBalancaPacket(TObject* Sender, const QString& Str);
  void ssClientBalancaRead(TObject* Sender, TCustomWinSocket* Socket);
  void ssClientBalancaConnect(TObject* Sender, TCustomWinSocket* Socket);
  void ssClientBalancaDisconnect(TObject* Sender, TCustomWinSocket* Socket);
  void ssClientBalancaError(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode);
  void AtivarBalanca(bool Abrir);
  void AtualizarIndicadorBalanca();
  void ConfigurarRotinaBalanca();
  void LeituraFixa(const QString& vString);
  void LeituraGenerica(const QString& vString);
  void B_PesagemClick(TObject* Sender);
  void edPesoChange(TObject* Sender);
  void edPesoExit(TObject* Sender);
  void edPesoKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  double TaraCarretilha();
  double CalcularTaraProduto(const QString& CodigoProduto);
  bool ValidarAlmoxarifadoNotaEntrada();
  bool ExecutaPesagemProduto();
  // The weighing's steps: the traced piece asked for the product chosen
  // (false: the weighing stops), the box number of one of its rows.
  bool PecaRastreadaDaPesagem(const QString& codigoEscolhido);
  QString NumeroCaixaDaPesagem(const QString& digitado, const QString& codigo, double pesoLinha);
  // The box that waits for its weight, recorded with the weight weighed.
  void ConfirmaPesoAguardado(double peso);
  QString EanDaPesagem(const QString& codigo, const Variant& empresa);
  // Opens Q_VerificaProdutoComposto on the rows the weighing is split into.
  void AbreLinhasPesagem(const QString& codigoEscolhido, const QString& tipo);
  // The rack of the box being recorded, for its product and line.
  double CriarGancheira(const leitura_caixa::TCaixaRecebida& caixa);
  bool UsaQuantidadeGancheira();
  void SpinGancheiraExit(TObject* Sender);
  void exibirMensagemPesagemRealizada();
  // Runs the handling of one scale frame or read; an error is shown once and
  // what arrived while it was on screen is dropped.
  void TrataQuadroBalanca(const std::function<void()>& trabalho);
  void DescartaLeiturasBalanca();

  // ======================= materials =======================
  void edMaterialExit(TObject* Sender);
  void edMaterialKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void edPesoMaterialChange(TObject* Sender);
  void edPesoMaterialEnter(TObject* Sender);
  void edPesoMaterialExit(TObject* Sender);
  void edPesoMaterialKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void b_PesagemMaterialClick(TObject* Sender);
  void Q_Item_Recepcao_MaterialBeforeOpen(TDataSet& DataSet);
  void Q_Item_Recepcao_MaterialAfterOpen(TDataSet& DataSet);
  QString cxGrid1DBTableView1TcxGridDBDataControllerTcxDataSummaryFooterSummaryItems1GetText() const;
  QString cxGrid1DBTableView1TcxGridDBDataControllerTcxDataSummaryFooterSummaryItems2GetText() const;

  // ======================= supplier labels =======================
  bool ReceberEtiquetaFornecedor();
  // The supplier label's steps: the reception that read the label already
  // (its message; empty when none did), the operator's completion of what
  // the layout cannot give (false when cancelled), the recording.
  QString EtiquetaFornecedorLidaEm(const QString& etiqueta);
  bool CompletaEtiquetaFornecedor(double codigoEntidade, etiqueta_fornecedor::TValores& valores);
  bool GravaEtiquetaFornecedor(const QString& etiqueta, bool permiteRepetida, const etiqueta_fornecedor::TValores& valores,
                               const leitura_caixa::TCaixaRecebida& caixa);
  QString FormatarDataEtiqueta(const QString& Texto, const QString& Formato);
  // Enables the completion dialog's edits (light yellow) and their F-key
  // buttons by the flags; the others are disabled and grey.
  void habilitaEdts(bool pEdtProduto, bool pEdtDataProducao, bool pEdtDataValidade, bool pEdtPesoLiquido,
                    bool pEdtPesoBruto, bool pEdtQuantidade, bool pEdtTara);
  // The completion dialog while it is up for one label.
  QPointer<TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor> F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor;
  // What the box path and the supplier labels both check and record with:
  // the label language typed (refused with its message and the focus
  // on the language, input kept); the purchase SIF the parameters require
  // (refused with its warning, input cleared); and the box-row insert
  // Q_AddItemRecepcao ready for use.
  bool IdiomaEtiquetaValido(Variant& Idioma, const conferencia_caixa::TEtiquetaLida* lida = nullptr);
  bool SifCompraInformado();

 private:
  // Builders of the screen, one part each (construction).
  void MontaCabecalho(TDataSource* cabecalho);
  void MontaBarraLeitor();
  void MontaPesagem();
  void MontaGrades();
  void MontaDispositivos();
  void MontaAreaItens();
};
