// The server session on a real PostgreSQL server: binds and values, Oracle's
// transactions and errors, connections writing side by side, lock waits, a
// client killed mid-transaction and a session the server ends.
//
// The server is CTest's private cluster (QV_PG_SERVER); each test makes a
// database of its own and drops it after.
// Statements here are the server's own SQL run through the session core
// (RunPrepared), as the translator hands them over, so that the session is
// tried whatever the translator's output is; the front end's own path is the
// last test's.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <latch>
#include <thread>

#include "platform/data/DBTables.h"
#include "platform/engine/EngineImpl.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/engine/pg/PgDatabase.h"
#include "platform/engine/pg/PgSession.h"
#include "platform/rtl/DateUtils.h"
#include "support/PgTestServer.h"

using engine::Binds;
using engine::ColumnKind;
using engine::OracleError;
using engine::Result;
using engine::Session;

namespace {

QString serverConnInfo() { return testsupport::PgServer().conninfo; }

// A database of its own on the test server, built as Initialize builds one
// (schemas, dictionary, function library), with a login role CLERK_<name>
// (password "clerk-pw") that may use KESTO; dropped after.
class ServerDatabase {
 public:
  ServerDatabase() {
    if (!base_.Ok()) throw std::runtime_error(base_.Error().toStdString());
    conninfo = base_.ConnectionString();
    QString error;
    sql = engine::pg::PgConnection::Connect(conninfo, QString(), QString(), &error);
    if (!sql) throw std::runtime_error("cannot reach the test database: " + error.toStdString());
    mustRun(*sql, QStringLiteral("SET client_min_messages = warning"));
    admin_ = engine::pg::PgConnection::Connect(serverConnInfo(), QString(), QString(), &error);
    if (!admin_) throw std::runtime_error("cannot reach the test server: " + error.toStdString());
    mustRun(*admin_, QStringLiteral("SET client_min_messages = warning"));
    db = engine::Database::Open(conninfo, true);
    engine::pg::PrepareServerDatabase(*db);
    // Roles belong to the whole server: named after the database.
    clerk = QStringLiteral("CLERK_") + base_.Name().toUpper();
    mustRun(*sql, QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD 'clerk-pw'; GRANT USAGE ON SCHEMA \"KESTO\" TO \"%1\"")
                      .arg(clerk));
  }
  ~ServerDatabase() {
    db.reset();
    sql.reset();
    base_.Drop();
    admin_->Exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"; DROP ROLE IF EXISTS \"%1_ROLE\"").arg(clerk));
  }
  static void mustRun(engine::pg::PgConnection& c, const QString& text) {
    engine::pg::PgResult r = c.Exec(text);
    if (!r.Ok()) throw std::runtime_error((text + QStringLiteral(": ") + r.Message()).toStdString());
  }
  // The test's own set-up, as the administrator.
  void Run(const QString& text) { mustRun(*sql, text); }
  // Ends a server process as the administrator would.
  void Terminate(int pid) { Run(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid)); }

  QString conninfo;
  QString clerk;
  std::unique_ptr<engine::pg::PgConnection> sql;
  std::shared_ptr<engine::Database> db;

 private:
  testsupport::PgTestDatabase base_;
  std::unique_ptr<engine::pg::PgConnection> admin_;  // on the server's own database, for its roles
};

class ServerSession : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_PG_SERVER();
    server = std::make_unique<ServerDatabase>();
  }
  void TearDown() override { server.reset(); }

  std::shared_ptr<Session> Admin() { return server->db->ConnectInternal(); }
  std::shared_ptr<Session> Clerk() { return server->db->Connect(server->clerk, QStringLiteral("clerk-pw")); }

  std::unique_ptr<ServerDatabase> server;
};

// Runs the server's SQL on a session as a translated statement: its binds
// are $1.. in the order given (SYSDATE's and USER's by their parameter
// names), `target` what it writes or locks.
Result RunSql(Session& s, const QString& serverSql, const Binds& binds = {}, const QString& target = QString(),
           bool packed = false) {
  auto& core = dynamic_cast<engine::SessionCore&>(s);
  engine::Prepared p;
  p.tr.sql = serverSql;
  for (const auto& b : binds) p.tr.params << b.name;
  const QString head = serverSql.trimmed().section(u' ', 0, 0).toUpper();
  p.tr.dml = head == u"INSERT" || head == u"UPDATE" || head == u"DELETE";
  p.tr.query = !p.tr.dml;
  p.tr.forUpdate = serverSql.contains(QLatin1String("FOR UPDATE"));
  p.tr.target = target;
  Result r;
  core.RunPrepared(
      p,
      [&](const QString& name) {
        for (const auto& b : binds)
          if (b.name == name) return b.value;
        return Variant::Null();
      },
      r, packed);
  return r;
}

QStringList Ids(Session& s, const QString& table) {
  QStringList out;
  for (const auto& row : RunSql(s, QStringLiteral("SELECT \"ID\" FROM %1 ORDER BY 1").arg(table)).rows) out << row[0].AsString();
  return out;
}

// The Oracle error code a call raises (0 when it raises none), its message in `message`.
template <typename F>
int CodeOf(F&& f, QString* message = nullptr) {
  try {
    f();
  } catch (const OracleError& e) {
    if (message) *message = e.Message();
    return e.Code();
  }
  return 0;
}

