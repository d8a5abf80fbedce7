#include "platform/engine/pg/PgSession.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <QSet>

#include "platform/engine/Routines.h"
#include "platform/engine/SqlAst.h"
#include "platform/engine/pg/PgDatabase.h"
#include "platform/engine/pg/PgDdl.h"
#include "platform/engine/pg/PgErrors.h"
#include "platform/engine/pg/PgRoles.h"
#include "platform/engine/pg/PgRoutines.h"
#include "platform/engine/pg/PgStationTables.h"

namespace engine::pg {

namespace {

// Integers up to 2^53 convert to double and back unchanged.
constexpr std::int64_t kExactInDouble = std::int64_t(1) << 53;

[[noreturn]] void notOnServer(const QString& what) {
  throw OracleError(3001, QStringLiteral("unimplemented feature (%1 on the server storage)").arg(what));
}

// The object a DDL statement is about, as its ORA-00054 names it.
QString ddlObject(const sql::Stmt& s) {
  if (s.kind == sql::SK::CreateIndex && !s.name2.isEmpty()) return s.name2.join(u'.');
  if (!s.table.isEmpty()) return s.table.join(u'.');
  if (s.kind == sql::SK::CreateRole) return s.role;
  return s.user;
}

// ---------------------------------------------------------------- values back

// A result column's kind and sizes from its server type and modifier, else
// from what the translation tells of it.
Column describe(const PgResult& r, int i, const Translation& tr) {
  Column c;
  c.name = r.ColumnName(i);
  const Oid type = r.ColumnType(i);
  const int mod = r.ColumnModifier(i);
  const bool fromTable = PQftable(r.Raw(), i) != InvalidOid;
  auto fromHint = [&](ColumnKind otherwise) {
    auto h = tr.hints.find(c.name);
    if (h != tr.hints.end()) {
      c.kind = h->kind;
      if (c.kind == ColumnKind::Text) c.size = h->size > 0 ? h->size : 4000;
    } else {
      c.kind = otherwise;
      if (c.kind == ColumnKind::Text) c.size = 4000;
    }
  };
  switch (type) {
    case oid::Numeric:
      if (mod >= 4)
        c.kind = KindOfType(QStringLiteral("NUMBER(%1,%2)").arg(((mod - 4) >> 16) & 0xffff).arg((mod - 4) & 0xffff), &c.size,
                            &c.precision, &c.scale);
      else if (fromTable) c.kind = ColumnKind::Float;
      else fromHint(ColumnKind::Float);
      break;
    case oid::Int2:
    case oid::Int4:
    case oid::Int8:
    case oid::Bool:
      fromHint(ColumnKind::Float);
      break;
    case oid::Float4:
    case oid::Float8:
      c.kind = ColumnKind::Float;
      break;
    case oid::Varchar:
    case oid::Bpchar:
      if (mod >= 4) {
        c.kind = ColumnKind::Text;
        c.size = mod - 4;
      } else {
        fromHint(ColumnKind::Text);
      }
      break;
    case oid::Text:
      // A table's text column is a CLOB; a computed text is VARCHAR2.
      if (fromTable) c.kind = ColumnKind::Memo;
      else fromHint(ColumnKind::Text);
      break;
    case oid::Timestamp:
    case oid::TimestampTz:
    case oid::Date:
      c.kind = ColumnKind::DateTime;
      break;
    case oid::Bytea:
      c.kind = ColumnKind::Blob;
      break;
    default:
      fromHint(ColumnKind::Text);
  }
  return c;
}

// Unique in the process: a statement kept by one connection is never taken
// for another's.
unsigned newEpoch() {
  static std::atomic<unsigned> epochs{0};
  return ++epochs;
}

// A prepared statement's name, unique in the process.
QByteArray newStatementName() {
  static std::atomic<unsigned> counter{0};
  return "qv_" + QByteArray::number(++counter);
}

// What a translated statement keeps of its server side: its text in UTF-8,
// the prepared statement it last ran as (on which connection, for which bind
// types) and the columns that run described.
struct ServerStatement {
  QByteArray sql;
  unsigned connection = 0;
  std::vector<Oid> types;
  QByteArray name;
  std::vector<Oid> resultTypes;
  std::vector<int> resultMods;
  std::vector<Column> columns;
};

// "YYYY-MM-DD[ HH:MM:SS[.ffffff]]" as the server writes it in ISO style.
bool parseTimestamp(const char* t, int n, TDateTime& dt) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  double frac = 0;
  if (n < 10 || std::sscanf(t, "%4d-%2d-%2d", &y, &mo, &d) != 3) return false;
  if (n >= 19 && std::sscanf(t + 11, "%2d:%2d:%2d", &h, &mi, &s) != 3) return false;
  if (n > 19 && t[19] == '.') frac = std::atof(t + 19);
  TDateTime day, time;
  if (!TryEncodeDate(y, mo, d, day) || !TryEncodeTime(h, mi, s, int(std::lround(frac * 1000)) % 1000, time)) return false;
  dt = ComposeDateTime(day, time);
  return true;
}

// A number as the file storage holds it: an integer when whole and within
// 64 bits, else the nearest double; in a NUMBER column with a fraction or none
// (the dataset layer's float fields) a double, unless a double would not hold
// the integer exactly. The server's numeric goes past NUMBER's range, which
// ends before 1E126.
template <typename Out>
void number(const char* t, int n, ColumnKind kind, Out& out) {
  std::int64_t v = 0;
  const char* end = t + n;
  const char* dot = static_cast<const char*>(std::memchr(t, '.', size_t(n)));
  const char* intEnd = dot ? dot : end;
  // Past 64 bits from_chars stops at the end too, with an error: not whole.
  const auto parsed = std::from_chars(t, intEnd, v);
  bool whole = parsed.ptr == intEnd && parsed.ec == std::errc();
  if (whole && dot)
    for (const char* p = dot + 1; p < end; ++p)
      if (*p != '0') {
        whole = false;
        break;
      }
  if (!whole) {
    // Past a double's digits the value comes exactly, as the server holds it.
    int significant = 0, before = 0;
    bool leading = true, plain = n > 0;
    for (const char* p = t; p < end; ++p) {
      if (*p >= '0' && *p <= '9') {
        if (p < intEnd) ++before;
        if (leading && *p == '0') continue;
        leading = false;
        ++significant;
      } else if (!(p == t && *p == '-') && p != dot) {
        plain = false;
      }
    }
    if (plain && significant > 15) {
      if (before > 126) ora::Overflow();
      out.exact(t, n);
      return;
    }
    double d = 0;
    if (std::from_chars(t, end, d).ec == std::errc::result_out_of_range) {
      // Past a double's range: too large when the integer part has a digit
      // other than 0, else too small (Oracle's NUMBER reads that as 0).
      d = 0;
      for (const char* p = t; p < intEnd; ++p)
        if (*p >= '1' && *p <= '9') ora::Overflow();
    }
    if (n >= 3 && (std::strncmp(t, "NaN", 3) == 0)) d = std::nan("");
    if (std::fabs(d) >= 1E126) ora::Overflow();
    out.real(d);
    return;
  }
  if ((kind == ColumnKind::Float || kind == ColumnKind::BCD) && v <= kExactInDouble && v >= -kExactInDouble) out.real(double(v));
  else out.integer(v);
}

// Digits with at most one decimal point (when the session's decimal character
// is the point), an optional minus before them and no more than NUMBER's 38
// of them: what Oracle's conversion of a text reads as exactly that number.
// Anything else (blanks, a sign +, an exponent, a comma) is left to it.
bool plainNumber(const QByteArray& t, QChar decimal) {
  const char* p = t.constData();
  const char* end = p + t.size();
  if (p < end && *p == '-') ++p;
  int digits = 0;
  bool point = false, before = false, after = false;
  for (; p < end; ++p) {
    if (*p >= '0' && *p <= '9') {
      ++digits;
      (point ? after : before) = true;
    } else if (*p == '.' && !point && decimal == u'.') {
      point = true;
    } else {
      return false;
    }
  }
  return before && (!point || after) && digits <= 38;
}

std::vector<Oid> typesOf(const PgResult& r) {
  std::vector<Oid> types(static_cast<size_t>(r.Columns()));
  for (int i = 0; i < r.Columns(); ++i) types[size_t(i)] = r.ColumnType(i);
  return types;
}

template <typename Out>
void readRows(const PgResult& r, const std::vector<Column>& columns, const std::vector<Oid>& types, Out& out) {
  const int rows = r.Rows(), ncol = int(columns.size());
  for (int row = 0; row < rows; ++row) {
    out.begin(ncol);
    for (int i = 0; i < ncol; ++i) {
      if (r.IsNull(row, i)) {
        out.null();
        continue;
      }
      const char* t = r.Value(row, i);
      const int n = r.Length(row, i);
      switch (types[size_t(i)]) {
        case oid::Numeric:
        case oid::Int2:
        case oid::Int4:
        case oid::Int8:
          number(t, n, columns[size_t(i)].kind, out);
          break;
        case oid::Float4: {
          // The float the column holds, widened: its shortest text read as a
          // double would be another value (.1, not .100000001490116).
          float f = 0;
          if (std::from_chars(t, t + n, f).ec != std::errc())
            f = t[0] == 'N' ? std::nanf("") : (t[0] == '-' ? -HUGE_VALF : HUGE_VALF);
          out.real(double(f));
          break;
        }
        case oid::Float8: {
          double d = 0;
          if (std::from_chars(t, t + n, d).ec != std::errc())
            d = t[0] == 'N' ? std::nan("") : (t[0] == '-' ? -HUGE_VAL : HUGE_VAL);
          out.real(d);
          break;
        }
        case oid::Bool:
          out.integer(t[0] == 't' ? 1 : 0);
          break;
        case oid::Timestamp:
        case oid::TimestampTz:
        case oid::Date: {
          TDateTime dt;
          if (parseTimestamp(t, n, dt)) out.date(dt);
          else out.text(reinterpret_cast<const unsigned char*>(t), n);
          break;
        }
        case oid::Bytea:
        {
          // Hex form: \x0a1b...
          const QByteArray b = n >= 2 && t[0] == '\\' && t[1] == 'x' ? QByteArray::fromHex(QByteArray::fromRawData(t + 2, n - 2))
                                                                    : QByteArray(t, n);
          out.bytes(b.constData(), int(b.size()));
          break;
        }
        default:
          // Oracle reads '' as NULL.
          if (n == 0) out.null();
          else out.text(reinterpret_cast<const unsigned char*>(t), n);
      }
    }
    out.end();
  }
}

template <typename Out>
void readRows(const PgResult& r, const std::vector<Column>& columns, Out& out) {
  readRows(r, columns, typesOf(r), out);
}

}  // namespace

