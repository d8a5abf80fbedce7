// Roles with passwords on a real PostgreSQL server: SET ROLE ... IDENTIFIED BY
// checks the role's password (a verifier only the administrator reads,
// compared by the server against a proof good for one challenge), and neither
// the password nor anything that stands for it reaches a statement the server
// logs. User names as the server's roles are named; the host's connection
// parameters stay in the station's process.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineImpl.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/engine/pg/PgDatabase.h"
#include "support/ErpTestDatabase.h"
#include "support/PgTestServer.h"

namespace {

using engine::OracleError;
using engine::pg::PgConnection;
using engine::pg::PgResult;
using testsupport::ErpTestDatabase;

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
  ASSERT_EQ(testsupport::PgLogEveryStatement(pg.Name()), QString());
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

  // What stands for the password: the client key (the PBKDF2 hash the proof
  // hides) and the stored key.
  const PgResult verifier =
      super->Exec(QStringLiteral("SELECT \"PASSWORD_HASH\", \"SALT\", \"ITERATIONS\" FROM \"SYS\".\"ROLE_PASSWORDS\" "
                                 "WHERE \"ROLE\" = '%1'").arg(guarded));
  ASSERT_EQ(verifier.Rows(), 1);
  const QByteArray storedKey = verifier.Value(0, 0);
  const QByteArray clientKey =
      engine::DatabaseImpl::HashPassword(rolePw, verifier.Text(0, 1), verifier.Text(0, 2).toInt()).toUtf8();

  // DROP ROLE takes its verifier away.
  ASSERT_NO_THROW(admin->Execute(QStringLiteral("DROP USER %1").arg(user)));
  ASSERT_NO_THROW(admin->Execute(QStringLiteral("DROP ROLE %1").arg(guarded)));
  ASSERT_NO_THROW(admin->Execute(QStringLiteral("DROP ROLE %1").arg(open)));
  EXPECT_EQ(super->Exec(QStringLiteral("SELECT count(*) FROM \"SYS\".\"ROLE_PASSWORDS\"")).Text(0, 0), QStringLiteral("0"));
  admin->Close();

  // The server's log holds the statements, never a password.
  const QByteArray text = testsupport::PgServerLog();
  EXPECT_TRUE(text.contains("ROLE_PASSWORDS")) << "log_statement did not log the statements";
  EXPECT_FALSE(text.contains(rolePw.toUtf8()));
  EXPECT_FALSE(text.contains(userPw.toUtf8()));
  EXPECT_FALSE(text.contains(clientKey)) << "the client key is in the log";
  EXPECT_FALSE(text.contains(storedKey)) << "the stored key is in the log";
  // A check the log shows, sent again, is refused: its challenge was good once.
  static const QRegularExpression logged(QStringLiteral(
      "qv_role_password_ok\\(\\$1, \\$2, \\$3\\)[^\n]*\n[^\n]*parameters: \\$1 = '([^']*)', \\$2 = '([^']*)', \\$3 = '([^']*)'"));
  QRegularExpressionMatchIterator checks = logged.globalMatch(QString::fromUtf8(text));
  int replayed = 0;
  while (checks.hasNext()) {
    const QRegularExpressionMatch m = checks.next();
    const PgResult again = super->ExecParams(QStringLiteral("SELECT \"QV_ORA\".qv_role_password_ok($1, $2, $3)"),
                                             {engine::pg::PgParam{engine::pg::oid::Text, false, false, m.captured(1).toUtf8()},
                                              engine::pg::PgParam{engine::pg::oid::Text, false, false, m.captured(2).toUtf8()},
                                              engine::pg::PgParam{engine::pg::oid::Text, false, false, m.captured(3).toUtf8()}});
    ASSERT_TRUE(again.Ok()) << again.Message().toStdString();
    EXPECT_EQ(again.Text(0, 0), QStringLiteral("f")) << m.captured(0).toStdString();
    ++replayed;
  }
  EXPECT_GE(replayed, 5) << "the checks' parameters are not in the log";
}

