#pragma once
// TF_RecepcaoProdutoDetalheRetornoEstoque: the detail form of a reception of
// type "N" (return to stock). Boxes that left the plant on one of the
// company's own fiscal documents (an outgoing "NFe" invoice or a point-of-sale
// coupon, both in KESTO_MAT.NOTA_SAIDA) come back and are received again, by
// barcode reader or by scale. The list form creates it once and hands it its
// current header (its MainTable is the list's header dataset; the header
// controls are bound to the list's DS_MainTable).
//
// The class is one; its code is split by concern, one source file each:
//   U_RecepcaoProdutoDetalheRetornoEstoque.cpp  construction, the accessors
//   retorno_estoque/Configuracao.cpp  show, the scale item, close, keys
//   retorno_estoque/Produtos.cpp      the received products, the label and
//                                     palletizing switches, the dialogs
//   retorno_estoque/Consultas.cpp     header searches, exit checks and the
//                                     document rule
//   retorno_estoque/Modos.cpp         entry modes, the weighing fields
//   retorno_estoque/Caixa.cpp         the product and box checks
//   retorno_estoque/Pesagem.cpp       weighing rules, scale frames, the
//                                     confirmation
//   retorno_estoque/Gravacao.cpp      the recording of a returned box: reader
//                                     packets, "CodBar", the barcode entry, the
//                                     rows, labels and pallets
// Its panels are built with the helpers it shares with the reception detail
// form (PaineisRecepcao.h), its lookups with those of RecepcaoConsultas.h.

#include <QString>
#include <cstdint>

#include "devices/Perifericos.h"
#include "devices/U_RotinaBalanca.h"
#include "framework/C_DetailGrid5.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/serial/ComPort.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Sounds.h"
#include "reception/CodigoBarrasCaixa.h"
#include "reception/PaineisRecepcao.h"
#include "reception/caixa/CaixaRecebida.h"
#include "reception/caixa/LeituraCaixa.h"

class TF_FramePaletizar;
namespace conferencia_caixa {
struct TCaixaNoDocumento;
}
class TF_Recepcao_Produto;
namespace gravacao_caixa {
struct TEtiquetaCaixa;
}

// The weighing rules of the stock-return form, without screen or database.
namespace retorno_estoque {

// A stable reading counts as a product on the scale only above this share of
// the product's registered gross weight.
inline constexpr double kFracaoPesoMinimo = 0.15;
// A single box is recorded with its net only strictly between these (kg).
inline constexpr double kPesoMinimoCaixa = 1.0;
inline constexpr double kPesoMaximoCaixa = 300.0;

// The minimum reading for a product of this registered gross weight (0 when
// none).
double PesoMinimoProduto(double pesoBruto);
// The weight to record for a stable net reading: the net rounded to four
// decimals when it lies strictly inside (1, 300) kg, else 0.
double PesoGravar(double liquido);
// The weight the barcode of a weighing carries: per piece for a hook rack
// (divided by the counter), rounded for hook racks and bone-in products to
// three decimals (one when the rounding parameter is 1).
double PesoCodigoBarras(double peso, bool gancheira, int contadorGancheira, bool produtoComOsso,
                        int arredondaPesoGancheira);
// Our refusal of a single scale box outside the limits.
QString TextoPesoForaLimites(double liquido);

}  // namespace retorno_estoque

class TF_RecepcaoProdutoDetalheRetornoEstoque : public TF_DetailGrid5 {
  Q_OBJECT
 public:
  explicit TF_RecepcaoProdutoDetalheRetornoEstoque(QObject* owner);
  ~TF_RecepcaoProdutoDetalheRetornoEstoque() override;

  // ======================= form state =======================
  bool vAtivo = false;  // from show to close; entry-mode changes wait for it
  bool vPermiteEnderecarCamara = false;
  QString vTaraRecepcao;              // TARA_RECEPCAO ("B" hides the tare)
  double vArredondaPesoGancheira = 0;  // ARREDONDA_PESO_GANCHEIRA
  TParametrizacaoPeriferico parametroPeriferico;
  TBalanca objBalanca;