// ---------------------------------------------------------------- rows read as they are asked for

// A plain query's rows coming off the connection one result each (libpq's
// single-row mode), read into the block a page at a time as the reader
// advances. The session reads the rest before it uses the connection for
// anything else; the connection is busy until the last row is read.
class PgRowSource final : public RowSource {
 public:
  static constexpr int kPageRows = 1024;
  PgRowSource(PgSession& session, std::shared_ptr<RowBlock> block, std::vector<Column> columns, std::vector<Oid> types,
              QString sql)
      : session_(&session), block_(std::move(block)), columns_(std::move(columns)), types_(std::move(types)),
        sql_(std::move(sql)), rows_(block_->RowCount()) {
    session.reading_.push_back(this);
  }
  ~PgRowSource() override {
    if (done_) return;
    std::lock_guard<std::recursive_mutex> lock(session_->mu_);
    // Nobody reads them any more, but the connection is free only past
    // them: the session reads them off before it uses it again.
    session_->abandoned_ = true;
    finish();
  }
  int Fetch(int rows) override {
    if (!done_ && rows != 0) {
      PgSession::Nested nested(*session_);
      try {
        read(rows);
      } catch (...) {
        failed_ = std::current_exception();
      }
    }
    if (failed_) {
      std::exception_ptr e = std::move(failed_);
      failed_ = nullptr;
      std::rethrow_exception(e);
    }
    return rows_;
  }
  bool Done() const override { return done_; }
  // Every row left, under the session's lock; a failure waits for the reader.
  void ReadRest() {
    if (done_) return;
    try {
      read(-1);
    } catch (...) {
      failed_ = std::current_exception();
    }
  }
  // Up to `rows` more rows (all when < 0); raises a failure of the query or
  // of a value read, after which the source is done.
  void read(int rows) {
    // A source still reading is one its own session knows, on the connection it keeps busy.
    assert(std::find(session_->reading_.begin(), session_->reading_.end(), this) != session_->reading_.end());
    assert(session_->conn_);
    PGconn* raw = session_->conn_->Raw();
    PackedRows out{*block_};
    try {
      for (int n = 0; !done_ && (rows < 0 || n < rows);) {
        PgResult r(PQgetResult(raw));
        const ExecStatusType status = r.Status();
        if (status == PGRES_SINGLE_TUPLE) {
          readRows(r, columns_, types_, out);
          rows_ = block_->RowCount();
          ++n;
          continue;
        }
        drain();
        finish();
        if (status == PGRES_TUPLES_OK) break;
        if (session_->isLost(r)) session_->lost(r ? r.Message() : session_->conn_->ErrorMessage());
        Raise(r, QString(), sql_);
      }
    } catch (...) {
      if (!done_) {
        drain();
        finish();
      }
      throw;
    }
  }

 private:
  void drain() { session_->endRowByRow(); }
  void finish() {
    rows_ = block_->RowCount();
    auto& reading = session_->reading_;
    reading.erase(std::remove(reading.begin(), reading.end(), this), reading.end());
    done_ = true;
  }
  PgSession* session_;  // while not done: the session ends every source before it closes
  std::shared_ptr<RowBlock> block_;
  std::vector<Column> columns_;
  std::vector<Oid> types_;
  QString sql_;
  std::atomic<int> rows_{0};
  std::atomic<bool> done_{false};
  std::exception_ptr failed_;
};

void PgSession::readAll() {
  // A source leaves the list as it ends.
  while (!reading_.empty()) reading_.back()->ReadRest();
  if (abandoned_) endRowByRow();
  abandoned_ = false;
}

