// Row hooks: C++ routines that run after each row an INSERT, UPDATE or DELETE
// of their table changes, on the statement's own session and inside the
// statement. The hook here logs each row it sees into a table of its own and
// fails for a row named 'falha', as a server trigger raising an error would.

#include <gtest/gtest.h>

#include <mutex>

#include "platform/engine/Routines.h"
#include "support/ErpTestDatabase.h"

namespace {

struct HookCall {
  engine::RowChange row;
  const engine::Session* session;
};

std::mutex hookCallsMutex;
std::vector<HookCall> hookCalls;

const engine::RoutineRegistrar rowHookRegistrar([](engine::RoutineRegistry& r) {
  engine::RowHookDef hook;
  hook.name = QStringLiteral("KESTO.TRG_T_HOOK");
  hook.table = QStringLiteral("KESTO.T_HOOK");
  hook.body = [](engine::Session& s, const engine::RowChange& row) {
    {
      std::lock_guard<std::mutex> lock(hookCallsMutex);
      hookCalls.push_back({row, &s});
    }
    const engine::RowChange::Event e = row.event;
    s.Execute(QStringLiteral("INSERT INTO KESTO.T_HOOK_LOG (EVENTO, ID, NOME) VALUES (:E, :ID, :NOME)"),
              {{QStringLiteral("E"), e == engine::RowChange::Insert ? QStringLiteral("I") : e == engine::RowChange::Update ? QStringLiteral("U") : QStringLiteral("D")},
               {QStringLiteral("ID"), e == engine::RowChange::Delete ? row.Old(QStringLiteral("ID")) : row.New(QStringLiteral("ID"))},
               {QStringLiteral("NOME"), e == engine::RowChange::Delete ? row.Old(QStringLiteral("NOME")) : row.New(QStringLiteral("NOME"))}});
    if (row.New(QStringLiteral("NOME")).AsString() == u"falha")
      throw engine::OracleError(20001, QStringLiteral("Linha recusada pelo gatilho"));
  };
  r.RegisterRowHook(hook);
});

class RowHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    erp.RunScript(QStringLiteral(
        "CREATE TABLE KESTO.T_HOOK (ID NUMBER(5) PRIMARY KEY, NOME VARCHAR2(20), DATA DATE);\n"
        "CREATE TABLE KESTO.T_HOOK_LOG (EVENTO VARCHAR2(1), ID NUMBER(5), NOME VARCHAR2(20));\n"
        "CREATE TABLE KESTO.T_OUTRA (ID NUMBER(5));\n"));
    std::lock_guard<std::mutex> lock(hookCallsMutex);
    hookCalls.clear();
  }
  std::vector<HookCall> calls() {
    std::lock_guard<std::mutex> lock(hookCallsMutex);
    return hookCalls;
  }
  long long count(const char* table) {
    return erp.session->Execute(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).rows[0][0].AsInteger();
  }
  testsupport::ErpTestDatabase erp;
};

constexpr const char* kThreeRows =
    "INSERT INTO KESTO.T_HOOK (ID, NOME, DATA) SELECT 1, 'um', DATE '2024-03-14' FROM DUAL UNION ALL "
    "SELECT 2, '%1', NULL FROM DUAL UNION ALL SELECT 3, 'tres', NULL FROM DUAL";


