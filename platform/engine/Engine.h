#pragma once
// The ERP database server's stand-in: one SQLite file that accepts the Oracle SQL
// and PL/SQL blocks the system sends and answers as Oracle would on the points the
// system relies on.
//
// A Session is what the host hands the plug-in as its "database handle": it has
// its user, enabled roles, company and NLS settings, package variables and open
// transaction. Several sessions may work on one file side by side, and one
// session may be used from several threads at once (statement-level locking).
//
// This header is the contract the dataset layer and the stored routines build
// on; the translator, the block interpreter and the routine registry live
// behind it.

#include <QString>
#include <QStringList>
#include <atomic>
#include <bit>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"

namespace engine {

// An Oracle error: Message() is "ORA-nnnnn: text", Code() is nnnnn.
class OracleError : public EDatabaseError {
 public:
  OracleError(int code, const QString& text);
  // An error from its whole message: "ORA-nnnnn: text" keeps its code; any
  // other text becomes ORA-20000.
  static OracleError FromMessage(const QString& message);
  int Code() const noexcept { return code_; }
  const char* ClassName() const noexcept override { return "EDBEngineError"; }

 private:
  int code_;
};

// The kind a column reports to the dataset layer, from its Oracle type.
enum class ColumnKind {
  Text,      // VARCHAR2, CHAR
  Integer,   // NUMBER(p) with p <= 9, INTEGER
  Float,     // NUMBER without precision, FLOAT
  BCD,       // NUMBER(p,s) with s > 0, or p > 9
  DateTime,  // DATE, TIMESTAMP
  Memo,      // CLOB, LONG
  Blob,      // BLOB, RAW
};

struct Column {
  QString name;  // as Oracle reports it: unquoted names upper case
  ColumnKind kind = ColumnKind::Text;
  int size = 0;       // characters for text
  int precision = 0;  // NUMBER(p,s)
  int scale = 0;
};

// A bind variable: by name (":empresa" -> "empresa", case-insensitive) or by
// position (":1" -> "1"). Output binds of blocks come back in the result.
struct Bind {
  QString name;
  Variant value;  // Null for NULL; Date kind for dates; ByteArray for blobs
  bool output = false;
};
using Binds = std::vector<Bind>;

// A list whose elements never move once added (segment k holds 16 * 2^k of
// them), so that a reader may hold on to one while another thread adds more.
template <typename T>
class StableList {
 public:
  StableList() = default;
  ~StableList() {
    for (T* segment : segments_) delete[] segment;
  }
  StableList(const StableList&) = delete;
  StableList& operator=(const StableList&) = delete;
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return at(i); }
  const T& operator[](size_t i) const { return const_cast<StableList*>(this)->at(i); }
  T& back() { return at(size_ - 1); }
  const T& back() const { return (*this)[size_ - 1]; }
  void push_back(const T& v) {
    const int k = segmentOf(size_);
    if (!segments_[size_t(k)]) segments_[size_t(k)] = new T[kFirst << k];
    at(size_) = v;
    ++size_;
  }
  template <typename F>
  void forEach(F&& f) const {
    for (size_t i = 0; i < size_; ++i) f((*this)[i]);
  }

 private:
  static constexpr size_t kFirst = 16;
  static int segmentOf(size_t i) { return int(std::bit_width(i / kFirst + 1)) - 1; }
  T& at(size_t i) {
    const int k = segmentOf(i);
    return segments_[size_t(k)][i - kFirst * ((size_t(1) << k) - 1)];
  }
  T* segments_[48] = {};
  size_t size_ = 0;
};

