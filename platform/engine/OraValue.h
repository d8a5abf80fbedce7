#pragma once
// Oracle's value semantics over SQLite storage. Dates are stored as the text
// "YYYY-MM-DD HH:MM:SS" (sortable, comparable, readable in the file); numbers as
// SQLite integers or reals; '' never reaches storage (Oracle reads it as NULL).
// Here: values as stored and as Oracle prints them, the implicit conversions,
// arithmetic with Oracle's date rules, and values to and from SQLite. The format
// models are in FormatModels.h, the SQL functions in SqlFunctions.h.

#include <QString>
#include <cstdint>
#include <vector>

#include "platform/engine/Engine.h"

struct sqlite3_value;
struct sqlite3_context;
struct sqlite3_stmt;

namespace engine {

class FunctionHost;

namespace ora {

bool ParseIso(const QString& text, TDateTime& dt);
bool LooksIso(const unsigned char* text, int len);
bool ParseIso(const unsigned char* text, int len, TDateTime& dt);
QString Iso(TDateTime dt);
// The text of a DATE '...' or TIMESTAMP '...' literal: YYYY-MM-DD, with an
// optional time HH24:MI:SS[.FF]. A part out of range raises Oracle's error for
// that part (ORA-01843 month, ORA-01847 day, ORA-01839 day past the month's
// end, ORA-01850 hour, ORA-01851 minute, ORA-01852 second, ORA-01841 year 0);
// any other text ORA-01861.
TDateTime ParseDateLiteral(const QString& text);

class Decimal;

QString NumberText(double v, const NlsSettings& nls);
// The same of an exact decimal: every digit it has.
QString NumberText(const Decimal& d, const NlsSettings& nls);
// Oracle's NUMBER holds magnitudes below 1E126; the engine takes those that
// still print below it at 15 significant digits, so that each reads back.
inline constexpr double kNumberLimit = 9.999999999999995e125;
// A computed number as the engine holds it: whole numbers below 1E15 as
// integers. NaN raises ORA-01428, a magnitude from kNumberLimit on ORA-01426.
Variant Number(double d);
QString IntText(long long v);
// ORA-01722 and ORA-01426.
[[noreturn]] void InvalidNumber();
[[noreturn]] void Overflow();
// A number as Oracle reads text without a format model: sign, digits, one
// decimal character (the session's), exponent. False when it is none.
bool ParsePlainNumber(QString text, const NlsSettings& nls, double& out);
// Oracle's decimal rounding (half away from zero on the decimal value).
double RoundDecimal(double v, int places);
double TruncDecimal(double v, int places);
// ROUND/TRUNC of an integer to tens, hundreds, ...: exact, in integers.
Variant RoundInteger(std::int64_t x, int places, bool round);
// Dates this engine stores: years 1 to 9999 (ORA-01841 beyond).
TDateTime CheckedDate(TDateTime dt);
TDateTime AddMonths(TDateTime dt, long long months);

// The text Oracle gives a value where it converts implicitly (||, TO_CHAR).
QString ToText(const Variant& v, const NlsSettings& nls);
// Implicit conversions of a value written into a NUMBER or DATE column.
Variant ToNumber(const Variant& v, const NlsSettings& nls);
// A number written into NUMBER(precision, scale): rounded to the scale,
// ORA-01438 when its integer part does not fit; integers stay exact.
Variant FitNumber(const Variant& v, long long precision, long long scale);
// Whether an integer fits `digits` places before the decimal point (precision
// less scale), as FitNumber decides it for an integer already rounded.
bool IntegerFits(std::int64_t x, long long digits);
Variant ToDate(const Variant& v, const NlsSettings& nls, TDateTime now);
// The same, reading the statement's time from the host only for a text that
// leaves parts of the date out: a bound date or an ISO text needs no clock.
Variant ToDate(const Variant& v, const NlsSettings& nls, FunctionHost& host);

// Arithmetic with Oracle's date rules: date + n, date - n, date - date (days).
Variant Add(const Variant& a, const Variant& b, const NlsSettings& nls);
Variant Sub(const Variant& a, const Variant& b, const NlsSettings& nls);
Variant Mul(const Variant& a, const Variant& b, const NlsSettings& nls);
Variant Div(const Variant& a, const Variant& b, const NlsSettings& nls);
// BINARY_DOUBLE (kind 2) and BINARY_FLOAT (kind 1) arithmetic, op one of
// + - * /: IEEE operations on the operands converted to the type (a float is
// held as the double of the same value).
double ToBinary(double v, int kind);
Variant BinaryArithmetic(char op, const Variant& a, const Variant& b, int kind, const NlsSettings& nls);
// POWER and "**": a negative base takes whole exponents only (ORA-01428).
Variant Power(const Variant& a, const Variant& b, const NlsSettings& nls);
// Oracle comparison: <0, 0, >0; NULL handling is the caller's.
int Compare(const Variant& a, const Variant& b, const NlsSettings& nls);

// sqlite3 value <-> Variant. Text in the date form comes back as a Date.
Variant FromSqlite(sqlite3_value* v);
void ToSqlite(sqlite3_context* ctx, const Variant& v);
void Bind(sqlite3_stmt* st, int index, const Variant& v);

}  // namespace ora
}  // namespace engine
