#include "platform/engine/pg/PgCatalog.h"

#include <QRegularExpression>

#include "platform/engine/pg/PgConnection.h"
#include "platform/engine/pg/PgDdl.h"
#include "platform/engine/pg/PgErrors.h"

namespace engine::pg {

namespace {

PgResult ask(PgConnection* conn, const char* sql, const QStringList& params = {}) {
  if (!conn) throw OracleError(3114, QStringLiteral("not connected to ORACLE"));
  std::vector<PgParam> p;
  for (const QString& v : params) p.push_back({oid::Text, false, false, v.toUtf8()});
  PgResult r = conn->ExecParams(QString::fromLatin1(sql), p);
  if (!r.Ok()) Raise(r);
  return r;
}

// The engine's schemas as a server array ({"KESTO","KESTO_VEN",...}).
QString schemaArray() {
  QStringList q;
  for (const QString& s : Catalog::Schemas()) q << u'"' + s + u'"';
  return u'{' + q.join(u',') + u'}';
}

ColumnInfo column(const QString& name, const QString& oracleType, bool notNull) {
  ColumnInfo c;
  c.name = name;
  c.type = oracleType;
  c.kind = KindOfType(c.type, &c.size, &c.precision, &c.scale);
  c.notNull = notNull;
  return c;
}

// Columns of a relation (by its oid's text form), in order, without the
// hidden "ROWID". A view's text columns are computed ones (NVL, ||): their
// length is not known, as VARCHAR2(4000).
std::vector<ColumnInfo> columnsOf(PgConnection* conn, const char* where, const QStringList& params) {
  const QString sql = QStringLiteral(
                          "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, c.relkind FROM pg_attribute a "
                          "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace s ON s.oid = c.relnamespace "
                          "WHERE %1 AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> 'ROWID' ORDER BY a.attnum")
                          .arg(QLatin1String(where));
  PgResult r = ask(conn, sql.toUtf8().constData(), params);
  std::vector<ColumnInfo> out;
  for (int i = 0; i < r.Rows(); ++i) {
    QString type = r.Text(i, 1);
    QString oracle = r.Text(i, 3) == u"v" && type == u"text" ? QStringLiteral("VARCHAR2(4000)") : OracleTypeOf(type);
    out.push_back(column(r.Text(i, 0), oracle, r.Text(i, 2) == u"t"));
  }
  return out;
}

}  // namespace

void PgCatalogSource::ReadObjects(QHash<QString, int>& objects, std::vector<std::pair<QString, QString>>& temps,
                                  QStringList& sequences) {
  PgResult r = ask(conn_,
                   "SELECT s.nspname || '.' || c.relname, c.relkind FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace "
                   "WHERE s.nspname = ANY ($1::text[]) AND c.relkind IN ('r', 'p', 'v', 'm', 'S') "
                   // not the sequences of the hidden ROWID columns
                   "AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid "
                   "AND d.deptype = 'i')",
                   {schemaArray()});
  for (int i = 0; i < r.Rows(); ++i) {
    const char k = r.Value(i, 1)[0];
    if (k == 'S') sequences << r.Text(i, 0);
    else objects.insert(r.Text(i, 0), k == 'v' || k == 'm' ? 2 : 1);
  }
  if (ask(conn_, "SELECT to_regclass('\"SYS\".\"TEMP_TABLES\"') IS NOT NULL").Text(0, 0) != u"t") return;
  PgResult t = ask(conn_, "SELECT \"NAME\", \"DDL\" FROM \"SYS\".\"TEMP_TABLES\" ORDER BY \"NAME\"");
  for (int i = 0; i < t.Rows(); ++i) {
    objects.insert(t.Text(i, 0), 3);
    temps.emplace_back(t.Text(i, 0), t.Text(i, 1));
  }
}

std::vector<ColumnInfo> PgCatalogSource::ReadColumns(const QString& key, bool temp) {
  if (!temp)
    return columnsOf(conn_, "s.nspname = $1 AND c.relname = $2", {key.section(u'.', 0, 0), key.section(u'.', 1)});
  std::vector<ColumnInfo> own = columnsOf(conn_, "c.relnamespace = pg_my_temp_schema() AND c.relname = $1", {key});
  if (!own.empty()) return own;
  // Not made on this connection yet: the kept definition tells the same, read
  // through the server types it makes.
  PgResult r = ask(conn_, "SELECT \"DDL\" FROM \"SYS\".\"TEMP_TABLES\" WHERE \"NAME\" = $1", {key});
  if (!r.Rows()) return {};
  return KeptColumns(r.Text(0, 0));
}

QString OracleTypeOf(const QString& serverType) {
  static const QRegularExpression sized(QStringLiteral("^([a-z0-9 ]+?)(?:\\((\\d+)(?:,(-?\\d+))?\\))?( without time zone| with time zone)?$"));
  const QRegularExpressionMatch m = sized.match(serverType.trimmed());
  if (!m.hasMatch()) return QStringLiteral("VARCHAR2(4000)");
  const QString base = m.captured(1);
  const bool has = m.hasCaptured(2) && !m.captured(2).isEmpty();
  const int a = m.captured(2).toInt(), b = m.captured(3).toInt();
  if (base == u"numeric") {
    if (!has) return QStringLiteral("NUMBER");
    // INTEGER is NUMBER(38) with no decimals, as Oracle keeps it.
    if (b == 0) return a == 38 ? QStringLiteral("INTEGER") : QStringLiteral("NUMBER(%1)").arg(a);
    return QStringLiteral("NUMBER(%1,%2)").arg(a).arg(b);
  }
  if (base == u"character varying" || base == u"varchar") return QStringLiteral("VARCHAR2(%1)").arg(has ? a : 4000);
  if (base == u"character" || base == u"bpchar" || base == u"char") return QStringLiteral("CHAR(%1)").arg(has ? a : 1);
  if (base == u"timestamp") {
    if (has && a == 0) return QStringLiteral("DATE");
    return has ? QStringLiteral("TIMESTAMP(%1)").arg(a) : QStringLiteral("TIMESTAMP");
  }
  if (base == u"date") return QStringLiteral("DATE");
  if (base == u"text") return QStringLiteral("CLOB");
  if (base == u"bytea") return QStringLiteral("BLOB");
  if (base == u"double precision" || base == u"float8") return QStringLiteral("BINARY_DOUBLE");
  if (base == u"real" || base == u"float4") return QStringLiteral("BINARY_FLOAT");
  if (base == u"bigint" || base == u"integer" || base == u"smallint") return QStringLiteral("INTEGER");
  if (base == u"boolean") return QStringLiteral("NUMBER(1)");
  return QStringLiteral("VARCHAR2(4000)");
}

}  // namespace engine::pg
