#include "platform/engine/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/OraValue.h"

namespace engine::ora {

namespace {

constexpr long kDigits = 38;  // NUMBER's significant digits

const mpz_class& pow10(unsigned long n) {
  // Exponents of held values stay within a few hundred; larger ones are computed.
  static const std::vector<mpz_class> table = [] {
    std::vector<mpz_class> t(700);
    t[0] = 1;
    for (size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
    return t;
  }();
  if (n < table.size()) return table[n];
  thread_local mpz_class big;
  mpz_ui_pow_ui(big.get_mpz_t(), 10, n);
  return big;
}

// q = m / 10^n, rounded half away from zero when round, else toward zero.
mpz_class shiftDown(const mpz_class& m, unsigned long n, bool round) {
  const mpz_class& p = pow10(n);
  mpz_class q, r;
  mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), m.get_mpz_t(), p.get_mpz_t());
  if (round) {
    mpz_class twice = abs(r) * 2;
    if (twice >= p) q += sgn(m);
  }
  return q;
}

constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

void DoubleParts(double d, std::int64_t& mantissa, int& exponent) {
  // A whole double in the 64-bit range is the integer it holds exactly (past
  // 2^53 too, as SQLite compares it with integers).
  if (d == std::trunc(d) && std::fabs(d) < 9.2e18) {
    mantissa = std::int64_t(d);
    exponent = 0;
    return;
  }
  // Few decimals (weights, prices): the first scale at which the scaled whole
  // number divides back to d exactly is the shortest decimal reading as d.
  if (std::fabs(d) < 1e6) {
    for (int k = 1; k <= 9; ++k) {
      const double scaled = d * kExact[k];
      const double whole = std::nearbyint(scaled);
      if (std::fabs(whole - scaled) < 0.5 && whole / kExact[k] == d) {
        mantissa = std::int64_t(whole);
        exponent = -k;
        return;
      }
    }
  }
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  const char* p = buf;
  const char* end = res.ptr;
  bool negative = *p == '-';
  if (negative) ++p;
  std::int64_t m = 0;
  int fraction = 0;
  bool point = false;
  for (; p < end && *p != 'e'; ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    m = m * 10 + (*p - '0');
    if (point) ++fraction;
  }
  int e = 0;
  if (p < end) std::from_chars(p + 1 + (p[1] == '+'), end, e);
  mantissa = negative ? -m : m;
  exponent = e - fraction;
}

void Decimal::normalize() {
  if (m_ == 0) {
    e_ = 0;
    return;
  }
  while (mpz_divisible_ui_p(m_.get_mpz_t(), 10)) {
    mpz_divexact_ui(m_.get_mpz_t(), m_.get_mpz_t(), 10);
    ++e_;
  }
}

long Decimal::digits() const {
  if (m_ == 0) return 0;
  long n = long(mpz_sizeinbase(m_.get_mpz_t(), 10));
  // sizeinbase may be one too large.
  if (mpz_cmpabs(m_.get_mpz_t(), pow10(n - 1).get_mpz_t()) < 0) --n;
  return n;
}

void Decimal::roundDigits(long keep) {
  long n = digits();
  if (n <= keep) return;
  m_ = shiftDown(m_, n - keep, true);
  e_ += n - keep;
  normalize();
}

Decimal Decimal::Scaled(std::int64_t mantissa, int exponent) { return Decimal(mpz_class(static_cast<long>(mantissa)), exponent); }

Decimal Decimal::FromDouble(double d) {
  if (std::isnan(d)) throw OracleError(1428, QStringLiteral("argument is out of range"));
  if (std::isinf(d)) Overflow();
  std::int64_t m;
  int e;
  DoubleParts(d, m, e);
  return Scaled(m, e);
}

Decimal Decimal::From(const Variant& v) {
  if (v.IsOrdinal()) return Decimal(v.AsInt64());
  if (v.IsDecimal()) {
    Decimal d;
    if (Parse(v.DecimalText(), d)) return d;
  }
  return FromDouble(v.AsDouble());
}

bool Decimal::Parse(const QString& text, Decimal& out) {
  const QByteArray b = text.trimmed().toLatin1();
  const char* p = b.constData();
  const char* end = p + b.size();
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::string digits;
  long exponent = 0;
  bool point = false, any = false;
  for (; p < end && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      if (point) return false;
      point = true;
      continue;
    }
    if (*p < '0' || *p > '9') return false;
    any = true;
    if (digits.empty() && *p == '0') {
      if (point) --exponent;
      continue;
    }
    digits += *p;
    if (point) --exponent;
  }
  if (!any) return false;
  if (p < end) {
    long e = 0;
    const char* from = p + 1;
    if (from < end && *from == '+') ++from;
    const auto r = std::from_chars(from, end, e);
    if (r.ec != std::errc() || r.ptr != end || e > 100000 || e < -100000) return false;
    exponent += e;
  }
  if (digits.empty()) {
    out = Decimal();
    return true;
  }
  mpz_class m(digits, 10);
  if (negative) m = -m;
  out = Decimal(std::move(m), exponent);
  return true;
}

