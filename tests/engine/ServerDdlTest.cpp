// Oracle DDL, users, roles and grants on a PostgreSQL server: each statement
// parsed by the engine's parser, turned into the server's statements, run on
// a database of the test's own, and read back through the server's catalog
// (the same Oracle types the file's catalog gives for the same DDL). Users
// without a grant are refused by the server itself, and a password never
// reaches the server's text or log.
//
// The server: QV_PG_SERVER (the administrator's connection string, keyword
// form); QV_NO_SERVER=1 skips.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "platform/engine/Catalog.h"
#include "platform/engine/Translator.h"
#include "platform/engine/pg/PgCatalog.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/engine/pg/PgDdl.h"
#include "support/ErpTestDatabase.h"
#include "support/test_support.h"

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using engine::ColumnInfo;
using engine::pg::PgConnection;
using engine::pg::PgResult;

// The process id keeps parallel test runs apart and 24 random bits keep names within one process
// apart. The mask limits the number to six hex digits, which the field width pads with zeros: 0xab
// becomes "0000ab".
QString uniqueName(const char* prefix) {
  return QStringLiteral("%1_%2_%3").arg(QLatin1String(prefix)).arg(QCoreApplication::applicationPid())
      .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
}

// Returns null when the login fails, which the tests also use to prove that a password is refused;
// the reason goes to error if the caller gave one.
std::unique_ptr<PgConnection> connect(const QString& conninfo, const QString& user = {}, const QString& password = {},
                                      QString* error = nullptr) {
  QString e;
  auto c = PgConnection::Connect(conninfo, user, password, &e);
  if (error) *error = e;
  // A session setting, so it has to be sent on each new connection. It silences notices such as
  // those of DROP ... IF EXISTS on something absent.
  if (c) c->Exec(QStringLiteral("SET client_min_messages = warning"));
  return c;
}

