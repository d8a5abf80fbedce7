/*
 * Carries values between SQLite storage, Variant and Oracle's printed text, and computes and
 * compares them by Oracle's rules. FromSqlite reads a stored value, ToNumber and ToDate bring
 * operands to a common type, and ToSqlite and Bind hand results back. Add, Sub and Mul work on
 * 64-bit integers where both sides are integers, then try QuickArithmetic, and fall back on
 * Decimal. Number is the gate for computed doubles: it refuses what a NUMBER cannot hold and turns
 * whole results into integers. Failures are thrown as OracleError, and the functions share no
 * changing state.
 */
#include "platform/engine/OraValue.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Decimal.h"
#include "platform/engine/FormatModels.h"
#include "platform/engine/SqlFunctions.h"

namespace engine::ora {

// ---------------------------------------------------------------- dates as text

bool LooksIso(const unsigned char* t, int len) {
  // Length 19 is a plain date and time; 21 to 29 adds a point and one to nine fraction digits.
  // Length 20, a point with nothing after it, is refused. Testing the length first also keeps the
  // read of t[19] in bounds.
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

// LooksIso checks the shape only, so a text such as "2024-02-30 00:00:00" passes it and is turned
// down by TryEncodeDate. The caller's dt is written only on success.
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
    // The fraction is cut to milliseconds, not rounded: ".5" is read as 5 and padded to 500, while
    // ".123456" stops at 123.
    for (int i = 20; i < len && digits < 3; ++i, ++digits) ms = ms * 10 + (b[i] - '0');
    for (; digits < 3; ++digits) ms *= 10;
  }
  TDateTime date, time;
  if (!TryEncodeDate(num(0, 4), num(5, 2), num(8, 2), date)) return false;
  if (!TryEncodeTime(num(11, 2), num(14, 2), num(17, 2), ms, time)) return false;
  dt = ComposeDateTime(date, time);
  return true;
}

TDateTime ParseDateLiteral(const QString& text) {
  const QString t = text.trimmed();
  auto malformed = [] { return OracleError(1861, QStringLiteral("literal does not match format string")); };
  // Fields of digits between the separators the literal allows, in order.
  static const char separators[] = "-- ::.";
  int fields[7] = {0, 0, 0, 0, 0, 0, 0};  // year, month, day, hour, minute, second, fraction
  int count = 0, i = 0;
  const int n = int(t.size());
  for (;;) {
    const int start = i;
    long long v = 0;
    // The digit loop below takes one digit more than a field allows, so that "2024-011" shows up
    // as three digits and is refused. The cap also keeps v small however long the run of digits
    // is.
    const int most = count == 0 ? 4 : count == 6 ? 9 : 2;
    while (i < n && t[i] >= u'0' && t[i] <= u'9' && i - start <= most) v = v * 10 + (t[i++].unicode() - '0');
    const int digits = i - start;
    if (digits == 0 || digits > most) throw malformed();
    fields[count++] = int(v);
    if (i == n) break;
    // After count fields the separator due is separators[count - 1]: '-' after year and month, a
    // space after the day, ':' twice, then '.'. A seventh field must end the text, and testing
    // that first keeps the index inside the list.
    if (count == 7 || t[i] != QLatin1Char(separators[count - 1])) throw malformed();
    // Several spaces may stand between the date and the time.
    if (count == 3)
      while (i + 1 < n && t[i + 1] == u' ') ++i;
    // Steps over the separator. A text that ends here has no digits for the next field and is
    // refused on the next turn.
    ++i;
  }
  // Either the date stands alone or the time is complete to the seconds; "2024-01-15 10:30" gives
  // five fields and is malformed.
  if (count != 3 && count < 6) throw malformed();
  const int year = fields[0], month = fields[1], day = fields[2], hour = fields[3], minute = fields[4], second = fields[5];
  if (year == 0) throw OracleError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
  // The month is checked before DaysInAMonth uses it. Day 32 raises ORA-01847 for any month, while
  // 30 February passes that test and raises ORA-01839.
  if (month < 1 || month > 12) throw OracleError(1843, QStringLiteral("not a valid month"));
  if (day < 1 || day > 31) throw OracleError(1847, QStringLiteral("day of month must be between 1 and last day of month"));
  if (day > DaysInAMonth(year, month)) throw OracleError(1839, QStringLiteral("date not valid for month specified"));
  if (hour > 23) throw OracleError(1850, QStringLiteral("hour must be between 0 and 23"));
  if (minute > 59) throw OracleError(1851, QStringLiteral("minutes must be between 0 and 59"));
  if (second > 59) throw OracleError(1852, QStringLiteral("seconds must be between 0 and 59"));
  // Dates keep whole seconds: a fraction of a TIMESTAMP literal is dropped.
  return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, second, 0));
}

