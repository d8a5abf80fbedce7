// The tests' server: what the environment names, and a database per test that
// is its own, copies a template, and goes after, even while still in use.

#include "support/PgTestServer.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <optional>

#include "platform/engine/pg/PgConnection.h"

namespace {
using engine::pg::PgConnection;
using testsupport::PgServerSetting;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<QByteArray> value) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) saved_ = qgetenv(name);
    value ? qputenv(name, *value) : qunsetenv(name);
  }
  ~ScopedEnv() { saved_ ? qputenv(name_, *saved_) : qunsetenv(name_); }

 private:
  const char* name_;
  std::optional<QByteArray> saved_;
};

std::unique_ptr<PgConnection> pgConnect(const QString& conninfo) {
  QString error;
  auto c = PgConnection::Connect(conninfo, {}, {}, &error);
  EXPECT_TRUE(c) << error.toStdString();
  return c;
}

QString pgScalar(PgConnection& c, const QString& sql) {
  engine::pg::PgResult r = c.Exec(sql);
  EXPECT_TRUE(r.Ok()) << sql.toStdString() << ": " << r.Message().toStdString();
  return r.Ok() && r.Rows() == 1 ? r.Text(0, 0) : QString();
}
}  // namespace

TEST(PgTestServer, TheEnvironmentNamesTheServerOrSaysWhyThereIsNone) {
  using State = PgServerSetting::State;
  const QByteArray server = "host=/tmp/qvpg-x dbname=postgres user=postgres";
  struct Case {
    std::optional<QByteArray> noServer, pgServer;
    State state;
    const char* message;  // a part of the message
  };
  const Case cases[] = {
      {std::nullopt, server, State::Ready, ""},
      {QByteArray("0"), server, State::Ready, ""},
      {QByteArray("1"), server, State::Skip, "server tests skipped: QV_NO_SERVER=1"},
      {QByteArray("1"), std::nullopt, State::Skip, "server tests skipped: QV_NO_SERVER=1"},
      {std::nullopt, std::nullopt, State::Missing, "QV_PG_SERVER is not set"},
      {std::nullopt, QByteArray("  "), State::Missing, "QV_NO_SERVER=1 to skip"},
  };
  for (const Case& c : cases) {
    ScopedEnv a("QV_NO_SERVER", c.noServer), b("QV_PG_SERVER", c.pgServer);
    const PgServerSetting s = testsupport::PgServer();
    SCOPED_TRACE(c.message);
    EXPECT_EQ(s.state, c.state);
    EXPECT_TRUE(s.message.contains(QLatin1String(c.message))) << s.message.toStdString();
    if (c.state == State::Ready) { EXPECT_EQ(s.conninfo, QString::fromLatin1(server)); }
  }
  // Without a server a database is not made, and says why.
  ScopedEnv a("QV_NO_SERVER", std::nullopt), b("QV_PG_SERVER", std::nullopt);
  testsupport::PgTestDatabase db;
  EXPECT_FALSE(db.Ok());
  EXPECT_TRUE(db.Error().contains(QLatin1String("QV_PG_SERVER"))) << db.Error().toStdString();
}

TEST(PgTestServer, ADatabaseNameReplacesOnlyTheDatabase) {
  const struct {
    const char* admin;
    const char* expected;
  } cases[] = {
      {"host=/tmp/qvpg-x dbname=postgres user=postgres", "dbname=qvtest_1 user=postgres host=/tmp/qvpg-x"},
      {"postgresql://postgres@/postgres?host=/tmp/qvpg-x", "dbname=qvtest_1 user=postgres host=/tmp/qvpg-x"},
      {"host=/tmp/qvpg-x", "dbname=qvtest_1 host=/tmp/qvpg-x"},
      {"host='/tmp/a b' application_name='it\\'s'", "dbname=qvtest_1 host='/tmp/a b' application_name='it\\'s'"},
      {"host=/tmp/x dbname=", "dbname=qvtest_1 host=/tmp/x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(testsupport::PgWithDatabase(QString::fromLatin1(c.admin), QStringLiteral("qvtest_1")),
              QString::fromLatin1(c.expected))
        << c.admin;
  EXPECT_EQ(testsupport::PgWithDatabase(QStringLiteral("host='unclosed"), QStringLiteral("x")), QString());
}

TEST(PgTestServer, EachTestGetsItsOwnDatabaseDroppedAfterEvenWhileInUse) {
  QV_REQUIRE_PG_SERVER();
  const QString admin = testsupport::PgServer().conninfo;
  auto exists = [&](const QString& name) {
    auto c = pgConnect(admin);
    return c && pgScalar(*c, QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(name)) == u"1";
  };

  QString name;
  std::unique_ptr<PgConnection> leftover;
  {
    testsupport::PgTestDatabase a, b;
    ASSERT_TRUE(a.Ok()) << a.Error().toStdString();
    ASSERT_TRUE(b.Ok()) << b.Error().toStdString();
    EXPECT_NE(a.Name(), b.Name());
    name = a.Name();
    {
      auto c = pgConnect(a.ConnectionString());
      ASSERT_TRUE(c);
      EXPECT_EQ(pgScalar(*c, QStringLiteral("SELECT current_database()")), name);
      EXPECT_TRUE(c->Exec(QStringLiteral("CREATE TABLE t (id int); INSERT INTO t VALUES (7)")).Ok());
    }
    auto inB = pgConnect(b.ConnectionString());
    ASSERT_TRUE(inB);
    EXPECT_EQ(pgScalar(*inB, QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 't'")), QStringLiteral("0"));

    // A copy of a template holds what the template held.
    testsupport::PgTestDatabase copy(a.Name());
    ASSERT_TRUE(copy.Ok()) << copy.Error().toStdString();
    auto inCopy = pgConnect(copy.ConnectionString());
    ASSERT_TRUE(inCopy);
    EXPECT_EQ(pgScalar(*inCopy, QStringLiteral("SELECT id FROM t")), QStringLiteral("7"));

    // A connection left open (a session a test leaked) does not keep its database.
    leftover = pgConnect(a.ConnectionString());
    ASSERT_TRUE(leftover);
    ASSERT_TRUE(exists(name));
  }
  EXPECT_FALSE(exists(name));
  EXPECT_FALSE(leftover->Exec(QStringLiteral("SELECT 1")).Ok());
}
