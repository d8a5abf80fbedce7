/*
 * Picks a value's text by its kind; an empty format gives the value's own text, and kinds neither
 * date nor numeric ignore the format.
 */
#include "platform/print/ReportRows.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

QString FormatReportValue(const Variant& value, const QString& displayFormat) {
  if (value.IsClear()) return {};
  if (displayFormat.isEmpty()) return value.AsString();
  if (value.Type() == VarType::Date) return FormatDateTime(displayFormat, value.AsDateTime());
  if (value.IsNumeric()) return FormatFloat(displayFormat, value.AsDouble());
  return value.AsString();
}
