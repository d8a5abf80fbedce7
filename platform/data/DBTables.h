#pragma once
// The database component and the datasets that run on it: TDatabase (a named
// connection to the ERP database, adopted from the host or connected from its
// parameters), TQuery (a statement with parameters whose rows the client keeps)
// and TUpdateSQL (the statements that write a query's cached changes back).
//
// Queries find their database by name ("Data_Base" and "data_base" are the
// same). A database may be used from several threads at once: each statement
// runs whole on its session, and label jobs create their own queries on it
// while the main thread works. A query itself belongs to one thread.
//
// Worker connections: a statement that a worker thread (a TThread) runs on a
// database made by another thread runs on a connection of that worker's own,
// for the same user, opened from the database's parameters and set up by its
// AfterConnect handler. So a job's COMMIT commits only the job's work, and a
// job reads what others committed, never a form's unsaved work. When the worker
// ends, an open transaction of its connection is rolled back and the connection
// waits, open, for the next worker; it is closed when the database closes,
// when its parameters change, and when the database goes.

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/data/DB.h"
#include "platform/engine/Engine.h"

class TDBDataSet;
class TDatabase;

// A counted reference to a database found by name. While it is held the
// database is not freed: its destructor waits for the references that other
// threads hold (and keeps the main thread's synchronised calls and events
// running meanwhile). Keep it for the span of the work, not longer.
class TDatabaseRef {
 public:
  TDatabaseRef() = default;
  TDatabaseRef(const TDatabaseRef& other);
  TDatabaseRef(TDatabaseRef&& other) noexcept;
  TDatabaseRef& operator=(TDatabaseRef other) noexcept;
  ~TDatabaseRef();

  TDatabase* get() const { return db_; }
  TDatabase* operator->() const { return db_; }
  TDatabase& operator*() const { return *db_; }
  explicit operator bool() const { return db_ != nullptr; }

 private:
  friend class TDatabase;
  explicit TDatabaseRef(TDatabase* db);  // takes a reference on a live database
  void release();
  TDatabase* db_ = nullptr;
  std::thread::id thread_;
};

class TDatabase : public QObject {
  Q_OBJECT
 public:
  // The thread that creates the database owns it: its statements run on the
  // database's own connection, other threads' as described above.
  explicit TDatabase(QObject* owner = nullptr);
  // Gives up its name, waits for the references other threads hold, closes
  // the database (its datasets and worker connections with it).
  ~TDatabase() override;

  // The name datasets use to find it, unique in the process ("Duplicate
  // database name 'X'"), compared case-insensitively.
  QString DatabaseName() const;
  void SetDatabaseName(const QString& name);
  // A reference to the database of that name; empty when there is none.
  static TDatabaseRef Find(const QString& name);

  QString DriverName = QStringLiteral("ORACLE");
  QString SessionName = QStringLiteral("Default");
  bool LoginPrompt = false;

  // Connection parameters as "name=value" lines; "SERVER NAME" (the database
  // file), "USER NAME" and "PASSWORD" are what connecting reads. The list is
  // the owner thread's to read and change; other threads read ParamValue,
  // which sees the parameters as they stood after the last whole change (an
  // update bracket is one change), never a list in the middle of one.
  TStringList& Params() { return params_; }
  const TStringList& Params() const { return params_; }
  QString ParamValue(const QString& name) const;

  // The host's session handle. Attaching adopts an open session: it neither
  // connects nor runs AfterConnect; detaching (nullptr) never closes it. Setting
  // a handle closes the datasets first. A handle that a database of another
  // session holds is refused with "Database handle owned by a different session".
  engine::Session* Handle() const;
  void SetHandle(engine::Session* handle);

  // Connecting from the parameters runs BeforeConnect and AfterConnect; a
  // failure of AfterConnect closes the connection again and is raised. On a
  // worker thread Open makes sure of the worker's own connection instead.
  // Connected and Handle are about the database's own connection.
  bool Connected() const;
  void SetConnected(bool connected);
  void Open();
  // Closes the calling thread's datasets, then closes a session of its own or
  // lets go of an adopted one; idle worker connections are closed, busy ones
  // when their worker ends.
  void Close();

  // On the calling thread's connection (a worker's own on a worker thread).
  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const;
  // Rolls back the transaction open on the calling thread's connection, if
  // any, after a failure the caller goes on to report: a rollback that fails
  // too is written to the log as `what`, so that the first failure is the one
  // told.
  void RollbackAfterFailure(const char* what);

