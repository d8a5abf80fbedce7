/*
 * Does the arithmetic, formatting and parsing behind TDateTime. Values are taken apart by split,
 * which rounds to whole milliseconds, and a day and a time are joined by ComposeDateTime, which
 * applies the sign convention; steps of days, hours, minutes and seconds run on a straight
 * millisecond line in between. Formatting walks a mask and appends token by token, while parsing
 * moves one Scanner over the text, date first and then time. The current moment comes from a
 * replaceable source guarded by a mutex, which Now reads and the Clock functions change.
 */
#include "platform/rtl/DateUtils.h"

#include <cmath>
#include <mutex>

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Days from 0001-01-01 for the proleptic Gregorian calendar.
std::int64_t daysFromCivil(int y, int m, int d) {
  // The year is counted from March, so the leap day comes last and one formula covers the month
  // lengths; January and February belong to the year before. The result is relative to 1970-01-01,
  // which gives 0.
  y -= m <= 2;
  // Division truncates, so negative years are shifted first to get the floor. An era is 400 years,
  // or 146097 days.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: for 15 March the month term is (153 * 0 + 2) / 5 = 0 and the result 14.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;  // days since 1970-01-01
}

// Inverse of daysFromCivil: finds the 400-year era, the year in it and the March-based month, then
// moves January and February on to the next calendar year.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// Day zero of TDateTime on the 1970 scale, -25569; adding it turns a TDateTime day into the
// argument of civilFromDays.
const std::int64_t kEpochUnixDays = daysFromCivil(1899, 12, 30);

// Day number and milliseconds of the day, rounded to the millisecond first so
// that 23:59:59.9999 does not print as 24:00.
void split(TDateTime dt, std::int64_t& day, std::int64_t& msOfDay) {
  const std::int64_t total = static_cast<std::int64_t>(std::nearbyint(dt * MSecsPerDay));
  day = total / kMsPerDay;  // toward zero: the day of a negative date is its integer part
  // The time counts forward even for a negative value: -1.25 is -108000000 ms, which gives day -1
  // and 21600000 ms, or 06:00.
  msOfDay = std::llabs(total) % kMsPerDay;
}

// A moment as milliseconds on one straight line, for arithmetic across the epoch.
std::int64_t toLinear(TDateTime dt) {
  std::int64_t day, ms;
  split(dt, day, ms);
  // The time is added even to a negative day: -1.25 becomes -86400000 + 21600000 = -64800000.
  return day * kMsPerDay + ms;
}

TDateTime fromLinear(std::int64_t linear) {
  std::int64_t day = linear / kMsPerDay;
  std::int64_t ms = linear % kMsPerDay;
  // A remainder takes the sign of the dividend, so a negative one borrows a day: -64800000 first
  // gives day 0, then day -1 with 21600000 ms, which composes to -1.25 again.
  if (ms < 0) {
    ms += kMsPerDay;
    --day;
  }
  return ComposeDateTime(static_cast<double>(day), static_cast<double>(ms) / MSecsPerDay);
}

std::mutex clockMutex;
std::function<TDateTime()> clockSource;

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month 0 or 13 gives 0 days instead of reading outside the table.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
    return false;
  date = static_cast<double>(daysFromCivil(year, month, day) - kEpochUnixDays);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return d;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& time) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
      msec > 999)
    return false;
  // 06:00 is 21600000 ms, or 0.25 of a day. 24:00 and second 60 are refused above, and time is
  // then left as it was.
  time = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime t;
  if (!TryEncodeTime(hour, minute, second, msec, t))
    throw EConvertError(QStringLiteral("Invalid argument to time encode"));
  return t;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  // Only the day of date and the fraction of time are used. The fraction is subtracted from a
  // negative day so that its size stays the time of day: -1 and 0.25 give -1.25, not -0.75.
  date = std::trunc(date);
  time = std::fabs(time - std::trunc(time));
  return date < 0 ? date - time : date + time;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
  return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, second, msec));
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  std::int64_t d, ms;
  split(dt, d, ms);
  civilFromDays(d + kEpochUnixDays, year, month, day);
}

void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec) {
  std::int64_t d, ms;
  split(dt, d, ms);
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& msec) {
  // Both calls round through split in the same way, so date and time agree when rounding reaches
  // midnight.
  DecodeDate(dt, year, month, day);
  DecodeTime(dt, hour, minute, second, msec);
}

