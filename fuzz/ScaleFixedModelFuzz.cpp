// Fuzzing the fixed scale models' frame reader: any model, settings and
// text. Reading never fails; a frame that does not count gives no weight and
// no status; a weight is finite and never negative; TOLEDO's and LIDER's
// weights match the steps done with copies (cut the text, read it as a
// number in the workstation's format), and the last complete pair of markers
// matches the copying scan.

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/SysUtils.h"
#include "reception/LeituraBalancaFixa.h"

namespace {

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b) + 1e-12; }

// The number as the steps read it: digits and one decimal separator, blanks
// around, converted by the runtime. The reader works in extended precision,
// so a text beyond a double's range before the decimals are applied is left
// unchecked (kOutOfRange).
enum Reference { kNoNumber, kNumber, kOutOfRange };
Reference ReferenceNumber(const QString& text, int decimals, double& value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return kNoNumber;
  int separators = 0, digits = 0;
  for (const QChar c : t) {
    if (c.isDigit() && c.unicode() < 128)
      ++digits;
    else if (c == FormatSettings().DecimalSeparator)
      ++separators;
    else
      return kNoNumber;
  }
  if (digits == 0 || separators > 1) return kNoNumber;
  double v = 0;
  if (!TryStrToFloat(t, v) || !std::isfinite(v)) return kOutOfRange;
  value = v / std::pow(10.0, decimals);
  return kNumber;
}

// The reader's weight against the reference for the text.
void Check(double weight, const QString& text, int decimals) {
  double expected = 0;
  switch (ReferenceNumber(text, decimals, expected)) {
    case kNoNumber:
      if (weight != 0) std::abort();
      break;
    case kNumber:
      if (!Near(weight, expected)) std::abort();
      break;
    case kOutOfRange:
      break;
  }
}

QString ReferencePair(QChar start, QChar end, QString rest) {
  QString result;
  for (;;) {
    const qsizetype i = rest.indexOf(start);
    if (i < 0) break;
    const qsizetype f = rest.indexOf(end, i + 1);
    if (f < 0) break;
    result = rest.mid(i + 1, f - i - 1);
    rest = rest.mid(f + 1);
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  static const char* const models[] = {"TOLEDO", "LIDER", "DIGITRON", "OUTRA"};
  const char* model = models[data[0] % 4];
  leitura_balanca_fixa::Configuracao c;
  c.caracterInicio = data[1] % 4;
  c.caracterFim = data[1] / 4 % 4 + 1;
  c.numeroDecimais = data[2] % 5;
  c.posicoesInicioEstab = int(data[3] % 20) - 2;
  c.posicoesInicioPeso = int(data[4] % 20) - 2;
  c.tamanhoString = int(data[5] % 12) - 2;
  c.separadorDecimal = FormatSettings().DecimalSeparator;
  const QString frame = QString::fromLatin1(reinterpret_cast<const char*>(data + 6), qsizetype(size - 6));

  const auto r = leitura_balanca_fixa::Ler(QString::fromLatin1(model), frame, c);
  if (!std::isfinite(r.peso) || r.peso < 0) std::abort();
  if (!r.valida && (r.peso != 0 || !r.status.isNull())) std::abort();

  const QChar start(char16_t(c.caracterInicio)), end(char16_t(c.caracterFim));
  const qsizetype p = c.caracterInicio == 0 ? 0 : frame.indexOf(start) + 1;
  if (QByteArray(model) != "DIGITRON" && r.valida != (p > 0 && p < frame.size() && QByteArray(model) != "OUTRA"))
    std::abort();
  if (r.valida && QByteArray(model) == "TOLEDO") Check(r.peso, frame.mid(p + 3, 6), c.numeroDecimais);
  if (r.valida && QByteArray(model) == "LIDER") {
    const QString value = ReferencePair(start, end, frame);
    if (!value.isEmpty()) {
      if (r.status != value.back()) std::abort();
      QString text = value.left(value.indexOf(value.back()));
      text.replace(u'.', c.separadorDecimal);
      Check(r.peso, text, c.numeroDecimais);
    } else if (!r.status.isNull() || r.peso != 0) {
      std::abort();
    }
  }
  if (leitura_balanca_fixa::UltimoValor(start, end, frame) != ReferencePair(start, end, frame)) std::abort();
  return 0;
}
