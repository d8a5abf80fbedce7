/*
 * Holds one process-wide registry of routines, package variables and row hooks, and turns those
 * defined by SQL text into callable bodies. The factory functions only fill in a definition;
 * registering it upper-cases its names and builds the body, which later runs on whatever session
 * it is handed. A name is resolved to an integer id, the id fetches the definition, and
 * MapArguments assigns the call's arguments to its parameters. Routine arguments and results pass
 * through ConvertToType on their way into and out of the SQL. The registry's methods lock the same
 * non-recursive mutex, so none of them may call another while holding it.
 */
#include "platform/engine/Routines.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/engine/Catalog.h"
#include "platform/engine/OraValue.h"
#include "platform/engine/SqlFunctions.h"

namespace engine {

// Brings a value to a declared type. A clear value becomes NULL whatever the type, and an empty
// type name or a kind without a case below passes the value through unchanged.
Variant ConvertToType(const QString& oracleType, const Variant& value, Session& session) {
  if (oracleType.isEmpty() || value.IsClear()) return value.IsClear() ? Variant::Null() : value;
  int size = 0, precision = 0, scale = 0;
  const ColumnKind kind = KindOfType(oracleType, &size, &precision, &scale);
  const NlsSettings nls = session.Nls();
  switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::Float:
    case ColumnKind::BCD: {
      const Variant n = ora::ToNumber(value, nls);
      // A type that gives no precision leaves the number as converted; only a positive precision
      // makes it be fitted to precision and scale.
      return precision > 0 ? ora::FitNumber(n, precision, scale) : n;
    }
    case ColumnKind::Text:
    case ColumnKind::Memo: {
      const QString text = ora::ToText(value, nls);
      // Oracle treats an empty string as NULL, so a text that converts to nothing is returned as
      // NULL.
      return text.isEmpty() ? Variant::Null() : Variant(text);
    }
    case ColumnKind::DateTime: {
      // A session that is also a FunctionHost is passed itself; any other supplies its database's
      // current time, or a zero time when it has no database.
      if (auto* host = dynamic_cast<FunctionHost*>(&session)) return ora::ToDate(value, nls, *host);
      const auto db = session.GetDatabase();
      return ora::ToDate(value, nls, db ? db->Now() : TDateTime(0));
    }
    default:
      return value;
  }
}

