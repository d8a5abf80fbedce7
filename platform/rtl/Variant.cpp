/*
 * Builds typed values and converts and compares them by their type tag. The tag decides which
 * alternative of value_ is read, so both must agree: integers up to 64 signed bits share one
 * int64, UInt64 has its own, floats, currency and dates share a double, and decimals are kept as
 * text. FromDecimal brings that text into one shortest form through plainDecimal, and DecimalText,
 * AsInt64 and the equality test rely on it. Conversions that cannot succeed end in castError,
 * which throws EVariantError.
 */
#include "platform/rtl/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The shortest form of a plain decimal text; empty when it is none.
QString plainDecimal(const QString& text) {
  // Gives equal numbers equal text: "+007.50" becomes "7.5", ".5" becomes "0.5" and "5." becomes
  // "5". The point must be a dot, whatever the workstation's separator.
  QString s = text.trimmed();
  bool negative = false;
  if (s.startsWith(u'-') || s.startsWith(u'+')) {
    negative = s[0] == u'-';
    s.remove(0, 1);
  }
  const qsizetype point = s.indexOf(u'.');
  QString whole = point < 0 ? s : s.left(point);
  QString fraction = point < 0 ? QString() : s.mid(point + 1);
  // A lone sign or a lone point has no digits and is refused.
  if (whole.isEmpty() && fraction.isEmpty()) return {};
  // Digits only from here on, so exponents, grouping and a second point or sign are refused as
  // well.
  for (QChar c : whole + fraction)
    if (c < u'0' || c > u'9') return {};
  // The last digit is kept even when it is zero, so "000" becomes "0" and not an empty text.
  qsizetype lead = 0;
  while (lead < whole.size() - 1 && whole[lead] == u'0') ++lead;
  whole.remove(0, lead);
  if (whole.isEmpty()) whole = QStringLiteral("0");
  while (!fraction.isEmpty() && fraction.back() == u'0') fraction.chop(1);
  QString out = whole;
  if (!fraction.isEmpty()) out += u'.' + fraction;
  // Zero takes no sign, so "-0.00" and "0" end up as the same text.
  if (negative && out != u"0") out.prepend(u'-');
  return out;
}

double decimalToDouble(const QString& plain) {
  const QByteArray b = plain.toLatin1();
  double d = 0;
  // Reads a dot as the decimal point in every locale, which suits the stored form. It takes no
  // leading plus, and plainDecimal has already removed one.
  std::from_chars(b.constData(), b.constData() + b.size(), d);
  return d;
}

}  // namespace

Variant Variant::Null() {
  Variant v;
  v.type_ = VarType::Null;
  return v;
}
Variant Variant::FromSmallint(std::int16_t v) { return Variant(VarType::Smallint, std::int64_t(v)); }
Variant Variant::FromShortInt(std::int8_t v) { return Variant(VarType::ShortInt, std::int64_t(v)); }
Variant Variant::FromByte(std::uint8_t v) { return Variant(VarType::Byte, std::int64_t(v)); }
Variant Variant::FromWord(std::uint16_t v) { return Variant(VarType::Word, std::int64_t(v)); }
Variant Variant::FromLongWord(std::uint32_t v) { return Variant(VarType::LongWord, std::int64_t(v)); }
// Kept unsigned in its own alternative, since values above 9223372036854775807 do not fit the
// int64 of the other integers.
Variant Variant::FromUInt64(std::uint64_t v) { return Variant(VarType::UInt64, v); }
// Widening keeps the float's exact value, so a Single made from 0.1f is not equal to a Double of
// 0.1.
Variant Variant::FromSingle(float v) { return Variant(VarType::Single, double(v)); }
// Held to four decimals, halves away from zero: 1.23456 is scaled to 12345.6, rounded to 12346 and
// stored as 1.2346.
Variant Variant::FromCurrency(double v) { return Variant(VarType::Currency, std::round(v * 10000.0) / 10000.0); }
Variant Variant::FromDate(TDateTime v) { return Variant(VarType::Date, double(v)); }
Variant Variant::FromOleStr(const QString& v) { return Variant(VarType::OleStr, v); }
Variant Variant::FromAnsiString(const QString& v) { return Variant(VarType::String, v); }
Variant Variant::FromBytes(const QByteArray& v) { return Variant(VarType::ByteArray, v); }
Variant Variant::FromDecimal(const QString& plain) {
  QString s = plainDecimal(plain);
  // An empty result means the text was no plain decimal; a valid one has at least one digit.
  if (s.isEmpty()) throw EVariantError(QStringLiteral("Could not convert variant of type (UnicodeString) into type (Decimal)"));
  return Variant(VarType::Decimal, std::move(s));
}

// The stored form with a dot, unlike AsString, which puts in the workstation's separator. Other
// types give an empty text.
QString Variant::DecimalText() const { return type_ == VarType::Decimal ? std::get<QString>(value_) : QString(); }

