/*
 * Converts text to single-byte code page bytes and back. Codes below 0x80 pass through unchanged;
 * the rest go through a table that is indexed by byte when decoding and searched by Unicode value
 * when encoding. Both directions work one UTF-16 unit to one byte, so lengths match.
 */
#include "platform/rtl/CodePages.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Bytes 0x80..0xFF of cp850, as Unicode.
constexpr std::array<char16_t, 128> kCp850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// A code page's upper half and its reverse map (Unicode -> byte), sorted by
// Unicode for a binary search.
struct Table {
  const std::array<char16_t, 128>* upper;
  std::array<std::pair<char16_t, std::uint8_t>, 128> reverse;
};

Table makeTable(const std::array<char16_t, 128>& upper) {
  Table t{&upper, {}};
  // Index i stands for byte 0x80 + i: the first entry, U+00C7, is paired with 0x80.
  for (int i = 0; i < 128; ++i) t.reverse[size_t(i)] = {upper[size_t(i)], std::uint8_t(0x80 + i)};
  std::sort(t.reverse.begin(), t.reverse.end());
  return t;
}

const Table& tableOf(TCodePage page) {
  // Built on the first call and shared afterwards; the pointer it keeps stays valid because kCp850
  // has static storage.
  static const Table cp850 = makeTable(kCp850);
  switch (page) {
    case TCodePage::cp850: return cp850;
  }
  return cp850;
}

}  // namespace

char EncodeCodePageChar(TCodePage page, QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80) return char(u);
  const Table& t = tableOf(page);
  // Stored bytes start at 0x80, so a probe with byte 0 sorts before the entry for the same unit.
  // U+00E9 lands on its pair with 0x82; an absent unit lands on a neighbour or the end, hence the
  // equality check below.
  const auto it = std::lower_bound(t.reverse.begin(), t.reverse.end(), std::pair<char16_t, std::uint8_t>{u, 0});
  return (it != t.reverse.end() && it->first == u) ? char(it->second) : '?';
}

QByteArray EncodeCodePage(TCodePage page, const QString& text) {
  QByteArray out(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) out[i] = EncodeCodePageChar(page, text[i]);
  return out;
}

QString DecodeCodePage(TCodePage page, const QByteArray& bytes) {
  const Table& t = tableOf(page);
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* dst = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    // Plain char may be signed; without the cast a byte such as 0x82 could turn negative and miss
    // the table.
    const auto b = std::uint8_t(bytes[i]);
    dst[i] = QChar(b < 0x80 ? char16_t(b) : (*t.upper)[b - 0x80]);
  }
  return out;
}