TEST_F(RowHooks, RunOncePerRowWithTheOldAndNewValuesOnTheStatementsSession) {
  EXPECT_EQ(erp.session->Execute(QString::fromLatin1(kThreeRows).arg(QStringLiteral("dois"))).rowsAffected, 3);
  auto seen = calls();
  ASSERT_EQ(seen.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i].row.event, engine::RowChange::Insert);
    EXPECT_EQ(seen[i].row.table, QStringLiteral("KESTO.T_HOOK"));
    EXPECT_EQ(seen[i].row.columns, (QStringList{QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("DATA")}));
    EXPECT_TRUE(seen[i].row.oldValues.empty());
    EXPECT_EQ(seen[i].row.New(QStringLiteral("ID")).AsInteger(), int(i + 1));
    EXPECT_EQ(seen[i].session, erp.session.get());
  }
  EXPECT_EQ(seen[1].row.New(QStringLiteral("NOME")).AsString(), QStringLiteral("dois"));
  EXPECT_EQ(seen[0].row.New(QStringLiteral("DATA")).Type(), VarType::Date);
  EXPECT_DOUBLE_EQ(seen[0].row.New(QStringLiteral("DATA")).AsDateTime(), EncodeDate(2024, 3, 14));
  EXPECT_EQ(count("KESTO.T_HOOK_LOG"), 3);

  // An update sees each row before and after; a delete the row it removes.
  erp.session->Execute(QStringLiteral("UPDATE KESTO.T_HOOK SET NOME = UPPER(NOME) WHERE ID >= 2"));
  erp.session->Execute(QStringLiteral("DELETE FROM KESTO.T_HOOK WHERE ID = 1"));
  seen = calls();
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[3].row.event, engine::RowChange::Update);
  EXPECT_EQ(seen[3].row.Old(QStringLiteral("NOME")).AsString(), QStringLiteral("dois"));
  EXPECT_EQ(seen[3].row.New(QStringLiteral("NOME")).AsString(), QStringLiteral("DOIS"));
  EXPECT_EQ(seen[5].row.event, engine::RowChange::Delete);
  EXPECT_EQ(seen[5].row.Old(QStringLiteral("NOME")).AsString(), QStringLiteral("um"));
  EXPECT_TRUE(seen[5].row.newValues.empty());
  // Another connection's statements run the hook on that connection.
  auto other = erp.Connect();
  other->Execute(QStringLiteral("INSERT INTO KESTO.T_HOOK (ID, NOME) VALUES (9, 'nove')"));
  ASSERT_EQ(calls().size(), 7u);
  EXPECT_EQ(calls()[6].session, other.get());
}

TEST_F(RowHooks, AFailingHookFailsTheStatementAndTakesItsOwnWritesWithIt) {
  erp.session->StartTransaction();
  erp.session->Execute(QStringLiteral("INSERT INTO KESTO.T_OUTRA (ID) VALUES (1)"));
  erp.session->Execute(QStringLiteral("INSERT INTO KESTO.T_HOOK (ID, NOME) VALUES (5, 'cinco')"));
  try {
    erp.session->Execute(QString::fromLatin1(kThreeRows).arg(QStringLiteral("falha")));
    FAIL() << "the hook refused row 2";
  } catch (const engine::OracleError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("ORA-20001: Linha recusada pelo gatilho"));
  }
  EXPECT_EQ(calls().size(), 3u);  // row 5, then rows 1 and 2 of the failed statement
  // Nothing of the statement is left, neither its rows nor what the hook wrote
  // for them; the transaction's earlier work stays and commits.
  EXPECT_TRUE(erp.session->InTransaction());
  erp.session->Commit();
  EXPECT_EQ(erp.session->Execute(QStringLiteral("SELECT ID FROM KESTO.T_HOOK")).rows.size(), 1u);
  EXPECT_EQ(count("KESTO.T_HOOK_LOG"), 1);
  EXPECT_EQ(count("KESTO.T_OUTRA"), 1);
  // Without a transaction of its own, a failed statement leaves nothing either.
  EXPECT_THROW(erp.session->Execute(QString::fromLatin1(kThreeRows).arg(QStringLiteral("falha"))), engine::OracleError);
  EXPECT_EQ(count("KESTO.T_HOOK"), 1);
  EXPECT_EQ(count("KESTO.T_HOOK_LOG"), 1);
}