// A database of the test's own on the server, dropped after it, with the
// dictionary every engine database has; DDL runs as the administrator.
class ServerDdl : public ::testing::Test {
 protected:
  // GTEST_SKIP, FAIL and a failed ASSERT each return from here and keep the test's body from
  // running, but TearDown still runs, perhaps with no connection made.
  void SetUp() override {
    server_ = qEnvironmentVariable("QV_PG_SERVER");
    if (server_.isEmpty()) {
      // QV_NO_SERVER counts only while QV_PG_SERVER is empty, and only with the exact value 1. A
      // missing server is otherwise a failure, so that these tests can't drop out of a run
      // unnoticed.
      if (qEnvironmentVariable("QV_NO_SERVER") == u"1") GTEST_SKIP() << "QV_NO_SERVER=1: no PostgreSQL server for these tests";
      FAIL() << "QV_PG_SERVER is not set: give the administrator's connection string of a PostgreSQL server "
                "(scripts/pg-cluster.sh start DIR prints one), or QV_NO_SERVER=1 to skip";
    }
    QString error;
    admin_ = connect(server_, {}, {}, &error);
    ASSERT_TRUE(admin_) << error.toStdString();
    dbName_ = uniqueName("qv_ddl").toLower();
    // CREATE DATABASE can't run inside a transaction block, so it is sent alone, on the
    // administrator's first connection.
    ASSERT_TRUE(admin_->Exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(dbName_)).Ok());
    // In the keyword form a later dbname overrides an earlier one, so appending works even if the
    // given string already names a database.
    conninfo_ = server_ + QStringLiteral(" dbname=") + dbName_;
    conn_ = connect(conninfo_, {}, {}, &error);
    ASSERT_TRUE(conn_) << error.toStdString();
    // source_ was built from sourceConn_ while that was still null. The pointer is set before
    // anything here asks the translator for a name.
    sourceConn_ = conn_.get();
    // A fatal failure inside reset returns only from reset, but gtest sees it after SetUp and does
    // not run the test's body.
    reset();
  }
  // An empty database: the engine's schemas and dictionary only.
  void reset() {
    QStringList schemas;
    // The quotes keep the upper-case names as they are; PostgreSQL would fold them to lower case.
    for (const QString& s : engine::Catalog::Schemas()) schemas << u'"' + s + u'"';
    // One DROP for all the schemas, with CASCADE, so that objects depending on one another across
    // schemas don't block it. IF EXISTS lets the same code serve a new database, which has none of
    // them yet.
    ASSERT_TRUE(exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schemas.join(u','))).Ok());
    for (const QString& sql : engine::pg::DictionaryDdl()) ASSERT_TRUE(exec(sql).Ok()) << sql.toStdString();
    // The tables were dropped behind the catalog's back; what it read for an earlier case must not
    // answer for the next one.
    catalog_.Invalidate();
  }
  // The order matters. The test's own connection closes first, and the database goes before the
  // roles, because PostgreSQL refuses to drop a role that still has privileges on objects;
  // dropping the database removes those objects.
  void TearDown() override {
    conn_.reset();
    if (!admin_) return;
    // Sent from the administrator's other connection, as a session can't drop the database it is
    // in. FORCE ends sessions a failed test may have left open there.
    admin_->Exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(dbName_));
    // IF EXISTS because a test may have dropped its roles itself, or stopped before creating them.
    for (const QString& r : roles_) admin_->Exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(r));
  }

  // Without a connection the statement runs as the administrator in the test's database; the same
  // holds for the helpers below that take an optional connection.
  PgResult exec(const QString& sql, PgConnection* c = nullptr) { return (c ? c : conn_.get())->Exec(sql); }
  QString value(const QString& sql, PgConnection* c = nullptr) {
    PgResult r = exec(sql, c);
    EXPECT_TRUE(r.Ok()) << sql.toStdString() << ": " << r.Message().toStdString();
    return r.Ok() && r.Rows() ? r.Text(0, 0) : QStringLiteral("<none>");
  }

  // A user or role of this test (roles are the cluster's, not the database's).
  QString role(const char* prefix) {
    // Upper case, because the tests write these names unquoted in Oracle statements, where they
    // fold to upper case, and quoted in the server's SQL. The name is listed before the role
    // exists, so TearDown drops it even if the test stops halfway.
    roles_ << uniqueName(prefix).toUpper();
    return roles_.last();
  }

  // What the engine's DDL needs from outside: the connection, the schema for names written without
  // one (as in TRUNCATE TABLE T_A), and two callbacks that translate a default's expression or a
  // view's query. The callbacks hold this fixture, so the context must not outlive it.
  engine::pg::DdlContext context(PgConnection* c) {
    engine::pg::DdlContext ctx;
    ctx.conn = c->Raw();
    ctx.schema = QStringLiteral("KESTO");
    // The seven characters cut off are the length of "SELECT ": the translator gives a whole
    // query, while a DEFAULT clause takes the bare expression.
    ctx.expression = [this](const engine::sql::Expr& e) { return translator().Expression(e).sql.mid(7); };
    ctx.query = [this](const engine::sql::Select& q) {
      engine::sql::Stmt s;
      // The translator takes a whole statement, so the view's query is copied into one of its own.
      s.select = std::make_shared<engine::sql::Select>(q);
      // The translator's server dialect is not written yet: its table names
      // become the server's two-part ones here.
      QString sql = translator().Statement(s).sql;
      // Turns "KESTO.T_A", one quoted name with a dot in it, into "KESTO"."T_A", a schema and a
      // table. The schema part may hold letters and underscores only; the table part may also hold
      // digits.
      sql.replace(QRegularExpression(QStringLiteral("\"([A-Z_]+)\\.([A-Z_0-9]+)\"")), QStringLiteral("\"\\1\".\"\\2\""));
      // PostgreSQL has no ifnull function. The view case with NVL(NOME, '?') relies on this: its
      // row with a null NOME has to read back as "?".
      sql.replace(QStringLiteral("ifnull("), QStringLiteral("coalesce("));
      return sql;
    };
    return ctx;
  }
  // Built anew for each translation, over the fixture's shared catalog and source. It keeps their
  // addresses, so it must not outlive the fixture.
  engine::Translator translator() {
    engine::Translator::Context t;
    t.catalog = &catalog_;
    t.source = &source_;
    t.dialect = engine::Dialect::Postgres;
    t.schema = QStringLiteral("KESTO");
    return engine::Translator(t);
  }

  // The server's statements for one Oracle statement, without running them.
  QStringList statements(const QString& oracle, PgConnection* c = nullptr) {
    // Throws engine::OracleError when the engine refuses the statement; run turns that into a
    // code, while a direct caller has to expect the exception.
    return engine::pg::ServerDdl(*engine::sql::ParseSql(oracle), context(c ? c : conn_.get()));
  }
  // Runs one Oracle statement in one transaction: "" when it is done, else
  // the ORA- code of the engine's refusal or the server's SQLSTATE.
  QString run(const QString& oracle, PgConnection* c = nullptr) {
    PgConnection* on = c ? c : conn_.get();
    QStringList sql;
    // The engine's refusals come before BEGIN, so returning from the catch leaves no transaction
    // open.
    try {
      sql = statements(oracle, on);
    } catch (const engine::OracleError& e) {
      // The code is padded to five digits, as Oracle prints it: 942 becomes "ORA-00942".
      return QStringLiteral("ORA-%1").arg(e.Code(), 5, 10, QLatin1Char('0'));
    }
    // One Oracle statement may become several of the server's. The transaction makes them one: if
    // the second fails, the first is undone too, which the tests on half-done grants and private
    // tables check.
    exec(QStringLiteral("BEGIN"), on);
    for (const QString& s : sql) {
      PgResult r = exec(s, on);
      if (!r.Ok()) {
        exec(QStringLiteral("ROLLBACK"), on);
        // r still holds the failing statement's result after the ROLLBACK. The SQLSTATE comes
        // first, then a space and the message, so callers compare only the first five characters
        // or the first word.
        return r.SqlState() + u' ' + r.Message();
      }
    }
    exec(QStringLiteral("COMMIT"), on);
    // Only a committed statement changes what the catalog would read; after a rollback the earlier
    // contents still hold.
    catalog_.Invalidate();
    return {};
  }
  // Reads the server through a source of its own, bypassing catalog_, so the result is what the
  // server holds now. The key is the dotted name, such as KESTO.T_TYPES; temp asks for a private
  // table.
  std::vector<ColumnInfo> columns(const QString& key, bool temp = false) {
    PgConnection* c = conn_.get();
    engine::pg::PgCatalogSource src(c);
    return src.ReadColumns(key, temp);
  }
  // One line for a whole table, such as "ID NUMBER(10) NOT NULL, A NUMBER", so that a single
  // comparison covers names, order, types and nullability.
  static QString describe(const std::vector<ColumnInfo>& cols) {
    QStringList out;
    for (const auto& c : cols) out << c.name + u' ' + c.type + (c.notNull ? QStringLiteral(" NOT NULL") : QString());
    return out.join(QStringLiteral(", "));
  }

  // server_ is the administrator's string as given; conninfo_ is the same with the test's database
  // added, for the tests that open further connections or log in as another user.
  QString server_, conninfo_, dbName_;
  QStringList roles_;
  // Both log in as the administrator: admin_ stays outside the test's database so that it can drop
  // it, and conn_ works inside it.
  std::unique_ptr<PgConnection> admin_, conn_;
  engine::Catalog catalog_;
  // Has to stay declared before source_, whose initialiser uses it; members are initialised in the
  // order of their declaration.
  PgConnection* sourceConn_ = nullptr;
  engine::pg::PgCatalogSource source_{sourceConn_};
};

