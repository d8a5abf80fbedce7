#include "platform/data/DBTables.h"

#include <algorithm>
#include <thread>

#include <QRegularExpression>

namespace {

// Every named database of the process.
struct Registry {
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
  return std::shared_ptr<engine::Session>(std::shared_ptr<engine::Session>(), handle);
}

std::shared_ptr<engine::Session> connectSession(const QString& file, const QString& user, const QString& password) {
  if (file.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("No database file in the parameter SERVER NAME"));
  return engine::Database::Open(file)->Connect(user, password);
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
    if (!p.Bound() && !output) throw EDatabaseError(QStringLiteral("No value for parameter '%1'").arg(p.Name()));
    binds.push_back(engine::Bind{p.Name(), p.IsNull() ? Variant::Null() : p.Value(), output});
  }
  return binds;
}

// The statement's text without comments, trimmed.
QString codeOf(const QString& sql) {
  QString out;
  const qsizetype n = sql.size();
  for (qsizetype i = 0; i < n;) {
    if (sql[i] == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (sql[i] == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 2;
      out += u' ';
    } else if (sql[i] == u'\'') {  // a literal may hold comment marks
      const qsizetype start = i++;
      while (i < n) {
        if (sql[i] == u'\'') {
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

bool IsEmptyStatement(const QString& sql) { return codeOf(sql).isEmpty(); }

bool IsBlockStatement(const QString& sql) {
  const QString code = codeOf(sql);
  const QString first = code.section(QRegularExpression(QStringLiteral("[\\s;(]")), 0, 0, QString::SectionSkipEmpty);
  return first.compare(u"BEGIN", Qt::CaseInsensitive) == 0 || first.compare(u"DECLARE", Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------
// TDatabase

TDatabase::TDatabase(QObject* owner) : QObject(owner) {}

TDatabase::~TDatabase() {
  try {
    Close();
  } catch (...) {
    // A failing close on the way out loses nothing the caller could still keep.
  }
  std::lock_guard lock(registry().mutex);
  auto& dbs = registry().databases;
  dbs.erase(std::remove(dbs.begin(), dbs.end(), this), dbs.end());
  std::lock_guard own(mutex_);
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

TDatabase* TDatabase::Find(const QString& name) {
  std::lock_guard lock(registry().mutex);
  for (TDatabase* db : registry().databases)
    if (db->name_.compare(name, Qt::CaseInsensitive) == 0) return db;
  return nullptr;
}

QString TDatabase::ParamValue(const QString& name) const {
  std::lock_guard lock(mutex_);
  return params_.Values(name);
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
  Close();
  if (!handle) return;
  handle->CheckOwner(SessionName);  // also refuses a closed session
  std::lock_guard lock(mutex_);
  session_ = adopt(handle);
  adopted_ = true;
}

void TDatabase::Open() {
  std::lock_guard connecting(connectMutex_);
  if (Connected()) return;
  if (BeforeConnect) BeforeConnect(*this);
  const QString file = ParamValue(QStringLiteral("SERVER NAME"));
  const QString user = ParamValue(QStringLiteral("USER NAME"));
  const QString password = ParamValue(QStringLiteral("PASSWORD"));
  std::shared_ptr<engine::Session> session = connectSession(file, user, password);
  session->SetOwner(SessionName);
  {
    std::lock_guard lock(mutex_);
    session_ = session;
    adopted_ = false;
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
  if (!Connected()) return;
  if (BeforeDisconnect) BeforeDisconnect(*this);
  CloseDataSets();
  std::shared_ptr<engine::Session> session;
  bool own = false;
  {
    std::lock_guard lock(mutex_);
    session = session_;
    own = !adopted_;
  }
  dropSession();
  if (own && session) session->Close();
  if (AfterDisconnect) AfterDisconnect(*this);
}

std::shared_ptr<engine::Session> TDatabase::Session() {
  {
    // While AfterConnect sets the new session up, only its own statements run.
    std::lock_guard lock(mutex_);
    if (session_ && (connectingThread_ == std::thread::id() || connectingThread_ == std::this_thread::get_id()))
      return session_;
  }
  Open();
  std::lock_guard lock(mutex_);
  if (!session_) Error(QStringLiteral("Cannot perform this operation on a closed database"));
  return session_;
}

void TDatabase::StartTransaction() {
  if (!Connected()) Error(QStringLiteral("Cannot perform this operation on a closed database"));
  Session()->StartTransaction();
}

void TDatabase::Commit() {
  if (!Connected()) Error(QStringLiteral("Cannot perform this operation on a closed database"));
  Session()->Commit();
}

void TDatabase::Rollback() {
  if (!Connected()) Error(QStringLiteral("Cannot perform this operation on a closed database"));
  Session()->Rollback();
}

bool TDatabase::InTransaction() const {
  std::shared_ptr<engine::Session> session;
  {
    std::lock_guard lock(mutex_);
    session = session_;
  }
  return session && session->InTransaction();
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
  std::vector<TDBDataSet*> open;
  {
    std::lock_guard lock(mutex_);
    open = dataSets_;
  }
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

long long TDatabase::Execute(const QString& sql) { return Session()->Execute(sql).rowsAffected; }

long long TDatabase::Execute(const QString& sql, const TParams& params) {
  return Session()->Execute(sql, bindsOf(params)).rowsAffected;
}

void TDatabase::ApplyUpdates(const std::vector<TDataSet*>& dataSets) {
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
  for (TDataSet* ds : dataSets) ds->CommitUpdates();
}

// ---------------------------------------------------------------------------
// TDBDataSet

TDBDataSet::TDBDataSet(QObject* owner) : TDataSet(owner) {}

TDBDataSet::~TDBDataSet() {
  if (database_) database_->removeDataSet(this);
}

TDatabase& TDBDataSet::CheckDatabase() const {
  TDatabase* db = Database();
  if (!db) Error(QStringLiteral("Database '%1' not found").arg(DatabaseName));
  return *db;
}

void TDBDataSet::attachTo(TDatabase& database) {
  if (database_ == &database) return;
  if (database_) database_->removeDataSet(this);
  database_ = &database;
  database.addDataSet(this);
}

void TDBDataSet::CloseCursor() {
  if (database_) database_->removeDataSet(this);
  database_ = nullptr;
}

bool TDBDataSet::StartApplyTransaction() {
  TDatabase& db = CheckDatabase();
  if (db.InTransaction()) return false;
  db.StartTransaction();
  return true;
}

void TDBDataSet::EndApplyTransaction(bool started, bool succeeded) {
  if (!started) return;
  TDatabase& db = CheckDatabase();
  if (succeeded) return db.Commit();
  try {
    db.Rollback();
  } catch (...) {
    // The failure of the update is the one to report.
  }
}

// ---------------------------------------------------------------------------
// TQuery

TQuery::TQuery(QObject* owner) : TDBDataSet(owner) {
  SQL.OnChange = [this] { sqlChanged(); };
}

TQuery::~TQuery() { SQL.OnChange = nullptr; }

void TQuery::sqlChanged() {
  Close();
  TParams previous = Params;
  Params.ParseSQL(SQL.Text());
  Params.AssignValues(previous);
  prepared_ = false;
}

engine::Result TQuery::run() {
  TDatabase& db = CheckDatabase();
  if (IsEmptyStatement(SQL.Text())) Error(QStringLiteral("No SQL statement available"));
  engine::Binds binds = bindsOf(Params);
  engine::Result result = db.Session()->Execute(SQL.Text(), binds);
  for (const engine::Bind& out : result.outputs)
    if (TParam* p = Params.FindParam(out.name)) p->SetValue(out.value);
  return result;
}

void TQuery::Prepare() {
  CheckDatabase();
  prepared_ = true;
}

void TQuery::OpenCursor(std::vector<std::vector<Variant>>& rows) {
  TDatabase& db = CheckDatabase();
  engine::Result result = run();
  if (result.columns.empty()) Error(QStringLiteral("Error creating cursor handle"));
  FieldDefs.Clear();
  for (const engine::Column& c : result.columns) FieldDefs.Add(fieldDefOf(c));
  rows = std::move(result.rows);
  attachTo(db);
}

void TQuery::ExecSQL() {
  CheckInactive();
  rowsAffected_ = run().rowsAffected;
}

void TQuery::Refresh() {
  CheckActive();
  CheckBrowseMode();
  if (UpdatesPending()) Error(QStringLiteral("Cannot refresh a dataset with pending updates"));
  engine::Result result = run();
  if (int(result.columns.size()) != FieldDefs.Count()) Error(QStringLiteral("The columns of the query changed"));
  ReplaceRows(std::move(result.rows));
}

void TQuery::ApplyRecordDefault(TUpdateKind) {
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
  if (!(q->SQL == SQL(kind))) q->SQL = SQL(kind);
  if (auto* owner = dynamic_cast<TDBDataSet*>(DataSet())) q->DatabaseName = owner->DatabaseName;
  return *q;
}

void TUpdateSQL::SetParams(TUpdateKind kind) {
  TDataSet* ds = DataSet();
  if (!ds) throw EDatabaseError(QStringLiteral("The update object has no dataset"));
  TParams& params = Query(kind).Params;
  for (int i = 0; i < params.Count(); ++i) {
    TParam& p = params[i];
    QString name = p.Name();
    const bool old = name.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive);
    if (old) name = name.mid(4);
    TField* field = ds->FindField(name);
    if (!field) continue;
    if (old) {
      p.AssignFieldValue(*field, field->OldValue());
    } else {
      Variant value = field->NewValue();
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
  if (!IsBlockStatement(text) && q.RowsAffected() != 1) throw EDatabaseError(QStringLiteral("Update failed"));
}

void TUpdateSQL::Apply(TUpdateKind kind) {
  SetParams(kind);
  ExecSQL(kind);
}
