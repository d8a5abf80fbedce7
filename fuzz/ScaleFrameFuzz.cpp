// Fuzzing the generic scale parser: any settings and any received text. The
// weight field must read exactly as the workstation's steps give it (drop
// the line breaks, take the field, drop the first comma and the first point,
// check the digits, convert in the workstation's format), processing must
// never fail, and the TCP buffer must stay bounded.

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "devices/U_RotinaBalanca.h"
#include "framework/Rotinas.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The steps as written, with copies.
bool ReferenceWeight(const QString& frame, int start, int length, int decimals, long double& weight) {
  QString f = frame;
  f.remove(u'\r');
  f.remove(u'\n');
  QString field = length > 0 ? f.mid(qMax(start, 1) - 1, length) : QString();
  const qsizetype comma = field.indexOf(u',');
  if (comma >= 0) field.remove(comma, 1);
  const qsizetype point = field.indexOf(u'.');
  if (point >= 0) field.remove(point, 1);
  QString check = field;
  const qsizetype more = check.indexOf(u'.');
  if (more >= 0) check.remove(more, 1);
  check.remove(u' ');
  if (SomenteNumeros(field) != check) return false;
  double value = 0;
  if (!TryStrToFloat(field, value)) return false;
  weight = (long double)value / powl(10.0L, decimals);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  TBalanca b;
  b.FPosicaoCaracterEstabilizacao = std::int16_t(int(data[0] % 40) - 2);
  b.FPosicaoInicioPeso = std::int16_t(int(data[1] % 40) - 2);
  b.FTamanhoPeso = std::int16_t(int(data[2] % 24) - 2);
  b.FCasasDecimaisPeso = std::int16_t(data[3] % 6);
  b.FUtilizaEstabilizacaoBalanca = std::int16_t(data[4] % 3);
  b.FQuantidadeVerificacoesPeso = std::int16_t(data[4] / 3 % 4);
  b.FUtilizaProtocoloPrt1 = data[5] & 1;
  b.FTamanhoBuffer = std::int16_t(data[5] >> 1 & 31);
  b.FCaracterInicioString = data[6] % 4;
  b.FCaracterPesoEstavel = QString(QChar(u'S'));
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data + 8), qsizetype(size - 8));

  // Every piece of the text, as frames and as TCP reads.
  const int piece = 1 + data[7] % 40;
  for (qsizetype at = 0; at < text.size(); at += piece) {
    const QString chunk = text.mid(at, piece);
    const long double previous = b.FPeso;
    b.processarString(chunk);
    if (b.FTamanhoBuffer > 0 && chunk.size() != b.FTamanhoBuffer) {
      if (b.FPeso != previous || b.FStringProcessada) std::abort();
    } else {
      long double mine = 0;
      const bool ok = LerCampoPeso(chunk, b.FPosicaoInicioPeso, b.FTamanhoPeso, b.FCasasDecimaisPeso, mine);
      long double reference = 0;
      if (ReferenceWeight(chunk, b.FPosicaoInicioPeso, b.FTamanhoPeso, b.FCasasDecimaisPeso, reference)) {
        if (!ok) std::abort();
        if (std::fabs(double(mine - reference)) > 1e-9 * std::fabs(double(reference)) + 1e-12) std::abort();
      } else if (ok) {
        std::abort();
      }
      if (!b.FStringProcessada || b.FPeso != (ok ? mine : previous) || b.FPesoAnterior != b.FPeso) std::abort();
      if (b.FUtilizaProtocoloPrt1 && !b.FPesoEstavel) std::abort();
    }
    const QString frame = b.geraStringLeitura(chunk);
    const int n = b.FTamanhoBuffer > 0 ? b.FTamanhoBuffer : 25;
    if (!frame.isEmpty() && frame.size() != n) std::abort();
    if (b.FStringSerial.size() > 200) std::abort();
  }
  return 0;
}
