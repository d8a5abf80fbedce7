#pragma once
// The parsed form of an anonymous PL/SQL block: declarations, statements and
// exception handlers. The block parser builds it from the shared SQL parser's
// tokens and expressions; the interpreter runs it.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SqlAst.h"

namespace engine {
struct Prepared;
}

namespace engine::plsql {

using sql::ExprP;
using sql::SelectP;
using sql::StmtP;

struct PStmt;
using PStmtP = std::shared_ptr<PStmt>;
using PStmts = std::vector<PStmtP>;
struct PBlock;

struct Decl {
  int id = 0;
  QString name;
  QString type;  // base type as written
  ColumnKind kind = ColumnKind::Float;
  int size = 0, precision = 0, scale = 0;
  bool boolean = false;
  bool constant = false;
  bool notNull = false;
  bool record = false;
  QStringList fields;     // %ROWTYPE of a table
  QStringList typeOf;     // x.y%TYPE / t%ROWTYPE reference
  bool rowtype = false;
  bool typeRef = false;
  ExprP init;
  bool exception = false;
  int exceptionCode = 0;  // PRAGMA EXCEPTION_INIT
  bool cursor = false;
  SelectP query;
  std::vector<std::shared_ptr<Decl>> cursorParams;
};
using DeclP = std::shared_ptr<Decl>;

enum class PK { Null, Assign, If, Loop, While, ForRange, ForCursor, Exit, Continue, Sql, Call, Block, Raise, Return, Commit,
                Rollback, Savepoint, Open, Fetch, Close, ExecImmediate };

struct PStmt {
  PK kind = PK::Null;
  int line = 1;
  ExprP target;  // Assign target; FETCH cursor; RAISE name
  ExprP value;   // Assign value; condition; call; loop bounds
  ExprP value2;
  std::vector<std::pair<ExprP, PStmts>> branches;  // IF/ELSIF
  PStmts body, elseBody;
  DeclP loopVar;   // FOR variable / record
  bool reverse = false;
  QString label;
  StmtP sql;       // Sql / cursor FOR query (as a Select statement)
  QString cursorName;
  std::vector<ExprP> args;  // cursor args / FETCH INTO targets / USING
  std::vector<ExprP> into;
  std::shared_ptr<PBlock> block;
  QString text;    // SAVEPOINT name
};

struct Handler {
  QStringList names;  // empty = OTHERS
  PStmts body;
};

struct PBlock {
  QString label;
  std::vector<DeclP> decls;
  PStmts body;
  std::vector<Handler> handlers;
  bool hasHandlers = false;
};

// One parsed block as a session keeps it by its text: the tree, the cursor
// declarations seen before parsing, and the statements prepared for it as it
// runs (by the tree node they belong to).
struct Program {
  std::shared_ptr<PBlock> root;
  std::vector<std::shared_ptr<Decl>> keep;
  std::map<const void*, std::shared_ptr<Prepared>> prepared;
};

// Parses the text of an anonymous block (Oracle's PLS-/ORA- errors on a fault).
std::shared_ptr<Program> ParseBlock(const QString& text);

}  // namespace engine::plsql
