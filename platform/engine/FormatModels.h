#pragma once
// Oracle's format models: numbers and dates to text and back (TO_CHAR,
// TO_NUMBER, TO_DATE) with the session's NLS settings, and the units of TRUNC
// and ROUND of dates.

#include <QString>

#include "platform/engine/Engine.h"

namespace engine::ora {

// TO_CHAR of a date with a format model.
QString FormatDate(TDateTime dt, const QString& mask, const NlsSettings& nls);
// TO_DATE with a format model; raises ORA-018xx on a mismatch.
TDateTime ParseDate(const QString& text, const QString& mask, const NlsSettings& nls, TDateTime now);
// TO_CHAR of a number (an integer, a double or an exact decimal) with a
// number format model, from its decimal digits; ORA-01481 for a malformed
// model, ORA-03001 naming an element of Oracle's this engine does not take.
QString FormatNumber(const Variant& number, const QString& mask, const NlsSettings& nls);
double ParseNumber(const QString& text, const QString& mask, const NlsSettings& nls);
TDateTime TruncDate(TDateTime dt, const QString& fmt);
TDateTime RoundDate(TDateTime dt, const QString& fmt);
// NEXT_DAY's day names: English or Portuguese, whole or begun (upper case).
bool DayNameMatches(int dayOfWeek, const QString& name);

}  // namespace engine::ora
