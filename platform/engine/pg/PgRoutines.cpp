#include "platform/engine/pg/PgRoutines.h"

#include "platform/engine/EngineImpl.h"
#include "platform/engine/Routines.h"
#include "platform/engine/SqlAst.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/engine/pg/PgDatabase.h"

namespace engine::pg {

namespace {

// The body's quoting: no translated text holds it (checked).
const QString kBodyTag = QStringLiteral("$qv_body$");
// Owner's rights, and no schema of the caller's choosing in the way.
const QString kDefiner = QStringLiteral("SECURITY DEFINER SET search_path = pg_catalog, pg_temp");

QString textLiteral(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// The failure a test asked of the routine. Its setting is read first in a
// plain condition, which PL/pgSQL evaluates at once: the check's own query
// runs only while some failure is asked (a test's), not on every call.
QString check(const QString& routine) {
  return QStringLiteral("  IF current_setting('%1', true) <> '' THEN\n    PERFORM \"QV_ORA\".ora_routine_check(%2);\n  END IF;\n")
      .arg(QLatin1String(kRoutineFailuresSetting), textLiteral(routine));
}

// The routine's name on the server, refused past the server's 63 bytes (it
// would cut it short, and two routines could meet).
QString serverName(const QString& key) {
  if (key.section(u'.', 1).toUtf8().size() > 63 || key.section(u'.', 0, 0).toUtf8().size() > 63)
    throw OracleError(972, QStringLiteral("identifier is too long: %1").arg(key));
  return ServerObjectName(key);
}

// The server's SQL of one Oracle statement of a routine: kept by the server,
// so SYSDATE and USER are the session's settings, and each bind stands as
// `bindText` says.
QString translate(SessionCore& session, const QString& routine, const QString& oracleSql,
                  const std::function<QString(const QString&, ColumnKind*)>& bindText) {
  try {
    Translator::Context ctx = session.TranslatorContext({});
    ctx.stored = true;
    ctx.bindText = bindText;
    sql::StmtP stmt = sql::ParseSql(oracleSql);
    const Translation tr = Translator(ctx).Statement(*stmt);
    if (!tr.params.isEmpty() || tr.sql.contains(kBodyTag))
      throw OracleError(3001, QStringLiteral("unimplemented feature: this SQL in a routine on the server"));
    return tr.sql;
  } catch (const OracleError& e) {
    throw OracleError(e.Code(), QStringLiteral("%1 (in %2 on the server)").arg(e.Message().mid(11), routine));
  }
}

QString serverType(const QString& oracleType) { return ServerValueType(KindOfType(oracleType)); }

// A column's type with its Oracle size, as the file's value is rounded to it.
QString columnType(const QString& oracleType) {
  int size = 0, precision = 0, scale = 0;
  const ColumnKind kind = KindOfType(oracleType, &size, &precision, &scale);
  if ((kind == ColumnKind::Integer || kind == ColumnKind::Float || kind == ColumnKind::BCD) && precision > 0)
    return QStringLiteral("numeric(%1,%2)").arg(precision).arg(scale);
  if (kind == ColumnKind::DateTime) return QStringLiteral("timestamp(0)");
  return ServerValueType(kind);
}

// The binds of a routine's query are its parameters, by position.
std::function<QString(const QString&, ColumnKind*)> parameterBinds(const RoutineDef& def) {
  return [&def](const QString& name, ColumnKind* kind) {
    for (size_t i = 0; i < def.params.size(); ++i)
      if (def.params[i].name == name) {
        *kind = KindOfType(def.params[i].type);
        return QStringLiteral("$%1").arg(i + 1);
      }
    return QString();
  };
}

QString signature(const RoutineDef& def) {
  QStringList types;
  for (const RoutineParam& p : def.params) {
    if (p.type.isEmpty())
      throw OracleError(6550, QStringLiteral("parameter %1 of %2 has no type (a routine in SQL needs one)").arg(p.name, def.name));
    types << serverType(p.type);
  }
  return serverName(def.name) + u'(' + types.join(QStringLiteral(", ")) + u')';
}

QStringList functionDdl(SessionCore& session, const RoutineDef& def) {
  const QString sig = signature(def);
  QString returns, body;
  if (def.IsTableFunction()) {
    // RETURNS TABLE names its columns as variables: the query's columns win.
    QStringList out, casts, aliases;
    for (size_t i = 0; i < def.columns.size(); ++i) {
      const TableColumn& c = def.columns[i];
      out << QuotedName(c.name.toUpper()) + u' ' + serverType(c.type);
      aliases << QuotedName(QStringLiteral("qv$%1").arg(i + 1));
      casts << QStringLiteral("CAST(\"qv$r\".%1 AS %2)").arg(aliases.back(), columnType(c.type));
    }
    returns = QStringLiteral("TABLE(%1)").arg(out.join(QStringLiteral(", ")));
    body = QStringLiteral("#variable_conflict use_column\nBEGIN\n") + check(def.name) +
           QStringLiteral("  RETURN QUERY SELECT %1 FROM (%2) AS \"qv$r\"(%3);\nEND")
               .arg(casts.join(QStringLiteral(", ")), translate(session, def.name, def.query, parameterBinds(def)),
                    aliases.join(QStringLiteral(", ")));
  } else if (!def.variable.isEmpty()) {
    // The session's value, which it sends; a variable it never set is at its
    // initial value.
    Variant initial;
    RoutineRegistry::Instance().HasVariable(def.variable, &initial);
    returns = serverType(def.returnType);
    const QString cast = QStringLiteral("CAST(nullif(%1, '') AS %2)").arg(QStringLiteral("%1"), returns);
    body = QStringLiteral("DECLARE\n  v text := current_setting(%1, true);\nBEGIN\n")
               .arg(textLiteral(QString::fromUtf8(PackageVariableSetting(def.variable)))) +
           check(def.name) +
           QStringLiteral("  IF v IS NULL THEN RETURN %1; END IF;\n  RETURN %2;\nEND")
               .arg(cast.arg(textLiteral(QString::fromUtf8(SettingText(initial)))), cast.arg(QStringLiteral("v")));
  } else {
    // The first row's first column, NULL without a row.
    returns = serverType(def.returnType);
    body = QStringLiteral("BEGIN\n") + check(def.name) +
           QStringLiteral("  RETURN (SELECT \"qv$r\".\"qv$1\" FROM (%1) AS \"qv$r\"(\"qv$1\") LIMIT 1);\nEND")
               .arg(translate(session, def.name, def.query, parameterBinds(def)));
  }
  return {QStringLiteral("CREATE OR REPLACE FUNCTION %1 RETURNS %2 LANGUAGE plpgsql STABLE %3 AS %4\n%5\n%4")
              .arg(sig, returns, kDefiner, kBodyTag, body),
          QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(sig),
          QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO \"KESTO_USER\"").arg(sig)};
}

QStringList hookDdl(SessionCore& session, const RowHookDef& hook, int position) {
  auto table = session.Cat().ResolveTable(session.Source(), hook.table.split(u'.'), QString());
  if (!table || table->view) throw OracleError(942, QStringLiteral("table or view does not exist: %1 (of %2)").arg(hook.table, hook.name));
  // :NEW_X and :OLD_X are the changed row's columns.
  auto rowBinds = [&](const QString& name, ColumnKind* kind) {
    for (const char* side : {"NEW", "OLD"}) {
      const QString prefix = QLatin1String(side) + u'_';
      if (!name.startsWith(prefix)) continue;
      if (const ColumnInfo* c = table->Find(name.mid(prefix.size()))) {
        *kind = c->kind;
        return QLatin1String(side) + u'.' + QuotedName(c->name);
      }
    }
    return QString();
  };
  struct Event {
    RowChange::Event event;
    const char* op;
  };
  QStringList branches, events;
  for (const Event& e : {Event{RowChange::Insert, "INSERT"}, Event{RowChange::Update, "UPDATE"}, Event{RowChange::Delete, "DELETE"}}) {
    const QStringList& statements = hook.Statements(e.event);
    if (statements.isEmpty()) continue;
    QString branch = QStringLiteral("TG_OP = '%1' THEN\n").arg(QLatin1String(e.op));
    for (const QString& s : statements) branch += QStringLiteral("    ") + translate(session, hook.name, s, rowBinds) + QStringLiteral(";\n");
    branches << branch;
    events << QLatin1String(e.op);
  }
  const QString function = serverName(hook.name);
  // Triggers fire in the order of their names: the table's hooks in the
  // order they were registered.
  const QString trigger = QuotedName(QStringLiteral("%1$%2").arg(position, 3, 10, QChar(u'0')).arg(hook.name.section(u'.', 1)));
  const QString on = ServerObjectName(table->key);
  return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql %2 AS %3\nBEGIN\n%4  IF %5  END IF;\n"
                         "  RETURN NULL;\nEND\n%3")
              .arg(function, kDefiner, kBodyTag, check(hook.name), branches.join(QStringLiteral("  ELSIF "))),
          QStringLiteral("REVOKE ALL ON FUNCTION %1() FROM PUBLIC").arg(function),
          QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(trigger, on),
          QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %4()")
              .arg(trigger, events.join(QStringLiteral(" OR ")), on, function)};
}

}  // namespace

