#pragma once
// Text and date routines used to lay out printed documents in fixed columns
// (right alignment, filling, justification, dates in words) and by the
// reception and pallet forms (digits only, character replacement, rounding).
// They keep no state and may be called from any thread. Positions and widths
// count UTF-16 characters, as the printed layouts do; a "blank" is the space
// character only (tabs are ordinary characters).

#include <QChar>
#include <QString>
#include <cstdint>

#include "platform/rtl/DateUtils.h"

// The components of a date and time, in this order.
struct TDataHora {
  std::uint16_t Ano = 0;
  std::uint16_t Mes = 0;
  std::uint16_t Dia = 0;
  std::uint16_t Hora = 0;
  std::uint16_t Minuto = 0;
  std::uint16_t Segundo = 0;
  std::uint16_t Milissegundo = 0;

  bool operator==(const TDataHora&) const = default;
};

// The digits "0" to "9" of the text, in order.
QString SomenteNumeros(const QString& texto);

// Blanks for (largura - length of the text as given), then the trimmed text:
// a text with no surrounding blanks comes out exactly `largura` long; a longer
// one comes out whole.
QString AlinharDireita(const QString& texto, int largura);

// The text without its leading and trailing blanks.
QString TrimCompleto(const QString& texto);

// The character `quantidade` times; empty for 0 or less.
QString ReplicarCaractere(QChar caractere, int quantidade);

// The text `quantidade` times; empty for 0 or less.
QString ReplicarTexto(const QString& texto, int quantidade);

// "Janeiro" to "Dezembro"; empty for a month outside 1 to 12.
QString MesExtenso(int mes);

// The Gregorian year, month and day and the hour, minute, second and
// millisecond of a date-time.
TDataHora DecodificarDataHora(TDateTime dataHora);

// The text with every `de` replaced by `para`.
QString TrocarCaractere(const QString& texto, QChar de, QChar para);

// The text cut to `largura`, or widened to it by widening its gaps one blank
// each from left to right, the rest going in front of the character after the
// last gap. A text without blanks shorter than the width comes back unchanged.
QString JustificarTexto(const QString& texto, int largura);

// The number rounded to `decimais` decimals, ties to the even neighbour.
double ArredondarDecimais(std::uint8_t decimais, double numero);