// A query's rows kept packed, as the dataset layer holds them: the cells of
// every row (a kind byte and eight bytes of value each, row after row) and the
// texts and blobs as SQLite gave them (UTF-8, after their length), both in
// chunks of fixed size, so that keeping a row costs no allocation of its own
// and a growing result is never copied. Freed chunks are kept for the next
// results of the process, up to a bound. A value becomes a Variant only when
// it is read; each read makes its own, so a value read stays valid whatever
// happens to the block after. Rows may be added while another thread reads
// those added before (a result still being read, see RowSource).
class RowBlock {
 public:
  explicit RowBlock(int columns = 0) : columns_(columns) {}
  ~RowBlock();
  RowBlock(const RowBlock&) = delete;
  RowBlock& operator=(const RowBlock&) = delete;
  int ColumnCount() const { return columns_; }
  int RowCount() const { return columns_ > 0 ? int(cells_ / size_t(columns_)) : 0; }
  // The value as a query's row gives it (Null, Int64, Double, Decimal, Date, text, bytes).
  Variant Value(int row, int column) const;
  bool IsNull(int row, int column) const;
  std::vector<Variant> Row(int row) const;
  // Whether the cell reads as the same value of the same type as a cell of
  // `other` (two Nulls alike, numbers and dates by value, texts and bytes by
  // content), without making a Variant of either when their bits tell.
  bool SameValue(int row, int column, const RowBlock& other, int otherRow, int otherColumn) const;

  // Filling, a row's cells in column order.
  void AddNull() { add(Kind::Null, 0); }
  void AddInteger(std::int64_t v) { add(Kind::Integer, std::uint64_t(v)); }
  void AddDouble(double v);
  void AddDate(TDateTime v);
  void AddText(const char* utf8, int bytes);
  void AddBytes(const void* data, int bytes);
  // An exact decimal past a double's digits, by its plain text (Variant::FromDecimal).
  void AddDecimal(const char* plain, int bytes);
  // Any value, as the kind that holds it (an integer kind, a Boolean as 1 or
  // 0; a float kind as a double; text; bytes; a date; an exact decimal).
  void AddValue(const Variant& v);

 private:
  enum class Kind : std::uint8_t { Null, Integer, Double, Date, Text, Bytes, Decimal };
  // A chunk of cells: the values' bits (the integer, the double, or for text
  // and bytes the chunk and offset of their length and bytes), then the kinds.
  static constexpr int kCellShift = 15;
  static constexpr size_t kCellsPerChunk = size_t(1) << kCellShift;
  static constexpr size_t kTextChunkBytes = 256 * 1024;
  struct Cells {
    std::uint64_t* bits;
    Kind* kinds;
  };
  void add(Kind kind, std::uint64_t bits) {
    const size_t at = cells_ & (kCellsPerChunk - 1);
    if (at == 0) newCells();
    chunks_.back().bits[at] = bits;
    chunks_.back().kinds[at] = kind;
    ++cells_;
  }
  void newCells();
  void addBytes(Kind kind, const void* data, int bytes);
  int columns_ = 0;
  size_t cells_ = 0;
  StableList<Cells> chunks_;
  struct Text {
    char* data;
    size_t size;  // kTextChunkBytes, or more for a value that fills a chunk of its own
  };
  StableList<Text> texts_;
  size_t textUsed_ = 0;  // bytes used in the last text chunk
};

// A query's rows as a Result holds them: packed in a RowBlock, as datasets
// hold theirs, so that keeping a row costs no allocation of its own. It reads
// like the vector of rows it stands for (rows[i][j], size(), empty(),
// front(), range-for over the rows and over a row's values); each value read
// is a Variant of its own. Copies share the block.
class ResultRows {
 public:
  // One row, a view of the block (valid while the rows are).
  class Row {
   public:
    Row(const RowBlock* block, int row) : block_(block), row_(row) {}
    size_t size() const { return size_t(block_->ColumnCount()); }
    bool empty() const { return size() == 0; }
    Variant operator[](size_t column) const { return block_->Value(row_, int(column)); }
    Variant front() const { return (*this)[0]; }
    Variant at(size_t column) const;  // std::out_of_range past the last column
    operator std::vector<Variant>() const { return block_->Row(row_); }
    class iterator {
     public:
      iterator(const Row* row, size_t column) : row_(row), column_(column) {}
      Variant operator*() const { return (*row_)[column_]; }
      iterator& operator++() {
        ++column_;
        return *this;
      }
      bool operator==(const iterator& o) const { return column_ == o.column_; }
      bool operator!=(const iterator& o) const { return column_ != o.column_; }

