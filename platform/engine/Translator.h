#pragma once
// Oracle SQL (parsed) to SQLite SQL or PostgreSQL SQL, from the same tree.
// Names are resolved against the catalog and the routine registry; constructs
// the storage lacks become its own forms or calls of the dialect's functions
// (SqlFunctions.h on the file, pg/ora_functions.sql on the server).

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

#include "platform/engine/Catalog.h"
#include "platform/engine/SqlAst.h"

namespace engine {

struct RoutineDef;

// The SQL the translator writes: SQLite's (the embedded file) or PostgreSQL's
// (a database server).
enum class Dialect { Sqlite, Postgres };

// On the server, SYSDATE and USER are parameters the session fills for each
// statement (the engine's clock, so a clock set for tests or by the console
// holds there too): the names Translation::params gives them.
inline QString SysdateParam() { return QStringLiteral("\u0001SYSDATE"); }
inline QString UserParam() { return QStringLiteral("\u0001USER"); }

// What the tree tells of a result column: its kind and, for text, Oracle's
// maximum length (0 when it cannot be told, which reports VARCHAR2(4000)).
struct ColumnHint {
  ColumnKind kind = ColumnKind::Text;
  int size = 0;
};

struct Translation {
  QString sql;
  QStringList params;             // ?1..?n: the bind names, upper case ("1" for :1)
  QStringList returningInto;      // bind names (or variables) RETURNING ... INTO fills
  std::vector<sql::ExprP> returningTargets;
  QHash<QString, ColumnHint> hints;  // result column -> kind and size, where the tree tells them
  bool query = false;
  bool dml = false;
  bool callsRoutines = false;     // needs a savepoint: routines may write
  // Calls a routine the server keeps (a SQL-defined function or table
  // function): its SYSDATE is the session's setting qv.sysdate, which the
  // session sets to the statement's time.
  bool callsServerRoutines = false;
  bool readsViews = false;  // and so does a view's query the server keeps
  bool forUpdate = false;         // SELECT ... FOR UPDATE: takes the write lock
  // SELECT ... FOR UPDATE WAIT n: the seconds to wait for a row lock (-1 as
  // long as it takes, 0 NOWAIT). The server's SQL has NOWAIT itself; a wait of
  // n seconds is the session's lock timeout for the statement.
  int lockWait = -1;
  std::vector<int> tableFunctions;  // routines read with FROM TABLE(...): their modules on the connection
  // What the statement writes or locks: the DML target, the first table of a
  // SELECT ... FOR UPDATE, else the first sequence or routine it calls (named
  // when another connection holds the write lock).
  QString target;
};

class Translator {
 public:
  struct Context {
    Catalog* catalog = nullptr;
    CatalogSource* source = nullptr;  // the session's dictionary
    Dialect dialect = Dialect::Sqlite;
    QString schema;          // the session user's schema
    bool internal = false;   // SYS may read the dictionary tables
    // A query the server keeps (a view's): no binds, so SYSDATE and USER are
    // the library's ora_sysdate() / ora_user() (the session's settings
    // qv.sysdate and qv.user_name, else the server's clock and login).
    bool stored = false;
    // PL/SQL: the bind name standing for a variable written in SQL, or empty.
    std::function<QString(const QStringList& parts)> variable;
    // PL/SQL: the declared type of such a variable (BINARY_DOUBLE, ...), or empty.
    std::function<QString(const QStringList& parts)> variableType;
    // The body of a routine the server keeps (pg/PgRoutines): the SQL
    // standing for each bind (a function's "$n", a trigger's NEW."X") and
    // its kind; empty for a bind the body does not have (ORA-01006).
    std::function<QString(const QString& name, ColumnKind* kind)> bindText;
  };
  explicit Translator(Context ctx);

  Translation Statement(const sql::Stmt& s);
  // One expression as "SELECT <expr>" (PL/SQL evaluation).
  Translation Expression(const sql::Expr& e);
  // Kind hint of an expression (PL/SQL variables take it).
  ColumnKind KindHint(const sql::Expr& e, bool* known);

 private:
  struct Source {
    QString alias;  // as emitted (quoted)
    std::shared_ptr<const TableInfo> info;
    QStringList cols;  // subquery / CTE output names
    bool any = false;  // columns unknown: accept every name
    QHash<QString, ColumnHint> hints;  // subquery / CTE columns the tree tells
  };
  struct Scope {
    std::vector<Source> sources;
    Scope* parent = nullptr;
  };