QByteArray PackageVariableSetting(const QString& variable) { return "qv.pkg." + variable.toLower().toUtf8(); }

QByteArray SettingText(const Variant& value) {
  if (value.IsClear()) return {};
  NlsSettings plain;
  plain.decimal = u'.';
  plain.group = u',';
  if (value.Type() == VarType::Date) return ora::Iso(value.AsDateTime()).toUtf8();
  if (value.IsNumeric() || value.Type() == VarType::Boolean) return ora::ToText(value, plain).toUtf8();
  return value.AsString().toUtf8();
}

QStringList RoutineDdl(SessionCore& session) {
  const RoutineRegistry& registry = RoutineRegistry::Instance();
  QStringList out;
  for (int id : registry.SqlDefined()) out << functionDdl(session, registry.At(id));
  std::map<QString, int> perTable;
  for (int id : registry.RowHookIds()) {
    const RowHookDef& hook = registry.RowHook(id);
    const int position = ++perTable[hook.table];
    if (hook.sqlDefined) out << hookDdl(session, hook, position);
  }
  return out;
}

bool InstallServerRoutines(Database& db, SessionCore& session) {
  auto* server = dynamic_cast<PgDatabase*>(&db);
  if (!server) return false;
  const QStringList ddl = RoutineDdl(session);
  auto conn = server->OpenConnection(QString(), QString());
  // One transaction: a failure leaves the server's routines as they were.
  // The notice of a trigger not there yet is no news.
  PgResult r = conn->Exec(QStringLiteral("SET client_min_messages = warning; BEGIN;\n") + ddl.join(QStringLiteral(";\n")) +
                          QStringLiteral(";\nCOMMIT"));
  if (!r.Ok()) {
    const QString message = r.Message().isEmpty() ? conn->ErrorMessage() : r.Message();
    conn->Exec(QStringLiteral("ROLLBACK"));
    throw OracleError(600, QStringLiteral("internal error code, arguments: [installing the server's routines: %1]").arg(message));
  }
  return true;
}

}  // namespace engine::pg