     private:
      const Row* row_;
      size_t column_;
    };
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, size()); }

   private:
    const RowBlock* block_;
    int row_;
  };
  class iterator {
   public:
    iterator(const RowBlock* block, int row) : block_(block), row_(row) {}
    Row operator*() const { return Row(block_, row_); }
    iterator& operator++() {
      ++row_;
      return *this;
    }
    bool operator==(const iterator& o) const { return row_ == o.row_; }
    bool operator!=(const iterator& o) const { return row_ != o.row_; }

   private:
    const RowBlock* block_;
    int row_;
  };

  ResultRows() = default;
  // Rows given as values (stand-in sessions of tests, routines' own results).
  ResultRows(std::initializer_list<std::vector<Variant>> rows);
  size_t size() const { return block_ ? size_t(block_->RowCount()) : 0; }
  bool empty() const { return size() == 0; }
  Row operator[](size_t row) const { return Row(block_.get(), int(row)); }
  Row front() const { return (*this)[0]; }
  Row at(size_t row) const;  // std::out_of_range past the last row
  // Every row as values.
  operator std::vector<std::vector<Variant>>() const;
  iterator begin() const { return iterator(block_.get(), 0); }
  iterator end() const { return iterator(block_.get(), int(size())); }
  // A row added at the end; every row has the first one's columns.
  void push_back(const std::vector<Variant>& row);
  void clear() { block_.reset(); }
  // The block to fill with rows of `columns` columns (made when there is none).
  RowBlock& Fill(int columns);
  const std::shared_ptr<RowBlock>& Block() const { return block_; }

 private:
  std::shared_ptr<RowBlock> block_;
};

// The rows of a query still being read from the storage: its block holds
// those read so far. The reader asks for more as it goes; the session reads
// all that is left before it runs anything else (another statement, a commit,
// a rollback, a change of NLS settings, closing), so the rows are the same
// whenever they are read. Letting go of it ends the query.
class RowSource {
 public:
  virtual ~RowSource() = default;
  // Reads up to `rows` more rows into the block (every one left when rows <
  // 0) and answers how many the block holds. A failure reading them (the
  // session's reading too) is raised here, once; the rows before it stay.
  virtual int Fetch(int rows) = 0;
  // Whether every row is in the block (or reading them failed).
  virtual bool Done() const = 0;
};

// The outcome of one statement or block.
struct Result {
  std::vector<Column> columns;              // empty unless a query
  ResultRows rows;                          // a query's rows
  // A query run with ExecutePacked: its rows, in place of `rows`.
  std::shared_ptr<RowBlock> packed;
  // And when some of them are still to be read into `packed`: what reads them.
  std::shared_ptr<RowSource> more;
  long long rowsAffected = 0;               // DML
  Binds outputs;                            // output binds of a block, by name
};

class Database;

// The session's NLS settings (ALTER SESSION SET NLS_...).
struct NlsSettings {
  QString dateFormat = QStringLiteral("DD-MON-RR");
  QChar decimal = u'.';  // NLS_NUMERIC_CHARACTERS, first character
  QChar group = u',';    // and second
  QString dateLanguage = QStringLiteral("AMERICAN");
};

// The methods beyond the first sketch have defaults, so that a stand-in
// session of a test (a fake of the engine) needs only the core ones.
class Session : public std::enable_shared_from_this<Session> {
 public:
  virtual ~Session() = default;

