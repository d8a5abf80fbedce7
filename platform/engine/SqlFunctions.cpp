// The SQL function library of the dialect: Oracle's functions (SUBSTR, INSTR,
// TO_CHAR, ADD_MONTHS, REGEXP_..., ...) and the engine's own helpers the
// translator writes (ora_add, ora_call, ora_nextval, ...), registered on each
// connection and run on the session that owns it.

#include "platform/engine/SqlFunctions.h"

#include <sqlite3.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Decimal.h"
#include "platform/engine/FormatModels.h"
#include "platform/engine/OraValue.h"

namespace engine::ora {

namespace {

using Args = std::vector<Variant>;
using Fn = Variant (*)(FunctionHost&, Args&);

// What SQLite holds for one registered name and argument count. RegisterFunctions allocates it and
// passes it as user data, dispatch reads it back on each call, and the destructor callback given
// at registration deletes it. The host is only borrowed, so it has to stay alive for as long as
// the connection can call the functions.
struct Entry {
  FunctionHost* host;
  Fn fn;
  // When set, dispatch answers NULL itself and the body does not run. Bodies registered this way
  // therefore do not test their arguments for NULL.
  bool nullIfAnyNull;
};

// Runs a function's body, turning what it throws into the statement's error
// (the Oracle error kept for the session to raise).
template <class Body>
void guarded(sqlite3_context* ctx, FunctionHost* host, Body body) {
  // Exceptions must not unwind through SQLite's C frames, so each one ends here in two forms: the
  // exception object goes to the host, and its message goes to SQLite to stop the statement.
  // SQLite copies the message, so the local byte array may go away afterwards.
  auto fail = [&](std::exception_ptr error, const QString& message) {
    host->SetPendingError(std::move(error));
    QByteArray m = message.toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
  };
  try {
    body();
  } catch (const OracleError& ex) {
    // The exception caught here is already the one to raise, so the original object is kept with
    // its own type and code.
    fail(std::current_exception(), ex.Message());
  } catch (const EConvertError& ex) {
    // A runtime conversion below a function: Oracle's value errors.
    OracleError oe = ex.Message().contains(QLatin1String("date")) || ex.Message().contains(QLatin1String("time"))
                         ? OracleError(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"))
                         : OracleError(1722, QStringLiteral("invalid number"));
    // A new exception pointer is built because current_exception() would still refer to the
    // conversion error being handled, not to the Oracle error that replaces it.
    fail(std::make_exception_ptr(oe), oe.Message());
  } catch (const EVariantError&) {
    OracleError oe(1722, QStringLiteral("invalid number"));
    fail(std::make_exception_ptr(oe), oe.Message());
  } catch (const Exception& ex) {
    fail(std::current_exception(), ex.Message());
  } catch (const std::exception& ex) {
    fail(std::current_exception(), QString::fromUtf8(ex.what()));
  }
}

// The general path of a call: arguments become Variants, the body computes on them, and its result
// goes back to SQLite. The integer fast paths below also end here for what they do not handle, so
// they have to be registered with the same Entry as user data.
void dispatch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* e = static_cast<Entry*>(sqlite3_user_data(ctx));
  Args args;
  args.reserve(argc);
  for (int i = 0; i < argc; ++i) {
    args.push_back(FromSqlite(argv[i]));
    // The test follows each conversion, so the arguments after the first NULL are not converted at
    // all.
    if (e->nullIfAnyNull && args.back().IsClear()) {
      sqlite3_result_null(ctx);
      return;
    }
  }
  // Writing the result is inside the guarded body too, so an error raised while converting it is
  // reported like one raised by the function.
  guarded(ctx, e->host, [&] { ToSqlite(ctx, e->fn(*e->host, args)); });
}

// The arithmetic and the NUMBER columns' input on integers, as the translator
// writes them around every value of a statement: computed straight on SQLite's
// values, without the Variants of the general path, which takes every other
// case (reals, texts, dates, NULL) and an overflow (its ORA-01426 or ORA-01438).
// The results are those the general path gives: Add, Sub and Mul keep two
// integers integers, FitNumber keeps an integer that fits.
template <bool (*op)(std::int64_t, std::int64_t, std::int64_t*)>
void integerArithmetic(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::int64_t r;
  // op returns true on overflow, and r is then ignored. For 9223372036854775807 + 1 the condition
  // fails and dispatch computes the sum again from the original arguments, so that the error comes
  // from the general path.
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER &&
      !op(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r)) {
    sqlite3_result_int64(ctx, r);
    return;
  }
  dispatch(ctx, argc, argv);
}
// The builtins return true when the exact result does not fit in 64 bits. integerArithmetic relies
// on that sense: false means that r holds the result.
bool addOverflows(std::int64_t a, std::int64_t b, std::int64_t* r) { return __builtin_add_overflow(a, b, r); }
bool subOverflows(std::int64_t a, std::int64_t b, std::int64_t* r) { return __builtin_sub_overflow(a, b, r); }
bool mulOverflows(std::int64_t a, std::int64_t b, std::int64_t* r) { return __builtin_mul_overflow(a, b, r); }

// ora_num_in(value, precision, scale) of an integer: NUMBER without precision
// keeps it, and so does NUMBER(p,s) with s >= 0 that holds it.
void integerNumberIn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER &&
      sqlite3_value_type(argv[2]) == SQLITE_INTEGER) {
    const std::int64_t x = sqlite3_value_int64(argv[0]), precision = sqlite3_value_int64(argv[1]),
                       scale = sqlite3_value_int64(argv[2]);
    // precision - scale is the number of digits left of the decimal point. NUMBER(5,2) leaves 3,
    // so 999 is returned at once while 1000 goes on to dispatch. A negative scale goes there as
    // well, because it can round an integer.
    if (precision <= 0 || (scale >= 0 && IntegerFits(x, precision - scale))) {
      sqlite3_result_int64(ctx, x);
      return;
    }
  }
  dispatch(ctx, argc, argv);
}