bool ParseIso(const QString& s, TDateTime& dt) {
  QByteArray b = s.toLatin1();
  return ParseIso(reinterpret_cast<const unsigned char*>(b.constData()), int(b.size()), dt);
}

// Rounds to the nearest second, where ParseDateLiteral cuts. The second is added to the date and
// the parts decoded again so that it carries: 23:59:59.600 becomes 00:00:00 of the next day
// instead of showing a second 60.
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
  // Fifteen digits hide binary noise: 0.1 + 0.2 gives "0.3", printed as ".3". For
  // 1000000000000000.25 they give "1e+15", which reads back as a whole number within 2^53 and so
  // prints in full.
  QString s = QString::number(v, 'g', 15);
  const double shown = s.toDouble();
  if (shown == std::floor(shown) && std::fabs(shown) <= exact) return QString::number((long long)shown);
  if (s.contains(u'e')) {
    // Oracle's scientific form: 1.5E+20
    int e = s.indexOf(u'e');
    QString mant = s.left(e), exp = s.mid(e + 1);
    int ev = exp.toInt();
    // The exponent always has a sign and at least two digits, so 1.5e-7 prints as 1.5E-07.
    s = mant + (ev < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) + QString::number(std::abs(ev)).rightJustified(2, u'0');
  } else {
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
  }
  // The session's decimal character goes in last, because the steps above search for and parse a
  // point.
  if (nls.decimal != u'.') s.replace(u'.', nls.decimal);
  return s;
}

QString NumberText(const Decimal& d, const NlsSettings& nls) {
  // Oracle's text of a NUMBER: every digit, in plain form up to 64
  // characters, else in scientific form; no 0 before the decimal character.
  QString s = d.Plain();
  if (s.size() > 64) {
    const std::string digits = d.Digits();
    // Moves the exponent from the last digit to the first: digits 125 with exponent 70 give 70 + 3
    // - 1 = 72, printed as 1.25E+72.
    const long exponent = d.Exponent() + long(digits.size()) - 1;
    s = QString::fromLatin1(digits.substr(0, 1).c_str());
    if (digits.size() > 1) s += u'.' + QString::fromLatin1(digits.substr(1).c_str());
    s += (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) + QString::number(std::abs(exponent)).rightJustified(2, u'0');
    if (d.Sign() < 0) s.prepend(u'-');
  } else if (s.startsWith(QLatin1String("0."))) {
    s.remove(0, 1);
  } else if (s.startsWith(QLatin1String("-0."))) {
    s.remove(1, 1);
  }
  if (nls.decimal != u'.') s.replace(u'.', nls.decimal);
  return s;
}

// Negative places round to the left of the point: 1234 at -2 gives 1200. NaN and infinities come
// back unchanged, and it is Number that raises an error for them.
double RoundDecimal(double v, int places) {
  if (places > 340 || !std::isfinite(v)) return v;  // no double has digits that far down
  // Every number the engine holds is below 1E126: fewer places round it to 0.
  if (places < -126) return 0;
  return Decimal::FromDouble(v).Rounded(places).ToDouble();
}

// Has the same limits as RoundDecimal but drops the digits: 1.29 at one place gives 1.2, where
// rounding gives 1.3.
double TruncDecimal(double v, int places) {
  if (places > 340 || !std::isfinite(v)) return v;
  if (places < -126) return 0;
  return Decimal::FromDouble(v).Truncated(places).ToDouble();
}

void InvalidNumber() { throw OracleError(1722, QStringLiteral("invalid number")); }

