#include "platform/engine/pg/PgRoles.h"

#include <QCryptographicHash>

#include "platform/engine/EngineImpl.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/engine/pg/PgErrors.h"

namespace engine::pg {

namespace {

constexpr int kIterations = 10000;

QString literal(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// What the table keeps of a hash the client computed.
QString kept(const QString& hash) {
  return QString::fromLatin1(QCryptographicHash::hash(hash.toUtf8(), QCryptographicHash::Sha256).toHex());
}

[[noreturn]] void invalidPassword(const QString& role) {
  throw OracleError(1979, QStringLiteral("missing or invalid password for role '%1'").arg(role));
}

PgResult ask(PgConnection& conn, const char* sql, const QStringList& args) {
  std::vector<PgParam> params;
  for (const QString& a : args) params.push_back(PgParam{oid::Text, false, false, a.toUtf8()});
  PgResult r = conn.ExecParams(QString::fromLatin1(sql), params);
  if (!r.Ok()) Raise(r);
  return r;
}

}  // namespace

QStringList RolePasswordDictionaryDdl() {
  // The functions run as their owner (the administrator who built the
  // database) with a search path no caller can put objects in front of.
  return {
      QStringLiteral("CREATE SCHEMA IF NOT EXISTS \"QV_ORA\""),
      QStringLiteral("CREATE TABLE IF NOT EXISTS \"SYS\".\"ROLE_PASSWORDS\" (\"ROLE\" text PRIMARY KEY, "
                     "\"PASSWORD_HASH\" text NOT NULL, \"SALT\" text NOT NULL, \"ITERATIONS\" integer NOT NULL)"),
      QStringLiteral("REVOKE ALL ON \"SYS\".\"ROLE_PASSWORDS\" FROM PUBLIC"),
      QStringLiteral("CREATE OR REPLACE FUNCTION \"QV_ORA\".qv_role_salt(role_name text, OUT salt text, OUT iterations integer) "
                     "RETURNS SETOF record LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS "
                     "$$ SELECT \"SALT\", \"ITERATIONS\" FROM \"SYS\".\"ROLE_PASSWORDS\" WHERE \"ROLE\" = role_name $$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION \"QV_ORA\".qv_role_password_ok(role_name text, hash text) "
                     "RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS "
                     "$$ SELECT coalesce((SELECT \"PASSWORD_HASH\" = encode(sha256(convert_to(hash, 'UTF8')), 'hex') "
                     "FROM \"SYS\".\"ROLE_PASSWORDS\" WHERE \"ROLE\" = role_name), false) $$"),
      QStringLiteral("GRANT EXECUTE ON FUNCTION \"QV_ORA\".qv_role_salt(text), \"QV_ORA\".qv_role_password_ok(text, text) TO PUBLIC"),
  };
}

QStringList RolePasswordStatements(const sql::Stmt& s) {
  QString role;
  if (s.kind == sql::SK::CreateRole) role = s.role;
  else if (s.kind == sql::SK::Drop && s.objectType == u"ROLE") role = s.table.join(u'.');
  if (role.isEmpty()) return {};
  // A role of the same name dropped through another database left its row.
  QStringList out{QStringLiteral("DELETE FROM \"SYS\".\"ROLE_PASSWORDS\" WHERE \"ROLE\" = ") + literal(role)};
  if (s.kind == sql::SK::CreateRole && !s.password.isEmpty()) {
    const QString salt = DatabaseImpl::NewSalt();
    out << QStringLiteral("INSERT INTO \"SYS\".\"ROLE_PASSWORDS\" VALUES (%1, %2, %3, %4)")
               .arg(literal(role), literal(kept(DatabaseImpl::HashPassword(s.password, salt, kIterations))), literal(salt))
               .arg(kIterations);
  }
  return out;
}

bool RoleHasPassword(PgConnection& conn, const QString& role) {
  return ask(conn, "SELECT 1 FROM \"QV_ORA\".qv_role_salt($1)", {role}).Rows() > 0;
}

void CheckRolePassword(PgConnection& conn, const QString& role, const QString& password) {
  PgResult salt = ask(conn, "SELECT salt, iterations FROM \"QV_ORA\".qv_role_salt($1)", {role});
  if (salt.Rows() == 0) return;
  if (password.isEmpty()) invalidPassword(role);
  const QString hash = DatabaseImpl::HashPassword(password, salt.Text(0, 0), salt.Text(0, 1).toInt());
  PgResult ok = ask(conn, "SELECT \"QV_ORA\".qv_role_password_ok($1, $2)", {role, hash});
  if (ok.Rows() != 1 || ok.Text(0, 0) != u"t") invalidPassword(role);
}

}  // namespace engine::pg
