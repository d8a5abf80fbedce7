#pragma once
// Oracle DDL and administration on the server: what one CREATE / ALTER / DROP
// (TABLE, INDEX, VIEW, SEQUENCE, GLOBAL TEMPORARY TABLE), CREATE / ALTER / DROP
// USER, CREATE ROLE, GRANT or REVOKE becomes in the server's own statements.
// The session runs them in order inside one transaction (the server's DDL is
// transactional), so a failure leaves nothing of the statement.
// Internal to the engine.

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/engine/Catalog.h"
#include "platform/engine/SqlAst.h"

struct pg_conn;

namespace engine::pg {

struct DdlContext {
  pg_conn* conn = nullptr;  // for the password verifier (PQencryptPasswordConn)
  QString schema;           // the schema unqualified names go to
  // The server's SQL of an expression (a column default) and of a query (a
  // view's body), from the translator's PostgreSQL dialect.
  std::function<QString(const sql::Expr&)> expression;
  std::function<QString(const sql::Select&)> query;
};

// The server's statements for one Oracle DDL or administration statement;
// ORA-00900 (or Oracle's code for the case) for what has no server form.
QStringList ServerDdl(const sql::Stmt& s, const DdlContext& ctx);

// The statement that makes a global temporary table's private copy on one
// connection, from the Oracle DDL the dictionary keeps for it.
QString TempTableDdl(const QString& name, const QString& oracleDdl);

// A private table's columns from its kept DDL, as the server would read its
// copy back (for a connection that has not made one yet).
std::vector<ColumnInfo> KeptColumns(const QString& oracleDdl);

// What a new database needs before any DDL (Database::Initialize runs it):
// the engine's schemas, the dictionary table of the global temporary tables
// (readable by every user, who makes its own copies) and SYS.DUAL.
QStringList DictionaryDdl();

}  // namespace engine::pg