QByteArray Variant::AsBytes() const {
  if (type_ == VarType::ByteArray) return std::get<QByteArray>(value_);
  if (IsClear()) return {};
  // Other types go through their text, so the number 12 gives the two bytes of "12".
  return AsString().toUtf8();
}

bool Variant::IsOrdinal() const {
  switch (type_) {
    case VarType::Smallint:
    case VarType::Integer:
    case VarType::ShortInt:
    case VarType::Byte:
    case VarType::Word:
    case VarType::LongWord:
    case VarType::Int64:
    case VarType::UInt64:
      return true;
    default:
      return false;
  }
}

bool Variant::IsFloat() const {
  // Date is left out although it is stored as a double, so IsNumeric is false for dates.
  return type_ == VarType::Single || type_ == VarType::Double || type_ == VarType::Currency;
}

bool Variant::IsNumeric() const { return IsOrdinal() || IsFloat() || IsDecimal(); }

bool Variant::IsString() const {
  return type_ == VarType::OleStr || type_ == VarType::String || type_ == VarType::UString;
}

const char* Variant::TypeName(VarType t) {
  switch (t) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Smallint: return "Smallint";
    case VarType::Integer: return "Integer";
    case VarType::Single: return "Single";
    case VarType::Double: return "Double";
    case VarType::Currency: return "Currency";
    case VarType::Date: return "Date";
    case VarType::OleStr: return "OleStr";
    case VarType::Boolean: return "Boolean";
    case VarType::Decimal: return "Decimal";
    case VarType::ShortInt: return "ShortInt";
    case VarType::Byte: return "Byte";
    case VarType::Word: return "Word";
    case VarType::LongWord: return "LongWord";
    case VarType::Int64: return "Int64";
    case VarType::UInt64: return "UInt64";
    case VarType::String: return "String";
    case VarType::ByteArray: return "Array Byte";
    case VarType::UString: return "UnicodeString";
  }
  return "Unknown";
}

// Never returns. The conversion switches rely on this where a case ends in castError without a
// break.
void Variant::castError(VarType to) const {
  throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                          .arg(QLatin1String(TypeName(type_)), QLatin1String(TypeName(to))));
}

// Null gives an empty text here, while the number, Boolean and date conversions refuse it.
QString Variant::AsString() const {
  switch (type_) {
    case VarType::Empty:
    case VarType::Null:
      return {};
    case VarType::Boolean:
      return std::get<bool>(value_) ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Date:
      return DateTimeToStr(std::get<double>(value_));
    case VarType::UInt64:
      return QString::number(std::get<std::uint64_t>(value_));
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
      return FloatToStr(std::get<double>(value_));
    case VarType::Decimal: {
      // Every digit, with the workstation's decimal separator.
      QString s = std::get<QString>(value_);
      s.replace(u'.', FormatSettings().DecimalSeparator);
      return s;
    }
    case VarType::OleStr:
    case VarType::String:
    case VarType::UString:
      return std::get<QString>(value_);
    case VarType::ByteArray:
      // Latin-1 maps each byte to one character, so no byte value is rejected or merged.
      return QString::fromLatin1(std::get<QByteArray>(value_));
    default:
      // The remaining types are the integers stored as int64.
      return QString::number(std::get<std::int64_t>(value_));
  }
}

double Variant::AsDouble() const {
  switch (type_) {
    case VarType::Empty:
      return 0;
    case VarType::Null:
    case VarType::ByteArray:
      // Throws, so control does not run on into the Boolean case.
      castError(VarType::Double);
    case VarType::Boolean:
      // True counts as -1, in AsInt64 too.
      return std::get<bool>(value_) ? -1 : 0;
    case VarType::UInt64:
      return double(std::get<std::uint64_t>(value_));
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
      return std::get<double>(value_);
    case VarType::Decimal:
      return decimalToDouble(std::get<QString>(value_));
    case VarType::OleStr:
    case VarType::String:
    case VarType::UString: {
      double d;
      // Text is read with the workstation's separator, so with the default formats "1,5" gives
      // 1.5.
      if (!TryStrToFloat(std::get<QString>(value_), d)) castError(VarType::Double);
      return d;
    }
    default:
      return double(std::get<std::int64_t>(value_));
  }
}