PgResult PgSession::sendRowByRow(Send& st, const QString& sqlForErrors) {
  // What waits (settings, rollback points) goes on its own first.
  roundTrip(nullptr, {}, QString(), QString());
  PgConnection& c = connection();
  PGconn* raw = c.Raw();
  std::vector<const char*> values(st.params.size());
  std::vector<int> lengths(st.params.size()), formats(st.params.size());
  for (size_t i = 0; i < st.params.size(); ++i) {
    values[i] = st.params[i].null ? nullptr : st.params[i].value.constData();
    lengths[i] = int(st.params[i].value.size());
    formats[i] = st.params[i].binary ? 1 : 0;
  }
  // Its preparation and the query in one round trip.
  c.Counted();
  if (!PQenterPipelineMode(raw)) {
    if (!c.Alive()) lost(c.ErrorMessage());
    throw OracleError(600, QStringLiteral("internal error code, arguments: [pipeline], [%1]").arg(c.ErrorMessage()));
  }
  bool sent = !st.prepare || PQsendPrepare(raw, st.name.constData(), st.sql.constData(), int(st.params.size()),
                                           st.types.data());
  sent = sent && PQsendQueryPrepared(raw, st.name.constData(), int(st.params.size()), values.data(), lengths.data(),
                                     formats.data(), 0);
  const QString sendError = sent ? QString() : c.ErrorMessage();
  if (!PQpipelineSync(raw) || !sent) {
    endRowByRow();
    if (!c.Alive()) lost(c.ErrorMessage());
    throw OracleError(600, QStringLiteral("internal error code, arguments: [pipeline], [%1]").arg(sendError));
  }
  if (st.prepare) {
    PgResult made(PQgetResult(raw));
    while (PGresult* rest = PQgetResult(raw)) PQclear(rest);
    if (!made.Ok()) {
      endRowByRow();
      forgetSettings();
      if (isLost(made)) lost(made ? made.Message() : c.ErrorMessage());
      Raise(made, QString(), sqlForErrors);
    }
    serverStatements_.insert(st.key, st.name);
  }
  // The query's results come one row each.
  PQsetSingleRowMode(raw);
  PgResult r(PQgetResult(raw));
  if (r.Status() == PGRES_SINGLE_TUPLE) return r;
  // None, or a failure: the end of its results and of the round trip.
  endRowByRow();
  if (!r.Ok()) {
    forgetSettings();
    if (isLost(r)) lost(r ? r.Message() : c.ErrorMessage());
    refusedState_ = r.SqlState();
    Raise(r, QString(), sqlForErrors);
  }
  return r;
}

void PgSession::endRowByRow() {
  if (!conn_ || !conn_->Alive()) return;
  PGconn* raw = conn_->Raw();
  // The rest of the query's results, then the round trip's end.
  while (PGresult* r = PQgetResult(raw)) PQclear(r);
  while (PGresult* r = PQgetResult(raw)) {
    const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
    PQclear(r);
    if (sync) break;
  }
  PQexitPipelineMode(raw);
}

// ---------------------------------------------------------------- session

PgSession::PgSession(std::shared_ptr<PgDatabase> db, std::unique_ptr<PgConnection> conn, QString user, QString password,
                     bool internal)
    : SessionCore(Dialect::Postgres), db_(std::move(db)), loginUser_(user), password_(std::move(password)) {
  internal_ = internal;
  user_ = internal ? QStringLiteral("SYS") : user;
  schema_ = user_;
  conn_ = std::move(conn);
  connPtr_ = conn_.get();
  conn_->CountInto(&statementsSent_);
  connEpoch_ = newEpoch();
  PgResult r = conn_->Exec(QStringLiteral("SET DateStyle = ISO, YMD; SET IntervalStyle = postgres; SET extra_float_digits = 1"));
  if (!r.Ok()) Raise(r);
  roleKnown_ = true;
}

PgSession::~PgSession() {
  UnregisterSessionHandle(this);
  {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    readAll();
  }
  ForgetStatements();
}

void PgSession::connect() {
  conn_ = db_->OpenConnection(loginUser_, password_);
  connPtr_ = conn_.get();
  conn_->CountInto(&statementsSent_);
  serverStatements_.clear();
  connEpoch_ = newEpoch();
  tempGeneration_ = 0;
  forgetSettings();
  PgResult r = conn_->Exec(QStringLiteral("SET DateStyle = ISO, YMD; SET IntervalStyle = postgres; SET extra_float_digits = 1"));
  if (!r.Ok()) Raise(r);
  appliedRole_.clear();
  roleKnown_ = true;
}

void PgSession::checkOpen() const {
  if (!open_) throw OracleError(3114, QStringLiteral("not connected to ORACLE"));
}

PgConnection& PgSession::connection() {
  if (broken_) throw OracleError(3114, QStringLiteral("not connected to ORACLE"));
  if (!conn_) connect();
  return *conn_;
}

int PgSession::ServerPid() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return conn_ && conn_->Alive() ? PQbackendPID(conn_->Raw()) : 0;
}

bool PgSession::isLost(const PgResult& r) const {
  if (!conn_ || !conn_->Alive()) return true;
  const QString state = r.SqlState();
  return state.startsWith(QLatin1String("08")) || state == u"57P01" || state == u"57P02" || state == u"57P03";
}

void PgSession::dropConnection() {
  conn_.reset();
  connPtr_ = nullptr;
  serverStatements_.clear();
  connEpoch_ = newEpoch();
  tempGeneration_ = 0;
  forgetSettings();
  inTx_ = false;
  cover_ = Cover::None;
  std::fill(atomicSent_.begin(), atomicSent_.end(), 0);
}

void PgSession::lost(const QString& reason) {
  const bool hadTransaction = inTx_;
  dropConnection();
  if (hadTransaction) {
    // The server rolled the open work back: every call fails until the
    // caller has taken note with Rollback.
    broken_ = true;
    pending_.clear();
    pendingBegin_ = false;
  }
  throw OracleError(3113, QStringLiteral("end-of-file on communication channel (%1)").arg(reason));
}

bool PgSession::releaseStatementSavepoint() {
  const bool open = cover_ == Cover::Savepoint;
  if (open) pending_.push_back({QStringLiteral("RELEASE SAVEPOINT qv_stmt"), 0});
  cover_ = Cover::None;
  return open;
}

void PgSession::forgetSettings() {
  appliedTimeout_ = -1;
  appliedPath_.clear();
  roleKnown_ = false;
  appliedNls_.clear();
  userApplied_ = false;
  appliedFailures_ = -1;
  appliedVariables_ = -1;
  appliedVars_.clear();
  appliedClock_.clear();
}

bool PgSession::customToSend(bool clock, QByteArray& command, std::vector<PgParam>& params) {
  // The values go as parameters: a date format is the user's text.
  std::vector<std::pair<QByteArray, QByteArray>> set;
  // The texts are made only when the settings are not the ones sent last.
  const bool sameNls = !appliedNls_.empty() && appliedNlsOf_.dateFormat == nls_.dateFormat &&
                       appliedNlsOf_.decimal == nls_.decimal && appliedNlsOf_.group == nls_.group &&
                       appliedNlsOf_.dateLanguage == nls_.dateLanguage;
  if (!sameNls) {
    std::vector<QByteArray> nls{nls_.dateFormat.toUtf8(), QString(nls_.decimal).append(nls_.group).toUtf8(),
                                nls_.dateLanguage.toUtf8()};
    if (nls != appliedNls_) {
      set.emplace_back("qv.nls_date_format", nls[0]);
      set.emplace_back("qv.nls_numeric_characters", nls[1]);
      set.emplace_back("qv.nls_date_language", nls[2]);
    }
    appliedNls_ = std::move(nls);
    appliedNlsOf_ = nls_;
  }
  if (!userApplied_) {
    set.emplace_back("qv.user_name", user_.toUtf8());
    userApplied_ = true;
  }
  if (const int g = db_->FailuresGeneration(); g != appliedFailures_) {
    set.emplace_back(kRoutineFailuresSetting, db_->FailuresSetting());
    appliedFailures_ = g;
  }
  const RoutineRegistry& registry = RoutineRegistry::Instance();
  if (const int g = registry.VariablesGeneration(); g != appliedVariables_ || varsChanged_ != variablesSent_) {
    for (const auto& [variable, type] : registry.GetterVariables()) {
      const QByteArray name = PackageVariableSetting(variable);
      const QByteArray value = SettingText(PackageVariable(variable));
      auto it = appliedVars_.find(name);
      if (it != appliedVars_.end() && it->second == value) continue;
      appliedVars_[name] = value;
      set.emplace_back(name, value);
    }
    appliedVariables_ = g;
    variablesSent_ = varsChanged_;
  }
  if (clock) {
    const QByteArray now = ora::Iso(StatementTime()).toUtf8();
    if (now != appliedClock_) {
      set.emplace_back("qv.sysdate", now);
      appliedClock_ = now;
    }
  }
  if (set.empty()) return false;
  QStringList calls;
  params.clear();
  for (const auto& [name, value] : set) {
    calls << QStringLiteral("set_config($%1, $%2, false)").arg(params.size() + 1).arg(params.size() + 2);
    params.push_back(PgParam{oid::Text, false, false, name});
    params.push_back(PgParam{oid::Text, false, false, value});
  }
  command = (QStringLiteral("SELECT ") + calls.join(QStringLiteral(", "))).toUtf8();
  return true;
}

