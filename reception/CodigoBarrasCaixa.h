#pragma once
// The internal box-label barcode, as pure functions with no database and no
// screen: building it from a weighing, checking a read one against the
// barcode layout rows of its length, and cutting a barcode into its fields by
// those rows.
//
// The internal barcode (reception form, company code empty / set):
//   box number   8 / 11 digits, zero-padded (the last 3 of 11 are the company code)
//   product EAN  13 digits, zero-padded on the left
//   net weight   7 digits, whole grams
//   decimals     "3"
//   date         reception date "YYMMDD"
//   fixed        "01"
//   end mark     "A" (38 / 41 characters in all)
// The stock-return form builds it without the end mark and with the EAN as
// read (trimmed, not padded).

#include <QDate>
#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace codigo_barras_caixa {

// Field names of the layout rows (COLUNA_RELACIONADA).
inline constexpr const char* kNumeroCaixa = "NUMERO_CAIXA";
inline constexpr const char* kCodigoFabrica = "CODIGO_FABRICA";
inline constexpr const char* kEan13 = "EAN13";
inline constexpr const char* kPesoLiquido = "PESO_LIQUIDO";
inline constexpr const char* kNumeroDecimais = "NUMERO_DECIMAIS";

// Font size of the layout-check message in the standard message form.
inline constexpr int kTamanhoFonteVerificacao = 19;

// Largest net weight a barcode carries is below this (kg): 7 digits of grams.
inline constexpr double kPesoMaximo = 10000.0;

// One layout row: a field's name, its first character (from 1) and width.
struct LinhaLayout {
  QString coluna;
  int posicao = 0;
  int qtdDigitos = 0;
};
using Layout = std::vector<LinhaLayout>;

// The first row of a field (name compared as stored, upper case); null when
// the layout has none.
const LinhaLayout* Linha(const Layout& layout, const QString& coluna);

// ---------------------------------------------------------------- building

struct CaixaInterna {
  QString numeroCaixa;  // digits only; up to 8 (company code empty) or 11 (set)
  QString ean;          // digits only, up to 13
  double pesoLiquido = 0;  // kg, above 0 and below kPesoMaximo
  QDate dataRecepcao;
};

struct OpcoesMontagem {
  bool marcaFinal = true;    // append the end mark "A"
  bool eanComoLido = false;  // the EAN trimmed as read instead of padded to 13
};
// The stock-return form's barcode: no end mark, EAN as read.
inline OpcoesMontagem FormaRetornoEstoque() { return OpcoesMontagem{false, true}; }

struct Montagem {
  QString codigo;  // the barcode; empty when refused
  QString erro;    // why it was refused; empty when built
  bool Ok() const { return erro.isEmpty(); }
};

// Builds the barcode. codigoEmpresa is the box-number company code (empty or
// three characters): set, the box number takes 11 digits, else 8. Refuses
// (builds nothing) a weight not above 0 or not below 10,000 kg (also after
// rounding to grams), a box number or EAN that is empty, not all digits or
// longer than its field, and an invalid date or one before year 1.
Montagem MontaCodigoBarras(const CaixaInterna& caixa, const QString& codigoEmpresa,
                           const OpcoesMontagem& opcoes = OpcoesMontagem());

// Width of the box number in the internal barcode: 11 with a company code, else 8.
int LarguraNumeroCaixa(const QString& codigoEmpresa);

// Widest box number the box rows and lots store (their NUMERO_CAIXA column).
inline constexpr int kLarguraMaximaNumeroCaixa = 30;

// A further box number drawn from the box-number sequence: the value as a
// plain number followed by the company code, zero-padded to `largura`.
// Empty when the value is not above 0, the number comes out wider than
// `largura`, or `largura` (a layout row's width) is wider than a box number
// is stored.
QString NovoNumeroCaixa(qint64 sequencia, const QString& codigoEmpresa, int largura);

// ---------------------------------------------------------------- layout check

enum class ResultadoVerificacao {
  NaoVerificado,  // not a 38/41-character text ending in "A": left as it is
  Aprovado,       // the layout agrees: `texto` is the text without its end mark
  Recusado,       // `mensagem` is the whole message to show, `motivo` its step's text
};

struct Verificacao {
  ResultadoVerificacao resultado = ResultadoVerificacao::NaoVerificado;
  QString texto;     // trimmed input (skipped) or without its end mark (passed)
  int tamanho = 0;   // L: the length without the end mark (37 or 40) when checked
  QString motivo;    // the failing step's text
  QString mensagem;  // "Parâmetro de Código de Barras de L posições inválido!\r" + motivo
};

// The layout rows of one barcode length (CAMPO_CHAVE), all fields.
using BuscaLayout = std::function<Layout(int tamanho)>;

// Whether the check runs on this text: trimmed, 38 or 41 characters, last "A".
bool VerificacaoAplicavel(const QString& texto);

// The layout check of an internal barcode read or built on the reception form.
Verificacao VerificaLayout(const QString& texto, const BuscaLayout& linhas, const QString& codigoEmpresa);

// The "no layout" text for a length.
QString TextoSemLayout(int tamanho);

// ---------------------------------------------------------------- cutting

struct Campo {
  int posicao = 0;  // first character, from 1
  int largura = 0;  // width; for NUMERO_CAIXA with the company code set and a
                    // CODIGO_FABRICA row, the two widths added
  QString valor;    // the characters there (shorter than largura when the text ends first)
  bool Completo() const { return valor.size() == largura; }
};

// Each field of the layout cut out of the text (as Copy does: a position
// below 1 counts from 1, a negative width gives nothing). The first row of a
// name counts.
std::map<QString, Campo> CortaCampos(const QString& texto, const Layout& layout, const QString& codigoEmpresa);

// The box number field alone (NUMERO_CAIXA with CODIGO_FABRICA's width added
// when the company code is set); false when the layout has no NUMERO_CAIXA.
bool CortaNumeroCaixa(const QString& texto, const Layout& layout, const QString& codigoEmpresa, Campo& campo);

// ---------------------------------------------------------------- numeric fields

// A field of the barcode refused: the whole message and its font size in the
// standard message form.
struct CampoRecusado {
  QString coluna;  // the field; empty when none is refused
  QString mensagem;
  int tamanho = 0;
  bool Recusado() const { return !coluna.isEmpty(); }
};

// The fields a layout reads as numbers (the weight's decimals, the weight,
// the pieces, the three tares and the production date) hold digits only: the
// first that holds anything else, in that order, is refused with the message
// the box path gives for that field, so that "0012A45" is never read as a
// weight. The decimals are one number from 0 to 9. A field without a position
// (or, but for the decimals, without a width) is not read and not checked.
// The box number and the EAN are matched as text (other layouts' box numbers
// hold letters); an internal label's text (`tamanhoInterno`: its length, 37
// or 40, the end mark removed) is digits throughout, and they are checked
// first, with the box number's and the EAN's messages.
CampoRecusado VerificaCamposNumericos(const std::map<QString, Campo>& campos, int tamanhoInterno = 0);

// The decimals of the barcode's weights: the NUMERO_DECIMAIS field's number
// (as VerificaCamposNumericos lets it pass), or `padrao` when the layout has
// no such field, it has no position or it holds no such number.
int DecimaisDoPeso(const std::map<QString, Campo>& campos, int padrao);

}  // namespace codigo_barras_caixa