TDateTime DateOf(TDateTime dt) {
  std::int64_t d, ms;
  split(dt, d, ms);
  return static_cast<double>(d);
}

TDateTime TimeOf(TDateTime dt) {
  std::int64_t d, ms;
  split(dt, d, ms);
  return static_cast<double>(ms) / MSecsPerDay;
}

int YearOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return y;
}
int MonthOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return m;
}
int DayOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return d;
}
int HourOf(TDateTime dt) {
  int h, n, s, z;
  DecodeTime(dt, h, n, s, z);
  return h;
}
int MinuteOf(TDateTime dt) {
  int h, n, s, z;
  DecodeTime(dt, h, n, s, z);
  return n;
}
int SecondOf(TDateTime dt) {
  int h, n, s, z;
  DecodeTime(dt, h, n, s, z);
  return s;
}

int DayOfWeek(TDateTime dt) {
  // 1899-12-30 was a Saturday.
  std::int64_t d, ms;
  split(dt, d, ms);
  // Day 0 gives 6, returned as 7 for Saturday; day 1 gives 0, returned as 1. Days before the epoch
  // can leave a negative remainder, which the next line raises by 7.
  std::int64_t w = (d + 6) % 7;  // 0 = Sunday
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

// These steps use the linear scale because plain addition fails across the epoch: two days after
// -1.25 is 1.25, while adding 2 would give 0.75.
TDateTime IncDay(TDateTime dt, int days) { return fromLinear(toLinear(dt) + std::int64_t(days) * kMsPerDay); }
TDateTime IncHour(TDateTime dt, std::int64_t hours) { return fromLinear(toLinear(dt) + hours * 3600000); }
TDateTime IncMinute(TDateTime dt, std::int64_t minutes) { return fromLinear(toLinear(dt) + minutes * 60000); }
TDateTime IncSecond(TDateTime dt, std::int64_t seconds) { return fromLinear(toLinear(dt) + seconds * 1000); }

TDateTime IncMonth(TDateTime dt, int months) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  // Counting in months lets the step cross years: December 2023 plus 1 is 24288, which splits into
  // year 2024 and month 1. A result outside years 1 to 9999 makes EncodeDate raise EConvertError.
  int total = y * 12 + (m - 1) + months;
  y = total / 12;
  m = total % 12 + 1;
  // 31 January plus one month becomes the last day of February; uncut, the day would make
  // EncodeDate raise.
  d = std::min(d, DaysInAMonth(y, m));
  return ComposeDateTime(EncodeDate(y, m, d), TimeOf(dt));
}

int DaysBetween(TDateTime a, TDateTime b) {
  return static_cast<int>(std::llabs(toLinear(a) - toLinear(b)) / kMsPerDay);
}

TDateTime Now() {
  {
    std::lock_guard lock(clockMutex);
    // The source runs while the lock is held, so it must not call Now, Date, Time or the Clock
    // functions: the mutex is not recursive.
    if (clockSource) return clockSource();
  }
  return QDateTimeToDateTime(QDateTime::currentDateTime());
}

// Date and Time each read the clock anew, so a pair of calls can straddle midnight; take Now once
// and split it when both parts must match.
TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }

void Clock::Set(TDateTime now) {
  SetSource([now] { return now; });
}

void Clock::SetSource(std::function<TDateTime()> source) {
  std::lock_guard lock(clockMutex);
  clockSource = std::move(source);
}

void Clock::Reset() {
  std::lock_guard lock(clockMutex);
  // An empty function sends Now back to the system clock.
  clockSource = nullptr;
}

QDateTime DateTimeToQDateTime(TDateTime dt) {
  int y, m, d, h, n, s, z;
  DecodeDateTime(dt, y, m, d, h, n, s, z);
  return QDateTime(QDate(y, m, d), QTime(h, n, s, z));
}

TDateTime QDateTimeToDateTime(const QDateTime& dt) {
  const QDate d = dt.date();
  const QTime t = dt.time();
  // An invalid time counts as midnight; an invalid date makes EncodeDate raise EConvertError.
  return ComposeDateTime(EncodeDate(d.year(), d.month(), d.day()),
                         t.isValid() ? t.msecsSinceStartOfDay() / MSecsPerDay : 0.0);
}

// ---------------------------------------------------------------- formatting

