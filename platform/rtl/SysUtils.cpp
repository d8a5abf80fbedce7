#include "platform/rtl/SysUtils.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <cstdlib>
#include <limits>

TFormatSettings TFormatSettings::BrazilianPortuguese() {
  TFormatSettings fs;
  fs.ShortMonthNames = {u"jan"_qs, u"fev"_qs, u"mar"_qs, u"abr"_qs, u"mai"_qs, u"jun"_qs,
                        u"jul"_qs, u"ago"_qs, u"set"_qs, u"out"_qs, u"nov"_qs, u"dez"_qs};
  fs.LongMonthNames = {u"janeiro"_qs, u"fevereiro"_qs, u"março"_qs,    u"abril"_qs,
                       u"maio"_qs,    u"junho"_qs,     u"julho"_qs,    u"agosto"_qs,
                       u"setembro"_qs, u"outubro"_qs,  u"novembro"_qs, u"dezembro"_qs};
  fs.ShortDayNames = {u"dom"_qs, u"seg"_qs, u"ter"_qs, u"qua"_qs, u"qui"_qs, u"sex"_qs, u"sáb"_qs};
  fs.LongDayNames = {u"domingo"_qs,      u"segunda-feira"_qs, u"terça-feira"_qs, u"quarta-feira"_qs,
                     u"quinta-feira"_qs, u"sexta-feira"_qs,   u"sábado"_qs};
  return fs;
}

TFormatSettings& FormatSettings() {
  static TFormatSettings settings = TFormatSettings::BrazilianPortuguese();
  return settings;
}

namespace {

// A non-negative decimal number as digits with the position of the decimal
// point: value = 0.d1d2d3... * 10^point. No leading or trailing zeros; empty
// means zero.
struct Decimal {
  std::string digits;
  int point = 0;

  bool isZero() const { return digits.empty(); }
  QChar at(int i) const { return QLatin1Char(digits[std::size_t(i)]); }
  int size() const { return int(digits.size()); }

  // The value's 18 significant digits, as the runtime's conversion produces them.
  static Decimal of(double value) {
    Decimal d;
    value = std::fabs(value);
    if (value == 0) return d;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 17);
    // buf: "d.ddddddddddddddddde+XX"
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
      if (*p != '.') d.digits.push_back(*p);
    int exp = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, exp);
    d.point = exp + 1;
    d.trim();
    return d;
  }

  void trim() {
    std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) {
      digits.clear();
      point = 0;
      return;
    }
    digits.erase(0, lead);
    point -= int(lead);
    digits.erase(digits.find_last_not_of('0') + 1);
  }

  // Keeps `keep` leading digits, rounding the rest half away from zero.
  void roundToDigits(int keep) {
    if (keep >= size()) return;
    if (keep < 0) {
      digits.clear();
      point = 0;
      return;
    }
    bool up = digits[std::size_t(keep)] >= '5';
    digits.resize(std::size_t(keep));
    if (up) {
      int i = keep - 1;
      while (i >= 0 && digits[std::size_t(i)] == '9') {
        digits[std::size_t(i)] = '0';
        --i;
      }
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++point;
      } else {
        ++digits[std::size_t(i)];
      }
    }
    trim();
  }

  void roundToDecimals(int decimals) { roundToDigits(point + decimals); }

  // Digits of the integer part (empty when below one).
  QString integerPart() const {
    if (point <= 0) return {};
    QString s = QString::fromLatin1(digits.data(), std::min(point, size()));
    while (s.size() < point) s.append(u'0');
    return s;
  }

  // The first `count` digits after the decimal point.
  QString fraction(int count) const {
    QString s;
    s.reserve(count);
    for (int i = 0; i < count; ++i) {
      int idx = point + i;
      s.append(idx >= 0 && idx < size() ? at(idx) : QChar(u'0'));
    }
    return s;
  }
};

QStringList splitSections(const QString& format) {
  QStringList sections;
  QString current;
  QChar quote;
  for (QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      current.append(c);
    } else if (c == u'\'' || c == u'"') {
      quote = c;
      current.append(c);
    } else if (c == u';') {
      sections.append(current);
      current.clear();
    } else {
      current.append(c);
    }
  }
  sections.append(current);
  return sections;
}

