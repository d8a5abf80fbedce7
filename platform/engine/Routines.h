#pragma once
// The stored packages and functions the ERP server holds, written in C++ and
// registered here by erpdb/routines. SQL and PL/SQL call them by their Oracle
// names ("KESTO.PKG_KESTO.GET_EMPRESA"), with positional or named arguments;
// a routine runs on the calling session and may itself run SQL on it.
//
// Besides functions and procedures: table functions, whose rows a query reads
// with FROM TABLE(schema.package.function(args)), and row hooks, which run
// after each row an INSERT, UPDATE or DELETE of their table changes, as the
// server's row triggers do.
//
// A routine is written either in C++ (a body run on the calling session) or in
// Oracle SQL, once, for both storages: a function or table function by its
// query, a package variable's getter by the variable, a row hook by its
// statements per event. For those the registry builds the body the embedded
// file runs on the calling session, and Database::Initialize makes the same
// routine on a database server as the server's own function or trigger
// (pg/PgRoutines), which the server's SQL calls inside its statements. A
// routine with only a C++ body runs in the engine: on the server, SQL that
// calls one per row is refused (ORA-03001), blocks call it on the client.

#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/engine/Engine.h"

namespace engine {

struct RoutineParam {
  QString name;        // upper case
  bool in = true;
  bool out = false;
  bool hasDefault = false;
  Variant defaultValue;
  // The Oracle type ("NUMBER", "VARCHAR2", "DATE"): an argument is converted
  // to it as Oracle converts (text read as a number or a date with the
  // session's NLS, a number written as text). A routine defined in SQL needs
  // it (the server's function has a typed signature); empty for a C++ one
  // takes the value as given.
  QString type;
};

// args holds one value per declared parameter, in declaration order (defaults
// filled in); a routine writes its OUT parameters back into args. A function
// returns its value; a procedure returns Null.
using RoutineBody = std::function<Variant(Session& session, std::vector<Variant>& args)>;

// A table function's result: its columns (names upper case, Oracle types as
// "NUMBER(10)", "VARCHAR2(40)", "DATE") and its rows, one value per column.
struct TableColumn {
  QString name;
  QString type;
};
using TableRows = std::vector<std::vector<Variant>>;
using TableBody = std::function<TableRows(Session& session, std::vector<Variant>& args)>;

struct RoutineDef {
  QString name;  // SCHEMA.PACKAGE.NAME or SCHEMA.NAME, upper case
  std::vector<RoutineParam> params;
  bool function = false;
  ColumnKind returns = ColumnKind::Float;
  RoutineBody body;
  // A table function: the columns it returns and the body that makes its rows
  // (for it, `body` is unused).
  std::vector<TableColumn> columns;
  TableBody rows;
  bool IsTableFunction() const { return bool(rows) || (!query.isEmpty() && !columns.empty()); }

  // Defined in Oracle SQL, with no C++ body (the registry builds `body` or
  // `rows` from it when it is registered):
  // - a function: `query`, whose first row's first column is the result (no
  //   row: NULL); the parameters are its binds :PARAM_NAME, each with its
  //   `type`, and `returnType` is the result's Oracle type;
  // - a table function: `query` with `columns`: its rows, column by column in
  //   that order, each value in its column's type;
  // - a package variable's getter: `variable` ("SCHEMA.PKG.VAR"), the
  //   session's value of it, in `returnType`.
  // SQLite's SQL and the server's come from the same query, so both storages
  // answer alike. A C++ `body` given beside a query wins (a test standing in
  // for the routine); the routine is then C++ only.
  QString query;
  QString variable;
  QString returnType;
  // Set by the registry: the body is the one it built from the SQL.
  bool sqlDefined = false;