QStringList PgSession::settingsToSend() {
  QStringList out;
  // 0 would wait for ever on the server; the file's 0 gives up at once.
  const int timeout = std::max(1, db_->BusyTimeout());
  if (timeout != appliedTimeout_) {
    out << QStringLiteral("SET lock_timeout = %1").arg(timeout);
    appliedTimeout_ = timeout;
  }
  // The function library after the user's schema, for unqualified calls.
  if (appliedPath_.isEmpty() || appliedPathSchema_ != schema_) {
    const QString path = QuotedName(schema_) + QStringLiteral(", \"QV_ORA\"");
    if (path != appliedPath_) {
      out << QStringLiteral("SET search_path = ") + path;
      appliedPath_ = path;
    }
    appliedPathSchema_ = schema_;
  }
  if (!roleKnown_ || appliedRole_ != role_) {
    out << (role_.isEmpty() ? QStringLiteral("RESET ROLE") : QStringLiteral("SET ROLE ") + QuotedName(role_));
    appliedRole_ = role_;
    roleKnown_ = true;
  }
  return out;
}

PgResult PgSession::roundTrip(Send* st, const QStringList& after, const QString& object, const QString& sqlForErrors) {
  readAll();
  PgConnection& c = connection();
  PGconn* raw = c.Raw();
  QStringList before = settingsToSend();
  std::vector<PgParam> custom;
  QByteArray customCommand;
  const bool sendCustom = customToSend(st && st->clock, customCommand, custom);
  if (pendingBegin_) {
    before << QStringLiteral("BEGIN");
    inTx_ = true;
    pendingBegin_ = false;
    cover_ = Cover::Transaction;
  }
  // What covers queries covers only statements: the session's own commands
  // and rollback points go after the savepoint's release.
  if (cover_ != Cover::None && (!pending_.empty() || (st && st->own))) {
    if (cover_ == Cover::Savepoint) before << QStringLiteral("RELEASE SAVEPOINT qv_stmt");
    cover_ = Cover::None;
  }
  for (const Pending& p : pending_) {
    before << p.sql;
    if (p.atomic > 0) atomicSent_[size_t(p.atomic)] = 1;
  }
  pending_.clear();
  if (!st && before.isEmpty() && !sendCustom && after.isEmpty()) return PgResult();
  // `guarded`: a failure of the statement is undone to what covers it, a
  // savepoint made now unless a savepoint or the transaction's beginning
  // covers it already; a query leaves that cover for the next statement,
  // anything else ends it (a savepoint is released with it).
  const bool guarded = st && !st->own && inTx_;
  const bool savepoint = guarded && cover_ == Cover::None;
  const bool keep = guarded && st->readOnly;
  if (savepoint) before << QStringLiteral("SAVEPOINT qv_stmt");
  const Cover undoTo = !guarded ? Cover::None : savepoint ? Cover::Savepoint : cover_;
  QStringList tail = after;
  if (guarded && !keep && undoTo == Cover::Savepoint) tail.prepend(QStringLiteral("RELEASE SAVEPOINT qv_stmt"));
  // The cover after the round trip: what the statement leaves, else as it
  // was (settings only, sent after it). Until it has gone well none is known.
  const Cover coverAfter = guarded ? (keep ? undoTo : Cover::None) : cover_;
  cover_ = Cover::None;
  // Only the statement is undone; the transaction goes on (begun again with
  // the next statement when it is taken back whole).
  auto undoStatement = [&] {
    if (undoTo == Cover::Savepoint) {
      PgResult undo = c.Exec(QStringLiteral("ROLLBACK TO SAVEPOINT qv_stmt; RELEASE SAVEPOINT qv_stmt"));
      if (!undo.Ok() && isLost(undo)) lost(undo.Message());
    } else if (undoTo == Cover::Transaction) {
      PgResult undo = c.Exec(QStringLiteral("ROLLBACK"));
      if (!undo.Ok() && isLost(undo)) lost(undo.Message());
      inTx_ = false;
      pendingBegin_ = true;
      std::fill(atomicSent_.begin(), atomicSent_.end(), 0);
      tempGeneration_ = 0;
    }
  };

  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  if (st) {
    values.resize(st->params.size());
    lengths.resize(st->params.size());
    formats.resize(st->params.size());
    for (size_t i = 0; i < st->params.size(); ++i) {
      values[i] = st->params[i].null ? nullptr : st->params[i].value.constData();
      lengths[i] = int(st->params[i].value.size());
      formats[i] = st->params[i].binary ? 1 : 0;
    }
  }
  const int nParams = st ? int(st->params.size()) : 0;

  // The common case on its own: a statement prepared before, nothing waiting.
  if (st && before.isEmpty() && !sendCustom && tail.isEmpty() && !st->prepare && !st->name.isEmpty()) {
    c.Counted();
    PgResult r(PQexecPrepared(raw, st->name.constData(), nParams, values.data(), lengths.data(), formats.data(), 0));
    if (!r.Ok()) {
      forgetSettings();
      if (isLost(r)) lost(r ? r.Message() : c.ErrorMessage());
      undoStatement();
      refusedState_ = r.SqlState();
      Raise(r, object, sqlForErrors);
    }
    cover_ = coverAfter;
    return r;
  }

  c.Counted();  // the whole pipeline is one round trip
  if (!PQenterPipelineMode(raw)) {
    if (!c.Alive()) lost(c.ErrorMessage());
    throw OracleError(600, QStringLiteral("internal error code, arguments: [pipeline], [%1]").arg(c.ErrorMessage()));
  }
  int commands = 0, stIndex = -1, prepIndex = -1;
  bool sent = true;
  auto sendSimple = [&](const QString& q) {
    sent = sent && PQsendQueryParams(raw, q.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    if (sent) ++commands;
  };
  if (sendCustom) {
    std::vector<const char*> customValues;
    std::vector<int> customLengths;
    std::vector<Oid> customTypes;
    for (const PgParam& p : custom) {
      customValues.push_back(p.value.constData());
      customLengths.push_back(int(p.value.size()));
      customTypes.push_back(p.type);
    }
    sent = PQsendQueryParams(raw, customCommand.constData(), int(custom.size()), customTypes.data(), customValues.data(),
                             customLengths.data(), nullptr, 0);
    if (sent) ++commands;
  }
  for (const QString& q : before) sendSimple(q);
  if (st && sent) {
    if (st->name.isEmpty()) {
      sent = PQsendQueryParams(raw, st->sql.constData(), nParams, st->types.data(), values.data(), lengths.data(),
                               formats.data(), 0);
    } else {
      if (st->prepare) {
        sent = PQsendPrepare(raw, st->name.constData(), st->sql.constData(), nParams, st->types.data());
        if (sent) prepIndex = commands++;
      }
      sent = sent && PQsendQueryPrepared(raw, st->name.constData(), nParams, values.data(), lengths.data(), formats.data(), 0);
    }
    if (sent) stIndex = commands++;
  }
  for (const QString& q : tail) sendSimple(q);
  const QString sendError = sent ? QString() : c.ErrorMessage();
  if (!PQpipelineSync(raw) && c.Alive()) {
    PQexitPipelineMode(raw);
    throw OracleError(600, QStringLiteral("internal error code, arguments: [pipeline], [%1]").arg(c.ErrorMessage()));
  }

  std::vector<PgResult> results(static_cast<size_t>(commands));
  for (int i = 0; i < commands && c.Alive(); ++i) {
    while (PGresult* r = PQgetResult(raw)) {
      results[size_t(i)] = PgResult(r);
      if (!c.Alive()) break;
    }
  }
  if (c.Alive()) {
    // The sync's own result ends the pipeline.
    while (PGresult* r = PQgetResult(raw)) {
      const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
      PQclear(r);
      if (sync) break;
    }
    PQexitPipelineMode(raw);
  }
  if (!sent) {
    // Nothing was run past the command libpq refused to send.
    forgetSettings();
    if (!c.Alive()) lost(sendError);
    undoStatement();
    throw OracleError(600, QStringLiteral("internal error code, arguments: [pipeline], [%1]").arg(sendError));
  }
  // The first command that failed (those after it were not run).
  int failed = -1;
  for (int i = 0; i < commands; ++i)
    if (!results[size_t(i)].Ok()) {
      failed = i;
      break;
    }
  if (failed < 0) {
    if (st && st->prepare) serverStatements_.insert(st->key, st->name);
    cover_ = coverAfter;
    return stIndex >= 0 ? results[size_t(stIndex)] : (commands > 0 ? results[size_t(commands - 1)] : PgResult());
  }
  const PgResult& bad = results[size_t(failed)];
  // What the failed round trip set is undone with it (or may be).
  forgetSettings();
  if (isLost(bad)) lost(bad ? bad.Message() : c.ErrorMessage());
  if (failed == stIndex || failed == prepIndex) undoStatement();
  if (failed == stIndex) refusedState_ = bad.SqlState();
  Raise(bad, object, sqlForErrors);
}

PgParam PgSession::toParam(const Variant& v) const {
  PgParam p;
  switch (v.Type()) {
    case VarType::Null:
    case VarType::Empty:
      p.null = true;  // of no type: the server takes the one its place needs
      return p;
    case VarType::Date:
      p.type = oid::Timestamp;
      p.value = ora::Iso(ora::CheckedDate(v.AsDateTime())).toLatin1();
      return p;
    case VarType::Double:
    case VarType::Single:
    case VarType::Currency: {
      const double d = v.AsDouble();
      ora::Number(d);  // an infinity or a value past NUMBER's range is refused, not stored
      char buf[32];
      auto res = std::to_chars(buf, buf + sizeof buf, d);  // the shortest text that reads back as d
      p.type = oid::Numeric;
      p.value = QByteArray(buf, int(res.ptr - buf));
      return p;
    }
    case VarType::Decimal:
      // Every digit: the server's numeric holds them.
      p.type = oid::Numeric;
      p.value = v.DecimalText().toLatin1();
      return p;
    case VarType::Boolean:
      p.type = oid::Int8;
      p.value = v.AsBoolean() ? "1" : "0";
      return p;
    case VarType::ByteArray:
      p.value = v.AsBytes();
      if (p.value.isEmpty()) {
        p.null = true;
        return p;
      }
      p.type = oid::Bytea;
      p.binary = true;
      return p;
    default:
      if (v.IsOrdinal()) {
        p.type = oid::Int8;
        p.value = QByteArray::number(qlonglong(v.AsInt64()));
        return p;
      }
      p.value = v.AsString().toUtf8();
      // Oracle: the empty string is NULL.
      if (p.value.isEmpty()) p.null = true;
      else p.type = oid::Text;
      return p;
  }
}

// ---------------------------------------------------------------- statements

void PgSession::RunPrepared(Prepared& p, const std::function<Variant(const QString&)>& bindValue, Result& result,
                            bool packed) {
  // RETURNING values are read after the server wrote the rows, and one may
  // still fail (past NUMBER's range): with no transaction open the statement
  // is one of its own, committed only once its values are read.
  if (p.tr.dml && !p.tr.returningInto.isEmpty() && Idle()) {
    BeginImplicitTransaction();
    try {
      RunPrepared(p, bindValue, result, packed);
    } catch (...) {
      EndImplicitTransaction(false);
      throw;
    }
    EndImplicitTransaction(true);
    return;
  }
  // A statement read against a newer catalog may name private tables not
  // made on this connection yet.
  if (p.generation > tempGeneration_) EnsureTempTables();
  // What runs on the client per row has no server form yet: a clear refusal,
  // never a result without it.
  if (!p.tr.tableFunctions.empty()) notOnServer(QStringLiteral("table functions"));
  // A table's hooks defined in SQL are the server's triggers; one with only
  // a C++ body cannot run there.
  const RoutineRegistry& registry = RoutineRegistry::Instance();
  if (const int g = registry.RowHookGeneration(); p.hookGeneration != g) {
    p.hooked = p.tr.dml && registry.HasRowHooks(p.tr.target);
    p.cppHooked = p.hooked && registry.HasCppRowHooks(p.tr.target);
    p.hookGeneration = g;
  }
  if (p.cppHooked) notOnServer(QStringLiteral("row hooks of %1").arg(p.tr.target));
  auto* kept = static_cast<ServerStatement*>(p.server.get());
  if (!kept) {
    if (p.tr.callsRoutines && p.tr.sql.contains(QLatin1String("ora_call(")))
      notOnServer(QStringLiteral("stored routines called from SQL"));
    auto made = std::make_shared<ServerStatement>();
    made->sql = p.tr.sql.toUtf8();
    kept = made.get();
    p.server = std::move(made);
  }

  Send st;
  st.sql = kept->sql;
  // The server's routines, triggers and views it runs read SYSDATE from
  // qv.sysdate: the statement's time, as its own SYSDATE.
  st.clock = p.tr.callsServerRoutines || p.tr.readsViews || p.hooked;
  // A query without locks: the server's routines it may call are STABLE
  // (they cannot write) and a sequence's next value is not taken back anyway.
  st.readOnly = !p.tr.dml && !p.tr.forUpdate && p.tr.tableFunctions.empty();
  st.params.reserve(size_t(p.tr.params.size()));
  for (const QString& name : p.tr.params) {
    if (name == SysdateParam()) st.params.push_back(toParam(Variant::FromDate(StatementTime())));
    else if (name == UserParam()) st.params.push_back(toParam(Variant(user_)));
    else st.params.push_back(toParam(bindValue(name)));
    // A bind read only as a number whose text is a plain number goes as
    // that number: the server's reading of it would give the same.
    PgParam& last = st.params.back();
    const size_t at = st.params.size() - 1;
    if (last.type == oid::Text && at < p.tr.numberParams.size() && p.tr.numberParams[at] && plainNumber(last.value, nls_.decimal))
      last.type = oid::Numeric;
  }
  st.types.reserve(st.params.size());
  for (const PgParam& prm : st.params) st.types.push_back(prm.type);
  // The statement this connection prepared for it the last time, when the
  // binds' types are the same; else the one for its text and these types.
  const auto keyOf = [&st] {
    return st.sql + QByteArray(reinterpret_cast<const char*>(st.types.data()), qsizetype(st.types.size() * sizeof(Oid)));
  };
  if (kept->connection == connEpoch_ && kept->types == st.types) {
    st.name = kept->name;
  } else {
    st.key = keyOf();
    st.name = serverStatements_.value(st.key);
    if (st.name.isEmpty()) {
      if (serverStatements_.size() >= 1000) {
        // Bounded: the oldest go with the rest, made again when used.
        pending_.push_back({QStringLiteral("DEALLOCATE ALL"), 0});
        serverStatements_.clear();
        connEpoch_ = newEpoch();
      }
      st.name = newStatementName();
      st.prepare = true;
    }
  }
  // A plain query with no transaction open is read a page at a time as its
  // reader advances (PgRowSource); nothing it runs writes or locks.
  const bool paged = packed && !p.tr.dml && !p.tr.forUpdate && !p.tr.callsRoutines && p.tr.target.isEmpty() &&
                     !st.clock && depth_ == 1 && !inTx_ && !pendingBegin_ && !st.name.isEmpty();
  const auto run = [&] { return paged ? sendRowByRow(st, p.tr.sql) : roundTrip(&st, {}, p.tr.target, p.tr.sql); };
  refusedState_.clear();
  PgResult r;
  try {
    r = run();
  } catch (const OracleError&) {
    // A statement this connection prepared before is refused (0A000, "cached
    // plan must not change result type") once a table it reads has changed
    // its columns' types, by DDL on any connection: the server keeps the row
    // type it was prepared with, where Oracle parses the statement again. It
    // did nothing and was undone, so it is prepared afresh, once.
    if (st.prepare || refusedState_ != QLatin1String("0A000")) throw;
    pending_.push_back({QStringLiteral("DEALLOCATE %1").arg(QString::fromLatin1(st.name)), 0});
    st.key = keyOf();
    serverStatements_.remove(st.key);
    st.name = newStatementName();
    st.prepare = true;
    r = run();
  }
  kept->connection = connEpoch_;
  kept->types = st.types;
  kept->name = st.name;

  const int ncol = r.Columns();
  if (ncol > 0) {
    // The columns as the last run described them while the server gives the
    // same types.
    bool same = int(kept->columns.size()) == ncol;
    for (int i = 0; same && i < ncol; ++i)
      same = kept->resultTypes[size_t(i)] == r.ColumnType(i) && kept->resultMods[size_t(i)] == r.ColumnModifier(i);
    if (!same) {
      kept->columns.clear();
      kept->resultTypes.clear();
      kept->resultMods.clear();
      for (int i = 0; i < ncol; ++i) {
        kept->columns.push_back(describe(r, i, p.tr));
        kept->resultTypes.push_back(r.ColumnType(i));
        kept->resultMods.push_back(r.ColumnModifier(i));
      }
    }
    result.columns = kept->columns;
    if (packed && !p.tr.dml) {
      result.packed = std::make_shared<RowBlock>(ncol);
      PackedRows out{*result.packed};
      if (paged && r.Status() == PGRES_SINGLE_TUPLE) {
        std::vector<Oid> types = typesOf(r);
        try {
          readRows(r, result.columns, types, out);
        } catch (...) {
          endRowByRow();
          throw;
        }
        auto source = std::make_shared<PgRowSource>(*this, result.packed, result.columns, std::move(types), p.tr.sql);
        source->read(PgRowSource::kPageRows - 1);  // the first page's failure is the statement's
        if (!source->Done()) result.more = std::move(source);
            } else {
        readRows(r, result.columns, out);
      }
    } else {
      PackedRows out{result.rows.Fill(ncol)};
      readRows(r, result.columns, out);
    }
  }
  if (p.tr.dml) {
    result.rowsAffected = r.Affected();
    // DML ... RETURNING: the values go to the output binds.
    if (!result.rows.empty())
      for (int i = 0; i < p.tr.returningInto.size() && i < ncol; ++i)
        result.outputs.push_back({p.tr.returningInto[i], result.rows.front()[size_t(i)], true});
  }
}

void PgSession::Exec(const QString& serverSql) {
  Send st;
  st.sql = serverSql.toUtf8();
  st.own = true;
  roundTrip(&st, {}, QString(), serverSql);
  // A rollback point taken back undoes the settings made after it too.
  if (serverSql.startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive)) forgetSettings();
}