  // Runs `notice` once the transaction open now on the calling thread's
  // connection has ended: notice(true) when it committed, notice(false) when
  // it was rolled back, whatever ended it (Commit, Rollback, a statement or
  // block of this layer with COMMIT or ROLLBACK in it, a failure that undid
  // it, its connection closing). The outcome is read from a marker row the
  // call writes into the transaction (KESTO.MARCA_TRANSACAO, private to the
  // connection): a commit keeps it, a rollback takes it away. The notice runs
  // on the thread whose statement ended the transaction, after that statement.
  // False, and nothing registered, when no transaction is open.
  bool NotifyTransactionEnd(std::function<void(bool committed)> notice);

  // The open datasets that run on this database. CloseDataSets closes those
  // of the calling thread; another thread's datasets are its own to close
  // (they keep the rows they read, and a database that goes cuts their link).
  void CloseDataSets();
  int DataSetCount() const;
  TDBDataSet* DataSets(int index) const;

  // Runs one statement (parameters by name) and answers the rows it affected.
  long long Execute(const QString& sql);
  long long Execute(const QString& sql, const TParams& params);
  // Applies the cached updates of the datasets in one transaction (joining one
  // already open) and, when all succeeded, commits them in the datasets.
  void ApplyUpdates(const std::vector<TDataSet*>& dataSets);

  // The session the calling thread's statements run on, connecting from the
  // parameters when there is none (on a worker thread: the worker's own
  // connection); safe from any thread.
  std::shared_ptr<engine::Session> Session();

  // AfterConnect also sets up each worker connection, on its worker's thread.
  std::function<void(TDatabase&)> BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

  // The worker connections open now, idle or in use (for tests and measurement).
  int WorkerConnectionCount() const;
  // The statements those connections have sent (engine::StatementCount's
  // count, summed over them; for tests and measurement).
  unsigned long long WorkerStatementsSent() const;

  struct WorkerPool;  // the idle worker connections, shared with the workers

 private:
  friend class TDBDataSet;
  friend class TDatabaseRef;
  void addDataSet(TDBDataSet* dataSet);
  void removeDataSet(TDBDataSet* dataSet);
  [[noreturn]] void Error(const QString& message) const;
  void dropSession();
  void endTransaction(bool commit);
  void paramsChanged();
  bool onWorkerThread() const;
  std::shared_ptr<engine::Session> workerSession();
  std::shared_ptr<engine::Session> connectFromParams() const;
  void pin();
  void unpin(std::thread::id thread);

  // Lock order: the registry of databases first, then mutex_.
  mutable std::recursive_mutex mutex_;
  std::recursive_mutex connectMutex_;  // one connect at a time
  std::thread::id connectingThread_;   // set while AfterConnect runs
  const std::thread::id ownerThread_;
  QString name_;
  TStringList params_;
  QStringList publishedParams_;  // what ParamValue reads
  std::shared_ptr<engine::Session> session_;
  bool adopted_ = false;
  std::vector<TDBDataSet*> dataSets_;
  std::shared_ptr<WorkerPool> workers_;
  std::mutex pinMutex_;
  std::vector<std::thread::id> pins_;  // the thread of each reference held
  bool freeing_ = false;
};

// A dataset that runs on a database found by name.
class TDBDataSet : public TDataSet {
  Q_OBJECT
 public:
  explicit TDBDataSet(QObject* owner = nullptr);
  ~TDBDataSet() override;

  QString DatabaseName = QStringLiteral("Data_Base");
  // The database of that name; empty when there is none.
  TDatabaseRef Database() const { return TDatabase::Find(DatabaseName); }

 protected:
  // The database of that name, or "Database 'X' not found".
  TDatabaseRef CheckDatabase() const;
  void attachTo(TDatabase& database);
  void detach();
  void CloseCursor() override;
  bool StartApplyTransaction() override;
  void EndApplyTransaction(bool started, bool succeeded) override;

 private:
  friend class TDatabase;
  TDatabase* database_ = nullptr;  // while open; under the registry's lock
  const std::thread::id ownerThread_ = std::this_thread::get_id();
};

// A statement whose rows the client keeps. Changing SQL closes the query and
// keeps the values of parameters whose names remain.
class TQuery : public TDBDataSet {
  Q_OBJECT
 public:
  explicit TQuery(QObject* owner = nullptr);
  ~TQuery() override;

  TStringList SQL;
  TParams Params;
  TParam& ParamByName(const QString& name) { return Params.ParamByName(name); }
  int ParamCount() const { return Params.Count(); }

