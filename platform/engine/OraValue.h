#pragma once
// Oracle's value semantics over SQLite storage. Dates are stored as the text
// "YYYY-MM-DD HH:MM:SS" (sortable, comparable, readable in the file); numbers as
// SQLite integers or reals; '' never reaches storage (Oracle reads it as NULL).
// The SQL functions the translator calls are registered per connection here.

#include <QString>
#include <exception>
#include <vector>

#include "platform/engine/Engine.h"

struct sqlite3;
struct sqlite3_value;
struct sqlite3_context;
struct sqlite3_stmt;

namespace engine {

// What the SQL functions need from the session that runs them.
class FunctionHost {
 public:
  virtual ~FunctionHost() = default;
  virtual const NlsSettings& NlsRef() const = 0;
  virtual TDateTime StatementTime() = 0;
  virtual QString UserName() const = 0;
  virtual Variant NextVal(const QString& sequence) = 0;
  virtual Variant CurrVal(const QString& sequence) = 0;
  virtual Variant CallRoutine(int id, std::vector<Variant>& args) = 0;
  virtual Variant ContextValue(const QString& ns, const QString& name) = 0;
  // A failure inside a function: kept whole and raised again after the step.
  virtual void SetPendingError(std::exception_ptr e) = 0;
};

namespace ora {

bool ParseIso(const QString& text, TDateTime& dt);
bool LooksIso(const unsigned char* text, int len);
bool ParseIso(const unsigned char* text, int len, TDateTime& dt);
QString Iso(TDateTime dt);

QString NumberText(double v, const NlsSettings& nls);
// Oracle's NUMBER holds magnitudes below 1E126; the engine takes those that
// still print below it at 15 significant digits, so that each reads back.
inline constexpr double kNumberLimit = 9.999999999999995e125;
// A computed number as the engine holds it: whole numbers below 1E15 as
// integers. NaN raises ORA-01428, a magnitude from kNumberLimit on ORA-01426.
Variant Number(double d);
QString IntText(long long v);
// TO_CHAR of a date with a format model.
QString FormatDate(TDateTime dt, const QString& mask, const NlsSettings& nls);
// TO_DATE with a format model; raises ORA-018xx on a mismatch.
TDateTime ParseDate(const QString& text, const QString& mask, const NlsSettings& nls, TDateTime now);
QString FormatNumber(double v, const QString& mask, const NlsSettings& nls);
double ParseNumber(const QString& text, const QString& mask, const NlsSettings& nls);
// Oracle's decimal rounding (half away from zero on the decimal value).
double RoundDecimal(double v, int places);
double TruncDecimal(double v, int places);
TDateTime TruncDate(TDateTime dt, const QString& fmt);
TDateTime RoundDate(TDateTime dt, const QString& fmt);
TDateTime AddMonths(TDateTime dt, long long months);

// The text Oracle gives a value where it converts implicitly (||, TO_CHAR).
QString ToText(const Variant& v, const NlsSettings& nls);
// Implicit conversions of a value written into a NUMBER or DATE column.
Variant ToNumber(const Variant& v, const NlsSettings& nls);
// A number written into NUMBER(precision, scale): rounded to the scale,
// ORA-01438 when its integer part does not fit; integers stay exact.
Variant FitNumber(const Variant& v, long long precision, long long scale);
Variant ToDate(const Variant& v, const NlsSettings& nls, TDateTime now);
// The same, reading the statement's time from the host only for a text that
// leaves parts of the date out: a bound date or an ISO text needs no clock.
Variant ToDate(const Variant& v, const NlsSettings& nls, FunctionHost& host);

// Arithmetic with Oracle's date rules: date + n, date - n, date - date (days).
Variant Add(const Variant& a, const Variant& b, const NlsSettings& nls);
Variant Sub(const Variant& a, const Variant& b, const NlsSettings& nls);
Variant Mul(const Variant& a, const Variant& b, const NlsSettings& nls);
Variant Div(const Variant& a, const Variant& b, const NlsSettings& nls);
// POWER and "**": a negative base takes whole exponents only (ORA-01428).
Variant Power(const Variant& a, const Variant& b, const NlsSettings& nls);
// Oracle comparison: <0, 0, >0; NULL handling is the caller's.
int Compare(const Variant& a, const Variant& b, const NlsSettings& nls);

// sqlite3 value <-> Variant. Text in the date form comes back as a Date.
Variant FromSqlite(sqlite3_value* v);
void ToSqlite(sqlite3_context* ctx, const Variant& v);
void Bind(sqlite3_stmt* st, int index, const Variant& v);

// Registers every function of the dialect on a connection.
void RegisterFunctions(sqlite3* db, FunctionHost* host);

}  // namespace ora
}  // namespace engine