TEST_F(RowHooks, RunInsideBlocksAndFailOnRequest) {
  erp.session->Execute(QStringLiteral(
      "BEGIN INSERT INTO KESTO.T_HOOK (ID, NOME) VALUES (7, 'sete'); UPDATE KESTO.T_HOOK SET NOME = 'SETE' WHERE ID = 7; "
      "BEGIN INSERT INTO KESTO.T_HOOK (ID, NOME) VALUES (8, 'falha'); EXCEPTION WHEN OTHERS THEN NULL; END; END;"));
  ASSERT_EQ(calls().size(), 3u);
  EXPECT_EQ(calls()[1].row.New(QStringLiteral("NOME")).AsString(), QStringLiteral("SETE"));
  EXPECT_EQ(count("KESTO.T_HOOK"), 1);      // row 8 went with its failed statement
  EXPECT_EQ(count("KESTO.T_HOOK_LOG"), 2);  // and so did its log row

  erp.db->SetRoutineFailure(QStringLiteral("kesto.trg_t_hook"), QStringLiteral("ORA-20077: Gatilho fora do ar"));
  try {
    erp.session->Execute(QStringLiteral("DELETE FROM KESTO.T_HOOK"));
    FAIL() << "the hook was made to fail";
  } catch (const engine::OracleError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("ORA-20077: Gatilho fora do ar"));
  }
  EXPECT_EQ(count("KESTO.T_HOOK"), 1);
  erp.db->SetRoutineFailure(QStringLiteral("KESTO.TRG_T_HOOK"), QString());
  EXPECT_EQ(erp.session->Execute(QStringLiteral("DELETE FROM KESTO.T_HOOK")).rowsAffected, 1);
  // A rollback that undoes the transaction the row triggers were made in does
  // not lose them; nor does a change of the table.
  auto fresh = erp.Connect();
  fresh->StartTransaction();
  fresh->Execute(QStringLiteral("INSERT INTO KESTO.T_OUTRA (ID) VALUES (2)"));
  fresh->Execute(QStringLiteral("INSERT INTO KESTO.T_HOOK (ID, NOME) VALUES (10, 'dez')"));
  fresh->Rollback();
  size_t before = calls().size();
  fresh->Execute(QStringLiteral("INSERT INTO KESTO.T_HOOK (ID, NOME) VALUES (10, 'dez')"));
  EXPECT_EQ(calls().size(), before + 1);
  erp.session->Execute(QStringLiteral("ALTER TABLE KESTO.T_HOOK ADD (OBS VARCHAR2(10))"));
  before = calls().size();
  fresh->Execute(QStringLiteral("INSERT INTO KESTO.T_HOOK (ID, NOME, OBS) VALUES (11, 'onze', 'x')"));
  ASSERT_EQ(calls().size(), before + 1);
  EXPECT_EQ(calls().back().row.New(QStringLiteral("OBS")).AsString(), QStringLiteral("x"));
}

// A table made again with its columns in another order: the hook's
// statements still take each value by its column's name.
TEST_F(RowHooks, ASqlHookTakesEachValueByItsColumnAlsoOnceTheTableChanged) {
  // A hook defined in SQL, as the system's are, for this test only: a server
  // made afterwards would get its trigger, on a table it has not.
  struct SqlHook {
    SqlHook() { define(true); }
    ~SqlHook() { define(false); }
    static void define(bool sql) {
      engine::RowHookDef hook;
      hook.name = QStringLiteral("KESTO.TRG_T_SQL_HOOK");
      hook.table = QStringLiteral("KESTO.T_SQL_HOOK");
      if (sql) hook.onInsert = {QStringLiteral("INSERT INTO KESTO.T_HOOK_LOG (EVENTO, ID, NOME) VALUES ('S', :NEW_ID, :NEW_NOME)")};
      else hook.body = [](engine::Session&, const engine::RowChange&) {};
      engine::RoutineRegistry::Instance().RegisterRowHook(std::move(hook));
    }
  } sqlHook;
  erp.RunScript(QStringLiteral("CREATE TABLE KESTO.T_SQL_HOOK (ID NUMBER(5), NOME VARCHAR2(20));\n"));
  erp.session->Execute(QStringLiteral("INSERT INTO KESTO.T_SQL_HOOK (ID, NOME) VALUES (1, 'um')"));
  erp.RunScript(QStringLiteral("DROP TABLE KESTO.T_SQL_HOOK;\nCREATE TABLE KESTO.T_SQL_HOOK (NOME VARCHAR2(20), OBS VARCHAR2(5), ID NUMBER(5));\n"));
  erp.session->Execute(QStringLiteral("INSERT INTO KESTO.T_SQL_HOOK (NOME, OBS, ID) VALUES ('dois', 'x', 2)"));
  const engine::Result log = erp.session->Execute(QStringLiteral("SELECT ID, NOME FROM KESTO.T_HOOK_LOG WHERE EVENTO = 'S' ORDER BY ID"));
  ASSERT_EQ(log.rows.size(), 2u);
  EXPECT_EQ(log.rows[0][0].AsInteger(), 1);
  EXPECT_EQ(log.rows[0][1].AsString(), QStringLiteral("um"));
  EXPECT_EQ(log.rows[1][0].AsInteger(), 2);
  EXPECT_EQ(log.rows[1][1].AsString(), QStringLiteral("dois"));
}