std::int64_t Variant::AsInt64() const {
  switch (type_) {
    case VarType::Empty:
      return 0;
    case VarType::Null:
    case VarType::ByteArray:
      castError(VarType::Int64);
    case VarType::Boolean:
      return std::get<bool>(value_) ? -1 : 0;
    case VarType::UInt64:
      return std::int64_t(std::get<std::uint64_t>(value_));
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
      return Round(std::get<double>(value_));
    case VarType::Decimal: {
      // Exactly, half to even as a float's conversion rounds.
      const QString& t = std::get<QString>(value_);
      const qsizetype point = t.indexOf(u'.');
      const QByteArray whole = (point < 0 ? t : t.left(point)).toLatin1();
      std::int64_t i = 0;
      const auto r = std::from_chars(whole.constData(), whole.constData() + whole.size(), i);
      // The whole part must be read to its end and fit 64 bits; going through a double would lose
      // digits of large values.
      if (r.ec != std::errc() || r.ptr != whole.constData() + whole.size()) castError(VarType::Int64);
      if (point < 0) return i;
      const QString fraction = t.mid(point + 1);
      const int first = fraction[0].unicode() - '0';
      // Trailing zeros were removed when the decimal was stored, so any digit after a leading 5
      // puts the fraction above one half: 2.51 gives 3, while 2.5 is an exact half.
      const bool above = first > 5 || (first == 5 && fraction.size() > 1);
      const bool half = first == 5 && fraction.size() == 1;
      // An exact half moves only an odd number: 2.5 stays 2, 3.5 becomes 4 and -1.5 becomes -2.
      if (above || (half && (i & 1) != 0)) {
        // The sign comes from the text because the whole part of -0.7 reads as 0, which has lost
        // it; the result is -1. Rounding 9223372036854775807.5 up would overflow and is refused.
        if (t.startsWith(u'-') ? __builtin_sub_overflow(i, 1, &i) : __builtin_add_overflow(i, 1, &i))
          castError(VarType::Int64);
      }
      return i;
    }
    case VarType::OleStr:
    case VarType::String:
    case VarType::UString: {
      const QString& s = std::get<QString>(value_);
      std::int64_t i;
      // Tried as an integer first, since a double cannot hold every large one: 9007199254740993
      // would come back as 9007199254740992. Text with a fraction is then rounded like a float.
      if (TryStrToInt64(s, i)) return i;
      double d;
      if (TryStrToFloat(s, d)) return Round(d);
      castError(VarType::Int64);
    }
    default:
      return std::get<std::int64_t>(value_);
  }
}

int Variant::AsInteger() const {
  std::int64_t v = AsInt64();
  // Checked after rounding, so 2147483647.5 is refused: it rounds to 2147483648.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) castError(VarType::Integer);
  return int(v);
}

bool Variant::AsBoolean() const {
  if (type_ == VarType::Boolean) return std::get<bool>(value_);
  if (IsString()) {
    // The two words are accepted in any case and with blanks around them. Other text must be a
    // number, and is true unless it is zero.
    const QString s = std::get<QString>(value_).trimmed();
    if (s.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (s.compare(u"false", Qt::CaseInsensitive) == 0) return false;
  }
  // Refused here so that the message names Boolean; AsDouble would name Double.
  if (type_ == VarType::Null) castError(VarType::Boolean);
  return AsDouble() != 0;
}

TDateTime Variant::AsDateTime() const {
  if (IsString()) {
    TDateTime dt;
    if (!TryStrToDateTime(std::get<QString>(value_), dt)) castError(VarType::Date);
    return dt;
  }
  if (type_ == VarType::Null) castError(VarType::Date);
  // A number is taken directly as the date value, and Empty gives 0.
  return AsDouble();
}

bool Variant::operator==(const Variant& o) const {
  // Null equals only Null, and Empty only Empty. These tests and the one for bytes come first
  // because AsDouble would throw on Null and bytes.
  if (IsNull() || o.IsNull()) return IsNull() && o.IsNull();
  if (IsEmpty() || o.IsEmpty()) return IsEmpty() && o.IsEmpty();
  if (IsBytes() || o.IsBytes()) return IsBytes() && o.IsBytes() && AsBytes() == o.AsBytes();
  // Two texts compare character by character, so "1" and "1,0" differ even though both are
  // numbers.
  if (IsString() && o.IsString()) return std::get<QString>(value_) == std::get<QString>(o.value_);
  if (IsString() != o.IsString()) {
    // Text against a number compares as numbers when the text is one.
    const Variant& text = IsString() ? *this : o;
    const Variant& other = IsString() ? o : *this;
    double d;
    // Text that is no number is unequal instead of an error, so comparing mixed values does not
    // throw here.
    if (!TryStrToFloat(std::get<QString>(text.value_), d)) return false;
    return d == other.AsDouble();
  }
  // Compared by truth, so True equals 5 although AsDouble gives -1 for True.
  if (type_ == VarType::Boolean || o.type_ == VarType::Boolean) return AsBoolean() == o.AsBoolean();
  // Equal decimals have the same stored text, so 1.50 and 1.5 match without any rounding.
  if (IsDecimal() && o.IsDecimal()) return std::get<QString>(value_) == std::get<QString>(o.value_);
  if (IsDecimal() != o.IsDecimal()) {
    // Only an integer can equal a decimal past a double's digits exactly.
    const Variant& other = IsDecimal() ? o : *this;
    const QString& text = std::get<QString>((IsDecimal() ? *this : o).value_);
    // A whole decimal is stored without a point, so 3.00 is "3" and equals the integer 3, while
    // 3.5 equals no integer.
    if (other.IsOrdinal() && other.type_ != VarType::UInt64) return text == QString::number(other.AsInt64());
    return false;
  }
  return AsDouble() == o.AsDouble();
}
