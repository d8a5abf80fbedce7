#include "platform/engine/OraValue.h"

#include <sqlite3.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::ora {

// ---------------------------------------------------------------- dates as text

bool LooksIso(const unsigned char* t, int len) {
  if (len != 19 && !(len > 20 && len <= 29 && t[19] == '.')) return false;
  static const char pattern[] = "dddd-dd-dd dd:dd:dd";
  for (int i = 0; i < 19; ++i) {
    if (pattern[i] == 'd') {
      if (t[i] < '0' || t[i] > '9') return false;
    } else if (t[i] != (unsigned char)pattern[i]) {
      return false;
    }
  }
  for (int i = 20; i < len; ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

bool ParseIso(const unsigned char* b, int len, TDateTime& dt) {
  if (!LooksIso(b, len)) return false;
  auto num = [&](int at, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) v = v * 10 + (b[at + i] - '0');
    return v;
  };
  int ms = 0;
  if (len > 20) {
    int digits = 0;
    for (int i = 20; i < len && digits < 3; ++i, ++digits) ms = ms * 10 + (b[i] - '0');
    for (; digits < 3; ++digits) ms *= 10;
  }
  TDateTime date, time;
  if (!TryEncodeDate(num(0, 4), num(5, 2), num(8, 2), date)) return false;
  if (!TryEncodeTime(num(11, 2), num(14, 2), num(17, 2), ms, time)) return false;
  dt = ComposeDateTime(date, time);
  return true;
}

bool ParseIso(const QString& s, TDateTime& dt) {
  QByteArray b = s.toLatin1();
  return ParseIso(reinterpret_cast<const unsigned char*>(b.constData()), int(b.size()), dt);
}

QString Iso(TDateTime dt) {
  int y, m, d, h, n, s, ms;
  DecodeDateTime(dt, y, m, d, h, n, s, ms);
  if (ms >= 500) {  // dates keep whole seconds
    dt = IncSecond(dt, 1);
    DecodeDateTime(dt, y, m, d, h, n, s, ms);
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s);
  return QString::fromLatin1(buf);
}

// ---------------------------------------------------------------- numbers

QString IntText(long long v) { return QString::number(v); }

QString NumberText(double v, const NlsSettings& nls) {
  if (std::isnan(v)) return QStringLiteral("Nan");
  if (std::isinf(v)) return v > 0 ? QStringLiteral("~") : QStringLiteral("-~");
  // A whole number a double holds exactly (to 2^53) prints in full; any other
  // number to 15 significant digits, and in full when they make such a whole
  // number, so that every text reads back as itself.
  constexpr double exact = 9007199254740992.0;
  if (v == std::floor(v) && std::fabs(v) <= exact) return QString::number((long long)v);
  QString s = QString::number(v, 'g', 15);
  const double shown = s.toDouble();
  if (shown == std::floor(shown) && std::fabs(shown) <= exact) return QString::number((long long)shown);
  if (s.contains(u'e')) {
    // Oracle's scientific form: 1.5E+20
    int e = s.indexOf(u'e');
    QString mant = s.left(e), exp = s.mid(e + 1);
    int ev = exp.toInt();
    s = mant + (ev < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) + QString::number(std::abs(ev)).rightJustified(2, u'0');
  } else {
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
  }
  if (nls.decimal != u'.') s.replace(u'.', nls.decimal);
  return s;
}

double RoundDecimal(double v, int places) {
  if (places > 15) return v;
  // Every number the engine holds is below 1E126: fewer places round it to 0.
  if (places < -126) return 0;
  double p = std::pow(10.0, places);
  double scaled = QString::number(v * p, 'g', 15).toDouble();
  double r = std::floor(std::fabs(scaled) + 0.5);
  return std::copysign(r, v) / p;
}

double TruncDecimal(double v, int places) {
  if (places > 15) return v;
  if (places < -126) return 0;
  double p = std::pow(10.0, places);
  double scaled = QString::number(v * p, 'g', 15).toDouble();
  return std::trunc(scaled) / p;
}

namespace {

[[noreturn]] void invalidNumber() { throw OracleError(1722, QStringLiteral("invalid number")); }

bool isIntegral(double d) { return d == std::floor(d) && std::fabs(d) < 9.2e18; }

[[noreturn]] void overflow() { throw OracleError(1426, QStringLiteral("numeric overflow")); }

}  // namespace

Variant Number(double d) {
  // An undefined result (a root of a negative number) comes from an argument
  // out of range; magnitudes from 1E126 on, infinities included, are beyond
  // Oracle's NUMBER.
  if (std::isnan(d)) throw OracleError(1428, QStringLiteral("argument is out of range"));
  if (!(std::fabs(d) < kNumberLimit)) overflow();
  if (isIntegral(d) && std::fabs(d) < 1e15) return Variant(std::int64_t(d));
  return Variant(d);
}

namespace {

Variant numberVariant(double d) { return Number(d); }

bool parsePlainNumber(QString s, const NlsSettings& nls, double& out) {
  s = s.trimmed();
  if (s.isEmpty()) return false;
  if (nls.decimal != u'.') {
    if (s.contains(u'.')) return false;
    s.replace(nls.decimal, u'.');
  }
  bool ok = false;
  // Accept what Oracle accepts: sign, digits, one decimal point, exponent.
  static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  if (!re.match(s).hasMatch()) return false;
  out = s.toDouble(&ok);
  if (!ok) {
    // A number in the right form whose exponent is out of reach: too small is 0.
    if (std::isinf(out) || !(std::fabs(out) < kNumberLimit)) overflow();
    out = 0;
  }
  if (!(std::fabs(out) < kNumberLimit)) overflow();
  return true;
}

}  // namespace

double ParseNumber(const QString& text, const QString& mask, const NlsSettings& nls) {
  QString s = text.trimmed();
  if (!mask.isEmpty()) {
    QString m = mask.toUpper();
    if (m.startsWith(QLatin1String("FM"))) m = m.mid(2);
    if (m.contains(u'G') || m.contains(u',')) s.remove(m.contains(u'G') ? nls.group : QChar(u','));
    if (m.contains(u'$')) s.remove(u'$');
    if (m.endsWith(QLatin1String("MI")) && s.endsWith(u'-')) s = u'-' + s.left(s.size() - 1);
    if (m.contains(u'.') && nls.decimal != u'.') {
      NlsSettings dot = nls;
      dot.decimal = u'.';
      double d;
      if (!parsePlainNumber(s, dot, d)) invalidNumber();
      return d;
    }
  }
  double d;
  if (!parsePlainNumber(s, nls, d)) invalidNumber();
  return d;
}

namespace {
// The EEEE models: one digit, the mask's decimals, and an exponent of two
// digits at least ("9.99EEEE" gives " 1.00E+125").
QString scientific(double v, const QString& mask, bool fm, const NlsSettings& nls) {
  int dpos = -1;
  for (int i = 0; i < mask.size(); ++i)
    if (mask[i] == u'.' || mask[i] == u'D') {
      dpos = i;
      break;
    }
  int decimals = 0;
  if (dpos >= 0)
    for (QChar c : mask.mid(dpos + 1)) decimals += c == u'9' || c == u'0';
  double a = std::fabs(v);
  int exp = 0;
  double mant = 0;
  if (a > 0) {
    exp = int(std::floor(std::log10(a)));
    mant = a / std::pow(10.0, exp);
    if (mant < 1) {
      mant *= 10;
      --exp;
    }
    mant = RoundDecimal(mant, decimals);
    if (mant >= 10) {
      mant /= 10;
      ++exp;
    }
  }
  QString digits = QString::number(mant, 'f', decimals);
  if (dpos >= 0 && mask[dpos] == u'D') digits.replace(u'.', nls.decimal);
  if (dpos >= 0 && decimals == 0) digits += dpos >= 0 && mask[dpos] == u'D' ? nls.decimal : QChar(u'.');
  QString sign = v < 0 && mant != 0 ? QStringLiteral("-") : fm ? QString() : QStringLiteral(" ");
  return sign + digits + (exp < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
         QString::number(std::abs(exp)).rightJustified(2, u'0');
}
}  // namespace

QString FormatNumber(double v, const QString& maskIn, const NlsSettings& nls) {
  QString mask = maskIn.toUpper();
  bool fm = false;
  if (mask.startsWith(QLatin1String("FM"))) {
    fm = true;
    mask = mask.mid(2);
  }
  if (mask.endsWith(QLatin1String("EEEE"))) return scientific(v, mask.left(mask.size() - 4), fm, nls);
  bool leadS = mask.startsWith(u'S'), trailS = !leadS && mask.endsWith(u'S');
  bool trailMI = mask.endsWith(QLatin1String("MI"));
  bool dollar = mask.contains(u'$');
  QString body;
  for (QChar c : mask)
    if (c == u'9' || c == u'0' || c == u'.' || c == u',' || c == u'D' || c == u'G' || c == u'X') body += c;
  if (body.contains(u'X')) {
    int width = int(body.count(u'X'));
    if (v < 0 || !(v < 9.2e18)) return QString(width + 1, u'#');
    QString hex = QString::number((long long)std::llround(v), 16).toUpper();
    if (hex.size() > width) return QString(width + 1, u'#');
    return fm ? hex : hex.rightJustified(width + 1, body.startsWith(u'0') ? u'0' : u' ');
  }
  int dpos = -1;
  for (int i = 0; i < body.size(); ++i)
    if (body[i] == u'.' || body[i] == u'D') {
      dpos = i;
      break;
    }
  QString intMask = dpos < 0 ? body : body.left(dpos);
  QString decMask = dpos < 0 ? QString() : body.mid(dpos + 1);
  int decimals = int(decMask.count(u'9') + decMask.count(u'0'));
  double r = RoundDecimal(std::fabs(v), decimals);
  bool negative = v < 0 && r != 0;
  QString digits = QString::number(r, 'f', decimals);
  QString ip = decimals > 0 ? digits.left(digits.indexOf(u'.')) : digits;
  QString dp = decimals > 0 ? digits.mid(digits.indexOf(u'.') + 1) : QString();
  int intSlots = int(intMask.count(u'9') + intMask.count(u'0'));
  if (ip == u"0") {
    bool zeroMask = intMask.contains(u'0');
    ip = zeroMask || (intSlots > 0 && decimals == 0) ? QStringLiteral("0") : QString();
  }
  if (ip.size() > intSlots) return QString(int(body.size()) + 1 + (dollar ? 1 : 0), u'#');
  // Fill the integer mask from the right.
  QString out;
  int di = int(ip.size()) - 1;
  int firstZero = int(intMask.indexOf(u'0'));
  for (int i = int(intMask.size()) - 1; i >= 0; --i) {
    QChar m = intMask[i];
    if (m == u',' || m == u'G') {
      if (di >= 0 || (firstZero >= 0 && i > firstZero)) out.prepend(m == u'G' ? nls.group : QChar(u','));
      else if (!fm) out.prepend(u' ');
      continue;
    }
    if (di >= 0) out.prepend(ip[di--]);
    else if (m == u'0' || (firstZero >= 0 && i >= firstZero)) out.prepend(u'0');
    else if (!fm) out.prepend(u' ');
  }
  if (dpos >= 0) {
    out += body[dpos] == u'D' ? nls.decimal : QChar(u'.');
    out += dp;
  }
  if (dollar) {
    int firstDigit = 0;
    while (firstDigit < out.size() && out[firstDigit] == u' ') ++firstDigit;
    out.insert(firstDigit, u'$');
  }
  if (leadS || trailS) {
    QChar sign = negative ? u'-' : u'+';
    if (leadS) {
      int firstDigit = 0;
      while (firstDigit < out.size() && out[firstDigit] == u' ') ++firstDigit;
      out.insert(firstDigit, sign);
    } else {
      out += sign;
    }
  } else if (trailMI) {
    out += negative ? u'-' : (fm ? QString() : QStringLiteral(" ")).isEmpty() ? QChar() : u' ';
    if (out.endsWith(QChar())) out.chop(1);
  } else {
    int firstDigit = 0;
    while (firstDigit < out.size() && out[firstDigit] == u' ') ++firstDigit;
    if (negative) out.insert(firstDigit, u'-');
    else if (!fm) out.insert(firstDigit, u' ');
  }
  if (fm) out = out.trimmed();
  return out;
}

// ---------------------------------------------------------------- date format models

namespace {

const char* const kMonthsEn[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                   "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kDaysEn[7] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
const char16_t* const kMonthsPt[12] = {u"JANEIRO", u"FEVEREIRO", u"MARÇO",    u"ABRIL",   u"MAIO",     u"JUNHO",
                                       u"JULHO",   u"AGOSTO",    u"SETEMBRO", u"OUTUBRO", u"NOVEMBRO", u"DEZEMBRO"};
const char16_t* const kDaysPt[7] = {u"DOMINGO", u"SEGUNDA-FEIRA", u"TERÇA-FEIRA", u"QUARTA-FEIRA",
                                    u"QUINTA-FEIRA", u"SEXTA-FEIRA", u"SÁBADO"};

bool portuguese(const NlsSettings& nls) {
  return nls.dateLanguage.contains(QLatin1String("PORTUGUESE"), Qt::CaseInsensitive) ||
         nls.dateLanguage.compare(QLatin1String("PTB"), Qt::CaseInsensitive) == 0;
}
QString monthName(int m, const NlsSettings& nls) {
  return portuguese(nls) ? QString::fromUtf16(kMonthsPt[m - 1]) : QString::fromLatin1(kMonthsEn[m - 1]);
}
QString monthAbbrev(int m, const NlsSettings& nls) { return monthName(m, nls).left(3); }
QString dayName(int dow, const NlsSettings& nls) {  // 1 Sunday
  return portuguese(nls) ? QString::fromUtf16(kDaysPt[dow - 1]) : QString::fromLatin1(kDaysEn[dow - 1]);
}
QString dayAbbrev(int dow, const NlsSettings& nls) { return dayName(dow, nls).left(3); }

// Applies the case of the format element ("MON", "Mon", "mon") to a word.
QString applyCase(const QString& word, const QString& element) {
  if (element.size() >= 2 && element[0].isUpper() && element[1].isLower()) {
    return word.left(1).toUpper() + word.mid(1).toLower();
  }
  if (element[0].isLower()) return word.toLower();
  return word.toUpper();
}

struct Element {
  QString text;     // the element as written (for case)
  QString upper;
  bool literal = false;
};

std::vector<Element> splitMask(const QString& mask) {
  static const char* const elems[] = {"SSSSS", "SYYYY", "MONTH", "HH24", "HH12", "YYYY", "RRRR", "A.M.", "P.M.",
                                      "YYY",   "DAY",   "MON",   "DDD",  "FF3",  "FF6",  "FF9",  "YY",   "RR",
                                      "MM",    "DD",    "DY",    "HH",   "MI",   "SS",   "AM",   "PM",   "FM",
                                      "FX",    "WW",    "IW",    "FF",   "Q",    "D",    "J",    "W",    "Y"};
  std::vector<Element> out;
  const QString up = mask.toUpper();
  int i = 0;
  while (i < mask.size()) {
    if (mask[i] == u'"') {
      int end = mask.indexOf(u'"', i + 1);
      if (end < 0) end = int(mask.size());
      out.push_back({mask.mid(i + 1, end - i - 1), QString(), true});
      i = end + 1;
      continue;
    }
    bool matched = false;
    for (const char* e : elems) {
      int n = int(qstrlen(e));
      if (up.mid(i, n) == QLatin1String(e)) {
        out.push_back({mask.mid(i, n), QString::fromLatin1(e), false});
        i += n;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    QChar c = mask[i];
    if (c.isLetterOrNumber()) throw OracleError(1821, QStringLiteral("date format not recognized"));
    out.push_back({QString(c), QString(), true});
    ++i;
  }
  return out;
}

int isoWeek(TDateTime dt) {
  QDate d = DateTimeToQDateTime(dt).date();
  return d.weekNumber();
}

}  // namespace

QString FormatDate(TDateTime dt, const QString& mask, const NlsSettings& nls) {
  int y, m, d, h, n, s, ms;
  DecodeDateTime(dt, y, m, d, h, n, s, ms);
  bool fm = false;
  QString out;
  for (const Element& e : splitMask(mask)) {
    if (e.literal) {
      out += e.text;
      continue;
    }
    const QString& u = e.upper;
    auto num = [&](long long v, int width) {
      out += fm ? QString::number(v) : QString::number(v).rightJustified(width, u'0');
    };
    if (u == u"FM") fm = !fm;
    else if (u == u"FX") {
    } else if (u == u"YYYY" || u == u"RRRR" || u == u"SYYYY") num(y, 4);
    else if (u == u"YYY") num(y % 1000, 3);
    else if (u == u"YY" || u == u"RR") num(y % 100, 2);
    else if (u == u"Y") num(y % 10, 1);
    else if (u == u"MM") num(m, 2);
    else if (u == u"MONTH") {
      QString name = monthName(m, nls);
      if (!fm) name = name.leftJustified(portuguese(nls) ? 9 : 9, u' ');
      out += applyCase(name, e.text);
    } else if (u == u"MON") out += applyCase(monthAbbrev(m, nls), e.text);
    else if (u == u"DD") num(d, 2);
    else if (u == u"DDD") num(int(DateOf(dt) - EncodeDate(y, 1, 1)) + 1, 3);
    else if (u == u"D") num(DayOfWeek(dt), 1);
    else if (u == u"DAY") {
      QString name = dayName(DayOfWeek(dt), nls);
      if (!fm) name = name.leftJustified(portuguese(nls) ? 13 : 9, u' ');
      out += applyCase(name, e.text);
    } else if (u == u"DY") out += applyCase(dayAbbrev(DayOfWeek(dt), nls), e.text);
    else if (u == u"HH24") num(h, 2);
    else if (u == u"HH" || u == u"HH12") num(h % 12 == 0 ? 12 : h % 12, 2);
    else if (u == u"MI") num(n, 2);
    else if (u == u"SS") num(s, 2);
    else if (u == u"SSSSS") num(h * 3600 + n * 60 + s, 5);
    else if (u == u"FF" || u == u"FF3") num(ms, 3);
    else if (u == u"FF6") num(ms * 1000LL, 6);
    else if (u == u"FF9") num(ms * 1000000LL, 9);
    else if (u == u"AM" || u == u"PM") out += applyCase(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"), e.text);
    else if (u == u"A.M." || u == u"P.M.") out += applyCase(h < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."), e.text);
    else if (u == u"Q") num((m - 1) / 3 + 1, 1);
    else if (u == u"WW") num((int(DateOf(dt) - EncodeDate(y, 1, 1))) / 7 + 1, 2);
    else if (u == u"IW") num(isoWeek(dt), 2);
    else if (u == u"W") num((d - 1) / 7 + 1, 1);
    else if (u == u"J") num((long long)std::floor(dt) + 2415019, 7);
  }
  return out;
}

TDateTime ParseDate(const QString& text, const QString& mask, const NlsSettings& nls, TDateTime now) {
  int cy, cm, cd;
  DecodeDate(now, cy, cm, cd);
  int y = cy, m = cm, d = 1, h = 0, n = 0, s = 0;
  bool pm = false, hasAmPm = false;
  int i = 0;
  const QString t = text;
  auto skipSpaces = [&] {
    while (i < t.size() && t[i].isSpace()) ++i;
  };
  auto readNum = [&](int maxDigits, bool signedYear = false) -> int {
    skipSpaces();
    int start = i;
    bool neg = false;
    if (signedYear && i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
      neg = t[i] == u'-';
      ++i;
    }
    int v = 0, k = 0;
    while (i < t.size() && t[i].isDigit() && k < maxDigits) {
      v = v * 10 + t[i].digitValue();
      ++i;
      ++k;
    }
    if (k == 0) {
      i = start;
      throw OracleError(1858, QStringLiteral("a non-numeric character was found where a numeric was expected"));
    }
    return neg ? -v : v;
  };
  auto readWord = [&](const std::function<QString(int)>& name, int count, bool abbrev) -> int {
    skipSpaces();
    for (int k = 1; k <= count; ++k) {
      QString w = name(k);
      if (abbrev) w = w.left(3);
      if (t.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0) {
        i += int(w.size());
        return k;
      }
    }
    return 0;
  };
  auto elements = splitMask(mask);
  for (size_t ei = 0; ei < elements.size(); ++ei) {
    const Element& e = elements[ei];
    if (i >= t.size()) {
      // Oracle lets the text stop before the mask does.
      break;
    }
    if (e.literal) {
      if (t[i] == e.text[0] || (!t[i].isLetterOrNumber() && !e.text[0].isLetterOrNumber())) {
        i += 1;
      } else if (e.text[0].isSpace()) {
        skipSpaces();
      } else if (!t[i].isLetterOrNumber()) {
        ++i;
      } else {
        // Punctuation in the mask may be missing from the text.
        if (e.text[0].isLetterOrNumber()) throw OracleError(1861, QStringLiteral("literal does not match format string"));
      }
      continue;
    }
    const QString& u = e.upper;
    if (u == u"FM" || u == u"FX") continue;
    if (u == u"YYYY" || u == u"SYYYY") y = readNum(4, u == u"SYYYY");
    else if (u == u"RRRR" || u == u"RR" || u == u"YY") {
      int start = i;
      int v = readNum(u == u"RRRR" ? 4 : u == u"YY" ? 2 : 4);
      int digits = i - start;
      if (digits <= 2) {
        if (u == u"YY") v += (cy / 100) * 100;
        else {
          int cur = cy % 100, century = cy / 100;
          if (cur < 50) v += (v < 50 ? century : century - 1) * 100;
          else v += (v < 50 ? century + 1 : century) * 100;
        }
      }
      y = v;
    } else if (u == u"YYY") y = (cy / 1000) * 1000 + readNum(3);
    else if (u == u"Y") y = (cy / 10) * 10 + readNum(1);
    else if (u == u"MM") m = readNum(2);
    else if (u == u"MON" || u == u"MONTH") {
      int k = readWord([&](int x) { return monthName(x, nls); }, 12, u == u"MON");
      if (k == 0 && u == u"MONTH") k = readWord([&](int x) { return monthName(x, nls); }, 12, true);
      if (k == 0) k = readWord([&](int x) { return QString::fromLatin1(kMonthsEn[x - 1]); }, 12, u == u"MON");
      if (k == 0) throw OracleError(1843, QStringLiteral("not a valid month"));
      m = k;
    } else if (u == u"DD") d = readNum(2);
    else if (u == u"DDD") {
      int doy = readNum(3);
      m = 1;
      d = doy;
    } else if (u == u"DY" || u == u"DAY") {
      if (!readWord([&](int x) { return dayName(x, nls); }, 7, u == u"DY"))
        throw OracleError(1846, QStringLiteral("not a valid day of the week"));
    } else if (u == u"D") readNum(1);
    else if (u == u"HH24") h = readNum(2);
    else if (u == u"HH" || u == u"HH12") {
      h = readNum(2);
      if (h < 1 || h > 12) throw OracleError(1849, QStringLiteral("hour must be between 1 and 12"));
      hasAmPm = true;
    } else if (u == u"MI") n = readNum(2);
    else if (u == u"SS") s = readNum(2);
    else if (u == u"SSSSS") {
      int sec = readNum(5);
      h = sec / 3600;
      n = sec / 60 % 60;
      s = sec % 60;
    } else if (u.startsWith(QLatin1String("FF"))) {
      readNum(9);
    } else if (u == u"AM" || u == u"PM" || u == u"A.M." || u == u"P.M.") {
      skipSpaces();
      QString w = t.mid(i, u.size()).toUpper();
      if (w.startsWith(u'P')) pm = true;
      else if (!w.startsWith(u'A')) throw OracleError(1855, QStringLiteral("AM/A.M. or PM/P.M. required"));
      i += int(u.size());
    } else if (u == u"J") {
      int j = readNum(7);
      TDateTime dt = double(j - 2415019);
      DecodeDate(dt, y, m, d);
    } else {
      throw OracleError(1821, QStringLiteral("date format not recognized"));
    }
  }
  skipSpaces();
  if (i < t.size()) throw OracleError(1830, QStringLiteral("date format picture ends before converting entire input string"));
  if (hasAmPm) {
    if (pm && h < 12) h += 12;
    if (!pm && h == 12) h = 0;
  }
  if (y < 1 || y > 9999) throw OracleError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
  if (m < 1 || m > 12) throw OracleError(1843, QStringLiteral("not a valid month"));
  TDateTime date;
  if (d > 31 && m == 1) {  // DDD
    if (!TryEncodeDate(y, 1, 1, date)) throw OracleError(1848, QStringLiteral("day of year must be between 1 and 365 (366 for leap year)"));
    date += d - 1;
  } else if (!TryEncodeDate(y, m, d, date)) {
    throw OracleError(1847, QStringLiteral("day of month must be between 1 and last day of month"));
  }
  if (h < 0 || h > 23) throw OracleError(1850, QStringLiteral("hour must be between 0 and 23"));
  if (n < 0 || n > 59) throw OracleError(1851, QStringLiteral("minutes must be between 0 and 59"));
  if (s < 0 || s > 59) throw OracleError(1852, QStringLiteral("seconds must be between 0 and 59"));
  return ComposeDateTime(date, EncodeTime(h, n, s, 0));
}

namespace {
// Dates this engine stores: years 1 to 9999.
TDateTime checkedDate(TDateTime dt) {
  static const TDateTime lo = EncodeDate(1, 1, 1), hi = EncodeDate(9999, 12, 31) + 1;
  if (!(dt >= lo && dt < hi))
    throw OracleError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
  return dt;
}
}  // namespace

TDateTime AddMonths(TDateTime dt, long long months) {
  checkedDate(dt);
  if (months > 120000 || months < -120000)
    throw OracleError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
  int y, m, d;
  DecodeDate(dt, y, m, d);
  bool lastDay = d == DaysInAMonth(y, m);
  int total = y * 12 + (m - 1) + int(months);
  if (total < 12 || total >= 10000 * 12)
    throw OracleError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
  int ny = total / 12, nm = total % 12 + 1;
  int nd = lastDay ? DaysInAMonth(ny, nm) : std::min(d, DaysInAMonth(ny, nm));
  return ComposeDateTime(EncodeDate(ny, nm, nd), TimeOf(dt));
}

TDateTime TruncDate(TDateTime dt, const QString& fmtIn) {
  checkedDate(dt);
  QString f = fmtIn.toUpper();
  int y, m, d, h, n, s, ms;
  DecodeDateTime(dt, y, m, d, h, n, s, ms);
  if (f.isEmpty() || f == u"DD" || f == u"DDD" || f == u"J") return EncodeDate(y, m, d);
  if (f == u"MM" || f == u"MON" || f == u"MONTH" || f == u"RM") return EncodeDate(y, m, 1);
  if (f == u"YYYY" || f == u"YEAR" || f == u"YY" || f == u"Y" || f == u"RRRR" || f == u"RR" || f == u"SYYYY")
    return EncodeDate(y, 1, 1);
  if (f == u"Q") return EncodeDate(y, (m - 1) / 3 * 3 + 1, 1);
  if (f == u"HH" || f == u"HH24" || f == u"HH12") return ComposeDateTime(EncodeDate(y, m, d), EncodeTime(h, 0, 0, 0));
  if (f == u"MI") return ComposeDateTime(EncodeDate(y, m, d), EncodeTime(h, n, 0, 0));
  if (f == u"D" || f == u"DY" || f == u"DAY") return EncodeDate(y, m, d) - (DayOfWeek(dt) - 1);
  if (f == u"IW") return EncodeDate(y, m, d) - ((DayOfWeek(dt) + 5) % 7);
  throw OracleError(1898, QStringLiteral("too many precision specifiers"));
}

TDateTime RoundDate(TDateTime dt, const QString& fmtIn) {
  checkedDate(dt);
  QString f = fmtIn.toUpper();
  if (dt + 1 >= EncodeDate(9999, 12, 31) + 1) return TruncDate(dt, f);
  if (f.isEmpty() || f == u"DD" || f == u"J") return TruncDate(dt + 0.5, QString());
  int y, m, d;
  DecodeDate(dt, y, m, d);
  if (f == u"MM" || f == u"MON" || f == u"MONTH") return d >= 16 ? AddMonths(EncodeDate(y, m, 1), 1) : EncodeDate(y, m, 1);
  if (f == u"YYYY" || f == u"YEAR" || f == u"YY") return m >= 7 ? EncodeDate(y + 1, 1, 1) : EncodeDate(y, 1, 1);
  if (f == u"HH" || f == u"HH24") return TruncDate(dt + 1.0 / 48, f);
  if (f == u"MI") return TruncDate(dt + 1.0 / 2880, f);
  return TruncDate(dt, f);
}

// ---------------------------------------------------------------- conversions

QString ToText(const Variant& v, const NlsSettings& nls) {
  switch (v.Type()) {
    case VarType::Null:
    case VarType::Empty:
      return {};
    case VarType::Date:
      return FormatDate(v.AsDateTime(), nls.dateFormat, nls);
    case VarType::Double:
    case VarType::Single:
    case VarType::Currency:
      return NumberText(v.AsDouble(), nls);
    case VarType::Boolean:
      return v.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    case VarType::ByteArray:
      return QString::fromLatin1(v.AsBytes().toHex().toUpper());
    default:
      if (v.IsOrdinal()) return QString::number(v.AsInt64());
      return v.AsString();
  }
}

Variant ToNumber(const Variant& v, const NlsSettings& nls) {
  if (v.IsClear()) return Variant::Null();
  if (v.IsNumeric()) return v;
  if (v.Type() == VarType::Boolean) return Variant(std::int64_t(v.AsBoolean() ? 1 : 0));
  if (v.Type() == VarType::Date)
    throw OracleError(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
  if (v.IsBytes()) throw OracleError(932, QStringLiteral("inconsistent datatypes: expected NUMBER got BLOB"));
  QString s = v.AsString();
  if (s.trimmed().isEmpty()) return Variant::Null();
  // A whole number in the 64-bit range reads exactly, as it prints.
  bool whole = false;
  std::int64_t i = s.trimmed().toLongLong(&whole);
  if (whole) return Variant(i);
  double d;
  if (!parsePlainNumber(s, nls, d)) invalidNumber();
  return numberVariant(d);
}

namespace {
template <class Now>
Variant toDateWith(const Variant& v, const NlsSettings& nls, Now now) {
  if (v.IsClear()) return Variant::Null();
  if (v.Type() == VarType::Date) return v;
  if (v.IsNumeric()) throw OracleError(932, QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
  QString s = v.AsString();
  if (s.isEmpty()) return Variant::Null();
  TDateTime dt;
  if (ParseIso(s, dt)) return Variant::FromDate(dt);
  return Variant::FromDate(ParseDate(s, nls.dateFormat, nls, now()));
}
}  // namespace

Variant ToDate(const Variant& v, const NlsSettings& nls, TDateTime now) {
  return toDateWith(v, nls, [now] { return now; });
}

Variant ToDate(const Variant& v, const NlsSettings& nls, FunctionHost& host) {
  return toDateWith(v, nls, [&host] { return host.StatementTime(); });
}

namespace {
double asNum(const Variant& v, const NlsSettings& nls) { return ToNumber(v, nls).AsDouble(); }
bool bothInts(const Variant& a, const Variant& b) { return a.IsOrdinal() && b.IsOrdinal(); }
Variant textToNumberOrDate(const Variant& v, const NlsSettings& nls) {
  if (v.IsString()) return ToNumber(v, nls);
  return v;
}
}  // namespace

Variant Add(const Variant& a0, const Variant& b0, const NlsSettings& nls) {
  if (a0.IsClear() || b0.IsClear()) return Variant::Null();
  Variant a = textToNumberOrDate(a0, nls), b = textToNumberOrDate(b0, nls);
  if (a.Type() == VarType::Date && b.Type() == VarType::Date)
    throw OracleError(975, QStringLiteral("date + date not allowed"));
  if (a.Type() == VarType::Date) return Variant::FromDate(checkedDate(a.AsDateTime() + asNum(b, nls)));
  if (b.Type() == VarType::Date) return Variant::FromDate(checkedDate(b.AsDateTime() + asNum(a, nls)));
  if (bothInts(a, b)) {
    long long r;
    if (__builtin_add_overflow(a.AsInt64(), b.AsInt64(), &r)) overflow();
    return Variant(std::int64_t(r));
  }
  return numberVariant(asNum(a, nls) + asNum(b, nls));
}

Variant Sub(const Variant& a0, const Variant& b0, const NlsSettings& nls) {
  if (a0.IsClear() || b0.IsClear()) return Variant::Null();
  Variant a = textToNumberOrDate(a0, nls), b = textToNumberOrDate(b0, nls);
  if (a.Type() == VarType::Date && b.Type() == VarType::Date) {
    double days = a.AsDateTime() - b.AsDateTime();
    return numberVariant(RoundDecimal(days, 10));
  }
  if (a.Type() == VarType::Date) return Variant::FromDate(checkedDate(a.AsDateTime() - asNum(b, nls)));
  if (b.Type() == VarType::Date) throw OracleError(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
  if (bothInts(a, b)) {
    long long r;
    if (__builtin_sub_overflow(a.AsInt64(), b.AsInt64(), &r)) overflow();
    return Variant(std::int64_t(r));
  }
  return numberVariant(asNum(a, nls) - asNum(b, nls));
}

Variant Mul(const Variant& a, const Variant& b, const NlsSettings& nls) {
  if (a.IsClear() || b.IsClear()) return Variant::Null();
  Variant x = ToNumber(a, nls), y = ToNumber(b, nls);
  if (bothInts(x, y)) {
    long long r;
    if (__builtin_mul_overflow(x.AsInt64(), y.AsInt64(), &r)) overflow();
    return Variant(std::int64_t(r));
  }
  return numberVariant(x.AsDouble() * y.AsDouble());
}

Variant Div(const Variant& a, const Variant& b, const NlsSettings& nls) {
  if (a.IsClear() || b.IsClear()) return Variant::Null();
  Variant x = ToNumber(a, nls), d = ToNumber(b, nls);
  double y = d.AsDouble();
  if (y == 0) throw OracleError(1476, QStringLiteral("divisor is equal to zero"));
  if (bothInts(x, d)) {
    // An exact quotient of integers stays exact over the whole 64-bit range.
    std::int64_t n = x.AsInt64(), m = d.AsInt64();
    if (m == -1) {
      if (n == std::numeric_limits<std::int64_t>::min()) overflow();
      return Variant(std::int64_t(-n));
    }
    if (n % m == 0) return Variant(std::int64_t(n / m));
  }
  return numberVariant(x.AsDouble() / y);
}

Variant Power(const Variant& a, const Variant& b, const NlsSettings& nls) {
  if (a.IsClear() || b.IsClear()) return Variant::Null();
  double x = asNum(a, nls), y = asNum(b, nls);
  // A negative base takes whole exponents only.
  if (x < 0 && y != std::floor(y)) throw OracleError(1428, QStringLiteral("argument '%1' is out of range").arg(NumberText(x, nls)));
  if (x == 0 && y < 0) throw OracleError(1428, QStringLiteral("argument '%1' is out of range").arg(NumberText(y, nls)));
  return numberVariant(std::pow(x, y));
}

int Compare(const Variant& a, const Variant& b, const NlsSettings& nls) {
  if (a.Type() == VarType::Date || b.Type() == VarType::Date) {
    TDateTime x = ToDate(a, nls, 0).AsDateTime(), y = ToDate(b, nls, 0).AsDateTime();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (a.IsNumeric() || b.IsNumeric()) {
    double x = asNum(a, nls), y = asNum(b, nls);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return QString::compare(a.AsString(), b.AsString(), Qt::CaseSensitive);
}

// ---------------------------------------------------------------- sqlite glue

Variant FromSqlite(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return Variant(std::int64_t(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
      return Variant(sqlite3_value_double(v));
    case SQLITE_TEXT: {
      const unsigned char* t = sqlite3_value_text(v);
      int n = sqlite3_value_bytes(v);
      TDateTime dt;
      if (ParseIso(t, n, dt)) return Variant::FromDate(dt);
      if (n == 0) return Variant::Null();
      return Variant(QString::fromUtf8(reinterpret_cast<const char*>(t), n));
    }
    case SQLITE_BLOB:
      return Variant::FromBytes(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
      return Variant::Null();
  }
}

void ToSqlite(sqlite3_context* ctx, const Variant& v) {
  switch (v.Type()) {
    case VarType::Null:
    case VarType::Empty:
      sqlite3_result_null(ctx);
      return;
    case VarType::Date: {
      QByteArray b = Iso(v.AsDateTime()).toLatin1();
      sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      return;
    }
    case VarType::Double:
    case VarType::Single:
    case VarType::Currency:
      sqlite3_result_double(ctx, Number(v.AsDouble()).AsDouble());
      return;
    case VarType::Boolean:
      sqlite3_result_int(ctx, v.AsBoolean() ? 1 : 0);
      return;
    case VarType::ByteArray: {
      QByteArray b = v.AsBytes();
      sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      return;
    }
    default:
      if (v.IsOrdinal()) {
        sqlite3_result_int64(ctx, v.AsInt64());
        return;
      }
      QByteArray b = v.AsString().toUtf8();
      if (b.isEmpty()) sqlite3_result_null(ctx);
      else sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  }
}

void Bind(sqlite3_stmt* st, int i, const Variant& v) {
  switch (v.Type()) {
    case VarType::Null:
    case VarType::Empty:
      sqlite3_bind_null(st, i);
      return;
    case VarType::Date: {
      QByteArray b = Iso(v.AsDateTime()).toLatin1();
      sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      return;
    }
    case VarType::Double:
    case VarType::Single:
    case VarType::Currency:
      // An infinity or a value past NUMBER's range is refused, not stored.
      sqlite3_bind_double(st, i, Number(v.AsDouble()).AsDouble());
      return;
    case VarType::Boolean:
      sqlite3_bind_int(st, i, v.AsBoolean() ? 1 : 0);
      return;
    case VarType::ByteArray: {
      QByteArray b = v.AsBytes();
      if (b.isEmpty()) sqlite3_bind_null(st, i);
      else sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      return;
    }
    default:
      if (v.IsOrdinal()) {
        sqlite3_bind_int64(st, i, v.AsInt64());
        return;
      }
      QByteArray b = v.AsString().toUtf8();
      // Oracle: the empty string is NULL.
      if (b.isEmpty()) sqlite3_bind_null(st, i);
      else sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  }
}

// ---------------------------------------------------------------- the functions

namespace {

using Args = std::vector<Variant>;
using Fn = Variant (*)(FunctionHost&, Args&);

struct Entry {
  FunctionHost* host;
  Fn fn;
  bool nullIfAnyNull;
};

void dispatch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* e = static_cast<Entry*>(sqlite3_user_data(ctx));
  Args args;
  args.reserve(argc);
  for (int i = 0; i < argc; ++i) {
    args.push_back(FromSqlite(argv[i]));
    if (e->nullIfAnyNull && args.back().IsClear()) {
      sqlite3_result_null(ctx);
      return;
    }
  }
  auto fail = [&](std::exception_ptr error, const QString& message) {
    e->host->SetPendingError(std::move(error));
    QByteArray m = message.toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
  };
  try {
    ToSqlite(ctx, e->fn(*e->host, args));
  } catch (const OracleError& ex) {
    fail(std::current_exception(), ex.Message());
  } catch (const EConvertError& ex) {
    // A runtime conversion below a function: Oracle's value errors.
    OracleError oe = ex.Message().contains(QLatin1String("date")) || ex.Message().contains(QLatin1String("time"))
                         ? OracleError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"))
                         : OracleError(1722, QStringLiteral("invalid number"));
    fail(std::make_exception_ptr(oe), oe.Message());
  } catch (const EVariantError&) {
    OracleError oe(1722, QStringLiteral("invalid number"));
    fail(std::make_exception_ptr(oe), oe.Message());
  } catch (const Exception& ex) {
    fail(std::current_exception(), ex.Message());
  } catch (const std::exception& ex) {
    fail(std::current_exception(), QString::fromUtf8(ex.what()));
  }
}

QString text(FunctionHost& h, const Variant& v) { return ToText(v, h.NlsRef()); }
double num(FunctionHost& h, const Variant& v) { return ToNumber(v, h.NlsRef()).AsDouble(); }
// An integer argument (positions, lengths, counts): the whole 64-bit range,
// saturating beyond it, so that no argument wraps around to another value.
long long inum(FunctionHost& h, const Variant& v) {
  Variant n = ToNumber(v, h.NlsRef());
  if (n.IsOrdinal()) return n.AsInt64();
  double d = std::trunc(n.AsDouble());
  if (d >= 9.2e18) return std::numeric_limits<long long>::max();
  if (d <= -9.2e18) return std::numeric_limits<long long>::min();
  return (long long)d;
}
// Decimal places of ROUND and TRUNC: past +-200 every value comes out the same.
int places(FunctionHost& h, Args& a) {
  if (a.size() < 2) return 0;
  return int(std::clamp(inum(h, a[1]), -200LL, 200LL));
}
Variant textResult(const QString& s) { return s.isEmpty() ? Variant::Null() : Variant(s); }
TDateTime date(FunctionHost& h, const Variant& v) {
  return ToDate(v, h.NlsRef(), h).AsDateTime();
}

Variant fSubstr(FunctionHost& h, Args& a) {
  QString s = text(h, a[0]);
  long long p = inum(h, a[1]);
  long long len = s.size();
  if (p == 0) p = 1;
  if (p < 0) p = len + p + 1;
  if (p < 1 || p > len) return Variant::Null();
  long long n = len - p + 1;
  if (a.size() > 2) {
    long long l = inum(h, a[2]);
    if (l < 1) return Variant::Null();
    n = std::min(n, l);
  }
  return textResult(s.mid(int(p - 1), int(n)));
}

Variant fInstr(FunctionHost& h, Args& a) {
  QString s = text(h, a[0]), sub = text(h, a[1]);
  long long pos = a.size() > 2 ? inum(h, a[2]) : 1;
  long long occ = a.size() > 3 ? inum(h, a[3]) : 1;
  if (occ < 1) throw OracleError(1428, QStringLiteral("argument '%1' is out of range").arg(occ));
  if (pos == 0) return Variant(std::int64_t(0));
  const long long len = s.size();
  if (pos > len || pos < -len) return Variant(std::int64_t(0));
  if (pos > 0) {
    int from = int(pos - 1);
    for (;;) {
      int at = s.indexOf(sub, from);
      if (at < 0) return Variant(std::int64_t(0));
      if (--occ == 0) return Variant(std::int64_t(at + 1));
      from = at + 1;
    }
  }
  int from = int(s.size() + pos);
  for (;;) {
    if (from < 0) return Variant(std::int64_t(0));
    int at = s.lastIndexOf(sub, from);
    if (at < 0) return Variant(std::int64_t(0));
    if (--occ == 0) return Variant(std::int64_t(at + 1));
    from = at - 1;
  }
}

Variant fLength(FunctionHost& h, Args& a) {
  if (a[0].IsBytes()) return Variant(std::int64_t(a[0].AsBytes().size()));
  return Variant(std::int64_t(text(h, a[0]).size()));
}
Variant fUpper(FunctionHost& h, Args& a) { return textResult(text(h, a[0]).toUpper()); }
Variant fLower(FunctionHost& h, Args& a) { return textResult(text(h, a[0]).toLower()); }
Variant fInitcap(FunctionHost& h, Args& a) {
  QString s = text(h, a[0]).toLower();
  bool start = true;
  for (QChar& c : s) {
    if (c.isLetterOrNumber()) {
      if (start) c = c.toUpper();
      start = false;
    } else {
      start = true;
    }
  }
  return textResult(s);
}

QString trimSet(const QString& s, const QString& set, bool left, bool right) {
  int b = 0, e = int(s.size());
  if (left)
    while (b < e && set.contains(s[b])) ++b;
  if (right)
    while (e > b && set.contains(s[e - 1])) --e;
  return s.mid(b, e - b);
}
Variant fLtrim(FunctionHost& h, Args& a) {
  return textResult(trimSet(text(h, a[0]), a.size() > 1 ? text(h, a[1]) : QStringLiteral(" "), true, false));
}
Variant fRtrim(FunctionHost& h, Args& a) {
  return textResult(trimSet(text(h, a[0]), a.size() > 1 ? text(h, a[1]) : QStringLiteral(" "), false, true));
}
Variant fTrim(FunctionHost& h, Args& a) {
  if (a.size() == 1) return textResult(trimSet(text(h, a[0]), QStringLiteral(" "), true, true));
  // ora_trim(mode, char, source)
  QString mode = text(h, a[0]), ch = text(h, a[1]);
  if (ch.size() != 1) throw OracleError(30001, QStringLiteral("trim set should have only one character"));
  return textResult(trimSet(text(h, a[2]), ch, mode != u"TRAILING", mode != u"LEADING"));
}
Variant fReplace(FunctionHost& h, Args& a) {
  if (a[0].IsClear()) return Variant::Null();
  QString s = text(h, a[0]);
  if (a[1].IsClear()) return textResult(s);
  QString to = a.size() > 2 ? text(h, a[2]) : QString();
  return textResult(s.replace(text(h, a[1]), to));
}
Variant fTranslate(FunctionHost& h, Args& a) {
  QString s = text(h, a[0]), from = text(h, a[1]), to = text(h, a[2]);
  QString out;
  for (QChar c : s) {
    int k = int(from.indexOf(c));
    if (k < 0) out += c;
    else if (k < to.size()) out += to[k];
  }
  return textResult(out);
}
Variant pad(FunctionHost& h, Args& a, bool left) {
  QString s = text(h, a[0]);
  long long n = inum(h, a[1]);
  QString p = a.size() > 2 ? text(h, a[2]) : QStringLiteral(" ");
  if (n < 1 || p.isEmpty()) return Variant::Null();
  if (n > 32767) n = 32767;
  if (s.size() >= n) return textResult(s.left(int(n)));
  QString fill;
  while (fill.size() < n - s.size()) fill += p;
  fill.truncate(int(n - s.size()));
  return textResult(left ? fill + s : s + fill);
}
Variant fLpad(FunctionHost& h, Args& a) { return pad(h, a, true); }
Variant fRpad(FunctionHost& h, Args& a) { return pad(h, a, false); }
Variant fChr(FunctionHost& h, Args& a) {
  long long c = inum(h, a[0]);
  if (c < 0 || c > 0x10FFFF) throw OracleError(1428, QStringLiteral("argument is out of range"));
  if (c == 0) return Variant(QString(QChar(0)));
  char32_t u = char32_t(c);
  return Variant(QString::fromUcs4(&u, 1));
}
Variant fAscii(FunctionHost& h, Args& a) {
  QString s = text(h, a[0]);
  if (s.isEmpty()) return Variant::Null();
  return Variant(std::int64_t(s.toUcs4().value(0)));
}
Variant fConcat(FunctionHost& h, Args& a) {
  QString out;
  for (auto& v : a)
    if (!v.IsClear()) out += text(h, v);
  return textResult(out);
}

// ROUND/TRUNC of an integer to tens, hundreds, ...: exact, in integers.
Variant roundInteger(std::int64_t x, int places, bool round) {
  if (places >= 0) return Variant(x);
  if (places < -18) {
    // 10^19 is past the 64-bit range: everything truncates to 0, and only
    // what rounds up would leave the range.
    if (round && (x >= 5000000000000000000LL || x <= -5000000000000000000LL)) overflow();
    return Variant(std::int64_t(0));
  }
  std::int64_t p = 1;
  for (int i = 0; i < -places; ++i) p *= 10;
  std::int64_t q = x / p, rem = x % p;
  if (round && (rem >= p - rem || -rem >= p + rem)) q += rem > 0 ? 1 : -1;
  std::int64_t r;
  if (__builtin_mul_overflow(q, p, &r)) overflow();
  return Variant(r);
}
Variant fRound(FunctionHost& h, Args& a) {
  if (a[0].Type() == VarType::Date)
    return Variant::FromDate(RoundDate(a[0].AsDateTime(), a.size() > 1 ? text(h, a[1]) : QString()));
  int n = places(h, a);
  Variant x = ToNumber(a[0], h.NlsRef());
  if (x.IsOrdinal()) return roundInteger(x.AsInt64(), n, true);
  return numberVariant(RoundDecimal(x.AsDouble(), n));
}
Variant fTrunc(FunctionHost& h, Args& a) {
  if (a[0].Type() == VarType::Date)
    return Variant::FromDate(TruncDate(a[0].AsDateTime(), a.size() > 1 ? text(h, a[1]) : QString()));
  int n = places(h, a);
  Variant x = ToNumber(a[0], h.NlsRef());
  if (x.IsOrdinal()) return roundInteger(x.AsInt64(), n, false);
  return numberVariant(TruncDecimal(x.AsDouble(), n));
}
Variant fMod(FunctionHost& h, Args& a) {
  Variant x = ToNumber(a[0], h.NlsRef()), y = ToNumber(a[1], h.NlsRef());
  if (bothInts(x, y)) {
    std::int64_t m = y.AsInt64();
    if (m == 0) return x;
    // Every integer is a multiple of -1; the division itself would overflow.
    if (m == -1) return Variant(std::int64_t(0));
    return Variant(std::int64_t(x.AsInt64() % m));
  }
  double b = y.AsDouble();
  if (b == 0) return x;
  double av = x.AsDouble();
  return numberVariant(av - b * std::trunc(av / b));
}
Variant fCeil(FunctionHost& h, Args& a) { return numberVariant(std::ceil(num(h, a[0]))); }
Variant fFloor(FunctionHost& h, Args& a) { return numberVariant(std::floor(num(h, a[0]))); }
Variant fPower(FunctionHost& h, Args& a) { return Power(a[0], a[1], h.NlsRef()); }
Variant fSqrt(FunctionHost& h, Args& a) {
  double x = num(h, a[0]);
  if (x < 0) throw OracleError(1428, QStringLiteral("argument '%1' is out of range").arg(x));
  return numberVariant(std::sqrt(x));
}
Variant fSign(FunctionHost& h, Args& a) {
  double x = num(h, a[0]);
  return Variant(std::int64_t(x > 0 ? 1 : x < 0 ? -1 : 0));
}
Variant fAbs(FunctionHost& h, Args& a) {
  Variant x = ToNumber(a[0], h.NlsRef());
  if (x.IsOrdinal()) {
    std::int64_t v = x.AsInt64();
    if (v == std::numeric_limits<std::int64_t>::min()) overflow();
    return Variant(std::int64_t(v < 0 ? -v : v));
  }
  return numberVariant(std::fabs(x.AsDouble()));
}
Variant fExp(FunctionHost& h, Args& a) { return numberVariant(std::exp(num(h, a[0]))); }
Variant fLn(FunctionHost& h, Args& a) {
  double x = num(h, a[0]);
  if (x <= 0) throw OracleError(1428, QStringLiteral("argument '%1' is out of range").arg(x));
  return numberVariant(std::log(x));
}

Variant fToChar(FunctionHost& h, Args& a) {
  const Variant& v = a[0];
  if (v.IsClear()) return Variant::Null();
  QString mask = a.size() > 1 ? text(h, a[1]) : QString();
  if (v.Type() == VarType::Date)
    return textResult(FormatDate(v.AsDateTime(), mask.isEmpty() ? h.NlsRef().dateFormat : mask, h.NlsRef()));
  if (v.IsNumeric()) {
    if (mask.isEmpty()) return textResult(text(h, v));
    return textResult(FormatNumber(v.AsDouble(), mask, h.NlsRef()));
  }
  if (!mask.isEmpty()) {
    // TO_CHAR('12', '999'): the text converts to a number first.
    return textResult(FormatNumber(num(h, v), mask, h.NlsRef()));
  }
  return textResult(text(h, v));
}
Variant fToDate(FunctionHost& h, Args& a) {
  const Variant& v = a[0];
  if (v.IsClear()) return Variant::Null();
  if (v.Type() == VarType::Date && a.size() < 2) return v;
  QString mask = a.size() > 1 && !a[1].IsClear() ? text(h, a[1]) : h.NlsRef().dateFormat;
  if (v.IsNumeric() && a.size() < 2)
    throw OracleError(932, QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
  return Variant::FromDate(ParseDate(text(h, v), mask, h.NlsRef(), h.StatementTime()));
}
Variant fToNumber(FunctionHost& h, Args& a) {
  const Variant& v = a[0];
  if (v.IsClear()) return Variant::Null();
  if (v.IsNumeric()) return v;
  if (a.size() > 1) return numberVariant(ParseNumber(text(h, v), text(h, a[1]), h.NlsRef()));
  return ToNumber(v, h.NlsRef());
}
Variant fAddMonths(FunctionHost& h, Args& a) {
  return Variant::FromDate(AddMonths(date(h, a[0]), inum(h, a[1])));
}
Variant fLastDay(FunctionHost& h, Args& a) {
  TDateTime d = date(h, a[0]);
  int y, m, dd;
  DecodeDate(d, y, m, dd);
  return Variant::FromDate(ComposeDateTime(EncodeDate(y, m, DaysInAMonth(y, m)), TimeOf(d)));
}
Variant fMonthsBetween(FunctionHost& h, Args& a) {
  TDateTime x = date(h, a[0]), y = date(h, a[1]);
  int y1, m1, d1, y2, m2, d2;
  DecodeDate(x, y1, m1, d1);
  DecodeDate(y, y2, m2, d2);
  bool bothLast = d1 == DaysInAMonth(y1, m1) && d2 == DaysInAMonth(y2, m2);
  double months = (y1 - y2) * 12 + (m1 - m2);
  if (d1 != d2 && !bothLast) months += ((d1 - d2) + (TimeOf(x) - TimeOf(y))) / 31.0;
  return numberVariant(RoundDecimal(months, 10));
}
Variant fNextDay(FunctionHost& h, Args& a) {
  TDateTime d = date(h, a[0]);
  QString name = text(h, a[1]).toUpper();
  for (int k = 1; k <= 7; ++k) {
    TDateTime c = d + k;
    QString en = QString::fromLatin1(kDaysEn[DayOfWeek(c) - 1]);
    QString pt = QString::fromUtf16(kDaysPt[DayOfWeek(c) - 1]);
    if (en.startsWith(name) || pt.startsWith(name) || (name.size() >= 3 && (en.startsWith(name.left(3)))))
      return Variant::FromDate(c);
  }
  throw OracleError(1846, QStringLiteral("not a valid day of the week"));
}
Variant fSysdate(FunctionHost& h, Args&) { return Variant::FromDate(h.StatementTime()); }
Variant fUser(FunctionHost& h, Args&) { return Variant(h.UserName()); }
Variant fNextval(FunctionHost& h, Args& a) { return h.NextVal(a[0].AsString()); }
Variant fCurrval(FunctionHost& h, Args& a) { return h.CurrVal(a[0].AsString()); }
Variant fCall(FunctionHost& h, Args& a) {
  int id = int(a[0].AsInt64());
  Args rest(a.begin() + 1, a.end());
  return h.CallRoutine(id, rest);
}
Variant fAdd(FunctionHost& h, Args& a) { return Add(a[0], a[1], h.NlsRef()); }
Variant fSub(FunctionHost& h, Args& a) { return Sub(a[0], a[1], h.NlsRef()); }
Variant fDiv(FunctionHost& h, Args& a) { return Div(a[0], a[1], h.NlsRef()); }
Variant fMul(FunctionHost& h, Args& a) { return Mul(a[0], a[1], h.NlsRef()); }
Variant fExtract(FunctionHost& h, Args& a) {
  QString f = text(h, a[0]).toUpper();
  TDateTime d = date(h, a[1]);
  int y, m, dd, hh, nn, ss, ms;
  DecodeDateTime(d, y, m, dd, hh, nn, ss, ms);
  int v = f == u"YEAR" ? y : f == u"MONTH" ? m : f == u"DAY" ? dd : f == u"HOUR" ? hh : f == u"MINUTE" ? nn : f == u"SECOND" ? ss : -1;
  if (v < 0) throw OracleError(907, QStringLiteral("missing right parenthesis"));
  return Variant(std::int64_t(v));
}
Variant fCast(FunctionHost& h, Args& a) {
  QString t = text(h, a[1]).toUpper();
  if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR")) || t.startsWith(QLatin1String("NVARCHAR")) ||
      t.startsWith(QLatin1String("CLOB")))
    return textResult(text(h, a[0]));
  if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP")))
    return ToDate(a[0], h.NlsRef(), h);
  if (t.startsWith(QLatin1String("INTEGER")) || t.startsWith(QLatin1String("INT")) || t.startsWith(QLatin1String("SMALLINT")))
    return numberVariant(RoundDecimal(num(h, a[0]), 0));
  Variant n = ToNumber(a[0], h.NlsRef());
  int comma = int(t.indexOf(u','));
  if (comma > 0 && !n.IsClear()) return numberVariant(RoundDecimal(n.AsDouble(), t.mid(comma + 1).remove(u')').toInt()));
  if (t.contains(u'(') && !n.IsClear() && comma < 0) return numberVariant(RoundDecimal(n.AsDouble(), 0));
  return n;
}

}  // namespace

Variant FitNumber(const Variant& v, long long precision, long long scale) {
  if (v.IsClear() || precision <= 0) return v;  // NUMBER without precision keeps the value
  const int places = int(std::clamp(scale, -200LL, 200LL));
  Variant r = v.IsOrdinal() ? roundInteger(v.AsInt64(), places, true) : numberVariant(RoundDecimal(v.AsDouble(), places));
  const long long digits = precision - scale;  // before the decimal point
  bool fits;
  if (r.IsOrdinal()) {
    // Compared as integers: near 10^16 a double cannot tell 10^16 - 1 from 10^16.
    std::int64_t x = r.AsInt64(), limit = 1;
    for (long long i = 0; i < digits && i < 18; ++i) limit *= 10;
    fits = digits >= 19 || (digits <= 0 ? x == 0 : x < limit && x > -limit);
  } else {
    fits = std::fabs(r.AsDouble()) < std::pow(10.0, double(digits));
  }
  if (!fits) throw OracleError(1438, QStringLiteral("value larger than specified precision allowed for this column"));
  return r;
}

namespace {

// Values written into typed columns.
Variant fDateIn(FunctionHost& h, Args& a) { return ToDate(a[0], h.NlsRef(), h); }
Variant fNumIn(FunctionHost& h, Args& a) {
  return FitNumber(ToNumber(a[0], h.NlsRef()), a[1].AsInt64(), a[2].AsInt64());
}
Variant fCharIn(FunctionHost& h, Args& a) {
  if (a[0].IsClear()) return Variant::Null();
  QString s = text(h, a[0]);
  long long n = a[1].AsInt64();
  if (s.size() < n) s = s.leftJustified(int(n), u' ');
  return textResult(s);
}
Variant fUserenv(FunctionHost& h, Args& a) { return h.ContextValue(QStringLiteral("USERENV"), text(h, a[0]).toUpper()); }
Variant fSysContext(FunctionHost& h, Args& a) {
  return h.ContextValue(text(h, a[0]).toUpper(), text(h, a[1]).toUpper());
}
QRegularExpression::PatternOptions reFlags(FunctionHost& h, Args& a, size_t at) {
  QRegularExpression::PatternOptions o = QRegularExpression::NoPatternOption;
  if (a.size() > at && !a[at].IsClear()) {
    QString f = text(h, a[at]);
    if (f.contains(u'i')) o |= QRegularExpression::CaseInsensitiveOption;
    if (f.contains(u'm')) o |= QRegularExpression::MultilineOption;
    if (f.contains(u'n')) o |= QRegularExpression::DotMatchesEverythingOption;
  }
  return o;
}
QRegularExpression regex(const QString& p, QRegularExpression::PatternOptions o) {
  QRegularExpression re(p, o);
  if (!re.isValid()) throw OracleError(12726, QStringLiteral("unmatched bracket in regular expression"));
  return re;
}
Variant fRegexpLike(FunctionHost& h, Args& a) {
  if (a[0].IsClear() || a[1].IsClear()) return Variant::Null();
  return Variant(std::int64_t(regex(text(h, a[1]), reFlags(h, a, 2)).match(text(h, a[0])).hasMatch() ? 1 : 0));
}
Variant fRegexpReplace(FunctionHost& h, Args& a) {
  if (a[0].IsClear()) return Variant::Null();
  if (a[1].IsClear()) return a[0];
  QString rep = a.size() > 2 ? text(h, a[2]) : QString();
  rep.replace(QRegularExpression(QStringLiteral("\\\\(\\d)")), QStringLiteral("\\\\1"));
  QString s = text(h, a[0]);
  return textResult(s.replace(regex(text(h, a[1]), reFlags(h, a, 5)), rep));
}
Variant fRegexpSubstr(FunctionHost& h, Args& a) {
  if (a[0].IsClear() || a[1].IsClear()) return Variant::Null();
  auto m = regex(text(h, a[1]), reFlags(h, a, 4)).match(text(h, a[0]));
  return m.hasMatch() ? textResult(m.captured(0)) : Variant::Null();
}
Variant fSysGuid(FunctionHost&, Args&) {
  QByteArray b(16, 0);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(b.data()), 4);
  return Variant(QString::fromLatin1(b.toHex().toUpper()));
}
Variant fNvl(FunctionHost&, Args& a) { return a[0].IsClear() ? a[1] : a[0]; }

// The row count that ROWNUM conditions (and FETCH FIRST, "F") leave, as
// (operator, bound) pairs; -1 when they leave every row. ROWNUM counts the rows
// that passed so far: "ROWNUM > 1" or "ROWNUM = 2" can never start, "ROWNUM <> 3"
// stops at the third row.
Variant fRownumLimit(FunctionHost& h, Args& a) {
  long long limit = -1;
  auto cap = [&](double n) {
    long long k = n <= 0 ? 0 : n >= 9.2e18 ? std::numeric_limits<long long>::max() : (long long)n;
    if (limit < 0 || k < limit) limit = k;
  };
  for (size_t i = 0; i + 1 < a.size(); i += 2) {
    const QString op = a[i].AsString();
    if (a[i + 1].IsClear()) {
      cap(0);
      continue;
    }
    const double n = num(h, a[i + 1]);
    if (op == u"<=" || op == u"F") cap(std::floor(n));
    else if (op == u"<") cap(std::ceil(n) - 1);
    else if (op == u"=") cap(n == 1 ? 1 : 0);
    else if (op == u">") {
      if (!(n < 1)) cap(0);
    } else if (op == u">=") {
      if (n > 1) cap(0);
    } else if (op == u"<>") {
      if (n >= 1 && n == std::floor(n)) cap(n - 1);
    }
  }
  return Variant(std::int64_t(limit));
}

struct Def {
  const char* name;
  int args;  // -1 any
  Fn fn;
  bool nullIfAnyNull;
  bool deterministic;
};

const Def kFunctions[] = {
    {"substr", 2, fSubstr, true, true},        {"substr", 3, fSubstr, true, true},
    {"instr", 2, fInstr, true, true},          {"instr", 3, fInstr, true, true},
    {"instr", 4, fInstr, true, true},          {"length", 1, fLength, true, true},
    {"upper", 1, fUpper, true, true},          {"lower", 1, fLower, true, true},
    {"initcap", 1, fInitcap, true, true},      {"ltrim", 1, fLtrim, true, true},
    {"ltrim", 2, fLtrim, true, true},          {"rtrim", 1, fRtrim, true, true},
    {"rtrim", 2, fRtrim, true, true},          {"trim", 1, fTrim, true, true},
    {"ora_trim", 3, fTrim, true, true},        {"replace", 2, fReplace, false, true},
    {"replace", 3, fReplace, false, true},     {"translate", 3, fTranslate, true, true},
    {"lpad", 2, fLpad, true, true},            {"lpad", 3, fLpad, true, true},
    {"rpad", 2, fRpad, true, true},            {"rpad", 3, fRpad, true, true},
    {"chr", 1, fChr, true, true},              {"ascii", 1, fAscii, true, true},
    {"ora_concat", -1, fConcat, false, true},  {"round", 1, fRound, true, true},
    {"round", 2, fRound, true, true},          {"trunc", 1, fTrunc, true, true},
    {"trunc", 2, fTrunc, true, true},          {"mod", 2, fMod, true, true},
    {"ceil", 1, fCeil, true, true},            {"floor", 1, fFloor, true, true},
    {"power", 2, fPower, true, true},          {"sqrt", 1, fSqrt, true, true},
    {"sign", 1, fSign, true, true},            {"abs", 1, fAbs, true, true},
    {"exp", 1, fExp, true, true},              {"ln", 1, fLn, true, true},
    {"to_char", 1, fToChar, false, true},      {"to_char", 2, fToChar, false, true},
    {"to_char", 3, fToChar, false, true},      {"to_date", 1, fToDate, false, true},
    {"to_date", 2, fToDate, false, true},      {"to_date", 3, fToDate, false, true},
    {"to_timestamp", 1, fToDate, false, true}, {"to_timestamp", 2, fToDate, false, true},
    {"to_number", 1, fToNumber, false, true},  {"to_number", 2, fToNumber, false, true},
    {"to_number", 3, fToNumber, false, true},  {"add_months", 2, fAddMonths, true, true},
    {"last_day", 1, fLastDay, true, true},     {"months_between", 2, fMonthsBetween, true, true},
    {"next_day", 2, fNextDay, true, true},     {"ora_sysdate", 0, fSysdate, false, false},
    {"ora_user", 0, fUser, false, false},      {"ora_nextval", 1, fNextval, false, false},
    {"ora_currval", 1, fCurrval, false, false}, {"ora_call", -1, fCall, false, false},
    {"ora_add", 2, fAdd, true, true},          {"ora_sub", 2, fSub, true, true},
    {"ora_div", 2, fDiv, true, true},          {"ora_mul", 2, fMul, true, true},          {"ora_extract", 2, fExtract, true, true},
    {"ora_cast", 2, fCast, false, true},       {"ora_date_in", 1, fDateIn, false, false},
    {"ora_num_in", 3, fNumIn, false, true},    {"ora_char_in", 2, fCharIn, false, true},
    {"userenv", 1, fUserenv, false, false},    {"sys_context", 2, fSysContext, false, false},
    {"sys_context", 3, fSysContext, false, false}, {"regexp_like", 2, fRegexpLike, false, true},
    {"regexp_like", 3, fRegexpLike, false, true}, {"regexp_replace", 2, fRegexpReplace, false, true},
    {"regexp_replace", 3, fRegexpReplace, false, true}, {"regexp_replace", 4, fRegexpReplace, false, true},
    {"regexp_replace", 5, fRegexpReplace, false, true}, {"regexp_replace", 6, fRegexpReplace, false, true},
    {"regexp_substr", 2, fRegexpSubstr, false, true}, {"regexp_substr", 3, fRegexpSubstr, false, true},
    {"regexp_substr", 4, fRegexpSubstr, false, true}, {"regexp_substr", 5, fRegexpSubstr, false, true},
    {"sys_guid", 0, fSysGuid, false, false},   {"ora_nvl", 2, fNvl, false, true},
    {"ora_rownum_limit", -1, fRownumLimit, false, true},
};

}  // namespace

void RegisterFunctions(sqlite3* db, FunctionHost* host) {
  for (const Def& d : kFunctions) {
    auto* e = new Entry{host, d.fn, d.nullIfAnyNull};
    int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, d.name, d.args, flags, e, dispatch, nullptr, nullptr,
                               [](void* p) { delete static_cast<Entry*>(p); });
  }
}

}  // namespace engine::ora
