/*
 * Checks a variant value type through its public calls: which kind a value records when it is
 * built and how it reads as text, how conversions round, coerce or throw, and when values of
 * different kinds count as equal. The tests share no state. The expected texts use a decimal comma
 * and day-first dates, so they hold only where the number and date formats in force agree.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Variant.h"

namespace {

TEST(Variant, KeepsItsKind) {
  struct Row {
    Variant v;
    VarType type;
    const char* text;
  };
  // Several rows sit at the edge of their kind, where narrower or signed storage would change the
  // text: 4000000000 is past the signed 32-bit maximum and 18446744073709551615 is 2^64 - 1.
  // Currency keeps four decimals, so 10.12346 reads 10,1235.
  const Row rows[] = {
      {Variant(), VarType::Empty, ""},
      {Variant::Null(), VarType::Null, ""},
      {Variant::FromSmallint(-3), VarType::Smallint, "-3"},
      {Variant(7), VarType::Integer, "7"},
      {Variant::FromSingle(1.5f), VarType::Single, "1,5"},
      {Variant(2.25), VarType::Double, "2,25"},
      {Variant::FromCurrency(10.12346), VarType::Currency, "10,1235"},
      {Variant::FromDate(EncodeDate(2026, 12, 15)), VarType::Date, "15/12/2026"},
      {Variant::FromOleStr("ole"), VarType::OleStr, "ole"},
      {Variant(true), VarType::Boolean, "True"},
      {Variant::FromShortInt(-8), VarType::ShortInt, "-8"},
      {Variant::FromByte(255), VarType::Byte, "255"},
      {Variant::FromWord(65535), VarType::Word, "65535"},
      {Variant::FromLongWord(4000000000u), VarType::LongWord, "4000000000"},
      {Variant(std::int64_t(1) << 40), VarType::Int64, "1099511627776"},
      {Variant::FromUInt64(18446744073709551615ull), VarType::UInt64, "18446744073709551615"},
      {Variant::FromAnsiString("ansi"), VarType::String, "ansi"},
      {Variant(QString("uni")), VarType::UString, "uni"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.v.Type(), r.type) << Variant::TypeName(r.type);
    EXPECT_EQ(r.v.AsString().toStdString(), r.text) << Variant::TypeName(r.type);
  }
  EXPECT_TRUE(Variant::FromByte(1).IsOrdinal());
  EXPECT_FALSE(Variant(1.0).IsOrdinal());
  EXPECT_TRUE(Variant::FromOleStr("x").IsString());
}

TEST(Variant, Conversions) {
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // round half to even
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_EQ(Variant(QString("42")).AsInteger(), 42);
  EXPECT_DOUBLE_EQ(Variant(QString("1,5")).AsDouble(), 1.5);
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  // Empty counts as zero in a conversion, while Null raises.
  EXPECT_EQ(Variant().AsInteger(), 0);
  EXPECT_THROW(Variant::Null().AsInteger(), EVariantError);
  EXPECT_THROW(Variant(QString("abc")).AsDouble(), EVariantError);
  // 2^40 does not fit 32 bits, so it raises instead of losing its high bits.
  EXPECT_THROW(Variant(std::int64_t(1) << 40).AsInteger(), EVariantError);
  try {
    Variant::Null().AsDouble();
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (Double)");
  }
  EXPECT_DOUBLE_EQ(Variant(QString("15/12/2026")).AsDateTime(), EncodeDate(2026, 12, 15));
}

TEST(Variant, Equality) {
  EXPECT_EQ(Variant::Null(), Variant::Null());
  EXPECT_NE(Variant::Null(), Variant(0));
  EXPECT_NE(Variant::Null(), Variant());
  EXPECT_EQ(Variant(1), Variant(1.0));
  EXPECT_EQ(Variant::FromSmallint(5), Variant(std::int64_t(5)));
  EXPECT_EQ(Variant(QString("5")), Variant(5));  // text against a number compares as numbers
  // Text that is no number compares unequal to one and does not raise.
  EXPECT_NE(Variant(QString("a")), Variant(5));
  EXPECT_EQ(Variant(QString("a")), Variant::FromOleStr("a"));
}

}  // namespace
