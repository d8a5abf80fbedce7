#include "platform/engine/Engine.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>
#include <algorithm>
#include <bit>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <iterator>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <limits>

#include "platform/engine/EngineImpl.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/engine/pg/PgDatabase.h"
#include "platform/engine/Routines.h"
#include "platform/rtl/Paths.h"

namespace engine {

// ---------------------------------------------------------------- errors

OracleError::OracleError(int code, const QString& text)
    : EDatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QChar(u'0')).arg(text)), code_(code) {}

OracleError OracleError::FromMessage(const QString& message) {
  static const QRegularExpression re(QStringLiteral("^ORA-(\\d{5}): ?(.*)$"), QRegularExpression::DotMatchesEverythingOption);
  auto m = re.match(message);
  if (m.hasMatch()) return OracleError(m.captured(1).toInt(), m.captured(2));
  return OracleError(20000, message);
}

// ---------------------------------------------------------------- scripts

void ScriptSplitter::flush(bool stripSemicolon, std::vector<ScriptStatement>& out) {
  QString text = buffer_.trimmed();
  if (stripSemicolon && text.endsWith(u';')) text.chop(1);
  text = text.trimmed();
  if (!text.isEmpty()) out.push_back({text, startLine_});
  buffer_.clear();
  block_ = false;
  started_ = false;
  state_ = State::Code;
}

namespace {
bool identifierPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }
// The closing delimiter of q'<open> ... <close>'.
QChar qQuoteClose(QChar open) {
  switch (open.unicode()) {
    case u'[': return u']';
    case u'{': return u'}';
    case u'<': return u'>';
    case u'(': return u')';
    default: return open;
  }
}
}  // namespace

std::vector<ScriptStatement> ScriptSplitter::AddLine(const QString& lineIn) {
  std::vector<ScriptStatement> out;
  const int lineNo = ++lines_;
  QString line = lineIn;
  if (line.endsWith(u'\r')) line.chop(1);
  const QString trimmed = line.trimmed();
  if (trimmed == u"/" && state_ == State::Code) {
    flush(!block_, out);
    return out;
  }
  if (!started_) {
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--"))) return out;
    started_ = true;
    startLine_ = lineNo;
    static const QRegularExpression blockStart(
        QStringLiteral("^(BEGIN|DECLARE|<<|CREATE\\s+(OR\\s+REPLACE\\s+)?(PROCEDURE|FUNCTION|PACKAGE|TRIGGER|TYPE)\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    block_ = blockStart.match(trimmed).hasMatch();
  }
  // One pass over the line, going on from where the last one left off (inside
  // a literal, a quoted name or a comment), so that a ";" or "--" inside them
  // ends nothing. `last` is the line's last character of code, `semicolon`
  // where its last ";" of code is.
  const int n = int(line.size());
  int last = -1, semicolon = -1;
  for (int k = 0; k < n; ++k) {
    const QChar c = line[k];
    switch (state_) {
      case State::Comment:
        if (c == u'*' && k + 1 < n && line[k + 1] == u'/') {
          state_ = State::Code;
          ++k;
        }
        continue;
      case State::Quote:
        if (c == u'\'') {
          state_ = State::Code;  // a doubled quote opens again at once
          last = k;
        }
        continue;
      case State::QQuote:
        if (c == qClose_ && k + 1 < n && line[k + 1] == u'\'') {
          state_ = State::Code;
          last = ++k;
        }
        continue;
      case State::Name:
        if (c == u'"') {
          state_ = State::Code;
          last = k;
        }
        continue;
      case State::Code:
        break;
    }
    if (c == u'-' && k + 1 < n && line[k + 1] == u'-') break;  // the rest of the line is a comment
    if (c == u'/' && k + 1 < n && line[k + 1] == u'*') {
      state_ = State::Comment;
      ++k;
      continue;
    }
    if (c.isSpace()) continue;
    last = k;
    if (c == u';') {
      semicolon = k;
    } else if (c == u'"') {
      state_ = State::Name;
    } else if (c == u'\'') {
      // q'[...]', q'{...}', q'<...>', q'(...)' and q'!...!' (any delimiter)
      // when the q starts a word.
      const bool q = k > 0 && (line[k - 1] == u'q' || line[k - 1] == u'Q') && (k < 2 || !identifierPart(line[k - 2]));
      if (q && k + 1 < n) {
        qClose_ = qQuoteClose(line[k + 1]);
        state_ = State::QQuote;
        ++k;
      } else {
        state_ = State::Quote;
      }
    }
  }
  if (!block_ && state_ == State::Code && semicolon >= 0 && semicolon == last) {
    // The ";" ends the statement; what follows it on the line is comment.
    buffer_ += QStringView(line).left(semicolon + 1);
    flush(true, out);
    return out;
  }
  buffer_ += line;
  buffer_ += u'\n';
  return out;
}

std::vector<ScriptStatement> ScriptSplitter::Finish() {
  std::vector<ScriptStatement> out;
  flush(!block_, out);
  return out;
}

std::vector<ScriptStatement> SplitScript(const QString& script) {
  ScriptSplitter splitter;
  std::vector<ScriptStatement> out;
  for (const QString& line : script.split(u'\n'))
    for (auto& st : splitter.AddLine(line)) out.push_back(std::move(st));
  for (auto& st : splitter.Finish()) out.push_back(std::move(st));
  return out;
}

void Session::ExecuteScript(const QString& script) {
  for (const auto& st : SplitScript(script)) Execute(st.text);
}

void Session::CheckOwner(const QString& owner) const {
  if (!IsOpen() || Owner().compare(owner, Qt::CaseInsensitive) != 0)
    throw EDatabaseError(QStringLiteral("Database handle owned by a different session"));
}

QString Session::Owner() const { return QStringLiteral("Default"); }
void Session::SetOwner(const QString&) {}
Variant Session::PackageVariable(const QString&) const { return Variant::Null(); }
void Session::SetPackageVariable(const QString&, const Variant&) {}
NlsSettings Session::Nls() const { return {}; }
void Session::SetNls(const NlsSettings&) {}
QString Session::CurrentSchema() const { return User(); }

std::shared_ptr<Session> Database::ConnectInternal() { throw OracleError(1031, QStringLiteral("insufficient privileges")); }
TDateTime Database::Now() const { return QDateTimeToDateTime(QDateTime::currentDateTime()); }
void Database::SetRoutineFailure(const QString&, const QString&) {}
void Database::CreateUser(const QString&, const QString&, const QStringList&) {
  throw OracleError(1031, QStringLiteral("insufficient privileges"));
}
void Database::CreateRole(const QString&, const QString&) { throw OracleError(1031, QStringLiteral("insufficient privileges")); }

void Database::SetNow(TDateTime now) {
  SetClock([now] { return now; });
}

// ---------------------------------------------------------------- live handles

namespace {
// Never destroyed: sessions held in static storage may close after the
// registry would otherwise be gone.
std::mutex& handlesMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::map<const void*, std::weak_ptr<Session>>& handles() {
  static auto* h = new std::map<const void*, std::weak_ptr<Session>>;
  return *h;
}
}  // namespace

void RegisterSessionHandle(const std::shared_ptr<Session>& s) {
  std::lock_guard<std::mutex> lock(handlesMutex());
  handles()[dynamic_cast<const void*>(s.get())] = s;
  handles()[s.get()] = s;
}

void UnregisterSessionHandle(const Session* s) {
  std::lock_guard<std::mutex> lock(handlesMutex());
  handles().erase(dynamic_cast<const void*>(s));
  handles().erase(s);
}

std::shared_ptr<Session> SessionFromHandle(const void* handle) {
  std::lock_guard<std::mutex> lock(handlesMutex());
  auto it = handles().find(handle);
  if (it == handles().end()) return nullptr;
  auto s = it->second.lock();
  if (!s || !s->IsOpen()) return nullptr;
  return s;
}

// ---------------------------------------------------------------- prepared

namespace {
// Integers up to 2^53 convert to double and back unchanged.
constexpr std::int64_t kExactInDouble = std::int64_t(1) << 53;
std::atomic<CompileObserver> compileObserver{nullptr};
}  // namespace

void SetCompileObserver(CompileObserver observer) { compileObserver = observer; }

Prepared::~Prepared() {
  if (stmt) sqlite3_finalize(stmt);
}

// ---------------------------------------------------------------- database

DatabaseImpl::DatabaseImpl(QString file, bool readOnly, std::shared_ptr<SequenceFloor> floor)
    : file_(std::move(file)), readOnly_(readOnly), seqFloor_(std::move(floor)) {}
DatabaseImpl::~DatabaseImpl() {
  {
    std::lock_guard<std::mutex> lock(checkpointMu_);
    checkpointStop_ = true;
  }
  checkpointWake_.notify_one();
  if (checkpointer_.joinable()) checkpointer_.join();
}

bool DatabaseImpl::RequestCheckpoint() {
  std::lock_guard<std::mutex> lock(checkpointMu_);
  if (checkpointStop_) return false;
  if (!checkpointer_.joinable()) {
    try {
      checkpointer_ = std::thread([this] { checkpoints(); });
    } catch (...) {
      return false;
    }
  }
  checkpointWanted_ = true;
  checkpointWake_.notify_one();
  return true;
}

void DatabaseImpl::CloseConnection(sqlite3* conn) {
  std::lock_guard<std::mutex> running(checkpointRun_);
  sqlite3_close_v2(conn);
}

void DatabaseImpl::checkpoints() {
  std::unique_lock<std::mutex> lock(checkpointMu_);
  for (;;) {
    checkpointWake_.wait(lock, [this] { return checkpointWanted_ || checkpointStop_; });
    if (checkpointStop_) return;
    checkpointWanted_ = false;
    lock.unlock();
    // A passive checkpoint, as SQLite's own after a commit: it copies what no
    // reader still needs from the log and waits for nobody. Its connection is
    // closed again, so the file's last connection is still a session's, which
    // leaves every commit in the file as it closes.
    {
      std::lock_guard<std::mutex> running(checkpointRun_);
      sqlite3* conn = nullptr;
      try {
        conn = OpenConnection();
      } catch (...) {
        // The next commit asks again.
      }
      if (conn) {
        sqlite3_wal_checkpoint_v2(conn, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        sqlite3_close_v2(conn);
      }
    }
    lock.lock();
  }
}

void DatabaseImpl::SetClock(std::function<TDateTime()> source) {
  std::lock_guard<std::mutex> lock(mu_);
  clock_ = std::move(source);
}

TDateTime DatabaseImpl::Now() const {
  std::function<TDateTime()> c;
  {
    std::lock_guard<std::mutex> lock(mu_);
    c = clock_;
  }
  if (c) return c();
  // The local time as the C library gives it: Qt's current time reads the
  // zone file again on every call, a file status for each statement that
  // asks for SYSDATE.
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  if (!localtime_r(&ts.tv_sec, &local)) return QDateTimeToDateTime(QDateTime::currentDateTime());
  return ComposeDateTime(EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                         EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), int(ts.tv_nsec / 1000000)));
}

void DatabaseImpl::SetRoutineFailure(const QString& routine, const QString& message) {
  std::lock_guard<std::mutex> lock(mu_);
  if (message.isEmpty()) failures_.erase(routine.toUpper());
  else failures_[routine.toUpper()] = message;
}

QString DatabaseImpl::RoutineFailure(const QString& routine) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = failures_.find(routine);
  return it == failures_.end() ? QString() : it->second;
}

