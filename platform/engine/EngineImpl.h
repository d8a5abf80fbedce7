#pragma once
// The engine's insides, shared by the session, the DDL runner and the PL/SQL
// interpreter. Not for use outside platform/engine.

#include <QHash>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/engine/Catalog.h"
#include "platform/engine/Engine.h"
#include "platform/engine/OraValue.h"
#include "platform/engine/SqlFunctions.h"
#include "platform/engine/Translator.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class DatabaseImpl;
struct RoutineDef;

// One translated statement with its prepared statement on the storage: the
// SQLite statement, or what the server session keeps for it.
struct Prepared {
  Translation tr;
  sqlite3_stmt* stmt = nullptr;
  std::shared_ptr<void> server;
  bool inUse = false;
  int generation = 0;
  bool columnsReady = false;
  int columnCount = -1;
  std::vector<Column> columns;
  std::vector<bool> kindKnown;
  // Whether it writes a table with row hooks, as of a registry's generation.
  int hookGeneration = -1;
  bool hooked = false;
  bool cppHooked = false;  // one of them has only a C++ body (the server refuses it)
  // Its text names no station-private table (the server session looks once).
  bool namesNoStationTable = false;
  ~Prepared();
};

struct CacheEntry;

// What the PL/SQL interpreter and the stored routines need of a session,
// whichever storage runs it: the catalog, statements translated and run,
// rollback points, the transaction's ends and the block cache. The embedded
// file's session (SessionImpl) and the database server's implement it; the
// preparation of statements (their translation, kept by their text, and the
// context it reads with the binds' types) is written here once for both.
class SessionCore : public Session, public FunctionHost {
 public:
  virtual Catalog& Cat() = 0;
  virtual CatalogSource& Source() = 0;
  // Runs translated SQL with bind values given by name; fills `result` (a
  // query's rows packed when `packed`).
  virtual void RunPrepared(Prepared& p, const std::function<Variant(const QString&)>& bindValue, Result& result,
                           bool packed = false) = 0;
  // Runs a statement of the storage's own (rollback points) and raises on failure.
  virtual void Exec(const QString& storageSql) = 0;
  // A statement translated for this session (kept by its text when `key`
  // is given, while the catalog stays as it was translated against). PL/SQL
  // passes the bind names of its variables and their declared types.
  std::shared_ptr<Prepared> PrepareSql(const QString& key, const sql::Stmt& stmt,
                                       const std::function<QString(const QStringList&)>& variables,
                                       const std::function<QString(const QStringList&)>& types = {});
  // What the translator reads for this session: the catalog, the session's
  // dictionary and schema, the storage's dialect, PL/SQL's variables.
  Translator::Context TranslatorContext(const std::function<QString(const QStringList&)>& variables,
                                        const std::function<QString(const QStringList&)>& types = {});
  // Implicit savepoints around one statement or block.
  virtual int BeginAtomic() = 0;
  virtual void EndAtomic(int id, bool ok) = 0;
  // COMMIT / ROLLBACK as statements (inside blocks too).
  virtual void CommitWork() = 0;
  virtual void RollbackWork() = 0;
  // The transaction's first write is about to run: `object` is what it
  // writes or locks, named when another connection holds it past the timeout.
  virtual void EnsureBegun(const QString& object = QString()) = 0;
  // A block run with no transaction open is a transaction of its own.
  virtual bool Idle() const = 0;
  virtual void BeginImplicitTransaction() = 0;
  virtual void EndImplicitTransaction(bool ok) = 0;
  // One interpreted PL/SQL statement against the top-level statement's budget.
  virtual void ChargeWork() = 0;
  // Parsed blocks of this session, by their text (the interpreter's own type).
  QHash<QString, std::shared_ptr<void>>& BlockCache() { return blockCache_; }
  // The translation kept for a statement's text while the catalog stays as
  // it was translated against; null when there is none.
  std::shared_ptr<Prepared> KeptStatement(const QString& text);
  // The storage's own statements: ALTER SESSION, SET ROLE, COMMIT,
  // ROLLBACK, SAVEPOINT, LOCK TABLE; and DDL and administration.
  virtual void RunSessionStatement(const sql::Stmt& s, Result& r) = 0;
  virtual void RunDdl(const sql::Stmt& s, Result& r) = 0;