// A user name logs in as the role the server has: Oracle's upper-case form
// first, then the name as given; a "quoted" name exactly. A refused login names
// the roles tried, in their case.
TEST(ServerRoles, UserNamesAreTriedUpperCaseThenAsGiven) {
  QV_REQUIRE_PG_SERVER();
  testsupport::PgTestDatabase pg;
  ASSERT_TRUE(pg.Ok()) << pg.Error().toStdString();
  QString error;
  auto super = PgConnection::Connect(pg.ConnectionString(), QString(), QString(), &error);
  ASSERT_TRUE(super) << error.toStdString();
  const QString tag = pg.Name().toLower(), lower = QStringLiteral("qv_low_") + tag, upper = QStringLiteral("QV_UP_") + tag.toUpper();
  // Made as PostgreSQL's users make roles: the lower-case one unquoted.
  ASSERT_TRUE(super->Exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'low-pw-3'; CREATE ROLE \"%2\" LOGIN PASSWORD 'up-pw-3'")
                              .arg(lower, upper))
                  .Ok());
  auto db = engine::Database::Open(pg.ConnectionString(), true);
  ASSERT_TRUE(engine::pg::PrepareServerDatabase(*db));
  const struct {
    QString given, password, role;  // role empty: refused
    QString says;
  } cases[] = {
      {lower, QStringLiteral("low-pw-3"), lower, {}},
      {u'"' + lower + u'"', QStringLiteral("low-pw-3"), lower, {}},
      {upper.toLower(), QStringLiteral("up-pw-3"), upper, {}},
      {upper, QStringLiteral("up-pw-3"), upper, {}},
      // The upper-case form of a lower-case role is another role.
      {lower.toUpper(), QStringLiteral("low-pw-3"), {}, QStringLiteral("tried the role \"%1\"").arg(lower.toUpper())},
      {u'"' + upper.toLower() + u'"', QStringLiteral("up-pw-3"), {}, QStringLiteral("tried the role \"%1\"").arg(upper.toLower())},
      {lower, QStringLiteral("wrong"), {},
       QStringLiteral("tried the roles \"%1\" and \"%2\"").arg(lower.toUpper(), lower)},
      {QStringLiteral("qv_nobody_") + tag, QStringLiteral("nobody-pw-3"), {},
       QStringLiteral("tried the roles \"QV_NOBODY_%1\" and \"qv_nobody_%2\"").arg(tag.toUpper(), tag)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given.toStdString());
    try {
      auto s = db->Connect(c.given, c.password);
      EXPECT_EQ(s->User(), c.role);
      EXPECT_EQ(s->Execute(QStringLiteral("SELECT USER FROM DUAL")).rows[0][0].AsString(), c.role);
      s->Close();
    } catch (const OracleError& e) {
      EXPECT_TRUE(c.role.isEmpty()) << e.Message().toStdString();
      EXPECT_EQ(e.Code(), 1017);
      EXPECT_TRUE(e.Message().contains(c.says)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QLatin1String("quoted"))) << e.Message().toStdString();
      EXPECT_FALSE(e.Message().contains(c.password)) << e.Message().toStdString();
    }
    // The same name as an administrator's login.
    try {
      auto admin = engine::Database::OpenAs(pg.ConnectionString(), true, c.given, c.password);
      EXPECT_FALSE(c.role.isEmpty());
      auto s = admin->ConnectInternal();
      EXPECT_EQ(s->Execute(QStringLiteral("SELECT 1 FROM DUAL")).rows.size(), 1u);
      s->Close();
    } catch (const OracleError& e) {
      EXPECT_TRUE(c.role.isEmpty()) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(c.says)) << e.Message().toStdString();
    }
  }
  super->Exec(QStringLiteral("DROP ROLE %1; DROP ROLE \"%2\"").arg(lower, upper));
}

// The host's connection parameters (the user's password among them) are the
// station's: their statements never reach the server, its log or its tables,
// and another session does not see them.
TEST(ServerSessions, TheConnectionParametersStayInTheStationsProcess) {
  QV_REQUIRE_PG_SERVER();
  ErpTestDatabase erp(testsupport::ErpStorage::Server);
  QString error;
  auto super = PgConnection::Connect(erp.FileName(), QString(), QString(), &error);
  ASSERT_TRUE(super) << error.toStdString();
  ASSERT_EQ(testsupport::PgLogEveryStatement(super->Exec(QStringLiteral("SELECT current_database()")).Text(0, 0)), QString());
  // Sessions made after the settings: the host's, and another station's.
  auto admin = erp.Connect(), other = erp.Connect();
  const QString secret = QStringLiteral("segredo-da-estacao-77");
  admin->Execute(QStringLiteral("INSERT INTO KESTO.KESTO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :VALOR, :ORDEM)"),
                 {{QStringLiteral("NAME"), QStringLiteral("*BDE*PASSWORD")}, {QStringLiteral("VALOR"), secret},
                  {QStringLiteral("ORDEM"), 3}});
  engine::Result mine = admin->Execute(
      QStringLiteral("SELECT NAME, C_VALUE FROM \"KESTO\".kesto_session WHERE NAME LIKE '*BDE*%' ORDER BY N_VALUE"));
  ASSERT_EQ(mine.rows.size(), 1u);
  EXPECT_EQ(mine.rows[0][1].AsString(), secret);
  EXPECT_TRUE(other->Execute(QStringLiteral("SELECT * FROM KESTO.KESTO_SESSION")).rows.empty());
  admin->Execute(QStringLiteral("DELETE FROM KESTO.KESTO_SESSION WHERE NAME LIKE '*BDE*%'"));
  EXPECT_TRUE(admin->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.KESTO_SESSION")).rows[0][0].AsInteger() == 0);
  // The session's other statements still go to the server.
  EXPECT_EQ(admin->Execute(QStringLiteral("SELECT 'na-estacao-77' FROM DUAL")).rows[0][0].AsString(), QStringLiteral("na-estacao-77"));
  // Inside the host's transaction the rows go with it.
  admin->StartTransaction();
  admin->Execute(QStringLiteral("INSERT INTO KESTO.KESTO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '2', 1)"));
  admin->Rollback();
  EXPECT_EQ(admin->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.KESTO_SESSION")).rows[0][0].AsInteger(), 0);
  other->Close();
  admin->Close();

  const QByteArray text = testsupport::PgServerLog();
  EXPECT_TRUE(text.contains("na-estacao-77")) << "log_statement did not log the statements";
  EXPECT_FALSE(text.contains(secret.toUtf8()));
  EXPECT_FALSE(text.contains("*BDE*")) << "a statement on the connection parameters reached the server";
}

}  // namespace
