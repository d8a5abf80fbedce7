// Sessions, binds, transactions and the test database helper.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <chrono>
#include <thread>

#include "platform/engine/EngineImpl.h"
#include "support/ErpTestDatabase.h"
#include "support/PgTestServer.h"

using engine::Result;
using testsupport::ErpTestDatabase;

TEST(Session, SelectInsertUpdateDeleteWithBinds) {
  ErpTestDatabase erp;
  auto& s = *erp.session;
  EXPECT_EQ(s.User(), QStringLiteral("QUORVANE"));
  Result ins = s.Execute(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (:CHAVE, :NUM, :TXT)"),
                         {{QStringLiteral("chave"), 0}, {QStringLiteral("num"), 7}, {QStringLiteral("txt"), QStringLiteral("x")}});
  EXPECT_EQ(ins.rowsAffected, 1);
  Result r = s.Execute(QStringLiteral("select numero, caracter from kesto.clausula_in where chave = :1"), {{QStringLiteral("1"), 0}});
  ASSERT_EQ(r.rows.size(), 1u);
  ASSERT_EQ(r.columns.size(), 2u);
  EXPECT_EQ(r.columns[0].name, QStringLiteral("NUMERO"));
  EXPECT_EQ(r.columns[0].kind, engine::ColumnKind::Float);
  EXPECT_EQ(r.rows[0][0].AsInteger(), 7);
  EXPECT_EQ(r.rows[0][1].AsString(), QStringLiteral("x"));
  EXPECT_EQ(s.Execute(QStringLiteral("UPDATE KESTO.CLAUSULA_IN SET NUMERO = NUMERO + 1 WHERE CHAVE = 0")).rowsAffected, 1);
  EXPECT_EQ(s.Execute(QStringLiteral("DELETE KESTO.CLAUSULA_IN WHERE CHAVE = 0")).rowsAffected, 1);
}

