// Oracle's format models: TO_CHAR and TO_NUMBER of numbers ("FM999G990D00",
// "9.99EEEE", "XXXX"), TO_CHAR and TO_DATE of dates ("DD/MM/YYYY HH24:MI:SS",
// month and day names in the session's date language), and the date units of
// TRUNC and ROUND.

#include "platform/engine/FormatModels.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/engine/OraValue.h"

namespace engine::ora {

// ---------------------------------------------------------------- number format models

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
      if (!ParsePlainNumber(s, dot, d)) InvalidNumber();
      return d;
    }
  }
  double d;
  if (!ParsePlainNumber(s, nls, d)) InvalidNumber();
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

std::vector<Element> readMask(const QString& mask) {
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

// A mask's elements, read once per thread: a query formats every row's
// dates with the same mask.
std::shared_ptr<const std::vector<Element>> splitMask(const QString& mask) {
  thread_local QHash<QString, std::shared_ptr<const std::vector<Element>>> read;
  if (auto known = read.value(mask)) return known;
  auto elements = std::make_shared<const std::vector<Element>>(readMask(mask));
  if (read.size() >= 128) read.clear();
  read.insert(mask, elements);
  return elements;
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
  const auto elements = splitMask(mask);
  for (const Element& e : *elements) {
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
  int dayOfYear = 0;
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
  const auto kept = splitMask(mask);
  const std::vector<Element>& elements = *kept;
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
      dayOfYear = readNum(3);
      if (dayOfYear < 1 || dayOfYear > 366)
        throw OracleError(1848, QStringLiteral("day of year must be between 1 and 365 (366 for leap year)"));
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
  if (dayOfYear > 0) {
    if (dayOfYear > (IsLeapYear(y) ? 366 : 365))
      throw OracleError(1848, QStringLiteral("day of year must be between 1 and 365 (366 for leap year)"));
    date = EncodeDate(y, 1, 1) + (dayOfYear - 1);
  } else if (d < 1 || d > 31) {
    throw OracleError(1847, QStringLiteral("day of month must be between 1 and last day of month"));
  } else if (!TryEncodeDate(y, m, d, date)) {
    // A day some month has, not this one (31 April, 29 February of 2023).
    throw OracleError(1839, QStringLiteral("date not valid for month specified"));
  }
  if (h < 0 || h > 23) throw OracleError(1850, QStringLiteral("hour must be between 0 and 23"));
  if (n < 0 || n > 59) throw OracleError(1851, QStringLiteral("minutes must be between 0 and 59"));
  if (s < 0 || s > 59) throw OracleError(1852, QStringLiteral("seconds must be between 0 and 59"));
  return ComposeDateTime(date, EncodeTime(h, n, s, 0));
}

TDateTime TruncDate(TDateTime dt, const QString& fmtIn) {
  CheckedDate(dt);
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
  CheckedDate(dt);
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

bool DayNameMatches(int dow, const QString& name) {
  QString en = QString::fromLatin1(kDaysEn[dow - 1]);
  QString pt = QString::fromUtf16(kDaysPt[dow - 1]);
  return en.startsWith(name) || pt.startsWith(name) || (name.size() >= 3 && (en.startsWith(name.left(3))));
}

}  // namespace engine::ora