 protected:
  explicit SessionCore(Dialect dialect) : dialect_(dialect) {}
  // What only the storage can do before a statement is read against the
  // catalog: make the private tables another connection made since.
  virtual void EnsureTempTables() = 0;
  // Drops the kept translations and blocks: what they were read against
  // changed (the catalog, the current schema), or the connection closes (a
  // translation may hold the storage's prepared statement).
  void ForgetStatements() {
    blockCache_.clear();
    statements_.clear();
  }

  QString schema_;         // the session user's schema
  bool internal_ = false;  // the administrator's session (SYS)

 private:
  const Dialect dialect_;
  QHash<QString, std::shared_ptr<Prepared>> statements_;
  QHash<QString, std::shared_ptr<void>> blockCache_;
};

// One statement's text on a session, whichever storage runs it: a kept
// translation, a block, a CALL, a session statement, DDL, or a query or DML
// translated (and kept by its text) for the session.
// `kept`: the translation the caller found kept for the text already.
Result ExecuteText(SessionCore& s, const QString& sql, const Binds& binds, bool packed,
                   std::shared_ptr<Prepared> kept = nullptr);
// ALTER SESSION of the NLS settings (and the parameters accepted without
// effect); ORA-02248 for any other parameter.
void SetSessionParameter(NlsSettings& nls, const QString& param, const QString& value);

class SessionImpl;

// A plain query's rows read a page at a time from its SQLite statement, on
// the session's connection (Result::more). The session reads the rest of
// every one before it runs anything else; its statement ends with the last
// row, or when the source goes.
class SqliteRowSource final : public RowSource {
 public:
  static constexpr int kPageRows = 1024;
  SqliteRowSource(SessionImpl& session, sqlite3_stmt* st, bool owned, bool* inUse, bool wasInUse,
                  std::shared_ptr<RowBlock> block, std::vector<Column> columns, QString sql);
  ~SqliteRowSource() override;
  int Fetch(int rows) override;
  bool Done() const override { return done_; }
  // Every row left, under the session's lock; a failure waits for the reader.
  void ReadRest();

 private:
  void read(int rows);
  void finish();
  SessionImpl* session_;  // while not done: the session ends every source before it closes
  sqlite3_stmt* st_;
  bool owned_;
  bool* inUse_;  // the kept statement's mark, given back at the end
  bool wasInUse_;
  std::shared_ptr<RowBlock> block_;
  std::vector<Column> columns_;
  std::vector<bool> decided_;
  QString sql_;
  std::atomic<int> rows_{0};
  std::atomic<bool> done_{false};
  std::exception_ptr failed_;
};

class SessionImpl final : public SessionCore {
 public:
  SessionImpl(std::shared_ptr<DatabaseImpl> db, sqlite3* conn, QString user, bool internal);
  ~SessionImpl() override;

  Result Execute(const QString& sql, const Binds& binds) override;
  Result ExecutePacked(const QString& sql, const Binds& binds) override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override;
  unsigned long long TransactionsEnded() const override { return ended_.load(); }
  QString User() const override;
  QStringList EnabledRoles() const override;
  std::shared_ptr<Database> GetDatabase() const override;
  void Close() override;
  bool IsOpen() const override;
  QString Owner() const override;
  void SetOwner(const QString& owner) override;
  Variant PackageVariable(const QString& name) const override;
  void SetPackageVariable(const QString& name, const Variant& value) override;
  NlsSettings Nls() const override;
  void SetNls(const NlsSettings& nls) override;
  QString CurrentSchema() const override;