// SUM and AVG (ora_sum, ora_avg), as aggregates and over windows: exact in
// decimal, NULLs skipped, NULL when no value came.
struct SumState {
  // A pointer rather than the object itself, because SQLite hands out the aggregate's memory as
  // zeroed bytes and runs no constructor. Null means that no sum has been created yet.
  DecimalSum* sum;
};
// With create false the requested size is 0, and SQLite then returns null if no earlier step
// allocated the state. Reading the result of a group without values thus allocates nothing.
DecimalSum* sumOf(sqlite3_context* ctx, bool create) {
  auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, create ? int(sizeof(SumState)) : 0));
  if (!st) return nullptr;
  if (!st->sum && create) st->sum = new DecimalSum;
  return st->sum;
}
// Adds (sign 1) or takes out (-1) a row's value: numbers as SQLite holds
// them, anything else converted as Oracle converts it.
void sumRow(sqlite3_context* ctx, sqlite3_value* v, int sign) {
  // Leaving before sumOf means that a group of NULLs creates no state, which sumValue turns into
  // NULL. It also keeps such a row from being taken out of a window it was never added to.
  if (sqlite3_value_type(v) == SQLITE_NULL) return;
  // For the aggregates the user data is the host itself, not an Entry.
  auto* host = static_cast<FunctionHost*>(sqlite3_user_data(ctx));
  guarded(ctx, host, [&] {
    DecimalSum* s = sumOf(ctx, sign > 0);
    if (!s) {
      // Null on an adding step means that SQLite could not provide the state's memory. When a row
      // is taken out, null only means that there is nothing to subtract from.
      if (sign > 0) throw std::bad_alloc();
      return;
    }
    switch (sqlite3_value_type(v)) {
      case SQLITE_INTEGER:
        s->AddInteger(sqlite3_value_int64(v), sign);
        return;
      case SQLITE_FLOAT:
        s->AddDouble(sqlite3_value_double(v), sign);
        return;
      default:
        // The same conversion runs when the row enters the window and when it leaves, so the
        // inverse takes out what the step added. A value that converts to NULL is not counted in
        // either direction.
        if (Variant n = ToNumber(FromSqlite(v), host->NlsRef()); !n.IsClear()) s->Add(n, sign);
    }
  });
}
void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) { sumRow(ctx, argv[0], 1); }
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) { sumRow(ctx, argv[0], -1); }
// Reads the current result and leaves the state as it is, because over a window SQLite asks for a
// value between steps and inverses that go on changing it.
template <bool average>
void sumValue(sqlite3_context* ctx) {
  auto* host = static_cast<FunctionHost*>(sqlite3_user_data(ctx));
  DecimalSum* s = sumOf(ctx, false);
  // The count can return to 0 after rows were added, when the inverse has taken out each value of
  // the window frame. The answer is then NULL, not 0.
  if (!s || s->Count() == 0) {
    sqlite3_result_null(ctx);
    return;
  }
  guarded(ctx, host, [&] { ToSqlite(ctx, average ? s->Average() : s->Sum()); });
}
template <bool average>
void sumFinal(sqlite3_context* ctx) {
  // The result has to be written before the sum is deleted. SQLite releases the SumState memory
  // itself but knows nothing of the DecimalSum it points to, so that one is freed here.
  sumValue<average>(ctx);
  if (auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0))) {
    delete st->sum;
    st->sum = nullptr;
  }
}

QString text(FunctionHost& h, const Variant& v) { return ToText(v, h.NlsRef()); }
double num(FunctionHost& h, const Variant& v) { return ToNumber(v, h.NlsRef()).AsDouble(); }
// An integer argument (positions, lengths, counts): the whole 64-bit range,
// saturating beyond it, so that no argument wraps around to another value.
long long inum(FunctionHost& h, const Variant& v) {
  Variant n = ToNumber(v, h.NlsRef());
  // Integers skip the double below, which is exact only up to 2^53: 9007199254740993 would come
  // back as 9007199254740992.
  if (n.IsOrdinal()) return n.AsInt64();
  double d = std::trunc(n.AsDouble());
  // 9.2e18 lies just below 2^63 (about 9.223e18), so the cast at the end only sees numbers that
  // fit. Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (d >= 9.2e18) return std::numeric_limits<long long>::max();
  if (d <= -9.2e18) return std::numeric_limits<long long>::min();
  return (long long)d;
}
// Decimal places of ROUND and TRUNC: past +-200 every value comes out the same.
int places(FunctionHost& h, Args& a) {
  if (a.size() < 2) return 0;
  return int(std::clamp(inum(h, a[1]), -200LL, 200LL));
}
// Oracle has no empty string apart from NULL, so the text functions pass their results through
// here.
Variant textResult(const QString& s) { return s.isEmpty() ? Variant::Null() : Variant(s); }
TDateTime date(FunctionHost& h, const Variant& v) {
  return ToDate(v, h.NlsRef(), h).AsDateTime();
}

// Positions count from 1, and negative ones from the end. For ('ORACLE', -3, 2) the length is 6, p
// becomes 6 - 3 + 1 = 4, three characters remain, the length argument cuts them to two, and the
// result is 'CL'.
Variant fSubstr(FunctionHost& h, Args& a) {
  QString s = text(h, a[0]);
  long long p = inum(h, a[1]);
  long long len = s.size();
  if (p == 0) p = 1;
  if (p < 0) p = len + p + 1;
  if (p < 1 || p > len) return Variant::Null();
  long long n = len - p + 1;
  if (a.size() > 2) {
    long long l = inum(h, a[2]);
    if (l < 1) return Variant::Null();
    // n already holds what is left of the text, so taking the smaller value bounds even a
    // saturated length and makes the narrowing to int below lossless.
    n = std::min(n, l);
  }
  return textResult(s.mid(int(p - 1), int(n)));
}

Variant fInstr(FunctionHost& h, Args& a) {
  QString s = text(h, a[0]), sub = text(h, a[1]);
  long long pos = a.size() > 2 ? inum(h, a[2]) : 1;
  long long occ = a.size() > 3 ? inum(h, a[3]) : 1;
  if (occ < 1) throw OracleError(1428, QStringLiteral("argument '%1' is out of range").arg(occ));
  if (pos == 0) return Variant(std::int64_t(0));
  const long long len = s.size();
  // Positions outside the text are answered before the narrowing to int, so a huge argument cannot
  // wrap around to a valid position.
  if (pos > len || pos < -len) return Variant(std::int64_t(0));
  if (pos > 0) {
    int from = int(pos - 1);
    for (;;) {
      int at = s.indexOf(sub, from);
      if (at < 0) return Variant(std::int64_t(0));
      if (--occ == 0) return Variant(std::int64_t(at + 1));
      // The search resumes one character after the last match, not after its end, so matches may
      // overlap: the second 'AA' in 'AAAA' is at position 2.
      from = at + 1;
    }
  }
  // A negative position is where the backward search begins: -1 is the last character, and a match
  // must start there or further left. The result is still counted from the front.
  int from = int(s.size() + pos);
  for (;;) {
    // Needed before each search, because lastIndexOf takes a negative start as counted from the
    // end. After a match at index 0, from is -1 and the search would begin again at the last
    // character.
    if (from < 0) return Variant(std::int64_t(0));
    int at = s.lastIndexOf(sub, from);
    if (at < 0) return Variant(std::int64_t(0));
    if (--occ == 0) return Variant(std::int64_t(at + 1));
    from = at - 1;
  }
}

