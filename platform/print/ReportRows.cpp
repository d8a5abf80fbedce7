#include "platform/print/ReportRows.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

bool IsNumericFieldType(TFieldType type) {
  switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
      return true;
    default:
      return false;
  }
}

QString FormatReportValue(const Variant& value, const QString& displayFormat) {
  if (value.IsClear()) return {};
  if (displayFormat.isEmpty()) return value.AsString();
  if (value.Type() == VarType::Date) return FormatDateTime(displayFormat, value.AsDateTime());
  if (value.IsNumeric()) return FormatFloat(displayFormat, value.AsDouble());
  return value.AsString();
}
