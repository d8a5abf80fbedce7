#include "platform/engine/pg/PgDdl.h"

#include <libpq-fe.h>

#include <limits>

#include "platform/engine/Catalog.h"
#include "platform/engine/Engine.h"
#include "platform/engine/OraValue.h"
#include "platform/engine/Translator.h"
#include "platform/engine/pg/PgCatalog.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/engine/pg/PgErrors.h"
#include "platform/engine/pg/PgRoles.h"

namespace engine::pg {

using namespace sql;

namespace {

[[noreturn]] void fail(int code, const QString& text) { throw OracleError(code, text); }

[[noreturn]] void nameUsed() { fail(955, QStringLiteral("name is already used by an existing object")); }

// The server cuts longer names short (to 63 bytes) with only a notice: two
// long names could become one object.
QString ident(const QString& name) {
  if (name.toUtf8().size() > 63) fail(972, QStringLiteral("identifier is too long"));
  return Quote(name);
}

// A string literal whatever standard_conforming_strings says: E'' always reads
// backslashes as escapes, so both they and quotes are doubled.
QString literal(const QString& text) {
  QString t = text;
  t.replace(QChar(0), QChar(QChar::ReplacementCharacter));
  t.replace(u'\\', QLatin1String("\\\\"));
  t.replace(u'\'', QLatin1String("''"));
  return QStringLiteral("E'") + t + u'\'';
}

struct Name {
  QString schema, name;
  QString key() const { return schema + u'.' + name; }
  QString sql() const { return ident(schema) + u'.' + ident(name); }
};

Name qualify(const QStringList& name, const DdlContext& ctx) {
  if (name.size() == 2) {
    if (!Catalog::IsSchema(name[0]) && name[0] != ctx.schema)
      fail(1918, QStringLiteral("user '%1' does not exist").arg(name[0]));
    return {name[0], name[1]};
  }
  if (name.size() != 1) fail(903, QStringLiteral("invalid table name"));
  return {ctx.schema, name[0]};
}

// A private table's copy on this connection.
QString tempSql(const QString& key) { return QStringLiteral("pg_temp.") + ident(key); }

// Read-only questions to the server's catalog. They never fail on a sound
// connection (so an open transaction stays usable); without a connection
// (the statements' text alone) every answer is "nothing there".
class Lookup {
 public:
  explicit Lookup(pg_conn* c) : c_(c) {}

  PgResult ask(const char* sql, const QStringList& params = {}) const {
    std::vector<QByteArray> values;
    std::vector<const char*> raw;
    for (const QString& p : params) values.push_back(p.toUtf8());
    for (const QByteArray& v : values) raw.push_back(v.constData());
    PgResult r(PQexecParams(c_, sql, int(raw.size()), nullptr, raw.data(), nullptr, nullptr, 0));
    if (!r.Ok()) Raise(r);
    return r;
  }
  // pg_class's relkind of SCHEMA.NAME ('r' table, 'v' view, 'S' sequence, 'i' index, ...), or 0.
  char kind(const Name& n) const {
    if (!c_) return 0;
    PgResult r = ask("SELECT c.relkind FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace "
                     "WHERE s.nspname = $1 AND c.relname = $2",
                     {n.schema, n.name});
    return r.Rows() ? r.Value(0, 0)[0] : 0;
  }
  // The Oracle DDL kept for a private table, or empty.
  QString tempDdl(const QString& key) const {
    if (!c_ || !dictionary()) return {};
    PgResult r = ask("SELECT \"DDL\" FROM \"SYS\".\"TEMP_TABLES\" WHERE \"NAME\" = $1", {key});
    return r.Rows() ? r.Text(0, 0) : QString();
  }
  bool dictionary() const {
    if (!c_) return false;
    return ask("SELECT to_regclass('\"SYS\".\"TEMP_TABLES\"') IS NOT NULL").Text(0, 0) == u"t";
  }
  // Whether this connection has made its copy of a private table.
  bool tempCopy(const QString& key) const {
    if (!c_) return false;
    return ask("SELECT 1 FROM pg_class WHERE relnamespace = pg_my_temp_schema() AND relname = $1", {key}).Rows() > 0;
  }
  // 0 no such role, 1 a role (NOLOGIN), 2 a user (LOGIN).
  int role(const QString& name) const {
    if (!c_) return 0;
    PgResult r = ask("SELECT rolcanlogin FROM pg_roles WHERE rolname = $1", {name});
    if (!r.Rows()) return 0;
    return r.Text(0, 0) == u"t" ? 2 : 1;
  }
  // Whether the session's user may make and drop users and roles.
  bool administrator() const {
    if (!c_) return true;
    PgResult r = ask("SELECT rolsuper OR rolcreaterole FROM pg_roles WHERE rolname = current_user");
    return r.Rows() && r.Text(0, 0) == u"t";
  }
  bool ownsObjects(const QString& role) const {
    if (!c_) return false;
    return ask("SELECT 1 FROM pg_class c JOIN pg_roles r ON r.oid = c.relowner WHERE r.rolname = $1 LIMIT 1", {role})
               .Rows() > 0;
  }
  QStringList columns(const Name& n) const {
    QStringList out;
    if (!c_) return out;
    PgResult r = ask("SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace s "
                     "ON s.oid = c.relnamespace WHERE s.nspname = $1 AND c.relname = $2 AND a.attnum > 0 AND NOT a.attisdropped",
                     {n.schema, n.name});
    for (int i = 0; i < r.Rows(); ++i) out << r.Text(i, 0);
    return out;
  }
  bool hasRows(const Name& n) const {
    if (!c_) return false;
    return ask(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(n.sql()).toUtf8().constData()).Rows() > 0;
  }
  bool constraintIndex(const Name& n) const {
    if (!c_) return false;
    return ask("SELECT 1 FROM pg_constraint WHERE conindid = to_regclass(quote_ident($1) || '.' || quote_ident($2))",
               {n.schema, n.name})
               .Rows() > 0;
  }
  bool has() const { return c_ != nullptr; }