  QString select(const sql::Select& s, Scope* parent, QStringList* outNames, bool inCompound = false);
  QString selectCore(const sql::Select& s, Scope* parent, QStringList* outNames, const QString& limit);
  // Takes the ROWNUM comparisons out of a WHERE clause's conjuncts, as
  // (operator, bound) pairs of SQL for ora_rownum_limit.
  QStringList takeRownum(std::vector<sql::ExprP>& where, Scope* parent);
  QString tableRef(const sql::TableRef& r, Scope& scope);
  // FROM TABLE(f(args)): the call of the function's module; fills the
  // source's columns from the function's.
  QString tableFunction(const sql::Expr& f, Scope& scope, Source& src);
  QString expr(const sql::Expr& e, Scope& scope);
  // e in parentheses unless SQLite binds it tighter than tighterThan (see
  // sqlitePrecedence).
  QString operand(const sql::Expr& e, Scope& scope, int tighterThan);
  QString arithmetic(const sql::Expr& e, Scope& scope);
  // kBinaryDouble, kBinaryFloat or 0 (NUMBER) of what an expression computes in.
  int binaryOf(const sql::Expr& e, Scope& scope);
  void appendArithmetic(const sql::Expr& e, Scope& scope, QString& program, QStringList& operands, int& room, int reserve);
  QString name(const sql::Expr& e, Scope& scope);
  QString func(const sql::Expr& e, Scope& scope);
  QString call(int id, const sql::Expr& e, Scope& scope);
  // The server's call of a routine defined in SQL (its function, which a
  // table function's FROM reads as a table).
  QString serverCall(const RoutineDef& def, const sql::Expr& call, Scope& scope);
  QString bind(const QString& name);
  QString over(const sql::Over& o, Scope& scope);
  QString orderBy(const std::vector<sql::OrderItem>& items, Scope& scope);
  QString inputConversion(const ColumnInfo* col, const sql::Expr& value, Scope& scope);
  const ColumnInfo* columnOf(const sql::Expr& e, Scope& scope);
  bool columnInScope(const QString& col, Scope& scope);
  int sourceOf(const sql::Expr& nameExpr, Scope& scope);
  ColumnKind hint(const sql::Expr& e, Scope& scope, bool* known);
  // Oracle's maximum length of a text expression; -1 when it cannot be told.
  int textSize(const sql::Expr& e, Scope& scope);
  // The sources of a scalar subquery's FROM, for its hints.
  Scope subqueryScope(const sql::Select& q, Scope& parent);
  // The hint a subquery or CTE source gives the column a name refers to.
  const ColumnHint* sourceHint(const sql::Expr& e, Scope& scope);
  std::shared_ptr<const TableInfo> resolveTable(const QStringList& name);
  QString tableSql(const TableInfo& t);
  Source dmlTarget(const sql::Stmt& s);
  QString returning(const sql::Stmt& s, Scope& scope);
  QString dmlWhere(const sql::Stmt& s, const Source& target, Scope& scope);

  // ---- the PostgreSQL output (Translator.cpp, "server dialect")
  bool pg() const { return ctx_.dialect == Dialect::Postgres; }
  // A text literal of the dialect.
  QString lit(const QString& s);
  // The row count of ROWNUM conditions: (operator literal, bound) pairs.
  QString limitSql(const QStringList& pairs);
  // e as a value of the kind (Oracle's implicit conversion) where its own kind
  // differs or is known only to the server (a bind).
  QString coerce(const sql::Expr& e, Scope& scope, ColumnKind want);
  // Two operands of a comparison, text converted to the other's number or date.
  std::pair<QString, QString> comparable(const sql::Expr& a, const sql::Expr& b, Scope& scope);
  // Values that must share one type (NVL, CASE, DECODE, GREATEST): each in
  // the kind of the first whose kind is known.
  QStringList unify(const std::vector<const sql::Expr*>& items, Scope& scope);
  QString pgFunc(const sql::Expr& e, Scope& scope);
  QString pgArithmetic(const sql::Expr& e, Scope& scope);
  QString pgArithmeticOperand(const sql::Expr& e, Scope& scope, bool number);
  QString pgExpr(const sql::Expr& e, Scope& scope, bool* handled);
  QString pgCast(const sql::Expr& e, Scope& scope);
  QString sysdate();  // SYSDATE of the statement
  QString user();     // USER

  Context ctx_;
  Translation out_;
  QHash<QString, int> bindIndex_;
  int derivedTables_ = 0;  // the server's names of unnamed derived tables
  QStringList ctes_;
  // The hints of each query block's result columns, and of each CTE by name.
  QHash<const sql::Select*, QHash<QString, ColumnHint>> coreHints_;
  QHash<QString, QHash<QString, ColumnHint>> cteHints_;
  // Column references a query block reads from its ROWNUM-limited rows instead.
  std::map<const sql::Expr*, QString> columnRewrite_;
  QStringList quotedAliases_;  // "Mixed" aliases the statement defines
  void collectQuotedAliases(const sql::Select& s);
  void checkQuoted(const sql::Expr& e, Scope& scope);
};

// The server's type of a routine's parameter or result of the kind (a
// function's signature and the casts of the arguments that call it agree).
QString ServerValueType(ColumnKind kind);

// Quotes an identifier (SQLite and PostgreSQL alike).
QString Quote(const QString& ident);

}  // namespace engine