void PgSession::EnsureTempTables() {
  const int gen = db_->Cat().Generation();
  if (tempGeneration_ == gen) return;
  const auto temps = db_->Cat().TempTables(source_);
  if (!temps.empty()) {
    // The copies this connection has (a rolled-back transaction takes back
    // those it made).
    PgConnection& c = connection();
    PgResult have = c.Exec(QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = pg_my_temp_schema()"));
    if (!have.Ok()) {
      if (isLost(have)) lost(have.Message());
      Raise(have);
    }
    QSet<QString> made;
    for (int i = 0; i < have.Rows(); ++i) made.insert(have.Text(i, 0));
    for (const auto& [name, ddl] : temps) {
      if (made.contains(name)) continue;
      // The table and its indexes: several statements, in the simple
      // protocol, after what waits to go out.
      releaseStatementSavepoint();
      roundTrip(nullptr, {}, QString(), QString());
      PgResult r = c.Exec(TempTableDdl(name, ddl));
      cover_ = Cover::None;  // made in the transaction, if one is open
      if (!r.Ok()) {
        if (isLost(r)) lost(r.Message());
        Raise(r, name);
      }
    }
  }
  tempGeneration_ = gen;
}

Catalog& PgSession::Cat() { return db_->Cat(); }

Result PgSession::Execute(const QString& sql, const Binds& binds) { return execute(sql, binds, false); }
Result PgSession::ExecutePacked(const QString& sql, const Binds& binds) { return execute(sql, binds, true); }

Result PgSession::execute(const QString& sql, const Binds& binds, bool packed) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  checkOpen();
  std::shared_ptr<Prepared> kept;
  if (depth_ == 0) {
    readAll();
    if (OnStatement) OnStatement(sql, binds);
    // The connection parameters (passwords among them) never go to the server.
    kept = KeptStatement(sql);
    if (!(kept && kept->namesNoStationTable) && NamesStationTable(sql)) {
      if (!station_) station_ = OpenStationSession(db_->Cat().TempTables(source_));
      // In the host's transaction they are written or taken back with it.
      if (explicit_ && !station_->InTransaction()) station_->StartTransaction();
      return packed ? station_->ExecutePacked(sql, binds) : station_->Execute(sql, binds);
    }
    if (kept) kept->namesNoStationTable = true;
    stmtTimeSet_ = false;
    pendingError_ = nullptr;
  }
  Nested nested(*this);
  return ExecuteText(*this, sql, binds, packed, std::move(kept));
}