bool DatabaseImpl::LastHandedOut(const QString& seq, std::int64_t& value) const {
  std::lock_guard<std::mutex> lock(seqFloor_->mu);
  auto it = seqFloor_->values.find(seq);
  if (it == seqFloor_->values.end()) return false;
  value = it->second;
  return true;
}

void DatabaseImpl::RecordHandedOut(const QString& seq, std::int64_t value) {
  std::lock_guard<std::mutex> lock(seqFloor_->mu);
  seqFloor_->values[seq] = value;
}

void DatabaseImpl::ForgetHandedOut(const QString& seq) {
  std::lock_guard<std::mutex> lock(seqFloor_->mu);
  seqFloor_->values.erase(seq);
}

QString DatabaseImpl::NewSalt() {
  QByteArray b(16, 0);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(b.data()), 4);
  return QString::fromLatin1(b.toHex());
}

QString DatabaseImpl::HashPassword(const QString& password, const QString& salt, int iterations) {
  QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt.toLatin1(),
                                                      iterations, 32);
  return QString::fromLatin1(key.toHex());
}

bool DatabaseImpl::VerifyPassword(const QString& password, const QString& salt, const QString& hash, int iterations) {
  QString h = HashPassword(password, salt, iterations);
  // Constant-time comparison.
  if (h.size() != hash.size()) return false;
  int diff = 0;
  for (int i = 0; i < h.size(); ++i) diff |= h[i].unicode() ^ hash[i].unicode();
  return diff == 0;
}

namespace {
// After each commit, with the frames the write-ahead log holds: from SQLite's
// own checkpoint length on (PRAGMA wal_autocheckpoint's default), the log is
// copied into the file by the checkpointer, where SQLite would have copied it
// (and synced the log and the file) inside the commit of whichever connection
// passed the length: a form's box every few dozen, some ten milliseconds. A
// checkpointer that cannot be started leaves the copy to the commit, as before.
int WalCommitted(void* database, sqlite3* conn, const char* schema, int frames) {
  constexpr int kCheckpointFrames = 1000;
  if (frames < kCheckpointFrames || std::strcmp(schema, "main") != 0) return SQLITE_OK;
  if (!static_cast<DatabaseImpl*>(database)->RequestCheckpoint())
    sqlite3_wal_checkpoint_v2(conn, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  return SQLITE_OK;
}

// SQLite's own waiting steps (ms), with the limit read at every wait, so that
// a changed busy timeout reaches connections already open.
int BusyWait(void* database, int count) {
  static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  static constexpr int kTotals[] = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
  constexpr int kSteps = int(std::size(kDelays));
  const int timeout = static_cast<const DatabaseImpl*>(database)->BusyTimeout();
  int delay = count < kSteps ? kDelays[count] : kDelays[kSteps - 1];
  const int prior = count < kSteps ? kTotals[count] : kTotals[kSteps - 1] + (count - (kSteps - 1)) * delay;
  if (prior + delay > timeout) {
    delay = timeout - prior;
    if (delay <= 0) return 0;
  }
  sqlite3_sleep(delay);
  return 1;
}
}  // namespace

namespace {
// SQLite keeps a count of the memory it holds, under one lock of the whole
// process taken at every allocation and release (a box's statements make
// thousands, and the checkpointer's and the label job's connections wait on
// the same lock); nothing here reads that count or sets a heap limit. It can
// be switched off only before SQLite starts: where something of this process
// started it first, the count stays on.
void withoutMemoryCount() {
  static const bool set = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)set;
}
}  // namespace