TEST_F(ServerSession, BindsOfEveryKindGoInAndValuesComeBackAsTheFileGivesThem) {
  server->Run(QStringLiteral(
      "CREATE TABLE \"KESTO\".\"T_VAL\" (\"ID\" numeric(9,0) PRIMARY KEY, \"N\" numeric(12,3), \"F\" numeric, "
      "\"S\" varchar(20), \"D\" timestamp(0), \"B\" bytea, \"C\" text, \"X\" float8)"));
  auto s = Admin();
  const TDateTime when = ComposeDateTime(EncodeDate(2026, 3, 14), EncodeTime(15, 9, 26, 0));
  const QByteArray bytes("\x00\x01\xfe\xff zpl", 8);
  const QString insert = QStringLiteral("INSERT INTO \"KESTO\".\"T_VAL\" VALUES ($1, $2, $3, $4, $5, $6, $7, $8)");
  EXPECT_EQ(RunSql(*s, insert,
                {{QStringLiteral("1"), Variant(std::int64_t(1))}, {QStringLiteral("2"), Variant(12.5)},
                 {QStringLiteral("3"), Variant(0.1)}, {QStringLiteral("4"), Variant(QStringLiteral("ação"))},
                 {QStringLiteral("5"), Variant::FromDate(when)}, {QStringLiteral("6"), Variant::FromBytes(bytes)},
                 {QStringLiteral("7"), Variant(QStringLiteral("memo"))}, {QStringLiteral("8"), Variant(2.5)}})
                .rowsAffected,
            1);
  // '' is NULL, as on Oracle; a whole number in a NUMBER column; an integer
  // past a double's exact range.
  RunSql(*s, insert,
      {{QStringLiteral("1"), Variant(std::int64_t(2))}, {QStringLiteral("2"), Variant::Null()},
       {QStringLiteral("3"), Variant(std::int64_t(1) << 60)}, {QStringLiteral("4"), Variant(QString())},
       {QStringLiteral("5"), Variant::Null()}, {QStringLiteral("6"), Variant::FromBytes(QByteArray())},
       {QStringLiteral("7"), Variant(QString())}, {QStringLiteral("8"), Variant(std::int64_t(3))}});

  for (bool packed : {false, true}) {
    Result r = RunSql(*s, QStringLiteral("SELECT * FROM \"KESTO\".\"T_VAL\" ORDER BY \"ID\""), {}, QString(), packed);
    ASSERT_EQ(r.columns.size(), 8u);
    const struct {
      const char* name;
      ColumnKind kind;
      int size, precision, scale;
    } columns[] = {{"ID", ColumnKind::Integer, 0, 9, 0}, {"N", ColumnKind::BCD, 0, 12, 3}, {"F", ColumnKind::Float, 0, 0, 0},
                   {"S", ColumnKind::Text, 20, 0, 0},    {"D", ColumnKind::DateTime, 0, 0, 0}, {"B", ColumnKind::Blob, 0, 0, 0},
                   {"C", ColumnKind::Memo, 0, 0, 0},     {"X", ColumnKind::Float, 0, 0, 0}};
    for (size_t i = 0; i < 8; ++i) {
      SCOPED_TRACE(columns[i].name);
      EXPECT_EQ(r.columns[i].name, QString::fromLatin1(columns[i].name));
      EXPECT_EQ(r.columns[i].kind, columns[i].kind);
      if (columns[i].size) {
        EXPECT_EQ(r.columns[i].size, columns[i].size);
      }
      if (columns[i].precision) {
        EXPECT_EQ(r.columns[i].precision, columns[i].precision);
      }
      EXPECT_EQ(r.columns[i].scale, columns[i].scale);
    }
    auto value = [&](int row, int col) { return packed ? r.packed->Value(row, col) : r.rows[size_t(row)][size_t(col)]; };
    ASSERT_EQ(packed ? r.packed->RowCount() : int(r.rows.size()), 2);
    EXPECT_EQ(value(0, 0).Type(), VarType::Int64);
    EXPECT_EQ(value(0, 0).AsInt64(), 1);
    EXPECT_EQ(value(0, 1).Type(), VarType::Double);
    EXPECT_DOUBLE_EQ(value(0, 1).AsDouble(), 12.5);
    EXPECT_DOUBLE_EQ(value(0, 2).AsDouble(), 0.1);
    EXPECT_EQ(value(0, 3).AsString(), QStringLiteral("ação"));
    EXPECT_EQ(value(0, 4).Type(), VarType::Date);
    EXPECT_DOUBLE_EQ(value(0, 4).AsDateTime(), when);
    EXPECT_EQ(value(0, 5).AsBytes(), bytes);
    EXPECT_EQ(value(0, 6).AsString(), QStringLiteral("memo"));
    EXPECT_DOUBLE_EQ(value(0, 7).AsDouble(), 2.5);
    for (int c : {1, 3, 4, 5, 6}) EXPECT_TRUE(value(1, c).IsNull()) << c;
    EXPECT_EQ(value(1, 2).Type(), VarType::Int64);  // 2^60 held exactly
    EXPECT_EQ(value(1, 2).AsInt64(), std::int64_t(1) << 60);
    EXPECT_EQ(value(1, 7).Type(), VarType::Double);
  }
  EXPECT_EQ(RunSql(*s, QStringLiteral("SELECT count(*) FROM \"KESTO\".\"T_VAL\" WHERE \"S\" IS NULL AND \"C\" IS NULL")).rows[0][0].AsInteger(), 1);

  // Without a clock of its own, SYSDATE is the station's local time, read in
  // its zone (one three hours behind UTC here, so a time read in UTC or a
  // zone read once at the start shows).
  {
    const QByteArray zone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "QVT+3");
    tzset();
    const TDateTime station = QDateTimeToDateTime(QDateTime::currentDateTime());
    // A session of its own: RunSql keeps one statement's time for the next.
    Result now = RunSql(*Admin(), QStringLiteral("SELECT $1::timestamp(0) AS \"NOW\""), {{engine::SysdateParam(), Variant()}});
    if (hadZone) qputenv("TZ", zone);
    else qunsetenv("TZ");
    tzset();
    EXPECT_NEAR(now.rows[0][0].AsDateTime(), station, 2.0 / 86400);
  }
  // SYSDATE and USER are the engine's: its clock and the session's user.
  server->db->SetNow(when);
  Result r = RunSql(*s, QStringLiteral("SELECT $1::timestamp(0) AS \"NOW\", $2 AS \"WHO\""),
                 {{engine::SysdateParam(), Variant()}, {engine::UserParam(), Variant()}});
  EXPECT_DOUBLE_EQ(r.rows[0][0].AsDateTime(), when);
  EXPECT_EQ(r.rows[0][1].AsString(), QStringLiteral("SYS"));
  // A column the server computes: its kind from the translation's hints.
  engine::Prepared p;
  p.tr.sql = QStringLiteral("SELECT count(*) AS \"N\", 'ab' || 'c' AS \"T\" FROM \"KESTO\".\"T_VAL\"");
  p.tr.hints.insert(QStringLiteral("N"), {ColumnKind::Integer, 0});
  Result h;
  dynamic_cast<engine::SessionCore&>(*s).RunPrepared(p, [](const QString&) { return Variant(); }, h);
  EXPECT_EQ(h.columns[0].kind, ColumnKind::Integer);
  EXPECT_EQ(h.rows[0][0].Type(), VarType::Int64);
  EXPECT_EQ(h.columns[1].kind, ColumnKind::Text);
  EXPECT_EQ(h.columns[1].size, 4000);
}

