// quorvane-sql on a fresh file: --init, a script with a block, a query, errors.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/test_support.h"

namespace {
using testsupport::ConsoleRun;
ConsoleRun console(const QStringList& args, const QByteArray& input) { return testsupport::RunConsole(args, input); }
}  // namespace

TEST(Console, InitScriptAndQuery) {
  QTemporaryDir dir;
  QString db = dir.filePath(QStringLiteral("erp.db"));
  ConsoleRun init = console({QStringLiteral("--init"), QStringLiteral("--now"), QStringLiteral("2024-03-15 08:00:00"), db},
                     "INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO, CARACTER)\n VALUES (0, 2.50, 'a;b');\n"
                     "BEGIN\n  INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 10);\nEND;\n/\n"
                     "SELECT CHAVE, NUMERO, CARACTER, SYSDATE AGORA FROM KESTO.CLAUSULA_IN ORDER BY NUMERO;\n");
  EXPECT_EQ(init.status, 0) << init.out.toStdString();
  EXPECT_EQ(init.out, QStringLiteral("CHAVE|NUMERO|CARACTER|AGORA\n0|2.5|a;b|2024-03-15 08:00:00\n0|10||2024-03-15 08:00:00\n"));

  ConsoleRun errors = console({db}, "SELECT * FROM KESTO.NADA;\nSELECT COUNT(*) N FROM KESTO.CLAUSULA_IN;\n");
  EXPECT_EQ(errors.status, 1);
  EXPECT_EQ(errors.out, QStringLiteral("ERROR: ORA-00942: table or view does not exist: KESTO.NADA\nN\n2\n"));

  ConsoleRun again = console({QStringLiteral("--init"), db}, "");
  EXPECT_EQ(again.status, 1);
  ConsoleRun login = console({QStringLiteral("--user"), QStringLiteral("NINGUEM/x"), db}, "SELECT 1 FROM DUAL;\n");
  EXPECT_EQ(login.status, 1);
  EXPECT_TRUE(login.out.startsWith(QLatin1String("ERROR: ORA-01017"))) << login.out.toStdString();
}