sqlite3* DatabaseImpl::OpenConnection() {
  withoutMemoryCount();
  sqlite3* conn = nullptr;
  QByteArray path = QFile::encodeName(file_);
  // No mutex of SQLite's own on the connection: each connection belongs to one
  // session, whose lock already keeps every other thread off it (and a
  // connection that checks a password or makes the dictionary is used by one
  // thread), so a lock taken by every call (each cell of a row read, each
  // bind) would only repeat it.
  int rc = sqlite3_open_v2(path.constData(), &conn,
                           (readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr);
  if (readOnly_ && (rc != SQLITE_OK || sqlite3_exec(conn, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK)) {
    // A write-ahead log needs its shared-memory file beside the database; in
    // a folder this program may not write that cannot be made, and the file is
    // read as it stands.
    sqlite3_close_v2(conn);
    conn = nullptr;
    QByteArray uri = QUrl::fromLocalFile(file_).toEncoded() + "?immutable=1";
    rc = sqlite3_open_v2(uri.constData(), &conn, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  }
  if (rc != SQLITE_OK) {
    QString msg = conn ? QString::fromUtf8(sqlite3_errmsg(conn)) : QStringLiteral("out of memory");
    if (conn) sqlite3_close_v2(conn);
    throw OracleError(12154, QStringLiteral("TNS:could not resolve the connect identifier specified (%1: %2)").arg(file_, msg));
  }
  sqlite3_extended_result_codes(conn, 1);
  sqlite3_busy_handler(conn, BusyWait, this);
  sqlite3_db_config(conn, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(conn, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  // Each setting on its own, so that one a read-only file refuses (the
  // journal mode) leaves the others in force. A 16 MiB page cache per
  // connection (SQLite's default is 2 MiB): a form's query over a large table
  // is read from memory when it runs again.
  if (!readOnly_) {
    sqlite3_exec(conn, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_wal_hook(conn, WalCommitted, this);
  }
  for (const char* pragma : {"PRAGMA synchronous=NORMAL", "PRAGMA case_sensitive_like=ON", "PRAGMA temp_store=MEMORY",
                             "PRAGMA foreign_keys=OFF", "PRAGMA cache_size=-16384"})
    sqlite3_exec(conn, pragma, nullptr, nullptr, nullptr);
  return conn;
}

namespace {
// Whether the file holds the dictionary every database file holds once it has
// been opened; the SQLite result of looking (SQLITE_NOTADB for a file that is
// no database, SQLITE_CORRUPT for a damaged one) in `rc`.
bool hasDictionary(sqlite3* conn, int& rc) {
  sqlite3_stmt* st = nullptr;
  bool complete = false;
  rc = sqlite3_prepare_v2(conn,
                          "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE name IN ('SYS.DUAL', 'SYS.SEQUENCES', 'SYS.USERS', "
                          "'SYS.ROLES', 'SYS.ROLE_GRANTS', 'SYS.TEMP_TABLES', 'SYS.COMMENTS', 'SYS.CONSTRAINTS', 'SYS.ALL_USERS')) = 9 "
                          "AND EXISTS (SELECT 1 FROM \"SYS.DUAL\")",
                          -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      complete = sqlite3_column_int(st, 0) == 1;
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    } else {
      rc = sqlite3_extended_errcode(conn);
    }
  } else {
    rc = sqlite3_extended_errcode(conn);
  }
  sqlite3_finalize(st);
  // The dictionary's tables missing is no error (a new file has none yet).
  if ((rc & 0xff) == SQLITE_ERROR) rc = SQLITE_OK;
  return complete;
}
}  // namespace

void DatabaseImpl::Bootstrap(bool build) {
  sqlite3* conn = OpenConnection();
  // Opening a file another program is writing must not write: the dictionary
  // is made once, under the write lock (waiting for it as any writer does).
  int rc = SQLITE_OK;
  if (hasDictionary(conn, rc)) {
    sqlite3_close_v2(conn);
    return;
  }
  const QString reason = QString::fromUtf8(sqlite3_errstr(rc));
  sqlite3_close_v2(conn);
  // A file that is no database, or a damaged one, is left as it is: nothing
  // is written to it.
  if ((rc & 0xff) == SQLITE_NOTADB)
    throw OracleError(1034, QStringLiteral("ORACLE not available (%1 is not a database file: %2)").arg(file_, reason));
  if ((rc & 0xff) == SQLITE_CORRUPT)
    throw OracleError(1578, QStringLiteral("ORACLE data block corrupted (the database file %1 is damaged: %2)").arg(file_, reason));
  if (rc != SQLITE_OK) throw OracleError(1034, QStringLiteral("ORACLE not available (%1: %2)").arg(file_, reason));
  // Only a file being built gets the dictionary: any other file without it
  // (another program's database) is not this one's to change.
  if (readOnly_ || !build)
    throw OracleError(1034, QStringLiteral("ORACLE not available (%1 %2holds no ERP database)")
                                .arg(file_, readOnly_ ? QStringLiteral("is read-only and ") : QString()));
  conn = OpenConnection();
  const char* ddl = R"SQL(
    BEGIN IMMEDIATE;
    CREATE TABLE IF NOT EXISTS "SYS.DUAL" ("DUMMY" VARCHAR2(1));
    INSERT INTO "SYS.DUAL" SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM "SYS.DUAL");
    CREATE TABLE IF NOT EXISTS "SYS.SEQUENCES" ("NAME" VARCHAR2(128) PRIMARY KEY, "LAST_VALUE" NUMBER,
      "INCREMENT_BY" NUMBER, "MIN_VALUE" NUMBER, "MAX_VALUE" NUMBER, "CYCLE_FLAG" VARCHAR2(1));
    CREATE TABLE IF NOT EXISTS "SYS.USERS" ("USERNAME" VARCHAR2(128) PRIMARY KEY, "USER_ID" INTEGER,
      "PASSWORD_HASH" VARCHAR2(128), "SALT" VARCHAR2(64), "ITERATIONS" INTEGER, "CREATED" DATE);
    CREATE TABLE IF NOT EXISTS "SYS.ROLES" ("ROLE" VARCHAR2(128) PRIMARY KEY, "PASSWORD_HASH" VARCHAR2(128),
      "SALT" VARCHAR2(64), "ITERATIONS" INTEGER);
    CREATE TABLE IF NOT EXISTS "SYS.ROLE_GRANTS" ("GRANTEE" VARCHAR2(128), "GRANTED_ROLE" VARCHAR2(128),
      PRIMARY KEY ("GRANTEE", "GRANTED_ROLE"));
    CREATE TABLE IF NOT EXISTS "SYS.TEMP_TABLES" ("NAME" VARCHAR2(128) PRIMARY KEY, "DDL" CLOB);
    CREATE TABLE IF NOT EXISTS "SYS.COMMENTS" ("OBJECT_NAME" VARCHAR2(256) PRIMARY KEY, "OBJECT_TYPE" VARCHAR2(30),
      "COMMENTS" VARCHAR2(4000));
    CREATE TABLE IF NOT EXISTS "SYS.CONSTRAINTS" ("TABLE_NAME" VARCHAR2(256), "CONSTRAINT_NAME" VARCHAR2(256),
      "CONSTRAINT_TYPE" VARCHAR2(1), "COLUMNS" VARCHAR2(4000));
    CREATE VIEW IF NOT EXISTS "SYS.ALL_USERS" AS SELECT "USERNAME" AS "USERNAME", "USER_ID" AS "USER_ID",
      "CREATED" AS "CREATED" FROM "SYS.USERS";
    COMMIT;
  )SQL";
  char* err = nullptr;
  rc = sqlite3_exec(conn, ddl, nullptr, nullptr, &err);
  QString msg = err ? QString::fromUtf8(err) : QString();
  sqlite3_free(err);
  sqlite3_close_v2(conn);
  if (rc != SQLITE_OK) throw OracleError(1034, QStringLiteral("ORACLE not available (%1: %2)").arg(file_, msg));
}

std::shared_ptr<Session> DatabaseImpl::makeSession(const QString& user, bool internal, sqlite3* conn) {
  if (!conn) conn = OpenConnection();
  auto self = std::static_pointer_cast<DatabaseImpl>(shared_from_this());
  auto s = std::make_shared<SessionImpl>(self, conn, user, internal);
  {
    std::lock_guard<std::mutex> lock(handlesMutex());
    handles()[s.get()] = s;
    handles()[static_cast<const Session*>(s.get())] = s;
  }
  return s;
}

std::shared_ptr<Session> DatabaseImpl::ConnectInternal() { return makeSession(QStringLiteral("SYS"), true); }

std::shared_ptr<Session> DatabaseImpl::Connect(const QString& userIn, const QString& password) {
  QString user = userIn.trimmed();
  if (user.startsWith(u'"') && user.endsWith(u'"') && user.size() > 1) user = user.mid(1, user.size() - 2);
  else user = user.toUpper();
  auto denied = [] { return OracleError(1017, QStringLiteral("invalid username/password; logon denied")); };
  if (user.isEmpty() || password.isEmpty()) throw denied();
  sqlite3* conn = OpenConnection();
  sqlite3_stmt* st = nullptr;
  QString hash, salt;
  int iterations = 0;
  bool found = false;
  if (sqlite3_prepare_v2(conn, "SELECT PASSWORD_HASH, SALT, ITERATIONS FROM \"SYS.USERS\" WHERE USERNAME = ?1", -1, &st,
                         nullptr) == SQLITE_OK) {
    QByteArray u = user.toUtf8();
    sqlite3_bind_text(st, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      found = true;
      hash = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      salt = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      iterations = sqlite3_column_int(st, 2);
    }
  }
  sqlite3_finalize(st);
  if (!found || !VerifyPassword(password, salt, hash, iterations)) {
    sqlite3_close_v2(conn);
    throw denied();
  }
  // The connection that checked the password is the session's own.
  return makeSession(user, false, conn);
}

namespace {
// The engine object of each database file in the process, by the file's
// canonical path, and each file's sequence floor (kept while the process runs,
// also when every connection of the file has closed).
struct OpenFiles {
  std::mutex mu;
  std::map<QString, std::weak_ptr<DatabaseImpl>> databases;
  std::map<QString, std::shared_ptr<SequenceFloor>> floors;
};
OpenFiles& openFiles() {
  static auto* f = new OpenFiles;
  return *f;
}
}  // namespace

bool IsServerName(const QString& name) {
  static const QRegularExpression server(
      QStringLiteral("^\\s*(postgres(ql)?://|([a-z_]+\\s*=\\s*\\S*\\s+)*(host|hostaddr|dbname|service)\\s*=)"),
      QRegularExpression::CaseInsensitiveOption);
  return server.match(name).hasMatch();
}

bool ServerNameHoldsPassword(const QString& name) { return IsServerName(name) && pg::ConnInfoHoldsPassword(name); }

std::shared_ptr<Database> Database::OpenAs(const QString& name, bool create, const QString& administrator,
                                           const QString& password) {
  if (IsServerName(name)) return pg::OpenServerDatabase(name, create, administrator, password);
  return Open(name, create);
}

std::shared_ptr<Database> Database::Open(const QString& file, bool create) {
  if (IsServerName(file)) return pg::OpenServerDatabase(file, create);
  OpenFiles& files = openFiles();
  // One at a time, so that two threads opening one file get one object.
  std::lock_guard<std::mutex> lock(files.mu);
  QFileInfo fi(file);
  // An empty file is no database, as a missing one is not: only a build
  // (create) makes one in it.
  const bool empty = fi.exists() && fi.isFile() && fi.size() == 0;
  if (!fi.exists() || empty) {
    if (!create)
      throw OracleError(12154, QStringLiteral("TNS:could not resolve the connect identifier specified (%1%2)")
                                   .arg(file, empty ? QStringLiteral(" is empty") : QString()));
    if (!fi.absoluteDir().exists()) QDir().mkpath(fi.absolutePath());
    // The file holds the users' password hashes: its owner alone may read
    // it, and SQLite gives its log and shared-memory files the same mode.
    QByteArray path = QFile::encodeName(file);
    int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
      if (fd >= 0) ::close(fd);
      throw OracleError(1034, QStringLiteral("ORACLE not available (cannot create %1: %2)").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::close(fd);
    withoutMemoryCount();
    sqlite3* conn = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &conn,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (conn) {
      sqlite3_exec(conn, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
      sqlite3_close_v2(conn);
    }
    if (rc != SQLITE_OK) throw OracleError(1034, QStringLiteral("ORACLE not available (cannot create %1)").arg(file));
    // A new file: no value of its sequences was handed out yet.
    fi.refresh();
    files.floors.erase(fi.canonicalFilePath());
    files.databases.erase(fi.canonicalFilePath());
  }
  fi.refresh();
  const QString key = fi.canonicalFilePath();
  if (auto live = files.databases[key].lock()) return live;
  auto& floor = files.floors[key];
  if (!floor) floor = std::make_shared<SequenceFloor>();
  // A file this program may not write is opened for reading; writes are then
  // refused (ORA-16000).
  auto db = std::make_shared<DatabaseImpl>(fi.absoluteFilePath(), !fi.isWritable(), floor);
  db->Bootstrap(create);
  files.databases[key] = db;
  return db;
}

// ---------------------------------------------------------------- session

SessionImpl::SessionImpl(std::shared_ptr<DatabaseImpl> db, sqlite3* conn, QString user, bool internal)
    : SessionCore(Dialect::Sqlite), db_(std::move(db)), conn_(conn), source_(conn), user_(std::move(user)) {
  internal_ = internal;
  schema_ = user_;
  ora::RegisterFunctions(conn_, this);
  EnsureTempTables();
}

SessionImpl::~SessionImpl() {
  {
    std::lock_guard<std::mutex> lock(handlesMutex());
    handles().erase(this);
    handles().erase(static_cast<const Session*>(this));
  }
  {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    readAll();
    assert(reading_.empty() && "every row source ends before its connection goes");
  }
  ForgetStatements();
  finalizeOwn();
  if (conn_) db_->CloseConnection(conn_);
}

void SessionImpl::checkOpen() const {
  if (!open_) throw OracleError(3114, QStringLiteral("not connected to ORACLE"));
}

void SessionImpl::Close() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (!open_) return;
  readAll();
  assert(reading_.empty() && "every row source ends before its connection goes");
  if (!sqlite3_get_autocommit(conn_)) sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
  ForgetStatements();
  finalizeOwn();
  db_->CloseConnection(conn_);
  conn_ = nullptr;
  open_ = false;
}

bool SessionImpl::IsOpen() const { return open_; }
QString SessionImpl::User() const { return user_; }
QStringList SessionImpl::EnabledRoles() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return roles_;
}
std::shared_ptr<Database> SessionImpl::GetDatabase() const { return db_; }
QString SessionImpl::Owner() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return owner_;
}
void SessionImpl::SetOwner(const QString& owner) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  owner_ = owner;
}
Variant SessionImpl::PackageVariable(const QString& name) const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  QString key = name.toUpper();
  auto it = packageVars_.find(key);
  if (it != packageVars_.end()) return it->second;
  Variant init;
  if (RoutineRegistry::Instance().HasVariable(key, &init)) return init;
  return Variant::Null();
}
void SessionImpl::SetPackageVariable(const QString& name, const Variant& value) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  packageVars_[name.toUpper()] = value;
}
NlsSettings SessionImpl::Nls() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return nls_;
}
void SessionImpl::SetNls(const NlsSettings& nls) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  readAll();
  nls_ = nls;
}
QString SessionImpl::CurrentSchema() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return schema_;
}

