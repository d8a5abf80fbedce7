#pragma once
// The database component and the datasets that run on it: TDatabase (a named
// connection to the ERP database, adopted from the host or connected from its
// parameters), TQuery (a statement with parameters whose rows the client keeps)
// and TUpdateSQL (the statements that write a query's cached changes back).
//
// Queries find their database by name ("Data_Base" and "data_base" are the
// same). A database may be used from several threads at once: each statement
// runs whole on the shared session, and label jobs create their own queries on
// it while the main thread works. A query itself belongs to one thread.

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/data/DB.h"
#include "platform/engine/Engine.h"

class TDBDataSet;

class TDatabase : public QObject {
  Q_OBJECT
 public:
  explicit TDatabase(QObject* owner = nullptr);
  // Closes the database (and its datasets) and gives up its name.
  ~TDatabase() override;

  // The name datasets use to find it, unique in the process ("Duplicate
  // database name 'X'"), compared case-insensitively.
  QString DatabaseName() const;
  void SetDatabaseName(const QString& name);
  static TDatabase* Find(const QString& name);

  QString DriverName = QStringLiteral("ORACLE");
  QString SessionName = QStringLiteral("Default");
  bool LoginPrompt = false;

  // Connection parameters as "name=value" lines; "SERVER NAME" (the database
  // file), "USER NAME" and "PASSWORD" are what connecting reads. Change them
  // while nothing runs on the database; ParamValue may be read from any thread.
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
  // failure of AfterConnect closes the connection again and is raised.
  bool Connected() const;
  void SetConnected(bool connected);
  void Open();
  // Closes the datasets, then closes a session of its own or lets go of an
  // adopted one.
  void Close();

  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const;

  // The open datasets that run on this database.
  void CloseDataSets();
  int DataSetCount() const;
  TDBDataSet* DataSets(int index) const;

  // Runs one statement (parameters by name) and answers the rows it affected.
  long long Execute(const QString& sql);
  long long Execute(const QString& sql, const TParams& params);
  // Applies the cached updates of the datasets in one transaction (joining one
  // already open) and, when all succeeded, commits them in the datasets.
  void ApplyUpdates(const std::vector<TDataSet*>& dataSets);

  // The session statements run on, connecting from the parameters when there is
  // none; safe from any thread.
  std::shared_ptr<engine::Session> Session();

  std::function<void(TDatabase&)> BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

 private:
  friend class TDBDataSet;
  void addDataSet(TDBDataSet* dataSet);
  void removeDataSet(TDBDataSet* dataSet);
  [[noreturn]] void Error(const QString& message) const;
  void dropSession();

  // Lock order: the registry of databases first, then mutex_.
  mutable std::recursive_mutex mutex_;
  std::recursive_mutex connectMutex_;  // one connect at a time
  std::thread::id connectingThread_;   // set while AfterConnect runs
  QString name_;
  TStringList params_;
  std::shared_ptr<engine::Session> session_;
  bool adopted_ = false;
  std::vector<TDBDataSet*> dataSets_;
};

// A dataset that runs on a database found by name.
class TDBDataSet : public TDataSet {
  Q_OBJECT
 public:
  explicit TDBDataSet(QObject* owner = nullptr);
  ~TDBDataSet() override;

  QString DatabaseName = QStringLiteral("Data_Base");
  // The database of that name; nullptr when there is none.
  TDatabase* Database() const { return TDatabase::Find(DatabaseName); }

 protected:
  // The database of that name, or "Database 'X' not found".
  TDatabase& CheckDatabase() const;
  void attachTo(TDatabase& database);
  void CloseCursor() override;
  bool StartApplyTransaction() override;
  void EndApplyTransaction(bool started, bool succeeded) override;

 private:
  friend class TDatabase;
  TDatabase* database_ = nullptr;  // while open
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

 protected:
  void OpenCursor(std::vector<std::vector<Variant>>& rows) override;
  void ApplyRecordDefault(TUpdateKind kind) override;

 private:
  void sqlChanged();
  engine::Result run();
  bool prepared_ = false;
  long long rowsAffected_ = -1;
};

// The statements that apply a query's cached changes: parameters named after
// the query's fields take the record's new values, "OLD_" + a field name its
// old value (a ROWID column keys a delete by :OLD_ID, say). A statement that is
// empty or only comments applies nothing; a plain INSERT, UPDATE or DELETE must
// touch exactly one row ("Update failed").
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
  std::unique_ptr<TQuery> queries_[3];
};

// Whether a statement holds nothing but blanks and comments.
bool IsEmptyStatement(const QString& sql);
// Whether a statement is an anonymous block (BEGIN or DECLARE first).
bool IsBlockStatement(const QString& sql);
