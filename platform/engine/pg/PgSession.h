#pragma once
// A session on the PostgreSQL server: one server connection, logged in as the
// session's user, under the same Oracle front end as the file's session.
//
// Transactions are Oracle's: with none open each statement commits on its
// own; inside one each statement runs inside a savepoint of its own, sent in
// the same round trip (libpq's pipeline mode), so that a failing statement
// undoes only itself. A query that changes nothing leaves its savepoint open
// for the statements after it, which need none of their own until one that
// writes has run (its savepoint is then released with it): a rollback to it
// undoes only the failing statement still. Likewise the first statements of
// a transaction, before anything that a rollback could take back has run,
// need none: a failure among them takes the server's transaction back whole
// and the next statement begins it again. The session's own commands that
// need no answer at once (BEGIN, the rollback points of blocks and their
// releases) wait and go out with the next statement.
//
// A lost server is ORA-03113 on the call that finds it; with no transaction
// open the next statement connects again, inside one each call is ORA-03114
// until Rollback. Internal to the engine.

#include <QHash>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine/EngineImpl.h"
#include "platform/engine/pg/PgCatalog.h"
#include "platform/engine/pg/PgConnection.h"

namespace engine::pg {

class PgDatabase;
class PgRowSource;

class PgSession final : public SessionCore {
 public:
  PgSession(std::shared_ptr<PgDatabase> db, std::unique_ptr<PgConnection> conn, QString user, QString password,
            bool internal);
  ~PgSession() override;

  Result Execute(const QString& sql, const Binds& binds) override;
  Result ExecutePacked(const QString& sql, const Binds& binds) override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override;
  unsigned long long TransactionsEnded() const override { return ended_.load(); }
  QString User() const override { return user_; }
  QStringList EnabledRoles() const override;
  std::shared_ptr<Database> GetDatabase() const override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  QString Owner() const override;
  void SetOwner(const QString& owner) override;
  Variant PackageVariable(const QString& name) const override;
  void SetPackageVariable(const QString& name, const Variant& value) override;
  NlsSettings Nls() const override;
  void SetNls(const NlsSettings& nls) override;
  QString CurrentSchema() const override;

  // FunctionHost
  const NlsSettings& NlsRef() const override { return nls_; }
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
  void RunPrepared(Prepared& p, const std::function<Variant(const QString&)>& bindValue, Result& result,
                   bool packed = false) override;
  void Exec(const QString& serverSql) override;
  int BeginAtomic() override;
  void EndAtomic(int id, bool ok) override;
  void CommitWork() override;
  void RollbackWork() override;
  void EnsureBegun(const QString& object = QString()) override;
  bool Idle() const override;
  void BeginImplicitTransaction() override;
  void EndImplicitTransaction(bool ok) override;
  void ChargeWork() override {}
  void RunSessionStatement(const sql::Stmt& s, Result& r) override;
  // DDL commits the open transaction, then runs ServerDdl's statements in one
  // server transaction.
  void RunDdl(const sql::Stmt& s, Result& r) override;

  // The server process of the connection (0 when there is none): tests end it.
  int ServerPid() const;
  // DDL or administration as parsed (the database's CreateUser, ...).
  void RunDdlStatement(const sql::Stmt& s);