void SessionImpl::SetStatementTime() { stmtTimeSet_ = false; }

void SessionImpl::SetWorkBudget(long long budget) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  workBudget_ = budget;
  if (budget > 0) {
    sqlite3_progress_handler(
        conn_, 1000,
        [](void* p) -> int {
          auto* s = static_cast<SessionImpl*>(p);
          return ++s->workSpent_ > s->workBudget_ ? 1 : 0;
        },
        this);
  } else {
    sqlite3_progress_handler(conn_, 0, nullptr, nullptr);
  }
}

void SessionImpl::ChargeWork() {
  if (workBudget_ > 0 && ++workSpent_ > workBudget_)
    throw OracleError(1013, QStringLiteral("user requested cancel of current operation"));
}

TDateTime SessionImpl::StatementTime() {
  if (!stmtTimeSet_) {
    stmtTime_ = db_->Now();
    stmtTimeSet_ = true;
  }
  return stmtTime_;
}

void SessionImpl::SetPendingError(std::exception_ptr e) {
  if (!pending_) pending_ = std::move(e);
}

void SessionImpl::RaiseSqlite(int rc, const QString& context, const QString& message, const QString& object) {
  if (pending_) {
    std::exception_ptr e = std::move(pending_);
    pending_ = nullptr;
    std::rethrow_exception(e);
  }
  QString msg = !message.isEmpty() ? message : conn_ ? QString::fromUtf8(sqlite3_errmsg(conn_)) : QStringLiteral("not connected");
  int code = rc & 0xff;
  auto qualified = [](const QString& dotted) {
    QStringList parts = dotted.split(u'.');
    QStringList q;
    for (const auto& p : parts) q << u'"' + p + u'"';
    return q.join(u'.');
  };
  if (rc == SQLITE_CONSTRAINT_NOTNULL) {
    QString col = msg.section(QStringLiteral(": "), 1);
    if (context.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive))
      throw OracleError(1407, QStringLiteral("cannot update (%1) to NULL").arg(qualified(col)));
    throw OracleError(1400, QStringLiteral("cannot insert NULL into (%1)").arg(qualified(col)));
  }
  if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE) {
    QString cols = msg.section(QStringLiteral(": "), 1);
    QString table = cols.section(u',', 0, 0).trimmed();
    table = table.left(table.lastIndexOf(u'.'));
    QString name;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(conn_, "SELECT CONSTRAINT_NAME FROM \"SYS.CONSTRAINTS\" WHERE TABLE_NAME = ?1 AND CONSTRAINT_TYPE = ?2",
                           -1, &st, nullptr) == SQLITE_OK) {
      QByteArray t = table.toUtf8();
      sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, rc == SQLITE_CONSTRAINT_PRIMARYKEY ? "P" : "U", 1, SQLITE_STATIC);
      if (sqlite3_step(st) == SQLITE_ROW) name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    QString schema = table.section(u'.', 0, 0);
    if (name.isEmpty()) name = QStringLiteral("SYS_C_") + table.section(u'.', 1);
    throw OracleError(1, QStringLiteral("unique constraint (%1.%2) violated").arg(schema, name));
  }
  if (rc == SQLITE_CONSTRAINT_CHECK) {
    static const QRegularExpression re(QStringLiteral("ORA12899:([^\\s]+)"));
    auto m = re.match(msg);
    if (m.hasMatch()) throw OracleError(12899, QStringLiteral("value too large for column %1").arg(qualified(m.captured(1))));
    throw OracleError(2290, QStringLiteral("check constraint violated (%1)").arg(msg));
  }
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
    throw OracleError(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired%1")
                              .arg(object.isEmpty() ? QString()
                                                    : QStringLiteral(" (%1: another connection holds the write lock)").arg(object)));
  if (msg.startsWith(QLatin1String("ORA-"))) throw OracleError::FromMessage(msg);
  if (msg.startsWith(QLatin1String("no such column: "))) {
    QString c = msg.mid(16);
    c.remove(u'"');
    throw OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(c.section(u'.', -1)));
  }
  if (msg.startsWith(QLatin1String("no such table"))) throw OracleError(942, QStringLiteral("table or view does not exist"));
  if (msg.startsWith(QLatin1String("ambiguous column name"))) throw OracleError(918, QStringLiteral("column ambiguously defined"));
  if (msg.contains(QLatin1String("misuse of aggregate")) || msg.contains(QLatin1String("misuse of window")))
    throw OracleError(934, QStringLiteral("group function is not allowed here"));
  if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input")))
    throw OracleError(933, QStringLiteral("SQL command not properly ended (%1)").arg(msg));
  if (msg.contains(QLatin1String("SELECTs to the left and right")))
    throw OracleError(1789, QStringLiteral("query block has incorrect number of result columns"));
  // SQLite's refusals of a statement, as Oracle names them.
  static const struct {
    const char* says;
    int code;
    const char* text;
  } refusals[] = {
      {"integer overflow", 1426, "numeric overflow"},
      {"ORDER BY term out of range", 1785, "ORDER BY item must be the number of a SELECT-list expression"},
      {"ORDER BY term does not match any column", 1785, "ORDER BY item must be the number of a SELECT-list expression"},
      {"wrong number of arguments to function", 909, "invalid number of arguments"},
      {"too many arguments on function", 939, "too many arguments for function"},
      {"DISTINCT aggregates must have exactly one argument", 909, "invalid number of arguments"},
      {"no such function", 904, "invalid identifier"},
      {"sub-select returns", 913, "too many values"},
      {"row value misused", 920, "invalid relational operator"},
      {"too many columns", 1792, "maximum number of columns in a table or view is 1000"},
      {"duplicate column name", 957, "duplicate column name"},
      {"Expression tree is too large", 3001, "unimplemented feature: expressions this deep"},
      {"parser stack overflow", 3001, "unimplemented feature: expressions this deep"},
      {"too many terms in compound SELECT", 3001, "unimplemented feature: this many set operators"},
      {"circular reference", 32031, "illegal reference of a query name in WITH clause"},
      {"not allowed in the GROUP BY clause", 934, "group function is not allowed here"},
      {"HAVING clause on a non-aggregate query", 979, "not a GROUP BY expression"},
  };
  static const QRegularExpression valuesFor(QStringLiteral("^(\\d+) values for (\\d+) columns"));
  if (auto m = valuesFor.match(msg); m.hasMatch())
    throw m.captured(1).toInt() < m.captured(2).toInt() ? OracleError(947, QStringLiteral("not enough values"))
                                                          : OracleError(913, QStringLiteral("too many values"));
  for (const auto& r : refusals)
    if (msg.contains(QLatin1String(r.says))) throw OracleError(r.code, QStringLiteral("%1 (%2)").arg(QLatin1String(r.text), msg));
  if (code == SQLITE_TOOBIG) throw OracleError(1489, QStringLiteral("result of string concatenation is too long"));
  if (code == SQLITE_INTERRUPT) throw OracleError(1013, QStringLiteral("user requested cancel of current operation"));
  if (code == SQLITE_FULL) throw OracleError(1653, QStringLiteral("unable to extend table (disk full)"));
  if (code == SQLITE_READONLY) throw OracleError(16000, QStringLiteral("database open for read-only access"));
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
    throw OracleError(1578, QStringLiteral("ORACLE data block corrupted (the database file %1 is damaged: %2)").arg(db_->FileName(), msg));
  throw OracleError(600, QStringLiteral("internal error code, arguments: [%1]").arg(msg));
}

void SessionImpl::ExecCounted(const QString& sqliteSql) {
  CountStatement();
  Exec(sqliteSql);
}

void SessionImpl::Exec(const QString& sqliteSql) {
  QByteArray b = sqliteSql.toUtf8();
  int rc = sqlite3_exec(conn_, b.constData(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) RaiseSqlite(sqlite3_extended_errcode(conn_), sqliteSql);
}

sqlite3_stmt* SessionImpl::OwnStatement(const QString& sqliteSql) {
  if (sqlite3_stmt* st = own_.value(sqliteSql)) return st;
  const QByteArray b = sqliteSql.toUtf8();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(conn_, b.constData(), int(b.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    RaiseSqlite(sqlite3_extended_errcode(conn_), sqliteSql);
  }
  if (own_.size() >= 64) finalizeOwn();
  own_.insert(sqliteSql, st);
  return st;
}

void SessionImpl::ExecOwn(const QString& sqliteSql) {
  sqlite3_stmt* st = OwnStatement(sqliteSql);
  int rc = sqlite3_step(st);
  while (rc == SQLITE_ROW) rc = sqlite3_step(st);
  const int code = sqlite3_extended_errcode(conn_);
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) RaiseSqlite(code, sqliteSql);
}

void SessionImpl::finalizeOwn() {
  for (sqlite3_stmt* st : std::as_const(own_)) sqlite3_finalize(st);
  own_.clear();
}

void SessionImpl::EnsureTempTables() {
  int gen = db_->Cat().Generation();
  if (tempGeneration_ == gen) return;
  for (const auto& [name, ddl] : db_->Cat().TempTables(source_)) {
    QByteArray b = ddl.toUtf8();
    sqlite3_exec(conn_, b.constData(), nullptr, nullptr, nullptr);
  }
  tempGeneration_ = gen;
}

Catalog& SessionImpl::Cat() { return db_->Cat(); }

// ---------------------------------------------------------------- transactions

void SessionImpl::StartTransaction() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  checkOpen();
  readAll();
  if (InTransaction()) throw EDatabaseError(QStringLiteral("A transaction is already active"));
  explicit_ = true;
  pendingBegin_ = true;
}

