#include "devices/U_RotinaBalanca.h"

#include <cfloat>
#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace {
// 10 to the power n in extended precision; a table for the decimals scales use.
long double PotenciaDez(int n) {
  static constexpr long double tabela[] = {1e0L, 1e1L, 1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                           1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
  return n >= 0 && n <= 18 ? tabela[n] : powl(10.0L, n);
}
bool EhQuebraLinha(char16_t c) { return c == u'\r' || c == u'\n'; }
bool EhDigito(char16_t c) { return c >= u'0' && c <= u'9'; }
}  // namespace

TBalanca::TBalanca() { FStringSerial.reserve(256); }

// The field is the `tamanho` characters at `inicio` (1-based, as the
// runtime's Copy: a start before 1 counts as 1) of the frame without its line
// breaks. Its first comma and then its first point are dropped; what is left
// must be digits and blanks with at most one more point (else it is no
// weight), and it must convert as a number in the workstation's format: no
// blank inside, the point only as the decimal separator. All of it in one
// pass over the frame, without a copy.
bool LerCampoPeso(const QString& frame, int inicio, int tamanho, int decimais, long double& peso) {
  if (inicio < 1) inicio = 1;
  const char16_t decimal = FormatSettings().DecimalSeparator.unicode();
  bool virgulaRemovida = false, pontoRemovido = false, pontoExtra = false;
  bool algumDigito = false, algumSinal = false, brancoDepois = false, brancoInterno = false;
  long double inteiro = 0, fracao = 0, escala = 1;
  int posicao = 0, lidos = 0;
  for (const QChar qc : frame) {
    const char16_t c = qc.unicode();
    if (EhQuebraLinha(c)) continue;
    if (++posicao < inicio) continue;
    if (lidos++ >= tamanho) break;
    if (c == u',' && !virgulaRemovida) {
      virgulaRemovida = true;
    } else if (c == u'.' && !pontoRemovido) {
      pontoRemovido = true;
    } else if (c == u' ') {
      brancoDepois = algumSinal;
    } else if (EhDigito(c) || (c == u'.' && !pontoExtra)) {
      if (brancoDepois) brancoInterno = true;
      algumSinal = true;
      if (c == u'.') {
        pontoExtra = true;
      } else if (pontoExtra) {
        escala /= 10;
        fracao += (c - u'0') * escala;
        algumDigito = true;
      } else {
        inteiro = inteiro * 10 + (c - u'0');
        algumDigito = true;
      }
    } else {
      return false;  // a sign, a letter, a second comma, a third point
    }
  }
  if (!algumDigito || brancoInterno || (pontoExtra && decimal != u'.')) return false;
  const long double numero = inteiro + fracao;
  if (double(numero) > DBL_MAX) return false;
  peso = numero / PotenciaDez(decimais);
  return true;
}

void TBalanca::processarString(const Variant& stringBalanca) {
  if (stringBalanca.IsString()) {
    processarString(stringBalanca.AsString());
    return;
  }
  processarString(stringBalanca.IsClear() ? QString() : stringBalanca.AsString());
}

void TBalanca::processarString(const QString& frame) {
  FStringProcessada = false;
  if (FTamanhoBuffer > 0 && frame.size() != FTamanhoBuffer) {
    FPeso = FPesoAnterior;
    FPesoEstavel = FPesoEstavelAnterior;
    return;
  }
  long double peso = 0;
  FPeso = LerCampoPeso(frame, FPosicaoInicioPeso, FTamanhoPeso, FCasasDecimaisPeso, peso) ? peso : FPesoAnterior;
  // An unreadable field repeats the previous weight, and so counts as a repeat.
  if (FPeso == FPesoAnterior)
    ++QuantidadeVezesPesoVerificado;
  else
    QuantidadeVezesPesoVerificado = 0;

  // The stability character, as the runtime's Copy(frame, position, 1) gives it.
  const int posicao = FPosicaoCaracterEstabilizacao < 1 ? 1 : FPosicaoCaracterEstabilizacao;
  const QStringView caractere = posicao <= frame.size() ? QStringView(frame).mid(posicao - 1, 1) : QStringView();
  if (FUtilizaEstabilizacaoBalanca == 1 && caractere == FCaracterPesoEstavel)
    FPesoEstavel = true;
  else if (FUtilizaEstabilizacaoBalanca != 0)
    FPesoEstavel = false;
  else
    FPesoEstavel = QuantidadeVezesPesoVerificado >= FQuantidadeVerificacoesPeso;
  if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0) FPesoEstavel = false;
  if (FUtilizaProtocoloPrt1) FPesoEstavel = true;

  FPesoAnterior = FPeso;
  FPesoEstavelAnterior = FPesoEstavel;
  FStringProcessada = true;
}

QString TBalanca::CortarQuadro() {
  const int n = FTamanhoBuffer > 0 ? FTamanhoBuffer : 25;
  if (FStringSerial.size() < n) return {};
  const qsizetype p = FStringSerial.indexOf(QChar(char16_t(FCaracterInicioString)));
  if (p < 0) return {};
  if (FStringSerial.size() - (p + 1) < n) {
    FStringSerial.remove(0, p);
    return {};
  }
  QString frame = FStringSerial.mid(p + 1, n);
  FStringSerial.remove(0, p + 1 + n);
  return frame;
}

void TBalanca::LimitarStringSerial() {
  if (FStringSerial.size() > 200) FStringSerial.remove(0, FStringSerial.size() - 200);
}

QString TBalanca::geraStringLeitura(const QString& str) {
  FStringSerial += str;
  QString frame = CortarQuadro();
  LimitarStringSerial();
  return frame;
}

QStringList TBalanca::geraStringsLeitura(const QString& str) {
  FStringSerial += str;
  QStringList frames;
  for (QString frame = CortarQuadro(); !frame.isEmpty(); frame = CortarQuadro()) frames << frame;
  LimitarStringSerial();
  return frames;
}