 private:
  friend class PgRowSource;
  // Reads every row still to be read of this session's queries.
  void readAll();
  std::vector<PgRowSource*> reading_;
  bool abandoned_ = false;  // the rows of a query let go of are still on the connection
  // One command of the session's own waiting to go out with the next
  // statement; `atomic` is the rollback point it makes (0 for none).
  struct Pending {
    QString sql;
    int atomic = 0;
  };
  // A statement sent with what waits before it and, in a transaction, its
  // own savepoint. `name` is its prepared statement (made first when `prepare`).
  struct Send {
    QByteArray sql;
    QByteArray name;
    QByteArray key;      // text and bind types, for serverStatements_
    bool prepare = false;
    bool own = false;    // the session's own command: no savepoint of its own
    bool readOnly = false;  // changes nothing a rollback would undo (a plain query)
    bool clock = false;  // the server's routines it runs read the statement's time
    std::vector<Oid> types;
    std::vector<PgParam> params;
  };
  Result execute(const QString& sql, const Binds& binds, bool packed);
  // nextval or currval of a sequence ("SCHEMA.NAME").
  Variant sequenceValue(const char* function, const QString& sequence);
  void checkOpen() const;
  // The connection for the next call: made again after a loss with no
  // transaction open; ORA-03114 while a lost transaction waits for Rollback.
  PgConnection& connection();
  void connect();
  // Drops a connection the server lost, as the failing call raises it.
  [[noreturn]] void lost(const QString& reason);
  // Forgets the connection and everything made on it.
  void dropConnection();
  bool isLost(const PgResult& r) const;
  // Sends the waiting commands, then `st`, then `after`, in one round trip;
  // returns the statement's result (or raises its error, `object` named by
  // ORA-00054). Without a statement, just the waiting commands and `after`.
  PgResult roundTrip(Send* st, const QStringList& after, const QString& object, const QString& sqlForErrors);
  // A plain query with no transaction open, sent on its own (what waits goes
  // first; its preparation with it) with its rows coming one result each: its
  // first result (a row, or the end of none), or its error raised.
  PgResult sendRowByRow(Send& st, const QString& sqlForErrors);
  // The rest of such a query's results and the end of its round trip.
  void endRowByRow();
  // The commands that bring the connection's settings (lock timeout, schema
  // path, role) to the session's, before anything else of a round trip.
  QStringList settingsToSend();
  // The session's settings the function library and the server's routines
  // read, where the connection's differ: the NLS settings (qv.nls_*), the
  // user, the routine failures, the package variables the getters read and,
  // with `clock`, the statement's time (qv.sysdate). Names and values go as
  // the parameters of one set_config query; false when nothing differs.
  bool customToSend(bool clock, QByteArray& command, std::vector<PgParam>& params);
  void forgetSettings();
  // What is sent next is none of a query's, and a failure after it must not
  // undo it: the open statement savepoint is released with the next round
  // trip (true: a release waits), a transaction with nothing run is no
  // longer taken as such.
  bool releaseStatementSavepoint();
  // A server transaction that ended: what waited for it goes.
  void transactionEnded(bool committed);
  void restartAfterCommit();
  void finishTransaction(const char* command);
  // Commit or Rollback, or COMMIT or ROLLBACK at the top: the transaction ends.
  void endTransaction(bool commit);
  // The station-private tables' work of the transaction, committed or taken back.
  void endStationWork(bool commit);
  void EnsureTempTables() override;
  PgParam toParam(const Variant& v) const;

  std::shared_ptr<PgDatabase> db_;
  std::unique_ptr<PgConnection> conn_;
  PgConnection* connPtr_ = nullptr;  // the catalog source reads through it
  PgCatalogSource source_{connPtr_};
  QString loginUser_, password_;    // for connecting again; never shown
  QString user_;
  QStringList roles_;
  QString owner_ = QStringLiteral("Default");
  NlsSettings nls_;
  std::map<QString, Variant> packageVars_;
  // The station-private tables' rows, in this process (PgStationTables.h).
  std::shared_ptr<Session> station_;
  mutable std::recursive_mutex mu_;
  // Prepared statements on this connection, by text and bind types.
  QHash<QByteArray, QByteArray> serverStatements_;
  // The SQLSTATE of the statement the server last refused (RunPrepared).
  QString refusedState_;
  unsigned connEpoch_ = 0;  // the connection's, new when those are gone
  int tempGeneration_ = 0;
  int depth_ = 0;
  struct Nested {
    explicit Nested(PgSession& s) : lock(s.mu_), depth(s.depth_) { ++depth; }
    ~Nested() { --depth; }
    std::lock_guard<std::recursive_mutex> lock;
    int& depth;
  };

  // Transactions: `inTx_` a server transaction is open; `pendingBegin_` one
  // begins with the next command; `pending_` what waits to go out.
  bool inTx_ = false;
  bool pendingBegin_ = false;
  bool explicit_ = false;
  bool implicitBlock_ = false;
  bool broken_ = false;  // the server lost an open transaction
  int savepoints_ = 0;
  // What the next statement's failure can be undone to without losing
  // anything else: the savepoint qv_stmt, open with only queries run since,
  // or the server's transaction, with only queries run since its BEGIN.
  enum class Cover { None, Savepoint, Transaction };
  Cover cover_ = Cover::None;
  std::vector<char> atomicSent_;  // by rollback point: made on the server
  std::vector<Pending> pending_;
  std::atomic<unsigned long long> ended_{0};
  // The settings the connection has (-1 / empty: unknown, sent again).
  int appliedTimeout_ = -1;
  QString appliedPath_;
  QString appliedRole_;
  bool roleKnown_ = false;
  std::vector<QByteArray> appliedNls_;  // empty: unknown
  NlsSettings appliedNlsOf_;            // the settings appliedNls_ was made of
  QString appliedPathSchema_;           // the schema appliedPath_ was made of
  bool userApplied_ = false;
  int appliedFailures_ = -1;            // the database's failures generation sent
  int appliedVariables_ = -1;           // the registry's getters' generation sent
  unsigned long long variablesSent_ = ~0ULL;  // varsChanged_ when they were sent
  unsigned long long varsChanged_ = 0;        // counts SetPackageVariable
  std::map<QByteArray, QByteArray> appliedVars_;
  QByteArray appliedClock_;
  QString role_;  // the server role SET ROLE enabled, empty for the login's own

  TDateTime stmtTime_ = 0;
  bool stmtTimeSet_ = false;
  std::exception_ptr pendingError_;
  std::atomic<bool> open_{true};
};

}  // namespace engine::pg
