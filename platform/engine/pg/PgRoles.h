#pragma once
// Role passwords on the server. The server keeps no password of a role that
// cannot log in, so the engine keeps its own verifier in "SYS"."ROLE_PASSWORDS",
// which only the administrator reads: the SHA-256 (the stored key) of the
// PBKDF2 hash of the password (the client key), so that reading it gives
// nothing to hand back.
//
// A check never sends what the server compares: statements and their binds
// show in the server's statement log. The client asks a challenge
// ("QV_ORA".qv_role_challenge: the role's salt and iterations and a random
// text the server keeps for this one check), computes the client key from the
// password and sends it masked with the HMAC-SHA512 of the challenge under the
// stored key; "QV_ORA".qv_role_password_ok takes the challenge back (a second
// use of it fails), unmasks the key and compares its SHA-256 with the stored
// key, as SCRAM does. A logged proof is good for no other challenge.
// Internal to the engine.

#include <QString>
#include <QStringList>

#include "platform/engine/SqlAst.h"
#include "platform/engine/pg/PgConnection.h"

namespace engine::pg {

// The tables and their functions (Database::Initialize makes them).
QStringList RolePasswordDictionaryDdl();

// What CREATE ROLE and DROP ROLE add to the server's statements of the DDL
// (the role's verifier taken away); nothing for other statements.
QStringList RolePasswordStatements(const sql::Stmt& s);

// The verifier of CREATE ROLE's password, stored inside the caller's open
// transaction after RolePasswordStatements ran. It goes as COPY data, which no
// statement log of the server holds: with a logged check it would give the
// client key away. An empty success for other statements.
PgResult StoreRoleVerifier(PgConnection& conn, const sql::Stmt& s);

// Whether `role` has a password in this database.
bool RoleHasPassword(PgConnection& conn, const QString& role);

// ORA-01979 unless `role` needs no password or `password` is its own.
void CheckRolePassword(PgConnection& conn, const QString& role, const QString& password);

}  // namespace engine::pg
