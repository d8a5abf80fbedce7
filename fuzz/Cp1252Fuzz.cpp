// Fuzzing the cp1252 code page: every byte string survives a round trip, and
// encoding any text gives one byte per UTF-16 unit, its own byte or "?".

#include <QString>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/CodePages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString decoded = DecodeCp1252(bytes);
  if (decoded.size() != bytes.size() || EncodeCp1252(decoded) != bytes) std::abort();

  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data), qsizetype(size / 2));
  const QByteArray encoded = EncodeCp1252(text);
  const QString back = DecodeCp1252(encoded);
  if (back.size() != text.size()) std::abort();
  for (qsizetype i = 0; i < text.size(); ++i)
    if (back[i] != text[i] && back[i] != u'?') std::abort();
  return 0;
}
