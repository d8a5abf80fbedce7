#pragma once
// Oracle's NUMBER arithmetic, exact in decimal. A number is held in a Variant
// as a 64-bit integer, as a double, or past a double's digits as an exact
// decimal (VarType::Decimal, its plain text); a double stands for the
// shortest decimal that reads back as it, which for every value written with
// up to 15 significant digits is that value itself (a whole double in the
// 64-bit range for the integer it holds). Sums, differences,
// products, quotients, ROUND, TRUNC and MOD work on those decimals with GMP's
// integers scaled by a power of ten, round the result to Oracle's 38
// significant digits (half away from zero), and hold it again: a whole number
// in the 64-bit range as an integer, one of up to 15 significant digits as
// the double that stands for it, any other as an exact decimal. The file
// (SQLite) stores integers and doubles only: an exact decimal written there
// becomes the nearest double.
// Internal to the engine: the header needs GMP's, which only the engine links.

#include <gmpxx.h>

#include <cstdint>
#include <string>

#include "platform/rtl/Variant.h"

namespace engine::ora {

class Decimal {
 public:
  Decimal() = default;
  explicit Decimal(std::int64_t v) : m_(static_cast<long>(v)) { normalize(); }
  // mantissa * 10^exponent
  static Decimal Scaled(std::int64_t mantissa, int exponent);
  // The decimal a held double stands for. ORA-01426 for an infinity, ORA-01428 for NaN.
  static Decimal FromDouble(double d);
  // A held number: an integer, a double or an exact decimal.
  static Decimal From(const Variant& number);
  // Plain decimal text ("-12.5", ".5", "1e-3" too); false when it is none.
  static bool Parse(const QString& text, Decimal& out);

  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  // The quotient to 38 significant digits; the caller refuses a zero divisor.
  friend Decimal operator/(const Decimal& a, const Decimal& b);
  // Oracle's MOD: the remainder with the dividend's sign; b must not be 0.
  Decimal Mod(const Decimal& b) const;
  Decimal Rounded(int places) const;    // half away from zero
  Decimal Truncated(int places) const;  // toward zero

  int Sign() const { return sgn(m_); }
  int Compare(const Decimal& b) const;
  // |value| < 10^power
  bool Below(long power) const;
  // As the engine holds it: a whole number in the 64-bit range as an integer,
  // one of up to 15 significant digits as a double, any other as an exact
  // decimal (ORA-01426 from NUMBER's limit on).
  Variant ToNumber() const;
  double ToDouble() const;
  // The significant digits (no sign; "0" for zero) and the power of ten of
  // the last one: value = +-digits * 10^exponent.
  std::string Digits() const;
  long Exponent() const { return e_; }
  // Plain text: "-0.5", "123", "1.25", '.' as the point.
  QString Plain() const;

 private:
  Decimal(mpz_class m, long e) : m_(std::move(m)), e_(e) { normalize(); }
  void normalize();  // no trailing zeros in the mantissa; 0 has exponent 0
  void roundDigits(long digits);
  long digits() const;  // of the mantissa; 0 has 0
  static void align(const Decimal& a, const Decimal& b, mpz_class& x, mpz_class& y, long& e);
  friend class DecimalSum;

  mpz_class m_;  // value = m_ * 10^e_
  long e_ = 0;
};

// The decimal a double stands for: digits (at most 19) and the power of ten
// they are scaled by. The double must be finite.
void DoubleParts(double d, std::int64_t& mantissa, int& exponent);

// a + b, a - b, a * b or a / b (op '+', '-', '*', '/') of two held numbers,
// exactly, on 128-bit integers where their digits allow it (a quotient that
// does not end to Decimal's 38 digits, by long division; false where they do
// not: the caller computes with Decimal, which gives the same).
bool QuickArithmetic(char op, const Variant& a, const Variant& b, Variant& out);

// SUM and AVG of numbers, exact: integers add as integers (ORA-01426 past the
// 64-bit range, as their arithmetic does); once a fraction comes, in decimal,
// on 128-bit scaled integers while they hold the sum and GMP's beyond.
// Remove takes a value out again (a moving window).
class DecimalSum {
 public:
  void Add(const Variant& number, int sign = 1);
  void Remove(const Variant& number) { Add(number, -1); }
  void AddInteger(std::int64_t v, int sign = 1);
  void AddDouble(double v, int sign = 1);
  void AddDecimal(const Decimal& v, int sign = 1);
  long long Count() const { return count_; }
  Variant Sum() const;
  Variant Average() const;

 private:
  void addParts(__int128 x, int e);
  Decimal total() const;

  long long count_ = 0;
  bool ints_ = true;
  std::int64_t int_ = 0;
  __int128 acc_ = 0;  // acc_ * 10^accExp_, below 10^36 in magnitude
  int accExp_ = 0;
  bool wide_ = false;
  Decimal big_;  // what no longer fit acc_
};

}  // namespace engine::ora
