#include <gtest/gtest.h>

#include "platform/rtl/CodePages.h"

namespace {

TEST(Cp1252, EveryByteRoundTrips) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  const QString text = DecodeCp1252(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(EncodeCp1252(text), all);
  // The five bytes the code page leaves undefined stand for themselves.
  for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(text[b].unicode(), b);
}

TEST(Cp1252, CharactersOfTheCodePageAndOthers) {
  struct Case {
    const char16_t* text;
    QByteArray bytes;
  } cases[] = {
      {u"Balança Ímpar", QByteArray("Balan\xE7" "a \xCDmpar")},
      {u"€ – “ok” ™", QByteArray("\x80 \x96 \x93ok\x94 \x99")},
      {u"Šœž Ÿ", QByteArray("\x8A\x9C\x9E \x9F")},
      {u"Ω≠", QByteArray("??")},          // outside the code page
      {u"a😀b", QByteArray("a??b")},       // one byte per UTF-16 unit: columns stay put
      {u"\x0080", QByteArray("?")},        // U+0080 is not a byte of the code page
      {u"", QByteArray()},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(EncodeCp1252(text), c.bytes) << text.toStdString();
  }
  EXPECT_EQ(DecodeCp1252(QByteArray("\x80\x85\xFF")), QString::fromUtf16(u"€…ÿ"));
}

}  // namespace
