// cp850, the dot-matrix printers' character set: the table against the
// system's iconv, and what cannot be printed.

#include <gtest/gtest.h>

#include <QProcess>

#include "platform/rtl/CodePages.h"

namespace {

TEST(CodePages, Cp850AgreesWithIconvOnEveryByte) {
  QByteArray all(256, Qt::Uninitialized);
  for (int b = 0; b < 256; ++b) all[b] = char(b);
  QProcess iconv;
  iconv.start("iconv", {"-f", "CP850", "-t", "UTF-8"});
  ASSERT_TRUE(iconv.waitForStarted()) << "iconv is part of libc-bin";
  iconv.write(all);
  iconv.closeWriteChannel();
  ASSERT_TRUE(iconv.waitForFinished(10000));
  ASSERT_EQ(iconv.exitCode(), 0) << iconv.readAllStandardError().toStdString();
  const QString reference = QString::fromUtf8(iconv.readAllStandardOutput());
  ASSERT_EQ(reference.size(), 256);

  const QString decoded = DecodeCodePage(TCodePage::cp850, all);
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(decoded[b].unicode(), reference[b].unicode()) << "byte " << b;
  EXPECT_EQ(EncodeCodePage(TCodePage::cp850, reference), all);
}

TEST(CodePages, Cp850WritesOneByteForEachCharacterAndQuestionMarksForTheRest) {
  struct Case {
    QString text;
    QByteArray bytes;
  };
  const Case cases[] = {
      {QStringLiteral("Março"), QByteArray("Mar\x87o")},
      {QStringLiteral("AÇÃO São"), QByteArray("A\x80\xc7O S\xc6o")},
      {QStringLiteral("1º ½ °C"), QByteArray("1\xa7 \xab \xf8" "C")},
      {QStringLiteral("€ “x” —"), QByteArray("? ?x? ?")},
      {QString::fromUtf8("\xF0\x9F\x90\x84 boi"), QByteArray("?? boi")},  // a pair keeps its two places
      {QString(), QByteArray()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeCodePage(TCodePage::cp850, c.text).toHex(' '), c.bytes.toHex(' ')) << c.text.toStdString();
    for (const QChar ch : c.text) EXPECT_EQ(EncodeCodePageChar(TCodePage::cp850, ch), EncodeCodePage(TCodePage::cp850, ch)[0]);
  }
  EXPECT_EQ(DecodeCodePage(TCodePage::cp850, QByteArray("Mar\x87o")), QStringLiteral("Março"));
}

}  // namespace
