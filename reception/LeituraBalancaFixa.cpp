/*
 * Turns the text of one scale frame into a status character, a weight and a validity flag. Ler
 * finds the start character, picks the field positions by model and cuts the fields with 1-based
 * helpers. TOLEDO and LIDER fields then go through the shared number parser, while DIGITRON
 * gathers its digits itself. A cut outside the frame gives an empty view or a null character, and
 * unreadable text becomes weight 0, so the model branches need no bounds checks of their own.
 */
#include "reception/LeituraBalancaFixa.h"

#include <cmath>

namespace leitura_balanca_fixa {

namespace {

long double FixaPotenciaDez(int n) {
  static constexpr long double tabela[] = {1e0L, 1e1L, 1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                           1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
  // Exponents outside the table go to powl; a negative one gives a fraction, so dividing by it
  // multiplies.
  return n >= 0 && n <= 18 ? tabela[n] : powl(10.0L, n);
}

// Copy(s, inicio, n) of the runtime: 1-based, a start before 1 counts as 1.
QStringView FixaCopia(QStringView s, qsizetype inicio, qsizetype n) {
  if (inicio < 1) inicio = 1;
  if (n <= 0 || inicio > s.size()) return {};
  return s.mid(inicio - 1, std::min(n, s.size() - (inicio - 1)));
}

QChar FixaCaracter(QStringView s, qsizetype posicao) {
  return posicao >= 1 && posicao <= s.size() ? s.at(posicao - 1) : QChar();
}

// `ponto` also reads as the separator (a point the scale sends where the
// workstation writes its own separator).
bool FixaNumero(QStringView texto, QChar separador, QChar ponto, int decimais, double& valor) {
  texto = texto.trimmed();
  if (texto.isEmpty()) return false;
  long double mantissa = 0;
  int casas = 0;
  bool digito = false, separadorVisto = false;
  for (const QChar ch : texto) {
    const char16_t u = ch.unicode();
    if (u >= u'0' && u <= u'9') {
      mantissa = mantissa * 10 + (u - u'0');
      if (separadorVisto) ++casas;
      digito = true;
    } else if ((ch == separador || ch == ponto) && !separadorVisto) {
      separadorVisto = true;
    } else {
      return false;
    }
  }
  if (!digito) return false;
  // Typed decimals and implied ones add up: "12,34" with decimais 1 gives 1234 / 100 / 10 = 1.234.
  const long double v = mantissa / FixaPotenciaDez(casas) / FixaPotenciaDez(decimais);
  // Tested after narrowing, since a long double can be finite and still overflow a double; valor
  // stays untouched on failure.
  if (!std::isfinite(double(v))) return false;
  valor = double(v);
  return true;
}

double FixaPeso(QStringView texto, const Configuracao& c, QChar ponto = QChar()) {
  double v = 0;
  // A null ponto must not reach the parser, where a NUL in the text would match it as a separator.
  return FixaNumero(texto, c.separadorDecimal, ponto.isNull() ? c.separadorDecimal : ponto, c.numeroDecimais, v) ? v : 0;
}

}  // namespace

bool LerNumero(QStringView texto, QChar separador, int decimais, double& valor) {
  return FixaNumero(texto, separador, separador, decimais, valor);
}

QStringView UltimoValor(QChar inicio, QChar fim, QStringView texto) {
  QStringView resultado;
  for (;;) {
    const qsizetype i = texto.indexOf(inicio);
    if (i < 0) break;
    // Searching from i + 1 lets the same character serve as both start and end.
    const qsizetype f = texto.indexOf(fim, i + 1);
    if (f < 0) break;
    resultado = texto.mid(i + 1, f - i - 1);
    texto = texto.mid(f + 1);
  }
  return resultado;
}

Leitura Ler(QStringView modelo, QStringView frame, const Configuracao& c) {
  Leitura r;
  const QChar inicio = QChar(char16_t(c.caracterInicio & 0xFFFF));
  // P, 1-based; 0 when the frame has no start character.
  const qsizetype p = c.caracterInicio == 0 ? 0 : frame.indexOf(inicio) + 1;
  const bool digitron = modelo == u"DIGITRON";
  // A start character in the frame's last position has nothing after it, so it does not count.
  r.valida = digitron || (p > 0 && p < frame.size());
  if (!r.valida) return r;
  if (modelo == u"TOLEDO") {
    // With the start character at p = 1, the status is character 3 and the weight characters 5 to
    // 10.
    r.status = FixaCaracter(frame, p + 2);
    r.peso = FixaPeso(FixaCopia(frame, p + 4, 6), c);
  } else if (modelo == u"LIDER") {
    const QStringView valor = UltimoValor(inicio, QChar(char16_t(c.caracterFim & 0xFFFF)), frame);
    // The frame stays valid here, with a null status and weight 0.
    if (valor.isEmpty()) return r;
    r.status = valor.back();
    // The value up to its status; the scale's point stands for the
    // workstation's decimal separator.
    r.peso = FixaPeso(valor.left(valor.indexOf(r.status)), c, u'.');
  } else if (digitron) {
    r.status = FixaCaracter(frame, c.posicoesInicioEstab);
    // Position 1 is the start character itself: in "ab#123" with start '#', weight start 2 and
    // length 3 cut "123". Without a start character p is 0, and the cut runs over the whole frame.
    const QStringView campo = FixaCopia(FixaCopia(frame, p, frame.size()), c.posicoesInicioPeso, c.tamanhoString).trimmed();
    // Digits only: whatever else the field holds is dropped.
    long double mantissa = 0;
    bool digito = false;
    for (const QChar ch : campo)
      if (ch.unicode() >= u'0' && ch.unicode() <= u'9') {
        mantissa = mantissa * 10 + (ch.unicode() - u'0');
        digito = true;
      }
    const long double v = mantissa / FixaPotenciaDez(c.numeroDecimais);
    r.peso = digito && std::isfinite(double(v)) ? double(v) : 0;
  } else {
    // The start character check alone had already marked an unknown model's frame as valid.
    r.valida = false;
  }
  return r;
}

}  // namespace leitura_balanca_fixa
