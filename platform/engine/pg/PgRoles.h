#pragma once
// Role passwords on the server. The server keeps no password of a role that
// cannot log in, so the engine keeps its own verifier in "SYS"."ROLE_PASSWORDS",
// which only the administrator reads: the client asks the salt and iterations
// of a role (SECURITY DEFINER "QV_ORA".qv_role_salt), computes the PBKDF2 hash
// of the password it was given, and the server answers whether it is right
// ("QV_ORA".qv_role_password_ok). The table holds the SHA-256 of that hash, so
// that reading it gives nothing to hand back. Internal to the engine.

#include <QString>
#include <QStringList>

#include "platform/engine/SqlAst.h"

namespace engine::pg {

class PgConnection;

// The table and its two functions (Database::Initialize makes them).
QStringList RolePasswordDictionaryDdl();

// What CREATE ROLE (its password, or none) and DROP ROLE add to the server's
// statements of the DDL; nothing for other statements.
QStringList RolePasswordStatements(const sql::Stmt& s);

// Whether `role` has a password in this database.
bool RoleHasPassword(PgConnection& conn, const QString& role);

// ORA-01979 unless `role` needs no password or `password` is its own.
void CheckRolePassword(PgConnection& conn, const QString& role, const QString& password);

}  // namespace engine::pg