void SessionImpl::EnsureBegun(const QString& object) {
  if (!pendingBegin_) return;
  // BEGIN IMMEDIATE takes the write lock before anything is read, so it waits
  // for another writer (the busy timeout) instead of failing at once as a
  // transaction that has read would when it comes to write.
  if (sqlite3_get_autocommit(conn_) && sqlite3_exec(conn_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    RaiseSqlite(sqlite3_extended_errcode(conn_), QStringLiteral("BEGIN IMMEDIATE"), QString(), object);
  assert(!sqlite3_get_autocommit(conn_) && "a begun transaction holds the write lock");
  pendingBegin_ = false;
  // The implicit rollback points opened while nothing was written yet (none
  // while a statement runs, as BeginAtomic explains).
  if (running_ > 0) return;
  for (int id = materialized_ + 1; id <= savepoints_; ++id) ExecOwn(QStringLiteral("SAVEPOINT qv_atomic_%1").arg(id));
  materialized_ = savepoints_;
}

void SessionImpl::Commit() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  checkOpen();
  readAll();
  if (!sqlite3_get_autocommit(conn_)) ExecCounted(QStringLiteral("COMMIT"));
  explicit_ = false;
  pendingBegin_ = false;
  ++ended_;
}

void SessionImpl::Rollback() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  checkOpen();
  readAll();
  if (!sqlite3_get_autocommit(conn_)) ExecCounted(QStringLiteral("ROLLBACK"));
  explicit_ = false;
  pendingBegin_ = false;
  ++ended_;
}

bool SessionImpl::InTransaction() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (!open_) return false;
  return explicit_ || (savepoints_ == 0 && !sqlite3_get_autocommit(conn_));
}

int SessionImpl::BeginAtomic() {
  int id = ++savepoints_;
  // Before the transaction's first write there is nothing to undo: the
  // savepoint is made when the write lock is taken. A statement run inside
  // one that is running (a routine's or row hook's SQL) makes none: SQLite
  // cannot take one back while the outer statement runs, and the outer
  // statement's own rollback point covers what the inner one writes (SQLite
  // undoes a failed statement's own writes itself).
  if (!pendingBegin_ && running_ == 0) {
    ExecOwn(QStringLiteral("SAVEPOINT qv_atomic_%1").arg(id));
    materialized_ = id;
  }
  return id;
}

void SessionImpl::EndAtomic(int id, bool ok) {
  // Rollback points end innermost first, so the depth never goes below zero.
  assert(id > 0 && id == savepoints_);
  --savepoints_;
  if (id > materialized_) return;  // never made: nothing was written inside
  materialized_ = id - 1;
  if (ok) {
    ExecOwn(QStringLiteral("RELEASE qv_atomic_%1").arg(id));
  } else {
    QByteArray b = QStringLiteral("ROLLBACK TO qv_atomic_%1; RELEASE qv_atomic_%1").arg(id).toUtf8();
    sqlite3_exec(conn_, b.constData(), nullptr, nullptr, nullptr);
  }
}

void SessionImpl::BeginImplicitTransaction() {
  implicitBlock_ = true;
  pendingBegin_ = true;
}

bool SessionImpl::Idle() const {
  return !explicit_ && !implicitBlock_ && savepoints_ == 0 && sqlite3_get_autocommit(conn_);
}

