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
  bool IsTableFunction() const { return bool(rows); }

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

 private:
  mutable std::mutex mu_;
  std::deque<RoutineDef> defs_;
  std::map<QString, int> byName_;
  std::map<QString, Variant> variables_;
  std::deque<RowHookDef> hooks_;
  std::atomic<int> hookGeneration_{0};
};

// Registers routines from a static initializer: static RoutineRegistrar r([] { ... });
struct RoutineRegistrar {
  explicit RoutineRegistrar(const std::function<void(RoutineRegistry&)>& fn) { fn(RoutineRegistry::Instance()); }
};

}  // namespace engine