TEST_F(ServerSession, TransactionsSavepointsAndStatementLevelAtomicity) {
  server->Run(QStringLiteral("CREATE TABLE \"KESTO\".\"T_TX\" (\"ID\" numeric(9,0) CONSTRAINT \"PK_T_TX\" PRIMARY KEY)"));
  const QString t = QStringLiteral("\"KESTO\".\"T_TX\"");
  const QString insert = QStringLiteral("INSERT INTO \"KESTO\".\"T_TX\" VALUES ($1)");
  auto s = Admin();
  auto other = Admin();
  auto add = [&](int id) { RunSql(*s, insert, {{QStringLiteral("1"), id}}, QStringLiteral("KESTO.T_TX")); };

  // No transaction open: each statement commits.
  add(1);
  EXPECT_EQ(Ids(*other, t), QStringList{QStringLiteral("1")});
  EXPECT_FALSE(s->InTransaction());

  // A failing statement inside a transaction undoes only itself.
  s->StartTransaction();
  add(2);
  QString message;
  EXPECT_EQ(CodeOf([&] { add(1); }, &message), 1);
  EXPECT_TRUE(message.contains(QLatin1String("KESTO.PK_T_TX"))) << message.toStdString();
  add(3);
  EXPECT_TRUE(s->InTransaction());
  EXPECT_EQ(Ids(*other, t), QStringList{QStringLiteral("1")});
  EXPECT_EQ(Ids(*s, t), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
  const auto ended = s->TransactionsEnded();
  s->Commit();
  EXPECT_EQ(s->TransactionsEnded(), ended + 1);
  EXPECT_EQ(Ids(*other, t), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));

  // SAVEPOINT and ROLLBACK TO as statements; rollback points of blocks.
  s->StartTransaction();
  add(4);
  s->Execute(QStringLiteral("SAVEPOINT P1"));
  add(5);
  s->Execute(QStringLiteral("ROLLBACK TO P1"));
  auto& core = dynamic_cast<engine::SessionCore&>(*s);
  const int outer = core.BeginAtomic();
  add(6);
  const int inner = core.BeginAtomic();
  add(7);
  core.EndAtomic(inner, false);
  const int unused = core.BeginAtomic();  // nothing runs inside: never sent
  core.EndAtomic(unused, true);
  core.EndAtomic(outer, true);
  add(8);
  s->Execute(QStringLiteral("COMMIT"));
  EXPECT_FALSE(s->InTransaction());
  EXPECT_EQ(Ids(*other, t).join(u','), QStringLiteral("1,2,3,4,6,8"));

  // Rollback takes all of it back; so does the ROLLBACK statement.
  s->StartTransaction();
  add(9);
  s->Rollback();
  s->StartTransaction();
  add(10);
  s->Execute(QStringLiteral("ROLLBACK"));
  EXPECT_EQ(Ids(*other, t).join(u','), QStringLiteral("1,2,3,4,6,8"));

  // A block's own transaction: committed at its end, or rolled back whole.
  for (bool ok : {false, true}) {
    ASSERT_TRUE(core.Idle());
    core.BeginImplicitTransaction();
    const int a = core.BeginAtomic();
    add(ok ? 11 : 12);
    core.CommitWork();  // a COMMIT inside the block
    add(ok ? 13 : 14);
    core.EndAtomic(a, ok);
    core.EndImplicitTransaction(ok);
  }
  EXPECT_EQ(Ids(*other, t).join(u','), QStringLiteral("1,2,3,4,6,8,11,12,13"));
}

