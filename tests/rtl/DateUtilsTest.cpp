/*
 * Checks the conversions between calendar parts, text and TDateTime, a double counting days from
 * 30/12/1899 with the time of day in its fraction. The first test ties the encoding functions to
 * literal numbers, and later tests use those functions to build their expected values. The parsing
 * and clock tests replace the process-wide clock with Clock::Set and end with Clock::Reset, so
 * that tests after them see the real time again.
 */
#include <gtest/gtest.h>

#include "platform/rtl/DateUtils.h"

namespace {

TEST(TDateTime, EpochAndDaysBeforeIt) {
  EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_DOUBLE_EQ(EncodeDate(2026, 12, 15), 46371);
  // Before the epoch the fraction is still the time of day.
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  int y, m, d, h, n, s, z;
  // The whole part gives the day and the fraction counts forward without its sign: -1.25 is day -1
  // plus a quarter of a day, so 06:00 on the 29th, not 18:00 on the 28th.
  DecodeDateTime(-1.25, y, m, d, h, n, s, z);
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s}), (std::vector<int>{1899, 12, 29, 6, 0, 0}));
  DecodeDate(EncodeDate(1800, 2, 28), y, m, d);
  EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{1800, 2, 28}));
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", -1.25), "29/12/1899 06:00");
}

TEST(TDateTime, ArithmeticAcrossTheEpoch) {
  // Adding 1 to the raw double would give -0.25, not 0.25, so increments have to work on elapsed
  // time and encode the result again.
  EXPECT_DOUBLE_EQ(IncHour(-1.25, 24), 0.25);  // 29/12/1899 06:00 + 1 day
  EXPECT_DOUBLE_EQ(IncHour(0.25, -24), -1.25);
  EXPECT_DOUBLE_EQ(IncMinute(EncodeDateTime(2026, 12, 31, 23, 59, 0, 0), 2),
                   EncodeDateTime(2027, 1, 1, 0, 1, 0, 0));
  // The day is cut to the length of the target month: 31 January plus one month is 29 February in
  // a leap year.
  EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 1, 31), 1), EncodeDate(2024, 2, 29));
  EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 3, 15), -3), EncodeDate(2023, 12, 15));
  // Only complete days count: 2 days and 23 hours give 2.
  EXPECT_EQ(DaysBetween(EncodeDate(2026, 1, 1), EncodeDateTime(2026, 1, 3, 23, 0, 0, 0)), 2);
  // Days run from 1 for Sunday to 7 for Saturday, also for the negative day numbers before the
  // epoch.
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 15)), 3);  // a Tuesday
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);
}

TEST(TDateTime, MillisecondsRoundBeforeSplitting) {
  // 23:59:59.9996 is the next day at midnight, never "24:00".
  TDateTime almost = EncodeDate(2026, 12, 15) + (86400000 - 0.4) / MSecsPerDay;
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", almost), "16/12/2026 00:00:00.000");
}

TEST(TDateTime, InvalidPartsRaise) {
  EXPECT_THROW(EncodeDate(2026, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2026, 13, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
}

struct MaskCase {
  const char* mask;
  const char* expected;
};

TEST(FormatDateTime, MaskLanguage) {
  // Hour 13 tells the 24-hour clock from am/pm, and the small minute, second and millisecond show
  // the padding: "n" gives 5, "nn" gives 05 and "zzz" gives 042.
  const TDateTime t = EncodeDateTime(2026, 12, 15, 13, 5, 9, 42);
  const MaskCase cases[] = {
      {"dd/mm/yyyy", "15/12/2026"},
      {"d/m/yy", "15/12/26"},
      {"DD/MM/YYYY", "15/12/2026"},
      {"hh:nn:ss", "13:05:09"},
      {"hh:mm", "13:05"},  // m right after h is the minute
      {"h:n:s.zzz", "13:5:9.042"},
      {"dddd, d 'de' mmmm 'de' yyyy", "terça-feira, 15 de dezembro de 2026"},
      {"ddd mmm", "ter dez"},
      {"ddddd", "15/12/2026"},
      {"c", "15/12/2026 13:05:09"},
      {"t", "13:05"},
      {"tt", "13:05:09"},
      {"h:nn am/pm", "1:05 pm"},
      {"h:nn AM/PM", "1:05 PM"},
      {"hh a/p", "01 p"},
      {"\"Data:\" dd", "Data: 15"},
      {"yyyymmdd", "20261215"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.mask, t).toStdString(), c.expected) << c.mask;
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2026, 12, 15)), "15/12/2026");  // midnight: no time
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 3, 1)), "01/03/2026");
  EXPECT_EQ(FormatDateTime("mmmm", EncodeDate(2026, 3, 1)), "março");
}

TEST(StrToDate, WorkstationOrderAndCenturyWindow) {
  // Short and missing years are resolved against the current year, so the clock is fixed. The
  // window starts at 2026 - 50 = 1976: "76" stays 1976, "75" would fall before it and becomes
  // 2075, and "3/4" takes 2026.
  Clock::Set(EncodeDate(2026, 12, 15));
  EXPECT_DOUBLE_EQ(StrToDate("15/12/2026"), EncodeDate(2026, 12, 15));
  EXPECT_DOUBLE_EQ(StrToDate(" 1/2/2026"), EncodeDate(2026, 2, 1));
  EXPECT_DOUBLE_EQ(StrToDate("15/12/26"), EncodeDate(2026, 12, 15));
  EXPECT_DOUBLE_EQ(StrToDate("1/1/80"), EncodeDate(1980, 1, 1));  // window of 50 years
  EXPECT_DOUBLE_EQ(StrToDate("1/1/76"), EncodeDate(1976, 1, 1));
  EXPECT_DOUBLE_EQ(StrToDate("1/1/75"), EncodeDate(2075, 1, 1));
  EXPECT_DOUBLE_EQ(StrToDate("3/4"), EncodeDate(2026, 4, 3));
  EXPECT_DOUBLE_EQ(StrToDateTime("15/12/2026 13:05:09"), EncodeDateTime(2026, 12, 15, 13, 5, 9, 0));
  EXPECT_DOUBLE_EQ(StrToTime("1:05 PM"), EncodeTime(13, 5, 0, 0));
  for (const char* bad : {"31/02/2026", "15-12-2026", "", "15/12/2026x", "a/b/c", "15/12/2026 25:00"})
    EXPECT_THROW(StrToDateTime(bad), EConvertError) << bad;
  Clock::Reset();
}

TEST(Clock, TestsCanSetTheWorkstationClock) {
  Clock::Set(EncodeDateTime(2026, 1, 2, 3, 4, 5, 0));
  EXPECT_DOUBLE_EQ(Now(), EncodeDateTime(2026, 1, 2, 3, 4, 5, 0));
  EXPECT_DOUBLE_EQ(Date(), EncodeDate(2026, 1, 2));
  Clock::Reset();
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
  QDateTime q(QDate(2026, 5, 6), QTime(7, 8, 9, 10));
  // The double cannot hold 07:08:09.010 exactly, so the way back has to round to whole
  // milliseconds for the two values to be equal.
  EXPECT_EQ(DateTimeToQDateTime(QDateTimeToDateTime(q)), q);
}

}  // namespace