void SessionImpl::EndImplicitTransaction(bool ok) {
  implicitBlock_ = false;
  pendingBegin_ = false;
  materialized_ = 0;
  if (sqlite3_get_autocommit(conn_)) return;
  CountStatement();
  if (!ok) {
    sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
    return;
  }
  try {
    Exec(QStringLiteral("COMMIT"));
  } catch (...) {
    sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void SessionImpl::restartAfterCommit() {
  // The work after a COMMIT inside a block or statement is a new transaction:
  // within a transaction of the caller or a block's own, it takes the write
  // lock again at its first write; inside a lone statement its implicit
  // rollback points begin again here.
  if (explicit_ || implicitBlock_) {
    pendingBegin_ = true;
    materialized_ = 0;
    return;
  }
  for (int id = 1; id <= savepoints_; ++id) ExecOwn(QStringLiteral("SAVEPOINT qv_atomic_%1").arg(id));
  materialized_ = savepoints_;
}

void SessionImpl::CommitWork() {
  pendingBegin_ = false;
  if (!sqlite3_get_autocommit(conn_)) ExecCounted(QStringLiteral("COMMIT"));
  ++ended_;
  restartAfterCommit();
}

void SessionImpl::RollbackWork() {
  pendingBegin_ = false;
  if (!sqlite3_get_autocommit(conn_)) ExecCounted(QStringLiteral("ROLLBACK"));
  ++ended_;
  restartAfterCommit();
}

// ---------------------------------------------------------------- functions' host

namespace {
// A sequence's number as stored: integers, or (files built before sequences
// counted in integers) reals such as the 1E28 of a default MAXVALUE, which
// come to the ends of the 64-bit range.
std::int64_t storedInteger(sqlite3_stmt* st, int col) {
  if (sqlite3_column_type(st, col) == SQLITE_INTEGER) return sqlite3_column_int64(st, col);
  double d = sqlite3_column_double(st, col);
  if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return std::int64_t(std::llround(d));
}
}  // namespace

Variant SessionImpl::NextVal(const QString& seq) {
  if (running_ == 0) CountStatement();  // a block's own read of the sequence
  // Both statements are the connection's own, prepared once: a box takes
  // a sequence value or two, and preparing them was most of the cost.
  const QByteArray n = seq.toUtf8();
  std::int64_t last = 0, inc = 1, minv = 1, maxv = std::numeric_limits<std::int64_t>::max();
  bool cycle = false, found = false;
  sqlite3_stmt* st =
      OwnStatement(QStringLiteral("SELECT LAST_VALUE, INCREMENT_BY, MIN_VALUE, MAX_VALUE, CYCLE_FLAG FROM \"SYS.SEQUENCES\" WHERE NAME = ?1"));
  sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(st) == SQLITE_ROW) {
    found = true;
    last = storedInteger(st, 0);
    inc = storedInteger(st, 1);
    minv = storedInteger(st, 2);
    maxv = storedInteger(st, 3);
    const unsigned char* c = sqlite3_column_text(st, 4);
    cycle = c && c[0] == 'Y';
  }
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (!found) throw OracleError(2289, QStringLiteral("sequence does not exist: %1").arg(seq));
  EnsureBegun(seq);
  std::int64_t handed;
  if (db_->LastHandedOut(seq, handed) && (inc > 0 ? handed > last : handed < last)) last = handed;
  // Exact integers: a value past the 64-bit range counts as past MAXVALUE (or
  // MINVALUE), never as a rounded repeat of the last one.
  std::int64_t next;
  bool beyond = __builtin_add_overflow(last, inc, &next) || next > maxv || next < minv;
  if (beyond) {
    if (!cycle)
      throw OracleError(8004, QStringLiteral("sequence %1.NEXTVAL %2 and cannot be instantiated")
                                  .arg(seq, inc > 0 ? QStringLiteral("exceeds MAXVALUE") : QStringLiteral("goes below MINVALUE")));
    next = inc > 0 ? minv : maxv;
  }
  st = OwnStatement(QStringLiteral("UPDATE \"SYS.SEQUENCES\" SET LAST_VALUE = ?1 WHERE NAME = ?2"));
  sqlite3_bind_int64(st, 1, next);
  sqlite3_bind_text(st, 2, n.constData(), int(n.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  const int code = sqlite3_extended_errcode(conn_);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (rc != SQLITE_DONE) RaiseSqlite(code, QStringLiteral("NEXTVAL"), QString(), seq);
  db_->RecordHandedOut(seq, next);
  Variant v{next};
  currval_[seq] = v;
  return v;
}

Variant SessionImpl::CurrVal(const QString& seq) {
  auto it = currval_.find(seq);
  if (it == currval_.end())
    throw OracleError(8002, QStringLiteral("sequence %1.CURRVAL is not yet defined in this session").arg(seq));
  return it->second;
}

const RoutineDef& SessionImpl::startCall(int id, std::vector<Variant>& args) {
  const RoutineDef& def = RoutineRegistry::Instance().At(id);
  QString failure = db_->RoutineFailure(def.name);
  if (!failure.isEmpty()) throw OracleError::FromMessage(failure);
  for (size_t i = 0; i < def.params.size() && i < args.size(); ++i)
    if (args[i].IsClear() && def.params[i].hasDefault) args[i] = def.params[i].defaultValue;
  args.resize(def.params.size());
  return def;
}

Variant SessionImpl::CallRoutine(int id, std::vector<Variant>& args) {
  const RoutineDef& def = startCall(id, args);
  // Its rows are read with FROM TABLE(...), never as one value.
  if (def.IsTableFunction())
    throw OracleError(932, QStringLiteral("inconsistent datatypes: expected a value got the rows of %1").arg(def.name));
  Nested nested(*this);
  return def.body(*this, args);
}

Variant SessionImpl::ContextValue(const QString& ns, const QString& name) {
  if (ns != u"USERENV") return Variant::Null();
  return UserEnv(name, user_, schema_, internal_, QFileInfo(db_->FileName()).baseName(),
                 std::int64_t(reinterpret_cast<quintptr>(this) % 1000000));
}

Variant UserEnv(const QString& name, const QString& user, const QString& schema, bool internal, const QString& database,
                std::int64_t sessionId) {
  if (name == u"SESSION_USER" || name == u"CURRENT_USER") return Variant(user);
  if (name == u"CURRENT_SCHEMA") return Variant(schema);
  if (name == u"LANGUAGE") return Variant(QStringLiteral("AMERICAN_AMERICA.AL32UTF8"));
  if (name == u"TERMINAL" || name == u"HOST") return Variant(QSysInfo::machineHostName().toUpper());
  if (name == u"OS_USER") return Variant(qEnvironmentVariable("USER"));
  if (name == u"SESSIONID" || name == u"SID") return Variant(sessionId);
  if (name == u"DB_NAME" || name == u"INSTANCE_NAME") return Variant(database.toUpper());
  if (name == u"ISDBA") return Variant(internal ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
  return Variant::Null();
}

// ---------------------------------------------------------------- statements

namespace {
// The day and the time of day of the last date read in a column, as their
// texts and their numbers.
struct DayMemo {
  unsigned char text[10];
  TDateTime day = 0;
  bool known = false;
  std::uint64_t timeText = 0;  // "HH:MM:SS", as its eight bytes
  double time = 0;
  bool timeKnown = false;
};

// Whether the eight bytes at `t` hold digits where `digits` has 0xFF and the
// bytes of `form` elsewhere: eight bytes at a time, not one by one.
bool matchesForm(const unsigned char* t, std::uint64_t digits, std::uint64_t form) {
  std::uint64_t w;
  std::memcpy(&w, t, sizeof w);
  const std::uint64_t threes = 0x3030303030303030ull & digits, high = 0xF0F0F0F0F0F0F0F0ull & digits;
  // A digit is 0x30 to 0x39: its high half 3, and still 3 after adding 6 (which
  // carries into no other byte once the high half is 3).
  return (w & ~digits) == (form & ~digits) && (w & high) == threes &&
         ((w + (0x0606060606060606ull & digits)) & high) == threes;
}

// The form the engine writes dates in, "YYYY-MM-DD HH:MM:SS", read without the
// general parser, the day's number and the time's kept from the row before
// when they are the same (rows of one day tend to follow each other, and dates
// without a time all have the same); the value is the one ora::ParseIso gives.
// False for any other form, which goes to ParseIso.
bool readEngineDate(const unsigned char* t, int n, DayMemo& memo, TDateTime& dt) {
  // "YYYY-MM-", "DD HH:MM" and, overlapping, "HH:MM:SS" (bytes in memory order).
  static_assert(std::endian::native == std::endian::little);
  if (n != 19 || !matchesForm(t, 0x00FFFF00FFFFFFFFull, 0x2D00002D00000000ull) ||
      !matchesForm(t + 8, 0xFFFF00FFFF00FFFFull, 0x00003A0000200000ull) ||
      !matchesForm(t + 11, 0xFFFF00FFFF00FFFFull, 0x00003A00003A0000ull))
    return false;
  const auto two = [t](int i) { return (t[i] - '0') * 10 + (t[i + 1] - '0'); };
  if (!memo.known || std::memcmp(memo.text, t, sizeof memo.text) != 0) {
    TDateTime day;
    if (!TryEncodeDate(two(0) * 100 + two(2), two(5), two(8), day)) return false;
    std::memcpy(memo.text, t, sizeof memo.text);
    memo.day = day;
    memo.known = true;
  }
  std::uint64_t timeText;
  std::memcpy(&timeText, t + 11, sizeof timeText);
  if (!memo.timeKnown || memo.timeText != timeText) {
    const int hour = two(11), minute = two(14), second = two(17);
    if (hour > 23 || minute > 59 || second > 59) return false;
    // As TryEncodeTime and ComposeDateTime make it.
    memo.time = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0) / MSecsPerDay;
    memo.timeText = timeText;
    memo.timeKnown = true;
  }
  dt = memo.day < 0 ? memo.day - memo.time : memo.day + memo.time;
  return true;
}

// Steps a query to its end, or through `limit` rows, handing every value to
// `out` in the kind its column has (deciding the kind of a column the
// declaration leaves open from its first value); the rows read, and SQLite's
// last answer in `rc` (SQLITE_ROW when rows are left).
template <typename Out>
size_t readRows(sqlite3_stmt* st, std::vector<Column>& columns, std::vector<bool>& decided, Out& out, int& rc,
                size_t limit = SIZE_MAX) {
  const int ncol = int(columns.size());
  size_t count = 0;
  std::vector<DayMemo> days(static_cast<size_t>(ncol));
  auto decide = [&](int i, ColumnKind kind) {
    if (!decided[size_t(i)]) {
      columns[size_t(i)].kind = kind;
      decided[size_t(i)] = true;
    }
  };
  while (count < limit && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    out.begin(ncol);
    for (int i = 0; i < ncol; ++i) {
      Column& c = columns[size_t(i)];
      // The cell read through its value: one call to the connection per cell
      // (which takes no mutex: the session's lock keeps every other thread off
      // the connection meanwhile).
      sqlite3_value* cell = sqlite3_column_value(st, i);
      switch (sqlite3_value_type(cell)) {
        case SQLITE_NULL:
          out.null();
          break;
        case SQLITE_INTEGER: {
          std::int64_t v = sqlite3_value_int64(cell);
          decide(i, ColumnKind::Float);
          // Numbers come as doubles, as the dataset layer's float fields
          // hold them, unless a double would not hold the integer exactly.
          if ((c.kind == ColumnKind::Float || c.kind == ColumnKind::BCD) && v <= kExactInDouble && v >= -kExactInDouble)
            out.real(double(v));
          else
            out.integer(v);
          break;
        }
        case SQLITE_FLOAT:
          decide(i, ColumnKind::Float);
          out.real(sqlite3_value_double(cell));
          break;
        case SQLITE_TEXT: {
          const unsigned char* t = sqlite3_value_text(cell);
          const int n = sqlite3_value_bytes(cell);
          if (c.kind == ColumnKind::DateTime || !decided[size_t(i)]) {
            TDateTime dt;
            if (readEngineDate(t, n, days[size_t(i)], dt) || ora::ParseIso(t, n, dt)) {
              decide(i, ColumnKind::DateTime);
              out.date(dt);
              break;
            }
          }
          decide(i, ColumnKind::Text);
          // Never cut what was read: a longer text widens its column (its
          // length in characters is never more than its length in bytes).
          if (c.kind == ColumnKind::Text && n > c.size)
            c.size = std::max(c.size, int(QString::fromUtf8(reinterpret_cast<const char*>(t), n).size()));
          if (c.kind == ColumnKind::Float || c.kind == ColumnKind::BCD || c.kind == ColumnKind::Integer)
            out.text(t, n);  // a text in a numeric column (written by another program)
          else if (n == 0)
            out.null();
          else
            out.text(t, n);
          break;
        }
        case SQLITE_BLOB:
          decide(i, ColumnKind::Blob);
          out.bytes(sqlite3_value_blob(cell), sqlite3_value_bytes(cell));
          break;
      }
    }
    out.end();
    ++count;
  }
  return count;
}
}  // namespace

namespace {
// Chunks of packed rows freed by results that closed, kept for the next ones
// of the process: a large query opened again writes into memory that is
// already mapped instead of faulting in fresh pages. At most kKeep chunks of
// each of the two sizes (about 17 MB in all); others go back to the heap.
class ChunkPool {
 public:
  static ChunkPool& Instance() {
    // Never destroyed: a result may be freed by a static's destructor.
    static ChunkPool* pool = new ChunkPool;
    return *pool;
  }
  // `kind` 0: chunks of cells, 1: chunks of text, each of one fixed size.
  void* Take(int kind, size_t size) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      std::vector<void*>& spare = spare_[kind];
      if (!spare.empty()) {
        void* p = spare.back();
        spare.pop_back();
        return p;
      }
    }
    return ::operator new(size);
  }
  void Give(int kind, void* p) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      std::vector<void*>& spare = spare_[kind];
      if (spare.size() < kKeep) {
        spare.push_back(p);
        return;
      }
    }
    ::operator delete(p);
  }

 private:
  static constexpr size_t kKeep = 32;
  std::mutex mu_;
  std::vector<void*> spare_[2];
};

constexpr int kCellPool = 0, kTextPool = 1;
}  // namespace

RowBlock::~RowBlock() {
  ChunkPool& pool = ChunkPool::Instance();
  chunks_.forEach([&pool](const Cells& c) { pool.Give(kCellPool, c.bits); });
  texts_.forEach([&pool](const Text& t) {
    if (t.size == kTextChunkBytes) pool.Give(kTextPool, t.data);
    else ::operator delete(t.data);
  });
}

void RowBlock::newCells() {
  void* p = ChunkPool::Instance().Take(kCellPool, kCellsPerChunk * (sizeof(std::uint64_t) + sizeof(Kind)));
  auto* bits = static_cast<std::uint64_t*>(p);
  chunks_.push_back({bits, reinterpret_cast<Kind*>(bits + kCellsPerChunk)});
}

bool RowBlock::IsNull(int row, int column) const {
  const size_t i = size_t(row) * size_t(columns_) + size_t(column);
  return chunks_[i >> kCellShift].kinds[i & (kCellsPerChunk - 1)] == Kind::Null;
}

bool RowBlock::SameValue(int row, int column, const RowBlock& other, int otherRow, int otherColumn) const {
  const size_t i = size_t(row) * size_t(columns_) + size_t(column);
  const size_t j = size_t(otherRow) * size_t(other.columns_) + size_t(otherColumn);
  const Cells& a = chunks_[i >> kCellShift];
  const Cells& b = other.chunks_[j >> kCellShift];
  const size_t ai = i & (kCellsPerChunk - 1), bi = j & (kCellsPerChunk - 1);
  const Kind kind = a.kinds[ai];
  if (kind != b.kinds[bi]) return false;
  switch (kind) {
    case Kind::Null: return true;
    case Kind::Integer: return a.bits[ai] == b.bits[bi];
    case Kind::Double:
    case Kind::Date: {
      double x, y;
      std::memcpy(&x, &a.bits[ai], sizeof x);
      std::memcpy(&y, &b.bits[bi], sizeof y);
      return x == y;
    }
    case Kind::Text:
    case Kind::Bytes:
    case Kind::Decimal: {
      const char* p = texts_[size_t(a.bits[ai] >> 32)].data + (a.bits[ai] & 0xFFFFFFFFu);
      const char* q = other.texts_[size_t(b.bits[bi] >> 32)].data + (b.bits[bi] & 0xFFFFFFFFu);
      std::uint32_t n, m;
      std::memcpy(&n, p, sizeof n);
      std::memcpy(&m, q, sizeof m);
      if (n == m && std::memcmp(p + sizeof n, q + sizeof m, n) == 0) return true;
      // Bytes that are not UTF-8 may still read as the same text.
      return kind == Kind::Text && Value(row, column).AsString() == other.Value(otherRow, otherColumn).AsString();
    }
  }
  return false;
}

