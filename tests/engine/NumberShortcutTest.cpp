// The engine's shortcuts for NUMBER arithmetic, quotients and sums held
// straight from 128-bit integers, against the decimal arithmetic on GMP's
// integers they stand in for: for every input the same held value, of the same
// kind, to the bit. A shortcut that rounds a double differently, keeps an
// integer that should be a decimal, or misses a quotient that does not end,
// shows here as a different held value.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Decimal.h"
#include "platform/engine/OraValue.h"

namespace {

namespace ora = engine::ora;

// A held number as text that tells its kind and every bit of it.
QString held(const Variant& v) {
  if (v.IsClear()) return QStringLiteral("null");
  if (v.IsOrdinal()) return QStringLiteral("int:%1").arg(v.AsInt64());
  if (v.IsDecimal()) return QStringLiteral("decimal:") + v.DecimalText();
  const double d = v.AsDouble();
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return QStringLiteral("double:%1/%2").arg(d, 0, 'g', 17).arg(bits, 16, 16, QLatin1Char('0'));
}

// What a computation gives: its held value or the Oracle error it raises.
template <class F>
std::string outcome(F f) {
  try {
    return held(f()).toStdString();
  } catch (const engine::OracleError& e) {
    return QStringLiteral("ORA-%1").arg(e.Code()).toStdString();
  }
}

Variant n(std::int64_t v) { return Variant(v); }
Variant n(double v) { return ora::Number(v); }
Variant dec(const char* text) { return Variant::FromDecimal(QString::fromLatin1(text)); }

TEST(NumberShortcut, QuotientsAreTheDecimalQuotients) {
  const engine::NlsSettings nls;
  struct Pair {
    Variant a, b;
  };
  const std::vector<Pair> pairs = {
      // quotients that end: weights by pieces, halves, eighths, powers of ten
      {n(422.578), n(std::int64_t(25))}, {n(10.699), n(std::int64_t(1000))}, {n(std::int64_t(1)), n(std::int64_t(8))},
      {n(std::int64_t(-2)), n(std::int64_t(30000))}, {n(14530.867), n(std::int64_t(1000))}, {n(0.5), n(0.25)},
      {n(-7.5), n(std::int64_t(4))}, {n(99999.0), n(std::int64_t(100000))}, {n(1e-15), n(std::int64_t(64))},
      {n(123456789012.345), n(0.001)}, {n(std::int64_t(1)), n(std::int64_t(1) << 40)},
      // quotients that do not end, or end past 15 digits: the decimal path
      {n(std::int64_t(2)), n(std::int64_t(3))}, {n(422.578), n(std::int64_t(83))}, {n(1.0), n(std::int64_t(7))},
      {n(std::int64_t(1)), n(std::int64_t(1) << 62)}, {n(123456789.123456), n(0.0001)},
      {n(std::int64_t(1)), n(std::int64_t(5) * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5 * 5)},
      // whole quotients, at and past the 64-bit range
      {n(9.2e18), n(0.5)}, {n(std::int64_t(4611686018427387904)), n(0.5)}, {n(std::int64_t(-9223372036854775807) - 1), n(0.5)},
      {n(1e120), n(1e-120)}, {n(1e-120), n(3e120)}, {n(std::int64_t(10)), n(4e-23)},
      // exact decimals past a double's digits, on either side
      {dec("12345678901234567890.5"), n(std::int64_t(2))}, {n(std::int64_t(1)), dec("0.12345678901234567891")},
      // zero dividend, negative divisors
      {n(std::int64_t(0)), n(-0.125)}, {n(-3.75), n(-1.5)}, {n(std::int64_t(6)), n(std::int64_t(-4))},
      // long quotients: of every size, rounded up by their 39th digit, of a
      // whole number past 15 digits, past the 64-bit range
      {n(std::int64_t(-1)), n(std::int64_t(7))}, {n(2.0 / 3.0), n(std::int64_t(3))}, {n(1e20), n(std::int64_t(3))},
      {n(std::int64_t(9223372036854775807)), n(std::int64_t(7))}, {n(1e-20), n(std::int64_t(3))},
      {n(std::int64_t(1)), n(std::int64_t(9223372036854775807))}, {n(7.0), n(std::int64_t(-9))},
      {n(std::int64_t(2)), n(std::int64_t(-3))}, {n(1e100), n(std::int64_t(7))}, {n(1e-100), n(std::int64_t(7))},
  };
  // And a few thousand weights, prices and counts of up to six decimals, of
  // either sign, divided by each other: quotients of every length.
  std::vector<Pair> drawn = pairs;
  std::mt19937_64 rng(64);
  auto draw = [&]() -> Variant {
    const std::int64_t whole = std::int64_t(rng() % 2000000) - 1000000;
    const int places = int(rng() % 7);
    if (places == 0) return n(whole == 0 ? std::int64_t(7) : whole);
    const double v = double(whole) / std::pow(10.0, places);
    return n(v == 0 ? 0.001 : v);
  };
  for (int i = 0; i < 3000; ++i) drawn.push_back({draw(), draw()});
  for (const Pair& p : drawn) {
    const std::string expected = outcome([&] { return (ora::Decimal::From(p.a) / ora::Decimal::From(p.b)).ToNumber(); });
    SCOPED_TRACE(qPrintable(held(p.a) + QStringLiteral(" / ") + held(p.b)));
    EXPECT_EQ(outcome([&] { return ora::Div(p.a, p.b, nls); }), expected);
    Variant quick;
    if (ora::QuickArithmetic('/', p.a, p.b, quick)) EXPECT_EQ(held(quick).toStdString(), expected);
  }
}

// A sum as SQLite hands it its rows: integers and doubles as stored, exact
// decimals as held numbers; a negative sign takes a value out again (a
// moving window).
struct Row {
  Variant value;
  int sign = 1;
};

TEST(NumberShortcut, SumsAndMeansAreTheDecimalSums) {
  const std::vector<std::vector<Row>> sums = {
      {{n(10.699)}, {n(12.5)}, {n(0.001)}},
      {{n(std::int64_t(3))}, {n(0.25)}, {n(std::int64_t(-7))}},                 // integers, then a fraction
      {{n(0.1)}, {n(0.2)}, {n(0.3)}, {n(-0.6)}},                               // to exactly 0
      {{n(1e-20)}, {n(std::int64_t(1))}},                                      // many decimals: past 15 digits
      {{n(123456789.123456)}, {n(0.000001)}},                                  // 16 digits
      {{n(99999999.999)}, {n(99999999.999)}, {n(99999999.999)}},               // weights near NUMBER(12,3)'s top
      {{n(-0.125)}, {n(-0.125)}, {n(-0.125)}},                                 // a mean that ends
      {{n(1.0)}, {n(1.0)}, {n(0.5)}},                                          // a mean that does not end
      {{n(9.2e18)}, {n(0.5)}},                                                 // whole double past 2^63 and a fraction
      {{n(1e35)}, {n(0.001)}},                                                 // past 128 bits at one scale: GMP's
      {{n(std::int64_t(9000000000000000000))}, {n(0.5)}, {n(std::int64_t(9000000000000000000))}},
      {{dec("12345678901234567890.5")}, {n(0.5)}},                             // an exact decimal
      {{n(2.5)}, {n(3.25)}, {n(2.5), -1}},                                     // a value taken out
      {{n(4.75)}, {n(4.75), -1}, {n(std::int64_t(2))}},
      {{n(std::int64_t(1))}, {n(std::int64_t(2))}, {n(std::int64_t(4))}},      // integers only: mean 7/3
  };
  for (const auto& rows : sums) {
    ora::DecimalSum sum;
    ora::Decimal exact;
    QString trace;
    for (const Row& r : rows) {
      if (r.value.IsOrdinal()) sum.AddInteger(r.value.AsInt64(), r.sign);
      else if (r.value.IsDecimal()) sum.Add(r.value, r.sign);
      else sum.AddDouble(r.value.AsDouble(), r.sign);
      exact = r.sign > 0 ? exact + ora::Decimal::From(r.value) : exact - ora::Decimal::From(r.value);
      trace += (r.sign > 0 ? QStringLiteral(" +") : QStringLiteral(" -")) + held(r.value);
    }
    SCOPED_TRACE(qPrintable(trace));
    EXPECT_EQ(outcome([&] { return sum.Sum(); }), outcome([&] { return exact.ToNumber(); }));
    EXPECT_EQ(outcome([&] { return sum.Average(); }),
              outcome([&] { return (exact / ora::Decimal(std::int64_t(sum.Count()))).ToNumber(); }));
  }
}

}  // namespace