std::string Decimal::Digits() const {
  if (m_ == 0) return "0";
  mpz_class a = abs(m_);
  return a.get_str();
}

namespace {
// The plain text of (-)digits * 10^e: no exponent, a point only where the
// value has a fraction, "0." before a fraction below one.
QString plainText(std::string_view d, long e, bool negative) {
  std::string s;
  if (negative) s += '-';
  if (e >= 0) {
    s.append(d);
    s.append(size_t(e), '0');
  } else {
    const long places = -e;
    if (long(d.size()) > places) {
      s.append(d.substr(0, d.size() - size_t(places)));
      s += '.';
      s.append(d.substr(d.size() - size_t(places)));
    } else {
      s += "0.";
      s.append(size_t(places - long(d.size())), '0');
      s.append(d);
    }
  }
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}
}  // namespace

QString Decimal::Plain() const {
  if (m_ == 0) return QStringLiteral("0");
  return plainText(Digits(), e_, m_ < 0);
}

void Decimal::align(const Decimal& a, const Decimal& b, mpz_class& x, mpz_class& y, long& e) {
  e = std::min(a.e_, b.e_);
  x = a.e_ > e ? mpz_class(a.m_ * pow10(a.e_ - e)) : a.m_;
  y = b.e_ > e ? mpz_class(b.m_ * pow10(b.e_ - e)) : b.m_;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
  if (a.m_ == 0) return b;
  if (b.m_ == 0) return a;
  mpz_class x, y;
  long e;
  Decimal::align(a, b, x, y, e);
  Decimal r(x + y, e);
  r.roundDigits(kDigits);
  return r;
}

Decimal operator-(const Decimal& a, const Decimal& b) {
  Decimal nb = b;
  nb.m_ = -nb.m_;
  return a + nb;
}

Decimal operator*(const Decimal& a, const Decimal& b) {
  Decimal r(a.m_ * b.m_, a.e_ + b.e_);
  r.roundDigits(kDigits);
  return r;
}

Decimal operator/(const Decimal& a, const Decimal& b) {
  if (a.m_ == 0) return Decimal();
  // Enough digits for the 38 kept and one to round by; the truncated quotient
  // rounds the same as the exact one (what it drops is below a unit of the
  // last digit it keeps).
  long k = std::max(0L, kDigits + 2 - a.digits() + b.digits());
  mpz_class q;
  mpz_class n = a.m_ * pow10(k);
  mpz_tdiv_q(q.get_mpz_t(), n.get_mpz_t(), b.m_.get_mpz_t());
  Decimal r(q, a.e_ - b.e_ - k);
  r.roundDigits(kDigits);
  return r;
}