Variant RowBlock::Value(int row, int column) const {
  const size_t i = size_t(row) * size_t(columns_) + size_t(column);
  const Cells& c = chunks_[i >> kCellShift];
  const size_t at = i & (kCellsPerChunk - 1);
  const std::uint64_t bits = c.bits[at];
  switch (c.kinds[at]) {
    case Kind::Null: return Variant::Null();
    case Kind::Integer: return Variant(std::int64_t(bits));
    case Kind::Double:
    case Kind::Date: {
      double v;
      std::memcpy(&v, &bits, sizeof v);
      return c.kinds[at] == Kind::Date ? Variant::FromDate(v) : Variant(v);
    }
    case Kind::Text:
    case Kind::Bytes:
    case Kind::Decimal: {
      const char* p = texts_[size_t(bits >> 32)].data + (bits & 0xFFFFFFFFu);
      std::uint32_t n;
      std::memcpy(&n, p, sizeof n);
      if (c.kinds[at] == Kind::Text) return Variant(QString::fromUtf8(p + sizeof n, qsizetype(n)));
      if (c.kinds[at] == Kind::Decimal) return Variant::FromDecimal(QString::fromLatin1(p + sizeof n, qsizetype(n)));
      return Variant::FromBytes(QByteArray(p + sizeof n, qsizetype(n)));
    }
  }
  return Variant::Null();
}

std::vector<Variant> RowBlock::Row(int row) const {
  std::vector<Variant> values;
  values.reserve(size_t(columns_));
  for (int i = 0; i < columns_; ++i) values.push_back(Value(row, i));
  return values;
}

void RowBlock::AddDouble(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof v);
  add(Kind::Double, bits);
}

void RowBlock::AddDate(TDateTime v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof v);
  add(Kind::Date, bits);
}

void RowBlock::addBytes(Kind kind, const void* data, int bytes) {
  const std::uint32_t n = std::uint32_t(bytes);
  const size_t need = sizeof n + n;
  if (texts_.empty() || texts_.back().size - textUsed_ < need) {
    // A value too large for a chunk gets one of its own size.
    if (need > kTextChunkBytes) texts_.push_back({static_cast<char*>(::operator new(need)), need});
    else texts_.push_back({static_cast<char*>(ChunkPool::Instance().Take(kTextPool, kTextChunkBytes)), kTextChunkBytes});
    textUsed_ = 0;
  }
  char* p = texts_.back().data + textUsed_;
  add(kind, (std::uint64_t(texts_.size() - 1) << 32) | textUsed_);
  std::memcpy(p, &n, sizeof n);
  if (n > 0) std::memcpy(p + sizeof n, data, n);
  textUsed_ += need;
}

void RowBlock::AddText(const char* utf8, int bytes) { addBytes(Kind::Text, utf8, bytes); }
void RowBlock::AddBytes(const void* data, int bytes) { addBytes(Kind::Bytes, data, bytes); }
void RowBlock::AddDecimal(const char* plain, int bytes) { addBytes(Kind::Decimal, plain, bytes); }

void RowBlock::AddValue(const Variant& v) {
  if (v.IsClear()) return AddNull();
  if (v.IsOrdinal()) return AddInteger(v.AsInt64());
  if (v.Type() == VarType::Boolean) return AddInteger(v.AsBoolean() ? 1 : 0);
  if (v.IsFloat()) return AddDouble(v.AsDouble());
  if (v.Type() == VarType::Date) return AddDate(v.AsDateTime());
  if (v.IsDecimal()) {
    const QByteArray b = v.DecimalText().toLatin1();
    return AddDecimal(b.constData(), int(b.size()));
  }
  if (v.IsBytes()) {
    const QByteArray b = v.AsBytes();
    return AddBytes(b.constData(), int(b.size()));
  }
  const QByteArray b = v.AsString().toUtf8();
  AddText(b.constData(), int(b.size()));
}

ResultRows::ResultRows(std::initializer_list<std::vector<Variant>> rows) {
  for (const auto& row : rows) push_back(row);
}

Variant ResultRows::Row::at(size_t column) const {
  if (column >= size()) throw std::out_of_range("row column");
  return (*this)[column];
}

ResultRows::Row ResultRows::at(size_t row) const {
  if (row >= size()) throw std::out_of_range("result row");
  return (*this)[row];
}

ResultRows::operator std::vector<std::vector<Variant>>() const {
  std::vector<std::vector<Variant>> rows;
  rows.reserve(size());
  for (size_t i = 0; i < size(); ++i) rows.push_back(block_->Row(int(i)));
  return rows;
}

RowBlock& ResultRows::Fill(int columns) {
  if (!block_) block_ = std::make_shared<RowBlock>(columns);
  return *block_;
}

void ResultRows::push_back(const std::vector<Variant>& row) {
  RowBlock& b = Fill(int(row.size()));
  if (size_t(b.ColumnCount()) != row.size())
    throw OracleError(600, QStringLiteral("internal error code, arguments: [rows of %1 and %2 columns]")
                               .arg(b.ColumnCount())
                               .arg(row.size()));
  for (const Variant& v : row) b.AddValue(v);
}

SqliteRowSource::SqliteRowSource(SessionImpl& session, sqlite3_stmt* st, bool owned, bool* inUse, bool wasInUse,
                                 std::shared_ptr<RowBlock> block, std::vector<Column> columns, QString sql)
    : session_(&session), st_(st), owned_(owned), inUse_(inUse), wasInUse_(wasInUse), block_(std::move(block)),
      columns_(std::move(columns)), decided_(columns_.size(), true), sql_(std::move(sql)), rows_(block_->RowCount()) {
  session.reading_.push_back(this);
}

SqliteRowSource::~SqliteRowSource() {
  if (done_) return;
  std::lock_guard<std::recursive_mutex> lock(session_->mu_);
  finish();
}

int SqliteRowSource::Fetch(int rows) {
  if (!done_) {
    SessionImpl::Nested nested(*session_);
    read(rows);
  }
  if (failed_) {
    std::exception_ptr e = std::move(failed_);
    failed_ = nullptr;
    std::rethrow_exception(e);
  }
  return rows_;
}

void SqliteRowSource::ReadRest() {
  if (done_) return;
  SessionImpl::Nested nested(*session_);
  read(-1);
}

void SqliteRowSource::read(int rows) {
  if (done_ || rows == 0) return;
  // A source still reading is one its own session knows, and ends before it closes.
  assert(std::find(session_->reading_.begin(), session_->reading_.end(), this) != session_->reading_.end());
  PackedRows out{*block_};
  int rc = SQLITE_DONE;
  try {
    SessionImpl::Running running(*session_);
    readRows(st_, columns_, decided_, out, rc, rows < 0 ? SIZE_MAX : size_t(rows));
    rows_ = block_->RowCount();
    if (session_->pending_ || (rc != SQLITE_ROW && rc != SQLITE_DONE)) {
      const int ext = sqlite3_extended_errcode(session_->conn_);
      const QString msg = QString::fromUtf8(sqlite3_errmsg(session_->conn_));
      finish();
      session_->RaiseSqlite(ext, sql_, msg);
    }
  } catch (...) {
    // The rows read stay; the failure is the reader's, raised once.
    if (!done_) finish();
    failed_ = std::current_exception();
    return;
  }
  if (rc == SQLITE_DONE) finish();
}

void SqliteRowSource::finish() {
  rows_ = block_->RowCount();
  if (owned_) sqlite3_finalize(st_);
  else sqlite3_reset(st_);
  if (inUse_) *inUse_ = wasInUse_;
  auto& reading = session_->reading_;
  reading.erase(std::remove(reading.begin(), reading.end(), this), reading.end());
  done_ = true;
}

void SessionImpl::readAll() {
  // A source leaves the list as it ends.
  while (!reading_.empty()) reading_.back()->ReadRest();
}