  // FunctionHost
  const NlsSettings& NlsRef() const override { return nls_; }
  // SYSDATE: read from the clock once per top-level statement, when first asked.
  TDateTime StatementTime() override;
  QString UserName() const override { return user_; }
  Variant NextVal(const QString& sequence) override;
  Variant CurrVal(const QString& sequence) override;
  Variant CallRoutine(int id, std::vector<Variant>& args) override;
  void RunRowHook(int id, const QString& event, std::vector<Variant>& values) override;
  std::vector<std::vector<Variant>> CallTableFunction(int id, std::vector<Variant>& args) override;
  Variant ContextValue(const QString& ns, const QString& name) override;
  void SetPendingError(std::exception_ptr e) override;

  // SessionCore
  Catalog& Cat() override;
  CatalogSource& Source() override { return source_; }

  // For the DDL runner, row hooks and table functions.
  sqlite3* Conn() const { return conn_; }
  DatabaseImpl& Db() const { return *db_; }
  bool Internal() const { return internal_; }
  std::recursive_mutex& Mutex() { return mu_; }
  // Runs translated SQL with bind values given by name; fills `result` (a
  // query's rows packed when `packed`).
  void RunPrepared(Prepared& p, const std::function<Variant(const QString&)>& bindValue, Result& result,
                   bool packed = false) override;
  // Runs a statement of SQLite's own (transaction control, DDL) and raises on failure.
  void Exec(const QString& sqliteSql) override;
  // The same for a commit or rollback the session is asked for: counted as sent.
  void ExecCounted(const QString& sqliteSql);
  // The engine's own fixed statements that run once or more per statement
  // (rollback points, the row-hook check), prepared once per connection.
  sqlite3_stmt* OwnStatement(const QString& sqliteSql);
  void ExecOwn(const QString& sqliteSql);
  // Implicit savepoints around one statement or block.
  int BeginAtomic() override;
  void EndAtomic(int id, bool ok) override;
  // COMMIT / ROLLBACK as statements (inside blocks too).
  void CommitWork() override;
  void RollbackWork() override;
  bool explicitTransaction() const { return explicit_; }
  // An explicit transaction takes SQLite's write lock at its first write, so
  // that until then each statement reads what others committed (Oracle's read
  // committed) and other connections may write.
  // `object` is what the statement is about to write or lock: a second writer
  // that gives up after the busy timeout names it in its ORA-00054.
  void EnsureBegun(const QString& object = QString()) override;
  // A block run with no transaction open is a transaction of its own, begun
  // the same way: at its first write (or SELECT ... FOR UPDATE), committed when
  // the block ends, rolled back when it fails.
  bool Idle() const override;
  void BeginImplicitTransaction() override;
  void EndImplicitTransaction(bool ok) override;
  [[noreturn]] void RaiseSqlite(int rc, const QString& context, const QString& message = QString(),
                                const QString& object = QString());
  void SetStatementTime();
  int Depth() const { return depth_; }
  // One level deeper while alive: a statement or routine run from inside
  // another (a routine's SQL, a row hook) on this session, under its lock.
  struct Nested {
    explicit Nested(SessionImpl& s) : lock(s.mu_), depth(s.depth_) { ++depth; }
    ~Nested() { --depth; }
    std::lock_guard<std::recursive_mutex> lock;
    int& depth;
  };
  // While alive, a statement of this session is being stepped: a routine or
  // row hook it calls runs its SQL nested inside it.
  struct Running {
    explicit Running(SessionImpl& s) : n(s.running_) { ++n; }
    ~Running() { --n; }
    int& n;
  };
  // A budget of work per top-level statement (SQLite steps in thousands plus
  // interpreted PL/SQL statements); past it the statement is cancelled with
  // ORA-01013. 0 = none. The fuzz target uses it so that no input can hang it.
  void SetWorkBudget(long long budget);
  void ChargeWork() override;

