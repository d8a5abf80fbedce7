#pragma once
// Workstation formats and number conversions with the meaning the system's
// printed documents and screens rely on: FormatFloat's mask language,
// FloatToStr's general form, and the strict StrTo... parsers.

#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "platform/rtl/Exceptions.h"

struct TFormatSettings {
  QChar DecimalSeparator = u',';
  QChar ThousandSeparator = u'.';
  QChar DateSeparator = u'/';
  QChar TimeSeparator = u':';
  QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
  QString ShortTimeFormat = QStringLiteral("hh:nn");
  QString LongTimeFormat = QStringLiteral("hh:nn:ss");
  QString TimeAMString = QStringLiteral("AM");
  QString TimePMString = QStringLiteral("PM");
  QString CurrencyString = QStringLiteral("R$");
  int CurrencyDecimals = 2;
  // Years given with two digits fall within 50 years of the current year.
  int TwoDigitYearCenturyWindow = 50;
  std::array<QString, 12> ShortMonthNames;
  std::array<QString, 12> LongMonthNames;
  std::array<QString, 7> ShortDayNames;  // Sunday first
  std::array<QString, 7> LongDayNames;

  // The workstation's formats: Brazilian Portuguese.
  static TFormatSettings BrazilianPortuguese();
};

// The process-wide workstation formats. Changing them is a start-up matter; label
// jobs only read them.
TFormatSettings& FormatSettings();

// FormatFloat with its mask language: digit placeholders 0 and #, the first "."
// as decimal point, "," anywhere for thousands grouping, E+/E-/e+/e- with up to
// four 0s for the exponent, '...' and "..." literals, and up to three sections
// (positive;negative;zero) separated by ";". Halves round away from zero on the
// value's 18-digit decimal form.
QString FormatFloat(const QString& format, double value, const TFormatSettings& fs = FormatSettings());

// The general form: up to 15 significant digits, scientific when the integer part
// has more than 15 digits or the magnitude is below 0.00001.
QString FloatToStr(double value, const TFormatSettings& fs = FormatSettings());

// Strict parsers: surrounding blanks are allowed; the decimal separator is the
// workstation's; thousands separators are not accepted.
double StrToFloat(const QString& text, const TFormatSettings& fs = FormatSettings());
double StrToFloatDef(const QString& text, double def, const TFormatSettings& fs = FormatSettings());
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& fs = FormatSettings());

// Decimal or hexadecimal ("$1F", "0x1F"), optional sign, 32-bit range.
int StrToInt(const QString& text);
int StrToIntDef(const QString& text, int def);
bool TryStrToInt(const QString& text, int& value);
std::int64_t StrToInt64(const QString& text);
std::int64_t StrToInt64Def(const QString& text, std::int64_t def);
bool TryStrToInt64(const QString& text, std::int64_t& value);

QString IntToStr(std::int64_t value);

// The runtime's Trim: every character up to and including the blank (code
// 0x20 or below: line breaks, tabs, other control characters) goes at both
// ends. QString::trimmed differs: it keeps control characters and also drops
// Unicode blanks such as the no-break space.
QString Trim(const QString& text);
QString FormatCurr(const QString& format, double value, const TFormatSettings& fs = FormatSettings());

// Banker's rounding to an integer, as the runtime's Round does.
std::int64_t Round(double value);
// Truncation toward zero.
std::int64_t Trunc(double value);
