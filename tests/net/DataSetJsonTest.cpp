/*
 * Builds an in-memory data set with one column per field kind and checks the JSON text the two
 * conversion functions make of it, for a row of values and a row of nulls. The column table drives
 * both sides: the fixture creates fields and rows from it, and the expected text is assembled from
 * it in the same order. The remaining tests cover the cursor, a pending edit, and closed or empty
 * data sets.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/net/DataSetJson.h"
#include "platform/rtl/DateUtils.h"

namespace {

struct Column {
  const char* name;
  TFieldType type;
  int size;
  Variant value;
  const char* valueJson;  // the value as it must be written
  const char* nullJson;   // a null of the column as it must be written
};

// Milliseconds are zero because the written form stops at the seconds.
const TDateTime kMoment = EncodeDateTime(2026, 3, 5, 14, 7, 9, 0);

// One column per kind, with a value, how it is written, and how its null is.
const std::vector<Column>& Columns() {
  // Built once and shared, so the fixture and the expected text follow one order. Some values
  // probe limits: 9007199254740993 is 2^53 + 1, which a double cannot hold, and 0.1 + 0.2 is
  // slightly above 0.3 yet must be written as 0.3. The three blob bytes 00 FF 10 become the Base64
  // text AP8Q.
  static const std::vector<Column> columns = {
      {"TIPO_RECEPCAO", TFieldType::ftString, 30, QStringLiteral("Transferência \"A\""), R"("Transferência \"A\"")",
       R"("")"},
      {"OBS", TFieldType::ftMemo, 0, QStringLiteral("linha 1\nlinha 2"), R"("linha 1\nlinha 2")", R"("")"},
      {"CODIGO_EMPRESA", TFieldType::ftSmallint, 0, 3, "3", "0"},
      {"ID_RECEBIMENTO", TFieldType::ftInteger, 0, 123456, "123456", "0"},
      {"CODIGO_PRODUTO", TFieldType::ftLargeint, 0, std::int64_t(9007199254740993), "9007199254740993", "0"},
      {"PESO", TFieldType::ftFloat, 0, 0.1 + 0.2, "0.3", "0"},
      {"PESO_LIQUIDO", TFieldType::ftFloat, 0, 1250.0, "1250", "0"},
      {"TARA", TFieldType::ftFloat, 0, -12.375, "-12.375", "0"},
      {"VALOR", TFieldType::ftCurrency, 0, 10.25, "10.25", "0"},
      {"QUANTIDADE", TFieldType::ftBCD, 2, 7.5, "7.5", "null"},
      {"DATA", TFieldType::ftDateTime, 0, Variant::FromDate(kMoment), R"("2026-03-05 14:07:09")", "null"},
      {"DATA_MEIA_NOITE", TFieldType::ftDateTime, 0, Variant::FromDate(EncodeDate(2026, 12, 31)),
       R"("2026-12-31 00:00:00")", "null"},
      {"DIA", TFieldType::ftDate, 0, Variant::FromDate(EncodeDate(2026, 3, 5)), R"("2026-03-05")", "null"},
      {"HORA", TFieldType::ftTime, 0, Variant::FromDate(EncodeTime(8, 5, 0, 0)), R"("08:05:00")", "null"},
      {"ATIVO", TFieldType::ftBoolean, 0, true, "true", "null"},
      {"IMAGEM", TFieldType::ftBlob, 0, Variant::FromBytes(QByteArray("\x00\xff\x10", 3)), R"("AP8Q")", "null"},
  };
  return columns;
}

// Rows: the values, then every column null.
struct Fixture {
  TClientDataSet ds;
  int scrolls = 0;
  Fixture() {
    for (const Column& c : Columns()) {
      TFieldDef def;
      def.Name = QString::fromLatin1(c.name);
      def.DataType = c.type;
      def.Size = c.size;
      // Size carries the decimals of a BCD column, here 2 of 15 digits.
      def.Precision = c.type == TFieldType::ftBCD ? 15 : 0;
      ds.FieldDefs.Add(def);
    }
    ds.CreateDataSet();
    std::vector<Variant> values, nulls;
    for (const Column& c : Columns()) {
      values.push_back(c.value);
      nulls.push_back(Variant::Null());
    }
    ds.AppendRecord(values);
    ds.AppendRecord(nulls);
    ds.First();
    // Hooked after First(), so the moves made while filling do not count. The handler captures
    // this, so a fixture must stay where it was built.
    ds.AfterScroll = [this](TDataSet&) { ++scrolls; };
  }
};

std::string Expected(bool nullRow) {
  std::string json = "{";
  for (const Column& c : Columns()) {
    // A length above 1 means a member already follows the opening brace, so the first column gets
    // no comma.
    if (json.size() > 1) json += ",";
    json.append("\"").append(QString::fromLatin1(c.name).toLower().toStdString()).append("\":");
    json.append(nullRow ? c.nullJson : c.valueJson);
  }
  return json + "}";
}

TEST(DataSetJson, EachKindIsWrittenInItsFormWithLowerCaseKeysInColumnOrder) {
  Fixture f;
  EXPECT_EQ(DataSetToJsonObject(f.ds).dump(), Expected(false));
  f.ds.Next();
  EXPECT_EQ(DataSetToJsonObject(f.ds).dump(), Expected(true));
}

TEST(DataSetJson, ArrayHoldsEveryRowAndLeavesTheCursorAlone) {
  Fixture f;
  f.ds.Next();
  // The Next() above has itself fired the scroll event; from here on the count belongs to the
  // array conversion.
  f.scrolls = 0;
  EXPECT_EQ(DataSetToJsonArray(f.ds).dump(), "[" + Expected(false) + "," + Expected(true) + "]");
  EXPECT_EQ(f.ds.RecNo(), 2);
  EXPECT_EQ(f.scrolls, 0);
}

TEST(DataSetJson, CurrentRowIsReadAsItStandsDuringAnEdit) {
  Fixture f;
  f.ds.Edit();
  f.ds.FieldByName(QStringLiteral("PESO"))->SetAsFloat(2.5);
  EXPECT_EQ(DataSetToJsonObject(f.ds)["peso"].dump(), "2.5");
  // The array too must show the unposted 2.5 for the row being edited.
  EXPECT_EQ(DataSetToJsonArray(f.ds)[0]["peso"].dump(), "2.5");
}

TEST(DataSetJson, EmptyAndClosedDataSets) {
  TClientDataSet ds;
  ds.setObjectName(QStringLiteral("Q_Itens"));
  ds.FieldDefs.Add(QStringLiteral("X"), TFieldType::ftInteger);
  // The inner catch compares the message, then rethrows so that the outer check still sees the
  // exception type.
  EXPECT_THROW(
      {
        try {
          DataSetToJsonArray(ds);
        } catch (const EDatabaseError& e) {
          EXPECT_EQ(e.Message(), "Q_Itens: Cannot perform this operation on a closed dataset");
          throw;
        }
      },
      EDatabaseError);
  EXPECT_THROW(DataSetToJsonObject(ds), EDatabaseError);
  ds.CreateDataSet();
  // With fields but no row the object has no keys at all, unlike a row of nulls.
  EXPECT_EQ(DataSetToJsonObject(ds).dump(), "{}");
  EXPECT_EQ(DataSetToJsonArray(ds).dump(), "[]");
}

}  // namespace