Decimal Decimal::Mod(const Decimal& b) const {
  mpz_class x, y, r;
  long e;
  align(*this, b, x, y, e);
  mpz_tdiv_r(r.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  return Decimal(r, e);
}

Decimal Decimal::Rounded(int places) const {
  if (e_ >= -long(places)) return *this;
  return Decimal(shiftDown(m_, -long(places) - e_, true), -long(places));
}

Decimal Decimal::Truncated(int places) const {
  if (e_ >= -long(places)) return *this;
  return Decimal(shiftDown(m_, -long(places) - e_, false), -long(places));
}

int Decimal::Compare(const Decimal& b) const {
  int sa = Sign(), sb = b.Sign();
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  // Same sign: the one with more digits before the point is further from 0.
  long ta = digits() + e_, tb = b.digits() + b.e_;
  if (ta != tb) return (ta < tb ? -1 : 1) * sa;
  mpz_class x, y;
  long e;
  align(*this, b, x, y, e);
  int c = cmp(x, y);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool Decimal::Below(long power) const {
  if (m_ == 0) return true;
  return digits() + e_ <= power;
}

double Decimal::ToDouble() const {
  if (m_ == 0) return 0;
  // One correctly rounded operation on two exact doubles gives the nearest.
  if (mpz_sizeinbase(m_.get_mpz_t(), 2) <= 53 && e_ >= -22 && e_ <= 22) {
    double m = m_.get_d();
    return e_ >= 0 ? m * kExact[e_] : m / kExact[-e_];
  }
  // Past the far ends of the double range strtod's answer is 0 or an infinity,
  // which the callers refuse; keep it from parsing huge exponents.
  long top = digits() + e_;
  if (top < -400) return 0;
  if (top > 400) return Sign() * std::numeric_limits<double>::infinity();
  std::string s = m_.get_str() + 'e' + std::to_string(e_);
  return std::strtod(s.c_str(), nullptr);
}

Variant Decimal::ToNumber() const {
  if (e_ >= 0 && digits() + e_ <= 18) {
    mpz_class v = e_ > 0 ? mpz_class(m_ * pow10(e_)) : m_;
    return Variant(std::int64_t(v.get_si()));
  }
  const long n = digits();
  if (e_ >= 0 && n + e_ == 19) {
    mpz_class v = m_ * pow10(e_);
    if (v.fits_slong_p()) return Variant(std::int64_t(v.get_si()));
  }
  // Up to 15 digits a double stands for the value itself; past them only the
  // exact decimal does (within NUMBER's range).
  if (n <= 15) return Number(ToDouble());
  if (n + e_ > 126) Overflow();
  if (n + e_ < -129) return Variant(std::int64_t(0));
  return Variant::FromDecimal(Plain());
}

namespace {
bool quickParts(const Variant& v, __int128& m, int& e) {
  if (v.IsOrdinal()) {
    m = v.AsInt64();
    e = 0;
    return true;
  }
  if (v.IsDecimal()) return false;  // past 19 digits: GMP's
  const double d = v.AsDouble();
  if (!std::isfinite(d)) return false;
  std::int64_t m64;
  DoubleParts(d, m64, e);
  m = m64;
  return true;
}
}  // namespace

namespace {
const __int128 kPow18[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
                           10000000000LL, 100000000000LL, 1000000000000LL, 10000000000000LL,
                           100000000000000LL, 1000000000000000LL, 10000000000000000LL,
                           100000000000000000LL, 1000000000000000000LL};

// m * 10^e as the engine holds it, where that needs no decimal of GMP's: what
// Decimal::ToNumber gives for the same value (false where it might not).
bool heldNumber(__int128 m, int e, Variant& out) {
  if (m == 0) {
    out = Variant(std::int64_t(0));
    return true;
  }
  while (e < 0 && m % 10 == 0) {
    m /= 10;
    ++e;
  }
  if (e >= 0) {
    // Whole: an integer while it fits 64 bits.
    if (e > 18) return false;
    __int128 v;
    if (__builtin_mul_overflow(m, kPow18[e], &v) || v > std::numeric_limits<std::int64_t>::max() ||
        v < std::numeric_limits<std::int64_t>::min())
      return false;
    out = Variant(std::int64_t(v));
    return true;
  }
  // Up to 15 digits a double stands for the value; past them it is held exactly.
  constexpr __int128 kExactMantissa = 1000000000000000LL;
  if (m >= kExactMantissa || m <= -kExactMantissa || e < -22) return false;
  // One correctly rounded division of two exact doubles: the nearest double.
  out = Number(double(std::int64_t(m)) / kExact[-e]);
  return true;
}

// (x * 10^ex) / (y * 10^ey) as m * 10^e, where the quotient ends within 18
// decimals past the dividend's (false for any other, and for a divisor of 0
// or past 63 bits). Such a quotient has few digits, which the 38 digits of
// Decimal's division hold exactly.
bool exactQuotient(__int128 x, int ex, __int128 y, int ey, __int128& m, int& e) {
  if (y == 0 || y >= (__int128(1) << 63) || y <= -(__int128(1) << 63)) return false;
  // The divisor's part that x does not cancel must be 2^a * 5^b: the quotient
  // then ends after max(a, b) more decimals.
  unsigned __int128 ux = x < 0 ? -(unsigned __int128)x : (unsigned __int128)x;
  std::uint64_t uy = std::uint64_t(y < 0 ? -y : y);
  std::uint64_t g = uy, r = std::uint64_t(ux % uy);
  while (r != 0) {
    const std::uint64_t t = g % r;
    g = r;
    r = t;
  }
  std::uint64_t rest = uy / g;
  int twos = 0, fives = 0;
  while (rest % 2 == 0) {
    rest /= 2;
    ++twos;
  }
  while (rest % 5 == 0) {
    rest /= 5;
    ++fives;
  }
  const int k = std::max(twos, fives);
  if (rest != 1 || k > 18) return false;
  __int128 scaled;
  if (__builtin_mul_overflow(x, kPow18[k], &scaled)) return false;
  m = scaled / y;
  e = ex - ey - k;
  return true;
}
// (x * 10^ex) / (y * 10^ey) for a quotient that does not end soon, as
// Decimal's division holds it: its first 38 significant digits, rounded half
// away from zero by the 39th (the digits of the long division of |x| by |y|),
// then as ToNumber holds them. False where it leaves that to Decimal (past 63
// bits, a result ToNumber would refuse or make 0).
bool longQuotient(__int128 x, int ex, __int128 y, int ey, Variant& out) {
  constexpr __int128 kLimit = __int128(1) << 63;
  if (x == 0 || y == 0 || x >= kLimit || x <= -kLimit || y >= kLimit || y <= -kLimit) return false;
  const bool negative = (x < 0) != (y < 0);
  const std::uint64_t ux = std::uint64_t(x < 0 ? -x : x), uy = std::uint64_t(y < 0 ? -y : y);
  std::uint64_t whole = ux / uy, rest = ux % uy;
  int digits[40];
  int n = 0, top;  // top: the power of ten of the first significant digit
  if (whole > 0) {
    char text[24];
    const auto r = std::to_chars(text, text + sizeof text, whole);
    for (const char* p = text; p < r.ptr; ++p) digits[n++] = *p - '0';
    top = n - 1;
  } else {
    top = -1;
  }
  while (n < 39) {
    const unsigned __int128 t = (unsigned __int128)rest * 10;
    const int d = int(t / uy);
    rest = std::uint64_t(t % uy);
    if (n == 0 && d == 0) {
      --top;
      continue;
    }
    digits[n++] = d;
  }
  __int128 m = 0;
  for (int i = 0; i < 38; ++i) m = m * 10 + digits[i];
  if (digits[38] >= 5) ++m;
  int e = top - 37 + ex - ey;
  while (m % 10 == 0) {
    m /= 10;
    ++e;
  }
  if (negative) m = -m;
  if (heldNumber(m, e, out)) return true;
  // Past 15 digits a fraction is held as its exact decimal text.
  unsigned __int128 u = m < 0 ? -(unsigned __int128)m : (unsigned __int128)m;
  char d[48];
  char* first = d + sizeof d;
  for (; u > 0; u /= 10) *--first = char('0' + int(u % 10));
  const int len = int(d + sizeof d - first);
  if (len <= 15 || e >= 0 || len + e > 126 || len + e < -129) return false;
  out = Variant::FromDecimal(plainText(std::string_view(first, size_t(len)), e, m < 0));
  return true;
}
}  // namespace

bool QuickArithmetic(char op, const Variant& a, const Variant& b, Variant& out) {
  __int128 x, y, m;
  int ex, ey, e;
  if (!quickParts(a, x, ex) || !quickParts(b, y, ey)) return false;
  // Both mantissas are below 2^63 in magnitude: a product stays below 2^126,
  // an aligned sum (scaled by at most 10^18 < 2^60) below 2^124.
  if (op == '*') {
    m = x * y;
    e = ex + ey;
  } else if (op == '/') {
    if (!exactQuotient(x, ex, y, ey, m, e)) return longQuotient(x, ex, y, ey, out);
  } else {
    if (op == '-') y = -y;
    if (ex > ey + 18 || ey > ex + 18) return false;
    if (ex > ey) x *= kPow18[ex - ey];
    else y *= kPow18[ey - ex];
    m = x + y;
    e = std::min(ex, ey);
  }
  return heldNumber(m, e, out);
}

// ---------------------------------------------------------------- sums

namespace {
constexpr __int128 kAccLimit = __int128(1000000000000000000LL) * 1000000000000000000LL;  // 10^36

mpz_class fromInt128(__int128 v) {
  bool negative = v < 0;
  unsigned __int128 u = negative ? -(unsigned __int128)v : (unsigned __int128)v;
  mpz_class hi(static_cast<unsigned long>(u >> 64)), lo(static_cast<unsigned long>(u));
  mpz_class r = (hi << 64) + lo;
  return negative ? mpz_class(-r) : r;
}
}  // namespace

void DecimalSum::addParts(__int128 x, int e) {
  if (!wide_) {
    if (e < accExp_ && accExp_ - e <= 18) {
      __int128 scaled;
      if (!__builtin_mul_overflow(acc_, kPow18[accExp_ - e], &scaled) && scaled < kAccLimit && scaled > -kAccLimit) {
        acc_ = scaled;
        accExp_ = e;
      }
    }
    if (e >= accExp_ && e - accExp_ <= 18) {
      __int128 y = x * kPow18[e - accExp_];
      __int128 sum = acc_ + y;
      if (y < kAccLimit && y > -kAccLimit && sum < kAccLimit && sum > -kAccLimit) {
        acc_ = sum;
        return;
      }
    }
    // No longer fits 128 bits at one scale: the rest in GMP's integers.
    wide_ = true;
    big_ = Decimal(fromInt128(acc_), accExp_);
    acc_ = 0;
  }
  big_ = big_ + Decimal(fromInt128(x), e);
}

void DecimalSum::Add(const Variant& v, int sign) {
  if (v.IsOrdinal()) AddInteger(v.AsInt64(), sign);
  else if (v.IsDecimal()) AddDecimal(Decimal::From(v), sign);
  else AddDouble(v.AsDouble(), sign);
}

void DecimalSum::AddDecimal(const Decimal& d, int sign) {
  count_ += sign;
  if (ints_) {
    ints_ = false;
    acc_ = int_;
    accExp_ = 0;
  }
  if (!wide_) {
    wide_ = true;
    big_ = Decimal(fromInt128(acc_), accExp_);
    acc_ = 0;
  }
  Decimal s = d;
  if (sign < 0) s.m_ = -s.m_;
  big_ = big_ + s;
}

void DecimalSum::AddInteger(std::int64_t v, int sign) {
  count_ += sign;
  if (ints_) {
    long long r;
    if (sign > 0 ? __builtin_add_overflow(int_, v, &r) : __builtin_sub_overflow(int_, v, &r)) Overflow();
    int_ = r;
    return;
  }
  addParts(__int128(v) * sign, 0);
}

void DecimalSum::AddDouble(double d, int sign) {
  if (!std::isfinite(d)) Overflow();
  count_ += sign;
  if (ints_) {
    ints_ = false;
    acc_ = int_;
    accExp_ = 0;
  }
  std::int64_t m;
  int e;
  DoubleParts(d, m, e);
  addParts(__int128(m) * sign, e);
}

Decimal DecimalSum::total() const {
  if (ints_) return Decimal(int_);
  Decimal t(fromInt128(acc_), accExp_);
  return wide_ ? big_ + t : t;
}

// While the sum is on 128 bits, a total (and a mean that ends within a few
// decimals) is held straight from it: a window's sum is read for every row.
Variant DecimalSum::Sum() const {
  if (ints_) return Variant(int_);
  Variant out;
  if (!wide_ && heldNumber(acc_, accExp_, out)) return out;
  return total().ToNumber();
}

Variant DecimalSum::Average() const {
  if (ints_ && count_ > 0 && int_ % count_ == 0) return Variant(std::int64_t(int_ / count_));
  __int128 m;
  int e;
  Variant out;
  if (!wide_ && count_ > 0 && exactQuotient(ints_ ? __int128(int_) : acc_, ints_ ? 0 : accExp_, count_, 0, m, e) &&
      heldNumber(m, e, out))
    return out;
  return (total() / Decimal(std::int64_t(count_))).ToNumber();
}

}  // namespace engine::ora