void Overflow() { throw OracleError(1426, QStringLiteral("numeric overflow")); }

namespace {
// The bound lies just under 2^63, so a value that passes can be cast to a 64-bit integer. Infinity
// equals its own floor, and only the bound rejects it.
bool isIntegral(double d) { return d == std::floor(d) && std::fabs(d) < 9.2e18; }
}  // namespace

Variant Number(double d) {
  // An undefined result (a root of a negative number) comes from an argument
  // out of range; magnitudes from 1E126 on, infinities included, are beyond
  // Oracle's NUMBER.
  if (std::isnan(d)) throw OracleError(1428, QStringLiteral("argument is out of range"));
  if (!(std::fabs(d) < kNumberLimit)) Overflow();
  // A result of 3.0 becomes the integer 3, so later steps can take the exact integer paths. Whole
  // values from 1E15 on stay doubles.
  if (isIntegral(d) && std::fabs(d) < 1e15) return Variant(std::int64_t(d));
  return Variant(d);
}

bool ParsePlainNumber(QString s, const NlsSettings& nls, double& out) {
  s = s.trimmed();
  if (s.isEmpty()) return false;
  if (nls.decimal != u'.') {
    // With a decimal character other than the point, a point in the text is an error. Without this
    // test "1.234" would pass the pattern below as a decimal number in a session that uses a
    // comma.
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
    if (std::isinf(out) || !(std::fabs(out) < kNumberLimit)) Overflow();
    out = 0;
  }
  // A double can hold 1E200 but a NUMBER cannot, so a text that converts without trouble still
  // needs this check.
  if (!(std::fabs(out) < kNumberLimit)) Overflow();
  return true;
}


Variant RoundInteger(std::int64_t x, int places, bool round) {
  if (places >= 0) return Variant(x);
  if (places < -18) {
    // 10^19 is past the 64-bit range: everything truncates to 0, and only
    // what rounds up would leave the range.
    if (round && (x >= 5000000000000000000LL || x <= -5000000000000000000LL)) Overflow();
    return Variant(std::int64_t(0));
  }
  std::int64_t p = 1;
  for (int i = 0; i < -places; ++i) p *= 10;
  std::int64_t q = x / p, rem = x % p;
  // Rounds half away from zero by comparing the remainder with what is missing to the next
  // multiple. For 1250 at -2, p is 100, q 12 and rem 50; 50 >= 50 raises q to 13, giving 1300. For
  // -1250 q goes to -13.
  if (round && (rem >= p - rem || -rem >= p + rem)) q += rem > 0 ? 1 : -1;
  std::int64_t r;
  // Rounding up can leave the range: the largest 64-bit integer ends in 5807, and to the nearest
  // ten it would end in 5810.
  if (__builtin_mul_overflow(q, p, &r)) Overflow();
  return Variant(r);
}

bool IntegerFits(std::int64_t x, long long digits) {
  // No 64-bit integer has more than 19 digits, and stopping here keeps limit at 10^18 or less.
  // With three digits 999 fits and 1000 does not; with none, only 0 fits.
  if (digits >= 19) return true;
  if (digits <= 0) return x == 0;
  std::int64_t limit = 1;
  for (long long i = 0; i < digits; ++i) limit *= 10;
  return x < limit && x > -limit;
}

Variant FitNumber(const Variant& v, long long precision, long long scale) {
  if (v.IsClear() || precision <= 0) return v;  // NUMBER without precision keeps the value
  const int places = int(std::clamp(scale, -200LL, 200LL));
  // A negative scale adds places before the point: NUMBER(3,-2) allows 5, so 12345 is rounded to
  // 12300 and fits.
  const long long digits = precision - scale;  // before the decimal point
  Variant r;
  bool fits;
  if (v.IsOrdinal()) {
    // Integers stay integers, compared as such.
    r = RoundInteger(v.AsInt64(), places, true);
    fits = IntegerFits(r.AsInt64(), digits);
  } else {
    // Rounded in decimal, then held: 2.345 into NUMBER(5,2) is 2.35.
    Decimal d = Decimal::From(v).Rounded(places);
    fits = d.Below(long(std::clamp(digits, -400LL, 400LL)));
    r = d.ToNumber();
  }
  // The fit is judged after rounding, so 999.995 into NUMBER(5,2) becomes 1000.00 and is refused,
  // although its integer part had three digits.
  if (!fits) throw OracleError(1438, QStringLiteral("value larger than specified precision allowed for this column"));
  return r;
}

