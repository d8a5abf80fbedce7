/*
 * Turns the current row or all rows of an open dataset into JSON. Both entry points check that the
 * dataset is active, then have Row read values by row index, so the dataset's position stays put.
 * Value picks the JSON form from the field type and decides what a null becomes.
 */
#include "platform/net/DataSetJson.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/data/DB.h"
#include "platform/rtl/DateUtils.h"

namespace {

using nlohmann::ordered_json;

ordered_json Number(double value) {
  if (!std::isfinite(value)) return nullptr;  // JSON has no infinities
  char text[32];
  // Fifteen digits drop binary noise: 0.1 + 0.2 is written as 0.3, not 0.30000000000000004.
  std::snprintf(text, sizeof text, "%.15g", value);
  const double rounded = std::strtod(text, nullptr);
  // Whole numbers below 2^53 become JSON integers, so 5.0 is written as 5; larger ones stay
  // doubles.
  if (std::fabs(rounded) < 9007199254740992.0 && rounded == std::trunc(rounded)) {
    return static_cast<std::int64_t>(rounded);
  }
  return rounded;
}

QString DatePart(TDateTime dt, bool withDate, bool withTime) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDateTime(dt, year, month, day, hour, minute, second, msec);
  const QString date = QString::asprintf("%04d-%02d-%02d", year, month, day);
  const QString time = QString::asprintf("%02d:%02d:%02d", hour, minute, second);
  if (withDate && withTime) return date + u' ' + time;
  return withDate ? date : time;
}

// Nulls depend on the type: text gives "", integers and other numbers give 0, BCD and the
// remaining types give null. BCD must therefore be tested before the general numeric case.
ordered_json Value(const TField& field, const Variant& v) {
  const TFieldType type = field.DataType();
  if (IsTextType(type)) return v.IsClear() ? std::string() : v.AsString().toStdString();
  if (type == TFieldType::ftBCD) return v.IsClear() ? ordered_json(nullptr) : Number(v.AsDouble());
  // Integers bypass Number, so they are not cut to 15 digits.
  if (IsIntegerType(type)) return v.IsClear() ? std::int64_t(0) : v.AsInt64();
  if (IsNumericType(type)) return Number(v.IsClear() ? 0.0 : v.AsDouble());
  if (v.IsClear()) return nullptr;
  switch (type) {
    case TFieldType::ftDateTime: return DatePart(v.AsDateTime(), true, true).toStdString();
    case TFieldType::ftDate: return DatePart(v.AsDateTime(), true, false).toStdString();
    case TFieldType::ftTime: return DatePart(v.AsDateTime(), false, true).toStdString();
    case TFieldType::ftBoolean: return v.AsBoolean();
    default:
      if (IsBlobType(type) || v.IsBytes()) return v.AsBytes().toBase64().toStdString();
      return v.AsString().toStdString();
  }
}

void CheckActive(const TDataSet& dataSet) {
  if (dataSet.Active()) return;
  const QString message = QStringLiteral("Cannot perform this operation on a closed dataset");
  throw EDatabaseError(dataSet.Name().isEmpty() ? message : dataSet.Name() + QStringLiteral(": ") + message);
}

// One row, read without moving (the current row as it stands, an edit included).
ordered_json Row(TDataSet& dataSet, int row) {
  ordered_json object = ordered_json::object();
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    const TField& field = *dataSet.Fields(i);
    // Keys are lower-cased; if two field names differ only in case, the later value replaces the
    // earlier.
    object[field.FieldName().toLower().toStdString()] = Value(field, dataSet.ValueAt(row, i));
  }
  return object;
}

}  // namespace

ordered_json DataSetToJsonObject(TDataSet& dataSet) {
  CheckActive(dataSet);
  // RecNo counts from 1, rows from 0.
  return dataSet.IsEmpty() ? ordered_json::object() : Row(dataSet, dataSet.RecNo() - 1);
}

ordered_json DataSetToJsonArray(TDataSet& dataSet) {
  CheckActive(dataSet);
  ordered_json rows = ordered_json::array();
  for (int r = 0; r < dataSet.RecordCount(); ++r) rows.push_back(Row(dataSet, r));
  return rows;
}