// However the transaction that made a connection's row triggers ended (a
// statement of it refused by the hook, a commit, a rollback), every later
// row on that connection runs the hook, also after later transactions are
// rolled back.
TEST_F(RowHooks, EveryRowAfterTheFirstTransactionsEndRunsTheHook) {
  struct Case {
    const char* name;
    bool transaction;
    const char* first;  // the first hooked row's name ('falha' is refused)
    bool commit;
  };
  const Case cases[] = {
      {"refused row, then commit", true, "falha", true},
      {"refused row, then rollback", true, "falha", false},
      {"row, then commit", true, "um", true},
      {"row, then rollback", true, "um", false},
      {"refused row without a transaction", false, "falha", true},
      {"row without a transaction", false, "um", true},
  };
  int id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fresh = erp.Connect();
    if (c.transaction) {
      // A write first, so that the triggers are made inside the transaction.
      fresh->StartTransaction();
      fresh->Execute(QStringLiteral("INSERT INTO KESTO.T_OUTRA (ID) VALUES (:ID)"), {{QStringLiteral("ID"), Variant(id)}});
    }
    try {
      fresh->Execute(QStringLiteral("INSERT INTO KESTO.T_HOOK (ID, NOME) VALUES (:ID, :NOME)"),
                     {{QStringLiteral("ID"), Variant(++id)}, {QStringLiteral("NOME"), Variant(QString::fromLatin1(c.first))}});
    } catch (const engine::OracleError&) {
    }
    if (c.transaction) {
      // The triggers are found again inside the transaction that made them.
      fresh->Execute(QStringLiteral("INSERT INTO KESTO.T_HOOK (ID, NOME) VALUES (:ID, 'dentro')"), {{QStringLiteral("ID"), Variant(++id)}});
      c.commit ? fresh->Commit() : fresh->Rollback();
    }
    for (bool rollback : {false, true, false, false}) {
      const size_t before = calls().size();
      const long long logged = count("KESTO.T_HOOK_LOG");
      if (rollback) {
        fresh->StartTransaction();
        fresh->Execute(QStringLiteral("INSERT INTO KESTO.T_OUTRA (ID) VALUES (:ID)"), {{QStringLiteral("ID"), Variant(id)}});
      }
      fresh->Execute(QStringLiteral("INSERT INTO KESTO.T_HOOK (ID, NOME) VALUES (:ID, 'depois')"), {{QStringLiteral("ID"), Variant(++id)}});
      EXPECT_EQ(calls().size(), before + 1);
      if (rollback) {
        fresh->Rollback();
        EXPECT_EQ(count("KESTO.T_HOOK_LOG"), logged);
      } else {
        EXPECT_EQ(count("KESTO.T_HOOK_LOG"), logged + 1);
      }
    }
  }
}

}  // namespace
