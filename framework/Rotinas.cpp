#include "framework/Rotinas.h"

#include <array>
#include <cmath>

namespace {
constexpr QChar kBlank = u' ';
}

QString SomenteNumeros(const QString& texto) {
  QString digitos;
  digitos.reserve(texto.size());
  for (QChar c : texto)
    if (c >= u'0' && c <= u'9') digitos.append(c);
  return digitos;
}

QString AlinharDireita(const QString& texto, int largura) {
  // The padding is counted on the text as given, before trimming.
  return ReplicarCaractere(kBlank, largura - int(texto.size())) + TrimCompleto(texto);
}

QString TrimCompleto(const QString& texto) {
  qsizetype fim = texto.size();
  while (fim > 0 && texto[fim - 1] == kBlank) --fim;
  qsizetype inicio = 0;
  while (inicio < fim && texto[inicio] == kBlank) ++inicio;
  return texto.mid(inicio, fim - inicio);
}

QString ReplicarCaractere(QChar caractere, int quantidade) {
  return quantidade > 0 ? QString(quantidade, caractere) : QString();
}

QString ReplicarTexto(const QString& texto, int quantidade) {
  return quantidade > 0 ? texto.repeated(quantidade) : QString();
}

QString MesExtenso(int mes) {
  static const std::array<const char16_t*, 12> nomes = {
      u"Janeiro", u"Fevereiro", u"Março",    u"Abril",   u"Maio",     u"Junho",
      u"Julho",   u"Agosto",    u"Setembro", u"Outubro", u"Novembro", u"Dezembro"};
  if (mes < 1 || mes > 12) return QString();
  return QString::fromUtf16(nomes[mes - 1]);
}

TDataHora DecodificarDataHora(TDateTime dataHora) {
  int ano, mes, dia, hora, minuto, segundo, milissegundo;
  DecodeDateTime(dataHora, ano, mes, dia, hora, minuto, segundo, milissegundo);
  return TDataHora{std::uint16_t(ano),    std::uint16_t(mes),     std::uint16_t(dia),
                   std::uint16_t(hora),   std::uint16_t(minuto),  std::uint16_t(segundo),
                   std::uint16_t(milissegundo)};
}

QString TrocarCaractere(const QString& texto, QChar de, QChar para) {
  QString resultado = texto;
  resultado.replace(de, para);
  return resultado;
}

QString JustificarTexto(const QString& texto, int largura) {
  if (texto.size() >= largura) return largura > 0 ? texto.left(largura) : QString();
  if (!texto.contains(kBlank)) return texto;
  QString resultado = texto;
  qsizetype posicao = 0;  // the scan position, 0-based
  for (qsizetype faltam = largura - texto.size(); faltam > 0; --faltam) {
    const qsizetype branco = resultado.indexOf(kBlank, posicao);
    if (branco >= 0) {
      resultado.insert(branco + 1, kBlank);  // this gap widens by one
      posicao = branco + 2;
    } else {
      // Past the last gap: the blanks still missing go in front of the
      // character that followed it.
      resultado.insert(posicao, kBlank);
      ++posicao;
    }
  }
  return resultado;
}

double ArredondarDecimais(std::uint8_t decimais, double numero) {
  // In extended precision, as the workstation's processor computes it: 0.015
  // (stored a little below it) times 100 stays below the tie and gives 0.01,
  // where double arithmetic would land on 1.5 exactly and give 0.02.
  long double potencia = 1.0L;
  for (int i = 0; i < decimais; ++i) potencia *= 10.0L;
  return double(std::nearbyint(static_cast<long double>(numero) * potencia) / potencia);
}