TEST_F(ServerSession, ServerErrorsAreOraclesWithTheFileStoragesWords) {
  server->Run(QStringLiteral(
      "CREATE TABLE \"KESTO\".\"T_P\" (\"ID\" numeric(9,0) CONSTRAINT \"PK_T_P\" PRIMARY KEY, \"V\" numeric(3,1) NOT NULL);"
      "CREATE TABLE \"KESTO\".\"T_C\" (\"ID\" numeric(9,0) PRIMARY KEY, \"P\" numeric(9,0) CONSTRAINT \"FK_T_C\" REFERENCES \"KESTO\".\"T_P\");"
      "CREATE TABLE \"KESTO\".\"T_SECRET\" (\"ID\" numeric);"
      "INSERT INTO \"KESTO\".\"T_P\" VALUES (1, 1); INSERT INTO \"KESTO\".\"T_C\" VALUES (1, 1)"));
  auto s = Admin();
  const struct {
    const char* sql;
    int code;
    const char* says;
  } cases[] = {
      {"INSERT INTO \"KESTO\".\"T_P\" VALUES (1, 1)", 1, "unique constraint (KESTO.PK_T_P) violated"},
      {"INSERT INTO \"KESTO\".\"T_P\" (\"ID\") VALUES (2)", 1400, "cannot insert NULL into (\"KESTO\".\"T_P\".\"V\")"},
      {"UPDATE \"KESTO\".\"T_P\" SET \"V\" = NULL", 1407, "cannot update (\"KESTO\".\"T_P\".\"V\") to NULL"},
      {"INSERT INTO \"KESTO\".\"T_C\" VALUES (2, 99)", 2291, "integrity constraint (KESTO.FK_T_C) violated - parent key not found"},
      {"DELETE FROM \"KESTO\".\"T_P\"", 2292, "integrity constraint (KESTO.FK_T_C) violated - child record found"},
      {"INSERT INTO \"KESTO\".\"T_P\" VALUES (3, 1000)", 1438, "value larger than specified precision"},
      {"SELECT 1 / 0", 1476, "divisor is equal to zero"},
      {"SELECT 9223372036854775807::int8 + 1", 1426, "numeric overflow"},
      {"SELECT * FROM \"KESTO\".\"T_NONE\"", 942, "table or view does not exist"},
      {"SELECT \"NONE\" FROM \"KESTO\".\"T_P\"", 904, "\"NONE\": invalid identifier"},
      {"SELECT 'abc'::numeric", 1722, "invalid number"},
      {"SELECT (SELECT \"ID\" FROM \"KESTO\".\"T_P\" UNION ALL SELECT 2)", 1427, "single-row subquery"},
  };
  for (const auto& c : cases) {
    QString message;
    EXPECT_EQ(CodeOf([&] { RunSql(*s, QString::fromUtf8(c.sql)); }, &message), c.code) << c.sql << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << c.sql << " " << message.toStdString();
  }
  // The server refuses what the user may not do.
  auto clerk = Clerk();
  EXPECT_EQ(CodeOf([&] { RunSql(*clerk, QStringLiteral("SELECT * FROM \"KESTO\".\"T_SECRET\"")); }), 1031);
}

// What the server's notices became: "category: message" per message.
QStringList gLogged;
void keepMessage(QtMsgType, const QMessageLogContext& context, const QString& message) {
  gLogged << QString::fromLatin1(context.category) + QStringLiteral(": ") + message;
}

TEST_F(ServerSession, ServerNoticesGoToTheEnginesLogCategory) {
  auto s = Admin();
  QLoggingCategory::setFilterRules(QStringLiteral("quorvane.engine.server.info=true"));
  gLogged.clear();
  QtMessageHandler previous = qInstallMessageHandler(keepMessage);
  RunSql(*s, QStringLiteral("DO $$BEGIN RAISE NOTICE 'qv-notice'; RAISE WARNING 'qv-warning'; END$$"));
  qInstallMessageHandler(previous);
  QLoggingCategory::setFilterRules(QString());
  EXPECT_EQ(gLogged, QStringList({QStringLiteral("quorvane.engine.server: NOTICE:  qv-notice"),
                                  QStringLiteral("quorvane.engine.server: WARNING:  qv-warning")}));
}