  // Weighing state (reset at every show).
  bool vPesagemLiberada = false;
  bool vNovaPesagem = true;
  double vNovoProduto = 0;
  Variant vCodigoPesagemAntigo = Variant(0);
  double vPesoMinimoProduto = 0;
  bool vUtilizaGancheira = false;
  double vQuantidadePecaGancheira = 0;
  long double vPesoGravar = 0;
  QString vDadosEntrada;
  // The product's line is a bone-in line (CARNE_COM_OSSO = 1).
  bool vProdutoComOsso = false;
  // The last stable net was outside the single-box limits (its value).
  bool vPesoForaLimites = false;
  long double vLiquidoForaLimites = 0;
  // The product found in the product field (0 while none) and the decimals
  // the weight field keeps (1 for hook racks and bone-in lines when hook-rack
  // weights are rounded, else 3).
  double vSequencialProduto = 0;
  int vDecimaisPeso = 3;
  // An error dialog of the weighing rule is open: frames arriving meanwhile
  // are dropped.
  bool vErroPesagemAberto = false;

  // Recording state (the recording's own file).
  long double p_tara_embalagem = 0;
  long double p_tara_caixa = 0;
  long double p_tara_total_und = 0;
  long double p_pesoCarretilha = 0;
  long double p_pesoGancheira = 0;

  // ======================= controls =======================
  TPanel* pnlCabecalho;
  TPanel* pnlTopoCodBar;  // barcode strip
  TGroupBox* GroupBoxPesagem;
  TButton* b_Detalhe;
  TButton* btnEstornar;
  TPanel* pnlOpcoes;  // the switches, the scale and the printer panel
  // Header (bound to the list form's DS_MainTable).
  TDBEdit* edtEntidade;  // "Código Entidade"
  TSpeedButton* btnEntidade;
  TDBText* txtEntidade;  // "Nome Entidade"
  TDBEdit* edtDataRecepcao;  // "Data Recepção"
  TDBRadioGroup* rgFormaEntrada;  // "Leitor" L, "Balança" B
  TDBEdit* edtNumeroDocumento;  // NOTA_SAIDA
  TDBEdit* edtSerieDocumento;   // SERIE_NOTA_SAIDA
  TSpeedButton* btnNumeroDocumento;
  TDBEdit* edtAlmoxarifado;  // "Código Almoxarifado"
  TSpeedButton* btnAlmoxarifado;
  TDBText* txtAlmoxarifado;  // "Descrição Almoxarifado"
  TDBEdit* edtDestino;  // CODIGO_DESTINO
  TSpeedButton* btnDestino;
  TDBText* txtDestino;  // DESCRICAO_DESTINO_RECEPCAO
  TDBEdit* edtObservacao;  // OBSERVACAO
  // Switches.
  TCheckBox* cbPesoAutomatico;    // "Pesagem Automática"
  TCheckBox* cbGancheira;         // "Gancheira"
  TSpinEdit* SpinGancheira;       // 1..9999
  TCheckBox* ckbImprimeEtiqueta;  // "Imprimir Etiqueta"
  TCheckBox* cbPaletizar;         // "Paletizar"
  TEdit* edtSif;                  // "S.I.F"
  // Printer panel.
  TPanel* pnlImpressora;
  TComboBox* cmbPortaImpressora;  // PRN, TSPRN, LPT1..LPT3, COM1..COM3
  TEdit* edtIdioma;
  TSpeedButton* btnIdioma;
  TLabel* lblIdioma;  // the language name, "< Nenhum >" when none
  TComboBox* cmbBalanca;  // "Modelo Balança"
  TPanel* pnlPaletizar;
  TF_FramePaletizar* F_FramePaletizar1;
  // Barcode strip.
  TEdit* edtCodBar;  // "CodBar"
  // Weighing group.
  TPanel* pnlBalanca;  // scale panel
  TEdit* edtProduto;   // "Produto<F2>"
  TSpeedButton* btnProduto;
  TLabel* txtProduto;
  TLabel* lblGrupo;
  TLabel* lblFamilia;
  TEdit* edtPesoBruto;  // "Peso <F6>"
  TEdit* edtTara;       // "Tara"
  TEdit* edtPecas;      // "Peças"
  TDateEdit* edtDataAbate;
  TDateEdit* edtDataValidade;
  TEdit* edtNumeroLote;
  TEdit* edtNumeroCaixa;  // "Número Caixa"
  TSpeedButton* btnNumeroCaixa;
  TLabel* txtPesoLiquido;  // "Líquido"
  TLed* LedProduto;
  TButton* btnPesagem;  // "Confirma pesagem"
  // Products.
  TGroupBox* gbProdutos;  // " Produtos "
  TDBGrid* grdProdutos;
  TDataSource* DS_ItemRecepcaoProduto;
  // Devices.
  TComPort* ComPortLeitor;
  TComDataPacket* ComDataPacketLeitor;
  TComPort* ComPortBalanca;
  TComDataPacket* ComDataPacketBalanca;
  TMediaPlayer* PlayerOK;