namespace {

QChar upper(QChar c) { return c.toUpper(); }

// Searches the whole mask before formatting starts, because the hour token usually stands ahead of
// the mark that makes it twelve-hour. Quoted text is skipped so that a literal cannot switch the
// clock.
bool usesTwelveHour(const QString& f) {
  QChar quote;
  for (int i = 0; i < f.size(); ++i) {
    QChar c = f[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
      continue;
    }
    if (upper(c) == u'A') {
      QString rest = f.mid(i, 5).toUpper();
      if (rest.startsWith(u"AM/PM") || rest.startsWith(u"A/P") || rest.startsWith(u"AMPM")) return true;
    }
  }
  return false;
}

QString pad(int v, int width) { return QString::number(v).rightJustified(width, u'0'); }

// Appends dt to out as the mask f says. depth counts the nested masks taken from fs; the limit of
// 2 ends the recursion when a settings format refers to itself, such as a ShortDateFormat holding
// "ddddd".
void formatInto(QString& out, const QString& f, TDateTime dt, const TFormatSettings& fs, int depth) {
  int y, mo, d, h, n, s, z;
  DecodeDateTime(dt, y, mo, d, h, n, s, z);
  // Decided per mask, so a nested time format follows its own am/pm mark and not the outer one's.
  const bool twelve = usesTwelveHour(f);
  QChar last;
  int i = 0;
  auto count = [&](QChar token) {
    int c = 1;
    while (i + c < f.size() && upper(f[i + c]) == token) ++c;
    return c;
  };
  while (i < f.size()) {
    QChar raw = f[i];
    QChar t = upper(raw);
    int c = 1;
    switch (t.unicode()) {
      case 'Y':
        c = count(t);
        out += c <= 2 ? pad(y % 100, 2) : pad(y, 4);
        break;
      case 'M':
        c = count(t);
        // Minutes when the last letter token was the hour: in "dd/mm hh:mm" the first "mm" is the
        // month, the second the minutes. Three or more letters give a month name in either place.
        if (last == u'H' && c <= 2)
          out += c == 1 ? QString::number(n) : pad(n, 2);
        else if (c == 1)
          out += QString::number(mo);
        else if (c == 2)
          out += pad(mo, 2);
        else if (c == 3)
          out += fs.ShortMonthNames[mo - 1];
        else
          out += fs.LongMonthNames[mo - 1];
        break;
      case 'D':
        c = count(t);
        // DayOfWeek starts at 1 for Sunday, so the name lists are indexed with Sunday at 0. Five
        // letters bring in ShortDateFormat, six or more LongDateFormat.
        if (c == 1)
          out += QString::number(d);
        else if (c == 2)
          out += pad(d, 2);
        else if (c == 3)
          out += fs.ShortDayNames[DayOfWeek(dt) - 1];
        else if (c == 4)
          out += fs.LongDayNames[DayOfWeek(dt) - 1];
        else if (depth < 2)
          formatInto(out, c == 5 ? fs.ShortDateFormat : fs.LongDateFormat, dt, fs, depth + 1);
        break;
      case 'H': {
        c = count(t);
        int hh = h;
        if (twelve) {
          // Hours 0 and 12 both show as 12, and 13 shows as 1.
          hh = h % 12;
          if (hh == 0) hh = 12;
        }
        out += c == 1 ? QString::number(hh) : pad(hh, 2);
        break;
      }
      case 'N':
        c = count(t);
        out += c == 1 ? QString::number(n) : pad(n, 2);
        break;
      case 'S':
        c = count(t);
        out += c == 1 ? QString::number(s) : pad(s, 2);
        break;
      case 'Z':
        c = count(t);
        out += c == 1 ? QString::number(z) : pad(z, 3);
        break;
      case 'T':
        c = count(t);
        if (depth < 2) formatInto(out, c == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, dt, fs, depth + 1);
        break;
      case 'C':
        if (depth < 2) {
          formatInto(out, fs.ShortDateFormat, dt, fs, depth + 1);
          if (TimeOf(dt) != 0) {
            out += u' ';
            formatInto(out, fs.LongTimeFormat, dt, fs, depth + 1);
          }
        }
        break;
      case 'A': {
        // "am/pm" and "a/p" are copied out of the mask and keep its letter case, while "ampm"
        // takes the strings in fs. Any other "a" is plain text.
        QString rest = f.mid(i, 5);
        if (rest.toUpper().startsWith(u"AM/PM")) {
          out += h < 12 ? QString(rest.left(2)) : QString(rest.mid(3, 2));
          c = 5;
        } else if (rest.toUpper().startsWith(u"A/P")) {
          out += h < 12 ? rest[0] : rest[2];
          c = 3;
        } else if (rest.toUpper().startsWith(u"AMPM")) {
          out += h < 12 ? fs.TimeAMString : fs.TimePMString;
          c = 4;
        } else {
          out += raw;
        }
        break;
      }
      case '/':
        out += fs.DateSeparator;
        break;
      case ':':
        out += fs.TimeSeparator;
        break;
      case '\'':
      case '"': {
        // The literal ends at the same kind of quote or at the end of the mask. c covers both
        // marks, so 'de' moves i on by 4.
        int j = i + 1;
        while (j < f.size() && f[j] != raw) out += f[j++];
        c = j - i + 1;
        break;
      }
      default:
        out += raw;
        break;
    }
    // Separators and quoted literals leave last alone, so the "mm" in "hh:mm" still sees the hour
    // before it.
    if (t.isLetter()) last = t;
    i += c;
  }
}

}  // namespace

