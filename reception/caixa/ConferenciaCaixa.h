#pragma once
// The checks of one box before it is recorded, without a form: the header's
// refusals, the barcode read by its layout, the weights, pieces, tares and
// dates, the label's language, and the stock-return form's whole box check.
// Each takes the facts of the reading as values (what the form's controls
// hold, read by the form) and answers the box (TCaixaRecebida) or a refusal
// with its message and the control to focus; the forms keep their controls,
// focus, dialogs and sounds and only act on the answer. Both reception forms
// check alike through the same functions.

#include <QString>
#include <functional>

#include "platform/rtl/Variant.h"
#include "reception/CodigoBarrasCaixa.h"
#include "reception/EtiquetaFornecedor.h"
#include "reception/caixa/CaixaRecebida.h"
#include "reception/caixa/LeituraCaixa.h"
#include "reception/caixa/RegrasCaixa.h"

class TDataSet;
class TQuery;

namespace conferencia_caixa {

using leitura_caixa::TCaixaRecebida;
using leitura_caixa::TFoco;
using leitura_caixa::TRecusa;

// ---------------------------------------------------------------- the header

// What the header holds that a box needs: a validity date or lot number the
// plant requires and the form leaves empty (the field shown), the closing
// stamp (asked only once the fields are given: it may be a statement), and
// whether the reception is an export one (which takes its boxes from its
// order, never one by one).
struct TCabecalhoCaixa {
  bool faltaValidade = false;
  bool faltaLote = false;
  std::function<bool()> encerrada;
  bool exportacao = false;
};
// The refusals of the two fields keep the reading while they are filled in.
TRecusa RecusaDoCabecalho(const TCabecalhoCaixa& cabecalho);

// ---------------------------------------------------------------- the barcode

// A box's barcode read by the layout of its length: the box number (with the
// company code's row when the code is set), every field that the layout reads
// as a number holding digits only, and the values of an unlisted box, the
// weight divided by the decimals of its field (else `decimaisPadrao`).
struct TBarraLida {
  TRecusa recusa;
  leitura_caixa::TNumeroCaixa numero;
  int larguraLinha = 0;  // the box number's own row, without the company digits
  leitura_caixa::TBarraCaixa barra;
};
TBarraLida LeBarraDaCaixa(const QString& texto, const codigo_barras_caixa::Layout& layout, const QString& codigoEmpresa,
                          int decimaisPadrao);

// The product of an unlisted box is found by its barcode's EAN.
TRecusa RecusaEan();

// The product's line as a box's palletizing and label layout read it: the
// product found, its line's origin ("T" hanging) and palletizing switch (0
// without a line), and the product's way of moving.
struct TLinhaProduto {
  double produto = 0;
  bool existe = false;
  QString origem, movimentacao;
  bool validaPalletizacao = false;
};

// What a box's label may need, asked beside the header's warehouse: the
// product's line, the language typed (null when the text is no number) and
// the layouts the label may take (the rail's, the front label's, the typed
// one; null when none), each described for the company.
struct TEtiquetaPedida {
  double produto = 0;
  Variant idioma = Variant::Null();
  Variant empresa = Variant::Null();
  Variant layouts[3] = {Variant::Null(), Variant::Null(), Variant::Null()};
};
// The answers, kept for the rest of the box: a language or layout asked for
// again that is not the one read here is read afresh (`Idioma`, `Descricao`
// answer whether it was).
struct TEtiquetaLida {
  TLinhaProduto linha;
  Variant idiomaPedido, idioma;
  Variant layouts[3], descricoes[3];
  bool Idioma(double id, Variant& lido) const;
  bool Descricao(const Variant& layout, Variant& lida) const;
};

// The expected box of the header's document by its number: the document's
// kind ("R" shipping list, "P" export order, "N" invoice; any other has no
// lookup) and number (`numeroValido` false: it is none, nothing is found).
// Found, received already, and as the document has it: product code,
// weight and pieces as texts, the expected box's id.
struct TDocumentoCaixa {
  QString tipo;
  bool numeroValido = true;
  double numero = 0;
  QString numeroCaixa;
};
struct TCaixaDocumentoInterna {
  bool encontrada = false;
  bool recebida = false;
  QString codigoProduto, peso, quantidade;
  double idEsperada = 0;
};
TCaixaDocumentoInterna LeCaixaDocumentoInterna(const TDocumentoCaixa& documento);

// The detail form's header, in one statement: whether its warehouse is the
// company's (and active), and its destination's id for the station (one
// with a cold room where the station addresses rooms, one without
// otherwise; null: none). Given `etiqueta`, the same statement also reads
// what the box's label may need (`lida`); given `documento`, whether the
// header's document expects the box and has it received already, and its
// expected box (`caixaDocumento`, without the document's product, weight and
// pieces).
struct TAlmoxarifadoDestino {
  bool almoxarifado = false;
  Variant destino;
  TEtiquetaLida lida;
  TCaixaDocumentoInterna caixaDocumento;
};
TAlmoxarifadoDestino LeAlmoxarifadoEDestino(const Variant& empresa, const Variant& almoxarifado,
                                            const Variant& codigoDestino, bool enderecaCamara,
                                            const TEtiquetaPedida* etiqueta = nullptr,
                                            const TDocumentoCaixa* documento = nullptr);

// ---------------------------------------------------------------- weights

// A box the plant lists brings its own values (nulls read as 0).
struct TCaixaListada {
  double peso = 0;
  double quantidade = 0;  // 0: one piece
  double taraEmbalagem = 0, taraCaixa = 0, taraTotal = 0;
  double idLinhaProducao = 0;
  double dataProducao = 0, dataAbate = 0;
};
// The lookup's current row (columns PESO, QUANTIDADE, TARA_EMBALAGEM,
// TARA_CAIXA, TARA_TOTAL, ID_LINHA_PRODUCAO, DATA_PRODUCAO, DATA_ABATE).
TCaixaListada CaixaListadaDaConsulta(TDataSet& caixa);

// The detail form's box lookup read once (its first row): whether the plant
// lists the box, its product (code, sequence, how it moves: "M" by hand),
// its state for the rules, its own values and its classification ("CCO"
// boxes of a transfer wait for their weight).
struct TCaixaLocalizada {
  bool listada = false;
  double produto = 0;
  QString codigoProduto, movimentacao, classificacao;
  regras_caixa::TEstadoCaixa estado;
  TCaixaListada valores;
};
TCaixaLocalizada CaixaLocalizadaDaConsulta(TDataSet& caixa);
// The lookup, one statement on `q` (left open on its rows): the inbound lots
// of the number and its expected boxes for the company, the states summed
// per source, the expected box judged first in a transfer.
TCaixaLocalizada LocalizaCaixaInterna(TQuery& q, const QString& numeroCaixa, const Variant& empresa, bool transferencia);
// A product moved by hand is never received by a box.
TRecusa RecusaMovimentacaoManual(const QString& movimentacao);
// The detail form's product of a box: a listed box names it; any other is
// found by its barcode's EAN for the company, on `q` (left open on it),
// narrowed to the product code `codigoFiltro` when that is not 0 (a
// weighing's composition row); then a product moved by hand is refused.
TRecusa ProdutoDaCaixaInterna(const TCaixaLocalizada& localizada, const leitura_caixa::TBarraCaixa& barra, TQuery& q,
                              const Variant& empresa, double codigoFiltro, double& produto, QString& codigoProduto);

// The tares an unlisted box falls back on, from the form's tare routine.
struct TTarasPadrao {
  double embalagem = 0, caixa = 0, total = 0;
};

// What the weighing gives the checks: a hook rack ticked and its pieces, a
// pieces field that counts (and its text), a refusal of the scale's own that
// stands after the pieces (the stock-return form's single box weighed out of
// its limits), the tare routine (run after the pieces for an unlisted box,
// given the product's code and the boxes to record), a traced piece (produced today, its slaughter date from its map),
// and the form's slaughter date for an unlisted box.
struct TPesagemCaixa {
  bool gancheira = false;
  int pecasGancheira = 1;
  bool pecasDigitadas = false;
  QString textoPecas;
  TRecusa recusaBalanca;
  std::function<TTarasPadrao(const QString& codigoProduto, int etiquetas)> taras;
  bool pecaRastreada = false;
  double dataAbate = 0;
};

// Weight (above 0), pieces, tares, line and dates of the box into `caixa`,
// in the order they are refused: the listed box's own values, else the
// barcode's, else the defaults.
TRecusa PesosDaCaixa(const TPesagemCaixa& pesagem, const leitura_caixa::TBarraCaixa& barra, const TCaixaListada* listada,
                     const QString& codigoProduto, TCaixaRecebida& caixa);

// A box the document does not expect, or received already; the reading is
// kept.
TRecusa RecusaCaixaDocumentoInterna(const TCaixaDocumentoInterna& documento);

// A traced piece as the operator gave it: its slaughter sequence, side and
// date.
struct TPecaRastreada {
  int sequencia = 0;
  int banda = 0;
  double dataAbate = 0;
};
// A traced box's piece must be on the reception's map for the product and
// not received yet; `idMapa` takes its map row. A refusal keeps the reading
// and sends the focus to the barcode.
TRecusa ConferePecaRastreada(const Variant& idRecepcao, double produto, const TPecaRastreada& peca, double& idMapa);

// A weighed piece of a traced reception, by the product code chosen: on the
// reception's map at its slaughter date, and neither received already nor
// received at another slaughter date (each its message; the form starts the
// weighing again).
TRecusa ConferePecaDaPesagem(const Variant& idRecepcao, const QString& codigoProduto, const TPecaRastreada& peca);

// ---------------------------------------------------------------- the label

// The box label's layout by the product's line: a hanging line ("T") takes
// the rail layout, any other the front-label one; a line of origin "E" or
// "I" moved by label ("L") takes the layout the operator typed when one is
// (`digitavel`: the form offers its layout field there).
struct TLayoutEtiqueta {
  double layout = 0;
  bool digitavel = false;
};
TLayoutEtiqueta LayoutDaEtiqueta(const QString& origem, const QString& movimentacao, double layoutTendal,
                                 double layoutTesteira, const QString& digitado);

// The label's language as typed: a text that is no number, or a language the
// plant does not have (`le` answers it, null when none), is refused.
TRecusa IdiomaDaEtiqueta(const QString& texto, const std::function<Variant(double)>& le, Variant& idioma);

// ---------------------------------------------------------------- the weighing

// A weighing whose validity date comes before the slaughter date (today's
// when none is given) is refused; its message is the weighing's error
// dialog's.
TRecusa RecusaValidadeDaPesagem(double validade, double abate);

// One row of a weighing: the product weighed, or a component of it.
struct TLinhaPesagem {
  QString tipo;            // "V": split on every reception; "C": on transfers, or the product itself
  bool componente = false;
  double percentual = 0;   // a component's share of the weight
  double sequencialPai = 0;
};
// What the row's box weighs: the whole weighing for the product itself,
// else its share; the barcode's weight, per piece on a hook rack and
// rounded there and on a bone-in line (to the tenth when the plant rounds
// hook-rack weights, else to the even gram); the composed product of a
// component (0: none).
struct TPesoDaPesagem {
  double pesoLinha = 0;
  double pesoItem = 0;
  double pesoBarra = 0;
  double compostoPai = 0;
};
TPesoDaPesagem PesoDaPesagem(const TLinhaPesagem& linha, double peso, bool gancheira, int pecasGancheira, bool comOsso,
                             bool arredondaDecimo);
// A weight to the tenth, a half going up (3.35 is 3.4).
double ArredondaDecimo(double valor);
// Whole grams, a weight exactly halfway between two grams going to the even one.
double GramasPar(double peso);

// ---------------------------------------------------------------- the supplier label

// A supplier's label read at the detail form (`barra` trimmed, `tamanho` the
// length as read): cut by the layout of the entity's supplier for its
// length, its product found by the supplier's material code. `recusa`: a
// label longer than the box row keeps, or one received already unless the
// layout allows repeated reads (the standard message); `erroLayout`: a
// layout that cannot cut it (the error dialog's text).
struct TEtiquetaFornecedorLida {
  TRecusa recusa;
  QString erroLayout;
  bool permiteRepetida = false;
  etiqueta_fornecedor::TValores valores;
};
TEtiquetaFornecedorLida LeEtiquetaFornecedor(const QString& barra, int tamanho, double entidade);

// ---------------------------------------------------------------- the stock-return box

// The stock-return box on its document (the invoice that shipped it):
// whether it is on it, received already in this reception, and, when it is,
// its product code and pieces as the document has them.
struct TCaixaNoDocumento {
  bool noDocumento = false;
  bool recepcionada = false;
  QString codigoProduto;
  QString quantidade;
};
// The document's box by its number, in one statement.
TCaixaNoDocumento LeCaixaNoDocumento(const Variant& idRecepcao, const QString& numeroCaixa, const Variant& notaSaida);
TRecusa RecusaDocumentoRetorno(const TCaixaNoDocumento& documento);

// The reading of a stock-return box: the barcode and what the form and the
// header hold for it.
struct TLeituraRetorno {
  QString texto;                  // trimmed
  bool balanca = false;           // the scale entry mode
  const codigo_barras_caixa::Layout* layout = nullptr;  // of the text's length
  QString codigoEmpresaEtiqueta;  // the company code's digits of a box number
  Variant empresa;
  Variant idRecepcao;
  Variant notaSaida;              // SEQUENCIAL_NOTA_SAIDA of the document
  Variant almoxarifado;           // the header's warehouse
  Variant codigoDestino;          // the header's destination code
  bool enderecaCamara = false;    // the station addresses pallets in cold rooms
  QString textoIdioma;            // the label language typed
  bool imprimeEtiqueta = false;   // ticked, with a printer port
  double layoutTendal = 0, layoutTesteira = 0;  // the box label layouts
  bool palletizaAutomatico = false;  // the plant's switch, with a reception pallet
};

// What the stock-return checks ask of the form on their way.
class TFormularioRetorno {
 public:
  virtual ~TFormularioRetorno() = default;
  // On the scale the document's box fills in its product and pieces.
  virtual void CaixaDoDocumentoNaBalanca(const TCaixaNoDocumento& documento) = 0;
  // The product's own warehouse, the header's being none of the company's.
  virtual void AlmoxarifadoDoProduto(const Variant& almoxarifado) = 0;
  // The weighing as the form holds it once the document's box is in.
  virtual TPesagemCaixa Pesagem() = 0;
};

// The stock-return box checked whole, in the order its refusals come.
struct TCaixaRetornoConferida {
  TRecusa recusa;
  TCaixaRecebida caixa;
  bool conhecida = false;  // the box has a history (its line is the hook rack's)
  bool gancheira = false;
  double pesoBarra = 0;  // the weight the barcode carries
};
TCaixaRetornoConferida ConfereCaixaRetorno(const TLeituraRetorno& leitura, TFormularioRetorno& formulario);

}  // namespace conferencia_caixa
