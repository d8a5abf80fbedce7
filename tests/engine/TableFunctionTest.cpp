// Table functions: a registered routine's columns and rows read in SQL as
// FROM TABLE(schema.package.function(args)) alias, joinable and filterable
// like a table, made once per statement.

#include <gtest/gtest.h>

#include <atomic>

#include "platform/engine/Routines.h"
#include "support/ErpTestDatabase.h"

namespace {

// A routine is registered once for the whole program, and each test then queries it through a
// database of its own. The routine's body builds its rows in C++ and counts its runs in this
// process-wide counter, so a test that checks the count must first set it to zero. Results are
// compared cell by cell or as joined text, and failures by the Oracle message that reaches the
// caller.
std::atomic<int> tableFunctionCalls{0};

// KESTO.PKG_TESTE.LINHAS(P_N, P_PREFIXO DEFAULT 'L'): rows 1..P_N, each with
// its name and a day of March 2024; a negative P_N is refused.
const engine::RoutineRegistrar tableFunctionRegistrar([](engine::RoutineRegistry& r) {
  engine::RoutineDef def;
  def.name = QStringLiteral("KESTO.PKG_TESTE.LINHAS");
  engine::RoutineParam n, prefix;
  n.name = QStringLiteral("P_N");
  prefix.name = QStringLiteral("P_PREFIXO");
  // P_N is given no default, so a call may leave out the prefix but not the count.
  prefix.hasDefault = true;
  prefix.defaultValue = Variant(QStringLiteral("L"));
  def.params = {n, prefix};
  def.function = true;
  // The declared SQL types decide what a query reports: NUMBER(5) comes back as an Integer column,
  // VARCHAR2(20) as Text of size 20 and DATE as DateTime.
  def.columns = {{QStringLiteral("ID"), QStringLiteral("NUMBER(5)")},
                 {QStringLiteral("NOME"), QStringLiteral("VARCHAR2(20)")},
                 {QStringLiteral("DATA"), QStringLiteral("DATE")}};
  // Arguments arrive in the order of def.params, however the call wrote them, so a[0] is the count
  // and a[1] the prefix, with its default already filled in.
  def.rows = [](engine::Session&, std::vector<Variant>& a) {
    // Counted before the check below, so a refused call counts too.
    ++tableFunctionCalls;
    const long long count = a[0].AsInteger();
    if (count < 0) throw engine::OracleError(20010, QStringLiteral("Quantidade negativa: %1").arg(count));
    engine::TableRows rows;
    // The day is i % 28 + 1, which stays within 1 to 28: row 1 falls on 2 March, row 3 on 4 March,
    // row 28 on 1 March. A count of 0 skips the loop and gives no rows.
    for (long long i = 1; i <= count; ++i)
      rows.push_back({Variant(std::int64_t(i)), Variant(a[1].AsString() + QString::number(i)),
                      Variant::FromDate(EncodeDate(2024, 3, int(i % 28) + 1))});
    return rows;
  };
  r.Register(def);
});

// One string per row, cells joined by a bar; a null cell shows as nothing, as in "9|".
QStringList texts(const engine::Result& r) {
  QStringList out;
  for (const auto& row : r.rows) {
    QStringList cells;
    for (const auto& v : row) cells << v.AsString();
    out << cells.join(u'|');
  }
  return out;
}

}  // namespace

TEST(TableFunctions, ColumnsAndRowsWithPositionalNamedAndDefaultArguments) {
  testsupport::ErpTestDatabase erp;
  engine::Result r = erp.session->Execute(QStringLiteral("SELECT * FROM TABLE(KESTO.PKG_TESTE.LINHAS(3)) T"));
  ASSERT_EQ(r.columns.size(), 3u);
  EXPECT_EQ(r.columns[0].name, QStringLiteral("ID"));
  EXPECT_EQ(r.columns[0].kind, engine::ColumnKind::Integer);
  EXPECT_EQ(r.columns[1].kind, engine::ColumnKind::Text);
  EXPECT_EQ(r.columns[1].size, 20);
  EXPECT_EQ(r.columns[2].kind, engine::ColumnKind::DateTime);
  ASSERT_EQ(r.rows.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.rows[size_t(i)][0].AsInteger(), i + 1);
    EXPECT_EQ(r.rows[size_t(i)][1].AsString(), QStringLiteral("L%1").arg(i + 1));
  }
  EXPECT_EQ(r.rows[2][2].Type(), VarType::Date);
  EXPECT_DOUBLE_EQ(r.rows[2][2].AsDateTime(), EncodeDate(2024, 3, 4));
  // The named arguments are given in the reverse of their declared order, the count is a bind, and
  // the schema is left out. Row 2 gives x2 and 2 + 1 = 3, and comes first because of DESC.
  r = erp.session->Execute(QStringLiteral(
      "SELECT T.NOME, ID + 1 PROXIMO FROM TABLE(PKG_TESTE.LINHAS(P_PREFIXO => 'x', P_N => :N)) T ORDER BY T.ID DESC"),
      {{QStringLiteral("N"), 2}});
  EXPECT_EQ(texts(r), (QStringList{QStringLiteral("x2|3"), QStringLiteral("x1|2")}));
  EXPECT_TRUE(erp.session->Execute(QStringLiteral("SELECT * FROM TABLE(KESTO.PKG_TESTE.LINHAS(0))")).rows.empty());
}