TEST_F(ServerSession, SequencesAreTheServersAndARolledBackValueIsNeverGivenAgain) {
  server->Run(QStringLiteral("CREATE SEQUENCE \"KESTO\".\"SQ_T\""));
  auto s = Admin();
  auto other = Admin();
  auto& core = dynamic_cast<engine::SessionCore&>(*s);
  const QString seq = QStringLiteral("KESTO.SQ_T");
  EXPECT_EQ(CodeOf([&] { core.CurrVal(seq); }), 8002);
  s->StartTransaction();
  EXPECT_EQ(core.NextVal(seq).AsInt64(), 1);
  s->Rollback();
  EXPECT_EQ(dynamic_cast<engine::SessionCore&>(*other).NextVal(seq).AsInt64(), 2);
  EXPECT_EQ(core.NextVal(seq).AsInt64(), 3);
  EXPECT_EQ(core.CurrVal(seq).AsInt64(), 3);
  EXPECT_EQ(CodeOf([&] { core.NextVal(QStringLiteral("KESTO.SQ_NONE")); }), 2289);
}

// A statement the connection keeps prepared, run again after another
// connection replaced the table it reads with one whose column has another
// type (a plant's schema change while its stations run): it reads the new
// table, alone, read row by row, first in a transaction or after the
// transaction's write, which stays.
TEST_F(ServerSession, AKeptStatementReadsATableWhoseColumnTypeChangedSince) {
  server->Run(QStringLiteral("CREATE TABLE \"KESTO\".\"T_K\" (\"ID\" numeric(9,0))"));
  auto s = Admin();
  const QString read = QStringLiteral("SELECT \"V\" FROM \"KESTO\".\"T_V\"");
  enum Modo { Sozinho, LinhaALinha, PrimeiroDaTransacao, AposUmaEscrita };
  const struct {
    const char* tipo;
    const char* valor;
    Variant lido;
    Modo modo;
  } casos[] = {
      {"varchar(10)", "'ABC'", QStringLiteral("ABC"), Sozinho},
      {"numeric(8,3)", "19.85", 19.85, Sozinho},
      {"varchar(10)", "'XYZ'", QStringLiteral("XYZ"), LinhaALinha},
      {"numeric(8,3)", "1.5", 1.5, PrimeiroDaTransacao},
      {"varchar(10)", "'ABC'", QStringLiteral("ABC"), AposUmaEscrita},
  };
  int escritas = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    server->Run(QStringLiteral("DROP TABLE IF EXISTS \"KESTO\".\"T_V\"; CREATE TABLE \"KESTO\".\"T_V\" (\"V\" %1); "
                               "INSERT INTO \"KESTO\".\"T_V\" VALUES (%2)")
                    .arg(QLatin1String(c.tipo), QLatin1String(c.valor)));
    if (c.modo >= PrimeiroDaTransacao) s->StartTransaction();
    if (c.modo == AposUmaEscrita)
      RunSql(*s, QStringLiteral("INSERT INTO \"KESTO\".\"T_K\" VALUES ($1)"), {{QStringLiteral("1"), ++escritas}},
             QStringLiteral("KESTO.T_K"));
    const Result r = RunSql(*s, read, {}, QString(), c.modo == LinhaALinha);
    const bool linhaALinha = c.modo == LinhaALinha;
    ASSERT_EQ(linhaALinha ? size_t(r.packed ? r.packed->RowCount() : 0) : r.rows.size(), 1u);
    const Variant v = linhaALinha ? r.packed->Value(0, 0) : Variant(r.rows[0][0]);
    if (c.lido.IsNumeric())
      EXPECT_DOUBLE_EQ(v.AsDouble(), c.lido.AsDouble());
    else
      EXPECT_EQ(v.AsString(), c.lido.AsString());
    if (s->InTransaction()) s->Commit();
  }
  EXPECT_EQ(Ids(*Admin(), QStringLiteral("\"KESTO\".\"T_K\"")), QStringList{QStringLiteral("1")});
}

// Connections writing different rows at once: none waits on another (each
// holds its transaction open until all have written; a wait would run into
// the lock timeout).
TEST_F(ServerSession, ConnectionsWritingDifferentRowsNeverWaitOnEachOther) {
  server->Run(QStringLiteral("CREATE TABLE \"KESTO\".\"T_W\" (\"ID\" numeric(9,0) PRIMARY KEY, \"V\" numeric(9,0));"
                             "INSERT INTO \"KESTO\".\"T_W\" SELECT g, 0 FROM generate_series(1, 4) g"));
  server->db->SetBusyTimeout(3000);
  for (int n : {2, 4}) {
    SCOPED_TRACE(n);
    std::vector<std::shared_ptr<Session>> sessions;
    for (int i = 0; i < n; ++i) sessions.push_back(Admin());
    std::latch written(n);
    std::vector<QString> errors(static_cast<size_t>(n));
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
      threads.emplace_back([&, i] {
        Session& s = *sessions[size_t(i)];
        try {
          s.StartTransaction();
          RunSql(s, QStringLiteral("UPDATE \"KESTO\".\"T_W\" SET \"V\" = \"V\" + 1 WHERE \"ID\" = $1"), {{QStringLiteral("1"), i + 1}},
              QStringLiteral("KESTO.T_W"));
          RunSql(s, QStringLiteral("INSERT INTO \"KESTO\".\"T_W\" VALUES ($1, 0)"), {{QStringLiteral("1"), 100 * n + i}},
              QStringLiteral("KESTO.T_W"));
        } catch (const std::exception& e) {
          errors[size_t(i)] = QString::fromUtf8(e.what());
        }
        written.arrive_and_wait();
        try {
          s.Commit();
        } catch (const std::exception& e) {
          errors[size_t(i)] += QString::fromUtf8(e.what());
        }
      });
    for (auto& t : threads) t.join();
    for (int i = 0; i < n; ++i) EXPECT_TRUE(errors[size_t(i)].isEmpty()) << i << ": " << errors[size_t(i)].toStdString();
  }
  auto s = Admin();
  Result r = RunSql(*s, QStringLiteral("SELECT sum(\"V\"), count(*) FROM \"KESTO\".\"T_W\""));
  EXPECT_EQ(r.rows[0][0].AsInteger(), 2 + 4);
  EXPECT_EQ(r.rows[0][1].AsInteger(), 4 + 2 + 4);
}