  // Runs one SQL statement or anonymous PL/SQL block. With no transaction open,
  // the statement commits when it succeeds; a failed statement leaves nothing
  // half-written.
  virtual Result Execute(const QString& sql, const Binds& binds = {}) = 0;
  // The same, but a query's rows come packed in Result::packed (rows stays
  // empty), as datasets keep them; a large plain query's rows are read as
  // they are asked for (Result::more). A session that cannot pack gives them
  // in rows as Execute does; readers take whichever is filled.
  virtual Result ExecutePacked(const QString& sql, const Binds& binds = {}) { return Execute(sql, binds); }

  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;
  // How many times work of this session was committed or rolled back by
  // Commit, Rollback or a COMMIT or ROLLBACK statement (inside blocks too).
  // A COMMIT inside a block leaves the caller's transaction flag set while
  // its work is already committed; layers that wait for the end of the work
  // (held label jobs) watch this count change.
  virtual unsigned long long TransactionsEnded() const { return 0; }

  virtual QString User() const = 0;  // upper case
  virtual QStringList EnabledRoles() const = 0;
  virtual std::shared_ptr<Database> GetDatabase() const = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // Runs a script: statements end with ";" at the end of a line, a PL/SQL block
  // with a line holding only "/". Stops at the first failure (which it raises).
  void ExecuteScript(const QString& script);

  // The client-side session (the dataset layer's "Default") that owns this
  // handle. A dataset layer attaching a handle calls CheckOwner with its own
  // session name; another owner is refused with
  // "Database handle owned by a different session".
  virtual QString Owner() const;
  virtual void SetOwner(const QString& owner);
  void CheckOwner(const QString& owner) const;

  // Session state the stored routines keep: package variables ("PKG.VAR",
  // upper case, schema-qualified) and the NLS settings.
  virtual Variant PackageVariable(const QString& name) const;
  virtual void SetPackageVariable(const QString& name, const Variant& value);
  virtual NlsSettings Nls() const;
  virtual void SetNls(const NlsSettings& nls);
  // The schema unqualified names resolve against first (the user's own).
  virtual QString CurrentSchema() const;

  // Tests: called with the text and binds (in the order given) of every
  // statement sent to this connection, before it runs; not for the statements
  // that stored routines run inside one.
  std::function<void(const QString& sql, const Binds& binds)> OnStatement;

  // How many statements this connection has sent to its storage, for tests
  // and benchmarks (count with StatementCount). On a server, each round trip
  // (the BEGIN and rollback points that travel with a statement count with
  // it); on the file, each statement run on it: those of a block one by one,
  // a commit or rollback that ends work, a DDL statement, a sequence read
  // outside a statement. Neither counts what runs inside one statement
  // (routines and row hooks called per row), nor a DDL statement's own
  // questions to the server's catalog.
  unsigned long long StatementsSent() const { return statementsSent_.load(std::memory_order_relaxed); }

 protected:
  void CountStatement() { statementsSent_.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<unsigned long long> statementsSent_{0};
};

// The statements a session sends from this object's making (or Restart) on.
class StatementCount {
 public:
  explicit StatementCount(const Session& session) : session_(session), from_(session.StatementsSent()) {}
  unsigned long long Sent() const { return session_.StatementsSent() - from_; }
  void Restart() { from_ = session_.StatementsSent(); }

 private:
  const Session& session_;
  unsigned long long from_;
};

// One statement of a script and the line it starts on.
struct ScriptStatement {
  QString text;
  int line = 0;
};
// Splits a script as Oracle's client tools do: a statement ends with ";" last
// on a line (but for comments), outside literals ('...', q'[...]' with any
// delimiter), "quoted names" and comments, each of which may run over many
// lines; a PL/SQL block ends with a line holding only "/". The ";" of a
// statement is dropped, a block keeps its own. Linear in the script's size.
std::vector<ScriptStatement> SplitScript(const QString& script);

// The same split as lines come in: each statement is handed out as soon as
// the line that ends it is read, so a console can run it at once.
class ScriptSplitter {
 public:
  // One line, without its line break; the statements it completes.
  std::vector<ScriptStatement> AddLine(const QString& line);
  // The end of the script: what is left of it, as one statement.
  std::vector<ScriptStatement> Finish();

