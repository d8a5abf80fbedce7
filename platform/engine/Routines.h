#pragma once
// The stored packages and functions the ERP server holds, written in C++ and
// registered here by erpdb/routines. SQL and PL/SQL call them by their Oracle
// names ("KESTO.PKG_KESTO.GET_EMPRESA"), with positional or named arguments;
// a routine runs on the calling session and may itself run SQL on it.

#include <QString>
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

struct RoutineDef {
  QString name;  // SCHEMA.PACKAGE.NAME or SCHEMA.NAME, upper case
  std::vector<RoutineParam> params;
  bool function = false;
  ColumnKind returns = ColumnKind::Float;
  RoutineBody body;

  // The parameter each of `count` arguments goes to (positional first, then
  // "name => value"); every parameter left out must have a default. A call
  // that does not fit raises PLS-00306 under the given ORA- code.
  std::vector<size_t> MapArguments(const QStringList& argNames, size_t count, int oraCode) const;
};

class RoutineRegistry {
 public:
  static RoutineRegistry& Instance();

  // Adds or replaces a routine.
  void Register(RoutineDef def);
  // A package variable with its initial value ("SCHEMA.PKG.VAR").
  void DeclareVariable(const QString& name, const Variant& initial);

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
};

// Registers routines from a static initializer: static RoutineRegistrar r([] { ... });
struct RoutineRegistrar {
  explicit RoutineRegistrar(const std::function<void(RoutineRegistry&)>& fn) { fn(RoutineRegistry::Instance()); }
};

}  // namespace engine
