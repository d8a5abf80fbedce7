// One session used from the main thread and from worker threads at once, as
// label jobs use the forms' connection: no lost or torn statement, inside and
// outside a transaction.

#include <gtest/gtest.h>

#include <thread>

#include "support/ErpTestDatabase.h"

TEST(SessionThreads, StatementsFromManyThreadsAreWholeAndCounted) {
  testsupport::ErpTestDatabase erp;
  auto& s = *erp.session;
  constexpr int kThreads = 4, kEach = 150;
  auto worker = [&](int key) {
    for (int i = 0; i < kEach; ++i) {
      s.Execute(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (:K, KESTO.SQ_LOG_LEITURA_ETIQUETA.NEXTVAL, :T)"),
                {{QStringLiteral("K"), key}, {QStringLiteral("T"), QStringLiteral("t%1-%2").arg(key).arg(i)}});
      engine::Result r = s.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN WHERE CHAVE = :K"), {{QStringLiteral("K"), key}});
      ASSERT_EQ(r.rows.size(), 1u);
      ASSERT_EQ(r.rows[0][0].AsInteger(), i + 1);
    }
  };
  std::vector<std::thread> threads;
  for (int k = 1; k <= kThreads; ++k) threads.emplace_back(worker, k);
  // The main thread meanwhile opens and commits transactions of its own rows;
  // the workers' statements join them while they are open.
  for (int i = 0; i < 20; ++i) {
    s.StartTransaction();
    s.Execute(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, :N)"), {{QStringLiteral("N"), i}});
    s.Commit();
  }
  for (auto& t : threads) t.join();
  engine::Result all = s.Execute(QStringLiteral(
      "SELECT COUNT(*) N, COUNT(DISTINCT NUMERO) D FROM KESTO.CLAUSULA_IN WHERE CHAVE > 0"));
  EXPECT_EQ(all.rows[0][0].AsInteger(), kThreads * kEach);
  EXPECT_EQ(all.rows[0][1].AsInteger(), kThreads * kEach);  // every NEXTVAL distinct
  EXPECT_EQ(s.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN WHERE CHAVE = 0")).rows[0][0].AsInteger(), 20);
  EXPECT_FALSE(s.InTransaction());
}
