// The PL/SQL interpreter for anonymous blocks: declarations, assignments, SQL
// with variables, control flow, cursors, calls of stored routines and
// exceptions. The block text the system sends is parsed and run as it stands.

#include <sqlite3.h>

#include <QHash>
#include <cmath>

#include "platform/engine/Decimal.h"
#include "platform/engine/EngineImpl.h"
#include "platform/engine/PlsqlAst.h"
#include "platform/engine/Routines.h"

namespace engine {

using namespace sql;
using namespace plsql;

namespace {

// Thrown by RAISE for a declared exception that has no error number. Handlers compare the
// declaration's id, so two exceptions with one name in nested blocks stay distinct. The name only
// serves the message for an unhandled exception.
struct UserException {
  int id;
  QString name;
};

// EXIT and CONTINUE travel as a C++ exception, so they can leave any depth of nested IFs and
// blocks. An empty label means the innermost loop, and runBody in run() decides which loop takes
// it.
struct ExitSignal {
  QString label;
  bool isContinue;
};
// Unwinds every open block and loop up to Run(), which takes it as a normal end.
struct ReturnSignal {};

// A scalar uses value. A record uses fields and values, two lists in step: values[i] belongs to
// fields[i].
struct Var {
  Variant value;
  const Decl* decl = nullptr;
  bool record = false;
  QStringList fields;
  std::vector<Variant> values;
};

// The rows are all held here from the moment the cursor opens. next is the index of the row the
// next FETCH returns, and count is what %ROWCOUNT reports. fetched tells "no FETCH yet", where
// %FOUND is null, from "a FETCH found nothing", where it is false.
struct Cursor {
  const Decl* decl = nullptr;
  bool open = false;
  std::vector<Column> columns;
  ResultRows rows;
  size_t next = 0;
  long long count = 0;
  bool found = false, fetched = false;
};

// One scope of names, with the innermost at the back of frames_. It holds no values: those live in
// vars_ under the declaration's id, so dropping a frame hides a variable but does not erase it.
struct Frame {
  const PBlock* block = nullptr;
  std::map<QString, const Decl*> names;  // name -> declaration
  QString label;
};

class Interpreter {
 public:
  Interpreter(SessionCore& s, Program& prog, const Binds& binds, Result& result)
      : s_(s), prog_(prog), binds_(binds), result_(result) {}
  void Run(const PBlock& b);

 private:
  // scopes
  const Decl* lookup(const QString& name) const;
  Var& var(const Decl* d);
  QString variableBind(const QStringList& parts);
  Variant bindValue(const QString& name);
  void declare(const PBlock& b, Frame& f);
  void assign(const Expr& target, const Variant& value);
  Variant convert(const Decl* d, const Variant& v);
  // kBinaryDouble, kBinaryFloat or 0 (NUMBER) of what an expression computes in.
  int binaryOf(const Expr& e);
  QString variableType(const QStringList& parts);
  void setRecord(Var& v, const std::vector<Column>& cols, const std::vector<Variant>& row);

  // evaluation
  Variant eval(const Expr& e);
  bool truth(const Expr& e);
  Variant evalSql(const Expr& e);
  Variant callRoutine(const Expr& e, bool asProcedure);
  std::shared_ptr<Prepared> prepare(const void* key, const Stmt& stmt);
  void runQuery(const void* key, const Stmt& stmt, Result& r, bool packed = false);

  // statements
  void block(const PBlock& b);
  void stmts(const PStmts& list);
  void stmt(const PStmt& s);
  void run(const PStmt& s);
  void sqlStatement(const PStmt& s);
  void openCursor(Cursor& c, const Decl& d, const std::vector<ExprP>& args);
  bool handles(const Handler& h, const std::exception_ptr& e, const PBlock& b);
  Cursor& cursor(const QString& name);

