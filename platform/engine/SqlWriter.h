#pragma once
// The translator's writer (Translator.h): one walk of the tree, the same for
// every dialect, and one subclass per dialect that writes what that dialect
// writes its own way. The walk resolves names against the catalog and the
// routine registry, keeps the scopes, the ROWNUM limits, the (+) joins and
// the hints, and asks the dialect for every piece of SQL that differs
// between the storages; it never asks which dialect it writes.
//
// A difference between the dialects is a virtual method here: a pure one
// where each dialect has its own form, one with the form most dialects share
// (standard SQL) where only some differ. SqliteDialect.cpp writes SQLite's
// SQL for the embedded file, PostgresDialect.cpp PostgreSQL's for a server.

#include <memory>
#include <optional>

#include "platform/engine/Translator.h"

namespace engine {

class SqlWriter {
 public:
  explicit SqlWriter(Translator::Context ctx);
  virtual ~SqlWriter();

  Translation Statement(const sql::Stmt& s);
  Translation Expression(const sql::Expr& e);
  ColumnKind KindHint(const sql::Expr& e, bool* known);

 protected:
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

  // ---- what each dialect writes its own way

  // The placeholder of the n-th bind (from 1).
  virtual QString placeholder(int n) = 0;
  // A text literal.
  virtual QString text(const QString& s) = 0;
  // A number literal (sql::Expr::binary tells BINARY_DOUBLE and BINARY_FLOAT).
  virtual QString number(const sql::Expr& e) = 0;
  // DATE 'YYYY-MM-DD' and TIMESTAMP '...' literals.
  virtual QString dateLiteral(const sql::Expr& e) = 0;
  // SYSDATE (and CURRENT_DATE, SYSTIMESTAMP...) and USER of the statement.
  virtual QString sysdate() = 0;
  virtual QString user() = 0;
  // The row's identity, ROWID.
  virtual QString rowid() = 0;
  // TRUE and FALSE of PL/SQL.
  virtual QString boolean(bool value) = 0;
  // seq.NEXTVAL or seq.CURRVAL (`op` "NEXTVAL" or "CURRVAL") of the sequence `key`.
  virtual QString sequence(const QString& op, const QString& key) = 0;
  // A table, view or routine by its catalog name.
  virtual QString tableSql(const TableInfo& t) = 0;
  // The row count of ROWNUM conditions: (operator literal, bound) pairs.
  virtual QString limitSql(const QStringList& pairs) = 0;
  // A ROWNUM or FETCH FIRST bound as limitSql takes it.
  virtual QString limitBound(const sql::Expr& e, Scope& scope) = 0;
  // A call of a stored function of the registry in SQL.
  virtual QString routineCall(int id, const RoutineDef& def, const sql::Expr& e, Scope& scope) = 0;
  // FROM TABLE(f(args)) of a table function of the registry.
  virtual QString tableFunctionCall(int id, const RoutineDef& def, const sql::Expr& f, Scope& scope) = 0;
  // A function call of Oracle's the dialect writes itself; empty for one it
  // does not know (a routine of the registry, or none).
  virtual QString function(const sql::Expr& e, Scope& scope) = 0;
  // + - * / and the change of sign.
  virtual QString arithmetic(const sql::Expr& e, Scope& scope) = 0;
  // a || b || ...
  virtual QString concatenation(const sql::Expr& e, Scope& scope) = 0;
  // a ** b
  virtual QString power(const sql::Expr& e, Scope& scope) = 0;
  // CAST(x AS type), EXTRACT(field FROM x), TRIM([LEADING|TRAILING|BOTH [c] FROM] x).
  virtual QString cast(const sql::Expr& e, Scope& scope) = 0;
  virtual QString extract(const sql::Expr& e, Scope& scope) = 0;
  virtual QString trim(const sql::Expr& e, Scope& scope) = 0;
  // A value written into a column (Oracle's conversion to the column's type).
  virtual QString inputConversion(const ColumnInfo* col, const sql::Expr& value, Scope& scope) = 0;

