#pragma once
// What the engine fuzzers report, and the oracle both apply to numbers: a
// number the engine prints reads back and prints the same.

#include <cstdio>
#include <cstdlib>

#include "platform/engine/OraValue.h"

namespace fuzzing {

[[noreturn]] inline void Finding(const char* what, const QString& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.toUtf8().constData());
  std::abort();
}

inline void MustPrintTheSameTwice(const Variant& v, const engine::NlsSettings& nls) {
  if (!v.IsNumeric()) return;
  const QString once = engine::ora::ToText(v, nls);
  QString twice;
  try {
    twice = engine::ora::ToText(engine::ora::ToNumber(Variant(once), nls), nls);
  } catch (const Exception& e) {
    Finding("printed number does not read back", once + QStringLiteral(" -> ") + e.Message());
  }
  if (twice != once) Finding("number prints differently the second time", once + QStringLiteral(" -> ") + twice);
}

}  // namespace fuzzing
