#pragma once
// The PostgreSQL server of the tests. CTest starts a private cluster for the
// run (the fixture in tests/CMakeLists.txt, qv_test_needs_server) and hands
// the programs its administrator's connection string in QV_PG_SERVER. Each
// test makes a database of its own, so that tests and programs run side by
// side, and drops it after:
//
//   TEST(Server, Something) {
//     QV_REQUIRE_PG_SERVER();   // skips under QV_NO_SERVER=1; fails without QV_PG_SERVER
//     testsupport::PgTestDatabase db;
//     ASSERT_TRUE(db.Ok()) << db.Error().toStdString();
//     auto erp = engine::Database::Open(db.ConnectionString(), true);
//     ...
//   }

#include <gtest/gtest.h>

#include <QString>

namespace testsupport {

// What the environment says of the server.
struct PgServerSetting {
  enum class State { Ready, Skip, Missing };
  State state = State::Missing;
  QString conninfo;  // Ready: the administrator's connection string
  QString message;   // Skip and Missing: why there is no server
};
// QV_NO_SERVER=1 skips (whatever QV_PG_SERVER holds); otherwise QV_PG_SERVER
// is the server, and without it the server is missing.
PgServerSetting PgServer();

// `conninfo` (a URI or keywords) with its database replaced by `dbname`, in
// keyword form; everything else it names (host, user, options) stays.
QString PgWithDatabase(const QString& conninfo, const QString& dbname);
// `conninfo` as a plant's station has it: without its user and password, so
// that whoever opens it logs in as a user of its own.
QString PgStationConnectionString(const QString& conninfo);

// Makes the server log every statement of the database's new sessions, with
// their binds in full (as a plant does to find a slow query); empty, or why not.
QString PgLogEveryStatement(const QString& dbname);
// The test server's log as it stands (scripts/pg-cluster.sh keeps it beside
// the socket).
QByteArray PgServerLog();

// A new database on the test server, empty or a copy of a template database
// (which nobody may be connected to while it is copied), dropped when this
// goes, with any connection still open on it ended first.
class PgTestDatabase {
 public:
  explicit PgTestDatabase(const QString& templateName = {});
  ~PgTestDatabase();
  PgTestDatabase(const PgTestDatabase&) = delete;
  PgTestDatabase& operator=(const PgTestDatabase&) = delete;

  bool Ok() const { return error_.isEmpty(); }
  // Why the database could not be made or dropped.
  const QString& Error() const { return error_; }
  const QString& Name() const { return name_; }
  // The administrator's connection string on this database.
  const QString& ConnectionString() const { return conninfo_; }
  // Drops the database now, ending its connections; false with Error() set
  // when the server refuses.
  bool Drop();

 private:
  QString admin_, name_, conninfo_, error_;
  bool made_ = false;
};

// A login role of the whole test server under a name of its own (the prefix,
// the process id and a counter), dropped when this goes: the server's users
// outlive its databases, and programs run side by side on one cluster.
struct PgTestRole {
  explicit PgTestRole(const QString& prefix);
  ~PgTestRole();
  PgTestRole(const PgTestRole&) = delete;
  PgTestRole& operator=(const PgTestRole&) = delete;
  QString name;
};

}  // namespace testsupport

// Ends the test as skipped under QV_NO_SERVER=1, or as failed when no server
// is named; use it first in a test (or SetUp) that needs the server.
#define QV_REQUIRE_PG_SERVER()                                                                   \
  do {                                                                                           \
    const ::testsupport::PgServerSetting qv_pg_server_ = ::testsupport::PgServer();              \
    if (qv_pg_server_.state == ::testsupport::PgServerSetting::State::Skip)                      \
      GTEST_SKIP() << qv_pg_server_.message.toStdString();                                       \
    if (qv_pg_server_.state == ::testsupport::PgServerSetting::State::Missing)                   \
      FAIL() << qv_pg_server_.message.toStdString();                                             \
  } while (false)