TEST(Session, TransactionsCommitAndRollBack) {
  ErpTestDatabase erp;
  auto& s = *erp.session;
  auto other = erp.Connect();
  s.StartTransaction();
  EXPECT_TRUE(s.InTransaction());
  s.Execute(QStringLiteral("INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA) VALUES (1)"));
  // The other connection does not see uncommitted work.
  EXPECT_EQ(other->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA")).rows[0][0].AsInteger(), 0);
  s.Rollback();
  EXPECT_FALSE(s.InTransaction());
  EXPECT_EQ(s.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA")).rows[0][0].AsInteger(), 0);
  s.StartTransaction();
  s.Execute(QStringLiteral("INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA) VALUES (1)"));
  s.Commit();
  EXPECT_EQ(other->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA")).rows[0][0].AsInteger(), 1);
}

// A savepoint inside a transaction: ROLLBACK TO SAVEPOINT (or ROLLBACK TO)
// takes back only the work done after it, the transaction goes on, and the
// name may be set again; the commit keeps the rest.
TEST(Session, RollbackToSavepointUndoesOnlyTheWorkAfterIt) {
  ErpTestDatabase erp;
  auto& s = *erp.session;
  auto other = erp.Connect();
  auto ids = [](engine::Session& c) {
    QStringList out;
    for (const auto& r : c.Execute(QStringLiteral("SELECT ID_LOG_LEITURA_ETIQUETA FROM KESTO.LOG_LEITURA_ETIQUETA ORDER BY 1")).rows)
      out << r[0].AsString();
    return out.join(u' ');
  };
  auto insere = [&s](int id) {
    s.Execute(QStringLiteral("INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA) VALUES (%1)").arg(id));
  };
  s.StartTransaction();
  insere(1);
  s.Execute(QStringLiteral("SAVEPOINT UM_ITEM"));
  insere(2);
  s.Execute(QStringLiteral("BEGIN UPDATE KESTO.LOG_LEITURA_ETIQUETA SET ID_LOG_LEITURA_ETIQUETA = 10 WHERE ID_LOG_LEITURA_ETIQUETA = 1; END;"));
  EXPECT_EQ(ids(s), QStringLiteral("2 10"));
  s.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT UM_ITEM"));
  EXPECT_TRUE(s.InTransaction());
  EXPECT_EQ(ids(s), QStringLiteral("1"));
  s.Execute(QStringLiteral("SAVEPOINT UM_ITEM"));
  insere(3);
  s.Execute(QStringLiteral("SAVEPOINT UM_ITEM"));
  insere(4);
  s.Execute(QStringLiteral("ROLLBACK TO UM_ITEM"));
  EXPECT_EQ(ids(*other), QString()) << "uncommitted work seen";
  s.Commit();
  EXPECT_EQ(ids(*other), QStringLiteral("1 3"));
}

// A COMMIT or ROLLBACK inside a block ends the work while the caller's
// transaction flag stays set; the count of ended transactions tells.
TEST(Session, EndedTransactionsAreCountedAlsoFromBlocks) {
  ErpTestDatabase erp;
  auto& s = *erp.session;
  const auto start = s.TransactionsEnded();
  s.Execute(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"));
  EXPECT_EQ(s.TransactionsEnded(), start) << "a statement's own commit is no transaction's end";
  s.StartTransaction();
  s.Execute(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2)"));
  s.Execute(QStringLiteral("BEGIN COMMIT; END;"));
  EXPECT_TRUE(s.InTransaction());
  EXPECT_EQ(s.TransactionsEnded(), start + 1);
  s.Execute(QStringLiteral("BEGIN ROLLBACK; END;"));
  s.Commit();
  EXPECT_EQ(s.TransactionsEnded(), start + 3);
}

TEST(Session, WrongPasswordIsRefused) {
  ErpTestDatabase erp;
  try {
    erp.db->Connect(erp.user, QStringLiteral("wrong"));
    FAIL();
  } catch (const engine::OracleError& e) {
    EXPECT_EQ(e.Code(), 1017);
    EXPECT_EQ(e.Message(), QStringLiteral("ORA-01017: invalid username/password; logon denied"));
  }
}

TEST(Session, ColumnsReportTheirOracleKinds) {
  ErpTestDatabase erp;
  erp.RunScript(QStringLiteral(
      "CREATE TABLE KESTO.T_K (I NUMBER(9), B NUMBER(12,2), F NUMBER, N INTEGER, V VARCHAR2(30), C CHAR(3), D DATE,"
      " T TIMESTAMP, M CLOB, L BLOB);"));
  Result r = erp.session->Execute(QStringLiteral("SELECT * FROM KESTO.T_K"));
  using K = engine::ColumnKind;
  std::vector<K> kinds;
  for (const auto& c : r.columns) kinds.push_back(c.kind);
  EXPECT_EQ(kinds, (std::vector<K>{K::Integer, K::BCD, K::Float, K::Integer, K::Text, K::Text, K::DateTime, K::DateTime,
                                   K::Memo, K::Blob}));
  EXPECT_EQ(r.columns[1].precision, 12);
  EXPECT_EQ(r.columns[1].scale, 2);
  EXPECT_EQ(r.columns[4].size, 30);
  // Expressions take their kind from what they compute, also with no rows.
  Result e = erp.session->Execute(QStringLiteral("SELECT SYSDATE S, TO_CHAR(D) T, MAX(D) M, COUNT(*) N FROM KESTO.T_K"));
  EXPECT_EQ(e.columns[0].kind, K::DateTime);
  EXPECT_EQ(e.columns[1].kind, K::Text);
  EXPECT_EQ(e.columns[2].kind, K::DateTime);
  EXPECT_EQ(e.columns[3].kind, K::Float);
  // Values cross as the runtime's kinds: dates as Date, blobs as bytes.
  erp.session->Execute(QStringLiteral("INSERT INTO KESTO.T_K (D, L) VALUES (:D, :L)"),
                       {{QStringLiteral("D"), Variant::FromDate(EncodeDateTime(2024, 5, 6, 7, 8, 9, 0))},
                        {QStringLiteral("L"), Variant::FromBytes(QByteArray("\x00\x01\xff", 3))}});
  Result v = erp.session->Execute(QStringLiteral("SELECT D, L FROM KESTO.T_K"));
  EXPECT_EQ(v.rows[0][0].Type(), VarType::Date);
  EXPECT_DOUBLE_EQ(v.rows[0][0].AsDateTime(), EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));
  EXPECT_EQ(v.rows[0][1].AsBytes(), QByteArray("\x00\x01\xff", 3));
}

// A computed text column reports Oracle's size: the longest text its
// expression can give, or 4000 when that cannot be told; never the length of
// the values it holds (a form writing a longer text into it would lose the
// rest). Also through subqueries and WITH.
TEST(Session, ComputedTextColumnsReportOraclesSize) {
  ErpTestDatabase erp;
  erp.RunScript(QStringLiteral("CREATE TABLE KESTO.T_S (V VARCHAR2(30), N NUMBER(5));\n"
                               "INSERT INTO KESTO.T_S VALUES ('ab', 1);"));
  Result r = erp.session->Execute(QStringLiteral(
      "WITH W AS (SELECT V || '-' || V VV FROM KESTO.T_S) "
      "SELECT NVL(X, '-') A, UPPER(E) B, Y C, SUBSTR(X, 1, 5) D, RPAD(X, 8) E2, DECODE(N, 1, X, 'longer than thirty characters, thirty-six') F,"
      " 'abc' || N G, Z H, (SELECT VV FROM W) I, TO_CHAR(N) J, K"
      " FROM (SELECT V X, 'abc' || V E, SUBSTR(V, 1, 3) || '' Y, N, KESTO.PKG_ERRO.MENSAGEM_ERRO(V) Z,"
      " CASE WHEN N = 1 THEN V END K FROM KESTO.T_S)"));
  std::vector<int> sizes;
  for (const auto& c : r.columns) {
    EXPECT_EQ(c.kind, engine::ColumnKind::Text) << c.name.toStdString();
    sizes.push_back(c.size);
  }
  EXPECT_EQ(sizes, (std::vector<int>{30, 33, 3, 5, 8, 41, 43, 4000, 61, 4000, 30}));
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0].AsString(), QStringLiteral("ab"));
}

TEST(Session, ConnectionParametersStayInTheSession) {
  ErpTestDatabase erp;
  auto other = erp.Connect();
  const QString secret = QStringLiteral("segredo-da-conexao-42");
  erp.session->Execute(QStringLiteral("INSERT INTO kesto.kesto_session (name, c_value, n_value) VALUES (:1, :2, 1)"),
                       {{QStringLiteral("1"), QStringLiteral("*BDE*PASSWORD")}, {QStringLiteral("2"), secret}});
  Result mine = erp.session->Execute(
      QStringLiteral("SELECT name, c_value FROM kesto.kesto_session WHERE name LIKE '*BDE*%' ORDER BY n_value"));
  ASSERT_EQ(mine.rows.size(), 1u);
  EXPECT_EQ(mine.rows[0][1].AsString(), secret);
  EXPECT_TRUE(other->Execute(QStringLiteral("SELECT * FROM kesto.kesto_session")).rows.empty());
  // Nothing of it reaches the database file (or its write-ahead log).
  other->Close();
  for (const QString& f : {erp.FileName(), erp.FileName() + QStringLiteral("-wal")}) {
    QFile file(f);
    if (!file.open(QIODevice::ReadOnly)) continue;
    EXPECT_FALSE(file.readAll().contains(secret.toUtf8())) << f.toStdString();
  }
  erp.session->Execute(QStringLiteral("DELETE FROM kesto.kesto_session WHERE name LIKE '*BDE*%'"));
  EXPECT_TRUE(erp.session->Execute(QStringLiteral("SELECT * FROM kesto.kesto_session")).rows.empty());
}

// A commit that leaves the write-ahead log past SQLite's checkpoint length
// gets the log copied into the file (by the checkpointer, not the commit):
// the next commit then writes the log from its start again, under a new salt
// in its header. Without a copy the log would only grow.
TEST(Session, ALongLogIsCopiedIntoTheFileAndStartedAgain) {
  ErpTestDatabase erp;
  erp.RunScript(QStringLiteral("CREATE TABLE KESTO.T_LOG (ID NUMBER(6), TEXTO VARCHAR2(4000));\n"));
  auto salt = [&] {
    QFile wal(erp.FileName() + QStringLiteral("-wal"));
    return wal.open(QIODevice::ReadOnly) ? wal.read(24).mid(16) : QByteArray();
  };
  // Some 1,200 pages in one commit.
  erp.session->Execute(QStringLiteral("BEGIN FOR i IN 1 .. 1200 LOOP INSERT INTO KESTO.T_LOG (ID, TEXTO) VALUES (i, LPAD('x', 4000, 'x'));"
                                      " END LOOP; COMMIT; END;"));
  const QByteArray before = salt();
  ASSERT_EQ(before.size(), 8);
  bool restarted = false;
  for (int i = 0; i < 500 && !restarted; ++i) {
    erp.session->Execute(QStringLiteral("UPDATE KESTO.T_LOG SET TEXTO = 'y' WHERE ID = :ID"), {{QStringLiteral("ID"), Variant(i + 1)}});
    erp.session->Commit();
    restarted = salt() != before;
    if (!restarted) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(restarted) << "the log was never copied into the file";
  EXPECT_EQ(erp.session->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.T_LOG")).rows[0][0].AsInteger(), 1200);
}

TEST(Session, HandlesAndOwners) {
  ErpTestDatabase erp;
  EXPECT_EQ(engine::SessionFromHandle(erp.session.get()), erp.session);
  int notASession = 0;
  EXPECT_EQ(engine::SessionFromHandle(&notASession), nullptr);
  EXPECT_NO_THROW(erp.session->CheckOwner(QStringLiteral("Default")));
  erp.session->SetOwner(QStringLiteral("HostSession2"));
  try {
    erp.session->CheckOwner(QStringLiteral("Default"));
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Database handle owned by a different session"));
  }
  auto second = erp.Connect();
  second->Close();
  EXPECT_EQ(engine::SessionFromHandle(second.get()), nullptr);
  try {
    second->Execute(QStringLiteral("SELECT 1 FROM DUAL"));
    FAIL();
  } catch (const engine::OracleError& e) {
    EXPECT_EQ(e.Code(), 3114);
  }
}

// On both storages: a procedure a block calls (run by the engine on either)
// and a getter SQL calls (on a server the server's own function).
class RoutineFailures : public ::testing::TestWithParam<testsupport::ErpStorage> {};

TEST_P(RoutineFailures, RoutinesCanBeMadeToFail) {
  if (GetParam() == testsupport::ErpStorage::Server) QV_REQUIRE_PG_SERVER();
  ErpTestDatabase erp(GetParam());
  erp.db->SetRoutineFailure(QStringLiteral("KESTO.PKG_KESTO.SET_EMPRESA"), QStringLiteral("ORA-20050: Empresa bloqueada"));
  try {
    erp.session->Execute(QStringLiteral("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), 1.0}});
    FAIL();
  } catch (const engine::OracleError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("ORA-20050: Empresa bloqueada"));
  }
  erp.db->SetRoutineFailure(QStringLiteral("kesto.pkg_kesto.get_empresa"), QStringLiteral("sem empresa"));
  try {
    erp.session->Execute(QStringLiteral("SELECT KESTO.PKG_KESTO.GET_EMPRESA FROM DUAL"));
    FAIL();
  } catch (const engine::OracleError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("ORA-20000: sem empresa"));
  }
  erp.db->SetRoutineFailure(QStringLiteral("KESTO.PKG_KESTO.GET_EMPRESA"), QString());
  EXPECT_NO_THROW(erp.session->Execute(QStringLiteral("SELECT KESTO.PKG_KESTO.GET_EMPRESA FROM DUAL")));
}

INSTANTIATE_TEST_SUITE_P(Storage, RoutineFailures,
                         ::testing::Values(testsupport::ErpStorage::File, testsupport::ErpStorage::Server),
                         [](const ::testing::TestParamInfo<testsupport::ErpStorage>& info) {
                           return std::string(info.param == testsupport::ErpStorage::Server ? "Server" : "File");
                         });

TEST(Session, SecondConnectionWaitsThenGivesUp) {
  ErpTestDatabase erp;
  auto other = erp.Connect();
  // Readers never wait for a writer (WAL).
  erp.session->StartTransaction();
  erp.session->Execute(QStringLiteral("INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA) VALUES (3)"));
  EXPECT_NO_THROW(other->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA")));
  erp.session->Commit();
  // A writer can write once the other's transaction has ended.
  EXPECT_EQ(other->Execute(QStringLiteral("DELETE KESTO.LOG_LEITURA_ETIQUETA WHERE ID_LOG_LEITURA_ETIQUETA = 3")).rowsAffected, 1);
}

TEST(Session, BlockCommitEndsTheOpenTransaction) {
  ErpTestDatabase erp;
  auto& s = *erp.session;
  auto other = erp.Connect();
  s.StartTransaction();
  s.Execute(QStringLiteral("INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA) VALUES (1)"));
  s.Execute(QStringLiteral("BEGIN INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA) VALUES (2); COMMIT; "
                           "INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA) VALUES (3); END;"));
  // What the block committed is there for everyone; the work after its COMMIT
  // belongs to the transaction the caller still holds.
  EXPECT_TRUE(s.InTransaction());
  EXPECT_EQ(other->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA")).rows[0][0].AsInteger(), 2);
  s.Rollback();
  EXPECT_EQ(s.Execute(QStringLiteral("SELECT SUM(ID_LOG_LEITURA_ETIQUETA) FROM KESTO.LOG_LEITURA_ETIQUETA")).rows[0][0].AsInteger(), 3);
}

TEST(Session, FailedBlockInsideATransactionUndoesOnlyItself) {
  ErpTestDatabase erp;
  auto& s = *erp.session;
  s.StartTransaction();
  s.Execute(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"));
  EXPECT_THROW(s.Execute(QStringLiteral("BEGIN INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2); "
                                        "RAISE_APPLICATION_ERROR(-20001, 'x'); END;")),
               engine::OracleError);
  EXPECT_TRUE(s.InTransaction());
  s.Commit();
  EXPECT_EQ(s.Execute(QStringLiteral("SELECT SUM(NUMERO) FROM KESTO.CLAUSULA_IN")).rows[0][0].AsInteger(), 1);
}

TEST(Session, OpenTransactionReadsWhatOthersCommit) {
  ErpTestDatabase erp;
  auto& s = *erp.session;
  auto other = erp.Connect();
  s.StartTransaction();
  EXPECT_EQ(s.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA")).rows[0][0].AsInteger(), 0);
  // Another connection (the webhook's) writes and commits meanwhile.
  other->Execute(QStringLiteral("INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA) VALUES (9)"));
  // As on Oracle (read committed), the next statement sees it, and writing is
  // still possible.
  EXPECT_EQ(s.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA")).rows[0][0].AsInteger(), 1);
  s.Execute(QStringLiteral("INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA) VALUES (1)"));
  s.Commit();
  EXPECT_EQ(other->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA")).rows[0][0].AsInteger(), 2);
}

namespace {
// A plain SQLite connection that never waits: it shows who holds the write lock.
struct LockProbe {
  sqlite3* db = nullptr;
  explicit LockProbe(const QString& file) {
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 0);
  }
  ~LockProbe() { sqlite3_close_v2(db); }
  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  bool CanWrite() {
    int rc = Exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) Exec("ROLLBACK");
    return rc == SQLITE_OK;
  }
};
}  // namespace

TEST(Session, SelectForUpdateTakesTheWriteLockUntilTheTransactionEnds) {
  ErpTestDatabase erp;
  LockProbe probe(erp.FileName());
  auto& s = *erp.session;
  s.StartTransaction();
  s.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN"));
  EXPECT_TRUE(probe.CanWrite());  // a plain read locks nothing
  s.Execute(QStringLiteral("SELECT CHAVE FROM KESTO.CLAUSULA_IN WHERE CHAVE = 1 FOR UPDATE"));
  EXPECT_FALSE(probe.CanWrite());
  s.Commit();
  EXPECT_TRUE(probe.CanWrite());
}

TEST(Session, BlocksThatOnlyReadTakeNoLockAndWritingBlocksCommitWhole) {
  ErpTestDatabase erp;
  LockProbe probe(erp.FileName());
  ASSERT_EQ(probe.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
  // Another writer holds the lock: a block that writes nothing does not wait for it.
  erp.session->Execute(QStringLiteral("BEGIN KESTO.SET_NLS_PARAMETERS; END;"));
  Result r = erp.session->Execute(QStringLiteral("DECLARE n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM KESTO.LOG_LEITURA_ETIQUETA; :n := n; END;"));
  EXPECT_EQ(r.outputs.at(0).value.AsInteger(), 0);
  probe.Exec("ROLLBACK");
  // A block of its own is one transaction: it commits when it ends, and
  // leaves nothing behind when it fails.
  erp.session->Execute(QStringLiteral("BEGIN INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA) VALUES (1); "
                                      "INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA) VALUES (2); END;"));
  EXPECT_FALSE(erp.session->InTransaction());
  EXPECT_TRUE(probe.CanWrite());
  EXPECT_THROW(erp.session->Execute(QStringLiteral("BEGIN INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA) VALUES (3); "
                                                   "RAISE_APPLICATION_ERROR(-20001, 'x'); END;")),
               engine::OracleError);
  EXPECT_TRUE(probe.CanWrite());
  EXPECT_EQ(erp.Connect()->Execute(QStringLiteral("SELECT SUM(ID_LOG_LEITURA_ETIQUETA) FROM KESTO.LOG_LEITURA_ETIQUETA")).rows[0][0].AsInteger(), 3);
}

namespace {
// Milliseconds `fn` took.
template <class F>
long long elapsedMs(F&& fn) {
  auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

// While one connection holds an open insert, others connect and read at once,
// as on Oracle: a plain second connection, a second database object of the same
// file (the webhook's and the login check's way), and the administrator. Their
// writes wait for the busy timeout and then fail naming the locked table.
TEST(Session, ConnectingWhileAnotherConnectionWritesNeitherWritesNorWaits) {
  ErpTestDatabase erp;
  erp.session->StartTransaction();
  erp.session->Execute(QStringLiteral("INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, PROCESSO) VALUES (1, 'A')"));
  std::vector<std::shared_ptr<engine::Session>> others;
  long long ms = elapsedMs([&] {
    others.push_back(erp.Connect());
    others.push_back(engine::Database::Open(erp.FileName())->Connect(erp.user, erp.password));
    others.push_back(engine::Database::Open(erp.FileName())->ConnectInternal());
  });
  EXPECT_LT(ms, 2000);  // none waited for the busy timeout
  for (auto& o : others) {
    EXPECT_EQ(o->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA")).rows[0][0].AsInteger(), 0);
    // The session set-up the data module runs after connecting writes nothing.
    EXPECT_NO_THROW(o->Execute(QStringLiteral("BEGIN KESTO.SET_NLS_PARAMETERS; KESTO.PKG_KESTO.SET_EMPRESA(1); END;")));
  }
  try {
    others[1]->Execute(QStringLiteral("UPDATE KESTO.LOG_LEITURA_ETIQUETA SET PROCESSO = 'B'"));
    FAIL() << "a second writer must not write";
  } catch (const engine::OracleError& e) {
    EXPECT_EQ(e.Code(), 54);
    EXPECT_TRUE(e.Message().contains(QStringLiteral("KESTO.LOG_LEITURA_ETIQUETA"))) << e.Message().toStdString();
  }
  erp.session->Commit();
  EXPECT_EQ(others[1]->Execute(QStringLiteral("UPDATE KESTO.LOG_LEITURA_ETIQUETA SET PROCESSO = 'B'")).rowsAffected, 1);
}

// Every Database::Open of one file gives the one engine object of that file, so
// its connections share what the engine keeps beside the file: a sequence
// value handed out and rolled back is not handed out again to a connection
// opened later (also once every connection has closed), a table one
// connection creates is known at once to the others, and the clock is one.
TEST(Session, OneEngineObjectPerFile) {
  ErpTestDatabase erp;
  auto again = engine::Database::Open(erp.FileName());
  EXPECT_EQ(again, erp.db);
  auto other = again->Connect(erp.user, erp.password);
  EXPECT_EQ(other->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA")).rows[0][0].AsInteger(), 0);
  erp.session->StartTransaction();
  const auto handed = erp.session->Execute(QStringLiteral("SELECT KESTO.SQ_LOG_LEITURA_ETIQUETA.NEXTVAL FROM DUAL")).rows[0][0].AsInteger();
  erp.session->Rollback();
  erp.session->Close();
  erp.session.reset();
  other->Close();
  other.reset();
  again.reset();
  erp.db.reset();
  auto reopened = engine::Database::Open(erp.FileName());
  erp.session = reopened->Connect(erp.user, erp.password);
  EXPECT_GT(erp.session->Execute(QStringLiteral("SELECT KESTO.SQ_LOG_LEITURA_ETIQUETA.NEXTVAL FROM DUAL")).rows[0][0].AsInteger(), handed);

  other = engine::Database::Open(erp.FileName())->Connect(erp.user, erp.password);
  EXPECT_EQ(other->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA")).rows[0][0].AsInteger(), 0);
  erp.session->Execute(QStringLiteral("CREATE TABLE KESTO.T_NOVA (ID NUMBER(5))"));
  EXPECT_EQ(other->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.T_NOVA")).rows[0][0].AsInteger(), 0);
  reopened->SetNow(EncodeDateTime(2024, 3, 14, 6, 10, 0, 0));
  EXPECT_EQ(other->Execute(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM DUAL")).rows[0][0].AsString(), QStringLiteral("2024-03-14"));
}

// Sequences read in turn on one connection, in one statement and across
// statements, each give their own next value; a sequence made afterwards by
// another connection is read at once, another's advance seen.
TEST(Session, SequencesReadInTurnEachGiveTheirOwnNextValue) {
  ErpTestDatabase erp;
  auto admin = erp.Admin();
  admin->Execute(QStringLiteral("CREATE SEQUENCE KESTO.SQ_VEZ_A START WITH 10"));
  admin->Execute(QStringLiteral("CREATE SEQUENCE KESTO.SQ_VEZ_B START WITH 500 INCREMENT BY 5"));
  auto par = [&](engine::Session& s) {
    const engine::Result r = s.Execute(QStringLiteral("SELECT KESTO.SQ_VEZ_A.NEXTVAL, KESTO.SQ_VEZ_B.NEXTVAL FROM DUAL"));
    return std::pair{r.rows[0][0].AsInteger(), r.rows[0][1].AsInteger()};
  };
  EXPECT_EQ(par(*admin), std::pair(10, 500));
  EXPECT_EQ(par(*admin), std::pair(11, 505));
  EXPECT_EQ(admin->Execute(QStringLiteral("SELECT KESTO.SQ_VEZ_B.NEXTVAL FROM DUAL")).rows[0][0].AsInteger(), 510);
  auto other = erp.Admin();
  EXPECT_EQ(par(*other), std::pair(12, 515));
  other->Execute(QStringLiteral("CREATE SEQUENCE KESTO.SQ_VEZ_C START WITH 7"));
  EXPECT_EQ(admin->Execute(QStringLiteral("SELECT KESTO.SQ_VEZ_C.NEXTVAL FROM DUAL")).rows[0][0].AsInteger(), 7);
  EXPECT_EQ(par(*admin), std::pair(13, 520));
}

// Cases whose answer is the same on both storages.
class OnBothStorages : public ::testing::TestWithParam<testsupport::ErpStorage> {};

// A sequence dropped and made again under its name starts at its own first
// value, below what the dropped one handed out (committed or rolled back).
TEST_P(OnBothStorages, ASequenceMadeAgainUnderADroppedNameStartsAtItsOwnFirstValue) {
  if (GetParam() == testsupport::ErpStorage::Server) QV_REQUIRE_PG_SERVER();
  ErpTestDatabase erp(GetParam());
  auto admin = erp.Admin();
  admin->Execute(QStringLiteral("CREATE SEQUENCE KESTO.SQ_DE_NOVO START WITH 50"));
  admin->Execute(QStringLiteral("SELECT KESTO.SQ_DE_NOVO.NEXTVAL FROM DUAL"));
  admin->StartTransaction();
  admin->Execute(QStringLiteral("SELECT KESTO.SQ_DE_NOVO.NEXTVAL FROM DUAL"));
  admin->Rollback();
  admin->Execute(QStringLiteral("DROP SEQUENCE KESTO.SQ_DE_NOVO"));
  admin->Execute(QStringLiteral("CREATE SEQUENCE KESTO.SQ_DE_NOVO MINVALUE 0 START WITH 0"));
  EXPECT_EQ(admin->Execute(QStringLiteral("SELECT KESTO.SQ_DE_NOVO.NEXTVAL FROM DUAL")).rows[0][0].AsInteger(), 0);
  EXPECT_EQ(erp.Admin()->Execute(QStringLiteral("SELECT KESTO.SQ_DE_NOVO.NEXTVAL FROM DUAL")).rows[0][0].AsInteger(), 1);
}

// LOCK TABLE keeps its mode: two ROW EXCLUSIVE locks go together on a server
// (on the file every table lock is its one writer lock), SHARE waits for ROW
// EXCLUSIVE on both and gives up at the busy timeout; a mode Oracle does not
// know is refused.
TEST_P(OnBothStorages, TableLocksKeepTheirMode) {
  if (GetParam() == testsupport::ErpStorage::Server) QV_REQUIRE_PG_SERVER();
  ErpTestDatabase erp(GetParam());
  erp.db->SetBusyTimeout(200);
  const QString tabela = QStringLiteral("LOCK TABLE KESTO.LOG_LEITURA_ETIQUETA IN %1 MODE");
  auto a = erp.Connect(), b = erp.Connect();
  const auto espera = [&](const QString& modo) {
    b->StartTransaction();
    int codigo = 0;
    try {
      b->Execute(tabela.arg(modo));
    } catch (const engine::OracleError& e) {
      codigo = e.Code();
    }
    b->Rollback();
    return codigo;
  };
  a->StartTransaction();
  a->Execute(tabela.arg(QStringLiteral("ROW EXCLUSIVE")));
  EXPECT_EQ(espera(QStringLiteral("ROW EXCLUSIVE")), GetParam() == testsupport::ErpStorage::Server ? 0 : 54);
  EXPECT_EQ(espera(QStringLiteral("SHARE")), 54);
  a->Rollback();
  EXPECT_EQ(espera(QStringLiteral("SHARE")), 0);
  try {
    b->Execute(tabela.arg(QStringLiteral("SOME")));
    ADD_FAILURE() << "an unknown mode was taken";
  } catch (const engine::OracleError& e) {
    EXPECT_EQ(e.Code(), 1737);
  }
}

// The statement count is what a plant's round trips are: a query is one, a
// transaction's BEGIN and rollback points go with its first statement and its
// commit is one more, a block's statements and sequence reads are one each
// with its own commit. Alike on both
// storages, so a path's count read on one holds on the other.
TEST_P(OnBothStorages, StatementsSentCountEachStatementAndCommitOnce) {
  if (GetParam() == testsupport::ErpStorage::Server) QV_REQUIRE_PG_SERVER();
  ErpTestDatabase erp(GetParam());
  engine::Session& s = *erp.session;
  const QString insere = QStringLiteral("INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, CODBAR) VALUES (:ID, 'x')");
  s.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA"));  // the session's settings go first
  engine::StatementCount count(s);
  s.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA"));
  EXPECT_EQ(count.Sent(), 1u) << "a query";
  count.Restart();
  s.StartTransaction();
  s.Execute(insere, {{QStringLiteral("ID"), 1}});
  s.Execute(QStringLiteral("UPDATE KESTO.LOG_LEITURA_ETIQUETA SET CHAVE = 'y' WHERE ID_LOG_LEITURA_ETIQUETA = 1"));
  s.Commit();
  EXPECT_EQ(count.Sent(), 3u) << "two writes and their commit";
  count.Restart();
  s.Execute(QStringLiteral("DECLARE v NUMBER; BEGIN v := KESTO.SQ_LOG_LEITURA_ETIQUETA.NEXTVAL + 100; "
                           "INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA) VALUES (v); "
                           "UPDATE KESTO.LOG_LEITURA_ETIQUETA SET CHAVE = 'z' WHERE ID_LOG_LEITURA_ETIQUETA = v; END;"));
  EXPECT_EQ(count.Sent(), 4u) << "a block: the sequence, two writes, its commit";
  count.Restart();
  s.StartTransaction();
  s.Execute(insere, {{QStringLiteral("ID"), 2}});
  s.Rollback();
  s.StartTransaction();
  s.Commit();
  EXPECT_EQ(count.Sent(), 2u) << "a write and its rollback; a transaction with nothing in it sends nothing";
}

INSTANTIATE_TEST_SUITE_P(Storage, OnBothStorages,
                         ::testing::Values(testsupport::ErpStorage::File, testsupport::ErpStorage::Server),
                         [](const ::testing::TestParamInfo<testsupport::ErpStorage>& info) {
                           return std::string(info.param == testsupport::ErpStorage::Server ? "Server" : "File");
                         });

// The key list is private to its connection: two connections filling the same
// key (two workstations, or a workstation and a label job) each read only their
// own values, which stay over their commits; a rollback takes back what the
// transaction staged. An index of such a table is made on every connection.
TEST(Session, KeyListsBelongToTheirConnectionAndOutliveCommits) {
  ErpTestDatabase erp;
  auto& a = *erp.session;
  auto b = erp.Connect();
  auto keys = [](engine::Session& s) {
    QStringList out;
    for (const auto& row : s.Execute(QStringLiteral("SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE = 0 ORDER BY 1")).rows)
      out << row[0].AsString();
    return out;
  };
  a.StartTransaction();
  a.Execute(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 500)"));
  a.Execute(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 501)"));
  a.Commit();
  // A block that clears and fills the key and commits, as the print routines do.
  b->Execute(QStringLiteral("BEGIN DELETE KESTO.CLAUSULA_IN WHERE CHAVE = 0; "
                            "INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 900); COMMIT; END;"));
  EXPECT_EQ(keys(a), QStringList({QStringLiteral("500"), QStringLiteral("501")}));
  EXPECT_EQ(keys(*b), QStringList{QStringLiteral("900")});
  EXPECT_TRUE(keys(*erp.Connect()).isEmpty()) << "a new connection starts with an empty list";
  a.StartTransaction();
  a.Execute(QStringLiteral("DELETE KESTO.CLAUSULA_IN WHERE CHAVE = 0"));
  a.Rollback();
  EXPECT_EQ(keys(a).size(), 2);

  // A private table made now, and its index, reach connections opened before.
  a.Execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE KESTO.T_LISTA (ID NUMBER(5) NOT NULL) ON COMMIT PRESERVE ROWS"));
  a.Execute(QStringLiteral("CREATE UNIQUE INDEX KESTO.UK_T_LISTA ON KESTO.T_LISTA (ID)"));
  try {
    a.Execute(QStringLiteral("CREATE INDEX KESTO.UK_T_LISTA ON KESTO.T_LISTA (ID)"));
    FAIL() << "an index name is used once";
  } catch (const engine::OracleError& e) {
    EXPECT_EQ(e.Code(), 955);
  }
  b->Execute(QStringLiteral("INSERT INTO KESTO.T_LISTA (ID) VALUES (1)"));
  a.Execute(QStringLiteral("INSERT INTO KESTO.T_LISTA (ID) VALUES (1)"));
  try {
    b->Execute(QStringLiteral("INSERT INTO KESTO.T_LISTA (ID) VALUES (1)"));
    FAIL() << "the unique index holds on the other connection too";
  } catch (const engine::OracleError& e) {
    EXPECT_EQ(e.Code(), 1);
  }
  a.Execute(QStringLiteral("DROP TABLE KESTO.T_LISTA"));
  EXPECT_THROW(b->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.T_LISTA")), engine::OracleError);
}

// A block's statements are translated and prepared once per session and kept
// with its text: a table made again with other columns, another session and
// other threads on the same session each get statements of their own state.
TEST(Session, KeptBlockStatementsFollowDdlSessionsAndThreads) {
  ErpTestDatabase erp;
  auto admin = erp.Admin();
  const auto makeTable = [&](const QString& columns, const QString& rows) {
    admin->ExecuteScript(QStringLiteral("CREATE TABLE KESTO_VEN.TESTE_LOOP (%1);\n"
                                        "GRANT SELECT, UPDATE ON KESTO_VEN.TESTE_LOOP TO KESTO_USER;\n%2")
                             .arg(columns, rows));
  };
  makeTable(QStringLiteral("ID NUMBER(9), V NUMBER(9)"),
            QStringLiteral("INSERT INTO KESTO_VEN.TESTE_LOOP VALUES (1, 0);\nINSERT INTO KESTO_VEN.TESTE_LOOP VALUES (2, 0);\n"));
  const QString block = QStringLiteral(
      "BEGIN\n  FOR R IN (SELECT ID FROM KESTO_VEN.TESTE_LOOP ORDER BY ID) LOOP\n"
      "    UPDATE KESTO_VEN.TESTE_LOOP SET V = V + R.ID WHERE ID = R.ID;\n  END LOOP;\nEND;");
  const auto sum = [&] {
    return erp.session->Execute(QStringLiteral("SELECT SUM(V) FROM KESTO_VEN.TESTE_LOOP")).rows[0][0].AsInteger();
  };
  erp.session->Execute(block);
  erp.session->Execute(block);
  EXPECT_EQ(sum(), 6);

  // The same name, the columns in another order and one more between them.
  admin->Execute(QStringLiteral("DROP TABLE KESTO_VEN.TESTE_LOOP"));
  makeTable(QStringLiteral("V NUMBER(9), NOTA VARCHAR2(10), ID NUMBER(9)"),
            QStringLiteral("INSERT INTO KESTO_VEN.TESTE_LOOP VALUES (0, 'a', 1);\n"
                           "INSERT INTO KESTO_VEN.TESTE_LOOP VALUES (0, 'b', 2);\n"
                           "INSERT INTO KESTO_VEN.TESTE_LOOP VALUES (0, 'c', 3);\n"));
  erp.session->Execute(block);
  EXPECT_EQ(sum(), 6);
  Result notes = erp.session->Execute(QStringLiteral("SELECT NOTA, V FROM KESTO_VEN.TESTE_LOOP ORDER BY ID"));
  ASSERT_EQ(notes.rows.size(), 3u);
  EXPECT_EQ(notes.rows[2][0].AsString(), QStringLiteral("c"));
  EXPECT_EQ(notes.rows[2][1].AsInteger(), 3);

  erp.Connect()->Execute(block);
  EXPECT_EQ(sum(), 12);

  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 5; ++i) erp.session->Execute(block);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(sum(), 12 + 20 * 6);
}

// Packed rows give every value as the rows of Execute do, across chunks of
// cells and of text, with a value larger than a text chunk, and again when a
// result reuses the chunks an earlier one freed.
TEST(Session, PackedRowsGiveWhatExecuteGives) {
  ErpTestDatabase erp;
  auto admin = erp.Admin();
  admin->ExecuteScript(QStringLiteral(
      "CREATE TABLE KESTO_VEN.TESTE_PACOTE (ID NUMBER(9), TXT VARCHAR2(40), D DATE, X NUMBER, P NUMBER(12,3), C CLOB);\n"
      "BEGIN\n  FOR I IN 1..12000 LOOP\n"
      "    INSERT INTO KESTO_VEN.TESTE_PACOTE (ID, TXT, D, X, P) VALUES (I, 'linha ' || I || ' ção',\n"
      "      CASE WHEN MOD(I, 3) = 0 THEN NULL ELSE TO_DATE('01/01/2024', 'DD/MM/YYYY') + I END,\n"
      "      CASE WHEN MOD(I, 2) = 0 THEN NULL ELSE I * 1.5 END, I / 8);\n"
      "  END LOOP;\nEND;\n/\n"));
  const QString big(300000, u'x');
  admin->Execute(QStringLiteral("UPDATE KESTO_VEN.TESTE_PACOTE SET C = :C, TXT = NULL WHERE ID = 7000"),
                 {{QStringLiteral("C"), big}});
  const QString sql = QStringLiteral("SELECT ID, TXT, D, X, P, C, '' E FROM KESTO_VEN.TESTE_PACOTE ORDER BY ID");
  const Result plain = admin->Execute(sql);
  ASSERT_EQ(plain.rows.size(), 12000u);
  for (int round = 0; round < 2; ++round) {
    const Result packed = admin->ExecutePacked(sql);
    ASSERT_TRUE(packed.packed);
    EXPECT_TRUE(packed.rows.empty());
    if (packed.more) packed.more->Fetch(-1);
    const engine::RowBlock& b = *packed.packed;
    ASSERT_EQ(b.RowCount(), 12000);
    ASSERT_EQ(b.ColumnCount(), 7);
    ASSERT_EQ(packed.columns.size(), plain.columns.size());
    for (size_t c = 0; c < plain.columns.size(); ++c) {
      EXPECT_EQ(packed.columns[c].kind, plain.columns[c].kind) << c;
      EXPECT_EQ(packed.columns[c].size, plain.columns[c].size) << c;
    }
    int differing = 0;
    for (int r = 0; r < 12000; ++r)
      for (int c = 0; c < 7; ++c) {
        const Variant& want = plain.rows[size_t(r)][size_t(c)];
        const Variant got = b.Value(r, c);
        if (got.Type() != want.Type() || got != want || b.IsNull(r, c) != want.IsNull()) ++differing;
      }
    EXPECT_EQ(differing, 0) << "round " << round;
    EXPECT_EQ(b.Value(6999, 5).AsString(), big);
    EXPECT_TRUE(b.IsNull(6999, 1));
    EXPECT_EQ(b.Value(11999, 1).AsString(), QStringLiteral("linha 12000 ção"));
    int wrongDates = 0;
    for (int r = 0; r < 12000; ++r)
      if ((r + 1) % 3 != 0 && b.Value(r, 2).AsDateTime() != EncodeDate(2024, 1, 1) + (r + 1)) ++wrongDates;
    EXPECT_EQ(wrongDates, 0);
  }
  // Dates with their time, before 1899 (negative day numbers) and at the ends
  // of the calendar.
  const Result dates = admin->ExecutePacked(QStringLiteral(
      "SELECT TO_DATE('1850-06-01 18:30:15', 'YYYY-MM-DD HH24:MI:SS') A, "
      "TO_DATE('2024-02-29 23:59:59', 'YYYY-MM-DD HH24:MI:SS') B, "
      "TO_DATE('0001-01-01 00:00:01', 'YYYY-MM-DD HH24:MI:SS') C, "
      "TO_DATE('9999-12-31 12:00:00', 'YYYY-MM-DD HH24:MI:SS') D FROM DUAL"));
  ASSERT_TRUE(dates.packed);
  EXPECT_EQ(dates.packed->Value(0, 0).AsDateTime(), EncodeDateTime(1850, 6, 1, 18, 30, 15, 0));
  EXPECT_EQ(dates.packed->Value(0, 1).AsDateTime(), EncodeDateTime(2024, 2, 29, 23, 59, 59, 0));
  EXPECT_EQ(dates.packed->Value(0, 2).AsDateTime(), EncodeDateTime(1, 1, 1, 0, 0, 1, 0));
  EXPECT_EQ(dates.packed->Value(0, 3).AsDateTime(), EncodeDateTime(9999, 12, 31, 12, 0, 0, 0));
  // One column whose rows change the day, the time or both from the row
  // before: each keeps its own, whatever the reader kept from the last.
  const struct {
    int y, m, d, h, n, s;
  } column[] = {{2024, 3, 15, 10, 20, 30}, {2024, 3, 15, 10, 20, 31}, {2024, 3, 16, 10, 20, 31}, {2024, 3, 16, 10, 20, 31},
                {1850, 3, 16, 10, 20, 31}, {1850, 3, 16, 0, 0, 0},    {2024, 3, 15, 0, 0, 0},    {2024, 3, 15, 23, 59, 59}};
  QStringList parts;
  for (size_t i = 0; i < std::size(column); ++i) {
    const auto& c = column[i];
    parts << QStringLiteral("SELECT %1 K, TO_DATE('%2-%3-%4 %5:%6:%7', 'YYYY-MM-DD HH24:MI:SS') D FROM DUAL")
                 .arg(i)
                 .arg(c.y, 4, 10, QChar(u'0'))
                 .arg(c.m, 2, 10, QChar(u'0'))
                 .arg(c.d, 2, 10, QChar(u'0'))
                 .arg(c.h, 2, 10, QChar(u'0'))
                 .arg(c.n, 2, 10, QChar(u'0'))
                 .arg(c.s, 2, 10, QChar(u'0'));
  }
  const Result changing = admin->ExecutePacked(parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY K"));
  ASSERT_TRUE(changing.packed);
  ASSERT_EQ(changing.packed->RowCount(), int(std::size(column)));
  for (size_t i = 0; i < std::size(column); ++i) {
    const auto& c = column[i];
    EXPECT_EQ(changing.packed->Value(int(i), 1).AsDateTime(), EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, 0)) << i;
  }
}

// A kept block reads unqualified names in the schema current when it runs.
TEST(Session, KeptBlockStatementsFollowTheCurrentSchema) {
  ErpTestDatabase erp;
  auto admin = erp.Admin();
  admin->ExecuteScript(QStringLiteral(
      "CREATE TABLE KESTO.TESTE_ESQUEMA (V NUMBER(9));\nINSERT INTO KESTO.TESTE_ESQUEMA VALUES (1);\n"
      "CREATE TABLE KESTO_VEN.TESTE_ESQUEMA (V NUMBER(9));\nINSERT INTO KESTO_VEN.TESTE_ESQUEMA VALUES (2);\n"));
  const QString block = QStringLiteral("BEGIN SELECT V INTO :V FROM TESTE_ESQUEMA; END;");
  const auto read = [&] {
    Result r = admin->Execute(block, {{QStringLiteral("V"), Variant(), true}});
    return r.outputs.empty() ? -1 : r.outputs.at(0).value.AsInteger();
  };
  admin->Execute(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = KESTO"));
  EXPECT_EQ(read(), 1);
  admin->Execute(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = KESTO_VEN"));
  EXPECT_EQ(read(), 2);
  EXPECT_EQ(admin->Execute(QStringLiteral("SELECT V FROM TESTE_ESQUEMA")).rows.at(0).at(0).AsInteger(), 2);
}

// A station's "SERVER NAME" picks the storage: a server's connection string or
// a database file's path (which may hold '=' or "host" in its folders).
TEST(Session, ServerNamesAreToldFromFilePaths) {
  const struct {
    const char* name;
    bool server;
  } cases[] = {
      {"postgresql://erp.plant/kesto", true},
      {"postgres://user@10.0.0.5:5433/kesto?sslmode=require", true},
      {"host=/run/postgresql dbname=kesto", true},
      {"port=5433 dbname=kesto", true},
      {"  service=erp", true},
      {"/var/lib/quorvane/quorvane-demo.db", false},
      {"quorvane-demo.db", false},
      {"/srv/host=a/erp.db", false},
      {"C:\\work\\dbname.db", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::IsServerName(QString::fromUtf8(c.name)), c.server) << c.name;
}

#ifndef NDEBUG
// The builds that keep the asserts stop at a broken invariant of the
// session: a rollback point ended that was never begun would take its depth
// below zero.
TEST(SessionDeathTest, ARollbackPointEndedOutOfTurnStopsTheProgram) {
  ErpTestDatabase erp;
  auto* core = dynamic_cast<engine::SessionCore*>(erp.session.get());
  ASSERT_NE(core, nullptr);
  EXPECT_DEATH(core->EndAtomic(1, true), "savepoints_");
}
#endif
