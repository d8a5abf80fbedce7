#pragma once
// The server's side of the PostgreSQL dialect: the functions translated SQL
// calls where the server has no exact Oracle equivalent of its own (ora_*,
// Oracle's TO_CHAR / TO_DATE format models, ...), in the schema "QV_ORA",
// written in SQL and PL/pgSQL and made (or replaced) by Database::Initialize.
// Internal to the engine.

#include <QString>

namespace engine::pg {

class PgConnection;

// The library's text (one script).
QString FunctionsSql();
// Makes or replaces the library on the server, in one transaction.
void InstallFunctions(PgConnection& conn);

}  // namespace engine::pg
