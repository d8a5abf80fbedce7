// Fuzzing the engine's numbers: any double and any text, in both NLS numeric
// settings, through the number printing, reading, rounding and format models
// (TO_CHAR / TO_NUMBER). Nothing may crash or behave undefined, and a number the
// engine prints must read back and print the same (printing is idempotent), also
// after rounding.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/NumberOracle.h"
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
  try {
    fuzzing::MustPrintTheSameTwice(engine::ora::ToNumber(Variant(text), nls), nls);
  } catch (const engine::OracleError&) {
  }
  try {
    engine::ora::ParseNumber(text, text.left(places & 31), nls);
  } catch (const engine::OracleError&) {
  }
  return 0;
}
