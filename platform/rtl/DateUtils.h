#pragma once
// TDateTime: days since 1899-12-30 as a double. The integer part is the day and
// the fraction the time of day; before 1899-12-30 the integer part is negative
// and the fraction is still the time of day (-1.25 is 1899-12-29 06:00).

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/rtl/SysUtils.h"

using TDateTime = double;

inline constexpr double MSecsPerDay = 86400000.0;
inline constexpr double OneHour = 1.0 / 24.0;
inline constexpr double OneMinute = 1.0 / 1440.0;
inline constexpr double OneSecond = 1.0 / 86400.0;

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& time);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec);
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& msec);
// A date plus a time of day, respecting the sign convention of dates before the epoch.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
int YearOf(TDateTime dt);
int MonthOf(TDateTime dt);
int DayOf(TDateTime dt);
int HourOf(TDateTime dt);
int MinuteOf(TDateTime dt);
int SecondOf(TDateTime dt);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime dt);
TDateTime IncDay(TDateTime dt, int days = 1);
TDateTime IncMonth(TDateTime dt, int months = 1);
TDateTime IncHour(TDateTime dt, std::int64_t hours = 1);
TDateTime IncMinute(TDateTime dt, std::int64_t minutes = 1);
TDateTime IncSecond(TDateTime dt, std::int64_t seconds = 1);
// Whole days between two moments (the absolute difference, truncated).
int DaysBetween(TDateTime a, TDateTime b);

// The workstation clock. Tests set it; otherwise it is the system clock.
TDateTime Now();
TDateTime Date();
TDateTime Time();
namespace Clock {
// Fixes the workstation clock at `now`; it stays there until Reset().
void Set(TDateTime now);
// Makes the workstation clock run from `source`.
void SetSource(std::function<TDateTime()> source);
void Reset();
}  // namespace Clock

QDateTime DateTimeToQDateTime(TDateTime dt);
TDateTime QDateTimeToDateTime(const QDateTime& dt);

// FormatDateTime with its mask language: c d dd ddd dddd ddddd dddddd m mm mmm
// mmmm (m after h is minutes) yy yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm,
// "/" and ":" as the workstation separators, and quoted literals.
QString FormatDateTime(const QString& format, TDateTime dt, const TFormatSettings& fs = FormatSettings());
QString DateToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());
QString TimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());
// The date, and the time only when it is not midnight.
QString DateTimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());

// Parses text in the order of the short date format (day, month, year here);
// a missing year is this year, a two-digit year falls in the century window.
TDateTime StrToDate(const QString& text, const TFormatSettings& fs = FormatSettings());
TDateTime StrToTime(const QString& text, const TFormatSettings& fs = FormatSettings());
TDateTime StrToDateTime(const QString& text, const TFormatSettings& fs = FormatSettings());
bool TryStrToDate(const QString& text, TDateTime& dt, const TFormatSettings& fs = FormatSettings());
bool TryStrToTime(const QString& text, TDateTime& dt, const TFormatSettings& fs = FormatSettings());
bool TryStrToDateTime(const QString& text, TDateTime& dt, const TFormatSettings& fs = FormatSettings());
TDateTime StrToDateDef(const QString& text, TDateTime def, const TFormatSettings& fs = FormatSettings());
TDateTime StrToDateTimeDef(const QString& text, TDateTime def, const TFormatSettings& fs = FormatSettings());