 private:
  void flush(bool stripSemicolon, std::vector<ScriptStatement>& out);
  // Where the text read so far ends: in code, a '...' literal, a q'[...]'
  // literal, a "quoted name" or a /* comment */.
  enum class State { Code, Quote, QQuote, Name, Comment };
  QString buffer_;
  int lines_ = 0;
  int startLine_ = 0;
  bool started_ = false;  // the statement has its first line
  bool block_ = false;
  State state_ = State::Code;
  QChar qClose_;
};

// Whether a database name is a server's connection string ("postgresql://host/db",
// "postgres://...", or libpq's keywords such as "host=/run/pg dbname=erp")
// rather than the path of an embedded database file.
bool IsServerName(const QString& name);

// Whether a server's connection string carries a password (a URI's
// "user:secret@", a "password=" keyword or URI parameter). The programs refuse
// one: on their command line it shows in the process list, and the host would
// write it into the connection parameters (SERVER NAME). False for a file's
// path and for a text libpq cannot read (opening it then fails).
bool ServerNameHoldsPassword(const QString& name);

// The live session behind a raw handle the host passed through the C ABI, or
// null when the pointer is no open session of this process.
std::shared_ptr<Session> SessionFromHandle(const void* handle);

class Database : public std::enable_shared_from_this<Database> {
 public:
  virtual ~Database() = default;

  // Opens a database file; with `create`, makes one where there is no file or
  // an empty one (mode 0600: it holds password hashes), which without it is
  // refused as missing (ORA-12154). A file this program may not write opens
  // read-only and refuses writes (ORA-16000). `Initialize` loads the schema and
  // the stored routines into a new file.
  static std::shared_ptr<Database> Open(const QString& file, bool create = false);
  static void Initialize(const std::shared_ptr<Database>& db);
  // Open with the administrator's own login: on a server, ConnectInternal
  // and so Initialize log in as `administrator` with `password` (handed to the
  // client library apart, never inside a connection string), not as the user
  // the connection string names. A file has no logins of its own: whoever may
  // open it is the administrator, so this is Open.
  static std::shared_ptr<Database> OpenAs(const QString& name, bool create, const QString& administrator,
                                          const QString& password);

  // Logs a user in; a wrong user or password is refused as Oracle refuses it
  // ("ORA-01017: invalid username/password; logon denied").
  virtual std::shared_ptr<Session> Connect(const QString& user, const QString& password) = 0;
  // The operating-system-authenticated administrator session (user SYS), as the
  // console and the set-up use it: whoever may open the file is the DBA.
  virtual std::shared_ptr<Session> ConnectInternal();
  virtual QString FileName() const = 0;
  // Whether this program may only read the database (a file it may not
  // write): every write is then refused with ORA-16000.
  virtual bool ReadOnly() const { return false; }

  // The server clock behind SYSDATE (tests set it).
  virtual void SetClock(std::function<TDateTime()> source) = 0;
  // Fixes the server clock at `now`.
  void SetNow(TDateTime now);
  virtual TDateTime Now() const;

  // Makes a stored routine ("SCHEMA.PKG.NAME") fail with `message` on every
  // call until cleared with an empty message. A message without an "ORA-nnnnn: "
  // prefix is raised as ORA-20000.
  virtual void SetRoutineFailure(const QString& routine, const QString& message);

  // Users and roles, as CREATE USER / CREATE ROLE / GRANT would make them, but
  // without the password ever being part of an SQL text. An empty role
  // password makes a role that needs none.
  virtual void CreateUser(const QString& user, const QString& password, const QStringList& roles = {});
  virtual void CreateRole(const QString& role, const QString& password);

  // How long a write waits for another connection's write lock before it
  // fails with ORA-00054 (5000 ms unless set); open connections follow at
  // once. Tests shorten it to hold a lock past it.
  virtual void SetBusyTimeout(int milliseconds) = 0;
};

// The setting that holds the password of the role KESTO_USER for a new database.
inline constexpr const char* kRolePasswordSetting = "database/role_password";

}  // namespace engine