TEST(TableFunctions, FilteredJoinedAndMadeOncePerStatement) {
  testsupport::ErpTestDatabase erp;
  erp.RunScript(QStringLiteral("CREATE TABLE KESTO.T_TF (ID NUMBER(5), DESCRICAO VARCHAR2(20));\n"
                               "INSERT INTO KESTO.T_TF VALUES (1, 'primeiro');\n"
                               "INSERT INTO KESTO.T_TF VALUES (3, 'terceiro');\n"
                               "INSERT INTO KESTO.T_TF VALUES (3, 'outro terceiro');\n"
                               "INSERT INTO KESTO.T_TF VALUES (9, 'nenhum');\n"));
  // IDs 1, 3, 3 and 9 meet rows 1 to 5: 9 finds no partner, and 3 matches twice. Sorting by
  // description puts "outro terceiro" ahead of "primeiro".
  const QString join = QStringLiteral(
      "SELECT L.NOME, T.DESCRICAO FROM KESTO.T_TF T, TABLE(KESTO.PKG_TESTE.LINHAS(5)) L "
      "WHERE L.ID = T.ID AND L.NOME <> 'L2' ORDER BY T.DESCRICAO");
  tableFunctionCalls = 0;
  engine::Result r = erp.session->Execute(join);
  EXPECT_EQ(texts(r), (QStringList{QStringLiteral("L3|outro terceiro"), QStringLiteral("L1|primeiro"), QStringLiteral("L3|terceiro")}));
  EXPECT_EQ(tableFunctionCalls, 1);
  erp.session->Execute(join);
  EXPECT_EQ(tableFunctionCalls, 2);  // each statement makes its rows again
  // An outer join reads the function once per row of the table, from the rows
  // the statement made.
  r = erp.session->Execute(QStringLiteral(
      "SELECT T.ID, L.NOME FROM KESTO.T_TF T LEFT JOIN TABLE(KESTO.PKG_TESTE.LINHAS(5)) L ON L.ID = T.ID ORDER BY T.ID, T.DESCRICAO"));
  EXPECT_EQ(texts(r), (QStringList{QStringLiteral("1|L1"), QStringLiteral("3|L3"), QStringLiteral("3|L3"), QStringLiteral("9|")}));
  EXPECT_EQ(tableFunctionCalls, 3);
  // Row i is dated i + 1 March, so the date filter keeps IDs 5 to 10, and NOT IN then drops 9.
  r = erp.session->Execute(QStringLiteral(
      "SELECT COUNT(*) N FROM TABLE(KESTO.PKG_TESTE.LINHAS(10)) L WHERE L.DATA >= DATE '2024-03-06' "
      "AND L.ID NOT IN (SELECT ID FROM KESTO.T_TF)"));
  EXPECT_EQ(r.rows[0][0].AsInteger(), 5);  // 5 to 10 but 9
  // In a block's cursor loop, as any query.
  r = erp.session->Execute(QStringLiteral(
      "DECLARE total NUMBER := 0; BEGIN FOR l IN (SELECT ID FROM TABLE(KESTO.PKG_TESTE.LINHAS(4))) LOOP "
      "total := total + l.ID; END LOOP; :total := total; END;"));
  EXPECT_EQ(r.outputs.at(0).value.AsInteger(), 10);
}

TEST(TableFunctions, ErrorsReachTheCallerAsOracleErrors) {
  testsupport::ErpTestDatabase erp;
  // Only OracleError is caught, so an exception of another type fails the test. A statement that
  // succeeds returns "no error", which matches none of the expected messages.
  auto error = [&](const QString& sql) {
    try {
      erp.session->Execute(sql);
    } catch (const engine::OracleError& e) {
      return e.Message();
    }
    return QStringLiteral("no error");
  };
  EXPECT_EQ(error(QStringLiteral("SELECT * FROM TABLE(KESTO.PKG_TESTE.LINHAS(-2)) L")),
            QStringLiteral("ORA-20010: Quantidade negativa: -2"));
  erp.db->SetRoutineFailure(QStringLiteral("KESTO.PKG_TESTE.LINHAS"), QStringLiteral("ORA-20011: Fora do ar"));
  EXPECT_EQ(error(QStringLiteral("SELECT * FROM TABLE(KESTO.PKG_TESTE.LINHAS(2)) L")), QStringLiteral("ORA-20011: Fora do ar"));
  erp.db->SetRoutineFailure(QStringLiteral("KESTO.PKG_TESTE.LINHAS"), QString());
  EXPECT_TRUE(error(QStringLiteral("SELECT * FROM TABLE(KESTO.PKG_ERRO.MENSAGEM_ERRO('x')) L")).startsWith(QStringLiteral("ORA-22905")));
  EXPECT_TRUE(error(QStringLiteral("SELECT * FROM TABLE(KESTO.NENHUMA(1)) L")).startsWith(QStringLiteral("ORA-00904")));
  // Without an argument list P_N has no value, and it has no default to fall back on.
  EXPECT_TRUE(error(QStringLiteral("SELECT * FROM TABLE(KESTO.PKG_TESTE.LINHAS) L")).startsWith(QStringLiteral("ORA-06553")));
  EXPECT_TRUE(error(QStringLiteral("SELECT XYZ FROM TABLE(KESTO.PKG_TESTE.LINHAS(1)) L")).startsWith(QStringLiteral("ORA-00904")));
  // A routine that returns rows can't stand as a single value in a select list.
  EXPECT_TRUE(error(QStringLiteral("SELECT KESTO.PKG_TESTE.LINHAS(1) FROM DUAL")).startsWith(QStringLiteral("ORA-00932")));
}
