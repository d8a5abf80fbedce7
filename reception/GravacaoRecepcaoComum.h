#pragma once
// What the reception detail form and the stock-return form share to record a
// box: the product's tares, the hook rack, the product named by a barcode's
// EAN, the label request, and the pallet that a box filled.
//
// These run inside a recording's transaction (the hook rack, the pallet) or
// just before it; the refusals they raise inside it go through the messages
// kept until the transaction ends (MensagensAdiadas.h).

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "framework/TextoSql.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "reception/CodigoBarrasCaixa.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "reception/RecepcaoConsultas.h"

class TDatabase;
class TQuery;
class TF_FramePaletizar;

namespace recepcao_produto {

// Opens `q` on the barcode layout rows of one length (CAMPO_CHAVE): the
// rows of the field named, or all of them when the name is empty, in their
// key order, so the first row of a field is always the same one. Columns
// COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS.
void AbreParametroCodigoBarras(TQuery& q, double campoChave, const QString& coluna);
// The rows of an open layout query as a layout; the query is left on its
// first row.
codigo_barras_caixa::Layout LayoutDaConsulta(TQuery& q);

// The tares of a product's box. `total` is the gross weight of the boxes
// without contents; the per-box values are divided by the boxes asked for.
struct TTarasProduto {
  double taraEmbalagem = 0;  // packaging tare per box (gross less the box's weight)
  double taraCaixa = 0;      // the packaging's weight
  double taraTotalUnd = 0;   // gross per box
  double total = 0;          // gross of all the boxes
  double carretilha = 0;     // trolley tare ("CCO" products)
  double gancheira = 0;      // hook-rack tare ("CCO" products on hook racks)
};

// Reads the product (by its code) with its packaging and the gross weight
// function for 1 piece and `caixas` boxes (at least 1), on `q`. A "CCO"
// product takes its own trolley tare when above 0, else the company's, and,
// when it hangs on racks, its hook-rack tare likewise. An unknown product has
// no tare at all.
TTarasProduto CalculaTarasProduto(TQuery& q, const QString& codigoProduto, int caixas, double taraCarretilhaEmpresa,
                                  double taraGancheiraEmpresa);

// Creates the hook rack of a recording: id from SQ_GANCHEIRA, the storage
// address of the destination, the production line given (when 0 the
// company's first hanging line "T"), the server's day and the database user.
// A destination without a storage address shows its message once the
// recording's transaction has ended and aborts. The line is cleared.
double CriaGancheira(const Variant& produto, const Variant& idDestino, const Variant& empresa, double& idLinhaProducao);

// Opens `q` with `sql` (binding :PADRAO and `valores`) on the products whose
// EAN ends with the text, else begins with it; the text is matched literally
// (the statement says ESCAPE '\'). False, with nothing opened, for a blank
// text; false when neither pattern finds a product.
bool AbreProdutoPorEan(TQuery& q, const QStringList& sql, const QString& ean, const TValoresConsulta& valores);

// The product's own warehouse when it is active for the company; Null
// otherwise.
Variant AlmoxarifadoAtivoDoProduto(double produto, const Variant& empresa);

// The label request of a reception box or hook rack: one label of the layout
// on the port (trimmed) for the company, none of the production steps; a
// failure that ends its job says that the box is recorded.
TEtiqueta EtiquetaRecepcao(double idLayout, const QString& porta, const Variant& empresa, bool usaSpool);

// After a box went onto a pallet of the palletizing frame (inside the
// recording's transaction, under RetornaPallet's lock): when the box's pallet
// has no place left (its boxes reach its product's capacity) and `fecha`
// accepts its situation, closes it (situation "C"); then lists the frame's
// pallets of the product and reception again. True when it closed the pallet.
bool EncerraPalletCompleto(TF_FramePaletizar& frame, double produto, double recepcao, double idPallet,
                           bool (*fecha)(const QString& situacao));

// The labels of the pallets a recording closed, asked for once its
// transaction has ended: the frame's own layout check may show a message and
// abort, which ends only that label. Then the frame's grid is listed again
// as stored.
void ImprimeEtiquetasPallets(TF_FramePaletizar& frame, const std::vector<double>& pallets, double empresa,
                             const QString& porta);

// A refusal raised inside a recording's transaction once its own message has
// been kept (MensagensAdiadas.h): the recording is rolled back and the
// operator reads that message alone.
class ERecusaGravacao : public EAbort {
 public:
  ERecusaGravacao() : EAbort(QStringLiteral("Gravação recusada")) {}
  const char* ClassName() const noexcept override { return "ERecusaGravacao"; }
};
[[noreturn]] void RecusaGravacao();

// Takes a recording's lock and reads the header's closing stamp as it stands
// once the lock is held: true while the header is open. The lock is the box
// table's in ROW EXCLUSIVE mode (what a box row's insert takes anyway), which
// a closing's SHARE mode waits for and makes wait (TravaEncerramento), and
// then the header's row: on this engine both are the file's one writer lock,
// on a server the header's row makes the recordings of one reception take
// turns. What is read from here on no longer changes under the recording
// (the stamp, the reception's boxes and labels): the supplier labels, which
// no key limits to once per reception, and the returned boxes, checked by
// number whatever the product, rely on it.
bool TravaRecepcaoAberta(double idRecepcao);
// The box path's: the table's lock only, so that on a server the stations
// record boxes of one reception side by side. The stamp read no longer
// changes under the recording; another station's boxes still may, and the
// box keys (UK_ITEM_RECEPCAO_CAIXA, UK_LOTE_ENTRADA_ITEM_RECEPCAO) refuse a
// box twice. It reads in the same statement whether the expected box with
// the identifier (when not 0) is taken by a box row by now.
// Given the recording's first box, the same statement also says whether the
// header holds that product's box number already and draws the identifier of
// its row (KESTO_VEN.SQ_ITEM_RECEPCAO_PRODUTO).
struct TPrimeiraCaixa {
  double produto = 0;
  QString numeroCaixa;
};
struct TTravaRecepcao {
  bool aberta = false;
  bool esperadaTomada = false;
  bool repetida = false;  // with a first box
  double idItem = 0;      // with a first box
};
TTravaRecepcao TravaRecepcao(double idRecepcao, double idEsperada, const TPrimeiraCaixa* caixa = nullptr);
// TravaRecepcaoAberta's lock, reading in the same statement whether the
// header holds the box number already, whatever the product (no identifier
// is drawn).
TTravaRecepcao TravaRecepcaoAberta(double idRecepcao, const QString& numeroCaixa);
// A closing's lock: the box table in SHARE mode (it waits for the recordings
// under way, of any reception, and new ones wait for its end), then the
// header's row; true while the header is open. The boxes counted from here on
// are all there will be until the transaction ends.
bool TravaEncerramento(double idRecepcao);

// One box row (KESTO_VEN.ITEM_RECEPCAO_PRODUTO) as a recording gives it: the
// detail form's box path, its supplier labels and the stock-return form all
// write their rows through GravaLinhaCaixa, so a column or a rule reaches
// every path. The rules of the nulls are the writer's: an id, weight-free
// date or count of 0 and an empty text are written as null.
struct TLinhaCaixa {
  double idItem = 0;
  double idRecepcao = 0;
  double produto = 0;
  QString numeroCaixa;
  Variant almoxarifado;
  double quantidade = 0;
  double peso = 0;
  QString formaEntrada;  // "L", "B", "M", "P", "A"
  Variant dataProducao;  // as the path dates the box (a date, or null)
  Variant destino;
  double taraEmbalagem = 0;
  double taraCaixa = 0;
  double taraTotal = 0;
  Variant idioma;  // null, blank or 0: no label language
  // A traced reception's box: its trace sequence, band and traced item.
  bool rastreado = false;
  int sequenciaRastreabilidade = 0;
  int banda = 0;
  double idRecepcaoItemRastreado = 0;
  double produtoOrigem = 0;  // the composite product the box was weighed as
  double dataAbate = 0;      // 0: none
  double dataValidade = 0;   // 0 or less: none
  QString numeroLote;        // blank: none
  double idGancheira = 0;    // the hook rack; its count is written with it only
  int quantidadeGancheira = 0;
  double sif = 0;
  QString etiquetaFornecedor;  // the supplier's barcode, as read
  double idPallet = 0;
  Variant notaEntrada;  // the header's entry invoice: written for entry form "L" only
  QString nomeTerminal;
};

// Sets `q` up as the box-row insert (once) and prepares it.
void PreparaLinhaCaixa(TQuery& q);
// Inserts the box row on `q` (set up when it is not yet), the database user
// as its USUARIO.
void GravaLinhaCaixa(TQuery& q, const TLinhaCaixa& linha);

// The length of a text column as the database's catalog declares it (the
// characters a value may hold), read once per column from the description of
// the empty result of `coluna`, a statement that selects the column alone
// (recepcao_sql::kTamanhoEtiquetaFornecedor); 0 when the column is not text
// or cannot be read.
int TamanhoColunaTexto(const TextoSql& coluna);

// Whether a failure is the database refusing a box a second time: a second
// row of the same header, product and box number, or a second inbound lot of
// one box row (the keys of the received boxes and of their lots).
bool CaixaJaGravada(const QString& falha);

// Runs a recording in the database's open transaction and ends it: commits
// when `gravar` ran through; otherwise rolls back and says "Problemas ao Gravar
// o Item da Recepção!" with the reason, kept like the recording's other
// messages until the caller shows them. A refusal (RecusaGravacao) says
// nothing more than its own message; a box the database refuses as recorded
// already runs `duplicada` (when given) in place of the failure's message.
// When the commit itself fails (its answer lost with the connection), the
// box may be in: `gravada` (when given) reads it again on a new connection;
// a recorded box says so and counts as committed, one that cannot be read
// says that it could not be told. True when committed.
bool GravaNaTransacao(TDatabase& db, const std::function<void()>& gravar,
                      const std::function<void()>& duplicada = {}, const std::function<bool()>& gravada = {});
// Whether the box row is stored (for GravaNaTransacao's `gravada`).
bool CaixaGravada(double idItem);
// Runs what follows a recording (its pallet labels, the grids read again);
// once the box is committed, a failure there tells the person that the box is
// recorded and what failed after it, never as the box's failure. Before a
// commit (gravou false) the failure goes on as it came.
void DepoisDaGravacao(bool gravou, const std::function<void()>& passos);

}  // namespace recepcao_produto