  SessionCore& s_;
  Program& prog_;
  const Binds& binds_;
  Result& result_;
  std::vector<Frame> frames_;
  // Keyed by declaration id. A std::map keeps references to its elements valid while others are
  // added, which matters where a Var or Cursor reference is held while more statements run.
  std::map<int, Var> vars_;
  std::map<int, Cursor> cursors_;
  long long sqlRowCount_ = 0;
  bool sqlFound_ = false;
  std::vector<std::exception_ptr> active_;  // exceptions being handled (for RAISE; SQLCODE)
  // Values assigned to bind variables during this run. bindValue() looks here before binds_, so a
  // read after an assignment sees the new value.
  std::map<QString, Variant> outputs_;
  // The parsed form of an internal bind name. index remembers where a record field was last found
  // and is -1 until the first search.
  struct BindRef {
    QChar kind;
    int id = 0;
    QString field;
    int index = -1;
  };
  QHash<QString, BindRef> bindRefs_;
};

// Searches from the innermost scope outwards, so an inner declaration hides an outer one with the
// same name. Returns null if no scope has the name.
const Decl* Interpreter::lookup(const QString& name) const {
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
    auto f = it->names.find(name);
    if (f != it->names.end()) return f->second;
  }
  return nullptr;
}

Var& Interpreter::var(const Decl* d) { return vars_[d->id]; }

// Gives the bind name under which translated SQL refers to a variable. The name starts with \x01,
// which sets it apart from a user's bind, then a kind letter: a variable with id 7 becomes \x01V7,
// and field NAME of record 9 becomes \x01R9.NAME. bindValue() reads these names back. An empty
// result means the name is not a variable.
QString Interpreter::variableBind(const QStringList& parts) {
  if (parts.size() == 1) {
    // SQL is the implicit cursor's name, as in SQL%ROWCOUNT, so it is not looked up as a variable.
    if (parts[0] == u"SQL") return {};
    if (const Decl* d = lookup(parts[0]))
      if (!d->exception && !d->cursor) return QStringLiteral("\x01V%1").arg(d->id);
  }
  if (parts.size() == 2) {
    if (const Decl* d = lookup(parts[0]))
      if (d->record) return QStringLiteral("\x01R%1.%2").arg(d->id).arg(parts[1]);
    // label.variable
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
      if (!it->label.isEmpty() && it->label == parts[0]) {
        auto f = it->names.find(parts[1]);
        if (f != it->names.end()) return QStringLiteral("\x01V%1").arg(f->second->id);
      }
  }
  // Package variables come last, so the block's own declarations hide them.
  QString pkg = RoutineRegistry::Instance().ResolveVariable(parts, s_.CurrentSchema());
  if (!pkg.isEmpty()) return QStringLiteral("\x01P") + pkg;
  return {};
}

// Supplies a value when a prepared statement runs, not when it is translated, so one cached
// statement sees the current values on every pass of a loop. Names without the \x01 prefix are the
// user's binds.
Variant Interpreter::bindValue(const QString& name) {
  if (name.startsWith(u'\x01')) {
    // The variable a bind name stands for, parsed once per name.
    auto ref = bindRefs_.find(name);
    if (ref == bindRefs_.end()) {
      BindRef r;
      r.kind = name[1];
      // In \x01R12.NAME the dot is at index 4, so the id is the two characters from index 2, 12,
      // and the field is what follows the dot. Kind P has no id: the rest of the name is the
      // package variable.
      int dot = int(name.indexOf(u'.'));
      r.id = (r.kind == u'R' ? name.mid(2, dot - 2) : name.mid(2)).toInt();
      if (r.kind == u'R') r.field = name.mid(dot + 1);
      if (r.kind == u'P') r.field = name.mid(2);
      ref = bindRefs_.insert(name, r);
    }
    BindRef& r = ref.value();
    if (r.kind == u'V') {
      auto it = vars_.find(r.id);
      if (it == vars_.end()) return Variant::Null();
      const Variant& v = it->second.value;
      // SQLite has no Boolean type, so SQL receives 1 or 0.
      if (v.Type() == VarType::Boolean) return Variant(std::int64_t(v.AsBoolean() ? 1 : 0));
      return v;
    }
    if (r.kind == u'R') {
      auto it = vars_.find(r.id);
      if (it == vars_.end()) return Variant::Null();
      const Var& rec = it->second;
      // The remembered position is checked against the field name on each read, because a record's
      // field list can be filled or replaced after the name was first parsed.
      if (r.index < 0 || r.index >= int(rec.fields.size()) || rec.fields[r.index] != r.field)
        r.index = int(rec.fields.indexOf(r.field));
      if (r.index < 0)
        throw OracleError(6550, QStringLiteral("PLS-00302: component '%1' must be declared").arg(r.field));
      return rec.values[size_t(r.index)];
    }
    if (r.kind == u'P') return s_.PackageVariable(r.field);
  }
  auto out = outputs_.find(name);
  if (out != outputs_.end()) return out->second;
  // User binds match without regard to case, and with or without a leading colon in the supplied
  // name.
  for (const auto& b : binds_) {
    QString n = b.name.startsWith(u':') ? b.name.mid(1) : b.name;
    if (n.compare(name, Qt::CaseInsensitive) == 0) return b.value;
  }
  throw OracleError(1008, QStringLiteral("not all variables bound"));
}

// Judges by the form of the expression and the declared types, never by the values, so a null
// variable still counts with its type. An arithmetic node takes the larger code of its two
// operands; other operators, such as || and **, give 0.
int Interpreter::binaryOf(const Expr& e) {
  switch (e.kind) {
    case EK::Number:
      return e.binary;
    case EK::Name:
      return BinaryOfType(variableType(e.parts));
    case EK::Func:
      if (e.parts.size() == 1 && e.parts[0] == u"TO_BINARY_DOUBLE") return kBinaryDouble;
      if (e.parts.size() == 1 && e.parts[0] == u"TO_BINARY_FLOAT") return kBinaryFloat;
      return 0;
    case EK::Unary:
      return e.text == u"-" ? binaryOf(*e.args[0]) : 0;
    case EK::Binary:
      if (e.text != u"+" && e.text != u"-" && e.text != u"*" && e.text != u"/") return 0;
      return std::max(binaryOf(*e.args[0]), binaryOf(*e.args[1]));
    default:
      return 0;
  }
}

// Only a plain scalar variable has a type here. Records, cursors, exceptions, dotted names and
// unknown names give an empty string.
QString Interpreter::variableType(const QStringList& parts) {
  const Decl* d = parts.size() == 1 ? lookup(parts[0]) : nullptr;
  return d && !d->exception && !d->cursor && !d->record ? d->type : QString();
}

// Fits a value to a declared variable and is applied to initial values, assignments and cursor
// parameters alike. A null is settled first, so it passes the length and precision checks and can
// only fail on NOT NULL.
Variant Interpreter::convert(const Decl* d, const Variant& v) {
  if (!d || v.IsClear()) {
    if (d && d->notNull) throw OracleError(6502, QStringLiteral("PL/SQL: numeric or value error"));
    return v.IsEmpty() ? Variant::Null() : v;
  }
  const NlsSettings& nls = s_.NlsRef();
  // A Boolean variable takes a Boolean or a number, where nonzero is true. Text is refused, even
  // the word TRUE.
  if (d->boolean) {
    if (v.Type() == VarType::Boolean) return v;
    if (v.IsNumeric()) return Variant(v.AsDouble() != 0);
    throw OracleError(6550, QStringLiteral("PLS-00382: expression is of wrong type"));
  }
  try {
    switch (d->kind) {
      case ColumnKind::Integer:
      case ColumnKind::Float:
      case ColumnKind::BCD: {
        if (v.Type() == VarType::Boolean) throw OracleError(6550, QStringLiteral("PLS-00382: expression is of wrong type"));
        Variant n = ora::ToNumber(v, nls);
        if (BinaryOfType(d->type) == kBinaryFloat && !n.IsClear()) return Variant(ora::ToBinary(n.AsDouble(), kBinaryFloat));
        const bool pls = d->type == u"PLS_INTEGER";
        // The whole-number types round instead of failing: 2.6 is stored as 3.
        if ((pls || d->type == u"INTEGER") && !n.IsOrdinal() && !n.IsClear()) n = ora::Decimal::From(n).Rounded(0).ToNumber();
        // The range is checked after rounding, so 2147483647.4 fits a PLS_INTEGER while
        // 2147483647.6 becomes 2147483648 and overflows.
        if (pls && !n.IsClear() && !(n.IsOrdinal() && n.AsInt64() >= INT32_MIN && n.AsInt64() <= INT32_MAX)) ora::Overflow();
        if (d->precision > 0 && !n.IsClear()) {
          // 1438 is the error for a table column that is too small. For a variable it becomes
          // 6502, the code that a VALUE_ERROR handler matches.
          try {
            n = ora::FitNumber(n, d->precision, d->scale);
          } catch (const OracleError& e) {
            if (e.Code() != 1438) throw;
            throw OracleError(6502, QStringLiteral("PL/SQL: numeric or value error: number precision too large"));
          }
        }
        return n;
      }
      case ColumnKind::DateTime:
        return ora::ToDate(v, nls, s_);
      case ColumnKind::Text:
      case ColumnKind::Memo: {
        QString t = ora::ToText(v, nls);
        // A size of 0 means no limit. The length is counted in QString's UTF-16 units, not in
        // bytes.
        if (d->size > 0 && t.size() > d->size)
          throw OracleError(6502, QStringLiteral("PL/SQL: numeric or value error: character string buffer too small"));
        // In Oracle an empty string is null, so it is stored as null and IS NULL holds for it.
        return t.isEmpty() ? Variant::Null() : Variant(t);
      }
      default:
        return v;
    }
  } catch (const OracleError& e) {
    // A failed conversion is 1722 in SQL but 6502 in PL/SQL, so it is recoded here, and WHEN
    // VALUE_ERROR catches x := 'abc' for a numeric x.
    if (e.Code() == 1722)
      throw OracleError(6502, QStringLiteral("PL/SQL: numeric or value error: character to number conversion error"));
    if (e.Code() == 932) throw OracleError(6502, QStringLiteral("PL/SQL: numeric or value error"));
    throw;
  }
}

// Copies a row into a record by position, not by name. The field names come from the query only
// while the record has none, which is how declare() leaves a record typed by a cursor's %ROWTYPE.
// If the counts differ, the shorter one decides how many values are copied.
void Interpreter::setRecord(Var& v, const std::vector<Column>& cols, const std::vector<Variant>& row) {
  v.record = true;
  if (v.fields.isEmpty()) {
    for (const auto& c : cols) v.fields << c.name;
    v.values.assign(cols.size(), Variant::Null());
  }
  for (size_t i = 0; i < row.size() && i < v.values.size(); ++i) v.values[i] = row[i];
}

// Stores a value in a bind, a block variable, a record field or a package variable, tried in that
// order. Only a scalar block variable passes through convert(); the other three take the value
// without a check against a declared type.
void Interpreter::assign(const Expr& target, const Variant& value) {
  if (target.kind == EK::Bind) {
    // An output Boolean leaves as 1 or 0, the same form bindValue() gives to SQL.
    outputs_[target.text] = value.Type() == VarType::Boolean ? Variant(std::int64_t(value.AsBoolean() ? 1 : 0)) : value;
    return;
  }
  const QStringList& p = target.parts;
  if (p.size() == 1) {
    const Decl* d = lookup(p[0]);
    if (d && !d->exception && !d->cursor) {
      // Initial values do not come this way: declare() writes them directly, so a constant can
      // still receive its first value.
      if (d->constant)
        throw OracleError(6550, QStringLiteral("PLS-00363: expression '%1' cannot be used as an assignment target").arg(p[0]));
      var(d).value = convert(d, value);
      return;
    }
  } else if (p.size() == 2) {
    if (const Decl* d = lookup(p[0])) {
      if (d->record) {
        Var& v = var(d);
        int idx = int(v.fields.indexOf(p[1]));
        if (idx < 0) throw OracleError(6550, QStringLiteral("PLS-00302: component '%1' must be declared").arg(p[1]));
        v.values[size_t(idx)] = value;
        return;
      }
    }
  }
  QString pkg = RoutineRegistry::Instance().ResolveVariable(p, s_.CurrentSchema());
  if (!pkg.isEmpty()) {
    s_.SetPackageVariable(pkg, value);
    return;
  }
  throw OracleError(6550, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(p.join(u'.')));
}

// Translates a statement once and keeps it in the program under the address of its syntax node.
// The program outlives one run, so the next run of the same text finds it. This works because the
// SQL refers to variables by declaration id, which belongs to the parsed tree. A changed catalog
// generation forces a new translation.
std::shared_ptr<Prepared> Interpreter::prepare(const void* key, const Stmt& stmt) {
  auto& slot = prog_.prepared[key];
  if (!slot || slot->generation != s_.Cat().Generation())
    slot = s_.PrepareSql(QString(), stmt, [this](const QStringList& parts) { return variableBind(parts); },
                         [this](const QStringList& parts) { return variableType(parts); });
  return slot;
}

// Runs a statement through the cache, with bind values read at this moment. packed asks for the
// rows as one block, which only the cursor FOR loop uses.
void Interpreter::runQuery(const void* key, const Stmt& stmt, Result& r, bool packed) {
  auto p = prepare(key, stmt);
  s_.RunPrepared(*p, [this](const QString& n) { return bindValue(n); }, r, packed);
}

// Lets the database compute an expression that eval() does not handle itself. The result is the
// first value of the first row, or null if there is none. The translation is cached under the
// expression's address by the same generation rule as in prepare().
Variant Interpreter::evalSql(const Expr& e) {
  auto& slot = prog_.prepared[&e];
  if (!slot || slot->generation != s_.Cat().Generation()) {
    Translator t(s_.TranslatorContext([this](const QStringList& parts) { return variableBind(parts); },
                                      [this](const QStringList& parts) { return variableType(parts); }));
    auto p = std::make_shared<Prepared>();
    p->tr = t.Expression(e);
    p->generation = s_.Cat().Generation();
    slot = p;
  }
  Result r;
  s_.RunPrepared(*slot, [this](const QString& n) { return bindValue(n); }, r);
  if (r.rows.empty() || r.rows[0].empty()) return Variant::Null();
  return r.rows[0][0];
}

// Calls a stored procedure or function: resolve the name, check that its kind fits the place of
// the call, evaluate the arguments, run it, then copy OUT values back. asProcedure is true for a
// call that stands as a statement and false inside an expression.
Variant Interpreter::callRoutine(const Expr& e, bool asProcedure) {
  int id = RoutineRegistry::Instance().Resolve(e.parts, s_.CurrentSchema());
  if (id < 0) throw OracleError(6550, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(e.parts.join(u'.')));
  const RoutineDef& def = RoutineRegistry::Instance().At(id);
  if (asProcedure && def.function)
    throw OracleError(6550, QStringLiteral("PLS-00221: '%1' is not a procedure or is undefined").arg(def.name));
  if (!asProcedure && !def.function)
    throw OracleError(6550, QStringLiteral("PLS-00222: no function with name '%1' exists in this scope").arg(def.name));
  // args, targets and given are all indexed by the parameter's position, not by the order in which
  // the call writes its arguments.
  std::vector<Variant> args(def.params.size());
  std::vector<const Expr*> targets(def.params.size(), nullptr);
  std::vector<bool> given(def.params.size(), false);
  // mapped[i] is the parameter that the i-th written argument goes to. For parameters (a, b) and
  // the call p(b => 1, a => 2) it holds 1, 0.
  std::vector<size_t> mapped = def.MapArguments(e.argNames, e.args.size(), 6550);
  for (size_t i = 0; i < e.args.size(); ++i) {
    size_t slot = mapped[i];
    given[slot] = true;
    if (def.params[slot].out) {
      const Expr& a = *e.args[i];
      // An OUT parameter needs something that can be assigned to, so only a name or a bind will
      // do, not a literal or a sum.
      if (a.kind != EK::Name && a.kind != EK::Bind)
        throw OracleError(6550, QStringLiteral("PLS-00363: expression cannot be used as an assignment target"));
      targets[slot] = &a;
      // The current value is read only for IN OUT. A pure OUT parameter starts empty, whatever the
      // caller's variable holds.
      if (def.params[slot].in) args[slot] = eval(a);
    } else {
      args[slot] = eval(*e.args[i]);
    }
  }
  // Parameters the call leaves out take their declared default.
  for (size_t k = 0; k < def.params.size(); ++k)
    if (!given[k]) args[k] = def.params[k].defaultValue;
  // A call is one statement: what it wrote goes away if it fails.
  int atomic = s_.BeginAtomic();
  Variant result;
  try {
    result = s_.CallRoutine(id, args);
  } catch (...) {
    s_.EndAtomic(atomic, false);
    throw;
  }
  s_.EndAtomic(atomic, true);
  // OUT values are copied back only after the call has succeeded, so a failing routine leaves the
  // caller's variables as they were.
  for (size_t k = 0; k < targets.size(); ++k)
    if (targets[k]) assign(*targets[k], args[k]);
  return result;
}

// Evaluates a condition for IF, WHILE and EXIT WHEN. Null counts as false: IF goes on to its next
// branch, WHILE ends, and EXIT WHEN stays in the loop.
bool Interpreter::truth(const Expr& e) {
  Variant v = eval(e);
  if (v.IsClear()) return false;
  if (v.Type() == VarType::Boolean) return v.AsBoolean();
  if (v.IsNumeric()) return v.AsDouble() != 0;
  throw OracleError(6550, QStringLiteral("PLS-00382: expression is of wrong type"));
}

// Walks the expression tree and computes literals, variables, operators and routine calls
// directly, without a query. What it does not know falls through to evalSql() at the end. Errors
// leave as exceptions, and a null operand mostly makes the result null.
Variant Interpreter::eval(const Expr& e) {
  const NlsSettings& nls = s_.NlsRef();
  switch (e.kind) {
    case EK::Null:
      return Variant::Null();
    case EK::Number: {
      if (e.binary) return Variant(ora::ToBinary(e.text.toDouble(), e.binary));
      bool ok;
      // A whole literal that fits 64 bits stays an integer, so 42 is not turned into a floating
      // point value.
      qlonglong i = e.text.toLongLong(&ok);
      if (ok) return Variant(std::int64_t(i));
      // A literal past a double's digits keeps them all.
      ora::Decimal exact;
      if (e.text.size() > 15 && ora::Decimal::Parse(e.text, exact)) return (exact * ora::Decimal(std::int64_t(1))).ToNumber();
      return Variant(e.text.toDouble());
    }
    case EK::String:
      return Variant(e.text);
    case EK::Bind:
      return bindValue(e.text);
    case EK::Name: {
      const QStringList& p = e.parts;
      // A cursor attribute arrives as one name with $ between its parts: QV$ATTR$C1$FOUND gives
      // cursor C1 and attribute FOUND.
      if (p.size() == 1 && p[0].startsWith(QLatin1String("QV$ATTR$"))) {
        QString name = p[0].section(u'$', 2, 2), attr = p[0].section(u'$', 3, 3);
        if (name == u"SQL") {
          if (attr == u"ROWCOUNT") return Variant(std::int64_t(sqlRowCount_));
          if (attr == u"FOUND") return Variant(sqlFound_);
          if (attr == u"NOTFOUND") return Variant(!sqlFound_);
          // What remains is ISOPEN. The implicit cursor is already closed when its statement ends,
          // so the answer is false.
          return Variant(false);
        }
        Cursor& c = cursor(name);
        if (attr == u"ISOPEN") return Variant(c.open);
        // ISOPEN is answered above this check because it is the one attribute that may be asked of
        // a closed cursor.
        if (!c.open) throw OracleError(1001, QStringLiteral("invalid cursor"));
        if (attr == u"ROWCOUNT") return Variant(std::int64_t(c.count));
        // Before the first FETCH both %FOUND and %NOTFOUND are null, so EXIT WHEN c%NOTFOUND
        // placed ahead of the FETCH does not leave the loop.
        if (!c.fetched) return Variant::Null();
        return Variant(attr == u"FOUND" ? c.found : !c.found);
      }
      if (p.size() == 1) {
        if (p[0] == u"TRUE") return Variant(true);
        if (p[0] == u"FALSE") return Variant(false);
        if (p[0] == u"SQLCODE" || p[0] == u"SQLERRM") {
          if (active_.empty()) return p[0] == u"SQLCODE" ? Variant(std::int64_t(0)) : Variant(QStringLiteral("ORA-0000: normal, successful completion"));
          // An exception_ptr does not show its type, so the handled exception is thrown again and
          // caught here at once. Error 1476 gives SQLCODE -1476, and a user exception without a
          // number gives 1.
          try {
            std::rethrow_exception(active_.back());
          } catch (const OracleError& x) {
            return p[0] == u"SQLCODE" ? Variant(std::int64_t(-x.Code())) : Variant(x.Message());
          } catch (const UserException&) {
            return p[0] == u"SQLCODE" ? Variant(std::int64_t(1)) : Variant(QStringLiteral("User-Defined Exception"));
          } catch (const Exception& x) {
            return p[0] == u"SQLCODE" ? Variant(std::int64_t(-20000)) : Variant(x.Message());
          }
        }
        // The block's own names win over package variables, stored functions and SQL names such as
        // SYSDATE.
        if (const Decl* d = lookup(p[0])) {
          if (d->exception || d->cursor)
            throw OracleError(6550, QStringLiteral("PLS-00320: the declaration of the type of this expression is incomplete or malformed"));
          return var(d).value;
        }
      }
      if (p.size() == 2) {
        // Goes through the internal bind name to share bindValue()'s field search and its
        // PLS-00302 error.
        if (const Decl* d = lookup(p[0]))
          if (d->record) return bindValue(QStringLiteral("\x01R%1.%2").arg(d->id).arg(p[1]));
      }
      QString pkg = RoutineRegistry::Instance().ResolveVariable(p, s_.CurrentSchema());
      if (!pkg.isEmpty()) return s_.PackageVariable(pkg);
      int id = RoutineRegistry::Instance().Resolve(p, s_.CurrentSchema());
      // A function without arguments may be written without parentheses, and then it arrives as a
      // plain name.
      if (id >= 0 && RoutineRegistry::Instance().At(id).function) return callRoutine(e, false);
      if (p.size() == 1 && (p[0] == u"SYSDATE" || p[0] == u"USER" || p[0] == u"CURRENT_DATE"))
        return evalSql(e);
      if (p.size() >= 2 && (p.back() == u"NEXTVAL" || p.back() == u"CURRVAL")) return evalSql(e);
      throw OracleError(6550, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(p.join(u'.')));
    }
    case EK::Unary: {
      if (e.text == u"NOT") {
        Variant v = eval(*e.args[0]);
        // NOT of null stays null; it does not become true.
        if (v.IsClear()) return Variant::Null();
        return Variant(!(v.Type() == VarType::Boolean ? v.AsBoolean() : v.AsDouble() != 0));
      }
      Variant v = eval(*e.args[0]);
      if (v.IsClear()) return v;
      return ora::Sub(Variant(std::int64_t(0)), v, nls);
    }
    case EK::Binary: {
      const QString& op = e.text;
      if (op == u"AND" || op == u"OR") {
        Variant a = eval(*e.args[0]);
        // Three-valued logic with -1 for null, 0 for false and 1 for true. The right side is
        // skipped only when the left side decides alone: false AND x, true OR x. With null on the
        // left it must still be evaluated, since null AND false is false (x = -1, y = 0), while
        // null AND true is null.
        auto b2 = [](const Variant& v) -> int { return v.IsClear() ? -1 : (v.Type() == VarType::Boolean ? v.AsBoolean() : v.AsDouble() != 0) ? 1 : 0; };
        int x = b2(a);
        if (op == u"AND" && x == 0) return Variant(false);
        if (op == u"OR" && x == 1) return Variant(true);
        int y = b2(eval(*e.args[1]));
        if (op == u"AND") {
          if (y == 0) return Variant(false);
          if (x == 1 && y == 1) return Variant(true);
          return Variant::Null();
        }
        if (y == 1) return Variant(true);
        if (x == 0 && y == 0) return Variant(false);
        return Variant::Null();
      }
      Variant a = eval(*e.args[0]);
      Variant b = eval(*e.args[1]);
      if (op == u"||") {
        // A null operand joins as an empty string, so 'a' || NULL is 'a'. Only when the joined
        // text is empty is the result null.
        QString t = ora::ToText(a, nls) + ora::ToText(b, nls);
        return t.isEmpty() ? Variant::Null() : Variant(t);
      }
      // Dates are kept out because adding a number to a date is date arithmetic. Otherwise one
      // binary operand is enough for the whole operation to be computed in binary floating point.
      if ((op == u"+" || op == u"-" || op == u"*" || op == u"/") && a.Type() != VarType::Date && b.Type() != VarType::Date)
        if (int binary = binaryOf(e)) return ora::BinaryArithmetic(char(op[0].unicode()), a, b, binary, nls);
      if (op == u"+" || op == u"-" || op == u"*") {
        Variant r = op == u"+" ? ora::Add(a, b, nls) : op == u"-" ? ora::Sub(a, b, nls) : ora::Mul(a, b, nls);
        // Two PLS_INTEGERs compute in 32 bits: past them is an overflow, also
        // where the result goes to a NUMBER.
        auto pls = [&](const Expr& x) {
          const Decl* d = x.kind == EK::Name && x.parts.size() == 1 ? lookup(x.parts[0]) : nullptr;
          return d && d->type == u"PLS_INTEGER";
        };
        // With two PLS_INTEGER variables holding 65536, the product 4294967296 is above INT32_MAX
        // and overflows. If either one is declared NUMBER, the same product stands.
        if (r.IsOrdinal() && (r.AsInt64() < INT32_MIN || r.AsInt64() > INT32_MAX) && pls(*e.args[0]) && pls(*e.args[1]))
          ora::Overflow();
        return r;
      }
      if (op == u"/") return ora::Div(a, b, nls);
      if (op == u"**") return ora::Power(a, b, nls);
      // A comparison with null is null, neither true nor false, so both x = NULL and x <> NULL
      // fail as conditions.
      if (a.IsClear() || b.IsClear()) return Variant::Null();
      // If one side is a number, it is read as a Boolean first, so 1 and 5 both equal TRUE.
      if (a.Type() == VarType::Boolean || b.Type() == VarType::Boolean) {
        bool x = a.Type() == VarType::Boolean ? a.AsBoolean() : a.AsDouble() != 0;
        bool y = b.Type() == VarType::Boolean ? b.AsBoolean() : b.AsDouble() != 0;
        if (op == u"=") return Variant(x == y);
        if (op == u"<>") return Variant(x != y);
      }
      int c = ora::Compare(a, b, nls);
      if (op == u"=") return Variant(c == 0);
      if (op == u"<>") return Variant(c != 0);
      if (op == u"<") return Variant(c < 0);
      if (op == u">") return Variant(c > 0);
      if (op == u"<=") return Variant(c <= 0);
      if (op == u">=") return Variant(c >= 0);
      break;
    }
    case EK::IsNull: {
      Variant v = eval(*e.args[0]);
      return Variant(e.negated ? !v.IsClear() : v.IsClear());
    }
    case EK::Func: {
      QString n = e.parts.join(u'.');
      if (n == u"NVL" && e.args.size() == 2) {
        // The second argument is evaluated only when the first is null, so a function call written
        // there may not run.
        Variant a = eval(*e.args[0]);
        return a.IsClear() ? eval(*e.args[1]) : a;
      }
      if (n == u"SQLERRM" || n == u"SQLCODE") {
        // Written with parentheses but without arguments, the function means the same as the bare
        // name, so a name node is built and the code above answers it.
        Expr name;
        name.kind = EK::Name;
        name.parts = e.parts;
        if (e.args.empty()) return eval(name);
        long long code = std::llround(ora::ToNumber(eval(*e.args[0]), s_.NlsRef()).AsDouble());
        // The number is negated and padded to five digits: SQLERRM(-1476) gives ORA-01476.
        return Variant(QStringLiteral("ORA-%1").arg(-code, 5, 10, QChar(u'0')));
      }
      // Only a qualified name such as PKG.F is called directly. A one-part name goes to evalSql().
      if (RoutineRegistry::Instance().Resolve(e.parts, s_.CurrentSchema()) >= 0 && e.parts.size() > 1) return callRoutine(e, false);
      return evalSql(e);
    }
    default:
      break;
  }
  // Cursor attributes and everything else SQL knows.
  return evalSql(e);
}

// Takes the declarations in the order written, so each one can use those before it. f must be the
// frame at the back of frames_, because lookup() has to find names as soon as they are added.
void Interpreter::declare(const PBlock& b, Frame& f) {
  for (const auto& dp : b.decls) {
    Decl* d = dp.get();
    // The type found is written into the declaration, which belongs to the cached program. It is
    // looked up again on each entry to the block, so a column that has since changed is seen with
    // its new type.
    if (d->typeRef || d->rowtype) {
      // Resolve x.y%TYPE / t%ROWTYPE once.
      if (d->typeRef) {
        // One part, as in x%TYPE, names another variable. With more parts the last is the column
        // and the ones before it name the table.
        const Decl* other = d->typeOf.size() == 1 ? lookup(d->typeOf[0]) : nullptr;
        if (other) {
          d->kind = other->kind;
          d->size = other->size;
          d->precision = other->precision;
          d->scale = other->scale;
          d->boolean = other->boolean;
          d->type = other->type;
        } else {
          QStringList table = d->typeOf.mid(0, d->typeOf.size() - 1);
          auto t = table.isEmpty() ? nullptr : s_.Cat().ResolveTable(s_.Source(), table, s_.CurrentSchema());
          const ColumnInfo* c = t ? t->Find(d->typeOf.back()) : nullptr;
          if (!c) throw OracleError(6550, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(d->typeOf.join(u'.')));
          d->kind = c->kind;
          d->size = c->size;
          d->precision = c->precision;
          d->scale = c->scale;
          // Only the name before the parenthesis is kept, NUMBER from NUMBER(10,2), since
          // convert() compares bare type names. Precision and scale are already copied above.
          d->type = c->type.section(u'(', 0, 0);
        }
      } else {
        // A cursor hides a table with the same name. Outer scopes and this block's own
        // declarations are both searched. For a cursor the field list is left alone, and
        // setRecord() takes it from the first row.
        bool isCursor = false;
        for (auto it = frames_.rbegin(); it != frames_.rend() && !isCursor; ++it)
          for (const auto& [name, decl] : it->names)
            if (name == d->typeOf.join(u'.') && decl->cursor) isCursor = true;
        for (const auto& other : b.decls)
          if (other->cursor && other->name == d->typeOf.join(u'.')) isCursor = true;
        if (!isCursor) {
          auto t = s_.Cat().ResolveTable(s_.Source(), d->typeOf, s_.CurrentSchema());
          if (!t) throw OracleError(6550, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(d->typeOf.join(u'.')));
          d->fields.clear();
          for (const auto& c : t->columns) d->fields << c.name;
        }
      }
    }
    // The name is added after its type is resolved, so in x x%TYPE the second x is the outer
    // variable.
    f.names[d->name] = d;
    // Exceptions hold no value, and a cursor's state is created by cursor() on first use.
    if (d->exception || d->cursor) continue;
    Var v;
    v.decl = d;
    if (d->record) {
      v.record = true;
      v.fields = d->fields;
      v.values.assign(size_t(d->fields.size()), Variant::Null());
    }
    // Replaces what an earlier pass left, so a block inside a loop starts each time with fresh
    // variables.
    vars_[d->id] = v;
    if (d->init) vars_[d->id].value = convert(d, eval(*d->init));
    else if (d->notNull) throw OracleError(6550, QStringLiteral("PLS-00218: a variable declared NOT NULL must have an initialization assignment"));
  }
}

// Finds a cursor's state by declaration id and creates it closed on first use. The reference stays
// valid while other cursors are added, so a loop can hold it while its body runs.
Cursor& Interpreter::cursor(const QString& name) {
  const Decl* d = lookup(name);
  if (!d || !d->cursor) throw OracleError(6550, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
  Cursor& c = cursors_[d->id];
  c.decl = d;
  return c;
}

// Evaluates the parameters, runs the query and keeps its rows. The cursor's state is set only
// after the query has succeeded, so a failed open leaves it closed.
void Interpreter::openCursor(Cursor& c, const Decl& d, const std::vector<ExprP>& args) {
  if (c.open) throw OracleError(6511, QStringLiteral("PL/SQL: cursor already open"));
  Frame params;
  for (size_t i = 0; i < d.cursorParams.size(); ++i) {
    const Decl* pd = d.cursorParams[i].get();
    params.names[pd->name] = pd;
    Var v;
    v.decl = pd;
    // Arguments are evaluated before the parameter frame is pushed, so a name in them means the
    // caller's variable even if a parameter has the same name. Arguments go by position, and those
    // left out take the default.
    if (i < args.size()) v.value = convert(pd, eval(*args[i]));
    else if (pd->init) v.value = convert(pd, eval(*pd->init));
    vars_[pd->id] = v;
  }
  // The parameters are visible only while the query is translated and run, hence the pop on both
  // ways out.
  frames_.push_back(params);
  // This statement is a temporary wrapper around the declared query, so the translation is cached
  // under the declaration's address, which lasts as long as the program.
  Stmt q;
  q.kind = SK::Select;
  q.select = d.query;
  Result r;
  try {
    // The rows are read when the cursor opens, as Oracle's read consistency
    // gives them: a loop that changes the table does not see its own changes.
    auto p = prepare(&d, q);
    s_.RunPrepared(*p, [this](const QString& n) { return bindValue(n); }, r);
  } catch (...) {
    frames_.pop_back();
    throw;
  }
  frames_.pop_back();
  c.columns = r.columns;
  c.rows = std::move(r.rows);
  c.next = 0;
  c.count = 0;
  c.open = true;
  c.fetched = false;
  c.found = false;
}

// Tells whether a handler takes an exception. The exception is thrown again inside a local try
// because that is the way to learn its type.
bool Interpreter::handles(const Handler& h, const std::exception_ptr& e, const PBlock&) {
  // No names means WHEN OTHERS. It takes every error, but EAbort and the two control signals pass
  // through it.
  if (h.names.isEmpty()) {
    try {
      std::rethrow_exception(e);
    } catch (const EAbort&) {
      return false;
    } catch (const ExitSignal&) {
      return false;
    } catch (const ReturnSignal&) {
      return false;
    } catch (...) {
      return true;
    }
  }
  for (const QString& n : h.names) {
    try {
      std::rethrow_exception(e);
    } catch (const UserException& u) {
      // The name is looked up from the handler's scope and must lead to the same declaration that
      // was raised; an equal name alone is not enough.
      if (const Decl* d = lookup(n))
        if (d->exception && d->id == u.id) return true;
    } catch (const OracleError& x) {
      static const std::map<QString, int> named = {
          {QStringLiteral("NO_DATA_FOUND"), 1403},   {QStringLiteral("TOO_MANY_ROWS"), 1422},
          {QStringLiteral("ZERO_DIVIDE"), 1476},     {QStringLiteral("DUP_VAL_ON_INDEX"), 1},
          {QStringLiteral("VALUE_ERROR"), 6502},     {QStringLiteral("INVALID_NUMBER"), 1722},
          {QStringLiteral("INVALID_CURSOR"), 1001},  {QStringLiteral("CURSOR_ALREADY_OPEN"), 6511},
          {QStringLiteral("LOGIN_DENIED"), 1017},    {QStringLiteral("TIMEOUT_ON_RESOURCE"), 51},
      };
      auto it = named.find(n);
      if (it != named.end() && it->second == x.Code()) return true;
      if (x.Code() == 1722 && n == u"VALUE_ERROR") return false;
      // A declared exception tied to an error number matches by that number. A code of 0 means it
      // is tied to none and can only be reached by RAISE.
      if (const Decl* d = lookup(n))
        if (d->exception && d->exceptionCode != 0 && d->exceptionCode == x.Code()) return true;
    } catch (...) {
      // An error that is neither a user exception nor an Oracle one matches no named handler.
    }
  }
  return false;
}

// Runs a block in a scope of its own and, if it fails, the first handler that matches. Each way
// out must bring frames_ back to its size at entry, or later lookups would find this block's
// names. Database changes made before the error are not undone here; a handled error keeps them.
void Interpreter::block(const PBlock& b) {
  Frame f;
  f.block = &b;
  f.label = b.label;
  frames_.push_back(f);
  size_t depth = frames_.size();
  try {
    declare(b, frames_.back());
    // EXIT, CONTINUE and RETURN are not errors, so they are caught ahead of the general case and
    // no handler sees them.
    stmts(b.body);
  } catch (const ExitSignal&) {
    frames_.resize(depth - 1);
    throw;
  } catch (const ReturnSignal&) {
    frames_.resize(depth - 1);
    throw;
  } catch (...) {
    std::exception_ptr e = std::current_exception();
    // The handler runs in this block's scope: its variables stay visible, those of nested blocks
    // do not.
    frames_.resize(depth);
    const Handler* match = nullptr;
    if (b.hasHandlers)
      for (const auto& h : b.handlers)
        if (handles(h, e, b)) {
          match = &h;
          break;
        }
    // The exceptions thrown inside handles() have ended by now, so a bare throw passes on the
    // original one.
    if (!match) {
      frames_.resize(depth - 1);
      throw;
    }
    // While the handler runs, its exception is on top, where SQLCODE, SQLERRM and RAISE without a
    // name find it. Handlers can nest, so this is a stack, and it must also be popped when the
    // handler itself throws.
    active_.push_back(e);
    try {
      stmts(match->body);
    } catch (...) {
      active_.pop_back();
      frames_.resize(depth - 1);
      throw;
    }
    active_.pop_back();
  }
  frames_.resize(depth - 1);
}

void Interpreter::stmts(const PStmts& list) {
  for (const auto& s : list) stmt(*s);
}

// Runs a SQL statement of the block and sets SQL%ROWCOUNT and SQL%FOUND. SELECT INTO must give
// exactly one row. A change that hits no row is no error; it only leaves SQL%FOUND false.
void Interpreter::sqlStatement(const PStmt& s) {
  const Stmt& q = *s.sql;
  Result r;
  if (q.kind == SK::Select) {
    runQuery(&s, q, r);
    if (r.rows.empty()) throw OracleError(1403, QStringLiteral("no data found"));
    if (r.rows.size() > 1) throw OracleError(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
    const auto& targets = q.select->into;
    const auto& row = r.rows[0];
    // A single record target takes the whole row. In all other cases there must be one target for
    // each column.
    if (targets.size() == 1 && targets[0]->kind == EK::Name && targets[0]->parts.size() == 1) {
      const Decl* d = lookup(targets[0]->parts[0]);
      if (d && d->record) {
        setRecord(var(d), r.columns, row);
        sqlRowCount_ = 1;
        sqlFound_ = true;
        return;
      }
    }
    // Two targets for three columns give PLS-00913, too many values; three targets for two columns
    // give PLS-00914.
    if (targets.size() != row.size())
      throw OracleError(6550, QStringLiteral("PLS-00%1: %2").arg(targets.size() < row.size() ? 913 : 914).arg(
                                  targets.size() < row.size() ? QStringLiteral("too many values") : QStringLiteral("not enough values")));
    for (size_t i = 0; i < targets.size(); ++i) assign(*targets[i], row[i]);
    sqlRowCount_ = 1;
    sqlFound_ = true;
    return;
  }
  runQuery(&s, q, r);
  sqlRowCount_ = r.rowsAffected;
  sqlFound_ = r.rowsAffected > 0;
  if (!q.returningInto.empty()) {
    if (r.rows.size() > 1) throw OracleError(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
    // If the statement touched no row, the RETURNING targets are set to null and do not keep their
    // old values.
    for (size_t i = 0; i < q.returningInto.size(); ++i)
      assign(*q.returningInto[i], r.rows.empty() ? Variant::Null() : r.rows[0][i]);
  }
}

// Every statement passes through here, also those in loop bodies and handlers, and is charged
// before it runs. Conversion errors of the Variant layer become error 6502 at this point, inside
// block()'s try, so WHEN VALUE_ERROR can catch them.
void Interpreter::stmt(const PStmt& s) {
  s_.ChargeWork();
  try {
    run(s);
  } catch (const EConvertError& e) {
    throw OracleError(6502, QStringLiteral("PL/SQL: numeric or value error: %1").arg(e.Message()));
  } catch (const EVariantError& e) {
    throw OracleError(6502, QStringLiteral("PL/SQL: numeric or value error: %1").arg(e.Message()));
  }
}

void Interpreter::run(const PStmt& s) {
  switch (s.kind) {
    case PK::Null:
      return;
    case PK::Assign:
      assign(*s.target, eval(*s.value));
      return;
    case PK::If:
      // Conditions are tried in order up to the first true one; the later ones are not evaluated.
      for (const auto& [cond, body] : s.branches)
        if (truth(*cond)) {
          stmts(body);
          return;
        }
      stmts(s.elseBody);
      return;
    case PK::Loop:
    case PK::While:
    case PK::ForRange:
    case PK::ForCursor: {
      auto runBody = [&]() -> bool {  // false: leave the loop
        try {
          stmts(s.body);
        } catch (const ExitSignal& x) {
          // A label that is not this loop's own belongs to an outer loop, so the signal is passed
          // on to that loop's runBody. Otherwise EXIT returns false and ends the loop, while
          // CONTINUE returns true and starts the next pass.
          if (!x.label.isEmpty() && x.label != s.label) throw;
          return x.isContinue;
        }
        return true;
      };
      if (s.kind == PK::Loop) {
        while (runBody()) {
        }
      } else if (s.kind == PK::While) {
        while (truth(*s.value) && runBody()) {
        }
      } else if (s.kind == PK::ForRange) {
        // The bounds are evaluated once, before the first pass, so changing their variables in the
        // body does not change the number of passes.
        Variant lo = eval(*s.value), hi = eval(*s.value2);
        if (lo.IsClear() || hi.IsClear()) throw OracleError(6502, QStringLiteral("PL/SQL: numeric or value error"));
        // The bounds are PLS_INTEGERs: rounded to whole numbers, 32 bits wide.
        auto bound = [&](const Variant& v) -> long long {
          double d = std::round(ora::ToNumber(v, s_.NlsRef()).AsDouble());
          // Written as a negated range test so that NaN, for which both comparisons are false, is
          // refused too.
          if (!(d >= -2147483648.0 && d <= 2147483647.0)) throw OracleError(1426, QStringLiteral("numeric overflow"));
          return (long long)d;
        };
        long long a = bound(lo), b = bound(hi);
        Frame f;
        f.names[s.loopVar->name] = s.loopVar.get();
        frames_.push_back(f);
        size_t depth = frames_.size();
        try {
          // The counter is 64 bits wide, so stepping past an upper bound of 2147483647 ends the
          // loop and does not wrap. For 1..3 REVERSE runs 3, 2, 1. A lower bound above the upper
          // one gives no pass in either direction.
          for (long long i = s.reverse ? b : a; s.reverse ? i >= a : i <= b; i += s.reverse ? -1 : 1) {
            vars_[s.loopVar->id].value = Variant(std::int64_t(i));
            vars_[s.loopVar->id].decl = s.loopVar.get();
            if (!runBody()) break;
          }
        } catch (...) {
          frames_.resize(depth - 1);
          throw;
        }
        frames_.resize(depth - 1);
      } else {
        Cursor local;
        Cursor* c = &local;
        // A loop over its own query reads the rows packed and copies each into
        // the loop's record in place, with no allocation per row.
        std::shared_ptr<RowBlock> packed;
        if (!s.cursorName.isEmpty()) {
          // A declared cursor uses its shared state, so the body can ask for c%ROWCOUNT. If it is
          // already open, openCursor() raises 6511 before the try below, so it is not marked
          // closed.
          c = &cursor(s.cursorName);
          openCursor(*c, *c->decl, s.args);
        } else {
          Result r;
          runQuery(&s, *s.sql, r, true);
          // The loop's body runs statements of its own: every row is read first.
          if (r.more) r.more->Fetch(-1);
          local.columns = r.columns;
          local.rows = std::move(r.rows);
          packed = std::move(r.packed);
          local.open = true;
        }
        Frame f;
        f.names[s.loopVar->name] = s.loopVar.get();
        frames_.push_back(f);
        size_t depth = frames_.size();
        Var& rec = vars_[s.loopVar->id];
        rec.decl = s.loopVar.get();
        rec.record = true;
        // The fields are rebuilt from this run's columns, as the record may still hold those of an
        // earlier run.
        rec.fields.clear();
        for (const auto& col : c->columns) rec.fields << col.name;
        try {
          // A query of the loop's own comes as the packed block, a declared cursor brings the
          // block behind its rows. No block means no rows and no pass.
          const RowBlock* block = packed ? packed.get() : c->rows.Block().get();
          const size_t count = block ? size_t(block->RowCount()) : 0;
          for (size_t i = 0; i < count; ++i) {
            // The record is filled again on each pass, so what the body assigns to its fields
            // lasts until the next row.
            std::vector<Variant>& values = vars_[s.loopVar->id].values;
            values.resize(size_t(block->ColumnCount()));
            for (int k = 0; k < block->ColumnCount(); ++k) values[size_t(k)] = block->Value(int(i), k);
            c->count = static_cast<long long>(i + 1);
            if (!runBody()) break;
          }
        } catch (...) {
          frames_.resize(depth - 1);
          // The cursor is closed on every way out, also when RETURN or an EXIT to an outer label
          // passes through as an exception.
          c->open = false;
          throw;
        }
        frames_.resize(depth - 1);
        c->open = false;
      }
      return;
    }
    case PK::Exit:
    case PK::Continue:
      // Without WHEN the signal is thrown at once. s.text is the loop label and is empty if none
      // was written.
      if (!s.value || truth(*s.value)) throw ExitSignal{s.text, s.kind == PK::Continue};
      return;
    case PK::Return:
      throw ReturnSignal{};
    case PK::Sql:
      sqlStatement(s);
      return;
    case PK::Call: {
      const Expr& e = *s.value;
      QString n = e.parts.join(u'.');
      if (n == u"RAISE_APPLICATION_ERROR") {
        if (e.args.size() < 2) throw OracleError(6550, QStringLiteral("PLS-00306: wrong number or types of arguments in call to 'RAISE_APPLICATION_ERROR'"));
        long long code = std::llround(ora::ToNumber(eval(*e.args[0]), s_.NlsRef()).AsDouble());
        // Only -20999 to -20000 is allowed. The code is stored as a positive number: -20001
        // becomes error 20001, which SQLCODE negates back to -20001.
        if (code > -20000 || code < -20999)
          throw OracleError(21000, QStringLiteral("error number argument to raise_application_error of %1 is out of range").arg(code));
        throw OracleError(int(-code), eval(*e.args[1]).AsString());
      }
      if (n == u"DBMS_OUTPUT.PUT_LINE" || n == u"DBMS_OUTPUT.PUT" || n == u"DBMS_OUTPUT.ENABLE" ||
          n == u"DBMS_OUTPUT.DISABLE" || n == u"DBMS_APPLICATION_INFO.SET_MODULE" ||
          n == u"DBMS_APPLICATION_INFO.SET_CLIENT_INFO" || n == u"DBMS_APPLICATION_INFO.SET_ACTION") {
        // These calls have no effect here, but their arguments are still evaluated, so functions
        // in them run and errors in them are raised.
        for (const auto& a : e.args) eval(*a);
        return;
      }
      callRoutine(e, true);
      return;
    }
    case PK::Block:
      block(*s.block);
      return;
    case PK::Raise: {
      // RAISE without a name passes on the exception being handled, the innermost one if handlers
      // are nested.
      if (!s.target) {
        if (active_.empty()) throw OracleError(6550, QStringLiteral("PLS-00367: a RAISE statement with no exception name must be inside an exception handler"));
        std::rethrow_exception(active_.back());
      }
      QString n = s.target->parts.join(u'.');
      // The block's declarations come before the predefined names, so a declared NO_DATA_FOUND
      // hides the built-in one.
      if (const Decl* d = lookup(n)) {
        if (d->exception) {
          // An exception tied to a number is raised as that Oracle error, so a handler can match
          // it by number under any exception tied to the same one.
          if (d->exceptionCode != 0) {
            int code = d->exceptionCode;
            if (code >= 20000 && code <= 20999) throw OracleError(code, QString());
            throw OracleError(code, QStringLiteral("raised"));
          }
          throw UserException{d->id, d->name};
        }
      }
      static const std::map<QString, std::pair<int, const char*>> named = {
          {QStringLiteral("NO_DATA_FOUND"), {1403, "no data found"}},
          {QStringLiteral("TOO_MANY_ROWS"), {1422, "exact fetch returns more than requested number of rows"}},
          {QStringLiteral("ZERO_DIVIDE"), {1476, "divisor is equal to zero"}},
          {QStringLiteral("DUP_VAL_ON_INDEX"), {1, "unique constraint violated"}},
          {QStringLiteral("VALUE_ERROR"), {6502, "PL/SQL: numeric or value error"}},
          {QStringLiteral("INVALID_NUMBER"), {1722, "invalid number"}},
          {QStringLiteral("PROGRAM_ERROR"), {6501, "PL/SQL: program error"}},
      };
      auto it = named.find(n);
      if (it != named.end()) throw OracleError(it->second.first, QString::fromLatin1(it->second.second));
      throw OracleError(6550, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(n));
    }
    case PK::Commit:
      s_.CommitWork();
      return;
    case PK::Rollback:
      // With a name only the work since that savepoint is undone and the transaction goes on;
      // without one everything is rolled back.
      if (!s.text.isEmpty()) s_.Exec(QStringLiteral("ROLLBACK TO ") + Quote(s.text));
      else s_.RollbackWork();
      return;
    case PK::Savepoint:
      // In SQLite a SAVEPOINT outside a transaction opens one of its own, so the session's
      // transaction has to be started first.
      s_.EnsureBegun();
      s_.Exec(QStringLiteral("SAVEPOINT ") + Quote(s.text));
      return;
    case PK::Open: {
      Cursor& c = cursor(s.cursorName);
      openCursor(c, *c.decl, s.args);
      return;
    }
    case PK::Fetch: {
      Cursor& c = cursor(s.cursorName);
      if (!c.open) throw OracleError(1001, QStringLiteral("invalid cursor"));
      // Set before the check for more rows, so that after a FETCH from an empty result %NOTFOUND
      // is true and not null.
      c.fetched = true;
      // Reading past the end is not an error: the targets keep their values, and %ROWCOUNT stays
      // at the number of rows fetched.
      if (c.next >= c.rows.size()) {
        c.found = false;
        return;
      }
      const auto& row = c.rows[c.next++];
      c.found = true;
      ++c.count;
      if (s.into.size() == 1 && s.into[0]->kind == EK::Name && s.into[0]->parts.size() == 1) {
        const Decl* d = lookup(s.into[0]->parts[0]);
        if (d && d->record) {
          setRecord(var(d), c.columns, row);
          return;
        }
      }
      if (s.into.size() != row.size()) throw OracleError(6504, QStringLiteral("PL/SQL: Return types of Result Set variables or query do not match"));
      for (size_t i = 0; i < row.size(); ++i) assign(*s.into[i], row[i]);
      return;
    }
    case PK::Close: {
      Cursor& c = cursor(s.cursorName);
      if (!c.open) throw OracleError(1001, QStringLiteral("invalid cursor"));
      c.open = false;
      // The rows are released at once. Opening the cursor again runs its query anew.
      c.rows.clear();
      return;
    }
    // Runs a statement whose text is computed at run time. The text and the USING values are
    // evaluated first, the values in the order written.
    case PK::ExecImmediate: {
      QString text = ora::ToText(eval(*s.value), s_.NlsRef());
      Binds b;
      for (size_t i = 0; i < s.args.size(); ++i) b.push_back({QString(), eval(*s.args[i])});
      // Positional binds: :1, :x ... take the USING values in order of first use.
      std::vector<Token> toks = Tokenize(text);
      QStringList order;
      for (const auto& t : toks)
        if (t.type == Tok::Bind && !order.contains(t.text)) order << t.text;
      // For a text that uses :b, :a and then :b again, USING 1, 2 gives b = 1 and a = 2; the
      // second :b takes no value of its own.
      for (int i = 0; i < order.size() && i < int(b.size()); ++i) b[size_t(i)].name = order[i];
      Result r = s_.Execute(text, b);
      sqlRowCount_ = r.rowsAffected;
      sqlFound_ = r.rowsAffected > 0;
      if (!s.into.empty()) {
        if (r.rows.empty()) throw OracleError(1403, QStringLiteral("no data found"));
        if (r.rows.size() > 1) throw OracleError(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
        // Stops at the shorter of the two lists, so surplus targets keep their values and surplus
        // columns are dropped.
        for (size_t i = 0; i < s.into.size() && i < r.rows[0].size(); ++i) assign(*s.into[i], r.rows[0][i]);
      }
      return;
    }
  }
}

// Runs the outermost block and turns what still escapes from it into a result or an Oracle error.
// Errors that are already Oracle ones pass through unchanged.
void Interpreter::Run(const PBlock& b) {
  try {
    block(b);
  } catch (const ReturnSignal&) {
    // RETURN ends the block normally.
  } catch (const ExitSignal&) {
    // Each loop takes the signals meant for it, so one that arrives here had no loop, or no loop
    // with its label, around it.
    throw OracleError(6550, QStringLiteral("PLS-00376: illegal EXIT statement; it must appear inside a loop"));
  } catch (const UserException& u) {
    throw OracleError(6510, QStringLiteral("PL/SQL: unhandled user-defined exception (%1)").arg(u.name));
  }
  // Reached only after a normal end, so a failed block hands back no output values.
  for (const auto& [name, value] : outputs_) result_.outputs.push_back({name, value, true});
}

}  // namespace

// Runs a block's text as one atomic unit: either all its changes stay, or an error that leaves the
// block undoes them. The parsed program is cached in the session by its exact text, together with
// the translated statements it collects.
void RunBlock(SessionCore& session, const QString& text, const Binds& binds, Result& result) {
  auto& cache = session.BlockCache();
  // The cache holds untyped pointers, so this cast relies on nothing but a Program being stored in
  // it. A text not seen before gives null.
  std::shared_ptr<Program> prog = std::static_pointer_cast<Program>(cache.value(text));
  if (!prog) {
    prog = ParseBlock(text);
    // With more than 500 programs the whole cache is dropped. A block that is still running keeps
    // its program through its own shared pointer, even if a nested block clears the cache.
    if (cache.size() > 500) cache.clear();
    cache.insert(text, prog);
  }
  Interpreter in(session, *prog, binds, result);
  // Must be asked before anything is started. Only an idle session gets a transaction that this
  // call begins and ends; otherwise the caller's transaction stays open and is the caller's to
  // finish.
  const bool own = session.Idle();
  if (own) session.BeginImplicitTransaction();
  int atomic = session.BeginAtomic();
  try {
    in.Run(*prog->root);
  } catch (...) {
    // The atomic section lies inside the transaction, so it is closed first, here and on success.
    session.EndAtomic(atomic, false);
    if (own) session.EndImplicitTransaction(false);
    throw;
  }
  session.EndAtomic(atomic, true);
  if (own) session.EndImplicitTransaction(true);
}

}  // namespace engine