 private:
  pg_conn* c_;
};

bool isTable(char k) { return k == 'r' || k == 'p'; }

// ------------------------------------------------------------ columns

QString serverType(const ColumnDef& c) {
  const QString& b = c.base;
  if (b == u"NUMBER" || b == u"NUMERIC" || b == u"DECIMAL" || b == u"DEC") {
    if (!c.hasPrecision) return QStringLiteral("numeric");
    if (c.precision < 1 || c.precision > 38) fail(1727, QStringLiteral("numeric precision specifier is out of range (1 to 38)"));
    if (c.scale < -84 || c.scale > 127) fail(1728, QStringLiteral("numeric scale specifier is out of range (-84 to 127)"));
    return QStringLiteral("numeric(%1,%2)").arg(c.precision).arg(c.scale);
  }
  if (b == u"INTEGER" || b == u"INT" || b == u"SMALLINT") return QStringLiteral("numeric(38,0)");
  if (b == u"FLOAT" || b == u"REAL" || b == u"DOUBLE PRECISION") return QStringLiteral("numeric");
  if (b == u"VARCHAR2" || b == u"VARCHAR" || b == u"NVARCHAR2" || b == u"CHAR" || b == u"NCHAR" || b == u"CHARACTER") {
    const bool fixed = b == u"CHAR" || b == u"NCHAR" || b == u"CHARACTER";
    const int n = c.hasPrecision ? c.size : (fixed ? 1 : 4000);
    if (n < 1) fail(1723, QStringLiteral("zero-length columns are not allowed"));
    if (n > (fixed ? 2000 : 32767)) fail(910, QStringLiteral("specified length too long for its datatype"));
    return QStringLiteral("%1(%2)").arg(fixed ? QStringLiteral("char") : QStringLiteral("varchar")).arg(n);
  }
  if (b == u"DATE") return QStringLiteral("timestamp(0)");
  if (b == u"TIMESTAMP") {
    if (!c.hasPrecision) return QStringLiteral("timestamp");
    if (c.size < 0 || c.size > 9) fail(30088, QStringLiteral("datetime/interval precision is out of range"));
    return QStringLiteral("timestamp(%1)").arg(std::min(c.size, 6));
  }
  if (b == u"CLOB" || b == u"NCLOB" || b == u"LONG") return QStringLiteral("text");
  if (b == u"BLOB" || b == u"RAW" || b == u"LONG RAW") return QStringLiteral("bytea");
  if (b == u"BINARY_DOUBLE") return QStringLiteral("float8");
  if (b == u"BINARY_FLOAT") return QStringLiteral("float4");
  fail(902, QStringLiteral("invalid datatype"));
}

// A default the server and Oracle write alike: a constant, the clock, the
// user. Fills both forms; false for anything else.
bool simpleDefault(const Expr& e, QString* server, QString* oracle) {
  auto name = [&](const char* w) { return e.kind == EK::Name && e.parts.size() == 1 && (e.quoted.empty() || !e.quoted[0]) && e.parts[0] == QLatin1String(w); };
  switch (e.kind) {
    case EK::Null:
      *server = *oracle = QStringLiteral("NULL");
      return true;
    case EK::Number:
      CheckNumberLiteral(e.text);
      *oracle = e.text + (e.binary == kBinaryDouble ? QStringLiteral("d") : e.binary == kBinaryFloat ? QStringLiteral("f") : QString());
      *server = e.binary == kBinaryDouble ? e.text + QStringLiteral("::float8")
                : e.binary == kBinaryFloat ? e.text + QStringLiteral("::float4")
                                           : e.text;
      return true;
    case EK::String: {
      QString q = e.text;
      *oracle = u'\'' + q.replace(u'\'', QLatin1String("''")) + u'\'';
      // Oracle's empty text is NULL.
      *server = e.text.isEmpty() ? QStringLiteral("NULL") : literal(e.text);
      return true;
    }
    case EK::Unary:
      if ((e.text == u"-" || e.text == u"+") && e.args.size() == 1 && e.args[0]->kind == EK::Number && !e.args[0]->binary) {
        CheckNumberLiteral(e.args[0]->text);
        *server = *oracle = (e.text == u"-" ? QStringLiteral("-") : QString()) + e.args[0]->text;
        return true;
      }
      return false;
    case EK::DateLit:
      *server = *oracle = QStringLiteral("TIMESTAMP '%1'").arg(ora::Iso(ora::ParseDateLiteral(e.text)));
      return true;
    case EK::Name:
      // A default cannot take the session's per-statement clock (a bind): the
      // server's clock fills it.
      if (name("SYSDATE") || name("CURRENT_DATE")) {
        *oracle = e.parts[0];
        *server = QStringLiteral("LOCALTIMESTAMP(0)");
        return true;
      }
      if (name("SYSTIMESTAMP") || name("CURRENT_TIMESTAMP")) {
        *oracle = e.parts[0];
        *server = QStringLiteral("LOCALTIMESTAMP");
        return true;
      }
      // The user who logged in, whatever role is set.
      if (name("USER")) {
        *oracle = e.parts[0];
        *server = QStringLiteral("(SESSION_USER)::text");
        return true;
      }
      return false;
    default:
      return false;
  }
}

using DefaultWriter = std::function<QString(const Expr&)>;

QString defaultSql(const Expr& e, const DefaultWriter& expression) {
  QString server, oracle;
  if (simpleDefault(e, &server, &oracle)) return server;
  if (!expression) fail(3001, QStringLiteral("unimplemented feature: this DEFAULT on a global temporary table"));
  return expression(e);
}

void checkColumnName(const QString& name) {
  // The hidden column every table has on the server.
  if (name == u"ROWID") fail(904, QStringLiteral("\"ROWID\": invalid identifier"));
}

// One column's definition (without its key: the table's constraints carry it).
QString columnSql(const ColumnDef& c, const DefaultWriter& expression) {
  checkColumnName(c.name);
  QString d = ident(c.name) + u' ' + serverType(c);
  if (c.defaultValue) d += QStringLiteral(" DEFAULT ") + defaultSql(*c.defaultValue, expression);
  if (c.notNull) d += QStringLiteral(" NOT NULL");
  if (c.unique) d += QStringLiteral(" UNIQUE");
  return d;
}

QString columnList(const QStringList& cols) {
  QStringList q;
  for (const QString& c : cols) q << ident(c);
  return q.join(QStringLiteral(", "));
}

// The table's columns and constraints, as CREATE TABLE lists them, with the
// hidden "ROWID" last. `named`: keep the primary and unique keys' names
// (private tables leave naming to the server: each connection has its own).
QString tableBody(const Stmt& s, const QString& table, bool named, const DefaultWriter& expression) {
  QStringList defs, seen, pk;
  for (const ColumnDef& c : s.columnDefs) {
    if (seen.contains(c.name)) fail(957, QStringLiteral("duplicate column name"));
    seen << c.name;
    defs << columnSql(c, expression);
    if (c.primaryKey) pk << c.name;
  }
  if (pk.size() + s.primaryKey.size() > 1) fail(2260, QStringLiteral("table can have only one primary key"));
  QString pkName;
  for (const QStringList& p : s.primaryKey) {
    pkName = p.value(0);
    pk = p.mid(1);
  }
  auto constraint = [&](const QString& cname) { return named && !cname.isEmpty() ? QStringLiteral("CONSTRAINT ") + ident(cname) + u' ' : QString(); };
  if (!pk.isEmpty()) {
    if (pkName.isEmpty() && (QStringLiteral("PK_") + table).toUtf8().size() <= 63) pkName = QStringLiteral("PK_") + table;
    defs << constraint(pkName) + QStringLiteral("PRIMARY KEY (") + columnList(pk) + u')';
  }
  for (const QStringList& u : s.uniques) defs << constraint(u.value(0)) + QStringLiteral("UNIQUE (") + columnList(u.mid(1)) + u')';
  defs << QStringLiteral("\"ROWID\" bigint GENERATED ALWAYS AS IDENTITY");
  return defs.join(QStringLiteral(", "));
}

// ------------------------------------------------------------ private tables

// The Oracle DDL a private table keeps, written from the parsed statement
// (names quoted, defaults as constants), so that it parses again alike.
QString oracleTableDdl(const Stmt& s, const Name& n) {
  QStringList defs;
  for (const ColumnDef& c : s.columnDefs) {
    QString d = Quote(c.name) + u' ' + c.type;
    if (c.defaultValue) {
      QString server, oracle;
      if (!simpleDefault(*c.defaultValue, &server, &oracle))
        fail(3001, QStringLiteral("unimplemented feature: this DEFAULT on a global temporary table"));
      d += QStringLiteral(" DEFAULT ") + oracle;
    }
    if (c.notNull) d += QStringLiteral(" NOT NULL");
    if (c.primaryKey) d += QStringLiteral(" PRIMARY KEY");
    if (c.unique) d += QStringLiteral(" UNIQUE");
    defs << d;
  }
  auto cols = [](const QStringList& l) {
    QStringList q;
    for (const QString& c : l) q << Quote(c);
    return q.join(QStringLiteral(", "));
  };
  for (const QStringList& p : s.primaryKey) defs << QStringLiteral("PRIMARY KEY (") + cols(p.mid(1)) + u')';
  for (const QStringList& u : s.uniques) defs << QStringLiteral("UNIQUE (") + cols(u.mid(1)) + u')';
  return QStringLiteral("CREATE GLOBAL TEMPORARY TABLE %1.%2 (%3) ON COMMIT %4 ROWS")
      .arg(Quote(n.schema), Quote(n.name), defs.join(QStringLiteral(", ")),
           s.preserveRows ? QStringLiteral("PRESERVE") : QStringLiteral("DELETE"));
}

QString indexColumns(const QStringList& columns) {
  QStringList cols;
  for (const QString& c : columns)
    cols << ident(c.section(u' ', 0, 0)) + (c.endsWith(QLatin1String(" DESC")) ? QStringLiteral(" DESC") : QString());
  return cols.join(QStringLiteral(", "));
}

// The statements of a private table's kept DDL: its CREATE first, then its indexes.
std::vector<StmtP> parseKept(const QString& ddl) {
  std::vector<StmtP> out;
  for (const ScriptStatement& p : SplitScript(ddl))
    if (!p.text.trimmed().isEmpty()) out.push_back(ParseSql(p.text));
  if (out.empty() || out[0]->kind != SK::CreateTable) fail(600, QStringLiteral("internal error: a private table's kept DDL"));
  return out;
}

Name indexName(const Stmt& s, const Name& table, const DdlContext& ctx) {
  QStringList idx = s.name2;
  if (idx.size() == 1) idx.prepend(table.schema);
  Name n = qualify(idx, ctx);
  // The server keeps an index in its table's schema.
  if (n.schema != table.schema)
    fail(3001, QStringLiteral("unimplemented feature: an index in another schema than its table's"));
  return n;
}

// ------------------------------------------------------------ users and roles

QString verifier(const DdlContext& ctx, const QString& user, const QString& password) {
  if (!ctx.conn) fail(3001, QStringLiteral("unimplemented feature: a password without a server connection"));
  const QByteArray p = password.toUtf8(), u = user.toUtf8();
  // Computed here: the clear password never travels to the server.
  char* v = PQencryptPasswordConn(ctx.conn, p.constData(), u.constData(), "scram-sha-256");
  if (!v) fail(3113, QStringLiteral("end-of-file on communication channel (%1)").arg(QString::fromUtf8(PQerrorMessage(ctx.conn)).trimmed()));
  QString out = QString::fromLatin1(v);
  PQfreemem(v);
  return out;
}

QString roleSql(const QString& name) { return name == u"PUBLIC" ? QStringLiteral("PUBLIC") : ident(name); }

void requireAdministrator(const Lookup& look) {
  if (!look.administrator()) fail(1031, QStringLiteral("insufficient privileges"));
}

// The server's privileges for Oracle's on a table or view, or on a sequence.
QStringList privileges(const QStringList& grants, bool sequence) {
  QStringList out;
  for (const QString& g : grants) {
    QString word = g.section(u' ', 0, 0), cols;
    int open = int(g.indexOf(u'('));
    if (open > 0) {
      QStringList names;
      for (const QString& c : g.mid(open + 1, g.lastIndexOf(u')') - open - 1).split(u',')) names << c.trimmed();
      cols = QStringLiteral(" (") + columnList(names) + u')';
    }
    if (g == u"ALL" || g == u"ALL PRIVILEGES") {
      out << QStringLiteral("ALL");
    } else if (sequence) {
      if (word == u"SELECT") out << QStringLiteral("USAGE") << QStringLiteral("SELECT");
      else if (word != u"ALTER") fail(2205, QStringLiteral("only SELECT and ALTER privilege are valid for sequences"));
    } else if (word == u"SELECT" || word == u"READ") {
      out << QStringLiteral("SELECT") + cols;
    } else if (word == u"INSERT" || word == u"UPDATE" || word == u"REFERENCES") {
      out << word + cols;
    } else if (word == u"DELETE") {
      out << word;
    } else if (word == u"ALTER" || word == u"INDEX" || word == u"DEBUG" || word == u"FLASHBACK") {
      // The owner's DDL: nothing a grant gives on the server.
    } else {
      fail(990, QStringLiteral("missing or invalid privilege"));
    }
  }
  out.removeDuplicates();
  return out;
}

QStringList grantSql(const Stmt& s, const DdlContext& ctx, const Lookup& look) {
  const bool grant = s.kind == SK::Grant;
  QStringList out;
  QStringList grantees = s.grantees.isEmpty() ? QStringList{s.user} : s.grantees;
  for (const QString& g : grantees)
    if (g != u"PUBLIC" && look.has() && !look.role(g))
      fail(1917, QStringLiteral("user or role '%1' does not exist").arg(g));
  QStringList to;
  for (const QString& g : grantees) to << roleSql(g);
  const QString who = to.join(QStringLiteral(", "));
  if (s.objectType == u"OBJECT") {
    Name n = qualify(s.table, ctx);
    const char k = look.kind(n);
    if (!k && look.has()) {
      // A routine runs in the engine with its caller's own privileges, which
      // the server checks on each statement it runs: no server object to grant.
      if (s.grants == QStringList{QStringLiteral("EXECUTE")}) return out;
      fail(942, QStringLiteral("table or view does not exist"));
    }
    const bool sequence = k == 'S';
    const QStringList privs = privileges(s.grants, sequence);
    if (privs.isEmpty()) return out;
    const QString on = (sequence ? QStringLiteral("SEQUENCE ") : QStringLiteral("TABLE ")) + n.sql();
    if (grant) {
      // Names in a schema are found only with USAGE on it.
      out << QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(ident(n.schema), who);
      out << QStringLiteral("GRANT %1 ON %2 TO %3").arg(privs.join(QStringLiteral(", ")), on, who);
    } else {
      out << QStringLiteral("REVOKE %1 ON %2 FROM %3").arg(privs.join(QStringLiteral(", ")), on, who);
    }
    return out;
  }
  requireAdministrator(look);
  for (const QString& r : s.grants) {
    const int kind = look.has() ? look.role(r) : 1;
    if (kind == 0) continue;  // a system privilege: the server's roles and grants stand for them
    if (kind == 2) fail(1919, QStringLiteral("role '%1' does not exist").arg(r));
    out << (grant ? QStringLiteral("GRANT %1 TO %2") : QStringLiteral("REVOKE %1 FROM %2")).arg(ident(r), who);
  }
  return out;
}

QStringList dropRole(const Stmt& s, const Lookup& look) {
  requireAdministrator(look);
  const QString name = s.table.join(u'.');
  const bool user = s.objectType == u"USER";
  const int kind = look.has() ? look.role(name) : (user ? 2 : 1);
  if (user && kind != 2) fail(1918, QStringLiteral("user '%1' does not exist").arg(name));
  if (!user && kind != 1) fail(1919, QStringLiteral("role '%1' does not exist").arg(name));
  if (look.ownsObjects(name)) fail(1922, QStringLiteral("CASCADE must be specified to drop '%1'").arg(name));
  // DROP OWNED takes away the privileges granted to it in this database
  // (it owns nothing here, as just checked), which would keep the role.
  return {QStringLiteral("DROP OWNED BY %1").arg(ident(name)), QStringLiteral("DROP ROLE %1").arg(ident(name))};
}

// ------------------------------------------------------------ the statements

QStringList createTable(const Stmt& s, const DdlContext& ctx, const Lookup& look) {
  const Name n = qualify(s.table, ctx);
  if (s.select) fail(3001, QStringLiteral("unimplemented feature: CREATE TABLE ... AS SELECT"));
  if (look.kind(n) || !look.tempDdl(n.key()).isEmpty()) nameUsed();
  if (s.objectType == u"TEMPORARY") {
    const QString oracle = oracleTableDdl(s, n);
    // A copy left on this connection by a table of that name dropped elsewhere
    // goes; the new one is made at once (which also proves the definition).
    return {QStringLiteral("INSERT INTO \"SYS\".\"TEMP_TABLES\" (\"NAME\", \"DDL\") VALUES (%1, %2)").arg(literal(n.key()), literal(oracle)),
            QStringLiteral("DROP TABLE IF EXISTS ") + tempSql(n.key()), TempTableDdl(n.key(), oracle)};
  }
  return {QStringLiteral("CREATE TABLE %1 (%2)").arg(n.sql(), tableBody(s, n.name, true, ctx.expression))};
}

QStringList createIndex(const Stmt& s, const DdlContext& ctx, const Lookup& look) {
  const Name table = qualify(s.table, ctx);
  const Name idx = indexName(s, table, ctx);
  const QString kept = look.tempDdl(table.key());
  if (!kept.isEmpty()) {
    for (const StmtP& st : parseKept(kept))
      if (st->kind == SK::CreateIndex && indexName(*st, table, ctx).key() == idx.key()) nameUsed();
    if (look.kind(idx)) nameUsed();
    QStringList cols;
    for (const QString& c : s.columns) {
      const QString name = c.section(u' ', 0, 0);
      cols << Quote(name) + (c.endsWith(QLatin1String(" DESC")) ? QStringLiteral(" DESC") : QString());
    }
    const QString oracle = QStringLiteral("CREATE %1INDEX %2.%3 ON %4.%5 (%6)")
                               .arg(s.unique ? QStringLiteral("UNIQUE ") : QString(), Quote(idx.schema), Quote(idx.name),
                                    Quote(table.schema), Quote(table.name), cols.join(QStringLiteral(", ")));
    QStringList out{QStringLiteral("UPDATE \"SYS\".\"TEMP_TABLES\" SET \"DDL\" = \"DDL\" || %2 WHERE \"NAME\" = %1")
                        .arg(literal(table.key()), literal(QStringLiteral(";\n") + oracle))};
    // This connection's copy has it at once; the others' when they make theirs.
    if (look.tempCopy(table.key())) {
      QStringList again = TempTableDdl(table.key(), kept + QStringLiteral(";\n") + oracle).split(QStringLiteral(";\n"));
      out << again.last();
    }
    return out;
  }
  const char k = look.kind(table);
  if (look.has() && !isTable(k)) fail(942, QStringLiteral("table or view does not exist"));
  if (look.kind(idx)) nameUsed();
  return {QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
              .arg(s.unique ? QStringLiteral("UNIQUE ") : QString(), ident(idx.name), table.sql(), indexColumns(s.columns))};
}

QStringList createSequence(const Stmt& s, const DdlContext& ctx, const Lookup& look) {
  const Name n = qualify(s.table, ctx);
  if (look.kind(n) || !look.tempDdl(n.key()).isEmpty()) nameUsed();
  if (s.seqMin >= s.seqMax) fail(4004, QStringLiteral("MINVALUE must be less than MAXVALUE"));
  if (s.seqStart < s.seqMin) fail(4006, QStringLiteral("START WITH cannot be less than MINVALUE"));
  if (s.seqStart > s.seqMax) fail(4008, QStringLiteral("START WITH cannot be more than MAXVALUE"));
  // CACHE is left out: a server cache is per connection, which hands the
  // values out of order across the stations.
  return {QStringLiteral("CREATE SEQUENCE %1 AS bigint INCREMENT BY %2 MINVALUE %3 MAXVALUE %4 START WITH %5 CACHE 1 %6")
              .arg(n.sql())
              .arg(s.seqIncrement)
              .arg(s.seqMin)
              .arg(s.seqMax)
              .arg(s.seqStart)
              .arg(s.seqCycle ? QStringLiteral("CYCLE") : QStringLiteral("NO CYCLE"))};
}

QStringList createView(const Stmt& s, const DdlContext& ctx, const Lookup& look) {
  const Name n = qualify(s.table, ctx);
  const char k = look.kind(n);
  if ((k && (k != 'v' || !s.orReplace)) || !look.tempDdl(n.key()).isEmpty()) nameUsed();
  if (!ctx.query) fail(3001, QStringLiteral("unimplemented feature: a view without its query's translation"));
  QString cols;
  if (!s.columns.isEmpty()) cols = QStringLiteral(" (") + columnList(s.columns) + u')';
  // The server's own replacement keeps the view's grants and the views built
  // on it (it refuses a new body that drops or renames a column).
  return {QStringLiteral("CREATE %1VIEW %2%3 AS %4")
              .arg(s.orReplace ? QStringLiteral("OR REPLACE ") : QString(), n.sql(), cols, ctx.query(*s.select))};
}

QStringList drop(const Stmt& s, const DdlContext& ctx, const Lookup& look) {
  if (s.objectType == u"USER" || s.objectType == u"ROLE") return dropRole(s, look);
  if (s.objectType == u"SYNONYM") return {};
  const Name n = qualify(s.table, ctx);
  const char k = look.kind(n);
  const bool known = !look.has();
  if (s.objectType == u"SEQUENCE") {
    if (!known && k != 'S') fail(2289, QStringLiteral("sequence does not exist"));
    return {QStringLiteral("DROP SEQUENCE ") + n.sql()};
  }
  if (s.objectType == u"INDEX") {
    if (!known && k != 'i') fail(1418, QStringLiteral("specified index does not exist"));
    if (look.constraintIndex(n)) fail(2429, QStringLiteral("cannot drop index used for enforcement of unique/primary key"));
    return {QStringLiteral("DROP INDEX ") + n.sql()};
  }
  if (s.objectType == u"VIEW") {
    if (!known && k != 'v') fail(942, QStringLiteral("table or view does not exist"));
    return {QStringLiteral("DROP VIEW ") + n.sql()};
  }
  if (!look.tempDdl(n.key()).isEmpty())
    return {QStringLiteral("DELETE FROM \"SYS\".\"TEMP_TABLES\" WHERE \"NAME\" = ") + literal(n.key()),
            QStringLiteral("DROP TABLE IF EXISTS ") + tempSql(n.key())};
  if (!known && !isTable(k)) fail(942, QStringLiteral("table or view does not exist"));
  return {QStringLiteral("DROP TABLE ") + n.sql()};
}

// An unqualified name as queries find it: the session's schema, SYS, then the
// one schema holding that name.
Name resolve(const QStringList& name, const DdlContext& ctx, const Lookup& look) {
  if (name.size() != 1 || !look.has()) return qualify(name, ctx);
  for (const QString& schema : {ctx.schema, QStringLiteral("SYS")}) {
    Name n{schema, name[0]};
    if (look.kind(n) || !look.tempDdl(n.key()).isEmpty()) return n;
  }
  Name hit;
  for (const QString& schema : Catalog::Schemas()) {
    Name n{schema, name[0]};
    if (look.kind(n) || !look.tempDdl(n.key()).isEmpty()) {
      if (!hit.schema.isEmpty()) return qualify(name, ctx);
      hit = n;
    }
  }
  return hit.schema.isEmpty() ? qualify(name, ctx) : hit;
}

QStringList truncate(const Stmt& s, const DdlContext& ctx, const Lookup& look) {
  const Name n = resolve(s.table, ctx, look);
  if (!look.tempDdl(n.key()).isEmpty()) {
    if (!look.tempCopy(n.key())) return {};
    return {QStringLiteral("TRUNCATE TABLE ") + tempSql(n.key())};
  }
  if (look.has() && !isTable(look.kind(n))) fail(942, QStringLiteral("table or view does not exist"));
  return {QStringLiteral("TRUNCATE TABLE ") + n.sql()};
}

QStringList alterTable(const Stmt& s, const DdlContext& ctx, const Lookup& look) {
  const Name n = qualify(s.table, ctx);
  if (!look.tempDdl(n.key()).isEmpty())
    fail(3001, QStringLiteral("unimplemented feature: ALTER TABLE of a global temporary table"));
  if (look.has() && !isTable(look.kind(n))) fail(942, QStringLiteral("table or view does not exist"));
  QStringList existing = look.columns(n), out;
  const bool rows = look.hasRows(n);
  for (const ColumnDef& c : s.columnDefs) {
    if (existing.contains(c.name)) fail(1430, QStringLiteral("column being added already exists in table"));
    existing << c.name;
    if (c.notNull && !c.defaultValue && rows)
      fail(1758, QStringLiteral("table must be empty to add mandatory (NOT NULL) column"));
    QString d = columnSql(c, ctx.expression);
    if (c.primaryKey) d += QStringLiteral(" PRIMARY KEY");
    out << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(n.sql(), d);
  }
  return out;
}

QStringList comment(const Stmt& s, const DdlContext& ctx, const Lookup& look) {
  if (s.objectType != u"TABLE" && s.objectType != u"COLUMN")
    fail(3001, QStringLiteral("unimplemented feature: COMMENT ON %1").arg(s.objectType));
  QStringList table = s.table;
  QString column;
  if (s.objectType == u"COLUMN") {
    if (table.size() < 2) fail(904, QStringLiteral("invalid identifier"));
    column = table.takeLast();
  }
  const Name n = qualify(table, ctx);
  // A private table has no object on the server to carry its comment.
  if (!look.tempDdl(n.key()).isEmpty()) return {};
  const char k = look.kind(n);
  if (look.has() && !isTable(k) && k != 'v') fail(942, QStringLiteral("table or view does not exist"));
  if (!column.isEmpty()) {
    if (look.has() && !look.columns(n).contains(column)) fail(904, QStringLiteral("\"%1\": invalid identifier").arg(column));
    return {QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3").arg(n.sql(), ident(column), literal(s.text))};
  }
  return {QStringLiteral("COMMENT ON %1 %2 IS %3").arg(k == 'v' ? QStringLiteral("VIEW") : QStringLiteral("TABLE"), n.sql(), literal(s.text))};
}

}  // namespace

QStringList ServerDdl(const Stmt& s, const DdlContext& ctx) {
  const Lookup look(ctx.conn);
  switch (s.kind) {
    case SK::CreateTable:
      return createTable(s, ctx, look);
    case SK::CreateIndex:
      return createIndex(s, ctx, look);
    case SK::CreateSequence:
      return createSequence(s, ctx, look);
    case SK::CreateView:
      return createView(s, ctx, look);
    case SK::CreateSynonym:
      // Unqualified names already find the one object of that name in any
      // schema, as public synonyms would.
      return {};
    case SK::Comment:
      return comment(s, ctx, look);
    case SK::Drop:
      return drop(s, ctx, look);
    case SK::Truncate:
      return truncate(s, ctx, look);
    case SK::AlterTable:
      return alterTable(s, ctx, look);
    case SK::CreateUser: {
      requireAdministrator(look);
      if (look.role(s.user))
        fail(1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(s.user));
      return {QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(ident(s.user), literal(verifier(ctx, s.user, s.password)))};
    }
    case SK::AlterUser:
      // A user changes its own password; another's takes CREATEROLE, which
      // the server checks.
      if (look.has() && look.role(s.user) != 2) fail(1918, QStringLiteral("user '%1' does not exist").arg(s.user));
      return {QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(ident(s.user), literal(verifier(ctx, s.user, s.password)))};
    case SK::CreateRole: {
      requireAdministrator(look);
      if (look.role(s.role))
        fail(1921, QStringLiteral("role name '%1' conflicts with another user or role name").arg(s.role));
      // A role cannot log in; its password's verifier is kept with it for the
      // engine's SET ROLE ... IDENTIFIED BY (the server itself never asks for it).
      QString sql = QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(ident(s.role));
      if (!s.password.isEmpty()) sql += QStringLiteral(" PASSWORD ") + literal(verifier(ctx, s.role, s.password));
      return {sql};
    }
    case SK::Grant:
    case SK::Revoke:
      return grantSql(s, ctx, look);
    default:
      fail(900, QStringLiteral("invalid SQL statement"));
  }
}

QString TempTableDdl(const QString& name, const QString& oracleDdl) {
  const std::vector<StmtP> kept = parseKept(oracleDdl);
  const Stmt& t = *kept[0];
  QStringList out{QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (%2) ON COMMIT %3 ROWS")
                      .arg(tempSql(name), tableBody(t, QString(), false, {}),
                           t.preserveRows ? QStringLiteral("PRESERVE") : QStringLiteral("DELETE"))};
  DdlContext none;
  none.schema = name.section(u'.', 0, 0);
  for (size_t i = 1; i < kept.size(); ++i) {
    const Stmt& ix = *kept[i];
    if (ix.kind != SK::CreateIndex) continue;
    const Name table = qualify(ix.table, none);
    out << QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
               .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ident(indexName(ix, table, none).key()), tempSql(name),
                    indexColumns(ix.columns));
  }
  return out.join(QStringLiteral(";\n"));
}

std::vector<ColumnInfo> KeptColumns(const QString& oracleDdl) {
  const StmtP kept = parseKept(oracleDdl)[0];
  const Stmt& t = *kept;
  QStringList pk;
  for (const QStringList& p : t.primaryKey) pk << p.mid(1);
  std::vector<ColumnInfo> out;
  for (const ColumnDef& c : t.columnDefs) {
    ColumnInfo i;
    i.name = c.name;
    i.type = OracleTypeOf(serverType(c));
    i.kind = KindOfType(i.type, &i.size, &i.precision, &i.scale);
    // A key's columns are NOT NULL on the server, as in Oracle.
    i.notNull = c.notNull || pk.contains(c.name);
    out.push_back(i);
  }
  return out;
}

QStringList DictionaryDdl() {
  QStringList out;
  for (const QString& schema : Catalog::Schemas()) out << QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + ident(schema);
  out << QStringLiteral("CREATE TABLE IF NOT EXISTS \"SYS\".\"TEMP_TABLES\" (\"NAME\" text PRIMARY KEY, \"DDL\" text NOT NULL)")
      // Every connection makes its own copies from these definitions.
      << QStringLiteral("GRANT USAGE ON SCHEMA \"SYS\" TO PUBLIC")
      << QStringLiteral("GRANT SELECT ON \"SYS\".\"TEMP_TABLES\" TO PUBLIC")
      << QStringLiteral("CREATE OR REPLACE VIEW \"SYS\".\"DUAL\" (\"DUMMY\") AS SELECT 'X'::varchar(1)")
      << QStringLiteral("GRANT SELECT ON \"SYS\".\"DUAL\" TO PUBLIC")
      // The users are the server's roles that can log in, as the server
      // numbers them (the role's oid); the server keeps no creation time of
      // a role, so CREATED is NULL.
      << QStringLiteral("CREATE OR REPLACE VIEW \"SYS\".\"ALL_USERS\" (\"USERNAME\", \"USER_ID\", \"CREATED\") AS "
                        "SELECT rolname::varchar(128), oid::bigint::numeric(38,0), NULL::timestamp(0) "
                        "FROM pg_catalog.pg_roles WHERE rolcanlogin")
      << QStringLiteral("GRANT SELECT ON \"SYS\".\"ALL_USERS\" TO PUBLIC");
  out << RolePasswordDictionaryDdl();
  return out;
}

}  // namespace engine::pg