  // ======================= queries =======================
  TQuery* qryBalanca;
  TQuery* Q_ParametrosProducao;
  TQuery* Q_ItemRecepcaoProduto;
  TQuery* Q_ParametoCodigoBarras;
  TQuery* Q_LocalizaCaixa;
  TQuery* Q_AddItemRecepcao;
  TQuery* Q_InserirGancheira;

  // ======================= form, header, document =======================
  void FormCreate(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void btnEntidadeClick(TObject* Sender);
  void edtEntidadeExit(TObject* Sender);
  void btnNumeroDocumentoClick(TObject* Sender);
  void edtNumeroDocumentoExit(TObject* Sender);
  void btnAlmoxarifadoClick(TObject* Sender);
  void edtAlmoxarifadoExit(TObject* Sender);
  void btnDestinoClick(TObject* Sender);
  void edtDestinoExit(TObject* Sender);
  void btnIdiomaClick(TObject* Sender);
  void edtIdiomaExit(TObject* Sender);
  void b_DetalheClick(TObject* Sender);
  void btnEstornarClick(TObject* Sender);
  void Q_ItemRecepcaoProdutoAfterScroll(TDataSet& DataSet);
  void ckbImprimeEtiquetaClick(TObject* Sender);
  void cbPaletizarClick(TObject* Sender);
  void cmbPortaImpressoraChange(TObject* Sender);
  void cmbBalancaExit(TObject* Sender);
  // Reopens the product list and returns to the product (0: the first row).
  void ReabreProdutos(double SequencialProduto = 0);
  // The current scale item's id (qryBalanca's row chosen in cmbBalanca).
  int IdBalancaSelecionada() const;
  // The printer port file and its key for this form's section.
  static QString ArquivoPortaImpressora();

  // ======================= entry modes and weighing =======================
  void rgFormaEntradaPropertiesChange(TObject* Sender);
  void FormaEntrada();
  void MostrarCamposPesagem();
  // The weighing fields shown closed up: no gap where a field is hidden.
  void FechaCamposPesagem();
  void btnProdutoClick(TObject* Sender);
  void edtProdutoKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void edtProdutoExit(TObject* Sender);
  void btnNumeroCaixaClick(TObject* Sender);
  void edtNumeroCaixaKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void edtNumeroCaixaExit(TObject* Sender);
  bool validaCaixa(std::int16_t FormaEntrada, const QString& NumeroCaixa);
  // On the scale the document's box fills in its product and pieces.
  void MostraCaixaDoDocumento(const conferencia_caixa::TCaixaNoDocumento& documento);
  bool verificaGancheira();
  void ComDataPacketBalancaPacket(TObject* Sender, const QString& Str);
  void edtPesoBrutoEnter(TObject* Sender);
  void edtPesoBrutoExit(TObject* Sender);
  void edtPesoBrutoKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void edtPesoBrutoChange(TObject* Sender);
  void btnPesagemClick(TObject* Sender);
  // The weighing rule on one frame.
  void LeituraGenerica(const QString& Frame);
  void DisparaConfirmacao();
  // Opens the scale port in scale entry and sets the LED's hint.
  void ReabrePortaBalanca();
  // After a palletized box: the weighing starts over in the current mode.
  void ReiniciaPesagem();
  // The entry mode index: 0 reader, 1 scale.
  std::int16_t IndiceFormaEntrada() const;
  // The document number, series and sequence on the header.
  QString NumeroDocumento() const;
  double SequencialNotaSaida() const;

  // ======================= recording (its own file) =======================
  void ComDataPacketLeitorPacket(TObject* Sender, const QString& Str);
  void edtCodBarExit(TObject* Sender);
  // The barcode entry (also the weighing confirmation's): layout check and
  // recording of Texto; false when refused. `pesoPesagem`: the whole
  // weighing's weight of a weighed box (0: a box read, not weighed).
  bool EntradaCodigoBarras(const QString& Texto, double pesoPesagem = 0);
  // Records the box in vDadosEntrada; false when refused or failed.
  // `layouts` holds what the reading has read of the barcode layouts (none
  // given: the call reads its own); `pesoPesagem` as for EntradaCodigoBarras.
  bool GravaItemRecepcao(leitura_caixa::TLayoutsDaLeitura* layouts = nullptr, double pesoPesagem = 0);
  // A returned box as its checks found it: the box service's facts (its
  // pieces as `etiquetas`), whether it hangs on a hook rack, the weight its
  // barcode carries.
  struct TCaixaRetorno {
    leitura_caixa::TCaixaRecebida caixa;
    bool gancheira = false;
    double pesoBarra = 0;
  };
  // The checks of the box in vDadosEntrada (caixa/ConferenciaCaixa), each
  // refusing with its barcode message and focus; then the recording of what
  // they found.
  bool LeCaixaRetorno(leitura_caixa::TLayoutsDaLeitura& layouts, TCaixaRetorno& caixa);
  // A refused box: its barcode message, the focus where the refusal sends
  // it; always false.
  bool RecusaRetorno(const leitura_caixa::TRecusa& recusa);
  bool GravaCaixaRetorno(const TCaixaRetorno& caixa);
  // Opens Q_ParametoCodigoBarras on the layout rows of one barcode length,
  // for one field or all when the name is empty.
  void LocalizaParametros(double campo_chave, const QString& coluna_relacionada);
  // The tare routine: fills p_tara_embalagem, p_tara_caixa (packaging weight),
  // p_tara_total_und, p_pesoCarretilha and p_pesoGancheira.
  void CalcularTaraProduto(const QString& CodigoProduto);
  // Creates the hook-rack row and answers its id; a destination without a
  // storage address aborts (its message kept until the transaction ends).
  // `idLinhaProducao`: the known box's line (0: the company's first hanging line).
  double CriarGancheira(double SequencialProduto, double idLinhaProducao);
  // The label request of the station (port, company, spool) for the layout.
  gravacao_caixa::TEtiquetaCaixa EtiquetaDaCaixa(double idLayout);
  void ImprimeEtiquetaCaixa(double IdItemRecepcao, double idLayout);
  void ImprimeEtiquetaGancheira(double IdGancheira);
  bool PaletizacaoAutomaticaAtiva(double SequencialProduto);
  void TocaSomOk();

  // The list form that owns this form (null when created without one).
  TF_Recepcao_Produto* Lista() const;
  // A header field's text (empty without a header).
  QString CampoCabecalho(const char* nome) const;
  double IdRecepcao() const;
  // The product of the product list's current row (0 when empty).
  double ProdutoAtual() const;
  // The chosen scale item's PORTA_IMPRESSORA_1, trimmed.
  QString PortaImpressoraEstacao() const;
  void PreparaFramePaletizar();
  void AtualizaFramePaletizar();
  // The whole number in the product field (0 when none).
  double CodigoProdutoDigitado() const;
  // The weight field's value, and writing one held to vDecimaisPeso.
  double PesoCampo() const;
  void MostraPeso(double peso);
  // The internal barcode of a weighed box: the box number as a number (11
  // digits with the company code, else 8), the EAN as read, the weight,
  // the reception date, no end mark. Refused for a number that is not all
  // digits.
  codigo_barras_caixa::Montagem CodigoBarrasPesagem(const QString& NumeroCaixa, const QString& Ean, double Peso) const;
  // The weighing confirmation; true when the barcode was recorded.
  bool ConfirmaPesagem();

 private:
  void AbrePortaBalancaConfigurada();
  void MontaCabecalho(TDataSource* cabecalho);
  void MontaPesagem();
  void MontaDispositivos();
  void AplicaParametrizacaoBalanca();
};