  // Runs a statement that returns no rows (DML, DDL, an anonymous block);
  // output parameters take the values the block gives back.
  void ExecSQL();
  void Prepare();
  void UnPrepare() { prepared_ = false; }
  bool Prepared() const { return prepared_; }
  long long RowsAffected() const { return rowsAffected_; }
  // Runs the statement again and shows its new rows, keeping the position.
  void Refresh();
  // Runs the statement again and brings the records in line with its rows
  // in place, each record found again by KeyFields: a record whose row
  // changed takes its values, a new row comes in where the statement puts
  // it, a record whose row is gone leaves. Records keep their bookmarks, the
  // current record stays current (no scroll event runs), and controls are
  // told of each record and field that changed, not of new records (see
  // TDataSet::MergeRows). When the rows cannot be paired by KeyFields (a key
  // twice, the rows that stay in another order) it does what Refresh does.
  // Raises without KeyFields, and as Refresh does.
  void RefreshRows();
  // The fields (";" between names) that tell one row of the statement from
  // the others: what RefreshRecord finds the current record's row by.
  QString KeyFields;
  // The statement that reads the current record's row again (parameters
  // named after fields take its values, "OLD_" + a name the value as read;
  // columns by field name, a field it lacks keeps its value). Without one
  // RefreshRecord runs the query's own statement and finds the row by
  // KeyFields.
  TStringList RefreshSQL;
  bool CanRefreshRecord() const { return !RefreshSQL.Text().trimmed().isEmpty() || !KeyFields.trimmed().isEmpty(); }
  // Reads the current record again as the database holds it now, leaving the
  // other records as they are; the record's cached change goes. When its row
  // is not found, the record leaves the dataset and the answer is false.
  // Raises when there is neither RefreshSQL nor KeyFields.
  bool RefreshRecord();

 protected:
  void OpenCursor(FetchedRows& rows) override;
  void ApplyRecordDefault(TUpdateKind kind) override;

 private:
  void sqlChanged();
  // The text the parameters were last parsed from, and their names then.
  QString parsedSql_;
  QStringList parsedNames_;
  engine::Result run(bool packed = false);
  bool prepared_ = false;
  long long rowsAffected_ = -1;
};

// A modify or delete of an update object that found its row changed or gone
// since it was read (no row matched its key and guards): nothing was written.
class EUpdateConflict : public EDatabaseError {
 public:
  EUpdateConflict() : EDatabaseError(QStringLiteral("Update failed")) {}
};

// The statements that apply a query's cached changes: parameters named after
// the query's fields take the record's new values, "OLD_" + a field name its
// old value (a ROWID column keys a delete by :OLD_ID, say). A statement that is
// empty or only comments applies nothing; a plain INSERT, UPDATE or DELETE must
// touch exactly one row ("Update failed"; EUpdateConflict when a modify or
// delete touched none).
//
// A modify writes only the columns whose fields changed, each guarded by the
// value it was read with, and a delete is guarded by every column the modify
// writes (see UpdateGuard.h): another user's saved work is never overwritten
// or deleted unseen.
class TUpdateSQL : public QObject, public TDataSetUpdateObject {
 public:
  explicit TUpdateSQL(QObject* owner = nullptr);
  ~TUpdateSQL() override;

  TStringList ModifySQL;
  TStringList InsertSQL;
  TStringList DeleteSQL;
  TStringList& SQL(TUpdateKind kind);
  // The statement of a kind, ready to run on the dataset's database.
  TQuery& Query(TUpdateKind kind);
  void SetParams(TUpdateKind kind);
  void ExecSQL(TUpdateKind kind);
  void Apply(TUpdateKind kind) override;

 private:
  void setParams(TQuery& q);
  std::unique_ptr<TQuery> queries_[3];
  std::unique_ptr<TQuery> guarded_[3];  // the guarded statements
};

// The query of a form or frame: freed with its owner, named so that the
// form's queries are found by name, on "Data_Base", holding the statement's
// lines (a line may hold several).
TQuery* NovaConsulta(QObject* owner, const QString& name, const QStringList& sql = {});
// A query of its own on "Data_Base", freed with the pointer, holding the
// statement's lines.
std::unique_ptr<TQuery> NovaConsulta(const QStringList& sql);

// Whether a statement holds nothing but blanks and comments.
bool IsEmptyStatement(const QString& sql);
// Whether a statement is an anonymous block (BEGIN or DECLARE first).
bool IsBlockStatement(const QString& sql);
