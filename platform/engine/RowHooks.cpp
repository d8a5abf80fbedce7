// Row hooks: the C++ stand-ins of the server's row triggers. On each
// connection, a table with hooks gets one temporary SQLite trigger per hook
// and event that hands the changed row's old and new values to
// ora_row_hook, which runs the hook on the statement's own session while the
// statement runs. A statement on a hooked table runs inside an implicit
// savepoint (RunPrepared), so a hook that fails takes the statement and every
// write of its own with it.

#include <sqlite3.h>

#include "platform/engine/EngineImpl.h"
#include "platform/engine/Routines.h"

namespace engine {

namespace {

// A hook that writes its own table runs again for its own rows; past this
// depth of nested statements it is refused, as Oracle refuses runaway
// recursion.
constexpr int kMaxHookDepth = 50;

struct HookEvent {
  RowChange::Event event;
  const char* letter;
  const char* sql;
};
constexpr HookEvent kHookEvents[] = {
    {RowChange::Insert, "I", "INSERT"},
    {RowChange::Update, "U", "UPDATE"},
    {RowChange::Delete, "D", "DELETE"},
};

QString triggerName(int id, const char* letter) { return QStringLiteral("QV$HOOK$%1$%2").arg(id).arg(QLatin1String(letter)); }

}  // namespace

void SessionImpl::ensureRowHooks(const QString& table) {
  const int generation = db_->Cat().Generation();
  const int registryGeneration = RoutineRegistry::Instance().RowHookGeneration();
  HookTriggers& made = hookTriggers_[table];
  const bool current = made.catalog == generation && made.registry == registryGeneration;
  // Temporary triggers stay for the connection's life once the transaction
  // they were made in has ended and they are still there (it committed), or
  // when no transaction is open; until then a rollback may take them away
  // again, and they are looked for before each statement.
  if (current && made.settled) return;
  const std::vector<int> hooks = RoutineRegistry::Instance().RowHooksOf(table);
  int expected = 0;
  for (int id : hooks)
    for (const auto& e : kHookEvents) expected += (RoutineRegistry::Instance().RowHook(id).events & e.event) != 0;
  if (current) {
    sqlite3_stmt* st = OwnStatement(QStringLiteral(
        "SELECT COUNT(*) FROM temp.sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 AND name LIKE 'QV$HOOK$%'"));
    int present = -1;
    const QByteArray t = table.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) present = sqlite3_column_int(st, 0);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (present == expected) {
      made.settled = made.madeAt != ended_.load() || sqlite3_get_autocommit(conn_);
      return;
    }
  }
  auto info = db_->Cat().ResolveTable(source_, table.split(u'.'), QString());
  if (!info || info->view) return;
  QStringList oldValues, newValues;
  for (const auto& c : info->columns) {
    oldValues << QStringLiteral("OLD.") + Quote(c.name);
    newValues << QStringLiteral("NEW.") + Quote(c.name);
  }
  const QString on = (info->temp ? QStringLiteral("temp.") : QStringLiteral("main.")) + Quote(table);
  for (int id : hooks) {
    const int events = RoutineRegistry::Instance().RowHook(id).events;
    for (const auto& e : kHookEvents) {
      const QString name = Quote(triggerName(id, e.letter));
      Exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(name));
      if (!(events & e.event)) continue;
      QStringList values;
      if (e.event != RowChange::Insert) values << oldValues;
      if (e.event != RowChange::Delete) values << newValues;
      Exec(QStringLiteral("CREATE TEMP TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW BEGIN SELECT ora_row_hook(%4, '%5', %6); END")
               .arg(name, QLatin1String(e.sql), on)
               .arg(id)
               .arg(QLatin1String(e.letter), values.join(QStringLiteral(", "))));
    }
  }
  made = HookTriggers{generation, registryGeneration, ended_.load(), false};
}

void SessionImpl::RunRowHook(int id, const QString& event, std::vector<Variant>& values) {
  const RowHookDef& def = RoutineRegistry::Instance().RowHook(id);
  QString failure = db_->RoutineFailure(def.name);
  if (!failure.isEmpty()) throw OracleError::FromMessage(failure);
  if (depth_ > kMaxHookDepth)
    throw OracleError(36, QStringLiteral("maximum number of recursive SQL levels (%1) exceeded").arg(kMaxHookDepth));
  RowChange row;
  row.table = def.table;
  // The column names are read from the catalog once per catalog generation:
  // a hook runs for each changed row.
  const int generation = db_->Cat().Generation();
  auto& columns = hookColumns_[id];
  if (columns.first != generation || columns.second.isEmpty()) {
    columns.second.clear();
    if (auto info = db_->Cat().ResolveTable(source_, def.table.split(u'.'), QString())) {
      columns.second.reserve(qsizetype(info->columns.size()));
      for (const auto& c : info->columns) columns.second << c.name;
    }
    columns.first = generation;
  }
  row.columns = columns.second;
  const size_t n = size_t(row.columns.size());
  auto take = [&](size_t from) { return std::vector<Variant>(values.begin() + long(std::min(from, values.size())),
                                                             values.begin() + long(std::min(from + n, values.size()))); };
  if (event == u"I") {
    row.event = RowChange::Insert;
    row.newValues = take(0);
  } else if (event == u"U") {
    row.event = RowChange::Update;
    row.oldValues = take(0);
    row.newValues = take(n);
  } else {
    row.event = RowChange::Delete;
    row.oldValues = take(0);
  }
  Nested nested(*this);
  def.body(*this, row);
}

}  // namespace engine
