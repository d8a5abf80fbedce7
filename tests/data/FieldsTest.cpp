// Field kinds and their text forms in the workstation formats.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "platform/data/ClientDataSet.h"
#include "platform/rtl/DateUtils.h"

namespace {
// Puts one value through SetValue and Post, so a test sees what the field made of it and not what
// was passed in. The row is left posted, so a test must call Edit on ds before it writes to field.
// The pointer belongs to ds and is good only while the OneRow lives; a temporary one lasts to the
// end of its full expression.
struct OneRow {
  TClientDataSet ds;
  TField* field = nullptr;
  OneRow(TFieldType type, const Variant& value, int size = 0) {
    ds.FieldDefs.Add(QStringLiteral("F"), type, size);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("F"))->SetValue(value);
    ds.Post();
    field = ds.FieldByName(QStringLiteral("F"));
  }
};
}  // namespace

TEST(FieldText, WorkstationFormsByKind) {
  const TDateTime day = EncodeDate(2024, 5, 6);
  // A TDateTime counts days, so the time is added as a fraction: 14:30 is 14.5 / 24, about 0.604.
  const TDateTime afternoon = day + EncodeTime(14, 30, 0, 0);
  struct Case {
    TFieldType type;
    Variant value;
    QString displayFormat;
    const char* asString;
    const char* displayText;
    const char* className;
  };
  // In a format the comma asks for grouping and the dot marks the decimals, while the output uses
  // the workstation's own signs: 1234.5 with ",0.000" gives "1.234,500". The sign is not one of
  // the digits asked for, so -12 with "000" gives "-012". A half is rounded up in 0.125 to "0,13",
  // and 0.1 + 0.2 loses its binary tail. Null gives empty text even with a format set.
  const Case cases[] = {
      {TFieldType::ftString, QStringLiteral("abc"), {}, "abc", "abc", "TStringField"},
      {TFieldType::ftInteger, 1234, {}, "1234", "1234", "TIntegerField"},
      {TFieldType::ftInteger, 1234, QStringLiteral("#,##0"), "1234", "1.234", "TIntegerField"},
      {TFieldType::ftSmallint, -12, QStringLiteral("000"), "-12", "-012", "TSmallintField"},
      {TFieldType::ftFloat, 1234.5, {}, "1234,5", "1234,5", "TFloatField"},
      {TFieldType::ftFloat, 1234.5, QStringLiteral(",0.000"), "1234,5", "1.234,500", "TFloatField"},
      {TFieldType::ftFloat, 0.1 + 0.2, {}, "0,3", "0,3", "TFloatField"},
      {TFieldType::ftBCD, 0.125, QStringLiteral("0.00"), "0,125", "0,13", "TBCDField"},
      {TFieldType::ftCurrency, 1234.5, {}, "1234,5", "R$ 1.234,50", "TCurrencyField"},
      {TFieldType::ftDateTime, Variant::FromDate(day), {}, "06/05/2024", "06/05/2024", "TDateTimeField"},
      {TFieldType::ftDateTime, Variant::FromDate(afternoon), {}, "06/05/2024 14:30:00", "06/05/2024 14:30:00",
       "TDateTimeField"},
      {TFieldType::ftDateTime, Variant::FromDate(afternoon), QStringLiteral("dd/mm/yy hh:nn"), "06/05/2024 14:30:00",
       "06/05/24 14:30", "TDateTimeField"},
      {TFieldType::ftDate, Variant::FromDate(day), {}, "06/05/2024", "06/05/2024", "TDateField"},
      {TFieldType::ftMemo, QStringLiteral("line 1\nline 2"), {}, "line 1\nline 2", "line 1\nline 2", "TMemoField"},
      {TFieldType::ftBlob, Variant::FromBytes("\x01\x02"), {}, "\x01\x02", "(BLOB)", "TBlobField"},
      {TFieldType::ftFloat, Variant::Null(), QStringLiteral("0.00"), "", "", "TFloatField"},
      {TFieldType::ftDateTime, Variant::Null(), {}, "", "", "TDateTimeField"},
  };
  for (const Case& c : cases) {
    OneRow r(c.type, c.value);
    r.field->DisplayFormat = c.displayFormat;
    SCOPED_TRACE(FieldTypeName(c.type).toStdString() + " " + c.asString);
    EXPECT_EQ(r.field->AsString(), QString::fromUtf8(c.asString));
    EXPECT_EQ(r.field->DisplayText(), QString::fromUtf8(c.displayText));
    EXPECT_EQ(r.field->ClassName(), QString::fromUtf8(c.className));
  }
}

