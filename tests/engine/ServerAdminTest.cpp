// Roles with passwords on a real PostgreSQL server: SET ROLE ... IDENTIFIED BY
// checks the role's password (a verifier only the administrator reads,
// compared by the server), and the password reaches no statement the server
// logs.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/engine/Engine.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/engine/pg/PgDatabase.h"
#include "support/PgTestServer.h"

namespace {

using engine::OracleError;
using engine::pg::PgConnection;

// The code of the ORA error a statement raises, 0 when it runs.
int oraCode(engine::Session& s, const QString& sql) {
  try {
    s.Execute(sql);
    return 0;
  } catch (const OracleError& e) {
    return e.Code();
  }
}

TEST(ServerRoles, APasswordProtectedRoleNeedsItsPassword) {
  QV_REQUIRE_PG_SERVER();
  testsupport::PgTestDatabase pg;
  ASSERT_TRUE(pg.Ok()) << pg.Error().toStdString();
  QString error;
  auto super = PgConnection::Connect(pg.ConnectionString(), QString(), QString(), &error);
  ASSERT_TRUE(super) << error.toStdString();
  // Every statement of this database's sessions goes to the server's log.
  ASSERT_TRUE(super->Exec(QStringLiteral("ALTER DATABASE \"%1\" SET log_statement = 'all'").arg(pg.Name())).Ok());
  auto db = engine::Database::Open(pg.ConnectionString(), true);
  ASSERT_TRUE(engine::pg::PrepareServerDatabase(*db));

  // Roles belong to the whole server: named after the database.
  const QString tag = pg.Name().toUpper(), user = QStringLiteral("QV_CLERK_") + tag, guarded = QStringLiteral("QV_GUARD_") + tag,
                open = QStringLiteral("QV_OPEN_") + tag;
  const QString userPw = QStringLiteral("clerk-pw-7"), rolePw = QStringLiteral("Guard-secret-91");
  auto admin = db->ConnectInternal();
  for (const QString& sql : {QStringLiteral("CREATE USER %1 IDENTIFIED BY \"%2\"").arg(user, userPw),
                             QStringLiteral("CREATE ROLE %1 IDENTIFIED BY \"%2\"").arg(guarded, rolePw),
                             QStringLiteral("CREATE ROLE %1").arg(open),
                             QStringLiteral("GRANT %1, %2 TO %3").arg(guarded, open, user)})
    ASSERT_NO_THROW(admin->Execute(sql)) << sql.toStdString();

  auto clerk = db->Connect(user, userPw);
  struct Case {
    QString statement;
    int code;
    QStringList enabled;
  };
  const Case cases[] = {
      {QStringLiteral("SET ROLE %1 IDENTIFIED BY wrong").arg(guarded), 1979, {}},
      {QStringLiteral("SET ROLE %1").arg(guarded), 1979, {}},
      {QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(guarded, rolePw.toLower()), 1979, {}},
      {QStringLiteral("SET ROLE %1").arg(open), 0, {open}},
      {QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(guarded, rolePw), 0, {guarded}},
      // ALL enables the roles that need no password, as Oracle's does.
      {QStringLiteral("SET ROLE ALL"), 0, {open}},
      {QStringLiteral("SET ROLE QV_NOBODY_%1").arg(tag), 1924, {open}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(oraCode(*clerk, c.statement), c.code) << c.statement.toStdString();
    EXPECT_EQ(clerk->EnabledRoles(), c.enabled) << c.statement.toStdString();
  }
  // A refused password leaves the role the server runs as unchanged.
  ASSERT_EQ(oraCode(*clerk, QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(guarded, rolePw)), 0);
  EXPECT_EQ(oraCode(*clerk, QStringLiteral("SET ROLE %1 IDENTIFIED BY nope").arg(guarded)), 1979);
  EXPECT_EQ(clerk->EnabledRoles(), QStringList{guarded});
  clerk->Close();

  // A plain user, also one bypassing the engine, reads no verifier.
  auto direct = PgConnection::Connect(pg.ConnectionString(), user, userPw, &error);
  ASSERT_TRUE(direct) << error.toStdString();
  EXPECT_EQ(direct->Exec(QStringLiteral("SELECT * FROM \"SYS\".\"ROLE_PASSWORDS\"")).SqlState(), QStringLiteral("42501"));
  direct.reset();

  // DROP ROLE takes its verifier away.
  ASSERT_NO_THROW(admin->Execute(QStringLiteral("DROP USER %1").arg(user)));
  ASSERT_NO_THROW(admin->Execute(QStringLiteral("DROP ROLE %1").arg(guarded)));
  ASSERT_NO_THROW(admin->Execute(QStringLiteral("DROP ROLE %1").arg(open)));
  EXPECT_EQ(super->Exec(QStringLiteral("SELECT count(*) FROM \"SYS\".\"ROLE_PASSWORDS\"")).Text(0, 0), QStringLiteral("0"));
  admin->Close();

  // The server's log holds the statements, never a password.
  const QString socketDir = super->Exec(QStringLiteral("SHOW unix_socket_directories")).Text(0, 0).section(u',', 0, 0).trimmed();
  QFile log(socketDir + QStringLiteral("/server.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
  const QByteArray text = log.readAll();
  EXPECT_TRUE(text.contains("ROLE_PASSWORDS")) << "log_statement did not log the statements";
  EXPECT_FALSE(text.contains(rolePw.toUtf8()));
  EXPECT_FALSE(text.contains(userPw.toUtf8()));
}

}  // namespace
