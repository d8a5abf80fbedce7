// Fuzzing the engine's numbers: any double and any text, in both NLS numeric
// settings, through the number printing, reading, rounding and format models
// (TO_CHAR / TO_NUMBER), and the decimal arithmetic of the double with the
// number the text reads as (+ - * /, MOD, comparison, NUMBER(p,s)). Nothing may
// crash or behave undefined, a number the engine prints must read back and
// print the same (printing is idempotent), also after rounding and arithmetic,
// a sum less its addend compares as the number it started from, and the
// 128-bit shortcut of + - * / gives what GMP's decimals give.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/NumberOracle.h"
#include "platform/engine/Decimal.h"
#include "platform/engine/FormatModels.h"
#include "platform/engine/OraValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10 || size > 512) return 0;
  engine::NlsSettings nls;
  if (data[0] & 1) {
    nls.decimal = u',';
    nls.group = u'.';
  }
  const int places = int(int8_t(data[1]));
  double d;
  std::memcpy(&d, data + 2, sizeof d);
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 10), int(size - 10));

  if (std::isfinite(d) && std::fabs(d) < 1e126) {
    try {
      fuzzing::MustPrintTheSameTwice(engine::ora::Number(d), nls);
      fuzzing::MustPrintTheSameTwice(engine::ora::Number(engine::ora::RoundDecimal(d, places)), nls);
      fuzzing::MustPrintTheSameTwice(engine::ora::Number(engine::ora::TruncDecimal(d, places)), nls);
      engine::ora::FormatNumber(d, text, nls);
    } catch (const engine::OracleError&) {
    }
  }
  Variant n;
  try {
    n = engine::ora::ToNumber(Variant(text), nls);
    fuzzing::MustPrintTheSameTwice(n, nls);
  } catch (const engine::OracleError&) {
  }
  if (n.IsNumeric() && std::isfinite(d) && std::fabs(d) < engine::ora::kNumberLimit) {
    namespace ora = engine::ora;
    const Variant a = ora::Number(d);
    auto arithmetic = [&](Variant (*op)(const Variant&, const Variant&, const engine::NlsSettings&)) {
      try {
        fuzzing::MustPrintTheSameTwice(op(a, n, nls), nls);
      } catch (const engine::OracleError&) {
      }
    };
    for (char op : {'+', '-', '*', '/'}) {
      Variant quick;
      if (!ora::QuickArithmetic(op, a, n, quick)) continue;
      const ora::Decimal x = ora::Decimal::From(a), y = ora::Decimal::From(n);
      if (op == '/' && y.Sign() == 0) continue;
      const Variant exact = (op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y).ToNumber();
      if (quick.IsOrdinal() != exact.IsOrdinal() || ora::Compare(quick, exact, nls) != 0)
        fuzzing::Finding("the 128-bit shortcut differs from the decimal result",
                         ora::ToText(quick, nls) + QStringLiteral(" / ") + ora::ToText(exact, nls));
    }
    arithmetic(ora::Add);
    arithmetic(ora::Sub);
    arithmetic(ora::Mul);
    arithmetic(ora::Div);
    try {
      // Short decimals (a scale's weights) add and subtract back exactly.
      if (std::fabs(d) < 1e9 && ora::RoundDecimal(d, 3) == d && !n.IsOrdinal() && std::fabs(n.AsDouble()) < 1e9 &&
          ora::RoundDecimal(n.AsDouble(), 3) == n.AsDouble() &&
          ora::Compare(ora::Sub(ora::Add(a, n, nls), n, nls), a, nls) != 0)
        fuzzing::Finding("a sum less its addend is not the number it started from", ora::ToText(a, nls));
      fuzzing::MustPrintTheSameTwice(ora::FitNumber(a, 1 + (data[1] & 31), int8_t(data[1]) >> 5), nls);
      engine::ora::Compare(a, n, nls);
    } catch (const engine::OracleError&) {
    }
  }
  try {
    engine::ora::ParseNumber(text, text.left(places & 31), nls);
  } catch (const engine::OracleError&) {
  }
  return 0;
}