// Every type the engine's DDL takes, with its keys and defaults, read back as
// the file's catalog reads the same DDL (NUMBER(p,0) is NUMBER(p); FLOAT and
// DOUBLE PRECISION are NUMBER, LONG is CLOB, RAW is BLOB on the server; a key's
// columns are NOT NULL, as Oracle's are).
TEST_F(ServerDdl, ColumnTypesReadBack) {
  // The DDL mixes inline and table-level constraints and defaults of several kinds: a text with a
  // doubled quote, a negative number, SYSDATE and USER.
  const char* ddl =
      "CREATE TABLE KESTO.T_TYPES (ID NUMBER(10) NOT NULL, A NUMBER, B NUMBER(12,3), C NUMBER(5,0), D INTEGER, E FLOAT, "
      "F VARCHAR2(40) DEFAULT 'n''a', G NVARCHAR2(10), H CHAR(3), I CHAR, J DATE DEFAULT SYSDATE, K TIMESTAMP, L CLOB, "
      "M BLOB, N RAW(16), O BINARY_DOUBLE, P BINARY_FLOAT, Q LONG, R VARCHAR2(20 CHAR) DEFAULT USER, S NUMBER(1) DEFAULT -1, "
      "CONSTRAINT PK_T_TYPES PRIMARY KEY (ID), UNIQUE (F, H))";
  ASSERT_EQ(run(QString::fromLatin1(ddl)), QString());
  // Only the primary key's column reads back NOT NULL: F and H are in a UNIQUE constraint and stay
  // nullable. CHAR without a length becomes CHAR(1), and NVARCHAR2 reads back as VARCHAR2.
  EXPECT_EQ(describe(columns(QStringLiteral("KESTO.T_TYPES"))),
            QStringLiteral("ID NUMBER(10) NOT NULL, A NUMBER, B NUMBER(12,3), C NUMBER(5), D INTEGER, E NUMBER, F VARCHAR2(40), "
                           "G VARCHAR2(10), H CHAR(3), I CHAR(1), J DATE, K TIMESTAMP, L CLOB, M BLOB, N BLOB, O BINARY_DOUBLE, "
                           "P BINARY_FLOAT, Q CLOB, R VARCHAR2(20), S NUMBER(1)"));
  // The hidden ROWID numbers the rows; the defaults fill in.
  ASSERT_TRUE(exec(QStringLiteral("INSERT INTO \"KESTO\".\"T_TYPES\" (\"ID\", \"B\") VALUES (1, 24.3154), (2, 0.0005)")).Ok());
  // B has three decimals, so 24.3154 is stored as 24.315 and 0.0005 rounds up to 0.001. A null in
  // any part would make the row's whole text null and string_agg would leave it out, so each
  // default listed has to be filled in. "postgres" is the value of USER, so the administrator must
  // have that name.
  EXPECT_EQ(value(QStringLiteral("SELECT string_agg(\"ROWID\" || ':' || \"B\" || ':' || \"F\" || ':' || \"S\" || ':' || "
                                 "(\"J\" IS NOT NULL) || ':' || \"R\", ',' ORDER BY \"ID\") FROM \"KESTO\".\"T_TYPES\"")),
            QStringLiteral("1:24.315:n'a:-1:true:postgres,2:0.001:n'a:-1:true:postgres"));
  // 428C9 is the server's refusal of a value for a column it generates itself: a client can't
  // choose a ROWID.
  EXPECT_EQ(exec(QStringLiteral("INSERT INTO \"KESTO\".\"T_TYPES\" (\"ID\", \"ROWID\") VALUES (3, 3)")).SqlState(), QStringLiteral("428C9"));
  // ID 1 is already there, so the primary key refuses it with a unique violation.
  EXPECT_EQ(exec(QStringLiteral("INSERT INTO \"KESTO\".\"T_TYPES\" (\"ID\") VALUES (1)")).SqlState(), QStringLiteral("23505"));
  // C is NUMBER(5) and 100000 has six digits: out of range, not cut or rounded.
  EXPECT_EQ(exec(QStringLiteral("UPDATE \"KESTO\".\"T_TYPES\" SET \"C\" = 100000")).SqlState(), QStringLiteral("22003"));
  // F holds 40 characters; the 41st is refused, not dropped silently.
  EXPECT_EQ(exec(QStringLiteral("UPDATE \"KESTO\".\"T_TYPES\" SET \"F\" = repeat('x', 41)")).SqlState(), QStringLiteral("22001"));
}

