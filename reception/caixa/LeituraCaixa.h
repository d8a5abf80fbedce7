#pragma once
// Reading one box's barcode, without a form: the barcode layouts of a
// reading (each length's rows read once, however many steps ask for them),
// and what the detail form's box path takes from an internal barcode of a
// box the plant does not list (number, EAN, weight, pieces, tares, date).
//
// The refusals come back as values (TRecusa); the form shows them, in the
// order its checks run.

#include <QString>
#include <map>
#include <optional>
#include <utility>

#include "platform/rtl/Variant.h"
#include "reception/CodigoBarrasCaixa.h"

namespace leitura_caixa {

// The control a refusal sends the operator to (none: the form's own next
// reading).
enum class TFoco { Nenhum, DataValidade, NumeroLote, Idioma, CodigoBarras };

// A refused box: the whole message and its font size in the standard
// message form, the control to focus, and whether the reading is kept while
// the operator fills it in; empty when nothing is refused.
struct TRecusa {
  TRecusa() = default;
  TRecusa(QString texto, int tamanhoFonte, TFoco controle = TFoco::Nenhum, bool mantem = false)
      : mensagem(std::move(texto)), tamanho(tamanhoFonte), foco(controle), mantemEntrada(mantem) {}
  QString mensagem;
  int tamanho = 0;
  TFoco foco = TFoco::Nenhum;
  bool mantemEntrada = false;
  bool Recusada() const { return !mensagem.isEmpty(); }
};

// A text holding a control character (a NUL, a line break inside, ESC...)
// is no barcode: a reader's noise never reaches the box lookups. Its
// refusal, in the font size of the path that reads it.
bool TemControle(const QString& texto);
TRecusa RecusaControle(int tamanho);
// A reader's packet of a length without layout rows.
TRecusa RecusaSemLayoutLeitor(int tamanhoTexto);

// The barcode layouts of one reading (a barcode, or a pallet's boxes): the
// rows of a length are read from the database the first time a step asks for
// them and answered from memory after that. A layout changed while a box is
// read is seen by the next reading.
//
// Given the reception's header, the first layout read also brings the
// header's closing stamp as stored, for the box checks' early refusal of a
// reception closed at another station (the recording reads it again under
// its lock, which is what keeps a closed reception closed).
class TLayoutsDaLeitura {
 public:
  TLayoutsDaLeitura() = default;
  explicit TLayoutsDaLeitura(const Variant& idRecepcao) : idRecepcao_(idRecepcao) {}
  // All rows of the length, in their key order (empty when it has none).
  const codigo_barras_caixa::Layout& De(int tamanho);
  // The header's closing stamp read with a layout (null: open); none when no
  // layout was read with it.
  const std::optional<Variant>& Encerramento() const { return encerramento_; }

 private:
  std::map<int, codigo_barras_caixa::Layout> lidos_;
  Variant idRecepcao_;
  std::optional<Variant> encerramento_;
};

// A field of the barcode by its first layout row, as the detail form's box
// path reads one: a row without a position or a width reads nothing.
struct TCampoBarra {
  int posicao = 0;
  int largura = 0;
  QString valor;
};
// False when the layout has no row of the field.
bool CampoDaBarra(const QString& texto, const codigo_barras_caixa::Layout& layout, const char* coluna, TCampoBarra& campo);

// The box number of a barcode by the layout of its length (with the company
// code's own row when the code is set): refused when the layout has no box
// number ("Problemas ao pegar o número da caixa...") or the text is too short
// for it ("Número da caixa (...) inválido!...").
struct TNumeroCaixa {
  QString numero;
  int largura = 0;
};
TRecusa NumeroDaCaixa(const QString& texto, const codigo_barras_caixa::Layout& layout, const QString& codigoEmpresa,
                      TNumeroCaixa& numero);

// A tare read from the barcode: absent (the layout has no readable field:
// the caller's default counts), a value, or a field that holds no number.
struct TTaraBarra {
  enum Estado { Ausente, Lida, Invalida } estado = Ausente;
  double valor = 0;
};

// What an unlisted box's barcode says, each value as the detail form's box
// path reads it: the weight divided by the decimals (0 when unreadable), the
// pieces (1 when the layout gives none), the three tares, the production
// date (none without a field; `dataInvalida` when its digits make no date).
struct TBarraCaixa {
  QString ean;  // trimmed; empty when the layout has no EAN row
  bool temEan = false;
  double peso = 0;
  double pecas = 1;
  TTaraBarra taraEmbalagem, taraCaixa, taraTotal;
  bool temDataProducao = false;
  bool dataInvalida = false;
  double dataProducao = 0;
};
TBarraCaixa LeBarraCaixa(const QString& texto, const codigo_barras_caixa::Layout& layout, int decimais);

}  // namespace leitura_caixa