void SessionImpl::RunPrepared(Prepared& p, const std::function<Variant(const QString&)>& bindValue, Result& result,
                              bool packed) {
  // One statement of the system's sent to the file; those run inside a
  // running statement (routines and row hooks per row) are its own work.
  if (running_ == 0) CountStatement();
  EnsureTempTables();
  // DML on a table with row hooks: its row triggers are in place, and the
  // statement is atomic with what the hooks write.
  const RoutineRegistry& registry = RoutineRegistry::Instance();
  if (const int g = registry.RowHookGeneration(); p.hookGeneration != g) {
    p.hooked = p.tr.dml && registry.HasRowHooks(p.tr.target);
    p.hookGeneration = g;
  }
  const bool hooked = p.hooked;
  if (hooked) ensureRowHooks(p.tr.target);
  ensureTableFunctions(p.tr.tableFunctions);
  sqlite3_stmt* st = nullptr;
  bool owned = false;
  if (!p.inUse && p.stmt) {
    st = p.stmt;
  } else {
    if (CompileObserver observe = compileObserver) observe(p.tr.sql);
    QByteArray sqlText = p.tr.sql.toUtf8();
    int rc = sqlite3_prepare_v3(conn_, sqlText.constData(), int(sqlText.size()), p.inUse ? 0 : SQLITE_PREPARE_PERSISTENT, &st,
                                nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(st);
      RaiseSqlite(sqlite3_extended_errcode(conn_), p.tr.sql);
    }
    if (!p.inUse) p.stmt = st;
    else owned = true;
  }
  struct Use {
    Prepared& p;
    sqlite3_stmt* st;
    bool owned;
    bool prev;
    bool large = false;
    bool handedOver = false;  // a row source reads the rest and ends the statement
    ~Use() {
      if (handedOver) return;
      // Every parameter is bound again on the next run, so the bindings are
      // cleared only to free the copy of a large text or blob.
      if (owned) sqlite3_finalize(st);
      else sqlite3_reset(st);
      if (!owned && large) sqlite3_clear_bindings(st);
      p.inUse = prev;
    }
  } use{p, st, owned, p.inUse};
  p.inUse = true;

  for (int i = 0; i < p.tr.params.size(); ++i) {
    const Variant v = bindValue(p.tr.params[i]);
    use.large = use.large || v.IsBytes() || (v.IsString() && v.AsString().size() > 4096);
    ora::Bind(st, i + 1, v);
  }

  // A kept statement's column count is read once (its columns are kept too).
  if (!owned && p.columnCount < 0) p.columnCount = sqlite3_column_count(st);
  const int ncol = owned ? sqlite3_column_count(st) : p.columnCount;
  const bool query = ncol > 0;
  if (query && (!p.columnsReady || owned)) {
    std::vector<Column> cols(static_cast<size_t>(ncol));
    std::vector<bool> known(static_cast<size_t>(ncol), false);
    for (int i = 0; i < ncol; ++i) {
      Column& c = cols[size_t(i)];
      c.name = QString::fromUtf8(sqlite3_column_name(st, i));
      const char* decl = sqlite3_column_decltype(st, i);
      if (decl) {
        c.kind = KindOfType(QString::fromUtf8(decl), &c.size, &c.precision, &c.scale);
        known[size_t(i)] = true;
      } else {
        // A computed column: its kind and, for text, Oracle's maximum length
        // where the tree tells them, else VARCHAR2(4000), never the length of
        // the values it happens to hold.
        auto h = p.tr.hints.find(c.name);
        if (h != p.tr.hints.end()) {
          c.kind = h->kind;
          known[size_t(i)] = true;
          if (c.kind == ColumnKind::Text) c.size = h->size > 0 ? h->size : 4000;
        } else {
          c.size = 4000;
        }
      }
    }
    if (!owned) {
      p.columns = cols;
      p.kindKnown = known;
      p.columnsReady = true;
    } else {
      result.columns = cols;
    }
  }
  if (pendingBegin_ && (p.tr.dml || p.tr.callsRoutines || p.tr.forUpdate)) EnsureBegun(p.tr.target);
  int atomic = 0;
  if (p.tr.callsRoutines || hooked) atomic = BeginAtomic();
  if (query) {
    if (!owned) result.columns = p.columns;
    static const std::vector<bool> none;
    const std::vector<bool>& known = owned ? none : p.kindKnown;
    std::vector<bool> decided(static_cast<size_t>(ncol));
    for (int i = 0; i < ncol; ++i) decided[size_t(i)] = i < int(known.size()) && known[size_t(i)];
    int rc = SQLITE_DONE;
    if (packed && !p.tr.dml) {
      result.packed = std::make_shared<RowBlock>(ncol);
      PackedRows rows{*result.packed};
      // A plain query (nothing it calls writes, locks or keeps a rollback
      // point open) is read a page at a time as its reader advances, once
      // its first page has decided every column's kind.
      const bool paged = depth_ == 1 && !p.tr.forUpdate && !p.tr.callsRoutines && p.tr.tableFunctions.empty() &&
                         p.tr.target.isEmpty() && !hooked && atomic == 0;
      Running running(*this);
      readRows(st, result.columns, decided, rows, rc, paged ? size_t(SqliteRowSource::kPageRows) : SIZE_MAX);
      if (rc == SQLITE_ROW && !pending_) {
        if (std::find(decided.begin(), decided.end(), false) == decided.end()) {
          result.more = std::make_shared<SqliteRowSource>(*this, st, owned, owned ? nullptr : &p.inUse, use.prev,
                                                          result.packed, result.columns, p.tr.sql);
          use.handedOver = true;
          rc = SQLITE_DONE;
        } else {
          readRows(st, result.columns, decided, rows, rc);
        }
      }
    } else {
      PackedRows rows{result.rows.Fill(ncol)};
      Running running(*this);
      readRows(st, result.columns, decided, rows, rc);
    }
    if (rc != SQLITE_DONE) {
      int ext = sqlite3_extended_errcode(conn_);
      QString msg = QString::fromUtf8(sqlite3_errmsg(conn_));
      if (atomic) EndAtomic(atomic, false);
      RaiseSqlite(ext, p.tr.sql, msg, p.tr.target);
    }
    if (p.tr.dml) {
      result.rowsAffected = sqlite3_changes64(conn_);
      // DML ... RETURNING: the values go to the output binds; no result set.
      if (!result.rows.empty())
        for (int i = 0; i < p.tr.returningInto.size() && i < ncol; ++i)
          result.outputs.push_back({p.tr.returningInto[i], result.rows.front()[size_t(i)], true});
    }
  } else {
    int rc;
    {
      Running running(*this);
      rc = sqlite3_step(st);
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      int ext = sqlite3_extended_errcode(conn_);
      QString msg = QString::fromUtf8(sqlite3_errmsg(conn_));
      if (atomic) EndAtomic(atomic, false);
      RaiseSqlite(ext, p.tr.sql, msg, p.tr.target);
    }
    result.rowsAffected = p.tr.dml ? sqlite3_changes64(conn_) : 0;
  }
  if (pending_) {
    if (atomic) EndAtomic(atomic, false);
    RaiseSqlite(SQLITE_ERROR, p.tr.sql);
  }
  if (atomic) EndAtomic(atomic, true);
}

Result SessionImpl::Execute(const QString& sql, const Binds& binds) { return execute(sql, binds, false); }
Result SessionImpl::ExecutePacked(const QString& sql, const Binds& binds) { return execute(sql, binds, true); }

Result SessionImpl::execute(const QString& sql, const Binds& binds, bool packed) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  checkOpen();
  assert(conn_ && depth_ >= 0 && "an open session has its connection");
  if (depth_ == 0) {
    readAll();
    if (OnStatement) OnStatement(sql, binds);
    SetStatementTime();
    pending_ = nullptr;
    workSpent_ = 0;
  }
  Nested nested(*this);
  return ExecuteText(*this, sql, binds, packed);
}

namespace {
Variant lookupBind(const Binds& binds, const QString& name, int position) {
  for (const auto& b : binds) {
    QStringView n = b.name;
    if (n.startsWith(u':')) n = n.mid(1);
    // Names of another length never match (case folding keeps the length).
    if (n.size() == name.size() && n.compare(name, Qt::CaseInsensitive) == 0) return b.value;
  }
  if (position >= 0 && position < int(binds.size()) && binds[size_t(position)].name.isEmpty()) return binds[size_t(position)].value;
  throw OracleError(1008, QStringLiteral("not all variables bound"));
}
}  // namespace

// ---------------------------------------------------------------- preparing, for both storages

Translator::Context SessionCore::TranslatorContext(const std::function<QString(const QStringList&)>& variables,
                                                   const std::function<QString(const QStringList&)>& types) {
  Translator::Context c;
  c.catalog = &Cat();
  c.source = &Source();
  c.dialect = dialect_;
  c.schema = schema_;
  c.internal = internal_;
  c.variable = variables;
  c.variableType = types;
  return c;
}

std::shared_ptr<Prepared> SessionCore::PrepareSql(const QString& key, const sql::Stmt& stmt,
                                                  const std::function<QString(const QStringList&)>& variables,
                                                  const std::function<QString(const QStringList&)>& types) {
  const int gen = Cat().Generation();
  if (!key.isEmpty()) {
    auto it = statements_.find(key);
    if (it != statements_.end() && it.value()->generation == gen) return it.value();
  }
  // A private table another connection made since is made here before the
  // statement is read against it.
  EnsureTempTables();
  auto p = std::make_shared<Prepared>();
  p->tr = Translator(TranslatorContext(variables, types)).Statement(stmt);
  p->generation = gen;
  if (!key.isEmpty()) {
    if (statements_.size() > 2000) statements_.clear();
    statements_.insert(key, p);
  }
  return p;
}

std::shared_ptr<Prepared> SessionCore::KeptStatement(const QString& text) {
  auto it = statements_.find(text);
  if (it != statements_.end() && it.value()->generation == Cat().Generation()) return it.value();
  return nullptr;
}

Result ExecuteText(SessionCore& s, const QString& sqlText, const Binds& binds, bool packed, std::shared_ptr<Prepared> kept) {
  Result result;
  std::shared_ptr<Prepared> p = kept ? std::move(kept) : s.KeptStatement(sqlText);
  if (p) {
  } else if (s.BlockCache().contains(sqlText)) {
    // A block run before: its program is kept by its text.
    RunBlock(s, sqlText, binds, result);
    return result;
  } else {
    std::vector<Token> tokens = Tokenize(sqlText);
    if (tokens.size() <= 1) throw OracleError(900, QStringLiteral("invalid SQL statement"));
    if (sql::LooksLikeBlock(tokens)) {
      RunBlock(s, sqlText, binds, result);
      return result;
    }
    sql::Parser parser(std::move(tokens));
    sql::StmtP stmt = parser.ParseStatement();
    switch (stmt->kind) {
      case sql::SK::Select:
      case sql::SK::Insert:
      case sql::SK::Update:
      case sql::SK::Delete:
        p = s.PrepareSql(sqlText, *stmt, {});
        break;
      case sql::SK::Call: {
        RunBlock(s, QStringLiteral("BEGIN ") + sqlText.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 1) +
                            (sqlText.trimmed().endsWith(u';') ? QString() : QStringLiteral(";")) + QStringLiteral(" END;"),
                 binds, result);
        return result;
      }
      case sql::SK::SetRole:
      case sql::SK::AlterSession:
      case sql::SK::Commit:
      case sql::SK::Rollback:
      case sql::SK::Savepoint:
      case sql::SK::LockTable:
        s.RunSessionStatement(*stmt, result);
        return result;
      default:
        s.RunDdl(*stmt, result);
        return result;
    }
  }
  int position = 0;
  s.RunPrepared(*p, [&](const QString& name) { return lookupBind(binds, name, position++); }, result, packed);
  if (p->tr.dml) {
    // DML ... RETURNING INTO hands its values back as output binds only.
    result.columns.clear();
    result.rows.clear();
  }
  return result;
}

}  // namespace engine