Variant fLength(FunctionHost& h, Args& a) {
  // Binary values are measured in bytes, before any conversion to text could change their size.
  if (a[0].IsBytes()) return Variant(std::int64_t(a[0].AsBytes().size()));
  return Variant(std::int64_t(text(h, a[0]).size()));
}
Variant fUpper(FunctionHost& h, Args& a) { return textResult(text(h, a[0]).toUpper()); }
Variant fLower(FunctionHost& h, Args& a) { return textResult(text(h, a[0]).toLower()); }
// The text is lowered first, then the first character of each run of letters and digits is raised.
// A digit also uses up the start of a word: "o'neil 2ND" becomes "O'Neil 2nd".
Variant fInitcap(FunctionHost& h, Args& a) {
  QString s = text(h, a[0]).toLower();
  bool start = true;
  for (QChar& c : s) {
    if (c.isLetterOrNumber()) {
      if (start) c = c.toUpper();
      start = false;
    } else {
      start = true;
    }
  }
  return textResult(s);
}

// The set is a collection of characters, not a prefix: trimming 'xyxabc' on the left with 'xy'
// leaves 'abc'. If the set covers the whole text, b and e meet and the result is empty, which the
// callers turn into NULL.
QString trimSet(const QString& s, const QString& set, bool left, bool right) {
  int b = 0, e = int(s.size());
  if (left)
    while (b < e && set.contains(s[b])) ++b;
  if (right)
    while (e > b && set.contains(s[e - 1])) --e;
  return s.mid(b, e - b);
}
Variant fLtrim(FunctionHost& h, Args& a) {
  return textResult(trimSet(text(h, a[0]), a.size() > 1 ? text(h, a[1]) : QStringLiteral(" "), true, false));
}
Variant fRtrim(FunctionHost& h, Args& a) {
  return textResult(trimSet(text(h, a[0]), a.size() > 1 ? text(h, a[1]) : QStringLiteral(" "), false, true));
}
Variant fTrim(FunctionHost& h, Args& a) {
  if (a.size() == 1) return textResult(trimSet(text(h, a[0]), QStringLiteral(" "), true, true));
  // ora_trim(mode, char, source)
  QString mode = text(h, a[0]), ch = text(h, a[1]);
  if (ch.size() != 1) throw OracleError(30001, QStringLiteral("trim set should have only one character"));
  // Each side is trimmed unless the mode names only the other one, so any mode except LEADING and
  // TRAILING trims both ends.
  return textResult(trimSet(text(h, a[2]), ch, mode != u"TRAILING", mode != u"LEADING"));
}
// Registered without the NULL rule, because only a NULL source gives NULL here. A NULL search text
// returns the source, and a missing replacement deletes the matches.
Variant fReplace(FunctionHost& h, Args& a) {
  if (a[0].IsClear()) return Variant::Null();
  QString s = text(h, a[0]);
  if (a[1].IsClear()) return textResult(s);
  QString to = a.size() > 2 ? text(h, a[2]) : QString();
  return textResult(s.replace(text(h, a[1]), to));
}
Variant fTranslate(FunctionHost& h, Args& a) {
  QString s = text(h, a[0]), from = text(h, a[1]), to = text(h, a[2]);
  QString out;
  for (QChar c : s) {
    // The position in from selects the character in to, and a character with no partner there is
    // dropped: with from 'abc' and to 'x', 'aabbd' becomes 'xxd'. If from repeats a character, its
    // first position counts.
    int k = int(from.indexOf(c));
    if (k < 0) out += c;
    else if (k < to.size()) out += to[k];
  }
  return textResult(out);
}
Variant pad(FunctionHost& h, Args& a, bool left) {
  QString s = text(h, a[0]);
  long long n = inum(h, a[1]);
  QString p = a.size() > 2 ? text(h, a[2]) : QStringLiteral(" ");
  // The empty pad text has to be refused here, since the loop that builds the fill would never end
  // with it.
  if (n < 1 || p.isEmpty()) return Variant::Null();
  if (n > 32767) n = 32767;
  if (s.size() >= n) return textResult(s.left(int(n)));
  // The pad text is repeated until it is long enough and then cut to the exact gap. lpad('7', 4,
  // 'ab') needs three characters: 'abab' is cut to 'aba' and the result is 'aba7'.
  QString fill;
  while (fill.size() < n - s.size()) fill += p;
  fill.truncate(int(n - s.size()));
  return textResult(left ? fill + s : s + fill);
}
Variant fLpad(FunctionHost& h, Args& a) { return pad(h, a, true); }
Variant fRpad(FunctionHost& h, Args& a) { return pad(h, a, false); }
Variant fChr(FunctionHost& h, Args& a) {
  long long c = inum(h, a[0]);
  if (c < 0 || c > 0x10FFFF) throw OracleError(1428, QStringLiteral("argument is out of range"));
  if (c == 0) return Variant(QString(QChar(0)));
  char32_t u = char32_t(c);
  // Going through UCS-4 gives code points above 0xFFFF their surrogate pair. fAscii reads the
  // first character back the same way.
  return Variant(QString::fromUcs4(&u, 1));
}
Variant fAscii(FunctionHost& h, Args& a) {
  QString s = text(h, a[0]);
  if (s.isEmpty()) return Variant::Null();
  return Variant(std::int64_t(s.toUcs4().value(0)));
}
// NULL parts add nothing instead of making the result NULL, which is why ora_concat is registered
// without the NULL rule. Only a wholly empty result is NULL.
Variant fConcat(FunctionHost& h, Args& a) {
  QString out;
  for (auto& v : a)
    if (!v.IsClear()) out += text(h, v);
  return textResult(out);
}

