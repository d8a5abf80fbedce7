/*
 * Turns a failed PostgreSQL result into the Oracle error that callers of the engine expect. The
 * choice rests on the five-character SQLSTATE; where one state covers several Oracle errors, the
 * wording of the server's message or the text of the statement decides. Constraint, table and
 * column names come from the result's diagnostic fields, not from the message. The tests run top
 * to bottom and the first match wins, so special cases stand before the closing fallback. Tests on
 * wording need the server to report in English.
 */
#include "platform/engine/pg/PgErrors.h"

#include <QRegularExpression>

#include "platform/engine/pg/PgConnection.h"

namespace engine::pg {

namespace {

// Gives an empty string both for a null result and for a field the server did not send, so callers
// test only for emptiness. The text is copied, since libpq's pointer lives no longer than the
// result.
QString field(const PgResult& r, int code) {
  if (!r) return {};
  const char* v = PQresultErrorField(r.Raw(), code);
  return v ? QString::fromUtf8(v) : QString();
}

// Empty parts are dropped before joining, so no stray dot appears: HR, EMP, ID give
// "HR"."EMP"."ID", and without a schema "EMP"."ID".
QString quotedPath(const QStringList& parts) {
  QStringList q;
  for (const auto& p : parts)
    if (!p.isEmpty()) q << u'"' + p + u'"';
  return q.join(u'.');
}

// "SCHEMA.NAME" of the constraint a violation names.
QString constraintName(const PgResult& r) {
  const QString schema = field(r, PG_DIAG_SCHEMA_NAME), name = field(r, PG_DIAG_CONSTRAINT_NAME);
  return schema.isEmpty() ? name : schema + u'.' + name;
}

}  // namespace

OracleError ToOracleError(const PgResult& r, const QString& object, const QString& sql) {
  const QString state = r.SqlState();
  const QString msg = r.Message();
  // Appends the server's own message in brackets, for cases where Oracle's fixed text would lose
  // the particulars.
  const auto detail = [&](const char* text) { return QStringLiteral("%1 (%2)").arg(QLatin1String(text), msg); };
  // The function library raises Oracle's own errors by their messages.
  if (msg.startsWith(QLatin1String("ORA-"))) return OracleError::FromMessage(msg);
  // An error that libpq makes itself, such as a dropped connection, carries no SQLSTATE, so an
  // empty state counts as a lost connection along with class 08 and the server's shutdown and
  // startup states.
  if (state.isEmpty() || state.startsWith(QLatin1String("08")) || state == u"57P01" || state == u"57P02" ||
      state == u"57P03")
    return OracleError(3113, QStringLiteral("end-of-file on communication channel (%1)").arg(msg));
  if (state == u"55P03")
    return OracleError(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired%1")
                               .arg(object.isEmpty() ? QString()
                                                     : QStringLiteral(" (%1: another connection holds the write lock)").arg(object)));
  if (state == u"23505") return OracleError(1, QStringLiteral("unique constraint (%1) violated").arg(constraintName(r)));
  if (state == u"23502") {
    const QString col = quotedPath({field(r, PG_DIAG_SCHEMA_NAME), field(r, PG_DIAG_TABLE_NAME), field(r, PG_DIAG_COLUMN_NAME)});
    // The server reports one state for both cases, so the statement's first word tells them apart.
    // Anything else, an empty sql included, is reported as an insert.
    if (sql.trimmed().startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive))
      return OracleError(1407, QStringLiteral("cannot update (%1) to NULL").arg(col));
    return OracleError(1400, QStringLiteral("cannot insert NULL into (%1)").arg(col));
  }
  if (state == u"23503") {
    // The server words the two sides apart: the child's write ("insert or
    // update on table ...") and the parent's ("update or delete on table ...").
    if (msg.startsWith(QLatin1String("update or delete")))
      return OracleError(2292, QStringLiteral("integrity constraint (%1) violated - child record found").arg(constraintName(r)));
    return OracleError(2291, QStringLiteral("integrity constraint (%1) violated - parent key not found").arg(constraintName(r)));
  }
  if (state == u"23514") return OracleError(2290, QStringLiteral("check constraint (%1) violated").arg(constraintName(r)));
  if (state == u"22001") return OracleError(12899, detail("value too large for column"));
  if (state == u"22003") {
    // This wording means a declared precision was exceeded, as with 1234 stored in a numeric(3,0)
    // column; other out-of-range results, such as an integer overflow, become ORA-01426.
    if (msg.contains(QLatin1String("numeric field overflow")))
      return OracleError(1438, detail("value larger than specified precision allowed for this column"));
    return OracleError(1426, detail("numeric overflow"));
  }
  if (state == u"22012") return OracleError(1476, QStringLiteral("divisor is equal to zero"));
  if (state == u"22P02") return OracleError(1722, QStringLiteral("invalid number"));
  if (state == u"2200H") return OracleError(8004, detail("sequence exceeds MAXVALUE and cannot be instantiated"));
  if (state == u"21000") return OracleError(1427, QStringLiteral("single-row subquery returns more than one row"));
  if (state == u"40P01") return OracleError(60, QStringLiteral("deadlock detected while waiting for resource"));
  if (state == u"57014") return OracleError(1013, QStringLiteral("user requested cancel of current operation"));
  if (state == u"42501") return OracleError(1031, QStringLiteral("insufficient privileges"));
  if (state == u"42P01") return OracleError(942, QStringLiteral("table or view does not exist"));
  if (state == u"42703") {
    // column "X" does not exist / column t.x does not exist
    static const QRegularExpression re(QStringLiteral("column \"?([^\" ]+)\"? does not exist"));
    auto m = re.match(msg);
    // Only the part after the last dot is kept: "column e.salary does not exist" gives salary. If
    // the pattern fails, as for a name containing a space, the whole message stands in.
    QString c = m.hasMatch() ? m.captured(1).section(u'.', -1) : msg;
    return OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(c));
  }
  // ORDER BY 0 or past the list; a compound query's ORDER BY of anything but
  // a column's position or name (a bind).
  if ((state == u"42P10" && msg.contains(QLatin1String("ORDER BY position"))) ||
      (state == u"0A000" && msg.contains(QLatin1String("ORDER BY"))))
    return OracleError(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
  if (state == u"42702") return OracleError(918, QStringLiteral("column ambiguously defined"));
  if (state == u"42803") return OracleError(979, QStringLiteral("not a GROUP BY expression"));
  if (state == u"42883") return OracleError(904, detail("invalid identifier"));
  if (state == u"42601") return OracleError(933, QStringLiteral("SQL command not properly ended (%1)").arg(msg));
  if (state == u"42P07" || state == u"42710") return OracleError(955, QStringLiteral("name is already used by an existing object"));
  // State 55000 covers other conditions too, so only a message about currval is taken here; the
  // rest reach the fallback.
  if (state == u"55000" && msg.contains(QLatin1String("currval")))
    return OracleError(8002, QStringLiteral("sequence CURRVAL is not yet defined in this session (%1)").arg(msg));
  // 25P01 belongs here because a savepoint command outside a transaction block fails with it.
  if (state == u"3B001" || state == u"25P01")
    return OracleError(1086, QStringLiteral("savepoint never established in this session or is invalid (%1)").arg(msg));
  if (state == u"25006") return OracleError(16000, QStringLiteral("database open for read-only access"));
  if (state == u"28P01" || state == u"28000") return OracleError(1017, QStringLiteral("invalid username/password; logon denied"));
  if (state == u"3D000")
    return OracleError(12154, QStringLiteral("TNS:could not resolve the connect identifier specified (%1)").arg(msg));
  if (state == u"53100") return OracleError(1653, QStringLiteral("unable to extend table (disk full)"));
  if (state == u"53300") return OracleError(18, QStringLiteral("maximum number of sessions exceeded"));
  // Keeps the state and message, so an unmapped error can still be identified.
  return OracleError(600, QStringLiteral("internal error code, arguments: [%1], [%2]").arg(state, msg));
}

// Never returns normally. Call it only for a failed result: one without a SQLSTATE or an ORA-
// message would be thrown as ORA-03113.
void Raise(const PgResult& r, const QString& object, const QString& sql) { throw ToOracleError(r, object, sql); }

}  // namespace engine::pg
