#pragma once
// A Variant that keeps the runtime's kinds, because some routines dispatch on the
// kind of the value they receive (a small integer is not a double, an OLE string
// is not a single-byte string). Codes match the runtime's VarType values.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <variant>

#include "platform/rtl/DateUtils.h"

enum class VarType : std::uint16_t {
  Empty = 0x0000,
  Null = 0x0001,
  Smallint = 0x0002,
  Integer = 0x0003,
  Single = 0x0004,
  Double = 0x0005,
  Currency = 0x0006,
  Date = 0x0007,
  OleStr = 0x0008,
  Boolean = 0x000B,
  Decimal = 0x000E,  // an exact decimal past a double's digits (NUMBER from a server)
  ShortInt = 0x0010,
  Byte = 0x0011,
  Word = 0x0012,
  LongWord = 0x0013,
  Int64 = 0x0014,
  UInt64 = 0x0015,
  String = 0x0100,   // single-byte string
  UString = 0x0102,  // Unicode string
  ByteArray = 0x2011,  // array of bytes: blob contents
};

class EVariantError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EVariantTypeCastError"; }
};

class Variant {
 public:
  Variant() = default;  // Empty
  Variant(int v) : type_(VarType::Integer), value_(std::int64_t(v)) {}
  Variant(std::int64_t v) : type_(VarType::Int64), value_(v) {}
  Variant(double v) : type_(VarType::Double), value_(v) {}
  Variant(bool v) : type_(VarType::Boolean), value_(v) {}
  Variant(const QString& v) : type_(VarType::UString), value_(v) {}
  Variant(QString&& v) : type_(VarType::UString), value_(std::move(v)) {}
  Variant(const char* v) : type_(VarType::UString), value_(QString::fromUtf8(v)) {}

  static Variant Null();
  static Variant FromSmallint(std::int16_t v);
  static Variant FromShortInt(std::int8_t v);
  static Variant FromByte(std::uint8_t v);
  static Variant FromWord(std::uint16_t v);
  static Variant FromLongWord(std::uint32_t v);
  static Variant FromUInt64(std::uint64_t v);
  static Variant FromSingle(float v);
  static Variant FromCurrency(double v);
  static Variant FromDate(TDateTime v);
  static Variant FromOleStr(const QString& v);
  static Variant FromAnsiString(const QString& v);
  static Variant FromBytes(const QByteArray& v);
  // An exact decimal from its plain text ("-123.45", "12345678901234567890",
  // ".5" or "0.5"): digits with at most one point and an optional leading
  // minus, no exponent. It keeps every digit; as a double (AsDouble) it is the
  // nearest one. The text is kept in its shortest form (no leading zeros
  // before the point, none trailing after it).
  static Variant FromDecimal(const QString& plain);

  VarType Type() const { return type_; }
  bool IsNull() const { return type_ == VarType::Null; }
  bool IsEmpty() const { return type_ == VarType::Empty; }
  // Null or Empty.
  bool IsClear() const { return IsNull() || IsEmpty(); }
  bool IsNumeric() const;  // an integer, floating or currency kind
  bool IsOrdinal() const;  // an integer kind
  bool IsString() const;
  bool IsFloat() const;  // Single, Double or Currency
  bool IsDecimal() const { return type_ == VarType::Decimal; }
  // An exact decimal's plain text, '.' as its point ("-0.5", "123"); empty
  // for any other kind.
  QString DecimalText() const;
  bool IsBytes() const { return type_ == VarType::ByteArray; }

  // Text as VarToStr gives it: Null and Empty are "", numbers in the workstation
  // formats, dates as DateTimeToStr, Booleans "True"/"False".
  QString AsString() const;
  // Integer conversion; floating values round to even; text must parse.
  std::int64_t AsInt64() const;
  int AsInteger() const;
  double AsDouble() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  // Blob contents; text kinds give their UTF-8 bytes.
  QByteArray AsBytes() const;

  // Same kind family and value; Null equals only Null.
  bool operator==(const Variant& other) const;
  bool operator!=(const Variant& other) const { return !(*this == other); }

  // The runtime's name of the kind ("Integer", "OleStr", ...), as cast errors show it.
  static const char* TypeName(VarType t);

 private:
  Variant(VarType t, std::int64_t v) : type_(t), value_(v) {}
  Variant(VarType t, std::uint64_t v) : type_(t), value_(v) {}
  Variant(VarType t, double v) : type_(t), value_(v) {}
  Variant(VarType t, QString v) : type_(t), value_(std::move(v)) {}
  Variant(VarType t, QByteArray v) : type_(t), value_(std::move(v)) {}
  [[noreturn]] void castError(VarType to) const;

  VarType type_ = VarType::Empty;
  std::variant<std::monostate, std::int64_t, std::uint64_t, double, bool, QString, QByteArray> value_;
};

// VarToStr: the text of a Variant, "" for Null.
inline QString VarToStr(const Variant& v) { return v.AsString(); }
inline bool VarIsNull(const Variant& v) { return v.IsNull(); }
