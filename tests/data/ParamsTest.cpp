#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "QtPrinters.h"

#include "platform/data/Params.h"
#include "platform/rtl/DateUtils.h"

TEST(ParamNames, MarkersOutsideLiteralsAndComments) {
  struct Case {
    const char* sql;
    QStringList names;
  };
  const Case cases[] = {
      {"SELECT * FROM T WHERE A = :a AND B = :B_2", {"a", "B_2"}},
      {"SELECT X FROM T WHERE C = :1", {"1"}},
      {"SELECT ':no', \":nor\" FROM T WHERE A = :yes", {"yes"}},
      {"SELECT 'it''s :no' FROM T WHERE A = :yes", {"yes"}},
      {"SELECT 1 -- :no\nFROM T WHERE A = :yes", {"yes"}},
      {"SELECT /* :no \n :no2 */ 1 FROM T WHERE A = :yes/*x*/", {"yes"}},
      {"BEGIN x := :a; y := :A; END;", {"a"}},
      {"SELECT TO_DATE('10:30','HH24:MI') FROM DUAL WHERE :d IS NULL", {"d"}},
      {"UPDATE T SET A = :A WHERE ROWID = :OLD_ID", {"A", "OLD_ID"}},
      {"SELECT :\"Quoted Name\", :x::y FROM DUAL", {"Quoted Name", "x"}},
      {"SELECT 'unterminated :no", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseParamNames(QString::fromUtf8(c.sql)), c.names) << c.sql;
}

// Names compare as Qt compares them ignoring case, letters past the plain
// ones included (the Kelvin sign folds to a plain k).
TEST(ParamNames, SameNameIgnoringCaseAsQtTellsIt) {
  const std::vector<std::pair<QString, QString>> pares = {
      {QStringLiteral("ID"), QStringLiteral("id")},
      {QStringLiteral("Tipo Recepção"), QStringLiteral("TIPO RECEPÇÃO")},
      {QStringLiteral("Tipo Recepção"), QStringLiteral("TIPO RECEPCAO")},
      {QStringLiteral("K"), QStringLiteral("\u212A")},
      {QStringLiteral("KX"), QStringLiteral("\u212Ay")},
      {QStringLiteral("ab"), QStringLiteral("abc")},
      {QStringLiteral("a_b"), QStringLiteral("A_B")},
      {QStringLiteral("[1"), QStringLiteral("{1")},
      {QStringLiteral("@"), QStringLiteral("`")},
      {QStringLiteral("😀A"), QStringLiteral("😀a")},
      {QString(), QString()},
  };
  for (const auto& [a, b] : pares)
    EXPECT_EQ(SameNameIgnoringCase(a, b), a.compare(b, Qt::CaseInsensitive) == 0) << a.toStdString() << " / " << b.toStdString();
  EXPECT_TRUE(SameNameIgnoringCase(QStringLiteral("Tipo Recepção"), QStringLiteral("TIPO RECEPÇÃO")));
  EXPECT_FALSE(SameNameIgnoringCase(QStringLiteral("[1"), QStringLiteral("{1")));
}

TEST(Params, KindsAndConversions) {
  TParams params;
  params.ParseSQL(QStringLiteral("SELECT * FROM T WHERE A = :A AND B = :B AND C = :C AND D = :D AND E = :E"));
  ASSERT_EQ(params.Count(), 5);
  params.ParamByName(QStringLiteral("a")).SetAsString(QStringLiteral("x"));
  params.ParamByName(QStringLiteral("B")).SetAsInteger(7);
  params.ParamByName(QStringLiteral("C")).SetAsFloat(1.5);
  params.ParamByName(QStringLiteral("D")).SetAsDateTime(EncodeDate(2024, 5, 6));
  params.ParamByName(QStringLiteral("E")).Clear();
  EXPECT_EQ(params[0].DataType(), TFieldType::ftString);
  EXPECT_EQ(params[1].Value().Type(), VarType::Integer);
  EXPECT_EQ(params[2].Value().Type(), VarType::Double);
  EXPECT_EQ(params[3].Value().Type(), VarType::Date);
  EXPECT_TRUE(params[4].IsNull());
  EXPECT_TRUE(params[4].Bound());

  // A value given to a parameter of a known kind takes that kind.
  TParam p(QStringLiteral("P"), TFieldType::ftFloat);
  p.SetValue(QStringLiteral("2,5"));
  EXPECT_EQ(p.Value().Type(), VarType::Double);
  EXPECT_DOUBLE_EQ(p.AsFloat(), 2.5);
  EXPECT_THROW(p.SetValue(QStringLiteral("abc")), Exception);
  // Setting a kind converts the value held.
  TParam q(QStringLiteral("Q"));
  q.SetValue(3);
  q.SetDataType(TFieldType::ftString);
  EXPECT_EQ(q.Value().Type(), VarType::UString);
  EXPECT_EQ(q.AsString(), u"3");
  // Kind codes as label parameters store them.
  EXPECT_EQ(static_cast<TFieldType>(11), TFieldType::ftDateTime);
  EXPECT_EQ(static_cast<TFieldType>(6), TFieldType::ftFloat);

  EXPECT_THROW(params.ParamByName(QStringLiteral("nope")), EDatabaseError);
  try {
    params.ParamByName(QStringLiteral("nope"));
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Parameter 'nope' not found");
  }
}