TEST_F(ServerSession, ForUpdateWaitsForTheRowAndTimesOutNamingTheTable) {
  server->Run(QStringLiteral("CREATE TABLE \"KESTO\".\"T_LOCK\" (\"ID\" numeric(9,0) PRIMARY KEY);"
                             "INSERT INTO \"KESTO\".\"T_LOCK\" VALUES (1), (2)"));
  const QString lockRow = QStringLiteral("SELECT \"ID\" FROM \"KESTO\".\"T_LOCK\" WHERE \"ID\" = $1 FOR UPDATE");
  const QString target = QStringLiteral("KESTO.T_LOCK");
  auto holder = Admin();
  auto waiter = Admin();
  holder->StartTransaction();
  RunSql(*holder, lockRow, {{QStringLiteral("1"), 1}}, target);

  server->db->SetBusyTimeout(300);
  QString message;
  EXPECT_EQ(CodeOf([&] { RunSql(*waiter, lockRow, {{QStringLiteral("1"), 1}}, target); }, &message), 54);
  EXPECT_TRUE(message.contains(QLatin1String("resource busy and acquire with NOWAIT specified or timeout expired (KESTO.T_LOCK: "
                                             "another connection holds the write lock)")))
      << message.toStdString();
  // Inside a transaction the timed-out statement alone fails; other rows are free.
  waiter->StartTransaction();
  EXPECT_EQ(CodeOf([&] { RunSql(*waiter, lockRow, {{QStringLiteral("1"), 1}}, target); }), 54);
  EXPECT_EQ(RunSql(*waiter, lockRow, {{QStringLiteral("1"), 2}}, target).rows.size(), 1u);
  waiter->Commit();

  // Within the timeout the waiter gets the row once the holder commits.
  server->db->SetBusyTimeout(20000);
  std::thread release([&] {
    QThread::msleep(300);
    holder->Commit();
  });
  EXPECT_EQ(RunSql(*waiter, lockRow, {{QStringLiteral("1"), 1}}, target).rows.size(), 1u);
  release.join();
}

// The child of the next test: commits a row, then holds a transaction that
// changes it and adds another, until it is killed.
TEST(ServerSessionChild, DISABLED_HoldsAnOpenTransaction) {
  const QString conninfo = qEnvironmentVariable("QV_PG_CHILD_DATABASE");
  ASSERT_FALSE(conninfo.isEmpty());
  auto db = engine::Database::Open(conninfo, true);
  auto s = db->ConnectInternal();
  RunSql(*s, QStringLiteral("UPDATE \"KESTO\".\"T_K\" SET \"V\" = 1 WHERE \"ID\" = 1"));
  s->StartTransaction();
  RunSql(*s, QStringLiteral("UPDATE \"KESTO\".\"T_K\" SET \"V\" = 2 WHERE \"ID\" = 1"));
  RunSql(*s, QStringLiteral("INSERT INTO \"KESTO\".\"T_K\" VALUES (2, 2)"));
  std::printf("HOLDING\n");
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::minutes(2));
}

TEST_F(ServerSession, ClientKilledMidTransactionLosesNothingCommittedAndLeavesNoLock) {
  server->Run(QStringLiteral("CREATE TABLE \"KESTO\".\"T_K\" (\"ID\" numeric(9,0) PRIMARY KEY, \"V\" numeric(9,0));"
                             "INSERT INTO \"KESTO\".\"T_K\" VALUES (1, 0)"));
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QV_PG_CHILD_DATABASE"), server->conninfo);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ServerSessionChild.DISABLED_HoldsAnOpenTransaction"),
                                                         QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(child.waitForStarted());
  QByteArray out;
  while (!out.contains("HOLDING") && child.state() == QProcess::Running && child.waitForReadyRead(30000)) out += child.readAllStandardOutput();
  ASSERT_TRUE(out.contains("HOLDING")) << out.toStdString() << child.readAllStandardError().toStdString();
  child.kill();  // SIGKILL: no goodbye to the server
  child.waitForFinished();

  auto s = Admin();
  server->db->SetBusyTimeout(5000);
  Result r = RunSql(*s, QStringLiteral("SELECT \"ID\", \"V\" FROM \"KESTO\".\"T_K\" ORDER BY 1"));
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][1].AsInteger(), 1);  // committed before, kept; the open change gone
  // No lock left behind: the row is free at once.
  server->db->SetBusyTimeout(2000);
  s->StartTransaction();
  EXPECT_EQ(RunSql(*s, QStringLiteral("UPDATE \"KESTO\".\"T_K\" SET \"V\" = 3 WHERE \"ID\" = 1"), {}, QStringLiteral("KESTO.T_K")).rowsAffected, 1);
  EXPECT_EQ(RunSql(*s, QStringLiteral("INSERT INTO \"KESTO\".\"T_K\" VALUES (2, 3)"), {}, QStringLiteral("KESTO.T_K")).rowsAffected, 1);
  s->Commit();
}