namespace {

// The bodies the registry builds for the routines defined in SQL: each runs
// its SQL on the calling session, as a C++ body would (so the embedded file
// needs nothing else), with the arguments in their parameters' types.
Binds argumentBinds(const std::vector<RoutineParam>& params, const std::vector<Variant>& args, Session& s) {
  Binds binds;
  binds.reserve(params.size());
  // Arguments are matched by position. A parameter beyond the last argument is bound to NULL, so
  // each parameter name in the query has a bind, and surplus arguments are ignored.
  for (size_t i = 0; i < params.size(); ++i)
    binds.push_back({params[i].name, ConvertToType(params[i].type, i < args.size() ? args[i] : Variant::Null(), s)});
  return binds;
}

// Keeps its own copies of the query and parameters, so it doesn't depend on the definition it was
// built from. The result is the first column of the first row, or NULL when the query returns no
// rows.
struct SqlFunctionBody {
  QString query, returnType;
  std::vector<RoutineParam> params;
  Variant operator()(Session& s, std::vector<Variant>& args) const {
    const Result r = s.Execute(query, argumentBinds(params, args, s));
    if (r.rows.empty() || r.rows[0].empty()) return Variant::Null();
    return ConvertToType(returnType, r.rows[0][0], s);
  }
};

struct SqlTableBody {
  QString query;
  std::vector<RoutineParam> params;
  std::vector<TableColumn> columns;
  TableRows operator()(Session& s, std::vector<Variant>& args) const {
    Result r = s.Execute(query, argumentBinds(params, args, s));
    TableRows rows;
    rows.reserve(r.rows.size());
    for (const auto& row : r.rows) {
      // Each output row has exactly the declared number of columns: surplus query columns are
      // dropped, and those the query lacks keep a default Variant.
      std::vector<Variant> out(columns.size());
      for (size_t c = 0; c < columns.size() && c < row.size(); ++c) out[c] = ConvertToType(columns[c].type, row[c], s);
      rows.push_back(std::move(out));
    }
    return rows;
  }
};

struct GetterBody {
  QString variable, returnType;
  Variant operator()(Session& s, std::vector<Variant>&) const {
    return ConvertToType(returnType, s.PackageVariable(variable), s);
  }
};

// A hook's bind names of its table's columns, NEW_ and OLD_ each, made again
// only when the hook meets another column list: it runs for every row.
struct HookBindNames {
  // Guards the three lists, which are replaced together so that the bind names always belong to
  // the stored columns.
  std::mutex mu;
  QStringList columns, news, olds;
};

struct SqlHookBody {
  QStringList onInsert, onUpdate, onDelete;
  // Held by pointer because a mutex can't be copied while a std::function target must be; copies
  // of the body share one cache.
  std::shared_ptr<HookBindNames> names = std::make_shared<HookBindNames>();
  void operator()(Session& s, const RowChange& row) const {
    const QStringList& statements =
        row.event == RowChange::Insert ? onInsert : row.event == RowChange::Update ? onUpdate : onDelete;
    if (statements.isEmpty()) return;
    QStringList news, olds;
    {
      std::lock_guard<std::mutex> lock(names->mu);
      if (names->columns != row.columns) {
        names->columns = row.columns;
        names->news.clear();
        names->olds.clear();
        for (const QString& c : row.columns) {
          names->news << QStringLiteral("NEW_") + c;
          names->olds << QStringLiteral("OLD_") + c;
        }
      }
      // Copied out under the lock so the statements run without it: their SQL may fire this same
      // hook again, which would otherwise deadlock.
      news = names->news;
      olds = names->olds;
    }
    Binds binds;
    binds.reserve(size_t(row.columns.size()) * 2);
    // Values missing from a short or empty list are bound as NULL, so both NEW_ and OLD_ names
    // exist for every event. A table of 3 columns gives 6 binds.
    auto add = [&](const QStringList& bindNames, const std::vector<Variant>& values) {
      for (qsizetype i = 0; i < bindNames.size(); ++i) {
        const size_t k = size_t(i);
        binds.push_back({bindNames[i], k < values.size() ? values[k] : Variant::Null()});
      }
    };
    // The values the row has first: a statement's binds are looked up by
    // name from the front.
    if (row.event == RowChange::Delete) {
      add(olds, row.oldValues);
      add(news, row.newValues);
    } else {
      add(news, row.newValues);
      add(olds, row.oldValues);
    }
    for (const QString& sql : statements) s.Execute(sql, binds);
  }
};

// A routine defined in SQL gets the body built from it, unless it brings a
// C++ body of its own (one the registry did not build).
void buildBody(RoutineDef& def) {
  // Cleared first, so the early returns below leave a routine with its own C++ body marked as not
  // SQL-defined. target() recognises a body built here earlier, which lets a definition that
  // already went through this function be rebuilt from its current text.
  def.sqlDefined = false;
  if (!def.returnType.isEmpty()) def.returns = KindOfType(def.returnType);
  // Columns decide the kind: a query with columns becomes a table function, a query without them a
  // scalar one, and the variable is considered only when there is no query.
  if (!def.query.isEmpty() && !def.columns.empty()) {
    if (def.rows && !def.rows.target<SqlTableBody>()) return;
    def.function = true;
    def.rows = SqlTableBody{def.query, def.params, def.columns};
    def.sqlDefined = true;
  } else if (!def.query.isEmpty()) {
    if (def.body && !def.body.target<SqlFunctionBody>()) return;
    def.function = true;
    def.body = SqlFunctionBody{def.query, def.returnType, def.params};
    def.sqlDefined = true;
  } else if (!def.variable.isEmpty()) {
    if (def.body && !def.body.target<GetterBody>()) return;
    def.function = true;
    // Upper-cased before the body copies it, to match the keys DeclareVariable stores.
    def.variable = def.variable.toUpper();
    def.body = GetterBody{def.variable, def.returnType};
    def.sqlDefined = true;
  }
}

// The same rule for hooks: one with no statements, or with its own C++ body, keeps the events it
// came with. Otherwise the mask follows the statement lists, so filling onInsert and onDelete
// alone gives Insert | Delete.
void buildBody(RowHookDef& hook) {
  hook.sqlDefined = false;
  if (hook.onInsert.isEmpty() && hook.onUpdate.isEmpty() && hook.onDelete.isEmpty()) return;
  if (hook.body && !hook.body.target<SqlHookBody>()) return;
  hook.events = (hook.onInsert.isEmpty() ? 0 : RowChange::Insert) | (hook.onUpdate.isEmpty() ? 0 : RowChange::Update) |
                (hook.onDelete.isEmpty() ? 0 : RowChange::Delete);
  hook.body = SqlHookBody{hook.onInsert, hook.onUpdate, hook.onDelete};
  hook.sqlDefined = true;
}

}  // namespace