QString FormatDateTime(const QString& format, TDateTime dt, const TFormatSettings& fs) {
  QString out;
  // An empty mask formats like "c", the date and any time that is not midnight.
  formatInto(out, format.isEmpty() ? QStringLiteral("c") : format, dt, fs, 0);
  return out;
}

QString DateToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(fs.ShortDateFormat, dt, fs); }
QString TimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(fs.LongTimeFormat, dt, fs); }
QString DateTimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(QStringLiteral("c"), dt, fs); }

// ------------------------------------------------------------------- parsing

namespace {

// Cursor over the text being parsed. It keeps a reference, so the text must outlive it; scanDate
// and scanTime share its position, so the time starts where the date stopped.
struct Scanner {
  const QString& s;
  int pos = 0;
  void blanks() {
    while (pos < s.size() && s[pos] == u' ') ++pos;
  }
  bool number(int& value, int& digits) {
    blanks();
    value = 0;
    digits = 0;
    // Nine digits at most keep value within int; a tenth stays unread for the next step. digits
    // also counts leading zeros, which is how scanDate tells year "05" from "0005".
    while (pos < s.size() && s[pos].unicode() >= '0' && s[pos].unicode() <= '9' && digits < 9) {
      value = value * 10 + (s[pos].unicode() - '0');
      ++pos;
      ++digits;
    }
    return digits > 0;
  }
  bool separator(QChar sep) {
    blanks();
    if (pos < s.size() && s[pos] == sep) {
      ++pos;
      return true;
    }
    return false;
  }
  bool atEnd() {
    blanks();
    return pos >= s.size();
  }
};

// Order of day, month and year in the short date format: "DMY", "MDY" or "YMD".
QString dateOrder(const QString& f) {
  QString order;
  for (QChar c : f) {
    QChar u = c.toUpper();
    if ((u == u'D' || u == u'M' || u == u'Y') && !order.contains(u)) order.append(u);
  }
  // "dd/mm/yyyy" gives "DMY"; a mask that lacks one of the three letters falls back to the same
  // order.
  if (order.size() != 3) return QStringLiteral("DMY");
  return order;
}

bool scanDate(Scanner& sc, TDateTime& dt, const TFormatSettings& fs) {
  int v[3], digits[3], parts = 0;
  if (!sc.number(v[0], digits[0])) return false;
  parts = 1;
  // The loop may end after two numbers, but a separator must have a number after it: "25/12/"
  // fails.
  while (parts < 3 && sc.separator(fs.DateSeparator)) {
    if (!sc.number(v[parts], digits[parts])) return false;
    ++parts;
  }
  if (parts < 2) return false;
  const QString order = dateOrder(fs.ShortDateFormat);
  int y = 0, m = 0, d = 0, yearDigits = 4;
  if (parts == 2) {
    // Day and month only: this year.
    int di = order.indexOf(u'D') < order.indexOf(u'M') ? 0 : 1;
    // With "DMY", "25/12" has the day in v[0]; with "MDY" or "YMD" the month comes first and the
    // day is v[1].
    d = v[di];
    m = v[1 - di];
    y = YearOf(Now());
  } else {
    for (int i = 0; i < 3; ++i) {
      if (order[i] == u'D') d = v[i];
      if (order[i] == u'M') m = v[i];
      if (order[i] == u'Y') {
        y = v[i];
        yearDigits = digits[i];
      }
    }
    if (yearDigits <= 2) {
      int currentYear = YearOf(Now());
      int centuryBase = currentYear - fs.TwoDigitYearCenturyWindow;
      // In 2024 with a window of 50 the base is 1974: 74 becomes 1974, while 73 becomes 1973,
      // falls before the base and moves to 2073. A window of 0 stays in the current century.
      y += centuryBase / 100 * 100;
      if (fs.TwoDigitYearCenturyWindow > 0 && y < centuryBase) y += 100;
    }
  }
  // Ranges are checked only here, so "31/02" scans well and still fails.
  return TryEncodeDate(y, m, d, dt);
}

bool scanTime(Scanner& sc, TDateTime& t, const TFormatSettings& fs) {
  int h = 0, n = 0, s = 0, z = 0, digits;
  if (!sc.number(h, digits)) return false;
  if (sc.separator(fs.TimeSeparator)) {
    if (!sc.number(n, digits)) return false;
    if (sc.separator(fs.TimeSeparator)) {
      if (!sc.number(s, digits)) return false;
      if (sc.separator(fs.DecimalSeparator) || sc.separator(u'.')) {
        if (!sc.number(z, digits)) return false;
      }
    }
  } else {
    // An hour alone needs an AM/PM mark.
    sc.blanks();
    // This tests only that something follows; text that is no known mark stays unread and fails
    // the caller's atEnd test.
    if (sc.pos >= sc.s.size()) return false;
  }
  sc.blanks();
  QString rest = sc.s.mid(sc.pos).toUpper();
  auto mark = [&](const QString& m) {
    // An empty setting must not match, since every text starts with the empty string and each time
    // would turn into PM.
    if (!m.isEmpty() && rest.startsWith(m.toUpper())) {
      sc.pos += m.size();
      return true;
    }
    return false;
  };
  if (mark(fs.TimePMString) || mark(QStringLiteral("PM"))) {
    // Beside a mark the hour must be 1 to 12; 12 PM stays 12, and 12 AM becomes 0 below.
    if (h < 1 || h > 12) return false;
    if (h != 12) h += 12;
  } else if (mark(fs.TimeAMString) || mark(QStringLiteral("AM"))) {
    if (h < 1 || h > 12) return false;
    if (h == 12) h = 0;
  }
  return TryEncodeTime(h, n, s, z, t);
}

}  // namespace