Variant fRound(FunctionHost& h, Args& a) {
  // The type decides what the second argument means, a date unit or a number of places, so this
  // test must come before places() reads it as a number. fTrunc follows the same order.
  if (a[0].Type() == VarType::Date)
    return Variant::FromDate(RoundDate(a[0].AsDateTime(), a.size() > 1 ? text(h, a[1]) : QString()));
  int n = places(h, a);
  Variant x = ToNumber(a[0], h.NlsRef());
  if (x.IsOrdinal()) return RoundInteger(x.AsInt64(), n, true);
  return Decimal::From(x).Rounded(n).ToNumber();
}
Variant fTrunc(FunctionHost& h, Args& a) {
  if (a[0].Type() == VarType::Date)
    return Variant::FromDate(TruncDate(a[0].AsDateTime(), a.size() > 1 ? text(h, a[1]) : QString()));
  int n = places(h, a);
  Variant x = ToNumber(a[0], h.NlsRef());
  if (x.IsOrdinal()) return RoundInteger(x.AsInt64(), n, false);
  return Decimal::From(x).Truncated(n).ToNumber();
}
Variant fMod(FunctionHost& h, Args& a) {
  Variant x = ToNumber(a[0], h.NlsRef()), y = ToNumber(a[1], h.NlsRef());
  if (x.IsOrdinal() && y.IsOrdinal()) {
    std::int64_t m = y.AsInt64();
    // A zero divisor returns the dividend and has to be caught before the % below. The remainder
    // takes the dividend's sign: MOD(-7, 3) is -1.
    if (m == 0) return x;
    // Every integer is a multiple of -1; the division itself would overflow.
    if (m == -1) return Variant(std::int64_t(0));
    return Variant(std::int64_t(x.AsInt64() % m));
  }
  if (y.AsDouble() == 0) return x;
  return Decimal::From(x).Mod(Decimal::From(y)).ToNumber();
}
Variant fCeil(FunctionHost& h, Args& a) { return Number(std::ceil(num(h, a[0]))); }
Variant fFloor(FunctionHost& h, Args& a) { return Number(std::floor(num(h, a[0]))); }
Variant fPower(FunctionHost& h, Args& a) { return Power(a[0], a[1], h.NlsRef()); }
Variant fSqrt(FunctionHost& h, Args& a) {
  double x = num(h, a[0]);
  if (x < 0) throw OracleError(1428, QStringLiteral("argument '%1' is out of range").arg(x));
  return Number(std::sqrt(x));
}
Variant fSign(FunctionHost& h, Args& a) {
  double x = num(h, a[0]);
  return Variant(std::int64_t(x > 0 ? 1 : x < 0 ? -1 : 0));
}
Variant fAbs(FunctionHost& h, Args& a) {
  Variant x = ToNumber(a[0], h.NlsRef());
  if (x.IsOrdinal()) {
    std::int64_t v = x.AsInt64();
    // The smallest 64-bit integer has no positive counterpart, so it must be caught before the
    // negation.
    if (v == std::numeric_limits<std::int64_t>::min()) Overflow();
    return Variant(std::int64_t(v < 0 ? -v : v));
  }
  return Number(std::fabs(x.AsDouble()));
}
Variant fExp(FunctionHost& h, Args& a) { return Number(std::exp(num(h, a[0]))); }
Variant fLn(FunctionHost& h, Args& a) {
  double x = num(h, a[0]);
  if (x <= 0) throw OracleError(1428, QStringLiteral("argument '%1' is out of range").arg(x));
  return Number(std::log(x));
}

// The NLS parameters of a conversion's last argument ("NLS_NUMERIC_CHARACTERS
// = '',.''", "NLS_DATE_LANGUAGE = PORTUGUESE", currencies) over the session's;
// anything else is ORA-12702.
NlsSettings callNls(FunctionHost& h, const Variant& parameter) {
  // A copy, so the parameters of one call do not alter the session's settings. Whatever the string
  // does not name keeps the session's value.
  NlsSettings nls = h.NlsRef();
  const QString p = text(h, parameter);
  auto invalid = [] { return OracleError(12702, QStringLiteral("invalid NLS parameter string used in SQL function")); };
  int i = 0;
  auto blanks = [&] {
    while (i < p.size() && p[i].isSpace()) ++i;
  };
  // Each round reads one name, an equals sign and a value. NLS_NUMERIC_CHARACTERS = ',.'
  // NLS_DATE_LANGUAGE = PORTUGUESE takes two rounds: the first sets decimal ',' and group '.', the
  // second the language. A round consumes at least the name and the sign, so the loop ends.
  for (;;) {
    blanks();
    if (i >= p.size()) break;
    int start = i;
    while (i < p.size() && (p[i].isLetterOrNumber() || p[i] == u'_')) ++i;
    const QString name = p.mid(start, i - start).toUpper();
    blanks();
    if (name.isEmpty() || i >= p.size() || p[i] != u'=') throw invalid();
    ++i;
    blanks();
    QString value;
    if (i < p.size() && p[i] == u'\'') {
      int end = int(p.indexOf(u'\'', i + 1));
      if (end < 0) throw invalid();
      value = p.mid(i + 1, end - i - 1);
      i = end + 1;
    } else {
      // An unquoted value runs to the next parameter.
      static const QRegularExpression next(QStringLiteral("\\s+NLS_"), QRegularExpression::CaseInsensitiveOption);
      // The match starts at the blanks before the next NLS_ name, so an unquoted value may itself
      // contain blanks. The next round skips those the match stopped at.
      auto m = next.match(p, i);
      int end = m.hasMatch() ? int(m.capturedStart()) : int(p.size());
      value = p.mid(i, end - i).trimmed();
      i = end;
    }
    if (name == u"NLS_NUMERIC_CHARACTERS") {
      // The value is the decimal character followed by the group character. They must differ and
      // be neither digits nor signs, or a number written with them could not be read back.
      if (value.size() != 2 || value[0] == value[1] || value[0].isDigit() || value[1].isDigit() ||
          value[0] == u'+' || value[0] == u'-' || value[1] == u'+' || value[1] == u'-')
        throw invalid();
      nls.decimal = value[0];
      nls.group = value[1];
    } else if (name == u"NLS_DATE_LANGUAGE") {
      if (value.isEmpty()) throw invalid();
      nls.dateLanguage = value.toUpper();
    } else if (name != u"NLS_CURRENCY" && name != u"NLS_ISO_CURRENCY" && name != u"NLS_DUAL_CURRENCY" &&
               name != u"NLS_CALENDAR") {
      throw invalid();
    }
  }
  return nls;
}