  // The parameter each of `count` arguments goes to (positional first, then
  // "name => value"); every parameter left out must have a default. A call
  // that does not fit raises PLS-00306 under the given ORA- code.
  std::vector<size_t> MapArguments(const QStringList& argNames, size_t count, int oraCode) const;
};

// The row a statement changed, as a row hook sees it.
struct RowChange {
  enum Event { Insert = 1, Update = 2, Delete = 4 };
  Event event = Insert;
  QString table;                    // SCHEMA.NAME
  QStringList columns;              // the table's columns, in their order
  std::vector<Variant> oldValues;   // before the change; empty for an insert
  std::vector<Variant> newValues;   // after it; empty for a delete
  // A column's value by name (upper case); Null when the row has none.
  Variant Old(const QString& column) const;
  Variant New(const QString& column) const;
};

// Runs after each row its table's INSERT, UPDATE or DELETE changes, on the
// statement's own session and inside the statement: what it writes goes with
// the statement, and when it raises, the statement fails and leaves nothing.
using RowHookBody = std::function<void(Session& session, const RowChange& row)>;
struct RowHookDef {
  QString name;   // SCHEMA.NAME, as a trigger is named; SetRoutineFailure takes it
  QString table;  // SCHEMA.NAME of the table
  int events = RowChange::Insert | RowChange::Update | RowChange::Delete;
  RowHookBody body;
  // Defined in Oracle SQL: the DML statements run, in order, for each row of
  // an event, with the binds :NEW_<COLUMN> and :OLD_<COLUMN> of the changed
  // row (NULL where the event has no such row). The events are those with
  // statements; the registry builds `body` from them. On a server they are
  // one trigger function and an AFTER ... FOR EACH ROW trigger on the table.
  QStringList onInsert, onUpdate, onDelete;
  bool sqlDefined = false;  // set by the registry
  const QStringList& Statements(RowChange::Event event) const {
    return event == RowChange::Insert ? onInsert : event == RowChange::Update ? onUpdate : onDelete;
  }
};

class RoutineRegistry {
 public:
  static RoutineRegistry& Instance();

  // Adds or replaces a routine.
  void Register(RoutineDef def);
  // A package variable with its initial value ("SCHEMA.PKG.VAR").
  void DeclareVariable(const QString& name, const Variant& initial);
  // Adds or replaces a row hook (by name). Hooks are registered at load, as
  // routines are; a table's hooks run in the order they were registered.
  void RegisterRowHook(RowHookDef hook);
  // The hooks of a table ("SCHEMA.NAME"), by id.
  std::vector<int> RowHooksOf(const QString& table) const;
  bool HasRowHooks(const QString& table) const;
  // Whether a table has a hook with only a C++ body (which a server cannot run).
  bool HasCppRowHooks(const QString& table) const;
  // Every hook, in the order registered.
  std::vector<int> RowHookIds() const;
  // Changes whenever a row hook is registered: an answer of HasRowHooks may be
  // kept while it stays the same.
  int RowHookGeneration() const { return hookGeneration_.load(); }
  const RowHookDef& RowHook(int id) const;

  // Resolves a name as written in SQL (1 to 3 parts) against the given schema
  // first and then the whole server; -1 when there is no such routine.
  int Resolve(const QStringList& parts, const QString& schema) const;
  // Same for package variables; empty when unknown.
  QString ResolveVariable(const QStringList& parts, const QString& schema) const;
  bool HasVariable(const QString& full, Variant* initial = nullptr) const;
  const RoutineDef& At(int id) const;
  std::vector<QString> Names() const;
  // The routines defined in SQL (functions, table functions, getters), by id.
  std::vector<int> SqlDefined() const;
  // The package variables the getters defined in SQL read, with each
  // getter's result type: a server session hands their values to its
  // connection. Changes with `VariablesGeneration`.
  std::vector<std::pair<QString, QString>> GetterVariables() const;
  int VariablesGeneration() const { return variablesGeneration_.load(); }

 private:
  mutable std::mutex mu_;
  std::deque<RoutineDef> defs_;
  std::map<QString, int> byName_;
  std::map<QString, Variant> variables_;
  std::deque<RowHookDef> hooks_;
  std::atomic<int> hookGeneration_{0};
  std::atomic<int> variablesGeneration_{0};
};

// A value converted to an Oracle type as Oracle converts it implicitly on the
// session (its NLS settings): NUMBER (and NUMBER(p,s), rounded to the scale),
// VARCHAR2 and CHAR, DATE. Another type, or none, keeps the value.
Variant ConvertToType(const QString& oracleType, const Variant& value, Session& session);

// Routines defined in SQL, as erpdb/routines writes them: parameters as
// (name, Oracle type) in order.
using SqlParams = std::vector<std::pair<QString, QString>>;
RoutineDef SqlFunction(const QString& name, const SqlParams& params, const QString& returnType, const QString& query);
RoutineDef SqlTableFunction(const QString& name, const SqlParams& params, std::vector<TableColumn> columns,
                            const QString& query);
RoutineDef PackageGetter(const QString& name, const QString& variable, const QString& returnType);

// Registers routines from a static initializer: static RoutineRegistrar r([] { ... });
struct RoutineRegistrar {
  explicit RoutineRegistrar(const std::function<void(RoutineRegistry&)>& fn) { fn(RoutineRegistry::Instance()); }
};

}  // namespace engine