TEST_F(ServerSession, SessionTheServerEndsRaisesEndOfFileAndWorksOnItsNextStatement) {
  server->Run(QStringLiteral("CREATE TABLE \"KESTO\".\"T_E\" (\"ID\" numeric(9,0) PRIMARY KEY)"));
  auto s = Admin();
  auto& pgs = dynamic_cast<engine::pg::PgSession&>(*s);
  const QString select = QStringLiteral("SELECT count(*) FROM \"KESTO\".\"T_E\"");

  // No transaction open: ORA-03113, then the next statement connects again.
  server->Terminate(pgs.ServerPid());
  EXPECT_EQ(CodeOf([&] { RunSql(*s, select); }), 3113);
  EXPECT_EQ(RunSql(*s, select).rows[0][0].AsInteger(), 0);

  // Inside one: ORA-03113, then ORA-03114 until Rollback; the work is gone.
  s->StartTransaction();
  RunSql(*s, QStringLiteral("INSERT INTO \"KESTO\".\"T_E\" VALUES (1)"));
  server->Terminate(pgs.ServerPid());
  EXPECT_EQ(CodeOf([&] { RunSql(*s, QStringLiteral("INSERT INTO \"KESTO\".\"T_E\" VALUES (2)")); }), 3113);
  EXPECT_EQ(CodeOf([&] { RunSql(*s, select); }), 3114);
  EXPECT_EQ(CodeOf([&] { s->Commit(); }), 3114);
  EXPECT_TRUE(s->InTransaction());
  s->Rollback();
  EXPECT_FALSE(s->InTransaction());
  EXPECT_EQ(RunSql(*s, select).rows[0][0].AsInteger(), 0);
}