 private:
  friend class DatabaseImpl;
  friend class SqliteRowSource;
  // Reads every row still to be read of this session's queries.
  void readAll();
  std::vector<SqliteRowSource*> reading_;
  Result execute(const QString& sql, const Binds& binds, bool packed);
  void RunDdl(const sql::Stmt& s, Result& r) override;
  void RunSessionStatement(const sql::Stmt& s, Result& r) override;
  // DDL and administration: commits the open transaction (as Oracle does),
  // takes the write lock (waiting the busy timeout, then ORA-00054 naming
  // `object`), runs `work` and commits it, or rolls all of it back.
  void administer(const QString& object, const std::function<void()>& work);
  // A new user's row (ORA-01920 when the name is taken), inside administer().
  void addUser(const QString& user, const QString& password);
  void EnsureTempTables() override;
  // The row triggers that run a table's row hooks on this connection, made
  // (again) when missing or when the catalog changed since they were made.
  void ensureRowHooks(const QString& table);
  // The modules of the table functions a statement reads, on this connection.
  void ensureTableFunctions(const std::vector<int>& ids);
  // A routine about to be called: failure on request, defaults of the
  // arguments left out.
  const RoutineDef& startCall(int id, std::vector<Variant>& args);
  void checkOpen() const;
  void restartAfterCommit();
  QString qualify(const QStringList& name) const;

  std::shared_ptr<DatabaseImpl> db_;
  sqlite3* conn_ = nullptr;
  SqliteCatalogSource source_{nullptr};
  QString user_;
  QStringList roles_;
  QString owner_ = QStringLiteral("Default");
  NlsSettings nls_;
  std::map<QString, Variant> packageVars_;
  std::map<QString, Variant> currval_;
  mutable std::recursive_mutex mu_;
  QHash<QString, sqlite3_stmt*> own_;
  void finalizeOwn();
  int tempGeneration_ = 0;
  // A table's row triggers on this connection: the catalog's and the hook
  // registry's generations they were made for, the transaction ends counted
  // when they were made, and whether they are known to stay (see
  // ensureRowHooks).
  struct HookTriggers {
    int catalog = -1;
    int registry = -1;
    unsigned long long madeAt = 0;
    bool settled = false;
  };
  std::map<QString, HookTriggers> hookTriggers_;
  // hook -> the catalog generation and its table's column names
  std::map<int, std::pair<int, QStringList>> hookColumns_;
  std::set<int> tableFunctions_;  // routines whose module this connection knows
  int depth_ = 0;
  int running_ = 0;  // statements being stepped (see Running)
  int savepoints_ = 0;
  bool explicit_ = false;
  std::atomic<unsigned long long> ended_{0};
  bool pendingBegin_ = false;
  bool implicitBlock_ = false;
  int materialized_ = 0;  // implicit savepoints 1..n that exist in SQLite
  TDateTime stmtTime_ = 0;
  bool stmtTimeSet_ = false;
  long long workBudget_ = 0;
  long long workSpent_ = 0;
  std::exception_ptr pending_;
  std::atomic<bool> open_{true};
};

// The highest value each sequence of one file handed out in this process.
struct SequenceFloor {
  std::mutex mu;
  std::map<QString, std::int64_t> values;
};

// One per database file in the process (Database::Open hands out the live one),
// so that every connection of the file shares its catalog, clock, routine
// failures and sequence floor.
class DatabaseImpl final : public Database {
 public:
  DatabaseImpl(QString file, bool readOnly, std::shared_ptr<SequenceFloor> floor);
  ~DatabaseImpl() override;
  std::shared_ptr<Session> Connect(const QString& user, const QString& password) override;
  std::shared_ptr<Session> ConnectInternal() override;
  QString FileName() const override { return file_; }
  void SetClock(std::function<TDateTime()> source) override;
  TDateTime Now() const override;
  void SetRoutineFailure(const QString& routine, const QString& message) override;
  void CreateUser(const QString& user, const QString& password, const QStringList& roles) override;
  void CreateRole(const QString& role, const QString& password) override;
  void SetBusyTimeout(int milliseconds) override { busyTimeoutMs_ = milliseconds; }
  int BusyTimeout() const { return busyTimeoutMs_; }

