#pragma once
// The recording of a received box, without a form: every path that records a
// box (the detail form's internal, manual and weighed boxes and the storage
// file's lines, its supplier labels, the stock-return form's boxes) hands it
// the box's facts and what its path does differently, and reads back what
// happened.
//
// One transaction of the shared connection: the header's lock, the box
// rows (a hook rack's further boxes with new numbers), the rack, the pallet a
// box goes onto and the pallet it fills; a box the database refuses as
// recorded already is refused with the path's own message. By the path's
// rule an error takes everything back, or keeps (commits) the pieces of a
// hook rack recorded before it. The caller holds a TMensagensAdiadas scope
// around the call: the messages raised inside are kept until it shows them.
//
// What belongs to the station's form (its palletizing frame, its RFID tag,
// the label request, sounds) comes in as steps the recording calls at their
// place in the order of each box.

#include <QString>
#include <functional>
#include <vector>

class TQuery;

#include "reception/GravacaoRecepcaoComum.h"
#include "reception/caixa/CaixaRecebida.h"

namespace gravacao_caixa {

// How the header is locked before the first box.
enum class TTrava {
  // The box path's: the box table only (stations record side by side), the
  // document's expected box, and the first box's guard by product and number
  // with its row's identifier in the same statement; a hook rack's further
  // numbers are checked one by one.
  Caixas,
  // The header's row (recordings of one reception take turns).
  Cabecalho,
  // The header's row, with the first box's number guarded whatever the product.
  CabecalhoNumero,
};

// What differs by path.
struct TPolitica {
  TTrava trava = TTrava::Caixas;
  double idEsperada = 0;  // Caixas: the document's expected box found untaken (0: none)
  // Cabecalho: the supplier barcode recorded once per plant (empty: may repeat).
  QString etiquetaFornecedorUnica;
  // An error keeps (commits) the pieces recorded before it; a rack left with
  // none is not kept, and one that stopped part way counts only its pieces.
  bool guardaPecasAnteriores = false;
  // The commit's answer lost: read the box again on a new connection.
  bool confereAoPerderCommit = false;
  // A box the database refuses as recorded already says `jaRecepcionada`
  // (without it: the failure's own message).
  bool avisaDuplicada = true;
  // The path's barcode message, kept until the scope shows it.
  void (*aviso)(const QString& texto, int tamanho) = nullptr;
  QString jaRecepcionada;
  // Further box numbers: the sequence padded to `largura`, ending in the
  // company code; a number that does not fit says so in a message of its own
  // (`falhaNumeroComAviso`) or fails the recording.
  QString codigoEmpresa;
  int largura = 0;
  bool falhaNumeroComAviso = false;
  // A box without a number of its own (a supplier's) takes the sequence with
  // the company code, unpadded.
  bool numeraPelaSequencia = false;
  // A rack whose last piece takes what the others left of `pesoTotal`
  // (no rounding; 0: not weighed, every piece keeps the box's weight);
  // `pesoTotalLongo` keeps the stock-return form's arithmetic.
  bool restoNaUltima = false;
  long double pesoTotal = 0;
  bool pesoTotalLongo = false;
};

// The station's steps, called at their place for each box; any may be empty.
struct TPassos {
  // Before the first box's guard: the hook rack (its id, 0: none).
  std::function<double()> criaGancheira;
  // The palletizing frame's pallet for the box (0: none).
  std::function<double()> pallet;
  // Right after the box row: what the path does next (tag, label, ...).
  std::function<void(double idItem, double idGancheira)> aposLinha;
  // The pallet the box filled, closed now (true when it closed).
  std::function<bool(double idPallet)> encerraPallet;
  // Last of each box (its label, automatic palletizing, sound).
  std::function<void(double idItem, double idGancheira)> aposCaixa;
  // Inside the transaction after the last box (a rack's label).
  std::function<void(double idGancheira, double idItem)> fim;
};

// What happened.
struct TResultado {
  bool gravou = false;     // committed (with the pieces kept before an error)
  bool falhou = false;     // something went wrong (refused, or failed)
  bool recusada = false;   // refused with its own message, nothing kept
  QString recusa;          // that message
  int recusaTamanho = 0;
  int gravadas = 0;        // box rows kept
  std::vector<double> idsItens;  // the rows written, in order (kept when gravou)
  double idGancheira = 0;  // the rack kept (0: none)
  std::vector<double> palletsEncerrados;  // pallets closed, kept
  double idItem() const { return idsItens.empty() ? 0 : idsItens.back(); }
};

// The row columns every path takes from the box's facts: product, pieces,
// weight, production date, destination, tares, label language, slaughter
// date and trace. The path adds its own (warehouse, entry form, ...).
recepcao_produto::TLinhaCaixa LinhaDaCaixa(const leitura_caixa::TCaixaRecebida& caixa);

// Records `caixa.etiquetas` boxes of header `modelo.idRecepcao` (the first
// numbered `caixa.numeroCaixa`, or by the sequence), each row `modelo` with
// its identifier, number, weight, rack and pallet, through `insert` (the
// box-row insert, prepared once and kept by the caller between boxes).
// Runs on the "Data_Base" connection in its open transaction (one is
// started when none is) and ends it.
TResultado GravaCaixas(TQuery& insert, const leitura_caixa::TCaixaRecebida& caixa,
                       const recepcao_produto::TLinhaCaixa& modelo, const TPolitica& politica, const TPassos& passos);

// The label request of a recorded box or hook rack: asked for inside
// GravaCaixas, it starts once the recording's boxes are known to be in (its
// commit answered, or the box was read again after a lost answer and found)
// and is dropped when the recording is taken back or cannot be told;
// asked for elsewhere, the label job holds it until an open transaction
// ends, or starts it at once.
struct TEtiquetaCaixa {
  double idLayout = 0;  // the box label's layout (0: none set up)
  QString porta;
  Variant empresa;
  bool usaSpool = false;
  bool imprimeTesteira = true;
  QString semLote;  // said when the box has no lot (its product has no barcode)
  void (*aviso)(const QString& texto, int tamanho) = nullptr;  // the path's message, kept
};
// The box's label, by its lot's number and language; a box without a lot or
// a layout not set up says so and asks for nothing.
void PedeEtiquetaCaixa(double idItem, const TEtiquetaCaixa& etiqueta);
// The hook rack's label, of the production parameters' rack layout
// (`layoutGancheira`); a layout not set up says so.
void PedeEtiquetaGancheira(double idGancheira, double layoutGancheira, const TEtiquetaCaixa& etiqueta);

// Automatic palletizing: puts the recorded box on the reception pallet of the
// parameters (inside the recording's transaction). A box whose lot is not
// found, shipped or cancelled, a pallet not found or unaddressed no more, a
// product the pallet does not take (nor its similar), or a pallet of another
// sales order says why through the path's message (size 22), and the box
// stays recorded off the pallet.
void PaletizaNaRecepcao(double idItem, double idPalletRecepcao, void (*aviso)(const QString& texto, int tamanho));

// The receptions holding a supplier barcode already (the first), or empty:
// "Etiqueta informada já foi lida na Recepção: N!".
QString EtiquetaFornecedorLidaEm(const QString& etiqueta);

}  // namespace gravacao_caixa