// ---------------------------------------------------------------- DDL and session statements

void PgSession::RunDdlStatement(const sql::Stmt& s) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  checkOpen();
  readAll();
  Nested nested(*this);
  Result r;
  RunDdl(s, r);
}

void PgSession::RunDdl(const sql::Stmt& s, Result&) {
  // Oracle commits the open transaction first; the commit cannot end the
  // work of a statement or block that is still running.
  if (inTx_ && savepoints_ > 0)
    throw OracleError(3001, QStringLiteral("unimplemented feature: DDL after a write in the same block or statement"));
  if (inTx_) finishTransaction("COMMIT");
  explicit_ = false;
  pendingBegin_ = false;
  pending_.clear();
  PgConnection& c = connection();
  DdlContext ctx;
  ctx.conn = c.Raw();
  ctx.schema = schema_;
  ctx.expression = [this](const sql::Expr& e) {
    Translator t(TranslatorContext({}));
    Translation tr = t.Expression(e);
    if (!tr.params.isEmpty()) throw OracleError(1027, QStringLiteral("bind variables not allowed for data definition operations"));
    return tr.sql.mid(7);  // past "SELECT "
  };
  ctx.query = [this](const sql::Select& q) {
    sql::Stmt st;
    st.kind = sql::SK::Select;
    st.select = sql::SelectP(sql::SelectP(), const_cast<sql::Select*>(&q));  // borrowed for the translation
    // A view's query is kept by the server: no binds, its SYSDATE and USER
    // the session's settings (sent with each statement that reads a view).
    Translator::Context c = TranslatorContext({});
    c.stored = true;
    Translator t(c);
    Translation tr = t.Statement(st);
    if (!tr.params.isEmpty()) throw OracleError(1027, QStringLiteral("bind variables not allowed for data definition operations"));
    return tr.sql;
  };
  const QStringList commands = ServerDdl(s, ctx) + RolePasswordStatements(s);
  // One server transaction (the server's DDL is transactional): a failure
  // leaves nothing of the statement.
  std::vector<PgParam> custom;
  QByteArray customCommand;
  if (customToSend(false, customCommand, custom)) {
    // A query of the statement (CREATE TABLE ... AS SELECT) converts with them.
    PgResult set = c.ExecParams(QString::fromUtf8(customCommand), custom);
    if (!set.Ok()) {
      forgetSettings();
      if (isLost(set)) lost(set.Message());
      Raise(set);
    }
  }
  QStringList script = settingsToSend();
  script << QStringLiteral("BEGIN") << commands;
  PgResult r = c.Exec(script.join(QStringLiteral(";\n")));
  if (r.Ok()) r = StoreRoleVerifier(c, s);
  if (r.Ok()) r = c.Exec(QStringLiteral("COMMIT"));
  if (!r.Ok()) {
    forgetSettings();
    if (isLost(r)) lost(r.Message());
    c.Exec(QStringLiteral("ROLLBACK"));
    Raise(r, ddlObject(s));
  }
  db_->Cat().Invalidate();
  ForgetStatements();
  // DDL in a block: the block's work after it is again one transaction.
  restartAfterCommit();
}

