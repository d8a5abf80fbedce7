// Sessions, binds, transactions and the test database helper.

#include <gtest/gtest.h>

#include "support/ErpTestDatabase.h"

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
  s.Execute(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"));
  // The other connection does not see uncommitted work.
  EXPECT_EQ(other->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN")).rows[0][0].AsInteger(), 0);
  s.Rollback();
  EXPECT_FALSE(s.InTransaction());
  EXPECT_EQ(s.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN")).rows[0][0].AsInteger(), 0);
  s.StartTransaction();
  s.Execute(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"));
  s.Commit();
  EXPECT_EQ(other->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN")).rows[0][0].AsInteger(), 1);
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