bool TryStrToDate(const QString& text, TDateTime& dt, const TFormatSettings& fs) {
  Scanner sc{text};
  TDateTime d;
  // Text left over after the date fails the parse, and the caller's dt then keeps its value.
  if (!scanDate(sc, d, fs) || !sc.atEnd()) return false;
  dt = d;
  return true;
}

bool TryStrToTime(const QString& text, TDateTime& dt, const TFormatSettings& fs) {
  Scanner sc{text};
  TDateTime t;
  if (!scanTime(sc, t, fs) || !sc.atEnd()) return false;
  dt = t;
  return true;
}

bool TryStrToDateTime(const QString& text, TDateTime& dt, const TFormatSettings& fs) {
  Scanner sc{text};
  TDateTime d;
  // The failed scan has moved sc, so the time is parsed again from the start of text: with "/" as
  // date separator, "12:30" stops after 12.
  if (!scanDate(sc, d, fs)) {
    // A time alone is a time on day zero.
    return TryStrToTime(text, dt, fs);
  }
  TDateTime t = 0;
  if (!sc.atEnd() && !scanTime(sc, t, fs)) return false;
  if (!sc.atEnd()) return false;
  dt = ComposeDateTime(d, t);
  return true;
}

TDateTime StrToDate(const QString& text, const TFormatSettings& fs) {
  TDateTime dt;
  if (!TryStrToDate(text, dt, fs)) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
  return dt;
}

TDateTime StrToTime(const QString& text, const TFormatSettings& fs) {
  TDateTime dt;
  if (!TryStrToTime(text, dt, fs)) throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
  return dt;
}

TDateTime StrToDateTime(const QString& text, const TFormatSettings& fs) {
  TDateTime dt;
  if (!TryStrToDateTime(text, dt, fs))
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
  return dt;
}

TDateTime StrToDateDef(const QString& text, TDateTime def, const TFormatSettings& fs) {
  TDateTime dt;
  return TryStrToDate(text, dt, fs) ? dt : def;
}

TDateTime StrToDateTimeDef(const QString& text, TDateTime def, const TFormatSettings& fs) {
  TDateTime dt;
  return TryStrToDateTime(text, dt, fs) ? dt : def;
}