// The conformance tables' DDL, with Oracle's answers; a failing statement
// leaves nothing of itself.
TEST_F(ServerDdl, OracleAnswers) {
  // One row of the table: setup brings the database to a state, sql is the statement under test,
  // and check with checked looks at what it left behind.
  struct Case {
    const char* name;
    // Oracle statements split at each semicolon, so a text in them can't contain one. Each has to
    // succeed, else the whole test stops.
    const char* setup;
    // Empty when the setup's own statement is what is tested; the check alone then decides.
    const char* sql;
    const char* expected;  // "" done, "ORA-nnnnn" refused by the engine, or the server's SQLSTATE
    const char* check;     // server SQL run after
    // The first cell of the last check query, or its SQLSTATE if that query is meant to fail.
    const char* checked;
  };
  // The sequence rows test the limits of number types. 9007199254740992 is 2^53, past which a
  // double can't tell neighbours apart, so the next value has to end in 3. 9223372036854775807 is
  // the largest 64-bit integer: the first nextval returns it and the second fails with 2200H. A
  // MAXVALUE of 28 digits doesn't fit 64 bits, yet the statement has to be accepted. With START 2,
  // MINVALUE 1, MAXVALUE 2 and CYCLE the values are 2, then 1.
  const Case cases[] = {
      {"duplicate object", "CREATE SEQUENCE KESTO.SQ_T", "CREATE SEQUENCE KESTO.SQ_T", "ORA-00955", "", ""},
      {"table over a sequence", "CREATE SEQUENCE KESTO.SQ_T", "CREATE TABLE KESTO.SQ_T (A NUMBER)", "ORA-00955", "", ""},
      {"duplicate column", "", "CREATE TABLE KESTO.T_DUP (A NUMBER PRIMARY KEY, A NUMBER)", "ORA-00957",
       "SELECT to_regclass('\"KESTO\".\"T_DUP\"') IS NULL", "t"},
      {"two primary keys", "", "CREATE TABLE KESTO.T_PK (A NUMBER PRIMARY KEY, B NUMBER, PRIMARY KEY (B))", "ORA-02260", "", ""},
      {"the hidden column's name", "", "CREATE TABLE KESTO.T_R (ROWID NUMBER)", "ORA-00904", "", ""},
      {"unknown type", "", "CREATE TABLE KESTO.T_X (A XMLTYPE)", "ORA-00902", "", ""},
      {"long name", "", "CREATE TABLE KESTO.T_AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA (A NUMBER)",
       "ORA-00972", "", ""},
      {"schema of nobody", "", "CREATE TABLE NOBODY.T (A NUMBER)", "ORA-01918", "", ""},
      {"table as select", "", "CREATE TABLE KESTO.T_S AS SELECT 1 A FROM DUAL", "ORA-03001", "", ""},
      {"integer column keeps every digit", "CREATE TABLE KESTO.T_I (N NUMBER(19))", "", "",
       "INSERT INTO \"KESTO\".\"T_I\" VALUES (9999999999999999); SELECT \"N\" FROM \"KESTO\".\"T_I\"", "9999999999999999"},
      {"view", "CREATE TABLE KESTO.T_A (ID NUMBER(10), NOME VARCHAR2(40))",
       "CREATE VIEW KESTO.V_A AS SELECT ID, NVL(NOME, '?') NOME FROM KESTO.T_A", "",
       "INSERT INTO \"KESTO\".\"T_A\" VALUES (3, NULL); SELECT \"NOME\" FROM \"KESTO\".\"V_A\" WHERE \"ID\" = 3", "?"},
      {"view replaced", "CREATE TABLE KESTO.T_A (ID NUMBER(10)); CREATE VIEW KESTO.V_A AS SELECT ID FROM KESTO.T_A",
       "CREATE OR REPLACE VIEW KESTO.V_A AS SELECT ID, ID D FROM KESTO.T_A", "",
       "SELECT count(*) FROM pg_attribute WHERE attrelid = '\"KESTO\".\"V_A\"'::regclass AND attnum > 0", "2"},
      {"view over a table's name", "CREATE TABLE KESTO.T_A (ID NUMBER(10))",
       "CREATE OR REPLACE VIEW KESTO.T_A AS SELECT 1 A FROM DUAL", "ORA-00955", "", ""},
      {"sequence past 2^53", "CREATE SEQUENCE KESTO.SQ_BIG START WITH 9007199254740992", "", "",
       "SELECT nextval('\"KESTO\".\"SQ_BIG\"') || ',' || nextval('\"KESTO\".\"SQ_BIG\"')", "9007199254740992,9007199254740993"},
      {"sequence at the top", "CREATE SEQUENCE KESTO.SQ_TOP START WITH 9223372036854775807", "", "",
       "SELECT nextval('\"KESTO\".\"SQ_TOP\"'); SELECT nextval('\"KESTO\".\"SQ_TOP\"')", "2200H"},
      {"descending sequence", "CREATE SEQUENCE KESTO.SQ_DESC INCREMENT BY -1", "", "",
       "SELECT nextval('\"KESTO\".\"SQ_DESC\"') || ',' || nextval('\"KESTO\".\"SQ_DESC\"')", "-1,-2"},
      {"sequence of 28 digits", "CREATE SEQUENCE KESTO.SQ_28 MAXVALUE 9999999999999999999999999999 NOCYCLE CACHE 20", "", "",
       "SELECT nextval('\"KESTO\".\"SQ_28\"')", "1"},
      {"sequence cycling", "CREATE SEQUENCE KESTO.SQ_C START WITH 2 MINVALUE 1 MAXVALUE 2 CYCLE", "", "",
       "SELECT nextval('\"KESTO\".\"SQ_C\"') || ',' || nextval('\"KESTO\".\"SQ_C\"')", "2,1"},
      {"sequence starting below its minimum", "", "CREATE SEQUENCE KESTO.SQ_M START WITH 1 MINVALUE 5", "ORA-04006", "", ""},
      {"index", "CREATE TABLE KESTO.T_A (ID NUMBER(10), N NUMBER)", "CREATE UNIQUE INDEX KESTO.IX_A ON KESTO.T_A (ID, N DESC)",
       "", "SELECT indexdef FROM pg_indexes WHERE indexname = 'IX_A'",
       "CREATE UNIQUE INDEX \"IX_A\" ON \"KESTO\".\"T_A\" USING btree (\"ID\", \"N\" DESC)"},
      {"index of a view", "CREATE TABLE KESTO.T_A (ID NUMBER(10)); CREATE VIEW KESTO.V_A AS SELECT ID FROM KESTO.T_A",
       "CREATE INDEX KESTO.IX_V ON KESTO.V_A (ID)", "ORA-00942", "", ""},
      {"index in another schema", "CREATE TABLE KESTO.T_A (ID NUMBER(10))", "CREATE INDEX KESTO_VEN.IX_A ON KESTO.T_A (ID)",
       "ORA-03001", "", ""},
      {"drop table", "CREATE TABLE KESTO.T_A (ID NUMBER(10))", "DROP TABLE KESTO.T_A", "",
       "SELECT to_regclass('\"KESTO\".\"T_A\"') IS NULL", "t"},
      {"drop missing table", "", "DROP TABLE KESTO.T_NONE", "ORA-00942", "", ""},
      {"drop a view as a table", "CREATE TABLE KESTO.T_A (ID NUMBER(10)); CREATE VIEW KESTO.V_A AS SELECT ID FROM KESTO.T_A",
       "DROP TABLE KESTO.V_A", "ORA-00942", "", ""},
      {"drop missing sequence", "", "DROP SEQUENCE KESTO.SQ_NONE", "ORA-02289", "", ""},
      {"drop missing index", "", "DROP INDEX KESTO.IX_NONE", "ORA-01418", "", ""},
      {"drop a key's index", "CREATE TABLE KESTO.T_A (ID NUMBER(10) PRIMARY KEY)", "DROP INDEX KESTO.PK_T_A", "ORA-02429", "", ""},
      {"drop synonym", "", "DROP SYNONYM KESTO.S_NONE", "", "", ""},
      {"truncate", "CREATE TABLE KESTO.T_A (ID NUMBER(10)); INSERT INTO KESTO.T_A VALUES (1)", "TRUNCATE TABLE T_A", "",
       "SELECT count(*) FROM \"KESTO\".\"T_A\"", "0"},
      {"truncate a view", "CREATE TABLE KESTO.T_A (ID NUMBER(10)); CREATE VIEW KESTO.V_A AS SELECT ID FROM KESTO.T_A",
       "TRUNCATE TABLE KESTO.V_A", "ORA-00942", "", ""},
      {"add columns", "CREATE TABLE KESTO.T_A (ID NUMBER(10)); INSERT INTO KESTO.T_A VALUES (1)",
       "ALTER TABLE KESTO.T_A ADD (B VARCHAR2(5) DEFAULT 'x' NOT NULL, C DATE)", "",
       "SELECT \"B\" || coalesce(\"C\"::text, '-') FROM \"KESTO\".\"T_A\"", "x-"},
      {"add a mandatory column to rows", "CREATE TABLE KESTO.T_A (ID NUMBER(10)); INSERT INTO KESTO.T_A VALUES (1)",
       "ALTER TABLE KESTO.T_A ADD B NUMBER NOT NULL", "ORA-01758", "", ""},
      {"add a mandatory column to no rows", "CREATE TABLE KESTO.T_A (ID NUMBER(10))", "ALTER TABLE KESTO.T_A ADD B NUMBER NOT NULL",
       "", "", ""},
      {"add a column twice", "CREATE TABLE KESTO.T_A (ID NUMBER(10))", "ALTER TABLE KESTO.T_A ADD ID NUMBER", "ORA-01430", "", ""},
      {"comment", "CREATE TABLE KESTO.T_A (ID NUMBER(10))", "COMMENT ON TABLE KESTO.T_A IS 'it''s \\ here'", "",
       "SELECT obj_description('\"KESTO\".\"T_A\"'::regclass)", "it's \\ here"},
      {"comment on a column", "CREATE TABLE KESTO.T_A (ID NUMBER(10))", "COMMENT ON COLUMN KESTO.T_A.ID IS 'key'", "",
       "SELECT col_description('\"KESTO\".\"T_A\"'::regclass, 1)", "key"},
      {"comment on a missing column", "CREATE TABLE KESTO.T_A (ID NUMBER(10))", "COMMENT ON COLUMN KESTO.T_A.NONE IS 'key'",
       "ORA-00904", "", ""},
      {"synonym", "", "CREATE PUBLIC SYNONYM X FOR KESTO.T_A", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse names such as KESTO.T_A, so each one has to start from empty schemas.
    reset();
    for (const QString& st : QString::fromUtf8(c.setup).split(u';', Qt::SkipEmptyParts)) {
      const QString oracle = st.trimmed();
      if (oracle.startsWith(QLatin1String("INSERT"))) {
        // Rows through the server's own SQL (DML is not this part's).
        QString sql = oracle;
        // Unquoted names would fold to lower case on the server, so KESTO.T_A is rewritten as
        // "KESTO"."T_A".
        sql.replace(QRegularExpression(QStringLiteral("\\b(KESTO)\\.([A-Z_]+)")), QStringLiteral("\"\\1\".\"\\2\""));
        ASSERT_TRUE(exec(sql).Ok()) << sql.toStdString();
      } else {
        ASSERT_EQ(run(oracle), QString()) << oracle.toStdString();
      }
    }
    const QString sql = QString::fromUtf8(c.sql);
    // Keeps the part before the first space: the SQLSTATE without its message. An ORA- code and
    // the empty text of success pass through unchanged.
    if (!sql.isEmpty()) { EXPECT_EQ(run(sql).section(u' ', 0, 0), QString::fromUtf8(c.expected)); }
    if (!*c.check) continue;
    const QStringList checks = QString::fromUtf8(c.check).split(QStringLiteral("; "));
    // All but the last check only prepare, such as the INSERT before a SELECT or the first of two
    // nextval calls, and have to succeed. Each is sent separately, so the last one's result is its
    // own.
    for (int i = 0; i + 1 < checks.size(); ++i) ASSERT_TRUE(exec(checks[i]).Ok()) << checks[i].toStdString();
    PgResult r = exec(checks.last());
    EXPECT_EQ(r.Ok() ? r.Text(0, 0) : r.SqlState(), QString::fromUtf8(c.checked));
  }
}

// The ERP's own schema on the server, read back as the file's catalog reads
// the same scripts: every table's and view's columns with their Oracle types,
// the sequences and the private tables.
TEST_F(ServerDdl, ErpSchemaReadsAsOnTheFile) {
  QDir dir(testsupport::SourceDir() + QStringLiteral("/erpdb/schema"));
  QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
  files.removeAll(QStringLiteral("kesto.sql"));
  // kesto.sql is moved to the front so that it runs before the other scripts, which keep the order
  // of their names.
  files.prepend(QStringLiteral("kesto.sql"));
  int count = 0;
  for (const QString& name : files) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    for (const auto& s : engine::SplitScript(QString::fromUtf8(f.readAll()))) {
      if (s.text.trimmed().isEmpty()) continue;
      // Each statement commits on its own, so later ones can build on it. The first failure stops
      // the test, naming the script and the line, since what follows might depend on the missing
      // object.
      ASSERT_EQ(run(s.text), QString()) << name.toStdString() << ":" << s.line << ": " << s.text.toStdString();
      ++count;
    }
  }
  // Guards against a vacuous success: with a missing or empty script folder, little or nothing
  // would have been created.
  EXPECT_GT(count, 200);

  testsupport::ErpTestDatabase erp;
  sqlite3* file = nullptr;
  ASSERT_EQ(sqlite3_open_v2(erp.FileName().toUtf8().constData(), &file, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Both sources offer the same ReadObjects and ReadColumns, one over the SQLite file and one over
  // the server, so their answers can be compared directly.
  engine::SqliteCatalogSource fileSource(file);
  QHash<QString, int> fileObjects, serverObjects;
  std::vector<std::pair<QString, QString>> fileTemps, serverTemps;
  QStringList fileSequences, serverSequences;
  fileSource.ReadObjects(fileObjects, fileTemps, fileSequences);
  PgConnection* c = conn_.get();
  engine::pg::PgCatalogSource serverSource(c);
  serverSource.ReadObjects(serverObjects, serverTemps, serverSequences);

  // Each storage's own dictionary (SYS.*) is not the schema's.
  for (QHash<QString, int>* objects : {&fileObjects, &serverObjects})
    for (auto it = objects->begin(); it != objects->end();) {
      // erase already gives the next position, so the iterator is advanced only when nothing was
      // removed.
      if (it.key().startsWith(QLatin1String("SYS."))) it = objects->erase(it);
      else ++it;
    }
  // Two storages need not list their objects in the same order; sorting leaves only real
  // differences.
  fileSequences.sort();
  serverSequences.sort();
  EXPECT_EQ(serverSequences, fileSequences);
  QStringList fileTempNames, serverTempNames;
  // Private tables are compared by name here. The second half of the pair is the table's kept DDL,
  // which is used further down.
  for (const auto& t : fileTemps) fileTempNames << t.first;
  for (const auto& t : serverTemps) serverTempNames << t.first;
  fileTempNames.sort();
  serverTempNames.sort();
  EXPECT_EQ(serverTempNames, fileTempNames);
  // Private tables are taken out of both sets, as the loop below reads each key as a permanent
  // table or view. Removing a key that isn't there does nothing.
  for (const auto& t : fileTemps) fileObjects.remove(t.first);
  for (const auto& t : serverTemps) serverObjects.remove(t.first);
  QStringList fileKeys = fileObjects.keys(), serverKeys = serverObjects.keys();
  fileKeys.sort();
  serverKeys.sort();
  // Fatal, because the loop walks the file's keys and asks the server for each of them.
  ASSERT_EQ(serverKeys, fileKeys);

  // The text of a type as both catalogs would write it.
  auto normal = [](const ColumnInfo& c) {
    QString t = c.type;
    // NUMBER(10,0) becomes NUMBER(10), while NUMBER(12,3) stays as it is: only a scale of exactly
    // zero is dropped.
    t.replace(QRegularExpression(QStringLiteral("^NUMBER\\((\\d+),0\\)$")), QStringLiteral("NUMBER(\\1)"));
    return c.name + u' ' + t;
  };
  for (const QString& key : fileKeys) {
    SCOPED_TRACE(key.toStdString());
    const bool view = fileObjects.value(key) == 2;
    std::vector<ColumnInfo> fc = fileSource.ReadColumns(key, false), sc = serverSource.ReadColumns(key, false);
    // Has to stop the test on a difference, since the loop below uses one index for both lists.
    ASSERT_EQ(sc.size(), fc.size());
    for (size_t i = 0; i < fc.size(); ++i) {
      EXPECT_EQ(normal(sc[i]), normal(fc[i]));
      EXPECT_EQ(int(sc[i].kind), int(fc[i].kind)) << fc[i].name.toStdString();
      EXPECT_EQ(sc[i].size, fc[i].size) << fc[i].name.toStdString();
      EXPECT_EQ(sc[i].precision, fc[i].precision) << fc[i].name.toStdString();
      EXPECT_EQ(sc[i].scale, fc[i].scale) << fc[i].name.toStdString();
      // Checked in one direction only: the server may have NOT NULL where the file doesn't, but
      // must not lose one. Views are left out, as PostgreSQL doesn't carry a table's NOT NULL over
      // to a view's columns.
      if (!view && fc[i].notNull) { EXPECT_TRUE(sc[i].notNull) << fc[i].name.toStdString(); }
    }
  }
  // fileSource reads through this handle, so it is closed only after the last comparison.
  sqlite3_close(file);

  // A private table's columns: from its kept DDL on a connection without a
  // copy, as from the copy.
  const QString temp = QStringLiteral("KESTO.CLAUSULA_IN");
  // Temporary tables belong to a session, so this new connection has no copy of CLAUSULA_IN yet
  // and its columns can come only from the dictionary.
  auto other = connect(conninfo_);
  ASSERT_TRUE(other);
  PgConnection* o = other.get();
  engine::pg::PgCatalogSource otherSource(o);
  const std::vector<ColumnInfo> fromKept = otherSource.ReadColumns(temp, true);
  EXPECT_EQ(describe(fromKept), QStringLiteral("CHAVE INTEGER NOT NULL, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000)"));
  for (const auto& t : serverTemps)
    if (t.first == temp) { ASSERT_TRUE(other->Exec(engine::pg::TempTableDdl(t.first, t.second)).Ok()); }
  // The same call, now that the connection has its copy, must give the same columns.
  EXPECT_EQ(describe(otherSource.ReadColumns(temp, true)), describe(fromKept));
  // In the session's temporary schema the table and its index keep the Oracle schema inside their
  // names: "KESTO.CLAUSULA_IN" is one name with a dot, not a schema and a table.
  EXPECT_EQ(value(QStringLiteral("SELECT indexname FROM pg_indexes WHERE tablename = 'KESTO.CLAUSULA_IN'"), o),
            QStringLiteral("KESTO.IX_CLAUSULA_IN_CHAVE"));
}

// A global temporary table: its Oracle DDL kept in the dictionary; each
// connection its own rows, kept over commits or not as declared; dropped for all.
TEST_F(ServerDdl, PrivateTables) {
  // The semicolon inside the default is deliberate: the kept DDL also separates its statements
  // with semicolons, and this one must not end a statement.
  ASSERT_EQ(run(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE KESTO.G_KEEP (K NUMBER(5) PRIMARY KEY, V VARCHAR2(10) DEFAULT 'a;b') "
                               "ON COMMIT PRESERVE ROWS")),
            QString());
  // No ON COMMIT clause: Oracle's default then applies, and the rows go at each commit.
  ASSERT_EQ(run(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE KESTO.G_TX (K NUMBER(5))")), QString());
  // An index on a private table has to reach every connection's copy, so it is added to the
  // table's kept DDL.
  ASSERT_EQ(run(QStringLiteral("CREATE INDEX KESTO.IX_G_KEEP ON KESTO.G_KEEP (V)")), QString());
  EXPECT_EQ(run(QStringLiteral("CREATE INDEX KESTO.IX_G_KEEP ON KESTO.G_KEEP (K)")), QStringLiteral("ORA-00955"));
  // A permanent table can't take a private table's name, even though no connection has a copy of
  // it at this point.
  EXPECT_EQ(run(QStringLiteral("CREATE TABLE KESTO.G_TX (K NUMBER)")), QStringLiteral("ORA-00955"));
  // The kept text is written anew, not copied from the input: names are quoted, the key column has
  // gained NOT NULL, and the index follows after a semicolon and a line break.
  EXPECT_EQ(value(QStringLiteral("SELECT \"DDL\" FROM \"SYS\".\"TEMP_TABLES\" WHERE \"NAME\" = 'KESTO.G_KEEP'")),
            QStringLiteral("CREATE GLOBAL TEMPORARY TABLE \"KESTO\".\"G_KEEP\" (\"K\" NUMBER(5) NOT NULL PRIMARY KEY, "
                           "\"V\" VARCHAR2(10) DEFAULT 'a;b') ON COMMIT PRESERVE ROWS;\n"
                           "CREATE INDEX \"KESTO\".\"IX_G_KEEP\" ON \"KESTO\".\"G_KEEP\" (\"V\")"));

  // Two connections, each with its own copy.
  auto a = connect(conninfo_), b = connect(conninfo_);
  ASSERT_TRUE(a && b);
  for (PgConnection* c : {a.get(), b.get()}) {
    PgResult kept = c->Exec(QStringLiteral("SELECT \"NAME\", \"DDL\" FROM \"SYS\".\"TEMP_TABLES\""));
    ASSERT_EQ(kept.Rows(), 2);
    for (int i = 0; i < kept.Rows(); ++i) {
      const QString sql = engine::pg::TempTableDdl(kept.Text(i, 0), kept.Text(i, 1));
      ASSERT_TRUE(c->Exec(sql).Ok()) << sql.toStdString();
      // The same text has to succeed again on a connection that already has its copy.
      ASSERT_TRUE(c->Exec(sql).Ok()) << "made again: " << sql.toStdString();
    }
  }
  ASSERT_TRUE(a->Exec(QStringLiteral("INSERT INTO pg_temp.\"KESTO.G_KEEP\" (\"K\") VALUES (1)")).Ok());
  ASSERT_TRUE(a->Exec(QStringLiteral("BEGIN; INSERT INTO pg_temp.\"KESTO.G_TX\" VALUES (1); COMMIT")).Ok());
  // The default "a;b" followed by the row count 1: the semicolon survived the way through the
  // dictionary, and the row outlived its own commit.
  EXPECT_EQ(value(QStringLiteral("SELECT \"V\" || count(*) OVER () FROM pg_temp.\"KESTO.G_KEEP\""), a.get()), QStringLiteral("a;b1"));
  // The row was inserted and committed, and the commit emptied the table.
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM pg_temp.\"KESTO.G_TX\""), a.get()), QStringLiteral("0"));
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM pg_temp.\"KESTO.G_KEEP\""), b.get()), QStringLiteral("0"));
  // The primary key is part of the copy too, so a second K of 1 is refused.
  EXPECT_EQ(a->Exec(QStringLiteral("INSERT INTO pg_temp.\"KESTO.G_KEEP\" (\"K\") VALUES (1)")).SqlState(), QStringLiteral("23505"));

  // TRUNCATE empties the connection's own copy only.
  ASSERT_TRUE(b->Exec(QStringLiteral("INSERT INTO pg_temp.\"KESTO.G_KEEP\" (\"K\") VALUES (2)")).Ok());
  // Runs on a's connection, because only that session can reach its own copy; b's row has to
  // survive.
  EXPECT_EQ(run(QStringLiteral("TRUNCATE TABLE KESTO.G_KEEP"), a.get()), QString());
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM pg_temp.\"KESTO.G_KEEP\""), a.get()), QStringLiteral("0"));
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM pg_temp.\"KESTO.G_KEEP\""), b.get()), QStringLiteral("1"));

  // A failing statement leaves nothing: its definition is not kept.
  EXPECT_EQ(run(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE KESTO.G_BAD (K NUMBER, UNIQUE (NONE))")).left(5), QStringLiteral("42703"));
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM \"SYS\".\"TEMP_TABLES\"")), QStringLiteral("2"));

  EXPECT_EQ(run(QStringLiteral("DROP TABLE KESTO.G_KEEP"), a.get()), QString());
  // The definition of G_KEEP is gone from the shared dictionary and G_TX's remains, so a
  // connection opened from now on would make only G_TX.
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM \"SYS\".\"TEMP_TABLES\"")), QStringLiteral("1"));
  EXPECT_EQ(value(QStringLiteral("SELECT to_regclass('pg_temp.\"KESTO.G_KEEP\"') IS NULL"), a.get()), QStringLiteral("t"));
}

