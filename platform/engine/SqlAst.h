#pragma once
// The parsed form of Oracle SQL: expressions, queries and statements. The parser
// reads Oracle's syntax; the translator writes SQLite from this tree.

#include <QString>
#include <QStringList>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/Lexer.h"

namespace engine::sql {

struct Expr;
struct Select;
using ExprP = std::shared_ptr<Expr>;
using SelectP = std::shared_ptr<Select>;

enum class EK {
  Null,
  Number,
  String,
  Bind,
  Name,      // dotted name: column, alias.column, schema.table.column, seq.NEXTVAL, pkg.func, variable
  Star,      // * or alias.*
  Unary,     // text: "-", "+", "NOT", "PRIOR"
  Binary,    // text: operator (upper case words: AND, OR)
  Func,      // parts: the dotted function name
  Case,      // subject (simple CASE) or none; whens; elseExpr
  Subquery,  // scalar subquery
  Exists,
  In,        // args[0] IN (args[1..]) or IN (query); args[0] may be a List
  Between,   // args[0] BETWEEN args[1] AND args[2]
  Like,      // args[0] LIKE args[1] [ESCAPE args[2]]
  IsNull,
  Cast,      // args[0] AS text
  Extract,   // text: field; args[0]
  Trim,      // text: LEADING/TRAILING/BOTH; args: [char,] source
  List,      // (a, b) row value
  DateLit,   // DATE 'yyyy-mm-dd' / TIMESTAMP '...'; text is the literal
};

// Oracle's floating-point types, by their precedence over NUMBER (0) in
// arithmetic: an operation with one of them computes in the highest of its
// operands' types, in binary floating point.
inline constexpr int kBinaryFloat = 1;
inline constexpr int kBinaryDouble = 2;
// kBinaryFloat, kBinaryDouble or 0 of a declared type (BINARY_DOUBLE, ...).
inline int BinaryOfType(const QString& type) {
  if (type.startsWith(QLatin1String("BINARY_DOUBLE"))) return kBinaryDouble;
  if (type.startsWith(QLatin1String("BINARY_FLOAT"))) return kBinaryFloat;
  return 0;
}

struct OrderItem {
  ExprP expr;
  bool desc = false;
  int nulls = 0;  // 0 as Oracle's default, 1 NULLS FIRST, 2 NULLS LAST
};

struct Over {
  std::vector<ExprP> partition;
  std::vector<OrderItem> order;
  QString frame;  // ROWS/RANGE ... as SQLite reads it
};

struct Expr {
  EK kind = EK::Null;
  QString text;
  QStringList parts;           // Name / Func
  std::vector<bool> quoted;    // per part of a Name
  bool outer = false;          // a (+) after the name
  bool negated = false;        // NOT IN, NOT BETWEEN, NOT LIKE, IS NOT NULL, NOT EXISTS
  bool distinct = false;       // aggregate DISTINCT
  bool star = false;           // COUNT(*)
  std::vector<ExprP> args;
  QStringList argNames;        // named arguments (name => value); "" for positional
  ExprP subject, elseExpr;
  std::vector<std::pair<ExprP, ExprP>> whens;
  SelectP query;
  std::shared_ptr<Over> over;
  int line = 1, col = 1;
  int binary = 0;  // a Number written 2f (kBinaryFloat) or 1.5d (kBinaryDouble)
  int depth = 1;  // of the tree below (bounded, so that walking it cannot overflow the stack)
};

// The deepest nesting accepted, in levels: a parenthesis, a function's
// arguments, a subquery, a NOT or a sign, a block or statement inside another.
// Oracle accepts 255 levels; a little more here, well inside the stack.
inline constexpr int kMaxNesting = 300;
// The deepest tree of operators (a chain such as 1 + 1 + ... + 1).
inline constexpr int kMaxOperatorDepth = 800;

struct SelectItem {
  ExprP expr;
  QString alias;         // as Oracle reports it
  bool aliasQuoted = false;
  QString derived;       // the name Oracle gives an item without alias
};

struct TableRef {
  QStringList name;      // a table or view (1 or 2 parts)
  SelectP sub;           // or a subquery
  ExprP function;        // or TABLE(schema.package.function(args)): a table function's rows
  QString alias;
  int join = 0;          // 0 comma, 1 inner, 2 left, 3 right, 4 full, 5 cross, 6 natural
  ExprP on;
  QStringList usingCols;
};

struct Select {
  QStringList withNames;
  std::vector<SelectP> withQueries;
  bool distinct = false;
  std::vector<SelectItem> items;
  std::vector<ExprP> into;  // PL/SQL SELECT ... INTO targets
  bool bulkCollect = false;
  std::vector<TableRef> from;
  ExprP where;
  std::vector<ExprP> groupBy;
  ExprP having;
  struct SetOp {
    QString op;  // UNION, UNION ALL, INTERSECT, MINUS
    SelectP rhs;
  };
  std::vector<SetOp> setOps;
  std::vector<OrderItem> orderBy;
  bool forUpdate = false;
  int lockWait = -1;  // FOR UPDATE WAIT n: seconds; NOWAIT 0; -1 none given
  ExprP fetchFirst;  // FETCH FIRST n ROWS ONLY
};

struct ColumnDef {
  QString name;
  QString type;  // Oracle type as written, upper case: NUMBER(10,2), VARCHAR2(40), DATE ...
  QString base;  // NUMBER, VARCHAR2, ...
  int size = 0, precision = 0, scale = 0;
  bool hasPrecision = false;
  bool notNull = false;
  bool primaryKey = false;
  bool unique = false;
  ExprP defaultValue;
  QString defaultText;  // Oracle text of the default, kept for the catalog
  QStringList references;  // REFERENCES schema.table (col)
};

enum class SK {
  Select,
  Insert,
  Update,
  Delete,
  CreateTable,
  CreateIndex,
  CreateSequence,
  CreateView,
  CreateSynonym,
  Comment,
  Drop,
  Truncate,
  AlterTable,
  CreateUser,
  AlterUser,
  CreateRole,
  Grant,
  Revoke,
  SetRole,
  AlterSession,
  Commit,
  Rollback,
  Savepoint,
  Block,
  Call,
  LockTable,
  Explain,
};

struct Stmt {
  SK kind = SK::Select;
  SelectP select;  // SELECT; INSERT ... SELECT; CREATE VIEW
  QStringList table;
  QString alias;
  QStringList columns;                     // INSERT columns; index columns; key columns
  std::vector<std::vector<ExprP>> values;  // INSERT VALUES rows
  std::vector<std::pair<QStringList, ExprP>> sets;  // UPDATE SET (cols) = expr
  ExprP where;
  std::vector<ExprP> returning;
  std::vector<ExprP> returningInto;
  // DDL
  std::vector<ColumnDef> columnDefs;
  std::vector<QStringList> primaryKey;  // constraint name + columns (first element name)
  std::vector<QStringList> uniques;
  QString objectType;  // DROP / COMMENT / GRANT object kind
  QStringList name2;   // index target table, synonym target, comment target
  bool unique = false;
  bool orReplace = false;
  bool ifExists = false;
  // sequences: START WITH, INCREMENT BY, MINVALUE, MAXVALUE, CYCLE; whole
  // numbers, held within the 64-bit range
  long long seqStart = 1, seqIncrement = 1, seqMin = 1, seqMax = std::numeric_limits<long long>::max();
  bool seqHasStart = false, seqCycle = false;
  // global temporary table: ON COMMIT PRESERVE ROWS (Oracle's default deletes them)
  bool preserveRows = false;
  // users and roles; the password never goes into any cache or message
  QString user, password, role;
  QStringList grantees;  // GRANT / REVOKE: every user or role named (user is the first)
  QStringList grants;  // privileges or roles
  QString text;        // COMMENT text, ALTER SESSION value, SAVEPOINT name
  QString param;       // ALTER SESSION parameter
  ExprP call;          // CALL / EXEC target
};
using StmtP = std::shared_ptr<Stmt>;

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens);
  StmtP ParseStatement();  // one statement, then the end of the text (a final ";" allowed)
  ExprP ParseExpr();
  SelectP ParseQuery();    // SELECT (with set operators, ORDER BY)
  StmtP ParseDml();        // INSERT / UPDATE / DELETE / SELECT at the current token
  std::vector<ExprP> ParseArgs(QStringList* names);  // after "(", up to and including ")"

  // Token access for the PL/SQL parser, which shares this one.
  const Token& Peek(int ahead = 0) const;
  const Token& Next();
  bool Accept(const char* word);
  bool AcceptOp(const char* op);
  void Expect(const char* word);
  void ExpectOp(const char* op);
  QString ExpectName();  // an identifier (plain or quoted)
  QStringList ParseDottedName();
  bool AtEnd() const;
  int Position() const { return pos_; }
  void SetPosition(int p) { pos_ = p; }
  [[noreturn]] void Fail(int code, const QString& text) const;
  [[noreturn]] void Unexpected() const;
  static bool IsReserved(const QString& word);
  QString ParseTypeName(ColumnDef* def = nullptr);

 private:
  ExprP parseOr();
  ExprP parseAnd();
  ExprP parseNot();
  ExprP parseComparison();
  ExprP parseAdditive();
  ExprP parseMultiplicative();
  ExprP parseUnary();
  ExprP parsePrimary();
  ExprP parseCase();
  ExprP parseNameOrCall();
  void parseOver(Expr& f);
  QString parseFrame();
  SelectP parseSelectCore();
  SelectP parseQueryTerm();
  void parseFrom(Select& s);
  TableRef parseTableRef();
  std::vector<OrderItem> parseOrderBy();
  StmtP parseInsert();
  StmtP parseUpdate();
  StmtP parseDelete();
  StmtP parseCreate();
  StmtP parseCreateTable();
  StmtP parseDrop();
  StmtP parseAlter();
  StmtP parseGrant(bool revoke);
  StmtP parseComment();
  void parseReturning(Stmt& s);
  void parseUserPassword(Stmt& s);
  void parseColumnAttributes(ColumnDef& c);
  QString derivedName(int from, int to) const;

  std::vector<Token> toks_;
  int pos_ = 0;
  int nesting_ = 0;

 public:
  // Counts one level of nesting while alive; too deep fails with an ORA- error.
  struct Nest {
    Parser& p;
    explicit Nest(Parser& parser);
    ~Nest() { --p.nesting_; }
  };
};

// Refuses a numeric literal outside Oracle's NUMBER range (ORA-01426).
void CheckNumberLiteral(const QString& text);
// The whole text as one statement (blocks excluded: see PlsqlAst.h).
StmtP ParseSql(const QString& text);
// True when the text is an anonymous block (DECLARE/BEGIN first).
bool LooksLikeBlock(const std::vector<Token>& tokens);

}  // namespace engine::sql