  Catalog& Cat() { return catalog_; }
  QString RoutineFailure(const QString& routine) const;
  // Highest value each sequence handed out in this process: a rolled-back
  // NEXTVAL is never given again, as on Oracle.
  bool LastHandedOut(const QString& seq, std::int64_t& value) const;
  void RecordHandedOut(const QString& seq, std::int64_t value);
  void ForgetHandedOut(const QString& seq);
  sqlite3* OpenConnection();
  // A commit left the write-ahead log at least SQLite's checkpoint length:
  // the checkpointer copies it into the file on a connection of its own, so
  // that no committing thread waits for the copy and its syncs. False when
  // no checkpointer can run.
  bool RequestCheckpoint();
  // Closes a session's connection, never beside a running checkpoint: the
  // file's last connection copies the whole log into the file as it closes,
  // which it can only do alone.
  void CloseConnection(sqlite3* conn);
  // Checks the file holds the engine's dictionary; a file being built
  // (`build`) without one gets it. A file that is no database, a damaged one
  // and one without the dictionary that is not being built are refused
  // unchanged.
  void Bootstrap(bool build);
  bool ReadOnly() const override { return readOnly_; }

  static bool VerifyPassword(const QString& password, const QString& salt, const QString& hash, int iterations);
  static QString HashPassword(const QString& password, const QString& salt, int iterations);
  static QString NewSalt();

 private:
  // Runs `work` as DDL about `object` on an administrator's connection of its own.
  void administer(const QString& object, const std::function<void(SessionImpl&)>& work);
  // A session on `conn` (a new connection when null).
  std::shared_ptr<Session> makeSession(const QString& user, bool internal, sqlite3* conn = nullptr);
  QString file_;
  bool readOnly_ = false;
  mutable std::mutex mu_;
  std::function<TDateTime()> clock_;
  std::map<QString, QString> failures_;
  std::shared_ptr<SequenceFloor> seqFloor_;
  Catalog catalog_;
  std::atomic<int> busyTimeoutMs_{5000};
  // The checkpointer: a thread started at the first request, stopped with the
  // database object; each checkpoint on a connection opened for it.
  void checkpoints();
  std::mutex checkpointMu_;
  std::mutex checkpointRun_;  // held while a checkpoint's connection is open
  std::condition_variable checkpointWake_;
  bool checkpointWanted_ = false;
  bool checkpointStop_ = false;
  std::thread checkpointer_;
};

// Sees every SQLite text the engine is about to compile; the fuzz target checks
// translations with it. None is set in normal use.
using CompileObserver = void (*)(const QString& sqliteSql);
void SetCompileObserver(CompileObserver observer);

// Where a query's rows go as they are read, whichever storage reads them:
// packed in a block, the texts as the storage gives them (UTF-8).
struct PackedRows {
  RowBlock& block;
  void begin(int) {}
  void end() {}
  void null() { block.AddNull(); }
  void integer(std::int64_t v) { block.AddInteger(v); }
  void real(double v) { block.AddDouble(v); }
  void exact(const char* plain, int n) { block.AddDecimal(plain, n); }
  void date(TDateTime v) { block.AddDate(v); }
  void text(const unsigned char* t, int n) { block.AddText(reinterpret_cast<const char*>(t), n); }
  void bytes(const void* data, int n) { block.AddBytes(data, n); }
};

// SYS_CONTEXT('USERENV', name) of a session.
Variant UserEnv(const QString& name, const QString& user, const QString& schema, bool internal, const QString& database,
                std::int64_t sessionId);

// SessionFromHandle finds a session of either storage once registered; a
// session unregisters itself as it goes.
void RegisterSessionHandle(const std::shared_ptr<Session>& s);
void UnregisterSessionHandle(const Session* s);

// PL/SQL: runs an anonymous block on the session (PlsqlInterpreter.cpp).
void RunBlock(SessionCore& session, const QString& text, const Binds& binds, Result& result);

}  // namespace engine