struct SectionShape {
  int intPlaceholders = 0;
  int firstIntZero = -1;  // index among the integer placeholders
  bool hasPoint = false;
  int decPlaceholders = 0;
  int lastDecZero = -1;  // index among the decimal placeholders
  bool thousands = false;
  bool scientific = false;
  int exponentZeros = 0;
  bool anyPlaceholder() const { return intPlaceholders + decPlaceholders > 0; }
};

bool isExponentAt(const QString& s, int i) {
  return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

SectionShape scanSection(const QString& s) {
  SectionShape sh;
  QChar quote;
  for (int i = 0; i < s.size(); ++i) {
    QChar c = s[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (sh.scientific) {
      continue;  // everything after the exponent digits is literal
    } else if (c == u'0' || c == u'#') {
      if (sh.hasPoint) {
        if (c == u'0') sh.lastDecZero = sh.decPlaceholders;
        ++sh.decPlaceholders;
      } else {
        if (c == u'0' && sh.firstIntZero < 0) sh.firstIntZero = sh.intPlaceholders;
        ++sh.intPlaceholders;
      }
    } else if (c == u'.') {
      sh.hasPoint = true;
    } else if (c == u',') {
      sh.thousands = true;
    } else if (isExponentAt(s, i) && sh.anyPlaceholder()) {
      sh.scientific = true;
      int j = i + 2;
      while (j < s.size() && s[j] == u'0' && sh.exponentZeros < 4) {
        ++sh.exponentZeros;
        ++j;
      }
      i = j - 1;
    }
  }
  return sh;
}

// Writes `section` for the non-negative value `d` (already rounded as the shape
// requires). `exponent` is used by scientific sections.
QString applySection(const QString& s, const SectionShape& sh, const Decimal& d, int exponent,
                     const TFormatSettings& fs) {
  QString intDigits = sh.scientific ? QString::fromLatin1(d.digits.data(), std::min(std::max(sh.intPlaceholders, 1), d.size()))
                                    : d.integerPart();
  if (sh.scientific) {
    while (intDigits.size() < std::max(sh.intPlaceholders, 1)) intDigits.append(u'0');
    if (d.isZero()) intDigits.clear();
  }
  int required = sh.firstIntZero < 0 ? 0 : sh.intPlaceholders - sh.firstIntZero;
  while (intDigits.size() < required) intDigits.prepend(u'0');

  QString frac;
  if (sh.scientific) {
    int lead = std::max(sh.intPlaceholders, 1);
    for (int i = 0; i < sh.decPlaceholders; ++i) {
      int idx = lead + i;
      frac.append(idx < d.size() ? d.at(idx) : QChar(u'0'));
    }
  } else {
    frac = d.fraction(sh.decPlaceholders);
  }
  int keepFrac = sh.lastDecZero + 1;
  while (frac.size() > keepFrac && frac.endsWith(u'0')) frac.chop(1);

  QString out;
  const int n = intDigits.size();
  int nextInt = 0;  // next integer digit to write
  auto emitIntDigit = [&]() {
    out.append(intDigits[nextInt]);
    ++nextInt;
    int remaining = n - nextInt;
    if (sh.thousands && remaining > 0 && remaining % 3 == 0) out.append(fs.ThousandSeparator);
  };
  int intIndex = 0, decIndex = 0;
  bool pointSeen = false, exponentDone = false;
  QChar quote;
  for (int i = 0; i < s.size(); ++i) {
    QChar c = s[i];
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
      else
        out.append(c);
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (exponentDone) {
      out.append(c);
    } else if (c == u'0' || c == u'#') {
      if (!pointSeen) {
        // The first placeholder takes every digit the mask has no room for.
        int offset = sh.intPlaceholders - n;  // placeholders without a digit
        if (intIndex == 0)
          while (nextInt < -offset) emitIntDigit();
        if (intIndex >= offset && nextInt < n) emitIntDigit();
        ++intIndex;
      } else {
        if (decIndex < frac.size()) out.append(frac[decIndex]);
        ++decIndex;
      }
    } else if (c == u'.') {
      if (!pointSeen) {
        pointSeen = true;
        while (nextInt < n) emitIntDigit();  // a mask with no integer placeholder
        if (!frac.isEmpty()) out.append(fs.DecimalSeparator);
      }
    } else if (c == u',') {
      // grouping flag only
    } else if (sh.scientific && isExponentAt(s, i)) {
      while (nextInt < n) emitIntDigit();
      out.append(c);
      bool plus = s[i + 1] == u'+';
      if (exponent < 0)
        out.append(u'-');
      else if (plus)
        out.append(u'+');
      QString e = QString::number(std::abs(exponent));
      while (e.size() < sh.exponentZeros) e.prepend(u'0');
      out.append(e);
      int j = i + 2, zeros = 0;
      while (j < s.size() && s[j] == u'0' && zeros < 4) {
        ++zeros;
        ++j;
      }
      i = j - 1;
      exponentDone = true;
    } else {
      out.append(c);
    }
  }
  return out;
}

// Masks repeat (a report formats every row with the same few): each thread keeps
// the split and scanned form of the masks it used last.
struct ParsedMask {
  QString format;
  QStringList sections;
  std::vector<SectionShape> shapes;
};

const ParsedMask& parseMask(const QString& format) {
  thread_local std::array<ParsedMask, 8> cache;
  thread_local std::size_t next = 0;
  for (const ParsedMask& m : cache)
    if (!m.sections.isEmpty() && m.format == format) return m;
  ParsedMask& m = cache[next];
  next = (next + 1) % cache.size();
  // A deep copy: a mask written as a literal in a plug-in shares the
  // plug-in's read-only data, which is gone once the plug-in is unloaded
  // while this cache lives on.
  m.format = QString(format.constData(), format.size());
  m.sections = splitSections(m.format);
  m.shapes.clear();
  for (const QString& sec : m.sections) m.shapes.push_back(scanSection(sec));
  return m;
}

QString formatSection(const QString& section, const SectionShape& sh, double value, const TFormatSettings& fs,
                      bool& roundedToZero) {
  Decimal d = Decimal::of(value);
  int exponent = 0;
  if (sh.scientific) {
    int lead = std::max(sh.intPlaceholders, 1);
    d.roundToDigits(lead + sh.decPlaceholders);
    if (!d.isZero()) exponent = d.point - lead;
  } else {
    d.roundToDecimals(sh.decPlaceholders);
  }
  roundedToZero = d.isZero();
  return applySection(section, sh, d, exponent, fs);
}

}  // namespace

QString FormatFloat(const QString& format, double value, const TFormatSettings& fs) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (format.isEmpty()) return FloatToStr(value, fs);
  const ParsedMask& mask = parseMask(format);
  const QStringList& sections = mask.sections;
  auto section = [&](int i) { return i < sections.size() ? sections[i] : QString(); };
  const bool negative = value < 0;
  int index = 0;
  if (value == 0 && !section(2).isEmpty())
    index = 2;
  else if (negative && !section(1).isEmpty())
    index = 1;
  if (section(index).isEmpty() && index == 0) return FloatToStr(value, fs);

  bool zero = false;
  QString out = formatSection(sections[index], mask.shapes[std::size_t(index)], value, fs, zero);
  if (zero && index != 2 && !section(2).isEmpty()) return formatSection(sections[2], mask.shapes[2], 0, fs, zero);
  if (negative && index == 0 && !zero) out.prepend(u'-');
  return out;
}

