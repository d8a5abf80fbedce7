/*
 * Links datasets to engine sessions: databases are found by name in a process-wide registry, and a
 * query's statement runs on the session its database gives the calling thread. The owner thread
 * and plain threads share one session, while a TThread worker holds a pooled connection until it
 * ends. A query turns SQL text and parameters into binds and hands the packed rows to the dataset
 * base; an update object fills its parameters from the record being applied. Where both locks are
 * needed, the registry's is taken before the database's own. A TDatabaseRef pins its database, so
 * the destructor waits for other threads.
 */
#include "platform/data/DBTables.h"

#include <optional>
#include <algorithm>
#include <atomic>
#include <cassert>
#include <optional>
#include <thread>

#include <QRegularExpression>

#include "platform/data/UpdateGuard.h"
#include "platform/rtl/Threads.h"

namespace {

// Every named database of the process.
struct Registry {
  // Guards the list and also the names read through it: SetDatabaseName writes a name while
  // holding both this lock and the database's own, so Find may read names under this one alone.
  std::mutex mutex;
  std::vector<TDatabase*> databases;
};
Registry& registry() {
  static Registry r;
  return r;
}

// A session the caller keeps alive: shared when it is managed by a shared
// pointer, otherwise borrowed.
std::shared_ptr<engine::Session> adopt(engine::Session* handle) {
  if (auto shared = handle->weak_from_this().lock()) return shared;
  // The aliasing constructor with an empty owner gives a pointer that is not null yet owns
  // nothing, so dropping it leaves the caller's session alone. The caller must keep that session
  // alive for as long as the database uses it.
  return std::shared_ptr<engine::Session>(std::shared_ptr<engine::Session>(), handle);
}

std::shared_ptr<engine::Session> connectSession(const QString& file, const QString& user, const QString& password) {
  if (file.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("No database file in the parameter SERVER NAME"));
  return engine::Database::Open(file)->Connect(user, password);
}

// Notices waiting for the end of a connection's transaction.
struct PendingTransactionNotice {
  // Held weakly, so that a waiting notice does not keep a connection alive; once it has expired,
  // the transaction counts as ended.
  std::weak_ptr<engine::Session> session;
  // Compared with the address of the session that just ran a statement, and not dereferenced.
  const engine::Session* key = nullptr;
  long long token = 0;
  unsigned long long ended = 0;  // the session's count of ended transactions when registered
  std::function<void(bool committed)> notice;
};
struct TransactionNotices {
  std::mutex mutex;
  std::vector<PendingTransactionNotice> pending;
  // Mirrors the size of pending, so that a statement can pass noticeTransactionEnd without taking
  // the mutex when no notice waits.
  std::atomic<int> count{0};
  long long nextToken = 0;
};
TransactionNotices& transactionNotices() {
  static TransactionNotices n;
  return n;
}

// After a statement of this layer on `session`: the notices of a transaction
// that is no longer open run, committed when their marker row survived. A
// Commit or Rollback that answered says the outcome itself (`known`): the
// marker is then only cleared, so a connection lost right after a commit
// does not turn the committed work into undone work.
void noticeTransactionEnd(const engine::Session* session, std::optional<bool> known = std::nullopt) {
  TransactionNotices& n = transactionNotices();
  if (n.count.load() == 0 || !session) return;
  // Due notices are moved out under the lock and run after its release, since a notice may run
  // statements of its own; those come back here and would lock the same mutex again.
  std::vector<PendingTransactionNotice> ended;
  {
    std::lock_guard lock(n.mutex);
    for (auto it = n.pending.begin(); it != n.pending.end();) {
      std::shared_ptr<engine::Session> s = it->session.lock();
      const bool mine = it->key == session || !s;
      // InTransaction alone is not enough: a block that commits and goes on working leaves the
      // session in a new transaction. The count tells the two apart: a notice registered at 4 is
      // due once the session says 5.
      if (mine && (!s || !s->IsOpen() || !s->InTransaction() || s->TransactionsEnded() != it->ended)) {
        ended.push_back(std::move(*it));
        it = n.pending.erase(it);
      } else {
        ++it;
      }
    }
    n.count.store(int(n.pending.size()));
  }
  for (PendingTransactionNotice& p : ended) {
    bool committed = known.value_or(false);
    if (std::shared_ptr<engine::Session> s = p.session.lock(); s && s->IsOpen()) {
      try {
        const engine::Binds token{{QStringLiteral("ID"), Variant(std::int64_t(p.token))}};
        // The marker row was inserted inside the transaction itself, so it shares its fate: a
        // count of 1 means the work was committed, 0 that it was rolled back.
        if (!known) {
          const engine::Result r =
              s->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.MARCA_TRANSACAO WHERE ID_MARCA = :ID"), token);
          committed = !r.rows.empty() && r.rows[0][0].AsInteger() > 0;
        }
        // Cleared only outside a transaction: a write inside one (the work
        // after a block's COMMIT) would take the write lock for the caller.
        // Only this notice's row: the notices after it in the same ended
        // transaction still read theirs.
        if (!s->InTransaction())
          s->Execute(QStringLiteral("DELETE FROM KESTO.MARCA_TRANSACAO WHERE ID_MARCA = :ID"), token);
      } catch (...) {
        committed = known.value_or(false);  // an outcome that cannot be read counts as undone
      }
    }
    p.notice(committed);
  }
}

// Runs a statement on the session and then the notices its end of a
// transaction is due.
engine::Result executeNoticed(const std::shared_ptr<engine::Session>& session, const QString& sql,
                              const engine::Binds& binds = {}, bool packed = false) {
  try {
    engine::Result r = packed ? session->ExecutePacked(sql, binds) : session->Execute(sql, binds);
    noticeTransactionEnd(session.get());
    return r;
  } catch (...) {
    // A statement that fails may still have ended the transaction, as a block does that commits
    // and then raises, so the notices are checked on this path too before the error goes on.
    noticeTransactionEnd(session.get());
    throw;
  }
}

TFieldDef fieldDefOf(const engine::Column& c) {
  TFieldDef def;
  def.Name = c.name;
  switch (c.kind) {
    case engine::ColumnKind::Text:
      def.DataType = TFieldType::ftString;
      def.Size = c.size;
      break;
    case engine::ColumnKind::Integer:
      // Four digits reach 9999 and fit a 16-bit integer, while five could pass 32767. A precision
      // of 0 or less says nothing about the range, so it takes the wider kind.
      def.DataType = c.precision > 0 && c.precision <= 4 ? TFieldType::ftSmallint : TFieldType::ftInteger;
      break;
    case engine::ColumnKind::Float: def.DataType = TFieldType::ftFloat; break;
    case engine::ColumnKind::BCD:
      def.DataType = TFieldType::ftBCD;
      def.Size = c.scale;
      def.Precision = c.precision;
      break;
    case engine::ColumnKind::DateTime: def.DataType = TFieldType::ftDateTime; break;
    case engine::ColumnKind::Memo: def.DataType = TFieldType::ftMemo; break;
    case engine::ColumnKind::Blob: def.DataType = TFieldType::ftBlob; break;
  }
  return def;
}

engine::Binds bindsOf(const TParams& params) {
  engine::Binds binds;
  binds.reserve(size_t(params.Count()));
  for (int i = 0; i < params.Count(); ++i) {
    const TParam& p = params[i];
    const bool output = p.ParamType == TParamType::ptOutput || p.ParamType == TParamType::ptInputOutput ||
                        p.ParamType == TParamType::ptResult;
    // Only a parameter that gives nothing back must have been bound. An output one may come
    // without a value, since the statement is what supplies it.
    if (!p.Bound() && !output) throw EDatabaseError(QStringLiteral("No value for parameter '%1'").arg(p.Name()));
    binds.push_back(engine::Bind{p.Name(), p.IsNull() ? Variant::Null() : p.Value(), output});
  }
  return binds;
}

// The statement's text without comments, trimmed.
QString codeOf(const QString& sql) {
  QString out;
  const qsizetype n = sql.size();
  out.reserve(n);
  for (qsizetype i = 0; i < n;) {
    if (sql[i] == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (sql[i] == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      // A comment that is not closed runs to the end of the text.
      const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 2;
      out += u' ';
    } else if (sql[i] == u'\'') {  // a literal may hold comment marks
      const qsizetype start = i++;
      while (i < n) {
        if (sql[i] == u'\'') {
          // A doubled quote is a quote inside the literal, so 'it''s -- here' is copied as one
          // piece and its dashes do not start a comment.
          if (i + 1 < n && sql[i + 1] == u'\'') {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      out += QStringView(sql).mid(start, i - start);
    } else {
      out += sql[i++];
    }
  }
  return out.trimmed();
}

}  // namespace

TQuery* NovaConsulta(QObject* owner, const QString& name, const QStringList& sql) {
  auto* q = new TQuery(owner);
  q->setObjectName(name);
  q->SQL.Assign(sql);
  return q;
}

std::unique_ptr<TQuery> NovaConsulta(const QStringList& sql) {
  auto q = std::make_unique<TQuery>();
  q->SQL.Assign(sql);
  return q;
}

// As codeOf(sql).isEmpty(), without building the text: every statement a
// query runs passes here.
bool IsEmptyStatement(const QString& sql) {
  const qsizetype n = sql.size();
  for (qsizetype i = 0; i < n;) {
    if (sql[i].isSpace()) {
      ++i;
    } else if (sql[i] == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (sql[i] == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else {
      // Anything else is code, a lone semicolon included. Literals need no handling of their own,
      // since the opening quote already ends the search.
      return false;
    }
  }
  return true;
}

bool IsBlockStatement(const QString& sql) {
  const QString code = codeOf(sql);
  // Empty parts are skipped, so leading brackets or semicolons do not hide the word: "(begin x;
  // end;" gives "begin". TUpdateSQL::ExecSQL relies on the answer to leave out its row count
  // check.
  const QString first = code.section(QRegularExpression(QStringLiteral("[\\s;(]")), 0, 0, QString::SectionSkipEmpty);
  return first.compare(u"BEGIN", Qt::CaseInsensitive) == 0 || first.compare(u"DECLARE", Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------
// Worker connections

struct TDatabase::WorkerPool {
  std::mutex mutex;
  std::vector<std::shared_ptr<engine::Session>> idle;
  // Weak, so that the list does not keep a closed connection in memory; workerSession drops the
  // expired entries when it adds a new one.
  std::vector<std::weak_ptr<engine::Session>> made;  // idle and in use, for their statement counts
  int open = 0;             // idle and in use
  unsigned generation = 0;  // connections of an older one are closed when given back
  bool closed = false;      // the database is gone

  // Closes the idle connections; those in use follow when given back.
  void retire(bool forGood) {
    std::vector<std::shared_ptr<engine::Session>> old;
    {
      std::lock_guard lock(mutex);
      // A connection taken at generation 3 and given back after this step finds 4, and is closed
      // in place of joining the idle ones. Since the idle list is emptied under the same lock,
      // whatever is in it belongs to the current generation.
      ++generation;
      closed = closed || forGood;
      old.swap(idle);
      open -= int(old.size());
    }
    // Closed after the lock is released, so that workers asking for a connection do not wait for
    // the engine to finish closing these.
    for (auto& session : old) closeQuietly(session);
  }

  static void closeQuietly(const std::shared_ptr<engine::Session>& session) {
    try {
      session->Close();
    } catch (...) {
      // A connection that fails to close is gone all the same.
    }
  }
};

namespace {

// The worker connections the calling worker thread holds, one per database.
struct HeldWorkerConnection {
  // Weak, because the database may be destroyed while a worker still holds one of its connections.
  std::weak_ptr<TDatabase::WorkerPool> pool;
  std::shared_ptr<engine::Session> session;
  unsigned generation = 0;
};
thread_local std::vector<HeldWorkerConnection> heldWorkerConnections;
thread_local bool workerConnectionsGiveBack = false;  // registered with TThread::AtEnd

// The pointer points into the thread's own vector and holds only until an entry is added or
// removed.
HeldWorkerConnection* heldConnectionOf(const std::shared_ptr<TDatabase::WorkerPool>& pool) {
  // Neither pointer ordering before the other by owner means they share one control block. This
  // works without locking the weak pointer, and a pool that is gone is not mistaken for a new one
  // at the same address, because the weak pointer keeps the control block alive.
  for (HeldWorkerConnection& held : heldWorkerConnections)
    if (!held.pool.owner_before(pool) && !pool.owner_before(held.pool)) return &held;
  return nullptr;
}

// Drops this thread's entry only. The pool's open count is left to the caller, which must lower it
// under the pool's mutex.
void forgetHeldConnection(const std::shared_ptr<TDatabase::WorkerPool>& pool) {
  auto& held = heldWorkerConnections;
  held.erase(std::remove_if(held.begin(), held.end(),
                            [&](const HeldWorkerConnection& h) {
                              return !h.pool.owner_before(pool) && !pool.owner_before(h.pool);
                            }),
             held.end());
}

// The worker ends: each connection's open transaction is rolled back (work the
// job did not commit is not the next job's), and the connection waits for the
// next worker unless its database closed or changed meanwhile.
void giveBackWorkerConnections() {
  std::vector<HeldWorkerConnection> held = std::move(heldWorkerConnections);
  heldWorkerConnections.clear();
  // Cleared so that a later job on this same thread registers the give-back again when it takes
  // its first connection.
  workerConnectionsGiveBack = false;
  for (HeldWorkerConnection& h : held) {
    bool usable = h.session->IsOpen();
    if (usable && h.session->InTransaction()) {
      try {
        h.session->Rollback();
      } catch (...) {
        usable = false;
      }
    }
    std::shared_ptr<TDatabase::WorkerPool> pool = h.pool.lock();
    if (pool) {
      std::lock_guard lock(pool->mutex);
      // A connection that joins the idle list stays in the open count, hence the continue. One
      // that is broken, of an older generation or of a closed pool is taken off the count and
      // closed below, after the pool's lock is released.
      if (usable && !pool->closed && pool->generation == h.generation) {
        pool->idle.push_back(h.session);
        continue;
      }
      --pool->open;
    }
    TDatabase::WorkerPool::closeQuietly(h.session);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TDatabaseRef

TDatabaseRef::TDatabaseRef(TDatabase* db) : db_(db), thread_(std::this_thread::get_id()) {
  if (db_) db_->pin();
}

// A copy takes a pin of its own under the thread that copies, not under the thread of the
// original.
TDatabaseRef::TDatabaseRef(const TDatabaseRef& other) : TDatabaseRef(other.db_) {}

// Moving hands the pin over, so the thread recorded with it goes along: unpin must remove the id
// that pin() added, even when the reference is dropped in another thread.
TDatabaseRef::TDatabaseRef(TDatabaseRef&& other) noexcept : db_(other.db_), thread_(other.thread_) {
  other.db_ = nullptr;
}

// The parameter is already a copy or a moved reference with its own pin, so releasing the old one
// first cannot free the database being assigned, not even when a reference is assigned to itself.
TDatabaseRef& TDatabaseRef::operator=(TDatabaseRef other) noexcept {
  release();
  db_ = other.db_;
  thread_ = other.thread_;
  other.db_ = nullptr;
  return *this;
}

TDatabaseRef::~TDatabaseRef() { release(); }

void TDatabaseRef::release() {
  if (db_) db_->unpin(thread_);
  db_ = nullptr;
}

void TDatabase::pin() {
  std::lock_guard lock(pinMutex_);
  pins_.push_back(std::this_thread::get_id());
}

void TDatabase::unpin(std::thread::id thread) {
  bool wake = false;
  {
    std::lock_guard lock(pinMutex_);
    auto it = std::find(pins_.begin(), pins_.end(), thread);
    // One entry goes per reference: a thread holding three references has its id in the list three
    // times.
    if (it != pins_.end()) pins_.erase(it);
    // Read into a local under the lock, because once the lock is released the waiting destructor
    // may finish and the members be gone.
    wake = freeing_;
  }
  if (wake) WakeWaitingThreads();
}

// ---------------------------------------------------------------------------
// TDatabase

TDatabase::TDatabase(QObject* owner)
    : QObject(owner), ownerThread_(std::this_thread::get_id()), workers_(std::make_shared<WorkerPool>()) {
  params_.OnChange = [this] { paramsChanged(); };
}

// The order matters: leave the registry so that Find gives out no new reference, wait for the pins
// of other threads, and only then close the session they may be using. The pool is then closed for
// good, and the datasets still attached lose their pointer.
TDatabase::~TDatabase() {
  {
    // No new reference from here on.
    std::lock_guard lock(registry().mutex);
    auto& dbs = registry().databases;
    dbs.erase(std::remove(dbs.begin(), dbs.end(), this), dbs.end());
  }
  {
    std::lock_guard lock(pinMutex_);
    freeing_ = true;
  }
  // Statements of other threads in flight finish first. A reference the
  // freeing thread holds itself is its own to drop.
  const std::thread::id self = std::this_thread::get_id();
  WaitWhileProcessing([this, self] {
    std::lock_guard lock(pinMutex_);
    return std::all_of(pins_.begin(), pins_.end(), [self](std::thread::id t) { return t == self; });
  });
  try {
    Close();
  } catch (...) {
    // A failing close on the way out loses nothing the caller could still keep.
  }
  workers_->retire(true);
  params_.OnChange = nullptr;
  std::lock_guard lock(registry().mutex);
  std::lock_guard own(mutex_);
  // Done under the registry's lock as well, which attachTo and detach take: a dataset detaching in
  // another thread finds either a live database or null.
  for (TDBDataSet* ds : dataSets_) ds->database_ = nullptr;
}

void TDatabase::Error(const QString& message) const {
  const QString name = objectName();
  throw EDatabaseError(name.isEmpty() ? message : name + QStringLiteral(": ") + message);
}

QString TDatabase::DatabaseName() const {
  std::lock_guard lock(mutex_);
  return name_;
}

void TDatabase::SetDatabaseName(const QString& name) {
  // Held from the check to the write, so that two threads cannot take the same name at once. Case
  // does not count: "Main" and "MAIN" clash. The first name given also enters the database in the
  // registry.
  std::lock_guard lock(registry().mutex);
  auto& dbs = registry().databases;
  for (TDatabase* db : dbs)
    if (db != this && db->name_.compare(name, Qt::CaseInsensitive) == 0)
      Error(QStringLiteral("Duplicate database name '%1'").arg(name));
  {
    std::lock_guard own(mutex_);
    name_ = name;
  }
  if (std::find(dbs.begin(), dbs.end(), this) == dbs.end()) dbs.push_back(this);
}

TDatabaseRef TDatabase::Find(const QString& name) {
  // The reference is built, and the database pinned, before this lock is released. The destructor
  // needs the same lock to leave the list, so a database found here cannot be freed before its pin
  // counts.
  std::lock_guard lock(registry().mutex);
  for (TDatabase* db : registry().databases)
    if (db->name_.compare(name, Qt::CaseInsensitive) == 0) return TDatabaseRef(db);
  return TDatabaseRef();
}

void TDatabase::paramsChanged() {
  {
    std::lock_guard lock(mutex_);
    // Other threads read this copy under the lock in place of params_, whose own edits this mutex
    // does not cover.
    publishedParams_ = params_.Lines();
  }
  // Worker connections opened with the old parameters are not handed out again.
  workers_->retire(false);
}

QString TDatabase::ParamValue(const QString& name) const {
  QStringList lines;
  {
    std::lock_guard lock(mutex_);
    lines = publishedParams_;
  }
  return TStringList(lines).Values(name);
}

engine::Session* TDatabase::Handle() const {
  std::lock_guard lock(mutex_);
  return session_.get();
}

bool TDatabase::Connected() const {
  std::lock_guard lock(mutex_);
  return session_ != nullptr;
}

void TDatabase::SetConnected(bool connected) {
  if (connected)
    Open();
  else
    Close();
}

void TDatabase::SetHandle(engine::Session* handle) {
  if (handle && handle == Handle()) return;
  // The old session goes before the new one is checked, so a handle that CheckOwner refuses leaves
  // the database closed.
  Close();
  if (!handle) return;
  handle->CheckOwner(SessionName);  // also refuses a closed session
  std::lock_guard lock(mutex_);
  session_ = adopt(handle);
  // Close then only lets go of the session and leaves closing it to the one who made it.
  adopted_ = true;
}

std::shared_ptr<engine::Session> TDatabase::connectFromParams() const {
  std::shared_ptr<engine::Session> session =
      connectSession(ParamValue(QStringLiteral("SERVER NAME")), ParamValue(QStringLiteral("USER NAME")),
                     ParamValue(QStringLiteral("PASSWORD")));
  session->SetOwner(SessionName);
  return session;
}

void TDatabase::Open() {
  if (onWorkerThread()) {
    // A worker opens its own connection; session_ and the BeforeConnect event stay out of it.
    workerSession();
    return;
  }
  // Callers that arrive while another thread connects wait here and then find the database
  // connected, so only one session is made.
  std::lock_guard connecting(connectMutex_);
  if (Connected()) return;
  if (BeforeConnect) BeforeConnect(*this);
  std::shared_ptr<engine::Session> session = connectFromParams();
  {
    std::lock_guard lock(mutex_);
    session_ = session;
    adopted_ = false;
    // Until this is cleared, Session() gives the new session to this thread alone, which
    // AfterConnect needs for its statements. Other threads sharing the session go into Open and
    // wait at connectMutex_ until the set-up is over.
    connectingThread_ = std::this_thread::get_id();
  }
  try {
    if (AfterConnect) AfterConnect(*this);
  } catch (...) {
    // A connection whose set-up failed (role, company) must not be used.
    dropSession();
    session->Close();
    throw;
  }
  std::lock_guard lock(mutex_);
  connectingThread_ = std::thread::id();
}

void TDatabase::dropSession() {
  std::lock_guard lock(mutex_);
  session_.reset();
  adopted_ = false;
  connectingThread_ = std::thread::id();
}

void TDatabase::Close() {
  // Comes before the connected check because workers can have connections while the shared session
  // was never opened.
  workers_->retire(false);
  if (!Connected()) return;
  if (BeforeDisconnect) BeforeDisconnect(*this);
  CloseDataSets();
  std::shared_ptr<engine::Session> session;
  bool own = false;
  {
    std::lock_guard lock(mutex_);
    // The local copy keeps the session alive past dropSession, which takes it away from other
    // threads before it is closed.
    session = session_;
    own = !adopted_;
  }
  dropSession();
  if (own && session) session->Close();
  // Closing ends a transaction that was still open. Its notices run here as undone, since a
  // session no longer open cannot be asked for the marker row.
  if (own && session) noticeTransactionEnd(session.get());
  if (AfterDisconnect) AfterDisconnect(*this);
}

bool TDatabase::onWorkerThread() const {
  // Both conditions count: a thread that is not a TThread shares the database's session, and so
  // does a TThread that created the database itself.
  return TThread::CurrentThread() && std::this_thread::get_id() != ownerThread_;
}

std::shared_ptr<engine::Session> TDatabase::workerSession() {
  if (HeldWorkerConnection* held = heldConnectionOf(workers_)) {
    if (held->session->IsOpen()) return held->session;
    forgetHeldConnection(workers_);  // closed by the job itself
    std::lock_guard lock(workers_->mutex);
    --workers_->open;
  }
  std::shared_ptr<engine::Session> session;
  unsigned generation = 0;
  {
    std::lock_guard lock(workers_->mutex);
    if (workers_->closed) Error(QStringLiteral("Cannot perform this operation on a closed database"));
    // Read before the parameters are: if they change while this thread connects, the connection
    // carries the older number and is closed on its return rather than handed to another worker.
    generation = workers_->generation;
    if (!workers_->idle.empty()) {
      // An idle connection was set up by AfterConnect when it was made, so the event does not run
      // for it again.
      session = std::move(workers_->idle.back());
      workers_->idle.pop_back();
    }
  }
  const bool fresh = !session;
  if (fresh) {
    // Connects without the pool's lock, so that other workers can take or give back connections
    // meanwhile. A failure here leaves the count unchanged.
    session = connectFromParams();
    std::lock_guard lock(workers_->mutex);
    ++workers_->open;
    auto& made = workers_->made;
    made.erase(std::remove_if(made.begin(), made.end(), [](const auto& w) { return w.expired(); }), made.end());
    made.push_back(session);
  }
  if (!workerConnectionsGiveBack) workerConnectionsGiveBack = TThread::AtEnd(&giveBackWorkerConnections);
  // Held before AfterConnect runs, so that its statements (on this database,
  // from this thread) set up this very connection.
  heldWorkerConnections.push_back({workers_, session, generation});
  if (fresh && AfterConnect) {
    try {
      AfterConnect(*this);
    } catch (...) {
      // Forgotten first, so that the next statement of this thread tries a new connection and does
      // not find the one whose set-up failed.
      forgetHeldConnection(workers_);
      {
        std::lock_guard lock(workers_->mutex);
        --workers_->open;
      }
      WorkerPool::closeQuietly(session);
      throw;
    }
  }
  return session;
}

unsigned long long TDatabase::WorkerStatementsSent() const {
  std::lock_guard lock(workers_->mutex);
  unsigned long long sent = 0;
  // Only sessions still in memory are added up, so the sum can fall when connections are freed.
  for (const auto& w : workers_->made)
    if (const auto session = w.lock()) sent += session->StatementsSent();
  return sent;
}

int TDatabase::WorkerConnectionCount() const {
  std::lock_guard lock(workers_->mutex);
  return workers_->open;
}

std::shared_ptr<engine::Session> TDatabase::Session() {
  if (onWorkerThread()) return workerSession();
  {
    // While AfterConnect sets the new session up, only its own statements run.
    std::lock_guard lock(mutex_);
    if (session_ && (connectingThread_ == std::thread::id() || connectingThread_ == std::this_thread::get_id()))
      return session_;
  }
  // A closed database opens on demand. The session is then read again under the lock, since
  // another thread may have closed it in between.
  Open();
  std::lock_guard lock(mutex_);
  if (!session_) Error(QStringLiteral("Cannot perform this operation on a closed database"));
  return session_;
}

void TDatabase::StartTransaction() {
  // Without this check Session() would quietly open a closed database. A worker is let through
  // because its connection is made on demand.
  if (!onWorkerThread() && !Connected()) Error(QStringLiteral("Cannot perform this operation on a closed database"));
  const std::shared_ptr<engine::Session> session = Session();
  session->StartTransaction();
  assert(session->InTransaction() && "a started transaction is open until it is ended");
}

void TDatabase::endTransaction(bool commit) {
  if (!onWorkerThread() && !Connected()) Error(QStringLiteral("Cannot perform this operation on a closed database"));
  const std::shared_ptr<engine::Session> session = Session();
  try {
    commit ? session->Commit() : session->Rollback();
    assert(!session->InTransaction() && "an ended transaction leaves none open: they do not nest");
  } catch (...) {
    // A Commit or Rollback that raised leaves the outcome open, so the marker row is asked. One
    // that returned passes its outcome on directly.
    noticeTransactionEnd(session.get());
    throw;
  }
  noticeTransactionEnd(session.get(), commit);
}

void TDatabase::Commit() { endTransaction(true); }

void TDatabase::Rollback() { endTransaction(false); }

void TDatabase::RollbackAfterFailure(const char* what) {
  try {
    // A rollback that fails is logged and not raised, so that the failure which led here remains
    // the one the caller reports.
    if (InTransaction()) Rollback();
  } catch (...) {
    LogException(what);
  }
}

bool TDatabase::NotifyTransactionEnd(std::function<void(bool committed)> notice) {
  // False means the notice was not kept and will not run; the caller has to act on its own.
  if (!InTransaction()) return false;
  const std::shared_ptr<engine::Session> session = Session();
  TransactionNotices& n = transactionNotices();
  long long token = 0;
  {
    std::lock_guard lock(n.mutex);
    token = ++n.nextToken;
  }
  // Written on the session whose transaction is watched, so that the row commits or vanishes with
  // it. The notice is registered only afterwards: if the insert raises, no notice is left waiting
  // for a marker that does not exist.
  session->Execute(QStringLiteral("INSERT INTO KESTO.MARCA_TRANSACAO (ID_MARCA) VALUES (:ID)"),
                   {{QStringLiteral("ID"), Variant(std::int64_t(token))}});
  std::lock_guard lock(n.mutex);
  n.pending.push_back({session, session.get(), token, session->TransactionsEnded(), std::move(notice)});
  n.count.store(int(n.pending.size()));
  return true;
}

bool TDatabase::InTransaction() const {
  std::shared_ptr<engine::Session> session;
  if (onWorkerThread()) {
    // A worker that holds no connection yet is in no transaction; asking does not open one.
    if (HeldWorkerConnection* held = heldConnectionOf(workers_)) session = held->session;
  } else {
    std::lock_guard lock(mutex_);
    session = session_;
  }
  return session && session->IsOpen() && session->InTransaction();
}

void TDatabase::addDataSet(TDBDataSet* dataSet) {
  std::lock_guard lock(mutex_);
  if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end()) dataSets_.push_back(dataSet);
}

void TDatabase::removeDataSet(TDBDataSet* dataSet) {
  std::lock_guard lock(mutex_);
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}

void TDatabase::CloseDataSets() {
  // Picked under the lock: a dataset in the list is alive while it is held.
  const std::thread::id self = std::this_thread::get_id();
  std::vector<TDBDataSet*> open;
  {
    std::lock_guard lock(mutex_);
    // A dataset belongs to its thread, so those of other threads are left open.
    for (TDBDataSet* ds : dataSets_)
      if (ds->ownerThread_ == self) open.push_back(ds);
  }
  // Works on the copy with the lock released: closing a dataset detaches it, which takes the same
  // mutex and changes the list being read.
  for (TDBDataSet* ds : open) ds->Close();
}

int TDatabase::DataSetCount() const {
  std::lock_guard lock(mutex_);
  return int(dataSets_.size());
}

TDBDataSet* TDatabase::DataSets(int index) const {
  std::lock_guard lock(mutex_);
  if (index < 0 || size_t(index) >= dataSets_.size()) Error(QStringLiteral("List index out of bounds (%1)").arg(index));
  return dataSets_[size_t(index)];
}

long long TDatabase::Execute(const QString& sql) { return executeNoticed(Session(), sql).rowsAffected; }

long long TDatabase::Execute(const QString& sql, const TParams& params) {
  return executeNoticed(Session(), sql, bindsOf(params)).rowsAffected;
}

void TDatabase::ApplyUpdates(const std::vector<TDataSet*>& dataSets) {
  // With a transaction already open the work joins it and its end is left to the caller. Otherwise
  // the one begun here spans all the datasets: each finds it open in StartApplyTransaction, so
  // none commits by itself.
  const bool started = !InTransaction();
  if (started) StartTransaction();
  try {
    for (TDataSet* ds : dataSets) ds->ApplyUpdates();
    if (started) Commit();
  } catch (...) {
    if (started) {
      try {
        Rollback();
      } catch (...) {
        // The failure of the update is the one to report.
      }
    }
    throw;
  }
  // Reached only when every dataset was applied and a transaction begun here was committed; after
  // a failure the caches stay as they were and can be applied again.
  for (TDataSet* ds : dataSets) ds->CommitUpdates();
}

// ---------------------------------------------------------------------------
// TDBDataSet

TDBDataSet::TDBDataSet(QObject* owner) : TDataSet(owner) {}

TDBDataSet::~TDBDataSet() { detach(); }

TDatabaseRef TDBDataSet::CheckDatabase() const {
  TDatabaseRef db = Database();
  if (!db) Error(QStringLiteral("Database '%1' not found").arg(DatabaseName));
  return db;
}

// The link between an open dataset and its database is changed under the
// registry's lock, which the database's destructor takes to cut it.
void TDBDataSet::attachTo(TDatabase& database) {
  std::lock_guard lock(registry().mutex);
  if (database_ == &database) return;
  if (database_) database_->removeDataSet(this);
  database_ = &database;
  database.addDataSet(this);
}

void TDBDataSet::detach() {
  std::lock_guard lock(registry().mutex);
  if (database_) database_->removeDataSet(this);
  database_ = nullptr;
}

void TDBDataSet::CloseCursor() { detach(); }

bool TDBDataSet::StartApplyTransaction() {
  TDatabaseRef db = CheckDatabase();
  if (db->InTransaction()) return false;
  db->StartTransaction();
  return true;
}

void TDBDataSet::EndApplyTransaction(bool started, bool succeeded) {
  if (!started) return;
  TDatabaseRef db = CheckDatabase();
  // A failing commit is raised, because the changes then did not reach the database; a failing
  // rollback is swallowed below.
  if (succeeded) return db->Commit();
  try {
    db->Rollback();
  } catch (...) {
    // The failure of the update is the one to report.
  }
}

// ---------------------------------------------------------------------------
// TQuery

TQuery::TQuery(QObject* owner) : TDBDataSet(owner) {
  SQL.OnChange = [this] { sqlChanged(); };
}

// The handler points at this query, so it is removed before the members are destroyed.
TQuery::~TQuery() { SQL.OnChange = nullptr; }

void TQuery::sqlChanged() {
  // The records on the client came from the old text, so any change of the SQL closes the dataset.
  Close();
  prepared_ = false;
  // The same text set again (a query opened afresh each time) would parse
  // to the parameters it has, each keeping its value: unless parameters were
  // added, dropped or renamed since, there is nothing to read again.
  QString text = SQL.Text();
  if (text == parsedSql_ && Params.Count() == parsedNames_.size()) {
    bool same = true;
    // Names are compared one by one because the text alone does not show that a caller renamed a
    // parameter: with A and B parsed and B now called C, the text is parsed again.
    for (int i = 0; same && i < Params.Count(); ++i) same = Params[i].Name() == parsedNames_[i];
    if (same) return;
  }
  // Copied before the parse replaces the list, so that values already set can be carried over to
  // the new parameters.
  TParams previous = Params;
  Params.ParseSQL(text);
  Params.AssignValues(previous);
  parsedSql_ = std::move(text);
  parsedNames_.clear();
  for (int i = 0; i < Params.Count(); ++i) parsedNames_.append(Params[i].Name());
}

engine::Result TQuery::run(bool packed) {
  // Held to the end of the method, so that the database cannot be freed while the statement runs.
  TDatabaseRef db = CheckDatabase();
  const QString text = SQL.Text();
  if (IsEmptyStatement(text)) Error(QStringLiteral("No SQL statement available"));
  engine::Binds binds = bindsOf(Params);
  engine::Result result = executeNoticed(db->Session(), text, binds, packed);
  // Output values go back into the parameters by name; one without a matching parameter is
  // dropped.
  for (const engine::Bind& out : result.outputs)
    if (TParam* p = Params.FindParam(out.name)) p->SetValue(out.value);
  return result;
}

void TQuery::Prepare() {
  // No statement is sent here: it only makes sure that the database can be found.
  CheckDatabase();
  prepared_ = true;
}

void TQuery::OpenCursor(FetchedRows& rows) {
  TDatabaseRef db = CheckDatabase();
  engine::Result result = run(true);
  // A statement without columns, such as an UPDATE, has run by now but gives no rows to open;
  // ExecSQL is the call for those.
  if (result.columns.empty()) Error(QStringLiteral("Error creating cursor handle"));
  FieldDefs.Clear();
  for (const engine::Column& c : result.columns) FieldDefs.Add(fieldDefOf(c));
  // A session that cannot pack gives its rows in a block all the same.
  rows.packed = result.packed ? std::move(result.packed) : result.rows.Block();
  rows.more = std::move(result.more);
  // Linked last, so that an open that fails on the way leaves no link to the database behind.
  attachTo(*db);
}

void TQuery::ExecSQL() {
  CheckInactive();
  rowsAffected_ = run().rowsAffected;
}

void TQuery::Refresh() {
  CheckActive();
  CheckBrowseMode();
  if (UpdatesPending()) Error(QStringLiteral("Cannot refresh a dataset with pending updates"));
  engine::Result result = run(true);
  // Records keep their values by position in FieldDefs, so rows with another number of columns
  // cannot take their place.
  if (int(result.columns.size()) != FieldDefs.Count()) Error(QStringLiteral("The columns of the query changed"));
  ReplaceRows({{}, result.packed ? std::move(result.packed) : result.rows.Block(), std::move(result.more)});
}

void TQuery::RefreshRows() {
  CheckActive();
  CheckBrowseMode();
  if (KeyFields.trimmed().isEmpty()) Error(QStringLiteral("No key fields to read the records by"));
  if (UpdatesPending()) Error(QStringLiteral("Cannot refresh a dataset with pending updates"));
  std::vector<int> keys;
  for (const QString& name : KeyFields.split(u';', Qt::SkipEmptyParts))
    keys.push_back(FieldDefs.IndexOf(FieldByName(name.trimmed())->FieldName()));
  engine::Result result = run(true);
  if (int(result.columns.size()) != FieldDefs.Count()) Error(QStringLiteral("The columns of the query changed"));
  // The rows are paired with the records all at once: every one is read first.
  if (result.more) result.more->Fetch(-1);
  std::shared_ptr<const engine::RowBlock> rows = result.packed ? std::move(result.packed) : result.rows.Block();
  // MergeRows receives its own copy of the shared pointer, so the rows are still here for the
  // fallback when a key occurs twice or the remaining records changed order.
  if (!MergeRows({{}, rows}, keys)) ReplaceRows({{}, rows});
}

bool TQuery::RefreshRecord() {
  CheckActive();
  CheckBrowseMode();
  if (!CanRefreshRecord()) Error(QStringLiteral("No key fields to read the record by"));
  if (IsEmpty()) return false;
  // With a RefreshSQL only that statement runs and its first row is used. Without one, the whole
  // query runs again and its rows are searched for the record's key, which costs more on a large
  // result.
  if (!RefreshSQL.Text().trimmed().isEmpty()) {
    TQuery leitura;
    leitura.DatabaseName = DatabaseName;
    leitura.SQL.SetText(RefreshSQL.Text());
    for (int i = 0; i < leitura.Params.Count(); ++i) {
      TParam& p = leitura.Params[i];
      // OLD_ID reads the value field ID had before the cached changes, while ID reads its present
      // value.
      const bool old = p.Name().startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive);
      if (TField* f = FindField(old ? p.Name().mid(4) : p.Name())) p.AssignFieldValue(*f, old ? f->OldValue() : f->Value());
    }
    engine::Result result = leitura.run();
    if (result.rows.empty()) {
      ReplaceCurrentRecord(nullptr);
      return false;
    }
    std::vector<Variant> values;
    // Starts from the record's present values, so that columns the statement does not return keep
    // theirs. Returned columns that FieldDefs does not know are ignored.
    for (int i = 0; i < FieldDefs.Count(); ++i) values.push_back(FieldByName(FieldDefs.Items(i).Name)->Value());
    for (size_t c = 0; c < result.columns.size(); ++c) {
      const int at = FieldDefs.IndexOf(result.columns[c].name);
      if (at >= 0) values[size_t(at)] = result.rows[0][c];
    }
    ReplaceCurrentRecord(&values);
    return true;
  }
  std::vector<int> columns;
  std::vector<Variant> key;
  for (const QString& name : KeyFields.split(u';', Qt::SkipEmptyParts)) {
    TField* f = FieldByName(name.trimmed());
    columns.push_back(FieldDefs.IndexOf(f->FieldName()));
    // The old value is the key as the database knows it, even if the field holds another by now.
    key.push_back(f->OldValue());
  }
  engine::Result result = run();
  for (const engine::ResultRows::Row linha : result.rows) {
    std::vector<Variant> row = linha;
    // All key columns must match, and a clear value in the row matches nothing; when no row fits,
    // the record leaves the dataset.
    bool same = true;
    for (size_t k = 0; k < key.size() && same; ++k)
      same = columns[k] >= 0 && size_t(columns[k]) < row.size() && !row[size_t(columns[k])].IsClear() &&
             row[size_t(columns[k])] == key[k];
    if (!same) continue;
    ReplaceCurrentRecord(&row);
    return true;
  }
  ReplaceCurrentRecord(nullptr);
  return false;
}

void TQuery::ApplyRecordDefault(TUpdateKind) {
  // The base class would keep the change on the client only; a query raises, so that a change
  // nobody writes is not taken for applied.
  Error(QStringLiteral("No update object to write the changes to the database"));
}

// ---------------------------------------------------------------------------
// TUpdateSQL

TUpdateSQL::TUpdateSQL(QObject* owner) : QObject(owner) {}
TUpdateSQL::~TUpdateSQL() = default;

TStringList& TUpdateSQL::SQL(TUpdateKind kind) {
  switch (kind) {
    case TUpdateKind::ukModify: return ModifySQL;
    case TUpdateKind::ukInsert: return InsertSQL;
    case TUpdateKind::ukDelete: break;
  }
  return DeleteSQL;
}

TQuery& TUpdateSQL::Query(TUpdateKind kind) {
  auto& q = queries_[int(kind)];
  if (!q) q = std::make_unique<TQuery>();
  // Assigned only when it differs, because a change of the text closes the query and makes it
  // check its parameters again.
  if (!(q->SQL == SQL(kind))) q->SQL = SQL(kind);
  if (auto* owner = dynamic_cast<TDBDataSet*>(DataSet())) q->DatabaseName = owner->DatabaseName;
  return *q;
}

void TUpdateSQL::SetParams(TUpdateKind kind) { setParams(Query(kind)); }

void TUpdateSQL::setParams(TQuery& q) {
  TDataSet* ds = DataSet();
  if (!ds) throw EDatabaseError(QStringLiteral("The update object has no dataset"));
  TParams& params = q.Params;
  for (int i = 0; i < params.Count(); ++i) {
    TParam& p = params[i];
    QString name = p.Name();
    const bool old = name.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive);
    if (old) name = name.mid(4);
    TField* field = ds->FindField(name);
    // A parameter that matches no field keeps the value it has, so a caller can set it beforehand
    // through Query(kind).
    if (!field) continue;
    if (old) {
      p.AssignFieldValue(*field, field->OldValue());
    } else {
      Variant value = field->NewValue();
      // An Empty new value gives way to the old one, so the statement writes back what the column
      // held.
      if (value.IsEmpty()) value = field->OldValue();
      p.AssignFieldValue(*field, value);
    }
  }
}

void TUpdateSQL::ExecSQL(TUpdateKind kind) {
  TQuery& q = Query(kind);
  const QString text = q.SQL.Text();
  if (IsEmptyStatement(text)) return;
  q.ExecSQL();
  // The row count of a block does not tell how many records it changed, so it is not checked.
  if (IsBlockStatement(text)) return;
  // A modify or delete that meets 0 rows no longer finds its record as it was read, which is a
  // conflict. An insert of 0 rows, or 2 rows for any kind, is a plain failure.
  if (q.RowsAffected() == 0 && kind != TUpdateKind::ukInsert) throw EUpdateConflict();
  if (q.RowsAffected() != 1) throw EDatabaseError(QStringLiteral("Update failed"));
}

void TUpdateSQL::Apply(TUpdateKind kind) {
  TDataSet* ds = DataSet();
  if (!ds) throw EDatabaseError(QStringLiteral("The update object has no dataset"));
  // An insert has no earlier row to compare with, and an empty statement has nothing to guard;
  // both take the plain way, where the empty one does nothing.
  if (kind == TUpdateKind::ukInsert || IsEmptyStatement(SQL(kind).Text())) {
    SetParams(kind);
    return ExecSQL(kind);
  }
  const dataguard::Guarded g =
      dataguard::Guard(kind == TUpdateKind::ukModify ? dataguard::Kind::Modify : dataguard::Kind::Delete,
                       SQL(kind).Text(), ModifySQL.Text(), *ds);
  // The guard found nothing to send, and the change counts as applied.
  if (g.skip) return;
  if (!g.guarded) {
    SetParams(kind);
    return ExecSQL(kind);
  }
  // Kept apart from queries_, so that Query(kind) still holds the statement as it was given. The
  // text is set again only when the guard produced a different one.
  auto& q = guarded_[int(kind)];
  if (!q) q = std::make_unique<TQuery>();
  if (q->SQL.Text() != g.text) q->SQL.SetText(g.text);
  if (auto* owner = dynamic_cast<TDBDataSet*>(ds)) q->DatabaseName = owner->DatabaseName;
  setParams(*q);
  q->ExecSQL();
  // The same meaning as in ExecSQL: no row is a conflict, more than one a failure that makes the
  // whole apply fail.
  if (q->RowsAffected() == 0) throw EUpdateConflict();
  if (q->RowsAffected() != 1) throw EDatabaseError(QStringLiteral("Update failed"));
}
