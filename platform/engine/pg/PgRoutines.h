#pragma once
// The engine's routines defined in SQL (Routines.h) as the server's own: one
// PL/pgSQL function per function, table function and package variable's
// getter, named as the engine's other server objects ("SCHEMA"."PKG.NAME"),
// and per row hook one trigger function ("SCHEMA"."NAME") with an AFTER ...
// FOR EACH ROW trigger on its table. The bodies are the translator's
// PostgreSQL output of the same SQL the embedded file runs, so the server's
// statements call them inside themselves, in their own transactions.
//
// Each starts with "QV_ORA".ora_routine_check (a test's failure on request);
// each runs with its owner's rights (SECURITY DEFINER, as Oracle runs stored
// code) under a fixed search_path (every name it uses is qualified), and
// EXECUTE on the functions is the role KESTO_USER's. What they read of the
// session comes from its settings, which the session sends: qv.sysdate (the
// statement's time), qv.user_name, the NLS settings, qv.routine_failures and
// the getters' package variables (qv.pkg.<schema.package.variable>).
// Internal to the engine.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/rtl/Variant.h"

namespace engine {
class Database;
class SessionCore;
}  // namespace engine

namespace engine::pg {

// The setting that holds the routine failures (a JSON object of names and
// messages) and the one that holds a package variable's value.
inline constexpr const char* kRoutineFailuresSetting = "qv.routine_failures";
QByteArray PackageVariableSetting(const QString& variable);
// A value as a setting holds it: '' for NULL, numbers with "." and no
// grouping, dates as YYYY-MM-DD HH24:MI:SS, text as it is.
QByteArray SettingText(const Variant& value);

// The server's statements that make (or replace) every routine and hook
// defined in SQL, translated on `session` (an administrator's, on the built
// schema). A routine whose SQL has no server form raises its Oracle error
// naming it.
QStringList RoutineDdl(SessionCore& session);

// Database::Initialize on a server, after the schema scripts and the role
// KESTO_USER: installs RoutineDdl in one transaction. False (nothing done)
// when `db` is no server database.
bool InstallServerRoutines(Database& db, SessionCore& session);

}  // namespace engine::pg