TDateTime CheckedDate(TDateTime dt) {
  // The upper bound is the first moment of the year 10000 and is excluded, so that all of 31
  // December 9999 passes.
  static const TDateTime lo = EncodeDate(1, 1, 1), hi = EncodeDate(9999, 12, 31) + 1;
  if (!(dt >= lo && dt < hi))
    throw OracleError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
  return dt;
}

TDateTime AddMonths(TDateTime dt, long long months) {
  CheckedDate(dt);
  // Bounding months first makes the narrowing to int and the sum below it free of overflow.
  if (months > 120000 || months < -120000)
    throw OracleError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
  int y, m, d;
  DecodeDate(dt, y, m, d);
  // The last day of a month stays the last day: 29 February 2024 plus one month is 31 March. Any
  // other day is kept and only cut to the length of the new month.
  bool lastDay = d == DaysInAMonth(y, m);
  // Months are counted from year 0. For 31 January 2024 plus one, total is 24288 + 0 + 1 = 24289,
  // which divides back into year 2024 and month 2, and the last day gives the 29th. A total under
  // 12 would be year 0.
  int total = y * 12 + (m - 1) + int(months);
  if (total < 12 || total >= 10000 * 12)
    throw OracleError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
  int ny = total / 12, nm = total % 12 + 1;
  int nd = lastDay ? DaysInAMonth(ny, nm) : std::min(d, DaysInAMonth(ny, nm));
  return ComposeDateTime(EncodeDate(ny, nm, nd), TimeOf(dt));
}

// ---------------------------------------------------------------- conversions

QString ToText(const Variant& v, const NlsSettings& nls) {
  // Null gives an empty text. Doubles print with at most 15 significant digits unless whole,
  // decimals with all of theirs, and bytes as upper-case hex.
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
    case VarType::Decimal:
      return NumberText(Decimal::From(v), nls);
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
  // This comes before the route through a double, which cannot hold every integer past 2^53:
  // 9007199254740993 would come out one lower.
  std::int64_t i = s.trimmed().toLongLong(&whole);
  if (whole) return Variant(i);
  double d;
  if (!ParsePlainNumber(s, nls, d)) InvalidNumber();
  // Past a double's digits the text is read exactly.
  int significant = 0;
  // Counts digits from the first nonzero one up to the exponent, so "0.00123" has three. Zeros at
  // the end count too, which at worst sends a simple number down the exact path.
  bool leading = true;
  for (QChar c : s) {
    if (c == u'e' || c == u'E') break;
    if (!c.isDigit()) continue;
    if (leading && c == u'0') continue;
    leading = false;
    ++significant;
  }
  if (significant > 15) {
    Decimal exact;
    QString plain = s.trimmed();
    // ParsePlainNumber worked on its own copy, so the text here still has the session's decimal
    // character, and Decimal::Parse is given a point.
    if (nls.decimal != u'.') plain.replace(nls.decimal, u'.');
    // The multiplication by one leaves the value alone but puts it through Decimal's arithmetic,
    // which rounds it to 38 digits.
    if (Decimal::Parse(plain, exact)) return (exact * Decimal(std::int64_t(1))).ToNumber();  // to 38 digits
  }
  return Number(d);
}