Variant fToChar(FunctionHost& h, Args& a) {
  const Variant& v = a[0];
  // A NULL format (or NLS parameter) gives NULL, as any NULL argument does.
  for (const Variant& x : a)
    if (x.IsClear()) return Variant::Null();
  const NlsSettings nls = a.size() > 2 ? callNls(h, a[2]) : h.NlsRef();
  QString mask = a.size() > 1 ? text(h, a[1]) : QString();
  if (v.Type() == VarType::Date) return textResult(FormatDate(v.AsDateTime(), mask.isEmpty() ? nls.dateFormat : mask, nls));
  if (v.IsNumeric()) {
    if (mask.isEmpty()) return textResult(ToText(v, nls));
    return textResult(FormatNumber(v, mask, nls));
  }
  if (!mask.isEmpty()) {
    // TO_CHAR('12', '999'): the text converts to a number first.
    return textResult(FormatNumber(ToNumber(v, h.NlsRef()), mask, nls));
  }
  return textResult(text(h, v));
}
Variant fToDate(FunctionHost& h, Args& a) {
  const Variant& v = a[0];
  if (v.IsClear()) return Variant::Null();
  // Without a mask a date has nothing to be read with, so it is returned as it is, time of day
  // included.
  if (v.Type() == VarType::Date && a.size() < 2) return v;
  const NlsSettings nls = a.size() > 2 && !a[2].IsClear() ? callNls(h, a[2]) : h.NlsRef();
  QString mask = a.size() > 1 && !a[1].IsClear() ? text(h, a[1]) : nls.dateFormat;
  if (v.IsNumeric() && a.size() < 2)
    throw OracleError(932, QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
  // A number with a mask is read through its text, so to_date(20240314, 'YYYYMMDD') works. Without
  // a mask it has already been refused above.
  if (v.Type() != VarType::Date) return Variant::FromDate(ParseDate(text(h, v), mask, nls, h.StatementTime()));
  // Text in the stored date form ('2024-03-14 06:10:00', a literal or a bind)
  // reaches a function as a date: it is read with the mask as the text it was.
  // Only where the mask does not read it is the value taken for a date, which
  // Oracle writes in the session's format and reads back; when that fails too,
  // the text's own error is the one to report.
  try {
    return Variant::FromDate(ParseDate(Iso(v.AsDateTime()), mask, nls, h.StatementTime()));
  } catch (const OracleError&) {
    // Kept before the second attempt, because inside the inner handler the current exception is
    // that attempt's error and not this one.
    std::exception_ptr asText = std::current_exception();
    try {
      return Variant::FromDate(ParseDate(text(h, v), mask, nls, h.StatementTime()));
    } catch (const OracleError&) {
      std::rethrow_exception(asText);
    }
  }
}
Variant fToNumber(FunctionHost& h, Args& a) {
  const Variant& v = a[0];
  if (v.IsClear()) return Variant::Null();
  // A value that is already a number is returned before the mask and the NLS argument are looked
  // at.
  if (v.IsNumeric()) return v;
  const NlsSettings nls = a.size() > 2 && !a[2].IsClear() ? callNls(h, a[2]) : h.NlsRef();
  if (a.size() > 1) return Number(ParseNumber(text(h, v), text(h, a[1]), nls));
  return ToNumber(v, h.NlsRef());
}
Variant fAddMonths(FunctionHost& h, Args& a) {
  return Variant::FromDate(AddMonths(date(h, a[0]), inum(h, a[1])));
}
Variant fLastDay(FunctionHost& h, Args& a) {
  TDateTime d = date(h, a[0]);
  int y, m, dd;
  DecodeDate(d, y, m, dd);
  // Only the day changes and the time of day is put back: 2024-02-10 06:10 gives 2024-02-29 06:10.
  return Variant::FromDate(ComposeDateTime(EncodeDate(y, m, DaysInAMonth(y, m)), TimeOf(d)));
}
Variant fMonthsBetween(FunctionHost& h, Args& a) {
  TDateTime x = date(h, a[0]), y = date(h, a[1]);
  int y1, m1, d1, y2, m2, d2;
  DecodeDate(x, y1, m1, d1);
  DecodeDate(y, y2, m2, d2);
  // Oracle's rule: whole months when the days are the same or both the last
  // of their months; else the difference of days and times over a 31-day
  // month, unrounded (one division, so that only it rounds).
  bool bothLast = d1 == DaysInAMonth(y1, m1) && d2 == DaysInAMonth(y2, m2);
  const double months = (y1 - y2) * 12 + (m1 - m2);
  // In this case the times of day are ignored. 29 February and 31 January 2024 are both last days
  // and give exactly 1.
  if (d1 == d2 || bothLast) return Number(months);
  // For 15 March and 10 January 2024, both at midnight, months is 2 and the result is (62 + 5) /
  // 31, about 2.16.
  return Number((months * 31 + (d1 - d2) + (TimeOf(x) - TimeOf(y))) / 31.0);
}
Variant fNextDay(FunctionHost& h, Args& a) {
  TDateTime d = date(h, a[0]);
  QString name = text(h, a[1]).toUpper();
  // Starting at 1 excludes the date itself: asked on a Monday for Monday, the answer is seven days
  // later. Whole days are added, so the time of day stays.
  for (int k = 1; k <= 7; ++k) {
    TDateTime c = d + k;
    if (DayNameMatches(DayOfWeek(c), name)) return Variant::FromDate(c);
  }
  throw OracleError(1846, QStringLiteral("not a valid day of the week"));
}
Variant fSysdate(FunctionHost& h, Args&) { return Variant::FromDate(h.StatementTime()); }
Variant fUser(FunctionHost& h, Args&) { return Variant(h.UserName()); }
Variant fNextval(FunctionHost& h, Args& a) { return h.NextVal(a[0].AsString()); }
Variant fCurrval(FunctionHost& h, Args& a) { return h.CurrVal(a[0].AsString()); }
// The first argument is the routine's number and the others are its arguments in order. ora_call
// accepts any argument count, so the statement has to supply the number.
Variant fCall(FunctionHost& h, Args& a) {
  int id = int(a[0].AsInt64());
  Args rest(a.begin() + 1, a.end());
  return h.CallRoutine(id, rest);
}
// The row triggers of row hooks: ora_row_hook(hook, event, values...).
Variant fRowHook(FunctionHost& h, Args& a) {
  // The hook number and the event name come first, then the row's values. The call is made for its
  // effect and its result is NULL.
  Args values(a.begin() + 2, a.end());
  h.RunRowHook(int(a[0].AsInt64()), a[1].AsString(), values);
  return Variant::Null();
}
// RegisterFunctions compares table entries with the addresses of fAdd, fSub, fMul and fNumIn to
// choose the integer fast paths. Another function put in their place in the table would work, but
// without the shortcut.
Variant fAdd(FunctionHost& h, Args& a) { return Add(a[0], a[1], h.NlsRef()); }
Variant fSub(FunctionHost& h, Args& a) { return Sub(a[0], a[1], h.NlsRef()); }
Variant fDiv(FunctionHost& h, Args& a) { return Div(a[0], a[1], h.NlsRef()); }
Variant fMul(FunctionHost& h, Args& a) { return Mul(a[0], a[1], h.NlsRef()); }
// A value as SQLite would hand it to the next call: what a nested ora_add
// gives its caller, ora_arith gives its next operator.
Variant asStored(const Variant& v) {
  if (v.Type() == VarType::Date) {
    TDateTime dt;
    // The date goes through its ISO text and back, so the next operator sees no more precision
    // than a nested call would have received. If the text cannot be read back, the value is kept
    // unchanged.
    return ParseIso(Iso(v.AsDateTime()), dt) ? Variant::FromDate(dt) : v;
  }
  if (v.Type() == VarType::Double || v.Type() == VarType::Single || v.Type() == VarType::Currency || v.IsDecimal())
    return Variant(Number(v.AsDouble()).AsDouble());
  return v;
}
// ora_binary(value, kind): TO_BINARY_DOUBLE and TO_BINARY_FLOAT.
Variant fBinary(FunctionHost& h, Args& a) {
  if (a[0].IsClear()) return Variant::Null();
  return Variant(ToBinary(ToNumber(a[0], h.NlsRef()).AsDouble(), int(a[1].AsInt64())));
}
// ora_arith(program, operands...): a tree of arithmetic in postfix order ('v'
// the next operand; + - * / their operators, a s m d those of BINARY_DOUBLE,
// A S M D those of BINARY_FLOAT; 'n' a negation), each step what the call of
// its operator would give.
Variant fArith(FunctionHost& h, Args& a) {
  const QString program = a[0].AsString();
  const NlsSettings& nls = h.NlsRef();
  std::vector<Variant> stack;
  stack.reserve(a.size());
  // Argument 0 is the program, so the operands start at 1.
  size_t next = 1;
  auto malformed = [] { return OracleError(600, QStringLiteral("internal error code, arguments: [ora_arith]")); };
  for (QChar c : program) {  // a copy: a BINARY_* operator on a date turns into its NUMBER one
    if (c == u'v') {
      if (next >= a.size()) throw malformed();
      stack.push_back(a[next++]);
      continue;
    }
    if (c == u'n') {
      if (stack.empty()) throw malformed();
      // Negation is computed as 0 - x, so it follows the rules of Sub. NULL stays NULL.
      if (!stack.back().IsClear()) stack.back() = asStored(Sub(Variant(std::int64_t(0)), stack.back(), nls));
      continue;
    }
    if (stack.size() < 2) throw malformed();
    // The right operand is on top of the stack. The left one stays in place and is overwritten
    // with the result: "vv-" over 10 and 3 takes y = 3 from x = 10 and leaves 7.
    Variant y = std::move(stack.back());
    stack.pop_back();
    Variant& x = stack.back();
    // NULL spoils only the step it takes part in and travels up from there. The other branches of
    // the tree are still computed, and their errors still raised.
    if (x.IsClear() || y.IsClear()) {
      x = Variant::Null();
      continue;
    }
    const int binary = QStringLiteral("asmd").indexOf(c), single = QStringLiteral("ASMD").indexOf(c);
    if (binary >= 0 || single >= 0) {
      // Dates keep their own arithmetic.
      if (x.Type() != VarType::Date && y.Type() != VarType::Date) {
        x = asStored(BinaryArithmetic("+-*/"[binary >= 0 ? binary : single], x, y, binary >= 0 ? 2 : 1, nls));
        continue;
      }
      c = QLatin1Char("+-*/"[binary >= 0 ? binary : single]);
    }
    x = asStored(c == u'+' ? Add(x, y, nls) : c == u'-' ? Sub(x, y, nls) : c == u'*' ? Mul(x, y, nls) : Div(x, y, nls));
  }
  // A well-formed program uses up each operand and leaves exactly one value, so a mismatch between
  // program and arguments is reported instead of returning a partial result.
  if (stack.size() != 1 || next != a.size()) throw malformed();
  return stack.back();
}
Variant fExtract(FunctionHost& h, Args& a) {
  QString f = text(h, a[0]).toUpper();
  TDateTime d = date(h, a[1]);
  int y, m, dd, hh, nn, ss, ms;
  DecodeDateTime(d, y, m, dd, hh, nn, ss, ms);
  int v = f == u"YEAR" ? y : f == u"MONTH" ? m : f == u"DAY" ? dd : f == u"HOUR" ? hh : f == u"MINUTE" ? nn : f == u"SECOND" ? ss : -1;
  if (v < 0) throw OracleError(907, QStringLiteral("missing right parenthesis"));
  return Variant(std::int64_t(v));
}
Variant fCast(FunctionHost& h, Args& a) {
  QString t = text(h, a[1]).toUpper();
  if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR")) || t.startsWith(QLatin1String("NVARCHAR")) ||
      t.startsWith(QLatin1String("CLOB")))
    return textResult(text(h, a[0]));
  if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP")))
    return ToDate(a[0], h.NlsRef(), h);
  Variant n = ToNumber(a[0], h.NlsRef());
  // INTEGER is NUMBER(38); NUMBER(p,s) rounds to its scale and refuses what
  // its precision does not hold (ORA-01438), as a column of that type does.
  if (t.startsWith(QLatin1String("INTEGER")) || t.startsWith(QLatin1String("INT")) || t.startsWith(QLatin1String("SMALLINT")))
    return FitNumber(n, 38, 0);
  const int open = int(t.indexOf(u'('));
  const QString base = open < 0 ? t.trimmed() : t.left(open).trimmed();
  if (open > 0 && (base == u"NUMBER" || base == u"NUMERIC" || base == u"DECIMAL" || base == u"DEC")) {
    // NUMBER(10,2) leaves "10,2)" after the bracket, which becomes the parts 10 and 2. A missing
    // scale counts as 0.
    const QStringList parts = t.mid(open + 1).remove(u')').split(u',');
    const QString p = parts.value(0).trimmed();
    // toLongLong gives 0 for text that is not a number, so the range check below refuses that as
    // well.
    const long long precision = p == u"*" ? 38 : p.toLongLong();
    if (precision < 1 || precision > 38)
      throw OracleError(1727, QStringLiteral("numeric precision specifier is out of range (1 to 38)"));
    return FitNumber(n, precision, parts.size() > 1 ? parts[1].trimmed().toLongLong() : 0);
  }
  return n;
}

}  // namespace