void PgSession::RunSessionStatement(const sql::Stmt& s, Result&) {
  switch (s.kind) {
    case sql::SK::Commit:
      if (depth_ > 1 || savepoints_ > 0) {
        CommitWork();
      } else {
        endTransaction(true);
      }
      return;
    case sql::SK::Rollback:
      if (!s.text.isEmpty()) {
        Exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + QuotedName(s.text));
        return;
      }
      if (depth_ > 1 || savepoints_ > 0) {
        RollbackWork();
      } else {
        endTransaction(false);
      }
      return;
    case sql::SK::Savepoint:
      // With no transaction open the next statement commits anyway.
      if (!inTx_ && !pendingBegin_) return;
      Exec(QStringLiteral("SAVEPOINT ") + QuotedName(s.text));
      return;
    case sql::SK::LockTable: {
      auto t = db_->Cat().ResolveTable(source_, s.table, schema_);
      if (!t || t->view) throw OracleError(942, QStringLiteral("table or view does not exist"));
      // Outside a transaction the lock would end with the statement.
      if (!inTx_ && !pendingBegin_) return;
      Send st;
      st.sql = (QStringLiteral("LOCK TABLE ") + (t->temp ? QStringLiteral("pg_temp.") + QuotedName(t->key) : ServerObjectName(t->key)) +
                QStringLiteral(" IN %1 MODE%2").arg(s.text, s.param.isEmpty() ? QString() : QStringLiteral(" NOWAIT")))
                   .toUtf8();
      roundTrip(&st, {}, t->key, QString::fromUtf8(st.sql));
      return;
    }
    case sql::SK::AlterSession: {
      const QString& v = s.text;
      if (s.param == u"CURRENT_SCHEMA") {
        const QString schemaName = v.toUpper();
        if (!Catalog::IsSchema(schemaName) && schemaName != user_) throw OracleError(1435, QStringLiteral("user does not exist"));
        schema_ = schemaName;  // the search path follows with the next statement
        ForgetStatements();
      } else {
        SetSessionParameter(nls_, s.param, v);
      }
      return;
    }
    case sql::SK::SetRole: {
      // The server decides whether the user holds the role; the engine, whether
      // the password is the role's (the server keeps none for a role).
      const QString role = s.role == u"ALL" ? QString() : s.role;
      // The password check writes its challenge on this connection.
      if (releaseStatementSavepoint()) roundTrip(nullptr, {}, QString(), QString());
      if (!role.isEmpty()) {
        if (!internal_) {
          PgResult held = connection().ExecParams(
              QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1 AND pg_has_role(session_user, oid, 'MEMBER')"),
              {PgParam{oid::Text, false, false, role.toUtf8()}});
          if (!held.Ok()) Raise(held);
          if (held.Rows() == 0) throw OracleError(1924, QStringLiteral("role '%1' not granted or does not exist").arg(s.role));
        }
        CheckRolePassword(connection(), role, s.password);
      }
      const QString previous = role_;
      role_ = role;
      try {
        roundTrip(nullptr, {}, QString(), QString());
      } catch (const OracleError& e) {
        role_ = previous;
        if (e.Code() == 1031 || e.Code() == 600)
          throw OracleError(1924, QStringLiteral("role '%1' not granted or does not exist").arg(s.role));
        throw;
      }
      if (s.role.isEmpty()) {
        roles_.clear();
      } else if (s.role == u"ALL") {
        PgResult r = connection().Exec(QStringLiteral(
            "SELECT rolname FROM pg_roles WHERE pg_has_role(session_user, oid, 'MEMBER') AND rolname <> session_user "
            "AND rolname NOT LIKE 'pg\\_%' AND NOT EXISTS (SELECT 1 FROM \"QV_ORA\".qv_role_salt(rolname)) ORDER BY rolname"));
        QStringList roles;
        for (int i = 0; r.Ok() && i < r.Rows(); ++i) roles << r.Text(i, 0);
        roles_ = roles;
      } else {
        roles_ = QStringList{s.role};
      }
      return;
    }
    default:
      throw OracleError(900, QStringLiteral("invalid SQL statement"));
  }
}

// ---------------------------------------------------------------- transactions

void PgSession::StartTransaction() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  checkOpen();
  readAll();
  if (InTransaction()) throw EDatabaseError(QStringLiteral("A transaction is already active"));
  explicit_ = true;
  pendingBegin_ = true;
}

void PgSession::finishTransaction(const char* command) {
  pending_.clear();
  PgConnection& c = connection();
  PgResult r = c.Exec(QString::fromLatin1(command));
  inTx_ = false;
  cover_ = Cover::None;
  std::fill(atomicSent_.begin(), atomicSent_.end(), 0);
  const bool rollback = std::strcmp(command, "ROLLBACK") == 0;
  if (rollback) {
    forgetSettings();
    tempGeneration_ = 0;  // private tables made inside are gone
  }
  if (!r.Ok()) {
    if (isLost(r)) {
      // A rollback is what the server does with a lost connection anyway.
      if (rollback) {
        dropConnection();
        return;
      }
      inTx_ = true;  // what was open is lost
      lost(r.Message());
    }
    forgetSettings();
    Raise(r);
  }
}

void PgSession::endStationWork(bool commit) {
  if (!station_ || !station_->InTransaction()) return;
  if (commit) station_->Commit();
  else station_->Rollback();
}

void PgSession::endTransaction(bool commit) {
  endStationWork(commit);
  if (broken_) {
    if (commit) throw OracleError(3114, QStringLiteral("not connected to ORACLE"));
    broken_ = false;  // the server rolled it back with the lost connection
  } else if (inTx_) {
    finishTransaction(commit ? "COMMIT" : "ROLLBACK");
  }
  explicit_ = false;
  pendingBegin_ = false;
  pending_.clear();
  ++ended_;
}

void PgSession::Commit() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  checkOpen();
  readAll();
  endTransaction(true);
}

void PgSession::Rollback() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  checkOpen();
  readAll();
  endTransaction(false);
}

bool PgSession::InTransaction() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (!open_) return false;
  return explicit_ || broken_ || (savepoints_ == 0 && inTx_);
}

void PgSession::EnsureBegun(const QString&) {
  // The BEGIN waiting goes out with the next command; the server takes row
  // locks as the statement writes, so there is no lock to take first.
}

int PgSession::BeginAtomic() {
  const int id = ++savepoints_;
  if (atomicSent_.size() <= size_t(id)) atomicSent_.resize(size_t(id) + 1, 0);
  atomicSent_[size_t(id)] = 0;
  // Outside a transaction a lone statement is atomic on the server by itself.
  if (inTx_ || pendingBegin_) pending_.push_back({QStringLiteral("SAVEPOINT qv_atomic_%1").arg(id), id});
  return id;
}