TEST_F(ServerSession, SessionStatementsLoginsAndRoles) {
  auto admin = Admin();
  // ALTER SESSION: NLS kept by the session, CURRENT_SCHEMA as the search path.
  admin->Execute(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'"));
  EXPECT_EQ(admin->Nls().dateFormat, QStringLiteral("YYYY-MM-DD"));
  admin->Execute(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = KESTO"));
  EXPECT_EQ(admin->CurrentSchema(), QStringLiteral("KESTO"));
  EXPECT_EQ(RunSql(*admin, QStringLiteral("SHOW search_path")).rows[0][0].AsString(), QStringLiteral("\"KESTO\", \"QV_ORA\""));
  EXPECT_EQ(CodeOf([&] { admin->Execute(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = NOBODY")); }), 1435);

  // Logins: the server's roles and passwords.
  const QString role = server->clerk + QStringLiteral("_ROLE");
  server->Run(QStringLiteral("CREATE ROLE \"%1\"; GRANT \"%1\" TO \"%2\"").arg(role, server->clerk));
  auto clerk = Clerk();
  EXPECT_EQ(clerk->User(), server->clerk);
  EXPECT_EQ(engine::SessionFromHandle(clerk.get()), clerk);
  EXPECT_EQ(CodeOf([&] { server->db->Connect(server->clerk, QStringLiteral("wrong")); }), 1017);
  EXPECT_EQ(CodeOf([&] { server->db->Connect(server->clerk, QString()); }), 1017);
  EXPECT_EQ(CodeOf([&] { server->db->Connect(QStringLiteral("NOBODY_AT_ALL"), QStringLiteral("x")); }), 1017);

  // SET ROLE: the server's, refused for a role not granted.
  clerk->Execute(QStringLiteral("SET ROLE ") + role);
  EXPECT_EQ(clerk->EnabledRoles(), QStringList{role});
  EXPECT_EQ(RunSql(*clerk, QStringLiteral("SELECT current_user")).rows[0][0].AsString(), role);
  EXPECT_EQ(CodeOf([&] { clerk->Execute(QStringLiteral("SET ROLE ") + server->clerk + QStringLiteral("_NONE")); }), 1924);
  clerk->Execute(QStringLiteral("SET ROLE NONE"));
  EXPECT_EQ(RunSql(*clerk, QStringLiteral("SELECT current_user")).rows[0][0].AsString(), server->clerk);
  // A rolled-back transaction takes the server's settings with it; the
  // session's stay.
  clerk->Execute(QStringLiteral("SET ROLE ") + role);
  clerk->StartTransaction();
  RunSql(*clerk, QStringLiteral("SELECT 1"));
  clerk->Rollback();
  EXPECT_EQ(RunSql(*clerk, QStringLiteral("SELECT current_user")).rows[0][0].AsString(), role);
}

TEST_F(ServerSession, OpeningAServerDatabase) {
  // One database object per connection string; its name without a password.
  EXPECT_EQ(engine::Database::Open(server->conninfo), server->db);
  EXPECT_EQ(server->db->FileName(), engine::pg::DisplayName(server->conninfo));
  // An unreachable server: ORA-12541 with libpq's reason.
  QString message;
  EXPECT_EQ(CodeOf([&] { engine::Database::Open(QStringLiteral("host=/nonexistent/qv-socket dbname=erp"), false); }, &message), 12541);
  EXPECT_TRUE(message.contains(QLatin1String("/nonexistent/qv-socket"))) << message.toStdString();
  // A server database without the engine's schemas is refused unless built.
  const QString bare = serverConnInfo() + QStringLiteral(" dbname=postgres");
  EXPECT_EQ(CodeOf([&] { engine::Database::Open(bare, false); }), 12154);
}

// The front end on the server: statements and blocks as the system sends
// them, translated and run by the session.
TEST_F(ServerSession, StatementsAndBlocksThroughTheFrontEnd) {
  server->Run(QStringLiteral("CREATE TABLE \"KESTO\".\"T_F\" (\"ID\" numeric(9,0) PRIMARY KEY, \"S\" varchar(10), "
                             "\"ROWID\" bigint GENERATED ALWAYS AS IDENTITY)"));
  auto s = Admin();
  auto other = Admin();
  s->Execute(QStringLiteral("INSERT INTO KESTO.T_F (ID, S) VALUES (:ID, :S)"), {{QStringLiteral("id"), 1}, {QStringLiteral("s"), QStringLiteral("a")}});
  s->Execute(QStringLiteral("INSERT INTO KESTO.T_F (ID, S) VALUES (:1, :2)"), {{QString(), 6}, {QString(), QString()}});
  s->Execute(QStringLiteral("BEGIN INSERT INTO KESTO.T_F (ID, S) VALUES (2, 'b'); COMMIT; INSERT INTO KESTO.T_F (ID, S) VALUES (3, 'c'); END;"));
  EXPECT_EQ(CodeOf([&] {
              s->Execute(QStringLiteral("BEGIN INSERT INTO KESTO.T_F (ID, S) VALUES (4, 'd'); COMMIT; "
                                        "INSERT INTO KESTO.T_F (ID, S) VALUES (5, 'e'); RAISE_APPLICATION_ERROR(-20001, 'no'); END;"));
            }),
            20001);
  EXPECT_EQ(other->Execute(QStringLiteral("SELECT ID FROM KESTO.T_F ORDER BY ID")).rows.size(), 5u);  // 1, 2, 3, 4, 6
  Result r = other->Execute(QStringLiteral("SELECT S FROM KESTO.T_F WHERE ID = :ID"), {{QStringLiteral("ID"), 2}});
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0].AsString(), QStringLiteral("b"));
  EXPECT_EQ(other->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.T_F WHERE S IS NULL")).rows[0][0].AsInteger(), 1);
}


// A NUMBER past a double's digits, through a dataset on the server: the
// field's text and value keep every digit (its float is the nearest double),
// and bound back as a parameter it is written as it was read.
TEST_F(ServerSession, ADatasetFieldKeepsEveryDigitOfANumberAndBindsItBack) {
  server->Run(QStringLiteral("CREATE TABLE \"KESTO\".\"T_N\" (\"ID\" numeric(9,0) PRIMARY KEY, \"N\" numeric, "
                             "\"ROWID\" bigint GENERATED ALWAYS AS IDENTITY)"));
  auto s = Admin();
  s->Execute(QStringLiteral("INSERT INTO KESTO.T_N (ID, N) VALUES (1, -123456789012345678901234567890.125)"));
  TDatabase db;
  db.SetDatabaseName(QStringLiteral("Exact"));
  db.SetHandle(s.get());
  TQuery read;
  read.DatabaseName = QStringLiteral("Exact");
  read.SQL.SetText(QStringLiteral("SELECT N FROM KESTO.T_N WHERE ID = 1"));
  read.Open();
  TField& n = *read.FieldByName(QStringLiteral("N"));
  EXPECT_EQ(n.AsString(), QStringLiteral("-123456789012345678901234567890,125"));  // the workstation's decimal comma
  EXPECT_EQ(n.Value().Type(), VarType::Decimal);
  EXPECT_EQ(n.AsFloat(), -123456789012345678901234567890.125);
  TQuery write;
  write.DatabaseName = QStringLiteral("Exact");
  write.SQL.SetText(QStringLiteral("INSERT INTO KESTO.T_N (ID, N) VALUES (2, :N + 1)"));
  write.ParamByName(QStringLiteral("N")).SetValue(n.Value());
  write.ExecSQL();
  Result back = s->Execute(QStringLiteral("SELECT TO_CHAR(N) FROM KESTO.T_N WHERE ID = 2"));
  ASSERT_EQ(back.rows.size(), 1u);
  EXPECT_EQ(back.rows[0][0].AsString(), QStringLiteral("-123456789012345678901234567889.125"));
  read.Close();
}

}  // namespace