namespace {

// Values written into typed columns.
Variant fDateIn(FunctionHost& h, Args& a) { return ToDate(a[0], h.NlsRef(), h); }
// The general path behind integerNumberIn. It converts any value to a number first and then fits
// it to the column's precision and scale.
Variant fNumIn(FunctionHost& h, Args& a) {
  return FitNumber(ToNumber(a[0], h.NlsRef()), a[1].AsInt64(), a[2].AsInt64());
}
Variant fCharIn(FunctionHost& h, Args& a) {
  if (a[0].IsClear()) return Variant::Null();
  QString s = text(h, a[0]);
  long long n = a[1].AsInt64();
  // Shorter texts are filled with blanks up to the column's length. Longer ones pass through
  // unchanged.
  if (s.size() < n) s = s.leftJustified(int(n), u' ');
  return textResult(s);
}
Variant fUserenv(FunctionHost& h, Args& a) { return h.ContextValue(QStringLiteral("USERENV"), text(h, a[0]).toUpper()); }
Variant fSysContext(FunctionHost& h, Args& a) {
  return h.ContextValue(text(h, a[0]).toUpper(), text(h, a[1]).toUpper());
}
// The parameter at is the index of the flags argument, which differs by function: 2 for
// regexp_like, 5 for regexp_replace, 4 for regexp_substr. A missing or NULL argument means no
// options.
QRegularExpression::PatternOptions reFlags(FunctionHost& h, Args& a, size_t at) {
  QRegularExpression::PatternOptions o = QRegularExpression::NoPatternOption;
  if (a.size() > at && !a[at].IsClear()) {
    QString f = text(h, a[at]);
    if (f.contains(u'i')) o |= QRegularExpression::CaseInsensitiveOption;
    if (f.contains(u'm')) o |= QRegularExpression::MultilineOption;
    if (f.contains(u'n')) o |= QRegularExpression::DotMatchesEverythingOption;
  }
  return o;
}
QRegularExpression regex(const QString& p, QRegularExpression::PatternOptions o) {
  QRegularExpression re(p, o);
  // QRegularExpression does not throw on a bad pattern. Without this test the match would simply
  // fail and look like a text that does not fit.
  if (!re.isValid()) throw OracleError(12726, QStringLiteral("unmatched bracket in regular expression"));
  return re;
}
Variant fRegexpLike(FunctionHost& h, Args& a) {
  if (a[0].IsClear() || a[1].IsClear()) return Variant::Null();
  return Variant(std::int64_t(regex(text(h, a[1]), reFlags(h, a, 2)).match(text(h, a[0])).hasMatch() ? 1 : 0));
}
Variant fRegexpReplace(FunctionHost& h, Args& a) {
  if (a[0].IsClear()) return Variant::Null();
  // With no pattern there is nothing to replace, so the source value itself is returned.
  if (a[1].IsClear()) return a[0];
  QString rep = a.size() > 2 ? text(h, a[2]) : QString();
  rep.replace(QRegularExpression(QStringLiteral("\\\\(\\d)")), QStringLiteral("\\\\1"));
  QString s = text(h, a[0]);
  return textResult(s.replace(regex(text(h, a[1]), reFlags(h, a, 5)), rep));
}
Variant fRegexpSubstr(FunctionHost& h, Args& a) {
  if (a[0].IsClear() || a[1].IsClear()) return Variant::Null();
  auto m = regex(text(h, a[1]), reFlags(h, a, 4)).match(text(h, a[0]));
  return m.hasMatch() ? textResult(m.captured(0)) : Variant::Null();
}
Variant fSysGuid(FunctionHost&, Args&) {
  QByteArray b(16, 0);
  // Four 32-bit numbers fill the 16 bytes exactly, and they come out as 32 upper-case hexadecimal
  // digits.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(b.data()), 4);
  return Variant(QString::fromLatin1(b.toHex().toUpper()));
}
// Both arguments have been evaluated before the call, so a default with side effects, such as
// ora_nextval, takes effect even when the first value is used.
Variant fNvl(FunctionHost&, Args& a) { return a[0].IsClear() ? a[1] : a[0]; }

// The row count that ROWNUM conditions (and FETCH FIRST, "F") leave, as
// (operator, bound) pairs; -1 when they leave every row. ROWNUM counts the rows
// that passed so far: "ROWNUM > 1" or "ROWNUM = 2" can never start, "ROWNUM <> 3"
// stops at the third row.
Variant fRownumLimit(FunctionHost& h, Args& a) {
  long long limit = -1;
  // Keeps the smallest bound, since the conditions must hold together. "< 5" and "<> 3" give 4,
  // then 2, and the limit is 2. Bounds below 0 become 0, so -1 can only mean that no condition set
  // a limit.
  auto cap = [&](double n) {
    long long k = n <= 0 ? 0 : n >= 9.2e18 ? std::numeric_limits<long long>::max() : (long long)n;
    if (limit < 0 || k < limit) limit = k;
  };
  for (size_t i = 0; i + 1 < a.size(); i += 2) {
    const QString op = a[i].AsString();
    if (a[i + 1].IsClear()) {
      // A comparison with NULL is never true, so no row can pass.
      cap(0);
      continue;
    }
    const double n = num(h, a[i + 1]);
    // ROWNUM is a whole number, so fractional bounds are rounded to the last row that passes: "<=
    // 2.5" and "< 2.5" both allow 2 rows, while "< 3" allows 2 and "<= 3" allows 3.
    if (op == u"<=" || op == u"F") cap(std::floor(n));
    else if (op == u"<") cap(std::ceil(n) - 1);
    else if (op == u"=") cap(n == 1 ? 1 : 0);
    else if (op == u">") {
      // A bound below 1 holds from the first row onwards and sets no limit. Any other would
      // already reject row 1, and the count would never advance.
      if (!(n < 1)) cap(0);
    } else if (op == u">=") {
      if (n > 1) cap(0);
    } else if (op == u"<>") {
      // Only a whole number from 1 up can equal a row number. "<> 2.5" and "<> 0" are true for
      // each row and set no limit.
      if (n >= 1 && n == std::floor(n)) cap(n - 1);
    }
  }
  return Variant(std::int64_t(limit));
}

struct Def {
  const char* name;
  int args;  // -1 any
  Fn fn;
  bool nullIfAnyNull;
  // Lets SQLite reuse one result for equal arguments, for instance by computing a constant call
  // once per statement. It must stay false for functions that read the clock, a sequence or the
  // session, or that run a routine.
  bool deterministic;
};

// One row per argument count, so a name can appear several times with the same body, which then
// looks at a.size(). Names that SQLite also has, such as substr or round, replace its own for the
// counts listed here. A body that does not check for NULL needs the first flag set.
const Def kFunctions[] = {
    {"substr", 2, fSubstr, true, true},        {"substr", 3, fSubstr, true, true},
    {"instr", 2, fInstr, true, true},          {"instr", 3, fInstr, true, true},
    {"instr", 4, fInstr, true, true},          {"length", 1, fLength, true, true},
    {"upper", 1, fUpper, true, true},          {"lower", 1, fLower, true, true},
    {"initcap", 1, fInitcap, true, true},      {"ltrim", 1, fLtrim, true, true},
    {"ltrim", 2, fLtrim, true, true},          {"rtrim", 1, fRtrim, true, true},
    {"rtrim", 2, fRtrim, true, true},          {"trim", 1, fTrim, true, true},
    {"ora_trim", 3, fTrim, true, true},        {"replace", 2, fReplace, false, true},
    {"replace", 3, fReplace, false, true},     {"translate", 3, fTranslate, true, true},
    {"lpad", 2, fLpad, true, true},            {"lpad", 3, fLpad, true, true},
    {"rpad", 2, fRpad, true, true},            {"rpad", 3, fRpad, true, true},
    {"chr", 1, fChr, true, true},              {"ascii", 1, fAscii, true, true},
    {"ora_concat", -1, fConcat, false, true},  {"round", 1, fRound, true, true},
    {"round", 2, fRound, true, true},          {"trunc", 1, fTrunc, true, true},
    {"trunc", 2, fTrunc, true, true},          {"mod", 2, fMod, true, true},
    {"ceil", 1, fCeil, true, true},            {"floor", 1, fFloor, true, true},
    {"power", 2, fPower, true, true},          {"sqrt", 1, fSqrt, true, true},
    {"sign", 1, fSign, true, true},            {"abs", 1, fAbs, true, true},
    {"exp", 1, fExp, true, true},              {"ln", 1, fLn, true, true},
    {"to_char", 1, fToChar, false, true},      {"to_char", 2, fToChar, false, true},
    {"to_char", 3, fToChar, false, true},      {"to_date", 1, fToDate, false, true},
    {"to_date", 2, fToDate, false, true},      {"to_date", 3, fToDate, false, true},
    {"to_timestamp", 1, fToDate, false, true}, {"to_timestamp", 2, fToDate, false, true},
    {"to_number", 1, fToNumber, false, true},  {"to_number", 2, fToNumber, false, true},
    {"to_number", 3, fToNumber, false, true},  {"add_months", 2, fAddMonths, true, true},
    {"last_day", 1, fLastDay, true, true},     {"months_between", 2, fMonthsBetween, true, true},
    {"next_day", 2, fNextDay, true, true},     {"ora_sysdate", 0, fSysdate, false, false},
    {"ora_user", 0, fUser, false, false},      {"ora_nextval", 1, fNextval, false, false},
    {"ora_currval", 1, fCurrval, false, false}, {"ora_call", -1, fCall, false, false},
    {"ora_row_hook", -1, fRowHook, false, false},
    {"ora_arith", -1, fArith, false, true},    {"ora_binary", 2, fBinary, false, true},    {"ora_add", 2, fAdd, true, true},          {"ora_sub", 2, fSub, true, true},
    {"ora_div", 2, fDiv, true, true},          {"ora_mul", 2, fMul, true, true},          {"ora_extract", 2, fExtract, true, true},
    {"ora_cast", 2, fCast, false, true},       {"ora_date_in", 1, fDateIn, false, false},
    {"ora_num_in", 3, fNumIn, false, true},    {"ora_char_in", 2, fCharIn, false, true},
    {"userenv", 1, fUserenv, false, false},    {"sys_context", 2, fSysContext, false, false},
    {"sys_context", 3, fSysContext, false, false}, {"regexp_like", 2, fRegexpLike, false, true},
    {"regexp_like", 3, fRegexpLike, false, true}, {"regexp_replace", 2, fRegexpReplace, false, true},
    {"regexp_replace", 3, fRegexpReplace, false, true}, {"regexp_replace", 4, fRegexpReplace, false, true},
    {"regexp_replace", 5, fRegexpReplace, false, true}, {"regexp_replace", 6, fRegexpReplace, false, true},
    {"regexp_substr", 2, fRegexpSubstr, false, true}, {"regexp_substr", 3, fRegexpSubstr, false, true},
    {"regexp_substr", 4, fRegexpSubstr, false, true}, {"regexp_substr", 5, fRegexpSubstr, false, true},
    {"sys_guid", 0, fSysGuid, false, false},   {"ora_nvl", 2, fNvl, false, true},
    {"ora_rownum_limit", -1, fRownumLimit, false, true},
};

}  // namespace