QString FormatCurr(const QString& format, double value, const TFormatSettings& fs) {
  // Currency values carry four decimals.
  return FormatFloat(format, std::round(value * 10000.0) / 10000.0, fs);
}

QString FloatToStr(double value, const TFormatSettings& fs) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  Decimal d = Decimal::of(value);
  d.roundToDigits(15);
  if (d.isZero()) return QStringLiteral("0");
  QString out;
  if (value < 0) out.append(u'-');
  if (d.point > 15 || d.point < -4) {
    out.append(d.at(0));
    if (d.size() > 1) {
      out.append(fs.DecimalSeparator);
      out.append(QLatin1String(d.digits.data() + 1, d.size() - 1));
    }
    out.append(u'E');
    out.append(QString::number(d.point - 1));
    return out;
  }
  QString ip = d.integerPart();
  out.append(ip.isEmpty() ? QStringLiteral("0") : ip);
  int fracDigits = d.size() - std::max(d.point, 0);
  if (fracDigits > 0) {
    out.append(fs.DecimalSeparator);
    out.append(d.fraction(fracDigits - std::min(d.point, 0)));
  }
  return out;
}

namespace {
QString notValid(const QString& text, const char* what) {
  return QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what));
}
}  // namespace

bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& fs) {
  QString s = text.trimmed();
  if (s.isEmpty()) return false;
  std::string ascii;
  ascii.reserve(s.size());
  int i = 0;
  if (s[i] == u'+' || s[i] == u'-') ascii.push_back(char(s[i++].unicode()));
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    QChar c = s[i];
    if (c.unicode() >= '0' && c.unicode() <= '9') {
      ascii.push_back(char(c.unicode()));
      digits = true;
    } else if (c == fs.DecimalSeparator && !point) {
      ascii.push_back('.');
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    ascii.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ascii.push_back(char(s[i++].unicode()));
    bool expDigits = false;
    for (; i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9'; ++i) {
      ascii.push_back(char(s[i].unicode()));
      expDigits = true;
    }
    if (!expDigits) return false;
  }
  if (i != s.size()) return false;
  char* end = nullptr;
  double v = std::strtod(ascii.c_str(), &end);
  if (end != ascii.c_str() + ascii.size() || std::isinf(v)) return false;
  value = v;
  return true;
}