namespace {
// now is a callable and runs only on the last line, after a Date and an ISO text have already
// returned. ISO is tried before the session's format, so stored dates read back whatever
// dateFormat is set.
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

// The lambda holds host by reference, which is sound because it runs only within this call.
Variant ToDate(const Variant& v, const NlsSettings& nls, FunctionHost& host) {
  return toDateWith(v, nls, [&host] { return host.StatementTime(); });
}

namespace {
double asNum(const Variant& v, const NlsSettings& nls) { return ToNumber(v, nls).AsDouble(); }
bool bothInts(const Variant& a, const Variant& b) { return a.IsOrdinal() && b.IsOrdinal(); }
// Text in a sum or difference is read as a number and never as a date, so '5' + 3 is 8 and a date
// written as text raises ORA-01722.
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
  // The number counts days, so adding 0.5 moves the date by twelve hours. CheckedDate refuses a
  // result outside years 1 to 9999.
  if (a.Type() == VarType::Date) return Variant::FromDate(CheckedDate(a.AsDateTime() + asNum(b, nls)));
  if (b.Type() == VarType::Date) return Variant::FromDate(CheckedDate(b.AsDateTime() + asNum(a, nls)));
  if (bothInts(a, b)) {
    long long r;
    if (__builtin_add_overflow(a.AsInt64(), b.AsInt64(), &r)) Overflow();
    return Variant(std::int64_t(r));
  }
  Variant x = ToNumber(a, nls), y = ToNumber(b, nls), r;
  // QuickArithmetic returns false when it gives no result, and the operands then go through
  // Decimal.
  if (QuickArithmetic('+', x, y, r)) return r;
  return (Decimal::From(x) + Decimal::From(y)).ToNumber();
}

Variant Sub(const Variant& a0, const Variant& b0, const NlsSettings& nls) {
  if (a0.IsClear() || b0.IsClear()) return Variant::Null();
  Variant a = textToNumberOrDate(a0, nls), b = textToNumberOrDate(b0, nls);
  if (a.Type() == VarType::Date && b.Type() == VarType::Date) {
    double days = a.AsDateTime() - b.AsDateTime();
    // Dates are fractions of a day in binary, so their difference carries noise in the last
    // places. Ten places remove it and still show one second, as .0000115741. Number then makes
    // whole days an integer.
    return Number(RoundDecimal(days, 10));
  }
  if (a.Type() == VarType::Date) return Variant::FromDate(CheckedDate(a.AsDateTime() - asNum(b, nls)));
  // A date may follow the plus sign but not the minus: 1 + date is a date, 1 - date an error.
  if (b.Type() == VarType::Date) throw OracleError(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
  if (bothInts(a, b)) {
    long long r;
    if (__builtin_sub_overflow(a.AsInt64(), b.AsInt64(), &r)) Overflow();
    return Variant(std::int64_t(r));
  }
  Variant x = ToNumber(a, nls), y = ToNumber(b, nls), r;
  if (QuickArithmetic('-', x, y, r)) return r;
  return (Decimal::From(x) - Decimal::From(y)).ToNumber();
}

Variant Mul(const Variant& a, const Variant& b, const NlsSettings& nls) {
  if (a.IsClear() || b.IsClear()) return Variant::Null();
  // There is no date branch here or in Div, since ToNumber raises ORA-00932 for a date.
  Variant x = ToNumber(a, nls), y = ToNumber(b, nls);
  if (bothInts(x, y)) {
    long long r;
    if (__builtin_mul_overflow(x.AsInt64(), y.AsInt64(), &r)) Overflow();
    return Variant(std::int64_t(r));
  }
  Variant r;
  if (QuickArithmetic('*', x, y, r)) return r;
  return (Decimal::From(x) * Decimal::From(y)).ToNumber();
}

Variant Div(const Variant& a, const Variant& b, const NlsSettings& nls) {
  if (a.IsClear() || b.IsClear()) return Variant::Null();
  Variant x = ToNumber(a, nls), d = ToNumber(b, nls);
  double y = d.AsDouble();
  // This must come before the integer branch, where a remainder by zero would be undefined.
  if (y == 0) throw OracleError(1476, QStringLiteral("divisor is equal to zero"));
  if (bothInts(x, d)) {
    // An exact quotient of integers stays exact over the whole 64-bit range.
    std::int64_t n = x.AsInt64(), m = d.AsInt64();
    // Dividing by -1 is kept apart because the smallest 64-bit integer has no positive
    // counterpart, and both / and % on that pair are undefined in C++.
    if (m == -1) {
      if (n == std::numeric_limits<std::int64_t>::min()) Overflow();
      return Variant(std::int64_t(-n));
    }
    // 6 / 3 ends here as the integer 2; 7 / 2 leaves a remainder and goes on to give 3.5.
    if (n % m == 0) return Variant(std::int64_t(n / m));
  }
  Variant r;
  if (QuickArithmetic('/', x, d, r)) return r;
  return (Decimal::From(x) / Decimal::From(d)).ToNumber();
}

double ToBinary(double v, int kind) { return kind == 1 ? double(float(v)) : v; }

// Division by zero gives an infinity or NaN here, not ORA-01476, and the result does not pass
// through Number, which would refuse both. For kind 1 the operation runs on floats, so it is
// rounded to float precision.
Variant BinaryArithmetic(char op, const Variant& x, const Variant& y, int kind, const NlsSettings& nls) {
  if (x.IsClear() || y.IsClear()) return Variant::Null();
  const double a = ToBinary(ToNumber(x, nls).AsDouble(), kind), b = ToBinary(ToNumber(y, nls).AsDouble(), kind);
  if (kind == 1) {
    const float p = float(a), q = float(b);
    return Variant(double(op == '+' ? p + q : op == '-' ? p - q : op == '*' ? p * q : p / q));
  }
  return Variant(op == '+' ? a + b : op == '-' ? a - b : op == '*' ? a * b : a / b);
}

Variant Power(const Variant& a, const Variant& b, const NlsSettings& nls) {
  if (a.IsClear() || b.IsClear()) return Variant::Null();
  double x = asNum(a, nls), y = asNum(b, nls);
  // A negative base takes whole exponents only.
  if (x < 0 && y != std::floor(y)) throw OracleError(1428, QStringLiteral("argument '%1' is out of range").arg(NumberText(x, nls)));
  if (x == 0 && y < 0) throw OracleError(1428, QStringLiteral("argument '%1' is out of range").arg(NumberText(y, nls)));
  // Number checks the result: 2 to the 3rd becomes the integer 8, and 10 to the 126th raises
  // ORA-01426.
  return Number(std::pow(x, y));
}

int Compare(const Variant& a, const Variant& b, const NlsSettings& nls) {
  if (a.Type() == VarType::Date || b.Type() == VarType::Date) {
    // One date makes both sides dates, so a number beside it raises ORA-00932. The 0 stands in for
    // the current time when a text has to be parsed with the session's format.
    TDateTime x = ToDate(a, nls, 0).AsDateTime(), y = ToDate(b, nls, 0).AsDateTime();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  // One number makes both sides numbers: '10' is above 9. Two texts reach the last line and
  // compare by character, where '10' is below '9'.
  if (a.IsNumeric() || b.IsNumeric()) {
    Variant x = ToNumber(a, nls), y = ToNumber(b, nls);
    if (bothInts(x, y)) return x.AsInt64() < y.AsInt64() ? -1 : x.AsInt64() > y.AsInt64() ? 1 : 0;
    if (!x.IsOrdinal() && !y.IsOrdinal() && !x.IsDecimal() && !y.IsDecimal()) {
      double p = x.AsDouble(), q = y.AsDouble();
      return p < q ? -1 : p > q ? 1 : 0;
    }
    // An integer beside a double, or an exact decimal: exactly, past 2^53 too.
    return Decimal::From(x).Compare(Decimal::From(y));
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
      // The text is fetched before its length, because sqlite3_value_text may convert the value to
      // UTF-8 and the byte count must be that of the converted text.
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
      // SQLITE_TRANSIENT makes SQLite take its own copy; b is destroyed when this function
      // returns.
      sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      return;
    }
    case VarType::Double:
    case VarType::Single:
    case VarType::Currency:
    case VarType::Decimal:  // the file holds the nearest double
      // Number raises an error for NaN and for magnitudes past the limit. AsDouble turns a whole
      // result back, so the value still reaches SQLite as a real.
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
      // A date past Oracle's years is refused as Oracle refuses it, not
      // written as a text no date reads back from.
      QByteArray b = Iso(CheckedDate(v.AsDateTime())).toLatin1();
      // The statement runs after Bind has returned and b is gone, so SQLite must copy the bytes
      // here as well.
      sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      return;
    }
    case VarType::Double:
    case VarType::Single:
    case VarType::Currency:
    case VarType::Decimal:  // the file holds the nearest double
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

}  // namespace engine::ora