// Only describes the routine; it can't be called until Register builds its body. The order of
// params is the order of positional arguments.
RoutineDef SqlFunction(const QString& name, const SqlParams& params, const QString& returnType, const QString& query) {
  RoutineDef d;
  d.name = name;
  for (const auto& [param, type] : params) {
    RoutineParam p;
    p.name = param;
    p.type = type;
    d.params.push_back(p);
  }
  d.function = true;
  d.returnType = returnType;
  d.query = query;
  return d;
}

// The columns must not be empty, since they are what makes buildBody choose a table body over a
// scalar one.
RoutineDef SqlTableFunction(const QString& name, const SqlParams& params, std::vector<TableColumn> columns,
                            const QString& query) {
  RoutineDef d = SqlFunction(name, params, QString(), query);
  d.columns = std::move(columns);
  return d;
}

RoutineDef PackageGetter(const QString& name, const QString& variable, const QString& returnType) {
  RoutineDef d;
  d.name = name;
  d.function = true;
  d.variable = variable;
  d.returnType = returnType;
  return d;
}

// Returns, for each argument, the index of the parameter it fills. With parameters A, B and C,
// where B has a default, the names {"", "C"} give {0, 2}. Names are upper-cased before comparison,
// so the parameter names must already be upper case, as Register leaves them.
std::vector<size_t> RoutineDef::MapArguments(const QStringList& argNames, size_t count, int oraCode) const {
  auto wrong = [&] {
    return OracleError(oraCode, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(name));
  };
  std::vector<size_t> mapped;
  mapped.resize(count);
  std::vector<bool> given(params.size(), false);
  for (size_t i = 0; i < count; ++i) {
    QString n = i < size_t(argNames.size()) ? argNames[int(i)].toUpper() : QString();
    size_t slot = i;
    if (!n.isEmpty()) {
      // Starts past the end, so a name that matches no parameter fails the check below.
      slot = params.size();
      for (size_t k = 0; k < params.size(); ++k)
        if (params[k].name == n) slot = k;
    }
    // Catches too many arguments, an unknown name, and a parameter given twice, by position and by
    // name for example.
    if (slot >= params.size() || given[slot]) throw wrong();
    given[slot] = true;
    mapped[i] = slot;
  }
  // A parameter may be left out only if it has a default.
  for (size_t k = 0; k < params.size(); ++k)
    if (!given[k] && !params[k].hasDefault) throw wrong();
  return mapped;
}

RoutineRegistry& RoutineRegistry::Instance() {
  static RoutineRegistry registry;
  return registry;
}

void RoutineRegistry::Register(RoutineDef def) {
  std::lock_guard<std::mutex> lock(mu_);
  // Names are normalised before buildBody, because the body copies the parameters and binds by
  // those names.
  def.name = def.name.toUpper();
  for (auto& p : def.params) p.name = p.name.toUpper();
  buildBody(def);
  if (!def.variable.isEmpty()) ++variablesGeneration_;
  auto it = byName_.find(def.name);
  if (it != byName_.end()) {
    // Replacing in place keeps the id, so an id resolved earlier now leads to the new definition.
    defs_[it->second] = std::move(def);
    return;
  }
  byName_[def.name] = int(defs_.size());
  defs_.push_back(std::move(def));
}

void RoutineRegistry::DeclareVariable(const QString& name, const Variant& initial) {
  std::lock_guard<std::mutex> lock(mu_);
  variables_[name.toUpper()] = initial;
}

// Tries the name as written, then under the given schema, then under any single schema; returns -1
// when nothing fits. The schema is compared as passed, so it must be in upper case.
int RoutineRegistry::Resolve(const QStringList& parts, const QString& schema) const {
  std::lock_guard<std::mutex> lock(mu_);
  QString joined = parts.join(u'.').toUpper();
  auto it = byName_.find(joined);
  if (it != byName_.end() && parts.size() >= 2) {
    // SCHEMA.NAME or SCHEMA.PKG.NAME as written.
    return it->second;
  }
  if (!schema.isEmpty()) {
    it = byName_.find(schema + u'.' + joined);
    if (it != byName_.end()) return it->second;
  }
  // As a public synonym would: the one routine of that name on the server.
  int found = -1;
  QString suffix = u'.' + joined;
  for (const auto& [name, id] : byName_) {
    // The dot count allows exactly one part in front: F matches HR.F but not HR.PKG.F, which ends
    // in .F too.
    if (name.endsWith(suffix) && name.count(u'.') == parts.size()) {
      // Two candidates make the name ambiguous, which counts as not found.
      if (found >= 0) return -1;
      found = id;
    }
  }
  return found;
}