  // Standard SQL, unless a dialect writes it otherwise.
  virtual QString comparison(const sql::Expr& e, Scope& scope);  // = <> < > <= >=
  virtual QString caseExpr(const sql::Expr& e, Scope& scope);
  virtual QString inList(const sql::Expr& e, Scope& scope);  // x IN (...), of a list or a query
  virtual QString between(const sql::Expr& e, Scope& scope);
  virtual QString like(const sql::Expr& e, Scope& scope);
  virtual QString isNull(const sql::Expr& e, Scope& scope);
  // The name of a derived table Oracle leaves unnamed (`stem` unique in the
  // statement), or empty where the dialect leaves it unnamed too.
  virtual QString derivedTableName(const QString& stem);
  // Between sources of a FROM clause that precede an outer join.
  virtual QString innerSourceSeparator();
  // SELECT ... FROM DUAL alone is written without FROM.
  virtual bool omitsDual();
  // A column of the storage's own that Oracle does not show (* and INSERT
  // without a column list leave it out).
  virtual bool hiddenColumn(const ColumnInfo& c);
  // The columns "*" (or "alias.*") stands for, where the dialect lists them;
  // nothing where it writes "*" itself.
  virtual std::optional<QString> starColumns(const sql::Expr& star, Scope& scope, bool dualOnly);
  // After SELECT ... FOR UPDATE.
  virtual QString lockClause(int lockWait);
  // INSERT ... SELECT: the query's columns (`names`, "*" when unknown) for
  // the columns written; a dialect whose storage does not refuse a
  // mismatch as Oracle does raises Oracle's error.
  virtual void checkInsertedValues(const QStringList& names, const QStringList& cols);

  // ---- the walk
  QString select(const sql::Select& s, Scope* parent, QStringList* outNames);
  QString selectCore(const sql::Select& s, Scope* parent, QStringList* outNames, bool compound);
  // Takes the ROWNUM comparisons out of a WHERE clause's conjuncts, as
  // (operator, bound) pairs of SQL for limitSql.
  QStringList takeRownum(std::vector<sql::ExprP>& where, Scope* parent);
  QString tableRef(const sql::TableRef& r, Scope& scope);
  // FROM TABLE(f(args)): the call of the function; fills the source's
  // columns from the function's.
  QString tableFunction(const sql::Expr& f, Scope& scope, Source& src);
  QString expr(const sql::Expr& e, Scope& scope);
  // e in parentheses unless it binds tighter than tighterThan (see precedence).
  QString operand(const sql::Expr& e, Scope& scope, int tighterThan);
  // kBinaryDouble, kBinaryFloat or 0 (NUMBER) of what an expression computes in.
  int binaryOf(const sql::Expr& e, Scope& scope);
  QString name(const sql::Expr& e, Scope& scope);
  QString func(const sql::Expr& e, Scope& scope);
  QString call(int id, const sql::Expr& e, Scope& scope);
  QString bind(const QString& name);
  // The bind `e` (if it is one) was just written as the argument of the
  // conversion to NUMBER.
  void boundAsNumber(const sql::Expr& e);
  QString over(const sql::Over& o, Scope& scope);
  QString orderBy(const std::vector<sql::OrderItem>& items, Scope& scope);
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
  Source dmlTarget(const sql::Stmt& s);
  QString returning(const sql::Stmt& s, Scope& scope);
  QString dmlWhere(const sql::Stmt& s, const Source& target, Scope& scope);
  void collectQuotedAliases(const sql::Select& s);
  void checkQuoted(const sql::Expr& e, Scope& scope);

  // ---- of the tree, for every dialect
  static bool isArithmetic(const sql::Expr& e);
  // The operands of a chain of || (a || b || c), in their order.
  static void concatOperands(const sql::Expr& e, std::vector<const sql::Expr*>& out);
  // How tightly the form an expression is written in binds (higher is
  // tighter; calls, names, literals, CASE and subqueries are 9): an operand
  // binding no tighter than its operator takes parentheses.
  static int precedence(const sql::Expr& e);

  Translator::Context ctx_;
  Translation out_;

 private:
  QHash<QString, int> bindIndex_;
  std::vector<int> bindUses_, numberUses_;  // by position: placeholders written, of them read as numbers
  int derivedTables_ = 0;  // the names of unnamed derived tables
  QStringList ctes_;
  // The hints of each query block's result columns, and of each CTE by name.
  QHash<const sql::Select*, QHash<QString, ColumnHint>> coreHints_;
  QHash<QString, QHash<QString, ColumnHint>> cteHints_;
  // Column references a query block reads from its ROWNUM-limited rows instead.
  std::map<const sql::Expr*, QString> columnRewrite_;
  QStringList quotedAliases_;  // "Mixed" aliases the statement defines
};

// The writers of the dialects.
std::unique_ptr<SqlWriter> SqliteWriter(Translator::Context ctx);
std::unique_ptr<SqlWriter> PostgresWriter(Translator::Context ctx);

}  // namespace engine