void RegisterFunctions(sqlite3* db, FunctionHost* host) {
  for (const Def& d : kFunctions) {
    auto* e = new Entry{host, d.fn, d.nullIfAnyNull};
    int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
    void (*body)(sqlite3_context*, int, sqlite3_value**) = dispatch;
    // The fast paths receive the same Entry as dispatch would, since they hand their remaining
    // cases to it.
    if (d.fn == fAdd) body = integerArithmetic<addOverflows>;
    else if (d.fn == fSub) body = integerArithmetic<subOverflows>;
    else if (d.fn == fMul) body = integerArithmetic<mulOverflows>;
    else if (d.fn == fNumIn) body = integerNumberIn;
    // Ownership of the Entry passes to SQLite with this call. The callback deletes it when the
    // function is replaced, when the connection closes, and also when the registration itself
    // fails.
    sqlite3_create_function_v2(db, d.name, d.args, flags, e, body, nullptr, nullptr,
                               [](void* p) { delete static_cast<Entry*>(p); });
  }
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  // Here the user data is the host, as sumRow and sumValue expect, and no destructor is given
  // because the host is not owned. Step and final serve plain aggregates; value and inverse are
  // what SQLite needs in addition for moving windows.
  sqlite3_create_window_function(db, "ora_sum", 1, flags, host, sumStep, sumFinal<false>, sumValue<false>, sumInverse, nullptr);
  sqlite3_create_window_function(db, "ora_avg", 1, flags, host, sumStep, sumFinal<true>, sumValue<true>, sumInverse, nullptr);
}

}  // namespace engine::ora