// Follows the order of Resolve, but a name as written needs three parts to be taken as complete.
// Returns the full upper-case name, or an empty string when it is unknown or ambiguous.
QString RoutineRegistry::ResolveVariable(const QStringList& parts, const QString& schema) const {
  std::lock_guard<std::mutex> lock(mu_);
  QString joined = parts.join(u'.').toUpper();
  if (variables_.count(joined) && parts.size() >= 3) return joined;
  if (!schema.isEmpty() && variables_.count(schema + u'.' + joined)) return schema + u'.' + joined;
  QString found;
  QString suffix = u'.' + joined;
  for (const auto& [name, v] : variables_) {
    if (name.endsWith(suffix) && name.count(u'.') == parts.size()) {
      if (!found.isEmpty()) return {};
      found = name;
    }
  }
  return found;
}

// Expects the full name in the form ResolveVariable returns. The output is left untouched when the
// variable doesn't exist.
bool RoutineRegistry::HasVariable(const QString& full, Variant* initial) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = variables_.find(full);
  if (it == variables_.end()) return false;
  if (initial) *initial = it->second;
  return true;
}

const RoutineDef& RoutineRegistry::At(int id) const {
  std::lock_guard<std::mutex> lock(mu_);
  // at() throws std::out_of_range for a bad id, including the -1 of a failed Resolve.
  return defs_.at(size_t(id));
}

void RoutineRegistry::RegisterRowHook(RowHookDef hook) {
  std::lock_guard<std::mutex> lock(mu_);
  hook.name = hook.name.toUpper();
  hook.table = hook.table.toUpper();
  buildBody(hook);
  // Raised for new and replaced hooks alike, hence before the early return.
  ++hookGeneration_;
  // Hooks are identified by name alone, so registering one again under another table moves it
  // there, with its id and position kept.
  for (auto& h : hooks_)
    if (h.name == hook.name) {
      h = std::move(hook);
      return;
    }
  hooks_.push_back(std::move(hook));
}

// Ids come in order of first registration. The table name is compared exactly and has to be upper
// case, as stored.
std::vector<int> RoutineRegistry::RowHooksOf(const QString& table) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<int> ids;
  for (size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].table == table) ids.push_back(int(i));
  return ids;
}

bool RoutineRegistry::HasRowHooks(const QString& table) const {
  std::lock_guard<std::mutex> lock(mu_);
  for (const auto& h : hooks_)
    if (h.table == table) return true;
  return false;
}

bool RoutineRegistry::HasCppRowHooks(const QString& table) const {
  std::lock_guard<std::mutex> lock(mu_);
  for (const auto& h : hooks_)
    if (h.table == table && !h.sqlDefined) return true;
  return false;
}

std::vector<int> RoutineRegistry::RowHookIds() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<int> ids(hooks_.size());
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = int(i);
  return ids;
}

// Leaves out a routine that has a query but brought its own C++ body.
std::vector<int> RoutineRegistry::SqlDefined() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<int> ids;
  for (size_t i = 0; i < defs_.size(); ++i)
    if (defs_[i].sqlDefined) ids.push_back(int(i));
  return ids;
}

// Lists each variable once; if several getters read it, the return type comes from the one with
// the lowest id.
std::vector<std::pair<QString, QString>> RoutineRegistry::GetterVariables() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<std::pair<QString, QString>> out;
  for (const auto& d : defs_)
    if (d.sqlDefined && !d.variable.isEmpty() &&
        std::none_of(out.begin(), out.end(), [&](const auto& v) { return v.first == d.variable; }))
      out.emplace_back(d.variable, d.returnType);
  return out;
}

const RowHookDef& RoutineRegistry::RowHook(int id) const {
  std::lock_guard<std::mutex> lock(mu_);
  return hooks_.at(size_t(id));
}

// A column that is not in the row gives NULL, the same as one whose value is NULL. Names are
// matched case-sensitively.
Variant RowChange::Old(const QString& column) const {
  int i = int(columns.indexOf(column));
  return i >= 0 && size_t(i) < oldValues.size() ? oldValues[size_t(i)] : Variant::Null();
}

Variant RowChange::New(const QString& column) const {
  int i = int(columns.indexOf(column));
  return i >= 0 && size_t(i) < newValues.size() ? newValues[size_t(i)] : Variant::Null();
}

std::vector<QString> RoutineRegistry::Names() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<QString> out;
  for (const auto& [name, id] : byName_) out.push_back(name);
  return out;
}

}  // namespace engine