double StrToFloat(const QString& text, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(text, v, fs)) throw EConvertError(notValid(text, "floating point value"));
  return v;
}

double StrToFloatDef(const QString& text, double def, const TFormatSettings& fs) {
  double v;
  return TryStrToFloat(text, v, fs) ? v : def;
}

bool TryStrToInt64(const QString& text, std::int64_t& value) {
  // Leading blanks are skipped, trailing ones are not, as the runtime's Val does.
  int i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int base = 10;
  if (i < text.size() && text[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  unsigned long long acc = 0;
  const unsigned long long limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
  for (; i < text.size(); ++i) {
    int digit = -1;
    char16_t c = text[i].unicode();
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    if (digit < 0) return false;
    if (acc > (limit - digit) / base) return false;
    acc = acc * base + digit;
  }
  value = negative ? static_cast<std::int64_t>(0 - acc) : static_cast<std::int64_t>(acc);
  return true;
}

bool TryStrToInt(const QString& text, int& value) {
  std::int64_t v;
  if (!TryStrToInt64(text, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return false;
  value = static_cast<int>(v);
  return true;
}

int StrToInt(const QString& text) {
  int v;
  if (!TryStrToInt(text, v)) throw EConvertError(notValid(text, "integer value"));
  return v;
}

int StrToIntDef(const QString& text, int def) {
  int v;
  return TryStrToInt(text, v) ? v : def;
}

std::int64_t StrToInt64(const QString& text) {
  std::int64_t v;
  if (!TryStrToInt64(text, v)) throw EConvertError(notValid(text, "integer value"));
  return v;
}

std::int64_t StrToInt64Def(const QString& text, std::int64_t def) {
  std::int64_t v;
  return TryStrToInt64(text, v) ? v : def;
}

QString IntToStr(std::int64_t value) { return QString::number(value); }

QString Trim(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b].unicode() <= 0x20) ++b;
  while (e > b && text[e - 1].unicode() <= 0x20) --e;
  return text.mid(b, e - b);
}

std::int64_t Round(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }

std::int64_t Trunc(double value) { return static_cast<std::int64_t>(std::trunc(value)); }