// Users, roles and grants are the server's: what a user was not granted the
// server itself refuses (42501), to the engine and to any other client; the
// password never reaches the server's text or its log.
TEST_F(ServerDdl, UsersRolesAndGrants) {
  // The password contains an apostrophe, so it also tests the quoting on its way from the Oracle
  // text to the login.
  const QString user = role("QV_U"), other = role("QV_O"), reader = role("QV_R"), secret = QStringLiteral("S3cret-pass'word");
  ASSERT_EQ(run(QStringLiteral("CREATE TABLE KESTO.T_G (ID NUMBER(10), NOME VARCHAR2(20))")), QString());
  ASSERT_EQ(run(QStringLiteral("CREATE SEQUENCE KESTO.SQ_G")), QString());
  ASSERT_TRUE(exec(QStringLiteral("INSERT INTO \"KESTO\".\"T_G\" VALUES (1, 'um')")).Ok());

  // Statements logged as the server runs them.
  ASSERT_TRUE(exec(QStringLiteral("SET log_statement = 'all'")).Ok());
  const QString create = QStringLiteral("CREATE USER %1 IDENTIFIED BY \"%2\"").arg(user, secret);
  // Translated without being run, to look at the exact text that would be sent.
  const QStringList sql = statements(create);
  ASSERT_EQ(sql.size(), 1);
  EXPECT_FALSE(sql[0].contains(secret)) << sql[0].toStdString();
  // The statement carries a SCRAM verifier computed on this side. The server stores it as it is
  // and can check later logins without having seen the password.
  EXPECT_TRUE(sql[0].contains(QLatin1String("SCRAM-SHA-256$"))) << sql[0].toStdString();
  ASSERT_EQ(run(create), QString());
  // PostgreSQL keeps users and roles in one set of names, so a user's name is taken for both;
  // Oracle has a separate code for each statement.
  EXPECT_EQ(run(QStringLiteral("CREATE USER %1 IDENTIFIED BY x").arg(user)), QStringLiteral("ORA-01920"));
  EXPECT_EQ(run(QStringLiteral("CREATE ROLE %1").arg(user)), QStringLiteral("ORA-01921"));
  ASSERT_EQ(run(QStringLiteral("CREATE ROLE %1 IDENTIFIED BY \"%2\"").arg(reader, secret)), QString());
  EXPECT_TRUE(value(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = '%1'").arg(reader)).startsWith(QLatin1String("SCRAM-SHA-256$")));
  // An Oracle role becomes a server role without the right to log in, even when it has a password.
  EXPECT_EQ(value(QStringLiteral("SELECT rolcanlogin FROM pg_roles WHERE rolname = '%1'").arg(reader)), QStringLiteral("f"));

  // The user logs in with its password, not with another.
  QString error;
  auto as = connect(conninfo_, user, secret, &error);
  ASSERT_TRUE(as) << error.toStdString();
  // Needs a server that asks these users for a password; under trust authentication any password
  // would be let in.
  EXPECT_FALSE(connect(conninfo_, user, QStringLiteral("wrong")));

  // Nothing granted: refused by the server, also the engine's DDL.
  EXPECT_EQ(exec(QStringLiteral("SELECT * FROM \"KESTO\".\"T_G\""), as.get()).SqlState(), QStringLiteral("42501"));
  // The engine itself refuses this one before anything is sent, hence the ORA- code; the CREATE
  // TABLE after it gets as far as the server and comes back with the server's own code.
  EXPECT_EQ(run(QStringLiteral("CREATE USER %1 IDENTIFIED BY y").arg(other), as.get()), QStringLiteral("ORA-01031"));
  EXPECT_EQ(run(QStringLiteral("CREATE TABLE KESTO.T_MINE (A NUMBER)"), as.get()).left(5), QStringLiteral("42501"));

  // Read through a role: SELECT yes, INSERT no; the sequence's NEXTVAL with SELECT.
  ASSERT_EQ(run(QStringLiteral("GRANT SELECT ON KESTO.T_G TO %1").arg(reader)), QString());
  ASSERT_EQ(run(QStringLiteral("GRANT SELECT ON KESTO.SQ_G TO %1").arg(reader)), QString());
  // A role and a system privilege in one GRANT. The user's open session gains the role's
  // privileges at once, without a new login.
  ASSERT_EQ(run(QStringLiteral("GRANT %1, CREATE SESSION TO %2").arg(reader, user)), QString());
  EXPECT_EQ(value(QStringLiteral("SELECT \"NOME\" FROM \"KESTO\".\"T_G\""), as.get()), QStringLiteral("um"));
  EXPECT_EQ(value(QStringLiteral("SELECT nextval('\"KESTO\".\"SQ_G\"')"), as.get()), QStringLiteral("1"));
  EXPECT_EQ(exec(QStringLiteral("INSERT INTO \"KESTO\".\"T_G\" VALUES (2, 'dois')"), as.get()).SqlState(), QStringLiteral("42501"));
  // Column privileges, and several grantees at once.
  ASSERT_EQ(run(QStringLiteral("GRANT UPDATE (NOME) ON KESTO.T_G TO %1, PUBLIC").arg(user)), QString());
  EXPECT_TRUE(exec(QStringLiteral("UPDATE \"KESTO\".\"T_G\" SET \"NOME\" = 'one'"), as.get()).Ok());
  // The grant names NOME only, so a change to ID in the same table is still refused.
  EXPECT_EQ(exec(QStringLiteral("UPDATE \"KESTO\".\"T_G\" SET \"ID\" = 5"), as.get()).SqlState(), QStringLiteral("42501"));
  ASSERT_EQ(run(QStringLiteral("REVOKE UPDATE (NOME) ON KESTO.T_G FROM %1, PUBLIC").arg(user)), QString());
  EXPECT_EQ(exec(QStringLiteral("UPDATE \"KESTO\".\"T_G\" SET \"NOME\" = 'um'"), as.get()).SqlState(), QStringLiteral("42501"));

  EXPECT_EQ(run(QStringLiteral("GRANT SELECT ON KESTO.T_NONE TO %1").arg(user)), QStringLiteral("ORA-00942"));
  EXPECT_EQ(run(QStringLiteral("GRANT SELECT ON KESTO.T_G TO NOBODY_%1").arg(user)), QStringLiteral("ORA-01917"));
  // INSERT means nothing for a sequence, which has a code of its own.
  EXPECT_EQ(run(QStringLiteral("GRANT INSERT ON KESTO.SQ_G TO %1").arg(user)), QStringLiteral("ORA-02205"));
  // The grantee exists, but the name granted is a user and not a role, so it counts as a missing
  // role.
  EXPECT_EQ(run(QStringLiteral("GRANT %1 TO %2").arg(user, reader)), QStringLiteral("ORA-01919"));
  // A grant that fails halfway leaves nothing (not even the schema's USAGE).
  ASSERT_EQ(run(QStringLiteral("CREATE ROLE %1").arg(other)), QString());
  EXPECT_EQ(run(QStringLiteral("GRANT UPDATE (NONE) ON KESTO.T_G TO %1").arg(other)).left(5), QStringLiteral("42703"));
  // aclexplode gives one row for each privilege on the schema, so a count of zero shows that the
  // rollback also took the USAGE granted before the failing statement. The quotes inside the
  // regrole text keep the name in upper case.
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM pg_namespace, aclexplode(nspacl) a WHERE nspname = 'KESTO' "
                                 "AND a.grantee = '\"%1\"'::regrole").arg(other)),
            QStringLiteral("0"));

  // A role taken away takes its grants; a new password replaces the old.
  ASSERT_EQ(run(QStringLiteral("REVOKE %1 FROM %2").arg(reader, user)), QString());
  EXPECT_EQ(exec(QStringLiteral("SELECT * FROM \"KESTO\".\"T_G\""), as.get()).SqlState(), QStringLiteral("42501"));
  const QString renewed = QStringLiteral("An0ther-secret");
  // Run on the user's own connection: changing one's own password needs no administrator.
  ASSERT_EQ(run(QStringLiteral("ALTER USER %1 IDENTIFIED BY \"%2\"").arg(user, renewed), as.get()), QString());
  // A password is checked at login, so it takes new connections to show that the old one stopped
  // working; the session already open is not affected.
  EXPECT_FALSE(connect(conninfo_, user, secret));
  EXPECT_TRUE(connect(conninfo_, user, renewed));
  EXPECT_EQ(run(QStringLiteral("ALTER USER NOBODY_%1 IDENTIFIED BY x").arg(user)), QStringLiteral("ORA-01918"));
  as.reset();

  // The passwords are in no statement the server logged.
  exec(QStringLiteral("SELECT pg_sleep(0.2)"));
  // Expects the log beside the data directory, under the name server.log. Reading a file of the
  // server needs the administrator's rights.
  const QString log = value(QStringLiteral("SELECT pg_read_file(current_setting('data_directory') || '/../server.log')"), admin_.get());
  // Comes first because it gives the next two checks their meaning: in an empty or wrong log the
  // passwords would be absent too.
  EXPECT_TRUE(log.contains(QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD").arg(user))) << "the statements are logged";
  EXPECT_FALSE(log.contains(secret));
  EXPECT_FALSE(log.contains(renewed));

  // Dropped with the privileges given to them; names of nobody refused.
  ASSERT_EQ(run(QStringLiteral("GRANT SELECT ON KESTO.T_G TO %1").arg(user)), QString());
  // The two kinds are not interchangeable: a user is no role to DROP ROLE, and a role is no user
  // to DROP USER, although the server keeps both in one list.
  EXPECT_EQ(run(QStringLiteral("DROP ROLE %1").arg(user)), QStringLiteral("ORA-01919"));
  EXPECT_EQ(run(QStringLiteral("DROP USER %1").arg(reader)), QStringLiteral("ORA-01918"));
  EXPECT_EQ(run(QStringLiteral("DROP USER %1").arg(user)), QString());
  // The reader still has SELECT on the table and on the sequence, so its privileges have to be
  // cleared as well.
  EXPECT_EQ(run(QStringLiteral("DROP ROLE %1").arg(reader)), QString());
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname IN ('%1', '%2')").arg(user, reader)), QStringLiteral("0"));
}

}  // namespace