// The field's type decides the kind of the value, not the type assigned: the integer 5 comes back
// as a Double from a float field and the number 12 as text from a string field.
TEST(FieldText, ValueKeepsTheRuntimeKindOfTheField) {
  EXPECT_EQ(OneRow(TFieldType::ftInteger, std::int64_t(5)).field->Value().Type(), VarType::Integer);
  EXPECT_EQ(OneRow(TFieldType::ftSmallint, 5).field->Value().Type(), VarType::Integer);
  EXPECT_EQ(OneRow(TFieldType::ftFloat, 5).field->Value().Type(), VarType::Double);
  EXPECT_EQ(OneRow(TFieldType::ftBCD, 5.25).field->Value().Type(), VarType::Currency);
  EXPECT_EQ(OneRow(TFieldType::ftDateTime, 45000.5).field->Value().Type(), VarType::Date);
  EXPECT_EQ(OneRow(TFieldType::ftString, 12).field->Value().Type(), VarType::UString);
  EXPECT_TRUE(OneRow(TFieldType::ftString, QString()).field->IsNull());  // empty text is no value
}

TEST(FieldText, ConversionsBetweenKinds) {
  OneRow num(TFieldType::ftFloat, 2.5);
  // A half goes to the even neighbour, so 2.5 gives 2.
  EXPECT_EQ(num.field->AsInteger(), 2);  // banker's rounding
  num.ds.Edit();
  num.field->SetAsString(QStringLiteral("1,75"));
  EXPECT_DOUBLE_EQ(num.field->AsFloat(), 1.75);
  // Grouping dots are refused on input, although a display format may write them.
  EXPECT_THROW(num.field->SetAsString(QStringLiteral("1.000,5")), EConvertError);
  // Empty text makes a number field Null, and Null reads as 0 here; the cleared string field
  // further down throws instead.
  num.field->SetAsString(QString());
  EXPECT_TRUE(num.field->IsNull());
  EXPECT_EQ(num.field->AsInteger(), 0);
  num.ds.Cancel();

  OneRow text(TFieldType::ftString, QStringLiteral("42"), 5);
  EXPECT_EQ(text.field->AsInteger(), 42);
  text.ds.Edit();
  text.field->SetAsString(QStringLiteral("ABCDEFG"));
  EXPECT_EQ(text.field->AsString(), u"ABCDE");  // cut to the field's size
  text.field->Clear();
  // Reading an empty text as a number fails with the conversion error, as the runtime does.
  EXPECT_THROW(text.field->AsInteger(), EConvertError);
  // The full text would be "02/01/2024"; its first five characters are what fits.
  text.field->SetAsDateTime(EncodeDate(2024, 1, 2));
  EXPECT_EQ(text.field->AsString(), u"02/01");  // the date text, cut to five characters

  OneRow date(TFieldType::ftDateTime, Variant::Null());
  date.ds.Edit();
  // Seconds may be left out and are read as zero, but the order must be day, month, year, as the
  // refused text below shows.
  date.field->SetAsString(QStringLiteral("31/12/2023 23:59"));
  EXPECT_EQ(date.field->AsString(), u"31/12/2023 23:59:00");
  EXPECT_THROW(date.field->SetAsString(QStringLiteral("2023-12-31")), EConvertError);
}

TEST(FieldText, EditMaskAndEditFormat) {
  OneRow cep(TFieldType::ftString, QStringLiteral("01310100"));
  // The 0 in the mask's second part says the stored text has no literals, so display puts the
  // hyphen in after five digits and AsString stays bare. With 1 the text is expected to carry its
  // own hyphen; this one has none, so it is shown unchanged.
  cep.field->EditMask = QStringLiteral("00000\\-000;0;_");
  EXPECT_EQ(cep.field->DisplayText(), u"01310-100");
  EXPECT_EQ(cep.field->AsString(), u"01310100");
  cep.field->EditMask = QStringLiteral("00000-000;1;_");  // the text holds its literals
  EXPECT_EQ(cep.field->DisplayText(), u"01310100");

  OneRow weight(TFieldType::ftFloat, 1234.5);
  weight.field->DisplayFormat = QStringLiteral(",0.000");
  // DisplayFormat shapes DisplayText and EditFormat shapes Text, so the user edits "1234,500"
  // without the grouping dot.
  weight.field->EditFormat = QStringLiteral("0.000");
  EXPECT_EQ(weight.field->DisplayText(), u"1.234,500");
  EXPECT_EQ(weight.field->Text(), u"1234,500");
  // The handler's text replaces the formatted one. It builds on AsString, which ignores
  // DisplayFormat, hence "1234,5 kg" and not "1.234,500 kg".
  weight.field->OnGetText = [](TField& f, QString& text, bool display) {
    if (display) text = f.AsString() + QStringLiteral(" kg");
  };
  EXPECT_EQ(weight.field->DisplayText(), u"1234,5 kg");
}

// The value written while the row was built does not count, since that row was posted. Edit alone
// leaves the flag down, a write raises it, and Post lowers it again while keeping the new bytes.
TEST(FieldText, BlobModifiedFlagLastsUntilThePost) {
  OneRow r(TFieldType::ftBlob, Variant::FromBytes("abc"));
  EXPECT_FALSE(r.field->Modified());
  r.ds.Edit();
  EXPECT_FALSE(r.field->Modified());
  r.field->SetAsBytes("xyz");
  EXPECT_TRUE(r.field->Modified());
  r.ds.Post();
  EXPECT_FALSE(r.field->Modified());
  EXPECT_EQ(r.field->AsBytes(), QByteArray("xyz"));
}