void PgSession::EndAtomic(int id, bool ok) {
  // Rollback points end innermost first, so the depth never goes below zero.
  assert(id > 0 && id == savepoints_);
  --savepoints_;
  // Still waiting: never made, nothing ran inside it.
  auto waiting = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.atomic == id; });
  if (waiting != pending_.end()) {
    pending_.erase(waiting, pending_.end());
    return;
  }
  if (size_t(id) >= atomicSent_.size() || !atomicSent_[size_t(id)]) return;
  atomicSent_[size_t(id)] = 0;
  if (!conn_ || !inTx_) return;
  if (ok) {
    pending_.push_back({QStringLiteral("RELEASE SAVEPOINT qv_atomic_%1").arg(id), 0});
    return;
  }
  // At once: the rows it wrote are locked until it is taken back. What
  // waits refers to rollback points inside it, which go with it. Called while
  // an error unwinds: a failure here is left for the next call to find.
  pending_.clear();
  cover_ = Cover::None;  // made inside it: gone with it
  PgResult r = conn_->Exec(QStringLiteral("ROLLBACK TO SAVEPOINT qv_atomic_%1; RELEASE SAVEPOINT qv_atomic_%1").arg(id));
  forgetSettings();
  tempGeneration_ = 0;
  if (!r.Ok() && isLost(r)) {
    try {
      lost(r.Message());
    } catch (const OracleError&) {
      // The loss is recorded (the connection dropped): the error being unwound is the one to tell.
    }
  }
}

void PgSession::restartAfterCommit() {
  // The work after a COMMIT inside a block is a new transaction, its open
  // rollback points made again in it.
  if (!explicit_ && !implicitBlock_) return;
  pendingBegin_ = true;
  for (int id = 1; id <= savepoints_; ++id) {
    atomicSent_[size_t(id)] = 0;
    pending_.push_back({QStringLiteral("SAVEPOINT qv_atomic_%1").arg(id), id});
  }
}

void PgSession::CommitWork() {
  if (broken_) throw OracleError(3114, QStringLiteral("not connected to ORACLE"));
  endStationWork(true);
  pendingBegin_ = false;
  if (inTx_) finishTransaction("COMMIT");
  pending_.clear();
  ++ended_;
  restartAfterCommit();
}

void PgSession::RollbackWork() {
  if (broken_) throw OracleError(3114, QStringLiteral("not connected to ORACLE"));
  endStationWork(false);
  pendingBegin_ = false;
  if (inTx_) finishTransaction("ROLLBACK");
  pending_.clear();
  ++ended_;
  restartAfterCommit();
}

bool PgSession::Idle() const { return !explicit_ && !implicitBlock_ && savepoints_ == 0 && !inTx_ && !broken_; }

void PgSession::BeginImplicitTransaction() {
  implicitBlock_ = true;
  pendingBegin_ = true;
}

void PgSession::EndImplicitTransaction(bool ok) {
  implicitBlock_ = false;
  pendingBegin_ = false;
  pending_.clear();
  if (broken_ && !explicit_) {
    // The block was its own transaction: lost with the server, raised as
    // ORA-03113; the next statement connects again.
    broken_ = false;
    return;
  }
  if (!inTx_) return;
  if (!ok) {
    if (conn_) conn_->Exec(QStringLiteral("ROLLBACK"));
    inTx_ = false;
    cover_ = Cover::None;
    std::fill(atomicSent_.begin(), atomicSent_.end(), 0);
    forgetSettings();
    tempGeneration_ = 0;
    return;
  }
  finishTransaction("COMMIT");
}

// ---------------------------------------------------------------- functions' host

TDateTime PgSession::StatementTime() {
  if (!stmtTimeSet_) {
    stmtTime_ = db_->Now();
    stmtTimeSet_ = true;
  }
  return stmtTime_;
}

Variant PgSession::sequenceValue(const char* function, const QString& sequence) {
  Send st;
  st.sql = QByteArray("SELECT ") + function + "($1::regclass)";
  st.readOnly = true;  // a rollback does not take a sequence's value back
  st.params.push_back(toParam(Variant(ServerObjectName(sequence))));
  st.types.push_back(st.params.back().type);
  try {
    PgResult r = roundTrip(&st, {}, sequence, QString::fromLatin1(function).toUpper());
    return Variant(std::int64_t(std::atoll(r.Value(0, 0))));
  } catch (const OracleError& e) {
    if (e.Code() == 942) throw OracleError(2289, QStringLiteral("sequence does not exist: %1").arg(sequence));
    if (e.Code() == 8002)
      throw OracleError(8002, QStringLiteral("sequence %1.CURRVAL is not yet defined in this session").arg(sequence));
    throw;
  }
}

Variant PgSession::NextVal(const QString& sequence) { return sequenceValue("nextval", sequence); }
Variant PgSession::CurrVal(const QString& sequence) { return sequenceValue("currval", sequence); }

Variant PgSession::CallRoutine(int id, std::vector<Variant>& args) {
  const RoutineDef& def = RoutineRegistry::Instance().At(id);
  const QString failure = db_->RoutineFailure(def.name);
  if (!failure.isEmpty()) throw OracleError::FromMessage(failure);
  for (size_t i = 0; i < def.params.size() && i < args.size(); ++i)
    if (args[i].IsClear() && def.params[i].hasDefault) args[i] = def.params[i].defaultValue;
  args.resize(def.params.size());
  if (def.IsTableFunction())
    throw OracleError(932, QStringLiteral("inconsistent datatypes: expected a value got the rows of %1").arg(def.name));
  Nested nested(*this);
  return def.body(*this, args);
}

void PgSession::RunRowHook(int, const QString&, std::vector<Variant>&) { notOnServer(QStringLiteral("row hooks")); }

std::vector<std::vector<Variant>> PgSession::CallTableFunction(int, std::vector<Variant>&) {
  notOnServer(QStringLiteral("table functions"));
}

Variant PgSession::ContextValue(const QString& ns, const QString& name) {
  if (ns != u"USERENV") return Variant::Null();
  return UserEnv(name, user_, schema_, internal_, conn_ ? QString::fromUtf8(PQdb(conn_->Raw())) : QString(), ServerPid());
}

void PgSession::SetPendingError(std::exception_ptr e) {
  if (!pendingError_) pendingError_ = std::move(e);
}

// ---------------------------------------------------------------- session state

void PgSession::Close() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (!open_) return;
  readAll();
  assert(reading_.empty() && "every row source ends before its connection goes");
  // Closing the connection ends what was open: the server rolls it back.
  ForgetStatements();
  conn_.reset();
  connPtr_ = nullptr;
  if (station_) station_->Close();
  station_.reset();
  open_ = false;
}

QStringList PgSession::EnabledRoles() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return roles_;
}
std::shared_ptr<Database> PgSession::GetDatabase() const { return db_; }
QString PgSession::Owner() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return owner_;
}
void PgSession::SetOwner(const QString& owner) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  owner_ = owner;
}
Variant PgSession::PackageVariable(const QString& name) const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  const QString key = name.toUpper();
  auto it = packageVars_.find(key);
  if (it != packageVars_.end()) return it->second;
  Variant init;
  if (RoutineRegistry::Instance().HasVariable(key, &init)) return init;
  return Variant::Null();
}
void PgSession::SetPackageVariable(const QString& name, const Variant& value) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  packageVars_[name.toUpper()] = value;
  ++varsChanged_;  // the getters' values go out with the next statement
}
NlsSettings PgSession::Nls() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return nls_;
}
void PgSession::SetNls(const NlsSettings& nls) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  readAll();
  nls_ = nls;
}
QString PgSession::CurrentSchema() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return schema_;
}

}  // namespace engine::pg
