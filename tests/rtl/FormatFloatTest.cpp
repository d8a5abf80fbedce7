/*
 * Pins number formatting and parsing to exact results: output driven by a mask, the general form
 * without one, text to number, trimming and rounding. The mask cases form a parameter table in
 * which each row runs as its own test; the other tests loop over local tables or state single
 * checks. Expected texts have a decimal comma and a thousands point, taken from the process-wide
 * FormatSettings(), so the test that changes those settings must restore them before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace {

// A format holds up to three sections parted by ";", for positive, negative and zero values. The
// section for zero is chosen after rounding, so 0.01 under "0.0" counts as zero.
struct FloatCase {
  const char* format;
  double value;
  const char* expected;
};

class FormatFloatTable : public ::testing::TestWithParam<FloatCase> {};

// In a mask "," asks for grouping and "." places the decimals, while the separators printed come
// from the settings. A percent sign is plain text: 12.355 prints as 12,36% and is not multiplied
// by 100.
TEST_P(FormatFloatTable, MatchesWorkstationOutput) {
  const FloatCase& c = GetParam();
  EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value).toStdString(), c.expected)
      << "format " << c.format << " value " << c.value;
}

// Brazilian formats: "," decimal, "." thousands.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFloatTable,
    ::testing::Values(
        // halves round away from zero on the decimal form of the binary value
        FloatCase{"0.00", 0.125, "0,13"}, FloatCase{"0.00", -0.125, "-0,13"}, FloatCase{"0", 0.5, "1"},
        FloatCase{"0", 2.5, "3"}, FloatCase{"0.00", 1.005, "1,00"},  // 1.00499999...
        FloatCase{"0.000", 0.0005, "0,001"}, FloatCase{"#,##0", 999.5, "1.000"},
        // thousands grouping, anywhere in the mask
        FloatCase{"#,##0.00", 1234567.891, "1.234.567,89"}, FloatCase{"#,##0.00", -1234.5, "-1.234,50"},
        FloatCase{",0.000", 1234.5678, "1.234,568"}, FloatCase{",0.000", 1000000, "1.000.000,000"},
        FloatCase{"#,##0", -1234567, "-1.234.567"}, FloatCase{",0.00", 0.004, "0,00"},
        FloatCase{"#,##0.00", 12.5, "12,50"}, FloatCase{"0,000.0", 5, "0.005,0"},
        // sections
        FloatCase{"#,##0.00;(#,##0.00)", -1234.5, "(1.234,50)"}, FloatCase{"0.00;-0.00;'zero'", 0, "zero"},
        FloatCase{"0.00;;'zero'", -3, "-3,00"},       // empty negative section: positive one with a sign
        FloatCase{"0.0;-0.0;'Z'", 0.01, "Z"},         // rounds to zero: zero section
        FloatCase{"0.0", -0.01, "0,0"},               // a value rounded to zero has no sign
        FloatCase{"0.00;'neg'", -5, "neg"},           // a negative section without placeholders
        // optional and forced digits
        FloatCase{"#.##", 0, ""}, FloatCase{"#.##", 0.5, ",5"}, FloatCase{"0.##", 1.5, "1,5"},
        FloatCase{"0.##", 2, "2"}, FloatCase{"0.0#", 2, "2,0"}, FloatCase{"000", 7, "007"},
        FloatCase{"#", 12345, "12345"}, FloatCase{"00", 12345, "12345"}, FloatCase{"#0.00", 0.5, "0,50"},
        // literals
        FloatCase{"'R$ '#,##0.00", 1234.5, "R$ 1.234,50"}, FloatCase{"\"kg \"0.000", 2.5, "kg 2,500"},
        FloatCase{"'a;b'0", 5, "a;b5"}, FloatCase{"#,0.00%", 12.355, "12,36%"}, FloatCase{"0.00", 0.285, "0,28"},
        FloatCase{"0.000 kg", 1.5, "1,500 kg"},
        // scientific
        FloatCase{"0.00E+00", 1234.5, "1,23E+03"}, FloatCase{"0.00E-00", 0.000123, "1,23E-04"},
        FloatCase{"0.00E-00", 1234.5, "1,23E03"}, FloatCase{"0.0E+0", -0.5, "-5,0E-1"},
        // no mask: the general form
        FloatCase{"", 1.5, "1,5"}));

// These values bypass the mask and come out as fixed words, with a sign only for negative
// infinity.
TEST(FormatFloat, SpecialValues) {
  EXPECT_EQ(FormatFloat("0.00", NAN), "NAN");
  EXPECT_EQ(FormatFloat("0.00", INFINITY), "INF");
  EXPECT_EQ(FormatFloat("0.00", -INFINITY), "-INF");
}

TEST(FormatFloat, FollowsTheProcessWideSeparators) {
  // This has to be a copy: FormatSettings() gives access to the shared object, and a reference
  // would change along with it. EXPECT_EQ does not end the test on a mismatch, so the restore
  // below is still reached; an ASSERT_EQ in its place could leave the separators swapped for later
  // tests.
  TFormatSettings saved = FormatSettings();
  FormatSettings().DecimalSeparator = u'.';
  FormatSettings().ThousandSeparator = u',';
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1,234.50");
  FormatSettings() = saved;
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
}

struct GeneralCase {
  double value;
  const char* expected;
};

// A mask whose text belongs to someone else (a plug-in's literal, gone when
// the plug-in is unloaded) must not be what the mask cache remembers: the
// cache keeps its own copy.
TEST(FormatFloat, TheMaskCacheKeepsItsOwnCopyOfTheMask) {
  // The mask is only the first four characters. The 7 behind them stands where a terminator might
  // be expected, so code that ignores the length would read "0.007".
  QChar buffer[] = {u'0', u'.', u'0', u'0', u'7'};
  // fromRawData shares the buffer instead of copying it, so plain copies of this QString still
  // point to the same memory.
  const QString borrowed = QString::fromRawData(buffer, 4);
  const TFormatSettings fs = FormatSettings();
  // This call puts the mask "0.00" into the cache while the buffer still holds that text.
  ASSERT_EQ(FormatFloat(borrowed, 1.5, fs), QStringLiteral("1") + fs.DecimalSeparator + QStringLiteral("50"));
  // The owner reuses its memory for another mask.
  buffer[0] = u'#';
  buffer[2] = u'#';
  buffer[3] = u'#';
  // A cache that kept the borrowed text would now have an entry that reads "#.##" but holds the
  // parsed form of "0.00", and could answer 1,50 instead of 1,5.
  EXPECT_EQ(FormatFloat(QStringLiteral("#.##"), 1.5, fs), QStringLiteral("1") + fs.DecimalSeparator + QStringLiteral("5"));
}

TEST(FloatToStr, GeneralForm) {
  const GeneralCase cases[] = {
      {0, "0"},          {1, "1"},           {100, "100"},         {0.1, "0,1"},
      {-2.5, "-2,5"},    {1e20, "1E20"},     {1.5e-7, "1,5E-7"},   {0.00001, "0,00001"},
      {0.000001, "1E-6"}, {1.0 / 3, "0,333333333333333"}, {123456789012345678.0, "1,23456789012346E17"},
      {999999999999999.0, "999999999999999"}, {0.0001, "0,0001"}, {2.675, "2,675"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value).toStdString(), c.expected) << c.value;
}

TEST(StrToFloat, AcceptsOnlyTheWorkstationForm) {
  EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloat("  -2,25 "), -2.25);
  EXPECT_DOUBLE_EQ(StrToFloat("1,5E3"), 1500);
  EXPECT_DOUBLE_EQ(StrToFloat("7"), 7);
  // The point is refused even as a thousands separator, since skipping it would turn "1.5" into
  // 15. StrToFloatDef returns its default for the same texts.
  for (const char* bad : {"1.5", "1.000,5", "", "  ", "abc", "1,5x", "1E", "--1", ","}) {
    EXPECT_THROW(StrToFloat(bad), EConvertError) << bad;
    EXPECT_DOUBLE_EQ(StrToFloatDef(bad, -9), -9) << bad;
  }
  try {
    // The loop above already demands an exception for this text; this block checks the message,
    // which quotes the input.
    StrToFloat("1.5");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'1.5' is not a valid floating point value");
  }
}

TEST(StrToInt, DecimalHexAndRange) {
  EXPECT_EQ(StrToInt("42"), 42);
  EXPECT_EQ(StrToInt(" -42"), -42);
  EXPECT_EQ(StrToInt("$1F"), 31);
  EXPECT_EQ(StrToInt("0x1f"), 31);
  EXPECT_EQ(StrToInt("2147483647"), 2147483647);
  // The literal 2147483648 does not fit an int, so the smallest value is written as an expression.
  EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  // "42 " fails although a leading blank is accepted, whereas StrToFloat takes blanks on both
  // sides. 2147483648 is one above the largest int.
  for (const char* bad : {"2147483648", "42 ", "4,2", "", "x", "$", "1e3"}) {
    EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
    EXPECT_EQ(StrToIntDef(bad, 7), 7) << bad;
  }
}

// Everything up to U+0020 is dropped, control characters included. The no-break space U+00A0 lies
// above it and stays, so QString::trimmed, which removes it, is no substitute.
TEST(Trim, DropsEverythingUpToTheBlankAtBothEndsOnly) {
  const struct {
    QString text, expected;
  } cases[] = {
      {QStringLiteral("  abc  "), QStringLiteral("abc")},
      {QStringLiteral("\r\n\tabc def\r\n"), QStringLiteral("abc def")},
      {QStringLiteral("\x01\x1f abc\x7f"), QStringLiteral("abc\x7f")},  // 0x7f is above the blank
      {QString(QChar(0x00A0)) + QStringLiteral("abc "), QString(QChar(0x00A0)) + QStringLiteral("abc")},
      {QStringLiteral("a \r\n b"), QStringLiteral("a \r\n b")},
      {QStringLiteral(" \r\n\t "), QString()},
      {QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(Trim(c.text), c.expected) << c.text.toStdString();
}

// Differs from FormatFloat, which rounds halves away from zero: 2.5 gives 2 here but "3" under the
// mask "0".
TEST(Round, HalvesGoToEven) {
  EXPECT_EQ(Round(2.5), 2);
  EXPECT_EQ(Round(3.5), 4);
  EXPECT_EQ(Round(-2.5), -2);
  EXPECT_EQ(Trunc(-2.7), -2);
}

}  // namespace
