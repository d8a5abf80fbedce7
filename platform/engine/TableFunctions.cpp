// Table functions: routines that return columns and rows, read in SQL as
// FROM TABLE(schema.package.function(args)) alias. Each is an eponymous SQLite
// virtual table on the connections that read it, its arguments given as
// hidden columns; a cursor runs the routine once for its arguments and keeps
// the rows for the statement (a join that reads it again per outer row reads
// the same rows), so the rows are made once per statement.

#include <sqlite3.h>

#include "platform/engine/EngineImpl.h"
#include "platform/engine/Routines.h"

namespace engine {

namespace {

struct TfTable {
  sqlite3_vtab base{};
  FunctionHost* host = nullptr;
  int id = 0;
  int columns = 0;
  int arguments = 0;
};

struct TfCursor {
  sqlite3_vtab_cursor base{};
  std::vector<Variant> args;
  QString argsKey;
  bool filled = false;
  TableRows rows;
  size_t at = 0;
};

struct TfModuleData {
  FunctionHost* host;
  int id;
};

// One key per argument list: the same arguments give the same rows.
QString argumentsKey(const std::vector<Variant>& args) {
  QString key;
  for (const Variant& a : args) key += QString::number(int(a.Type())) + u':' + a.AsString() + QChar(0);
  return key;
}

int tfConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char** err) {
  auto* data = static_cast<TfModuleData*>(aux);
  const RoutineDef& def = RoutineRegistry::Instance().At(data->id);
  QStringList cols;
  for (const auto& c : def.columns) cols << Quote(c.name.toUpper()) + u' ' + c.type;
  for (size_t i = 0; i < def.params.size(); ++i) cols << Quote(QStringLiteral("QV$ARG%1").arg(i + 1)) + QStringLiteral(" HIDDEN");
  if (cols.isEmpty()) cols << QStringLiteral("\"QV$NONE\" HIDDEN");
  QByteArray ddl = (QStringLiteral("CREATE TABLE x(") + cols.join(QStringLiteral(", ")) + u')').toUtf8();
  int rc = sqlite3_declare_vtab(db, ddl.constData());
  if (rc != SQLITE_OK) {
    *err = sqlite3_mprintf("%s", sqlite3_errmsg(db));
    return rc;
  }
  auto* t = new TfTable;
  t->host = data->host;
  t->id = data->id;
  t->columns = int(def.columns.size());
  t->arguments = int(def.params.size());
  *out = &t->base;
  return SQLITE_OK;
}

int tfDisconnect(sqlite3_vtab* v) {
  delete reinterpret_cast<TfTable*>(v);
  return SQLITE_OK;
}

// Every argument must be given (the call passes them all): a plan that would
// read the function before its arguments are known is refused.
int tfBestIndex(sqlite3_vtab* v, sqlite3_index_info* info) {
  auto* t = reinterpret_cast<TfTable*>(v);
  std::vector<int> slot(size_t(t->arguments), -1);
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    int arg = c.iColumn - t->columns;
    if (arg < 0 || arg >= t->arguments || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
    if (!c.usable) return SQLITE_CONSTRAINT;
    slot[size_t(arg)] = i;
  }
  for (int arg = 0; arg < t->arguments; ++arg) {
    if (slot[size_t(arg)] < 0) return SQLITE_CONSTRAINT;
    info->aConstraintUsage[slot[size_t(arg)]].argvIndex = arg + 1;
    info->aConstraintUsage[slot[size_t(arg)]].omit = 1;
  }
  info->estimatedCost = 1000;
  info->estimatedRows = 100;
  return SQLITE_OK;
}

int tfOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* c = new TfCursor;
  *out = &c->base;
  return SQLITE_OK;
}

int tfClose(sqlite3_vtab_cursor* cur) {
  delete reinterpret_cast<TfCursor*>(cur);
  return SQLITE_OK;
}

