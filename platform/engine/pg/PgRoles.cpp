/*
 * Builds, stores and checks the verifiers of password-protected roles. When the dictionary is
 * built, the DDL list makes two tables and the server functions that read them for callers who
 * cannot. CREATE ROLE first deletes the role's old row, then copies in a new one, both inside the
 * transaction the caller holds open. A check takes two round trips on one connection: one fetches
 * salt, iterations and challenge, the other returns the masked key for the server to judge. The
 * hashing here and in the SQL functions must agree byte for byte, so change them together.
 */
#include "platform/engine/pg/PgRoles.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include "platform/engine/EngineImpl.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/engine/pg/PgErrors.h"

namespace engine::pg {

namespace {

// Each row stores the count it was made with and a check reads it from there, so a new value here
// affects only verifiers stored afterwards.
constexpr int kIterations = 10000;

// Doubles the quotes, so O'X becomes 'O''X': the DDL goes out as one script of plain text, which
// takes no binds.
QString literal(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// What the table keeps of a hash the client computed.
QString kept(const QString& hash) {
  // Hashes the UTF-8 bytes of the hash's text, not bytes decoded from it; CheckRolePassword
  // derives its stored key from the same bytes.
  return QString::fromLatin1(QCryptographicHash::hash(hash.toUtf8(), QCryptographicHash::Sha256).toHex());
}

[[noreturn]] void invalidPassword(const QString& role) {
  throw OracleError(1979, QStringLiteral("missing or invalid password for role '%1'").arg(role));
}

// Binds every argument as text and raises a failed result, so callers only have to look at the
// rows.
PgResult ask(PgConnection& conn, const char* sql, const QStringList& args) {
  std::vector<PgParam> params;
  for (const QString& a : args) params.push_back(PgParam{oid::Text, false, false, a.toUtf8()});
  PgResult r = conn.ExecParams(QString::fromLatin1(sql), params);
  if (!r.Ok()) Raise(r);
  return r;
}

}  // namespace

// The order matters: the server checks the body of a LANGUAGE sql function when it is created, so
// the tables come before qv_role_salt and qv_xor before qv_hmac_sha512. The grants come last, as
// they name finished functions. The list can run again on a built database and keeps the rows
// there, but it expects the schema "SYS" to exist.
QStringList RolePasswordDictionaryDdl() {
  // The functions run as their owner (the administrator who built the
  // database) with a search path no caller can put objects in front of.
  return {
      QStringLiteral("CREATE SCHEMA IF NOT EXISTS \"QV_ORA\""),
      QStringLiteral("CREATE TABLE IF NOT EXISTS \"SYS\".\"ROLE_PASSWORDS\" (\"ROLE\" text PRIMARY KEY, "
                     "\"PASSWORD_HASH\" text NOT NULL, \"SALT\" text NOT NULL, \"ITERATIONS\" integer NOT NULL)"),
      QStringLiteral("REVOKE ALL ON \"SYS\".\"ROLE_PASSWORDS\" FROM PUBLIC"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS \"SYS\".\"ROLE_CHALLENGES\" (\"CHALLENGE\" text PRIMARY KEY, "
                     "\"ROLE\" text NOT NULL, \"ISSUED\" timestamptz NOT NULL DEFAULT clock_timestamp())"),
      QStringLiteral("REVOKE ALL ON \"SYS\".\"ROLE_CHALLENGES\" FROM PUBLIC"),
      QStringLiteral("CREATE OR REPLACE FUNCTION \"QV_ORA\".qv_role_salt(role_name text, OUT salt text, OUT iterations integer) "
                     "RETURNS SETOF record LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS "
                     "$$ SELECT \"SALT\", \"ITERATIONS\" FROM \"SYS\".\"ROLE_PASSWORDS\" WHERE \"ROLE\" = role_name $$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION \"QV_ORA\".qv_xor(a bytea, b bytea) RETURNS bytea LANGUAGE plpgsql "
                     "IMMUTABLE STRICT SET search_path = pg_catalog, pg_temp AS $$ DECLARE r bytea := a; BEGIN "
                     "IF length(a) <> length(b) THEN RETURN NULL; END IF; "
                     "FOR i IN 0 .. length(a) - 1 LOOP r := set_byte(r, i, get_byte(a, i) # get_byte(b, i)); END LOOP; "
                     "RETURN r; END $$"),
      // HMAC (RFC 2104) over SHA-512, for keys up to its 128-byte block.
      QStringLiteral("CREATE OR REPLACE FUNCTION \"QV_ORA\".qv_hmac_sha512(k bytea, m bytea) RETURNS bytea LANGUAGE sql "
                     "IMMUTABLE STRICT SET search_path = pg_catalog, pg_temp AS $$ "
                     "SELECT sha512(\"QV_ORA\".qv_xor(kp, decode(repeat('5c', 128), 'hex')) || "
                     "sha512(\"QV_ORA\".qv_xor(kp, decode(repeat('36', 128), 'hex')) || m)) "
                     "FROM (SELECT k || decode(repeat('00', 128 - length(k)), 'hex') AS kp) p $$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION \"QV_ORA\".qv_role_challenge(role_name text, OUT salt text, "
                     "OUT iterations integer, OUT challenge text) RETURNS SETOF record LANGUAGE plpgsql VOLATILE "
                     "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$ BEGIN "
                     "DELETE FROM \"SYS\".\"ROLE_CHALLENGES\" WHERE \"ISSUED\" < clock_timestamp() - interval '2 minutes'; "
                     "FOR salt, iterations IN SELECT \"SALT\", \"ITERATIONS\" FROM \"SYS\".\"ROLE_PASSWORDS\" "
                     "WHERE \"ROLE\" = role_name LOOP "
                     "challenge := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', ''); "
                     "INSERT INTO \"SYS\".\"ROLE_CHALLENGES\" (\"CHALLENGE\", \"ROLE\") VALUES (challenge, role_name); "
                     "RETURN NEXT; END LOOP; END $$"),
      // The earlier check took the client key itself, which a log would keep.
      QStringLiteral("DROP FUNCTION IF EXISTS \"QV_ORA\".qv_role_password_ok(text, text)"),
      QStringLiteral("CREATE OR REPLACE FUNCTION \"QV_ORA\".qv_role_password_ok(role_name text, issued text, proof text) "
                     "RETURNS boolean LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS "
                     "$$ DECLARE stored bytea; client bytea; BEGIN "
                     "DELETE FROM \"SYS\".\"ROLE_CHALLENGES\" WHERE \"CHALLENGE\" = issued AND \"ROLE\" = role_name "
                     "AND \"ISSUED\" >= clock_timestamp() - interval '2 minutes'; "
                     "IF NOT FOUND THEN RETURN false; END IF; "
                     "SELECT decode(\"PASSWORD_HASH\", 'hex') INTO stored FROM \"SYS\".\"ROLE_PASSWORDS\" WHERE \"ROLE\" = role_name; "
                     "IF stored IS NULL OR proof !~ '^[0-9a-f]{128}$' THEN RETURN false; END IF; "
                     "client := \"QV_ORA\".qv_xor(decode(proof, 'hex'), \"QV_ORA\".qv_hmac_sha512(stored, convert_to(issued, 'UTF8'))); "
                     "RETURN sha256(client) = stored; END $$"),
      QStringLiteral("GRANT EXECUTE ON FUNCTION \"QV_ORA\".qv_role_salt(text), \"QV_ORA\".qv_role_challenge(text), "
                     "\"QV_ORA\".qv_role_password_ok(text, text, text) TO PUBLIC"),
  };
}

// CREATE ROLE deletes even when it sets no password, or the new role would inherit the old one's;
// with a password, the leftover row would also collide with the primary key in the COPY.
QStringList RolePasswordStatements(const sql::Stmt& s) {
  QString role;
  if (s.kind == sql::SK::CreateRole) role = s.role;
  else if (s.kind == sql::SK::Drop && s.objectType == u"ROLE") role = s.table.join(u'.');
  if (role.isEmpty()) return {};
  // A role of the same name dropped through another database left its row.
  return {QStringLiteral("DELETE FROM \"SYS\".\"ROLE_PASSWORDS\" WHERE \"ROLE\" = ") + literal(role)};
}

// Returns a failure instead of raising it, because the caller still has to roll back the CREATE
// ROLE sent before it.
PgResult StoreRoleVerifier(PgConnection& conn, const sql::Stmt& s) {
  // The caller runs this after every DDL statement and commits only on a good result, so having
  // nothing to store must count as success.
  if (s.kind != sql::SK::CreateRole || s.password.isEmpty()) return PgResult(PQmakeEmptyPGresult(conn.Raw(), PGRES_COMMAND_OK));
  // COPY's text form: a backslash, tab or line break in a value is escaped.
  auto field = [](const QString& v) {
    QByteArray b = v.toUtf8();
    // Backslashes go first: a tab escaped before them would become \t and then \\t, which COPY
    // reads back as a backslash and a t.
    b.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r");
    return b;
  };
  const QString salt = DatabaseImpl::NewSalt();
  // The fields follow the column list of the COPY below, and the line break ends the row.
  const QByteArray row = field(s.role) + '\t' + field(kept(DatabaseImpl::HashPassword(s.password, salt, kIterations))) + '\t' +
                         field(salt) + '\t' + QByteArray::number(kIterations) + '\n';
  return conn.CopyIn(QStringLiteral("COPY \"SYS\".\"ROLE_PASSWORDS\" (\"ROLE\", \"PASSWORD_HASH\", \"SALT\", \"ITERATIONS\") FROM STDIN"),
                     row);
}

// Asks through qv_role_salt, which runs with its owner's rights, since the table itself is closed
// to PUBLIC. Unlike qv_role_challenge it writes nothing.
bool RoleHasPassword(PgConnection& conn, const QString& role) {
  return ask(conn, "SELECT 1 FROM \"QV_ORA\".qv_role_salt($1)", {role}).Rows() > 0;
}

void CheckRolePassword(PgConnection& conn, const QString& role, const QString& password) {
  PgResult issued = ask(conn, "SELECT salt, iterations, challenge FROM \"QV_ORA\".qv_role_challenge($1)", {role});
  // No row means the role has no password, so whatever the caller gave is ignored.
  if (issued.Rows() == 0) return;
  if (password.isEmpty()) invalidPassword(role);
  const QByteArray clientKey = DatabaseImpl::HashPassword(password, issued.Text(0, 0), issued.Text(0, 1).toInt()).toUtf8();
  const QString challenge = issued.Text(0, 2);
  // The raw 32 bytes, which the server gets by decoding the 64 hex digits in its table; both sides
  // key the HMAC with them.
  const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
  QByteArray proof = QMessageAuthenticationCode::hash(challenge.toUtf8(), storedKey, QCryptographicHash::Sha512);
  // The mask is 64 bytes, and the loop below indexes the key by the mask's length, so the two must
  // match.
  if (proof.size() != clientKey.size()) invalidPassword(role);
  // XOR undoes itself: a key byte 0x61 under mask byte 0x0f goes out as 0x6e, and the server's
  // 0x6e ^ 0x0f gives 0x61 again.
  for (qsizetype i = 0; i < proof.size(); ++i) proof[i] = char(proof[i] ^ clientKey[i]);
  // 64 bytes make the 128 lower-case hex digits that the function's pattern demands.
  PgResult ok = ask(conn, "SELECT \"QV_ORA\".qv_role_password_ok($1, $2, $3)", {role, challenge, QString::fromLatin1(proof.toHex())});
  // The server writes a true boolean as "t"; any other answer, a spent or expired challenge
  // included, gives the same error as a wrong password.
  if (ok.Rows() != 1 || ok.Text(0, 0) != u"t") invalidPassword(role);
}

}  // namespace engine::pg