int tfFilter(sqlite3_vtab_cursor* cur, int, const char*, int argc, sqlite3_value** argv) {
  auto* c = reinterpret_cast<TfCursor*>(cur);
  auto* t = reinterpret_cast<TfTable*>(cur->pVtab);
  std::vector<Variant> args;
  args.reserve(size_t(argc));
  for (int i = 0; i < argc; ++i) args.push_back(ora::FromSqlite(argv[i]));
  QString key = argumentsKey(args);
  c->at = 0;
  if (c->filled && key == c->argsKey) return SQLITE_OK;
  c->filled = false;
  c->rows.clear();
  c->args = args;
  QString message;
  std::exception_ptr error;
  try {
    c->rows = t->host->CallTableFunction(t->id, args);
    c->argsKey = key;
    c->filled = true;
    return SQLITE_OK;
  } catch (const Exception& e) {
    message = e.Message();
    error = std::current_exception();
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
    error = std::current_exception();
  }
  // The routine's own error is raised again once the statement stops.
  t->host->SetPendingError(error);
  sqlite3_free(t->base.zErrMsg);
  t->base.zErrMsg = sqlite3_mprintf("%s", message.toUtf8().constData());
  return SQLITE_ERROR;
}

int tfNext(sqlite3_vtab_cursor* cur) {
  ++reinterpret_cast<TfCursor*>(cur)->at;
  return SQLITE_OK;
}

int tfEof(sqlite3_vtab_cursor* cur) {
  auto* c = reinterpret_cast<TfCursor*>(cur);
  return c->at >= c->rows.size();
}

int tfColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int i) {
  auto* c = reinterpret_cast<TfCursor*>(cur);
  auto* t = reinterpret_cast<TfTable*>(cur->pVtab);
  if (i >= t->columns) {
    size_t arg = size_t(i - t->columns);
    ora::ToSqlite(ctx, arg < c->args.size() ? c->args[arg] : Variant::Null());
    return SQLITE_OK;
  }
  const auto& row = c->rows[c->at];
  try {
    ora::ToSqlite(ctx, size_t(i) < row.size() ? row[size_t(i)] : Variant::Null());
  } catch (const Exception& e) {
    // A value no column can hold (a number past NUMBER's range).
    t->host->SetPendingError(std::current_exception());
    QByteArray m = e.Message().toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
  }
  return SQLITE_OK;
}

int tfRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid) {
  *rowid = sqlite3_int64(reinterpret_cast<TfCursor*>(cur)->at + 1);
  return SQLITE_OK;
}

const sqlite3_module kTableFunctionModule = {
    /* iVersion */ 0,
    /* xCreate */ nullptr,  // eponymous only: no CREATE VIRTUAL TABLE
    tfConnect,
    tfBestIndex,
    tfDisconnect,
    /* xDestroy */ nullptr,
    tfOpen,
    tfClose,
    tfFilter,
    tfNext,
    tfEof,
    tfColumn,
    tfRowid,
    /* xUpdate */ nullptr,
    /* xBegin */ nullptr,
    /* xSync */ nullptr,
    /* xCommit */ nullptr,
    /* xRollback */ nullptr,
    /* xFindFunction */ nullptr,
    /* xRename */ nullptr,
    /* xSavepoint */ nullptr,
    /* xRelease */ nullptr,
    /* xRollbackTo */ nullptr,
    /* xShadowName */ nullptr,
};

}  // namespace

namespace ora {

QString TableFunctionModule(int routineId) { return QStringLiteral("ora_tf_%1").arg(routineId); }

void RegisterTableFunction(sqlite3* db, FunctionHost* host, int routineId) {
  QByteArray name = TableFunctionModule(routineId).toUtf8();
  sqlite3_create_module_v2(db, name.constData(), &kTableFunctionModule, new TfModuleData{host, routineId},
                           [](void* p) { delete static_cast<TfModuleData*>(p); });
}

}  // namespace ora

TableRows SessionImpl::CallTableFunction(int id, std::vector<Variant>& args) {
  const RoutineDef& def = startCall(id, args);
  if (!def.IsTableFunction()) throw OracleError(22905, QStringLiteral("cannot access rows from a non-nested table item"));
  Nested nested(*this);
  return def.rows(*this, args);
}

void SessionImpl::ensureTableFunctions(const std::vector<int>& ids) {
  for (int id : ids)
    if (tableFunctions_.insert(id).second) ora::RegisterTableFunction(conn_, this, id);
}

}  // namespace engine
