// The engine against Oracle's answers: each row is a statement or block, run on
// a fresh copy of the fixture database, with the result Oracle gives and, where
// the point is what stays written, a query of the state afterwards. Every table
// runs on both storages, the embedded file and the server, with the same
// answers: a case whose answer must differ on the server carries the server's
// beside it (OnServer) with the reason; one the server cannot give yet only
// because a part of it is not built is listed in kPending, with its cause.
//
// Results are written as the console writes them: a header line of column
// names, one line per row, "|" between values, NULL as nothing, dates as
// YYYY-MM-DD HH24:MI:SS; "rows=N" for DML; ":NAME=value" per output bind;
// "ERROR: ORA-nnnnn..." for a failure (compared up to the given length).

#include <gtest/gtest.h>

#include <QFile>
#include <cstdio>
#include <map>
#include <set>

#include "CaseBinds.h"
#include "platform/engine/OraValue.h"
#include "platform/engine/Routines.h"
#include "support/ErpTestDatabase.h"
#include "support/PgTestServer.h"
#include "support/test_support.h"

namespace {

using engine::Binds;
using engine::Result;
using testsupport::ErpStorage;

// An aggregate filled by position, so a row may stop after expected and leave the rest to the
// defaults. The text fields must not be null: run tests the first character of setup and check to
// see whether there is anything to do, and "" is how a row says no. The struct only points at its
// strings and copies none of them, so whoever builds a row from computed text must keep that text
// alive until runTable returns.
struct Case {
  // Appears in the messages of a failure and is the key by which kPending finds a case. Keep it
  // unique within its table: an entry of kPending would otherwise cover two cases at once.
  const char* name;
  // Split by SplitScript and run without binds on the same session as the statement under test.
  // What a setup leaves in the session therefore counts: an ALTER SESSION, a package variable such
  // as SET_EMPRESA(4), or an insert that is not committed yet. The first statement whose output
  // starts with ERROR ends the case, and sql is then not run.
  const char* setup;     // statements run first (";"-separated script), or ""
  // The NUL mark is replaced in this field only; in setup, check and the binds the five characters
  // would stay as they are.
  const char* sql;       // the statement or block under test ("{NUL}" stands for a NUL character)
  // ParseCaseBinds splits this at each ";", so a text value cannot contain one, while a second "="
  // stays part of the value. The form of the value picks the type: 2.0 has a point and becomes a
  // double, 2 becomes a 64-bit integer, '02' stays text with its zero, and '' is an empty text,
  // which is not the same entry as null. A number written with an exponent needs a point too,
  // since without one it is read as an integer.
  const char* binds;     // "name=value;..." with 'text', d:YYYY-MM-DD HH:MM:SS, t:day number, null, numbers
  // Text beginning with "ERROR: " turns the comparison into one of prefixes. "ERROR: ORA-018" thus
  // accepts any code from ORA-01800 to ORA-01899, and "ERROR: " alone accepts any failure. Other
  // text must match to the last blank and line break: a final row holding a single NULL shows as a
  // trailing line break, as in "NOME\ndois\num\n".
  const char* expected;
  // Runs on the same session without binds, also when the statement under test failed. It sees
  // what that session has not committed, so an unchanged count after an error shows that the
  // failed statement itself was undone, with no ROLLBACK having helped.
  const char* check = "";     // a query run afterwards
  // Compared by the same rules as expected, so it may be an error too. It has no effect while
  // check is empty.
  const char* checked = "";   // its expected result
  // On the server, where its answer must differ from the file's: the
  // server's result (and check's, when that differs too) and why.
  const char* serverExpected = nullptr;
  // Looked at only when serverExpected is set. Left null, it means that the state afterwards is
  // the same on both storages and checked applies. The duplicate column case needs it: there the
  // query afterwards gives N = 0 on the file and ORA-00942 on the server.
  const char* serverChecked = nullptr;
  const char* why = nullptr;
};

// A case whose answer on the server is not the file's, for the reason given.
constexpr Case OnServer(Case c, const char* why, const char* expected, const char* checked = nullptr) {
  // The case arrives by value and goes back by value, so the row in the table can be const and is
  // written as one expression around the ordinary row. Only pointers are stored, which is why a
  // computed answer has to come from a named string that outlives the run.
  c.why = why;
  // A non-null value here is what makes run compare against the server's answer, and what makes
  // runTable count a pass as one with the server's own answer.
  c.serverExpected = expected;
  // Stays null when the caller leaves the last argument out, and run then falls back to the case's
  // own checked text.
  c.serverChecked = checked;
  return c;
}

// The cases the server does not answer as Oracle yet, each for a piece of the
// server storage still to be built: the table, the case, the code that owns it, the cause.
// They run and must still fail (a case that passes is to come off the list).
struct Pending {
  // Must equal the string given to runTable, such as "Sql" or "DateRules", and not the name of the
  // array or of the test. The four Sql tests share the one name "Sql".
  const char* table;
  // Must equal the name of the case exactly. An entry that matches no case of its table is
  // reported as a failure, so renaming or removing a case means changing this list as well.
  const char* name;
  // Shown together with the cause in the message that asks for the entry to be removed once its
  // case passes.
  const char* part;
  const char* cause;
};
// With no entries the lookup in runTable finds nothing and its pointer stays null, so on the
// server each case has to give its expected answer and the pending count printed is 0.
const Pending kPending[] = {
};

// A function defined in SQL with a default (the erpdb routines have none):
// KESTO.PKG_TESTE.SAUDACAO(P_NOME, P_SAUDACAO DEFAULT 'Olá').
const engine::RoutineRegistrar saudacao([](engine::RoutineRegistry& r) {
  // The body is one query in which the parameters appear as binds of the same names, so the
  // declared names and the names in the query have to agree. The order of the list is the order of
  // positional arguments: SAUDACAO('Ana') gives P_NOME its value. The test "routine defaults" also
  // calls it by name in the opposite order with a number, and expects "Oi 12".
  engine::RoutineDef def = engine::SqlFunction(
      QStringLiteral("KESTO.PKG_TESTE.SAUDACAO"),
      {{QStringLiteral("P_NOME"), QStringLiteral("VARCHAR2")}, {QStringLiteral("P_SAUDACAO"), QStringLiteral("VARCHAR2")}},
      QStringLiteral("VARCHAR2"), QStringLiteral("SELECT :P_SAUDACAO || ' ' || :P_NOME FROM DUAL"));
  // Index 1 is P_SAUDACAO, the second entry of the list above. If the parameters were reordered,
  // this index would have to move with them, or the default would belong to the name instead of
  // the greeting.
  def.params[1].hasDefault = true;
  // With this value SAUDACAO('Ana') gives "Olá Ana". The accent also takes a non-ASCII default
  // through the call and back into the result.
  def.params[1].defaultValue = Variant(QStringLiteral("Olá"));
  // Comes last, once the default is in place, so that the definition handed to the registry
  // already allows the second argument to be omitted.
  r.Register(def);
});

// A row of integers one step inside the 64-bit range, in a NUMBER(19) and a
// NUMBER column.
constexpr const char* kEdgeIntegers =
    "CREATE TABLE KESTO.T_I (N NUMBER(19), M NUMBER);\n"
    "INSERT INTO KESTO.T_I VALUES (9223372036854775806, -9223372036854775807);\n";

using testsupport::ParseCaseBinds;

// Runs one statement and turns whatever comes of it into text, a failure included, so that callers
// have a single string to compare in either case. Only Exception is caught here; another kind of
// C++ exception passes through to the test framework.
QString render(engine::Session& s, const QString& sql, const Binds& binds) {
  try {
    Result r = s.Execute(sql, binds);
    QStringList lines;
    // Read after Execute, so a statement that changes the session's formats is already shown with
    // the new ones. This matters for values that are not text: after NLS_NUMERIC_CHARACTERS = ',.'
    // the number 2.25 is expected as "2,25" although the query does not call TO_CHAR on it.
    engine::NlsSettings nls = s.Nls();
    // Columns mark a query. The header is written even when no row follows, so an empty result is
    // a line of names and differs from the "rows=0" of a statement that returns no columns.
    if (!r.columns.empty()) {
      QStringList h;
      for (const auto& c : r.columns) h << c.name;
      lines << h.join(u'|');
      for (const auto& row : r.rows) {
        QStringList cells;
        // ToText gets the session's settings and writes NULL as an empty cell. A row of ID 3 and a
        // NULL is therefore "3|", and a NULL alone in its row is an empty line.
        for (const auto& v : row) cells << engine::ora::ToText(v, nls);
        lines << cells.join(u'|');
      }
    } else if (r.outputs.empty()) {
      // Reached only with neither columns nor output binds: DML, DDL, COMMIT, and blocks that
      // assign no bind. A statement with outputs shows those alone, so UPDATE ... RETURNING VALOR
      // INTO :V is expected as ":V=20" without a row count.
      lines << QStringLiteral("rows=%1").arg(r.rowsAffected);
    }
    // The order is that of r.outputs, not of the assignments in the block. The expected texts have
    // the names in upper case and alphabetical order: a block that assigns :v before :c is written
    // ":C=1\n:V=100".
    for (const auto& b : r.outputs) lines << u':' + b.name + u'=' + engine::ora::ToText(b.value, nls);
    return lines.join(u'\n');
  } catch (const Exception& e) {
    // The prefix is what checkResult and the setup loop in run go by, so it has to stay the same
    // in the three places. The message follows in full, and a row chooses how much of it to
    // require.
    return QStringLiteral("ERROR: ") + e.Message();
  }
}

// What is wrong with a result (nothing when it is the one expected); an
// expected error is compared up to its length.
void checkResult(const QString& got, const QString& expected, const char* name, const char* what, std::vector<std::string>& faults) {
  // The choice depends on what is expected, not on what came. A case that expects rows and gets an
  // error falls into the exact comparison below and fails there, with the error shown as the
  // result.
  if (expected.startsWith(QLatin1String("ERROR: "))) {
    // A result that is no error cannot start with the expected text, since that begins with
    // "ERROR: ", so a statement that wrongly succeeds is caught here too.
    if (!got.startsWith(expected))
      faults.push_back(std::string(name) + " (" + what + ")\n got: " + got.toStdString() + "\n want: " + expected.toStdString());
  } else if (got != expected) {
    // Differences are collected instead of being reported at once, because runTable must first
    // decide whether the case is pending, and a pending case is meant to have some. Line breaks
    // put the two texts under each other, so that columns and blanks can be compared by eye.
    faults.push_back(std::string(name) + " (" + what + ")\n got:\n" + got.toStdString() + "\n want:\n" + expected.toStdString());
  }
}

// Also supplies the last part of each test's name, where GoogleTest takes only letters, digits and
// underscores; a label with a blank in it would not do. The wording for people is in PrintTo.
const char* storageName(ErpStorage s) { return s == ErpStorage::Server ? "Server" : "File"; }

}  // namespace
namespace testsupport {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to be in the namespace of
// ErpStorage. That is why the unnamed namespace is closed before it and opened again afterwards.
// Without it the parameter would be printed as a number or as raw bytes.
void PrintTo(ErpStorage s, std::ostream* os) { *os << (s == ErpStorage::Server ? "the server" : "the file"); }
}  // namespace testsupport
namespace {

// The tests of this fixture run once for each storage. SetUp makes sure that the storage's
// database exists; runTable walks a table and hands each case to run, which works on a copy of its
// own, so cases neither see each other's changes nor depend on their order. The source database is
// shared by the tests of the suite, and nothing here connects to it once it is built.
class Conformance : public ::testing::TestWithParam<ErpStorage> {
 protected:
  // The fixture database of each storage, built when its first case runs.
  static std::map<ErpStorage, std::unique_ptr<testsupport::ErpTestDatabase>>& fixtures() {
    // A static inside the function is created at its first use, so it does not depend on the order
    // in which the globals of the program are initialised. A storage has no entry, or a null one,
    // until its database has been built completely.
    static std::map<ErpStorage, std::unique_ptr<testsupport::ErpTestDatabase>> f;
    return f;
  }
  // Runs once after the last test of the suite and frees both databases while the program is still
  // fully alive, not during the destruction of static objects at exit. When tests are repeated in
  // one process, the next SetUp finds the map empty and builds them again.
  static void TearDownTestSuite() { fixtures().clear(); }
  void SetUp() override {
    // Asked only for the server parameter, so the file tests do not depend on a server, and asked
    // first, before anything is created for that storage.
    if (GetParam() == ErpStorage::Server) QV_REQUIRE_PG_SERVER();
    // The index operator adds a null entry for a storage not seen before. Holding a reference to
    // it means that the assignment below fills the map itself.
    auto& f = fixtures()[GetParam()];
    // Still null when an earlier test failed to build the database, so each later test of that
    // storage tries again and reports the failure itself instead of running without a fixture.
    if (!f) {
      try {
        // Built in a local variable and moved into the map only after the script has run and the
        // session is closed. If a step throws, the local destroys what was made, and no
        // half-filled database is left for the next test to take as ready.
        auto erp = std::make_unique<testsupport::ErpTestDatabase>(GetParam());
        erp->RunFixture(QStringLiteral("engine/conformance.sql"));
        // From here on the database serves only as the source of copies. Keeping a session open on
        // it would get in the way on the server: PostgreSQL refuses to create a database from a
        // template to which another session is connected.
        erp->session->Close();
        f = std::move(erp);
      } catch (const Exception& e) {
        // FAIL returns from SetUp, and GoogleTest does not run the body of a test whose SetUp
        // failed fatally. The assignment to erp_ below is skipped then, so no test gets to use the
        // null pointer.
        FAIL() << "the fixture database on the " << storageName(GetParam()) << " storage: " << e.Message().toStdString();
      }
    }
    // Borrowed from the map, which stays the owner. It is set again for each test because
    // GoogleTest creates a new fixture object for each, while the database behind it lives on.
    erp_ = f.get();
  }
  bool server() const { return GetParam() == ErpStorage::Server; }

  // Runs one case on a fresh copy of the fixture; what went wrong, or nothing.
  std::vector<std::string> run(const Case& c) {
    // What goes wrong is returned, not reported, since the same outcome is a failure for an
    // ordinary case and the wanted result for a pending one. An empty list means that the
    // statement and its check both gave what the row says.
    std::vector<std::string> faults;
    try {
      // A copy per case keeps sequences, tables and rows at their starting values: NEXTVAL of SQ_T
      // can be expected as 100 in one case after another. It is declared before the session, so
      // that it is destroyed after it.
      auto copy = erp_->Copy();
      // The clock is fixed because many answers are derived from it. Day differences count from
      // it: from 31 January to 15 March 2024 are 29 + 15 = 44 days, the DIAS of row 2 in the view
      // case. A date read with the mask DD/MM takes its year from it too, so '07/09' becomes
      // 2024-09-07.
      copy->db->SetNow(EncodeDateTime(2024, 3, 15, 10, 20, 30, 0));
      auto s = copy->db->Connect(erp_->user, erp_->password);
      // Starts from the engine's default settings and changes the date format alone. The expected
      // texts rely on the others as well: English month names as in 31-JAN-24, and a point as the
      // decimal character.
      engine::NlsSettings nls;
      nls.dateFormat = QStringLiteral("YYYY-MM-DD HH24:MI:SS");
      // Done before the setup, so that an ALTER SESSION there has the last word. In the other
      // order the cases on NLS_DATE_FORMAT would run with the format given here.
      s->SetNls(nls);
      if (*c.setup) {
        // SplitScript separates the statements, so a block in a setup, with semicolons of its own,
        // goes through as a single statement, as in "BEGIN KESTO.PKG_KESTO.SET_EMPRESA(4); END;".
        for (const auto& st : engine::SplitScript(QString::fromUtf8(c.setup))) {
          QString out = render(*s, st.text, {});
          // A broken setup would make the result of the case meaningless, so it is reported under
          // its own label and the case ends. Only the prefix is tested, since any failure will do.
          if (out.startsWith(QLatin1String("ERROR"))) {
            faults.push_back(std::string(c.name) + " setup: " + out.toStdString());
            // The early return has to close the session itself, as the normal path does at its
            // end, before the copy is destroyed.
            s->Close();
            return faults;
          }
        }
      }
      // On the file this is false whatever the row holds, so the server's answer has no influence
      // there. It decides for the result and for the check together, and the check then needs a
      // text of its own as well.
      const bool differs = server() && c.serverExpected;
      // A C string ends at its first NUL, so the character cannot be written in the table
      // directly. It is put in after the conversion to QString, which carries its own length:
      // 'a{NUL}b' then reaches the engine as three characters, the LENGTH of 3 that the case
      // expects.
      QString sql = QString::fromUtf8(c.sql).replace(QLatin1String("{NUL}"), QString(QChar(0)));
      checkResult(render(*s, sql, ParseCaseBinds(QString::fromUtf8(c.binds))),
                  QString::fromUtf8(differs ? c.serverExpected : c.expected), c.name, "result", faults);
      // Runs whether or not the result was right, so that a report shows both the wrong answer and
      // the state it left. A pending case counts as passing only when both are as expected.
      if (*c.check)
        checkResult(render(*s, QString::fromUtf8(c.check), {}),
                    QString::fromUtf8(differs && c.serverChecked ? c.serverChecked : c.checked), c.name, "afterwards", faults);
      s->Close();
    } catch (const Exception& e) {
      // Errors of the statements have already become text in render. This catches those around
      // them, from making the copy, connecting or applying the settings, and makes them a failure
      // of this one case, so that the rest of the table still runs.
      faults.push_back(std::string(c.name) + ": " + e.Message().toStdString());
    }
    return faults;
  }

  // Runs a table's cases, or every parts-th of them from `part` on (a long
  // table runs as several tests, which CTest's shards spread). On the server a
  // pending case must still fail; the counts are printed, so that what is
  // pending is seen shrinking.
  void runTable(const char* table, const Case* cases, size_t count, size_t part = 0, size_t parts = 1) {
    // Takes the names of the whole table, not only of the part that runs, because the search for
    // stale entries at the end must know the cases of the other parts too.
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) names.insert(cases[i].name);
    int pending = 0, differ = 0, passed = 0, ran = 0;
    // A stride instead of a slice: with 10 cases and 4 parts, part 1 takes 1, 5 and 9. The parts
    // together take each case exactly once and differ by one case at most, and slow neighbours in
    // the table end up in different tests. A part at or beyond count runs nothing.
    for (size_t i = part; i < count; i += parts) {
      ++ran;
      const Case& c = cases[i];
      // Looked up on the server only; on the file it stays null, so being listed excuses nothing
      // there. The comparison goes through std::string because the names are pointers, and two
      // equal literals need not share an address.
      const Pending* p = nullptr;
      if (server())
        for (const Pending& q : kPending)
          if (std::string(q.table) == table && c.name == std::string(q.name)) p = &q;
      std::vector<std::string> faults = run(c);
      if (p) {
        // Counted here and then left through continue, so a pending case adds to neither the
        // passes nor the failures. Its differences are not printed, since they are expected.
        ++pending;
        // Without this the list could go stale unnoticed: a case that has begun to work would stay
        // excused, and a later break of it would not show.
        if (faults.empty())
          ADD_FAILURE() << table << ": \"" << c.name << "\" is pending (" << p->part << ": " << p->cause
                        << ") but passes on the server now: take it off kPending";
        continue;
      }
      // A pass on the server is also noted as one with the server's own answer where the row has
      // such an answer. That number is therefore part of the passes and not an addition to them.
      if (faults.empty()) {
        ++passed;
        if (server() && c.serverExpected) ++differ;
      }
      // ADD_FAILURE does not stop the test, so one run reports each difference of the table. An
      // ASSERT here would hide the cases after the first failure.
      for (const auto& f : faults) ADD_FAILURE() << f;
    }
    // The summary and the search for stale entries concern the server alone, so on the file the
    // test ends here.
    if (!server()) return;
    // Only the first part looks, since the others would repeat the same message: a stale entry of
    // the Sql table would otherwise be reported four times. Tables that run in one piece are part
    // 0 as well.
    if (part == 0)
      for (const Pending& q : kPending)
        if (std::string(q.table) == table && !names.count(q.name))
          ADD_FAILURE() << "kPending names no case of " << table << ": \"" << q.name << '"';
    // The part is counted from 1 for the reader, from 0 in the code. The figures also give the
    // failures, which are not printed by themselves: the cases run, less the passes and the
    // pending ones.
    std::printf("[ server   ] %s (part %zu of %zu): %d cases, %d pass (%d of them with the server's own answer), %d pending\n",
                table, part + 1, parts, ran, passed, differ, pending);
    // Pushes the line out at once, so that it keeps its place among the framework's messages when
    // the output goes to a pipe or a file, where stdout is fully buffered.
    std::fflush(stdout);
  }
  // Takes the size from the array type, so a table can grow without a number to keep in step. It
  // accepts real arrays only; a pointer has lost its length and needs the other overload, which
  // the Sql parts call for their offset and stride.
  template <size_t N>
  void runTable(const char* table, const Case (&cases)[N]) {
    // With three arguments only the overload with a pointer and a count fits, so this does not
    // call itself.
    runTable(table, cases, N);
  }
  // Null until SetUp has succeeded. The object belongs to the map in fixtures and stays valid
  // until TearDownTestSuite.
  testsupport::ErpTestDatabase* erp_ = nullptr;
};

// The answers rest on the rows of the fixture script. T_A holds 1 (um, 1.5, 2024-03-15), 2 (dois,
// no VALOR, 2024-01-31 13:45) and 3 (no name, 10, no date). T_B holds 10 and 11 for A_ID 1 with
// QTD 5 and 7, and 12 for A_ID 2 with QTD 1. Hence the sums 12 and 1, and a moving sum over two
// rows of 5, 12 and 8. Changing one of those rows changes answers all through the tables.
const Case kSql[] = {
    // DUAL, SYSDATE from the database clock, USER, names as Oracle reports them
    {"sysdate", "", "SELECT SYSDATE \"Data\" FROM DUAL", "", "Data\n2024-03-15 10:20:30"},
    {"user", "", "select user from dual", "", "USER\nQUORVANE"},
    {"upper case names", "", "select id, nome apelido, \"NOME\" from kesto.t_a where id = 1", "", "ID|APELIDO|NOME\n1|um|um"},
    {"derived names", "", "select count(*), nvl(nome, 'x') from kesto.t_a where id = 3 group by nome", "",
     "COUNT(*)|NVL(NOME,'X')\n1|x"},
    {"unknown quoted name", "", "SELECT \"nome\" FROM KESTO.T_A", "", "ERROR: ORA-00904"},
    {"unknown column", "", "SELECT XYZ FROM KESTO.T_A", "", "ERROR: ORA-00904: \"XYZ\": invalid identifier"},
    {"unknown table", "", "SELECT * FROM KESTO.NADA", "", "ERROR: ORA-00942"},
    {"syntax", "", "SELECT ID FROM KESTO.T_A WHERE", "", "ERROR: ORA-00936"},
    {"not properly ended", "", "SELECT ID FROM KESTO.T_A X Y", "", "ERROR: ORA-00933"},
    // schemas in one file; unqualified names find the one table of that name
    {"cross schema join", "", "SELECT A.NOME, B.QTD FROM KESTO.T_A A, KESTO_VEN.T_B B WHERE A.ID = B.A_ID AND B.ID = 12", "",
     "NOME|QTD\ndois|1"},
    {"unqualified", "", "SELECT COUNT(*) N FROM T_B", "", "N\n3"},
    {"schema.table.column", "", "SELECT KESTO.T_A.NOME FROM KESTO.T_A WHERE KESTO.T_A.ID = 2", "", "NOME\ndois"},
    // sequences
    {"nextval", "", "SELECT KESTO.SQ_T.NEXTVAL A, SQ_T.CURRVAL B FROM DUAL", "", "A|B\n100|100"},
    {"currval first", "", "SELECT KESTO.SQ_T.CURRVAL FROM DUAL", "", "ERROR: ORA-08002"},
    {"no sequence", "", "SELECT KESTO.SQ_NADA.NEXTVAL FROM DUAL", "", "ERROR: ORA-02289"},
    {"nextval kept after rollback", "", "BEGIN INSERT INTO KESTO_VEN.T_B VALUES (KESTO.SQ_T.NEXTVAL, 0, 0); ROLLBACK; END;", "",
     "rows=0", "SELECT KESTO.SQ_T.NEXTVAL N FROM DUAL", "N\n101"},
    // stored functions with and without parentheses
    {"package functions", "BEGIN KESTO.PKG_KESTO.SET_EMPRESA(4); END;",
     "select KESTO.PKG_KESTO.Get_Empresa EMPRESA, kesto.pkg_erro.mensagem_erro('ORA-20001: Falta o lote') M from dual", "",
     "EMPRESA|M\n4|Falta o lote"},
    {"permissions", "",
     "SELECT NVL(KESTO.PKG_KESTO.GET_NO_INSERT, 0) NO_INSERT, NVL(kesto.pkg_kesto.get_NO_UPDATE(), 0) NO_UPDATE FROM DUAL", "",
     "NO_INSERT|NO_UPDATE\n0|0"},
    {"procedure in SQL", "", "SELECT KESTO.PKG_KESTO.SET_EMPRESA(1) FROM DUAL", "", "ERROR: ORA-00904"},
    {"routine defaults", "",
     "SELECT KESTO.PKG_TESTE.SAUDACAO('Ana') A, kesto.pkg_teste.saudacao(p_saudacao => 'Oi', p_nome => 12) B FROM DUAL", "",
     "A|B\nOlá Ana|Oi 12"},
    // (+) outer joins
    {"outer join", "", "SELECT A.ID, B.QTD FROM KESTO.T_A A, KESTO_VEN.T_B B WHERE A.ID = B.A_ID(+) ORDER BY A.ID, B.QTD", "",
     "ID|QTD\n1|5\n1|7\n2|1\n3|"},
    {"outer join filter", "",
     "SELECT A.ID, B.QTD FROM KESTO.T_A A, KESTO_VEN.T_B B WHERE B.A_ID(+) = A.ID AND B.QTD(+) > 5 ORDER BY 1", "",
     "ID|QTD\n1|7\n2|\n3|"},
    {"outer join in OR", "", "SELECT A.ID FROM KESTO.T_A A, KESTO_VEN.T_B B WHERE A.ID = B.A_ID(+) OR A.ID = 1", "",
     "ERROR: ORA-01719"},
    // set operators, DELETE without FROM
    {"minus", "", "SELECT ID FROM KESTO.T_A MINUS SELECT A_ID FROM KESTO_VEN.T_B", "", "ID\n3"},
    {"union order", "", "SELECT ID FROM KESTO.T_A WHERE ID = 1 UNION SELECT A_ID FROM KESTO_VEN.T_B ORDER BY 1 DESC", "",
     "ID\n2\n1"},
    {"delete without from", "", "DELETE KESTO_VEN.T_B WHERE A_ID = 1", "", "rows=2", "SELECT COUNT(*) N FROM KESTO_VEN.T_B",
     "N\n1"},
    // DECODE, NVL, NVL2, CASE
    {"decode null", "", "SELECT ID, DECODE(NOME, NULL, 'nulo', 'um', 'UM', 'outro') D FROM KESTO.T_A ORDER BY ID", "",
     "ID|D\n1|UM\n2|outro\n3|nulo"},
    {"nvl nvl2", "", "SELECT NVL(VALOR, -1) A, NVL2(VALOR, 'tem', 'falta') B FROM KESTO.T_A WHERE ID = 2", "", "A|B\n-1|falta"},
    {"case", "", "SELECT CASE WHEN VALOR > 5 THEN 'alto' WHEN VALOR IS NULL THEN 'nulo' ELSE 'baixo' END C FROM KESTO.T_A ORDER BY ID",
     "", "C\nbaixo\nnulo\nalto"},
    // TO_CHAR / TO_DATE / TO_NUMBER with masks and the session's NLS
    {"to_char date", "",
     "SELECT TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS') A, TO_CHAR(DATA, 'DD-MON-YY') B, TO_CHAR(DATA, 'fmDD \"de\" Month') C, "
     "TO_CHAR(DATA, 'HH:MI AM') D FROM KESTO.T_A WHERE ID = 2",
     "", "A|B|C|D\n31/01/2024 13:45:00|31-JAN-24|31 de January|01:45 PM"},
    {"to_char nls language", "ALTER SESSION SET NLS_DATE_LANGUAGE = 'BRAZILIAN PORTUGUESE'",
     "SELECT TO_CHAR(DATA, 'DD/MON/YYYY') A, TO_CHAR(DATA, 'fmMonth') B FROM KESTO.T_A WHERE ID = 1", "", "A|B\n15/MAR/2024|Março"},
    {"to_date", "", "SELECT TO_DATE('05/02/2024 08:09', 'DD/MM/YYYY HH24:MI') A, TO_DATE('2024-12-31', 'YYYY-MM-DD') B FROM DUAL",
     "", "A|B\n2024-02-05 08:09:00|2024-12-31 00:00:00"},
    {"to_date nls", "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY HH24:MI:SS'",
     "SELECT TO_CHAR(TO_DATE('15/03/2024'), 'YYYY-MM-DD') A, TO_CHAR(SYSDATE) B FROM DUAL", "",
     "A|B\n2024-03-15|15/03/2024 10:20:30"},
    {"to_date lenient punctuation", "", "SELECT ID FROM KESTO.T_A WHERE TRUNC(DATA) = TO_DATE('15/03/2024', 'DD-MM-YYYY')", "", "ID\n1"},
    {"search dialog shape", "",
     "SELECT * FROM (\nSELECT ROWID, ID, NOME \"Nome do item\" FROM KESTO.T_A\n)\n/* Clausula WHERE */\nWHERE \"Nome do item\" LIKE '%o%'\n"
     "/* Clausula ORDER BY */\nORDER BY \"Nome do item\"",
     "", "ROWID|ID|Nome do item\n2|2|dois"},
    {"to_date bad literal", "", "SELECT TO_DATE('15x03', 'DD/MM') FROM DUAL", "", "ERROR: ORA-018"},
    {"to_date bad month", "", "SELECT TO_DATE('15/13/2024', 'DD/MM/YYYY') FROM DUAL", "", "ERROR: ORA-01843"},
    {"to_number", "", "SELECT TO_NUMBER('1.5') + 1 A, TO_NUMBER('1,234.50', '9,999.99') B FROM DUAL", "", "A|B\n2.5|1234.5"},
    {"to_number bad", "", "SELECT TO_NUMBER('abc') FROM DUAL", "", "ERROR: ORA-01722"},
    {"to_char number", "", "SELECT TO_CHAR(1234.5, '9G999D99') A, TO_CHAR(5, 'FM000') B, TO_CHAR(0.5) C, TO_CHAR(-3) D FROM DUAL",
     "", "A|B|C|D\n 1,234.50|005|.5|-3"},
    {"numeric characters", "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'", "SELECT TO_CHAR(1.5) A, TO_NUMBER('2,25') B FROM DUAL",
     "", "A|B\n1,5|2,25"},
    // the NLS parameter of a conversion overrides the session's for that call
    {"to_char nls parameter", "",
     "SELECT TO_CHAR(1234.5, 'FM999G990D00', 'NLS_NUMERIC_CHARACTERS='',.''') A, "
     "TO_CHAR(-1234.5, '9G999D9', ' nls_numeric_characters = '',.'' NLS_CURRENCY = ''R$'' ') B, TO_CHAR(1234.5, '9G999D99') C, "
     "TO_CHAR(0.5, 'FM0D0', 'NLS_NUMERIC_CHARACTERS = '',.''') D FROM DUAL",
     "", "A|B|C|D\n1.234,50|-1.234,5| 1,234.50|0,5"},
    {"to_char date nls parameter", "",
     "SELECT TO_CHAR(DATE '2024-03-15', 'DD Month YYYY', 'NLS_DATE_LANGUAGE = ''BRAZILIAN PORTUGUESE''') A, "
     "TO_CHAR(DATE '2024-03-15', 'fmDay', 'NLS_DATE_LANGUAGE = American') B FROM DUAL",
     "", "A|B\n15 Março     2024|Friday"},
    {"to_char null format", "", "SELECT TO_CHAR(5, NULL) A, TO_CHAR(SYSDATE, '') B, TO_CHAR(5, 'FM9', NULL) C, TO_CHAR(5) D FROM DUAL",
     "", "A|B|C|D\n|||5"},
    {"to_char bad nls parameter", "", "SELECT TO_CHAR(1, '9', 'NLS_COLOR = ''red''') FROM DUAL", "", "ERROR: ORA-12702"},
    {"to_char bad numeric characters", "", "SELECT TO_CHAR(1, '9', 'NLS_NUMERIC_CHARACTERS = ''..''') FROM DUAL", "",
     "ERROR: ORA-12702"},
    {"to_number nls parameter", "",
     "SELECT TO_NUMBER('1.234,5', '9G999D9', 'NLS_NUMERIC_CHARACTERS = '',.''') A FROM DUAL", "", "A\n1234.5"},
    // text in the stored date form is read with the mask whatever the session's format
    {"to_date text in the stored form", "ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-RR'",
     "SELECT TO_CHAR(TO_DATE('2024-03-14 06:10:00', 'YYYY-MM-DD HH24:MI:SS'), 'YYYY-MM-DD HH24:MI:SS') A, "
     "TO_CHAR(TO_DATE(:D, 'YYYY-MM-DD HH24:MI:SS'), 'DD/MM/YYYY HH24:MI') B FROM DUAL",
     "D='2024-03-14 06:10:00'", "A|B\n2024-03-14 06:10:00|14/03/2024 06:10"},
    {"to_date stored form with another mask", "ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-RR'",
     "SELECT TO_DATE('2024-03-14 06:10:00', 'DD/MM/YYYY') FROM DUAL", "", "ERROR: ORA-018"},
    // TRUNC / ROUND of dates and numbers
    {"trunc round", "",
     "SELECT TRUNC(DATA) A, TRUNC(DATA, 'MM') B, ROUND(2.5) C, ROUND(-2.5) D, ROUND(1.005, 2) E, TRUNC(1.99) F, "
     "ROUND(1234.567, -2) G FROM KESTO.T_A WHERE ID = 2",
     "", "A|B|C|D|E|F|G\n2024-01-31 00:00:00|2024-01-01 00:00:00|3|-3|1.01|1|1200"},
    {"round date", "", "SELECT ROUND(DATA) A FROM KESTO.T_A WHERE ID = 2", "", "A\n2024-02-01 00:00:00"},
    // text functions
    {"pad substr instr", "",
     "SELECT RPAD('ab', 5, '*') A, LPAD('7', 3, '0') B, SUBSTR('abcdef', 2, 3) C, SUBSTR('abcdef', -2) D, INSTR('abcabc', 'c', 1, 2) E, "
     "SUBSTR('abc', 5) F, LPAD('abcdef', 3) G FROM DUAL",
     "", "A|B|C|D|E|F|G\nab***|007|bcd|ef|6||abc"},
    {"trims", "",
     "SELECT '[' || TRIM('  x  ') || ']' A, LTRIM('xxyx', 'x') B, RTRIM('abcc', 'c') C, TRIM(LEADING '0' FROM '0070') D, "
     "NVL(TRIM('   '), 'vazio') E FROM DUAL",
     "", "A|B|C|D|E\n[x]|yx|ab|70|vazio"},
    {"replace translate", "",
     "SELECT REPLACE('a.b.c', '.', '') A, REPLACE('aXb', 'X', '--') B, TRANSLATE('12-34', '-', '/') C, TRANSLATE('abc', 'ab', 'b') D FROM DUAL",
     "", "A|B|C|D\nabc|a--b|12/34|bc"},
    {"replace without a search or a replacement", "",
     "SELECT REPLACE('a.b', NULL) A, REPLACE('a.b', '.') B, REPLACE(NULL, 'a') C, REPLACE('ab', 'ab') D, "
     "REPLACE(TO_CHAR(ID, 'FM0.0'), '.', ',') E FROM KESTO.T_A WHERE ID = 2",
     "", "A|B|C|D|E\na.b|ab|||2,0"},
    {"unicode case", "", "SELECT UPPER('ação é') A, LOWER('ÇÃO') B, INITCAP('josé da silva') C, LENGTH('ação') D FROM DUAL", "",
     "A|B|C|D\nAÇÃO É|ção|José Da Silva|4"},
    {"greatest least", "", "SELECT GREATEST(3, 7, 5) A, LEAST('b', 'a') B, GREATEST(1, NULL) C FROM DUAL", "", "A|B|C\n7|a|"},
    // dates
    {"add_months last_day", "",
     "SELECT ADD_MONTHS(DATA, 1) A, LAST_DAY(TO_DATE('10/02/2024', 'DD/MM/YYYY')) B, ADD_MONTHS(DATA, -12) C FROM KESTO.T_A WHERE ID = 2",
     "", "A|B|C\n2024-02-29 13:45:00|2024-02-29 00:00:00|2023-01-31 13:45:00"},
    {"date arithmetic", "",
     "SELECT DATA + 1 A, DATA - 0.5 B, TO_DATE('10/03/2024','DD/MM/YYYY') - TO_DATE('01/03/2024','DD/MM/YYYY') C, "
     "TRUNC(SYSDATE) - DATA D FROM KESTO.T_A WHERE ID = 1",
     "", "A|B|C|D\n2024-03-16 00:00:00|2024-03-14 12:00:00|9|0"},
    {"date out of range", "", "SELECT ADD_MONTHS(SYSDATE, 100000) FROM DUAL", "", "ERROR: ORA-01841"},
    {"date arithmetic out of range", "", "SELECT SYSDATE + 1e7 FROM DUAL", "", "ERROR: ORA-01841"},
    {"signed seconds", "", "SELECT TO_DATE('-100', 'SSSSS') FROM DUAL", "", "ERROR: ORA-01858"},
    {"date compare", "", "SELECT ID FROM KESTO.T_A WHERE DATA >= TO_DATE('01/03/2024', 'DD/MM/YYYY') AND DATA < SYSDATE", "",
     "ID\n1"},
    // ROWID and ROWNUM
    {"rowid", "", "SELECT COUNT(*) N FROM KESTO.T_A WHERE ROWID = (SELECT ROWID FROM KESTO.T_A WHERE ID = 2)", "", "N\n1"},
    {"rownum = 1", "", "SELECT COUNT(*) N FROM (SELECT ID FROM KESTO.T_A WHERE ROWNUM = 1)", "", "N\n1"},
    {"rownum <= n bind", "", "SELECT COUNT(*) N FROM (SELECT ID FROM KESTO.T_A WHERE ROWNUM <= :n)", "n=2", "N\n2"},
    {"rownum ordered subquery", "", "SELECT * FROM (SELECT ID FROM KESTO.T_A ORDER BY ID DESC) WHERE ROWNUM < 3", "", "ID\n3\n2"},
    {"rownum in select", "", "SELECT ROWNUM R, ID FROM (SELECT ID FROM KESTO.T_A ORDER BY ID DESC)", "", "R|ID\n1|3\n2|2\n3|1"},
    {"rownum > 1", "", "SELECT COUNT(*) N FROM (SELECT ID FROM KESTO.T_A WHERE ROWNUM > 1)", "", "N\n0"},
    // analytic functions, grouped analytic as the guides' report queries use them
    {"analytic", "",
     "SELECT ID, A_ID, SUM(QTD) OVER (PARTITION BY A_ID) S, ROW_NUMBER() OVER (ORDER BY ID DESC) R FROM KESTO_VEN.T_B ORDER BY ID",
     "", "ID|A_ID|S|R\n10|1|12|3\n11|1|12|2\n12|2|1|1"},
    {"grouped analytic", "",
     "SELECT A_ID, SUM(QTD) Q, MIN(MIN(ID)) OVER() INI, MAX(MAX(ID)) OVER() FIM, COUNT(*) OVER() T FROM KESTO_VEN.T_B GROUP BY A_ID ORDER BY A_ID",
     "", "A_ID|Q|INI|FIM|T\n1|12|10|12|2\n2|1|10|12|2"},
    // binds: by name and number; inside quotes or comments a colon is no bind
    {"named binds", "", "SELECT NOME FROM KESTO.T_A WHERE ID = :ID AND NOME = :nome", "ID=1;NOME='um'", "NOME\num"},
    {"numbered binds", "", "SELECT NOME FROM KESTO.T_A WHERE ID = :1", "1=2", "NOME\ndois"},
    {"colon in quotes", "", "SELECT ':x' A /* :y */ FROM DUAL -- :z", "", "A\n:x"},
    {"missing bind", "", "SELECT NOME FROM KESTO.T_A WHERE ID = :ID", "", "ERROR: ORA-01008"},
    {"date bind", "", "SELECT ID FROM KESTO.T_A WHERE DATA = :D", "D=d:2024-01-31 13:45:00", "ID\n2"},
    {"comments and markers", "", "SELECT /*PRG #315*/ ID -- o id\n FROM KESTO.T_A /* Clausula WHERE */ WHERE ID = 1", "", "ID\n1"},
    // Oracle semantics SQLite lacks
    {"empty string is null", "", "SELECT NVL('', 'nulo') A, CASE WHEN '' IS NULL THEN 1 ELSE 0 END B FROM DUAL", "", "A|B\nnulo|1"},
    {"empty bind is null", "", "INSERT INTO KESTO.T_A (ID, NOME) VALUES (9, :N)", "N=''", "rows=1",
     "SELECT COUNT(*) N FROM KESTO.T_A WHERE NOME IS NULL", "N\n2"},
    {"null concat", "", "SELECT 'a' || NULL || 'b' A, NULL || NULL B, 'n=' || 1.5 C, 'v' || ID D FROM KESTO.T_A WHERE ID = 1", "",
     "A|B|C|D\nab||n=1.5|v1"},
    {"nulls sort high", "", "SELECT NOME FROM KESTO.T_A ORDER BY NOME", "", "NOME\ndois\num\n"},
    // An optional filter: a NULL bind tested on its own, then compared.
    {"null bind tested alone", "", "SELECT COUNT(*) N FROM KESTO.T_A WHERE (:NOME IS NULL OR NOME = :NOME) AND :ID IS NOT NULL",
     "nome=null;id=1", "N\n3"},
    {"bind tested alone", "", "SELECT ID FROM KESTO.T_A WHERE (:NOME IS NULL OR NOME = :NOME) AND (:ID IS NULL OR ID = :ID)",
     "nome='um';id=null", "ID\n1"},
    {"nulls first desc", "", "SELECT NOME FROM KESTO.T_A ORDER BY NOME DESC", "", "NOME\n\num\ndois"},
    {"like case sensitive", "", "SELECT COUNT(*) N FROM KESTO.T_A WHERE NOME LIKE 'U%'", "", "N\n0"},
    {"text compared with number", "", "SELECT NOME FROM KESTO.T_A WHERE ID = '1'", "", "NOME\num"},
    OnServer({"division", "", "SELECT 7 / 2 A, 1 / 3 * 3 B FROM DUAL", "", "A|B\n3.5|1"},
     "the server keeps the quotient's 38 digits, as Oracle; the file a double's, which round to 1",
     "A|B\n3.5|.99999999999999999999999999999999999999"),
    {"division by zero", "", "SELECT ID / (ID - ID) FROM KESTO.T_A", "", "ERROR: ORA-01476"},
    // DML and its errors; nothing is half-written by a failed statement
    {"unique", "", "INSERT INTO KESTO.T_A (ID) VALUES (1)", "", "ERROR: ORA-00001: unique constraint (KESTO.PK_T_A) violated"},
    {"not null", "", "INSERT INTO KESTO.T_A (NOME) VALUES ('x')", "", "ERROR: ORA-01400: cannot insert NULL into (\"KESTO\".\"T_A\".\"ID\")"},
    {"too large", "", "UPDATE KESTO.T_A SET NOME = RPAD('x', 21, 'x') WHERE ID = 1", "", "ERROR: ORA-12899"},
    {"invalid number", "", "INSERT INTO KESTO.T_A (ID, VALOR) VALUES (8, 'abc')", "", "ERROR: ORA-01722"},
    {"precision", "", "INSERT INTO KESTO.T_A (ID) VALUES (123456)", "", "ERROR: ORA-01438"},
    {"scale rounds", "", "INSERT INTO KESTO.T_A (ID, VALOR) VALUES (8, 2.345)", "", "rows=1",
     "SELECT VALOR FROM KESTO.T_A WHERE ID = 8", "VALOR\n2.35"},
    {"implicit date", "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY HH24:MI:SS'",
     "INSERT INTO KESTO.CLAUSULA_IN (CHAVE, DATA, NUMERO) VALUES (:1, :2, :3)", "1=5;2='01/02/2024';3='42'", "rows=1",
     "SELECT TO_CHAR(DATA, 'YYYY-MM-DD') D, NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE = 5", "D|NUMERO\n2024-02-01|42"},
    // A text bound where a number goes is read as Oracle reads it; the same
    // bind where a text goes keeps its text.
    {"text bound as a number", "", "SELECT NOME FROM KESTO.T_A WHERE ID = :A", "A='02'", "NOME\ndois"},
    {"text bound as a decimal", "", "SELECT NOME FROM KESTO.T_A WHERE VALOR = :A", "A='1.50'", "NOME\num"},
    {"text bound as a negative number", "", "SELECT NOME FROM KESTO.T_A WHERE ID = :A + 5", "A='-3'", "NOME\ndois"},
    {"text bound as a number with blanks", "", "SELECT NOME FROM KESTO.T_A WHERE ID = :A", "A=' 2 '", "NOME\ndois"},
    {"text bound as a number and as a text", "", "SELECT NOME, :A || 'x' T FROM KESTO.T_A WHERE ID = :A", "A='02'",
     "NOME|T\ndois|02x"},
    {"implicit date without year", "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM'",
     "INSERT INTO KESTO.CLAUSULA_IN (CHAVE, DATA) VALUES (:1, :2)", "1=6;2='07/09'", "rows=1",
     "SELECT TO_CHAR(DATA, 'YYYY-MM-DD') D FROM KESTO.CLAUSULA_IN WHERE CHAVE = 6", "D\n2024-09-07"},
    {"statement atomic", "", "INSERT INTO KESTO.T_A (ID) SELECT A_ID + 3 FROM KESTO_VEN.T_B", "", "ERROR: ORA-00001",
     "SELECT COUNT(*) N FROM KESTO.T_A", "N\n3"},
    {"insert select", "", "INSERT INTO KESTO.T_A (ID, NOME) SELECT ID, 'b' FROM KESTO_VEN.T_B", "", "rows=3"},
    {"update subquery", "", "UPDATE KESTO.T_A A SET VALOR = (SELECT SUM(QTD) FROM KESTO_VEN.T_B B WHERE B.A_ID = A.ID)", "",
     "rows=3", "SELECT ID, VALOR FROM KESTO.T_A ORDER BY ID", "ID|VALOR\n1|12\n2|1\n3|"},
    {"returning into bind", "", "UPDATE KESTO.T_A SET VALOR = VALOR * 2 WHERE ID = 3 RETURNING VALOR INTO :V", "", ":V=20"},
    // A RETURNING value past NUMBER's range fails the statement, and nothing
    // of it stays, also with no transaction open.
    {"returning overflow insert", "", "INSERT INTO KESTO_VEN.T_B (ID, QTD) VALUES (13, 9E125) RETURNING QTD * 10 INTO :V", "",
     "ERROR: ORA-01426", "SELECT COUNT(*) N FROM KESTO_VEN.T_B", "N\n3"},
    {"returning overflow update", "", "UPDATE KESTO_VEN.T_B SET QTD = 9E125 WHERE ID = 10 RETURNING QTD * 10 INTO :V", "",
     "ERROR: ORA-01426", "SELECT QTD FROM KESTO_VEN.T_B WHERE ID = 10", "QTD\n5"},
    // DDL: views, ALL_USERS, comments
    {"view", "CREATE VIEW KESTO.V_A AS SELECT ID, NVL(NOME, '?') NOME FROM KESTO.T_A",
     "SELECT NOME FROM KESTO.V_A WHERE ID = 3", "", "NOME\n?"},
    // A view reads the statement's clock and user, as the statement does.
    {"view of the clock", "CREATE VIEW KESTO.V_DIAS AS SELECT ID, TRUNC(SYSDATE) - TRUNC(DATA) DIAS, USER U FROM KESTO.T_A",
     "SELECT ID, DIAS, U FROM KESTO.V_DIAS WHERE DIAS IS NOT NULL ORDER BY ID", "", "ID|DIAS|U\n1|0|QUORVANE\n2|44|QUORVANE"},
    OnServer({"all_users", "", "SELECT COUNT(*) N FROM ALL_USERS WHERE USERNAME = USER AND USER_ID = 101", "", "N\n1",
              "SELECT COUNT(*) N FROM ALL_USERS WHERE USERNAME = USER AND USER_ID > 0", "N\n1"},
             "USER_ID is the server's number of the role (its oid), not the file's count from 101", "N\n0"),
    {"dictionary private", "", "SELECT * FROM SYS.USERS", "", "ERROR: ORA-00942"},
    {"ddl commits", "INSERT INTO KESTO.T_A (ID) VALUES (7)",
     "CREATE TABLE KESTO.T_C (ID NUMBER)", "", "rows=0", "SELECT COUNT(*) N FROM KESTO.T_A", "N\n4"},
    {"duplicate object", "", "CREATE SEQUENCE KESTO.SQ_T", "", "ERROR: ORA-00955"},
    // roles
    {"set role", "", "SET ROLE KESTO_USER IDENTIFIED BY \"kesto-role-test\"", "", "rows=0"},
    {"set role wrong password", "", "SET ROLE KESTO_USER IDENTIFIED BY errada", "", "ERROR: ORA-01979"},
    {"set role not granted", "", "SET ROLE DBA", "", "ERROR: ORA-01924"},
    {"password never echoed", "", "SET ROLE KESTO_USER IDENTIFIED BY abc def", "", "ERROR: ORA-00922: missing or invalid option"},
    // 72 levels are well within Oracle's depth; the four closing parentheses too many are not
    {"deep and unbalanced", "", "SELECT ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))) FROM DUAL",
     "", "ERROR: ORA-00923"},
    {"create user needs dba", "", "CREATE USER X IDENTIFIED BY y", "", "ERROR: ORA-01031"},
    // comments and literals: nothing in them reaches SQLite as its own text
    {"unterminated comment", "", "DELETE FROM KESTO.T_A /* WHERE ID = 1;\nSELECT 1 FROM DUAL", "", "ERROR: ORA-01742",
     "SELECT COUNT(*) N FROM KESTO.T_A", "N\n3"},
    {"minus minus", "", "SELECT - -1 A, -(-2) B, 1 - -1 C, -(-(-3)) D FROM DUAL", "", "A|B|C|D\n1|2|2|-3"},
    {"minus minus before a line break", "", "SELECT - -1 A, 'x\n; DELETE FROM KESTO.T_A' B FROM DUAL", "",
     "A|B\n1|x\n; DELETE FROM KESTO.T_A", "SELECT COUNT(*) N FROM KESTO.T_A", "N\n3"},
    OnServer({"nul in a literal", "", "SELECT LENGTH('a{NUL}b') A, REPLACE('a{NUL}b', CHR(0), '#') B FROM DUAL", "", "A|B\n3|a#b"},
     "the server's text holds no NUL character",
     "ERROR: ORA-03001"),
    {"nul in a quoted name", "", "SELECT 1 \"A{NUL}\" FROM DUAL", "", "ERROR: ORA-00911"},
    {"select without from", "", "SELECT 1;", "", "ERROR: ORA-00923"},
    {"digits of another script", "", "SELECT \xD9\xA1 FROM DUAL", "", "ERROR: ORA-00911"},
    {"window frame", "",
     "SELECT ID, SUM(QTD) OVER (ORDER BY ID ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) S FROM KESTO_VEN.T_B ORDER BY ID", "",
     "ID|S\n10|5\n11|12\n12|8"},
    {"window frame of words only", "", "SELECT SUM(QTD) OVER (ORDER BY ID ROWS '1' PRECEDING) FROM KESTO_VEN.T_B", "",
     "ERROR: ORA-00936"},
    {"quoted type name", "", "CREATE TABLE KESTO.T_Q (C \"NUMBER/*\")", "", "ERROR: ORA-00902"},
    // integers: exact over the 64-bit range, refused beyond it
    {"64-bit integers", "",
     "SELECT 9223372036854775807 A, 9223372036854775806 + 1 B, -9223372036854775807 - 1 C, 3037000499 * 3037000499 D, "
     "9223372036854775806 / 2 E, 9007199254740993 F FROM DUAL",
     "", "A|B|C|D|E|F\n9223372036854775807|9223372036854775807|-9223372036854775808|9223372030926249001|4611686018427387903|"
     "9007199254740993"},
    OnServer({"integer overflow", "", "SELECT 9223372036854775807 + 1 FROM DUAL", "", "ERROR: ORA-01426"},
     "the server's numbers are exact past 64 bits, as Oracle's",
     "9223372036854775807+1\n9223372036854775808"),
    OnServer({"negated minimum", "", "SELECT - -9223372036854775808 FROM DUAL", "", "ERROR: ORA-01426"},
     "exact past 64 bits, as Oracle",
     "--9223372036854775808\n9223372036854775808"),
    {"mod of the minimum", "", "SELECT MOD(-9223372036854775808, -1) A, MOD(-7, -1) B, MOD(7, -2) C FROM DUAL", "", "A|B|C\n0|0|1"},
    OnServer({"abs of the minimum", "", "SELECT ABS(-9223372036854775808) FROM DUAL", "", "ERROR: ORA-01426"},
     "exact past 64 bits, as Oracle",
     "ABS(-9223372036854775808)\n9223372036854775808"),
    {"abs of a large integer", "", "SELECT ABS(-9223372036854775807) A FROM DUAL", "", "A\n9223372036854775807"},
    {"round to tens exactly", "", "SELECT ROUND(9223372036854775801, -1) A, TRUNC(-9223372036854775807, -3) B, ROUND(-15, -1) C FROM DUAL",
     "", "A|B|C\n9223372036854775800|-9223372036854775000|-20"},
    {"integer column keeps every digit", "CREATE TABLE KESTO.T_I (N NUMBER(19))", "INSERT INTO KESTO.T_I VALUES (9999999999999999)",
     "", "rows=1", "SELECT N FROM KESTO.T_I", "N\n9999999999999999"},
    // stored integers: arithmetic and the column's precision at their edges
    {"stored integers exact at the 64-bit edges", kEdgeIntegers, "UPDATE KESTO.T_I SET N = N + 1, M = M - 1", "", "rows=1",
     "SELECT N, M, N * 1 P, M * 1 Q FROM KESTO.T_I", "N|M|P|Q\n9223372036854775807|-9223372036854775808|9223372036854775807|"
     "-9223372036854775808"},
    OnServer({"stored sum past 64 bits", kEdgeIntegers, "UPDATE KESTO.T_I SET N = N + 2", "", "ERROR: ORA-01426",
     "SELECT N FROM KESTO.T_I", "N\n9223372036854775806"},
     "the server stores what NUMBER(19) holds, as Oracle",
     "rows=1", "N\n9223372036854775808"),
    OnServer({"stored difference past 64 bits", kEdgeIntegers, "UPDATE KESTO.T_I SET M = M - 2", "", "ERROR: ORA-01426",
     "SELECT M FROM KESTO.T_I", "M\n-9223372036854775807"},
     "the server stores what NUMBER holds, as Oracle",
     "rows=1", "M\n-9223372036854775809"),
    OnServer({"stored product past 64 bits", kEdgeIntegers, "UPDATE KESTO.T_I SET M = N * 2", "", "ERROR: ORA-01426",
     "SELECT M FROM KESTO.T_I", "M\n-9223372036854775807"},
     "the server stores what NUMBER holds, as Oracle",
     "rows=1", "M\n18446744073709551612"),
    {"an integer grown past its column's precision", "CREATE TABLE KESTO.T_I (N NUMBER(4), S NUMBER(6,2));\n"
     "INSERT INTO KESTO.T_I VALUES (9999, 9999);\n", "UPDATE KESTO.T_I SET N = N + 1", "", "ERROR: ORA-01438",
     "SELECT N FROM KESTO.T_I", "N\n9999"},
    {"an integer grown past the digits its scale leaves", "CREATE TABLE KESTO.T_I (N NUMBER(4), S NUMBER(6,2));\n"
     "INSERT INTO KESTO.T_I VALUES (9999, 9999);\n", "UPDATE KESTO.T_I SET S = S + 1", "", "ERROR: ORA-01438",
     "SELECT S FROM KESTO.T_I", "S\n9999"},
    {"integers within the precision and scale", "CREATE TABLE KESTO.T_I (N NUMBER(4), S NUMBER(6,2));\n"
     "INSERT INTO KESTO.T_I VALUES (9998, 9998);\n", "UPDATE KESTO.T_I SET N = N + 1, S = S - 9999 * 1", "", "rows=1",
     "SELECT N, S FROM KESTO.T_I", "N|S\n9999|-1"},
    {"sequence past 2^53", "CREATE SEQUENCE KESTO.SQ_BIG START WITH 9007199254740992",
     "DECLARE a NUMBER; b NUMBER; BEGIN a := KESTO.SQ_BIG.NEXTVAL; b := KESTO.SQ_BIG.NEXTVAL; :a := a; :b := b; END;", "",
     ":A=9007199254740992\n:B=9007199254740993"},
    {"sequence at the top", "CREATE SEQUENCE KESTO.SQ_TOP START WITH 9223372036854775807",
     "BEGIN :a := KESTO.SQ_TOP.NEXTVAL; :b := KESTO.SQ_TOP.NEXTVAL; END;", "", "ERROR: ORA-08004"},
    {"descending sequence", "CREATE SEQUENCE KESTO.SQ_DESC INCREMENT BY -1",
     "BEGIN :a := KESTO.SQ_DESC.NEXTVAL; :b := KESTO.SQ_DESC.NEXTVAL; END;", "", ":A=-1\n:B=-2"},
    {"sequence of 28 digits", "CREATE SEQUENCE KESTO.SQ_28 MAXVALUE 9999999999999999999999999999 NOCYCLE",
     "SELECT KESTO.SQ_28.NEXTVAL N FROM DUAL", "", "N\n1"},
    // numbers beyond NUMBER's range, undefined results
    {"power overflow", "", "SELECT POWER(2, 10000) FROM DUAL", "", "ERROR: ORA-01426"},
    {"exp overflow", "", "SELECT EXP(1000) FROM DUAL", "", "ERROR: ORA-01426"},
    {"literal overflow", "", "SELECT 1e400 FROM DUAL", "", "ERROR: ORA-01426"},
    {"product overflow", "", "SELECT 1e100 * 1e100 FROM DUAL", "", "ERROR: ORA-01426"},
    {"stored overflow", "", "UPDATE KESTO_VEN.T_B SET QTD = POWER(10, 200)", "", "ERROR: ORA-01426",
     "SELECT MAX(QTD) M FROM KESTO_VEN.T_B", "M\n7"},
    {"text overflow", "", "SELECT TO_NUMBER('1e400') FROM DUAL", "", "ERROR: ORA-01426"},
    {"root of a negative", "", "SELECT POWER(-8, 1/3) FROM DUAL", "", "ERROR: ORA-01428"},
    {"whole powers of a negative", "", "SELECT POWER(-2, 3) A, POWER(2, -1) B, 2 ** 10 C FROM DUAL", "", "A|B|C\n-8|.5|1024"},
    // 64-bit arguments stay 64-bit
    {"huge positions", "",
     "SELECT ROUND(1.25, 4294967298) A, INSTR('abc', 'b', 4294967297) B, INSTR('abc', 'b', -4294967297) C, "
     "SUBSTR('abc', 4294967297) D, ROUND(1234, -4294967298) E FROM DUAL",
     "", "A|B|C|D|E\n1.25|0|0||0"},
    {"huge month count", "", "SELECT ADD_MONTHS(SYSDATE, 4294967297) FROM DUAL", "", "ERROR: ORA-01841"},
    {"pads share the length limit", "", "SELECT LENGTH(RPAD('x', 1e20)) A, LENGTH(LPAD('x', 2000000000)) B FROM DUAL", "",
     "A|B\n32767|32767"},
    {"scientific model", "",
     "SELECT TO_CHAR(1e125, '9.99EEEE') A, TO_CHAR(-1234.5, '9.9EEEE') B, TO_CHAR(0.000123, 'FM9.99EEEE') C, "
     "TO_CHAR(0, '9.99EEEE') D, TO_CHAR(9.999, '9.99EEEE') E FROM DUAL",
     "", "A|B|C|D|E\n 1.00E+125| -1.2E+03|1.23E-04|  0.00E+00|  1.00E+01"},
    // ROWNUM counts the rows WHERE passes, before grouping
    {"rownum before count", "", "SELECT COUNT(*) N FROM KESTO.T_A WHERE ROWNUM <= 2", "", "N\n2"},
    {"rownum <= 0", "", "SELECT COUNT(*) N FROM KESTO.T_A WHERE ROWNUM <= 0", "", "N\n0"},
    {"rownum before group by", "", "SELECT A_ID, COUNT(*) N, SUM(QTD) S FROM KESTO_VEN.T_B WHERE ROWNUM <= 2 GROUP BY A_ID", "",
     "A_ID|N|S\n1|2|12"},
    {"rownum before a join's count", "", "SELECT COUNT(*) N FROM KESTO.T_A A, KESTO_VEN.T_B B WHERE A.ID = B.A_ID AND ROWNUM <= 2",
     "", "N\n2"},
    {"rownum before distinct", "", "SELECT DISTINCT A_ID FROM KESTO_VEN.T_B WHERE ROWNUM <= 2", "", "A_ID\n1"},
    {"rownum before analytic", "", "SELECT ID, COUNT(*) OVER () C FROM KESTO_VEN.T_B WHERE ROWNUM <= 2 ORDER BY ID", "",
     "ID|C\n10|2\n11|2"},
    {"rownum fractional bound", "", "SELECT COUNT(*) N FROM (SELECT ID FROM KESTO.T_A WHERE ROWNUM <= 1.5)", "", "N\n1"},
    {"rownum below a fraction", "", "SELECT COUNT(*) N FROM (SELECT ID FROM KESTO.T_A WHERE ROWNUM < 2.5)", "", "N\n2"},
    {"rownum text bound", "", "SELECT COUNT(*) N FROM (SELECT ID FROM KESTO.T_A WHERE ROWNUM <= :n)", "n='2'", "N\n2"},
    {"rownum null bound", "", "SELECT COUNT(*) N FROM (SELECT ID FROM KESTO.T_A WHERE ROWNUM <= :n)", "n=null", "N\n0"},
    {"rownum <> n", "", "SELECT COUNT(*) N FROM (SELECT ID FROM KESTO.T_A WHERE ROWNUM <> 2)", "", "N\n1"},
    {"rownum range", "", "SELECT COUNT(*) N FROM (SELECT ID FROM KESTO.T_A WHERE ROWNUM > 0 AND ROWNUM <= 2)", "", "N\n2"},
    {"delete where rownum", "", "DELETE FROM KESTO_VEN.T_B WHERE A_ID = 1 AND ROWNUM = 1", "", "rows=1",
     "SELECT COUNT(*) N FROM KESTO_VEN.T_B WHERE A_ID = 1", "N\n1"},
    {"update where rownum", "", "UPDATE KESTO.T_A SET NOME = 'x' WHERE ROWNUM <= 2", "", "rows=2",
     "SELECT COUNT(*) N FROM KESTO.T_A WHERE NOME = 'x'", "N\n2"},
    // what the fuzzer found: SQLite's refusals come as Oracle's, numbers print back as themselves
    OnServer({"sum overflow", "", "SELECT SUM(9223372036854775807) FROM KESTO.T_A", "", "ERROR: ORA-01426"},
     "exact past 64 bits, as Oracle",
     "SUM(9223372036854775807)\n27670116110564327421"),
    {"integer text reads exactly", "", "SELECT TO_NUMBER('-9223372036854775808') A, '9007199254740993' + 0 B FROM DUAL", "",
     "A|B\n-9223372036854775808|9007199254740993"},
    OnServer({"digits that make a whole number", "", "SELECT 1892967078189300.3 A, 9007199254740992 B FROM DUAL", "",
     "A|B\n1892967078189300|9007199254740992"},
     "the server keeps NUMBER's 38 digits, as Oracle; the file a double's",
     "A|B\n1892967078189300.3|9007199254740992"),
    {"group by a constant", "", "SELECT COUNT(*) N FROM KESTO.T_A GROUP BY 1", "", "N\n3"},
    {"order by position 0", "", "SELECT ID FROM KESTO.T_A UNION SELECT A_ID FROM KESTO_VEN.T_B ORDER BY 0", "", "ERROR: ORA-01785"},
    {"order by a bind in a compound query", "", "SELECT ID FROM KESTO.T_A UNION SELECT A_ID FROM KESTO_VEN.T_B ORDER BY :1", "1=1",
     "ERROR: ORA-01785"},
    {"function with too few arguments", "", "SELECT MOD(5) FROM DUAL", "", "ERROR: ORA-00909"},
    {"insert select of too few columns", "", "INSERT INTO KESTO.T_A SELECT 3 FROM KESTO_VEN.T_B", "", "ERROR: ORA-00947"},
    {"having without grouping", "", "SELECT DISTINCT A_ID FROM KESTO_VEN.T_B HAVING COUNT(*) > 0", "", "ERROR: ORA-00979"},
    OnServer({"nul in a derived name", "", "SELECT REPLACE('a{NUL}b', CHR(0), '#') FROM DUAL", "",
     "REPLACE('A\xEF\xBF\xBD" "B',CHR(0),'#')\na#b"},
     "the server's text holds no NUL character",
     "ERROR: ORA-03001"),
};

// The longest table, in four parts: each case copies the fixture database,
// which on the server is a CREATE DATABASE.
TEST_P(Conformance, SqlPart1) { runTable("Sql", kSql, std::size(kSql), 0, 4); }
// Offset 1 with stride 4 takes the cases at 1, 5 and 9, which are "user", "unknown column" and
// "cross schema join", and so on. A case added in the middle moves those after it into other
// parts, which does no harm, as each runs on its own copy.
TEST_P(Conformance, SqlPart2) { runTable("Sql", kSql, std::size(kSql), 1, 4); }
// The offset counts from 0 while the test's name counts from 1, so this third part has offset 2.
TEST_P(Conformance, SqlPart3) { runTable("Sql", kSql, std::size(kSql), 2, 4); }
// The offsets 0 to 3 and the stride 4 belong together in the four tests. To split the table into
// five, the stride has to change in each of them and a test with offset 4 has to be added;
// changing only some would leave cases out or run them twice.
TEST_P(Conformance, SqlPart4) { runTable("Sql", kSql, std::size(kSql), 3, 4); }

// Oracle's rules for dates, format models and the codes of their errors.
const Case kDateRules[] = {
    // a day no month has, and one this month lacks
    {"day 32", "", "SELECT TO_DATE('32/01/2024', 'DD/MM/YYYY') D FROM DUAL", "", "ERROR: ORA-01847: day of month must be between 1 and last day of month"},
    {"day 99", "", "SELECT TO_DATE('99/01/2024', 'DD/MM/YYYY') D FROM DUAL", "", "ERROR: ORA-01847"},
    {"day 0", "", "SELECT TO_DATE('00/03/2024', 'DD/MM/YYYY') D FROM DUAL", "", "ERROR: ORA-01847"},
    {"day 32 stored by an insert", "", "INSERT INTO KESTO.T_A (ID, DATA) VALUES (9, TO_DATE('32/01/2024', 'DD/MM/YYYY'))", "",
     "ERROR: ORA-01847", "SELECT COUNT(*) N FROM KESTO.T_A WHERE ID = 9", "N\n0"},
    {"31 April", "", "SELECT TO_DATE('31/04/2024', 'DD/MM/YYYY') D FROM DUAL", "", "ERROR: ORA-01839: date not valid for month specified"},
    {"29 February of a common year", "", "SELECT TO_DATE('29/02/2023', 'DD/MM/YYYY') D FROM DUAL", "", "ERROR: ORA-01839"},
    {"29 February of a leap year", "", "SELECT TO_DATE('29/02/2024', 'DD/MM/YYYY') D FROM DUAL", "", "D\n2024-02-29 00:00:00"},
    {"31 January", "", "SELECT TO_DATE('31/01/2024', 'DD/MM/YYYY') D FROM DUAL", "", "D\n2024-01-31 00:00:00"},
    {"month 13", "", "SELECT TO_DATE('15/13/2024', 'DD/MM/YYYY') D FROM DUAL", "", "ERROR: ORA-01843"},
    {"year 0", "", "SELECT TO_DATE('15/03/0000', 'DD/MM/YYYY') D FROM DUAL", "", "ERROR: ORA-01841"},
    // the day of the year
    {"day of year 60 of a leap year", "", "SELECT TO_DATE('060/2024', 'DDD/YYYY') D FROM DUAL", "", "D\n2024-02-29 00:00:00"},
    {"day of year 366", "", "SELECT TO_DATE('366/2024', 'DDD/YYYY') D FROM DUAL", "", "D\n2024-12-31 00:00:00"},
    {"day of year 366 of a common year", "", "SELECT TO_DATE('366/2023', 'DDD/YYYY') D FROM DUAL", "", "ERROR: ORA-01848"},
    {"day of year 0", "", "SELECT TO_DATE('000/2023', 'DDD/YYYY') D FROM DUAL", "", "ERROR: ORA-01848"},
    // ANSI date and timestamp literals: each part out of range with its own code, in SQL and PL/SQL
    {"date literal 30 February", "", "SELECT DATE '2024-02-30' D FROM DUAL", "", "ERROR: ORA-01839: date not valid for month specified"},
    {"date literal 31 April", "", "SELECT DATE '2023-04-31' D FROM DUAL", "", "ERROR: ORA-01839"},
    {"date literal 29 February", "", "SELECT DATE '2024-02-29' D FROM DUAL", "", "D\n2024-02-29 00:00:00"},
    {"date literal month 13", "", "SELECT DATE '2024-13-01' D FROM DUAL", "", "ERROR: ORA-01843: not a valid month"},
    {"date literal month 0", "", "SELECT DATE '2024-00-01' D FROM DUAL", "", "ERROR: ORA-01843"},
    {"date literal day 32", "", "SELECT DATE '2024-01-32' D FROM DUAL", "", "ERROR: ORA-01847: day of month must be between 1 and last day of month"},
    {"date literal day 0", "", "SELECT DATE '2024-01-00' D FROM DUAL", "", "ERROR: ORA-01847"},
    {"date literal year 0", "", "SELECT DATE '0000-01-01' D FROM DUAL", "", "ERROR: ORA-01841"},
    {"date literal malformed", "", "SELECT DATE '2024/01/01' D FROM DUAL", "", "ERROR: ORA-01861: literal does not match format string"},
    {"date literal words", "", "SELECT DATE 'today' D FROM DUAL", "", "ERROR: ORA-01861"},
    {"timestamp literal", "", "SELECT TIMESTAMP '2024-03-15 23:59:59.75' T FROM DUAL", "", "T\n2024-03-15 23:59:59"},
    {"timestamp literal hour 25", "", "SELECT TIMESTAMP '2024-03-15 25:00:00' T FROM DUAL", "", "ERROR: ORA-01850: hour must be between 0 and 23"},
    {"timestamp literal minute 60", "", "SELECT TIMESTAMP '2024-03-15 10:60:00' T FROM DUAL", "", "ERROR: ORA-01851: minutes must be between 0 and 59"},
    {"timestamp literal second 60", "", "SELECT TIMESTAMP '2024-03-15 10:00:60' T FROM DUAL", "", "ERROR: ORA-01852: seconds must be between 0 and 59"},
    {"date literal 30 February in PL/SQL", "", "DECLARE d DATE; BEGIN d := DATE '2024-02-30'; END;", "", "ERROR: ORA-01839"},
    {"timestamp literal hour 25 in PL/SQL", "", "DECLARE d DATE := TIMESTAMP '2024-03-15 25:00:00'; BEGIN NULL; END;", "", "ERROR: ORA-01850"},
    {"date literal in PL/SQL", "", "DECLARE d DATE := DATE '2024-02-29'; BEGIN :d := d + 1; END;", "", ":D=2024-03-01 00:00:00"},
    // a date bind outside Oracle's years
    {"bind of year 10000", "", "SELECT :d + 1 D FROM DUAL", "d=t:2958466", "ERROR: ORA-01841"},
    {"bind of year 0 stored", "", "INSERT INTO KESTO.T_A (ID, DATA) VALUES (9, :d)", "d=t:-693600", "ERROR: ORA-01841",
     "SELECT COUNT(*) N FROM KESTO.T_A WHERE ID = 9", "N\n0"},
    {"bind of year 9999", "", "SELECT :d D FROM DUAL", "d=d:9999-12-31 23:59:59", "D\n9999-12-31 23:59:59"},
    // MONTHS_BETWEEN: whole months on the same day or both last days, else
    // the days over 31, unrounded
    {"months between, same day", "", "SELECT MONTHS_BETWEEN(DATE '2024-03-15', DATE '2023-12-15') M FROM DUAL", "", "M\n3"},
    {"months between, both last days", "", "SELECT MONTHS_BETWEEN(DATE '2024-02-29', DATE '2024-01-31') M FROM DUAL", "", "M\n1"},
    {"months between, same day other times", "",
     "SELECT MONTHS_BETWEEN(TO_DATE('2024-02-10 18:00', 'YYYY-MM-DD HH24:MI'), DATE '2024-01-10') M FROM DUAL", "", "M\n1"},
    {"months between, days over 31", "",
     "SELECT TRUNC(MONTHS_BETWEEN(DATE '2024-03-15', DATE '2024-01-01'), 12) M FROM DUAL", "", "M\n2.451612903225"},
    {"months between, backwards", "",
     "SELECT TRUNC(MONTHS_BETWEEN(DATE '2024-01-01', DATE '2024-03-15'), 12) M FROM DUAL", "", "M\n-2.451612903225"},
    {"months between, with the time", "",
     "SELECT TRUNC(MONTHS_BETWEEN(TO_DATE('2024-01-02 12:00', 'YYYY-MM-DD HH24:MI'), DATE '2024-01-01'), 12) M FROM DUAL", "",
     "M\n.048387096774"},
    // a length far outside int's range
    {"rpad to a huge negative length", "", "SELECT RPAD('x', -3100000000) A FROM DUAL", "", "A\n"},
    {"lpad to a huge length", "", "SELECT LENGTH(LPAD('x', 3100000000)) A FROM DUAL", "", "A\n32767"},
    // DDL that SQLite refuses, with Oracle's code
    // (its primary key, written to the dictionary first, does not stay)
    OnServer({"duplicate column", "", "CREATE TABLE KESTO.T_DUP (A NUMBER PRIMARY KEY, A NUMBER)", "", "ERROR: ORA-00957",
     "SELECT COUNT(*) N FROM SYS.CONSTRAINTS WHERE TABLE_NAME = 'KESTO.T_DUP'", "N\n0"},
     "the server keeps no SYS.CONSTRAINTS (its constraints are its own catalog's, its DDL all or nothing)",
     "ERROR: ORA-00957", "ERROR: ORA-00942"),
};

// Two codes split the bad days: a day outside 1 to 31 is ORA-01847, while one that only this month
// lacks, such as 31 April, is ORA-01839. The fractions of MONTHS_BETWEEN come from a month of 31
// days: from 1 January to 15 March is 2 + 14/31 = 2.4516..., and a day and a half is 1.5/31 =
// .04838... The day numbers bound as t: lie just outside the years allowed: 2958466 is the day
// after 9999-12-31.
TEST_P(Conformance, DateRules) { runTable("DateRules", kDateRules); }

// Nesting to Oracle's depth (255 levels) is parsed and run without running out
// of stack; deeper fails with an error. SQLite's own parser takes far fewer
// levels of operators and calls in one statement: past them a SQL statement
// fails with ORA-03001 too, while PL/SQL evaluates them itself.
TEST_P(Conformance, NestingToOraclesDepth) {
  // Writes the opening text levels times, then the core, then the closing text as often.
  // nested("NVL(", "1", ", 2)", 2) gives NVL(NVL(1, 2), 2). The closing text may be empty, as for
  // the signs, and with 0 levels only the core is left.
  auto nested = [](const char* open, const char* inner, const char* close, int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += open;
    s += inner;
    for (int i = 0; i < levels; ++i) s += close;
    return s;
  };
  // Exactly at the depth that has to work on both storages; the value passes through unchanged, so
  // the answer is 1.
  const std::string parens = "SELECT " + nested("(", "1", ")", 255) + " A FROM DUAL";
  // Beyond the limit on both storages. What is tested is that the parser answers with ORA-03001
  // instead of exhausting the stack.
  const std::string tooDeep = "SELECT " + nested("(", "1", ")", 301) + " A FROM DUAL";
  // The block has no output bind, so a wrong value would go unseen. It raises NO_DATA_FOUND
  // instead, and the result is then an error and not the expected "rows=0". The blocks for sums
  // and signs check themselves in the same way. Here NVL returns its first argument at each level,
  // so the 1 has to come out again.
  const std::string calls = "DECLARE x NUMBER; BEGIN x := " + nested("NVL(", "1", ", 2)", 255) + "; IF x <> 1 THEN RAISE NO_DATA_FOUND; END IF; END;";
  // Each level adds 1 to the core of 1, so 255 levels give 256. A level lost or evaluated twice
  // would change the sum.
  const std::string sums = "DECLARE x NUMBER; BEGIN x := " + nested("(1 + ", "1", ")", 255) + "; IF x <> 256 THEN RAISE NO_DATA_FOUND; END IF; END;";
  // An odd number of signs turns 1 into -1. The blank after each minus is needed: two of them side
  // by side would start a comment and swallow the rest of the block.
  const std::string signs = "DECLARE x NUMBER; BEGIN x := " + nested("- ", "1", "", 255) + "; IF x <> -1 THEN RAISE NO_DATA_FOUND; END IF; END;";
  // Nests statements where the strings before it nest expressions, so it is the parser and the
  // execution of blocks that have to go this deep. There is no value to check, and running to the
  // end gives "rows=0".
  const std::string ifs = "BEGIN " + nested("IF 1 = 1 THEN ", "NULL;", " END IF;", 255) + " END;";
  // The same calls as in the PL/SQL block, but inside a query, where the file has to hand them to
  // SQLite's parser. The two storages therefore have different answers for this one.
  const std::string sqlCalls = "SELECT " + nested("NVL(", "1", ", 2)", 255) + " A FROM DUAL";
  // Arithmetic, conditions and NVL chains in SQL to Oracle's depth: SQLite's
  // parser stack would take some 18 levels of each as the translator once wrote them.
  const std::string sqlSums = "SELECT " + nested("(1 + ", "1", ")", 255) + " A FROM DUAL";
  // The core is chosen so that the value stays small: 2 * 1 - 1 is 1 again at each level, where
  // plain doubling would leave the range of integers long before level 255. The second column
  // negates 1 an odd number of times, 141, and gives -1; its parentheses keep the minus signs
  // apart.
  const std::string sqlMixed = "SELECT " + nested("(2 * ", "1", " - 1)", 255) + " A, " + nested("-(", "1", ")", 141) + " B FROM DUAL";
  // These three grow in length and not in written depth. A parser builds a tree from a chain of
  // operators that is as deep as the chain is long, so they strain it in a different way from the
  // nested ones.
  std::string chain = "SELECT 0", conjuncts = "SELECT 1 A FROM DUAL WHERE 1 = 1", concat = "SELECT 'a'";
  // 700 additions of 1 to 0, from which the end of the statement takes 0.5, so the answer is
  // 699.5.
  for (int i = 0; i < 700; ++i) chain += " + 1";
  chain += " - 0.5 A FROM DUAL";
  // The conditions run from 0 < 300 to 299 < 300, so each is true and the row of DUAL comes back.
  // With a different limit in the loop the number in the text would have to change as well, or the
  // last conditions would be false and the result empty.
  for (int i = 0; i < 300; ++i) conjuncts += " AND " + std::to_string(i) + " < 300";
  // Together with the 'a' the text starts with, this makes 131 operands. That is above the 127
  // arguments a function may have on the file, which therefore answers ORA-00939.
  for (int i = 0; i < 130; ++i) concat += " || 'a'";
  concat += " A FROM DUAL";
  // Both halves must be true for the row to appear. In the first the core 1 = 2 is false and the
  // OR 2 = 2 around it makes up for that at each of 80 levels; in the second 120 true conditions
  // enclose 3 = 3. A translation that lost parentheses or mixed up AND and OR could return no row.
  const std::string conditions = "SELECT 1 A FROM DUAL WHERE " + nested("(", "1 = 2", " OR 2 = 2) AND 3 = 3", 80) + " AND " +
                                 nested("2 = 2 AND (", "3 = 3", ")", 120);
  // The first column has to go through 99 NULLs to reach the 7 in the middle. The second has
  // nothing but NULLs in its 60 levels and has to stay NULL, shown as the empty cell after the
  // bar.
  const std::string nvls = "SELECT " + nested("NVL(NULL, ", "7", ")", 99) + " A, " + nested("NVL(", "NULL", ", NULL)", 60) + " B FROM DUAL";
  // Each level is a scalar query on DUAL that passes on the value of the one inside, so the answer
  // stays 1 wherever the depth is accepted.
  const std::string subqueries = "SELECT " + nested("(SELECT ", "1", " FROM DUAL)", 40) + " A FROM DUAL";
  // The header and then as many letters as the joined statement has operands, 1 + 130. It has to
  // follow the loop count above. It is a named variable because the case keeps only a pointer to
  // its characters, and a temporary would be gone before the table runs.
  const std::string joined = "A\n" + std::string(131, 'a');
  const Case cases[] = {
      {"255 sums in SQL", "", sqlSums.c_str(), "", "A\n256"},
      {"255 mixed operators and 255 signs in SQL", "", sqlMixed.c_str(), "", "A|B\n1|-1"},
      {"a chain of 700 sums", "", chain.c_str(), "", "A\n699.5"},
      {"300 conditions", "", conjuncts.c_str(), "", "A\n1"},
      {"nested conditions", "", conditions.c_str(), "", "A\n1"},
      {"nested NVL in SQL", "", nvls.c_str(), "", "A|B\n7|"},
      OnServer({"131 texts joined", "", concat.c_str(), "", "ERROR: ORA-00939"},
     "127 arguments per function are the file's limit; the server joins any number, as Oracle does",
     joined.c_str()),
      OnServer({"40 nested subqueries", "", subqueries.c_str(), "", "ERROR: ORA-03001"},
     "the file's parser stops short of Oracle's depth; the server's does not",
     "A\n1"),
      {"255 parentheses", "", parens.c_str(), "", "A\n1"},
      {"301 parentheses", "", tooDeep.c_str(), "", "ERROR: ORA-03001"},
      {"255 calls in PL/SQL", "", calls.c_str(), "", "rows=0"},
      {"255 sums in PL/SQL", "", sums.c_str(), "", "rows=0"},
      {"255 signs in PL/SQL", "", signs.c_str(), "", "rows=0"},
      {"255 nested IFs", "", ifs.c_str(), "", "rows=0"},
      OnServer({"255 calls in SQL", "", sqlCalls.c_str(), "", "ERROR: ORA-03001"},
     "the file's parser stops short of Oracle's depth; the server's does not",
     "A\n1"),
  };
  // The rows point into the strings above, which live until the end of this function. That is
  // enough, as runTable uses them before it returns and keeps none.
  runTable("NestingToOraclesDepth", cases);
}

// A block is expected as "rows=0" even when it changed rows, so its effect is read by the check.
// In the loops case s goes 3, 6, 9, 12 and then adds 1 + 2 + 3, which gives 18, and the reversed
// loop ends on 1. The cursor loop that updates what it reads must see the rows as they were when
// it opened: 1.5 and 10 become 3 and 20, and the inserted rows 11 and 13 carry the old values and
// are not visited.
const Case kBlocks[] = {
    // the handshake's session statements
    {"set_nls_parameters", "", "BEGIN KESTO.SET_NLS_PARAMETERS; END;", "", "rows=0", "SELECT TO_CHAR(SYSDATE) D FROM DUAL",
     "D\n15/03/2024 10:20:30"},
    {"set_empresa float", "", "BEGIN KESTO.PKG_KESTO.SET_EMPRESA(:empresa); END;", "empresa=2.0", "rows=0",
     "select KESTO.PKG_KESTO.Get_Empresa EMPRESA from dual", "EMPRESA\n2"},
    {"joined lines", "", "BEGIN  KESTO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;", "", "rows=0"},
    {"clearing block", "INSERT INTO KESTO_FIS.INCONSISTENCIA_CONTABILIZACAO (CHAVE) VALUES ('x')",
     "BEGIN  KESTO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE KESTO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;", "",
     "rows=0", "SELECT COUNT(*) N FROM KESTO_FIS.INCONSISTENCIA_CONTABILIZACAO", "N\n0"},
    {"named arguments", "", "BEGIN kesto_ven.pkg_layout_exp.setar_data_utilizacao(p_id_layout_exp => :id_layout_exp); END;",
     "id_layout_exp=1.0", "rows=0", "SELECT DATA_UTILIZACAO FROM KESTO_VEN.LAYOUT_EXP", "DATA_UTILIZACAO\n2024-03-15 10:20:30"},
    // declarations, %TYPE, %ROWTYPE, SELECT INTO, output binds
    {"declare select into", "",
     "DECLARE\n  v_nome KESTO.T_A.NOME%TYPE;\n  r KESTO.T_A%ROWTYPE;\n  n NUMBER(5) := 0;\nBEGIN\n"
     "  SELECT NOME INTO v_nome FROM KESTO.T_A WHERE ID = :id;\n  SELECT * INTO r FROM KESTO.T_A WHERE ID = 1;\n"
     "  n := r.VALOR * 2;\n  :nome := v_nome || '/' || r.NOME;\n  :n := n;\nEND;",
     "id=2", ":N=3\n:NOME=dois/um"},
    {"no data found", "", "DECLARE v VARCHAR2(20); BEGIN SELECT NOME INTO v FROM KESTO.T_A WHERE ID = 99; END;", "",
     "ERROR: ORA-01403: no data found"},
    {"too many rows", "", "DECLARE v NUMBER; BEGIN SELECT ID INTO v FROM KESTO.T_A; END;", "", "ERROR: ORA-01422"},
    {"handlers", "",
     "DECLARE v NUMBER;\nBEGIN\n  BEGIN SELECT ID INTO v FROM KESTO.T_A WHERE ID = 99;\n  EXCEPTION WHEN NO_DATA_FOUND THEN :a := 'nada'; END;\n"
     "  BEGIN SELECT ID INTO v FROM KESTO.T_A;\n  EXCEPTION WHEN TOO_MANY_ROWS THEN :b := 'muitos'; END;\nEND;",
     "", ":A=nada\n:B=muitos"},
    {"if elsif else", "",
     "DECLARE x NUMBER := :x; BEGIN IF x > 10 THEN :r := 'grande'; ELSIF x > 5 THEN :r := 'medio'; ELSE :r := 'pequeno'; END IF; END;",
     "x=7", ":R=medio"},
    {"loops", "",
     "DECLARE i NUMBER := 0; s NUMBER := 0;\nBEGIN\n  LOOP i := i + 1; EXIT WHEN i >= 4; END LOOP;\n"
     "  WHILE s < 10 LOOP s := s + 3; END LOOP;\n  FOR k IN 1..3 LOOP s := s + k; END LOOP;\n"
     "  FOR k IN REVERSE 1..2 LOOP :last := k; END LOOP;\n  :i := i; :s := s;\nEND;",
     "", ":I=4\n:LAST=1\n:S=18"},
    {"cursor loop updates what it reads", "",
     "BEGIN\n  FOR REG IN (SELECT ID, VALOR FROM KESTO.T_A WHERE VALOR IS NOT NULL) LOOP\n"
     "    UPDATE KESTO.T_A SET VALOR = REG.VALOR * 2 WHERE ID = REG.ID;\n    INSERT INTO KESTO.T_A (ID, VALOR) VALUES (REG.ID + 10, REG.VALOR);\n"
     "  END LOOP;\nEND;",
     "", "rows=0", "SELECT ID, VALOR FROM KESTO.T_A ORDER BY ID", "ID|VALOR\n1|3\n2|\n3|20\n11|1.5\n13|10"},
    {"explicit cursor", "",
     "DECLARE\n  CURSOR c (p_min NUMBER) IS SELECT ID FROM KESTO.T_A WHERE ID >= p_min ORDER BY ID;\n  v NUMBER; s NUMBER := 0;\n"
     "BEGIN\n  OPEN c(2);\n  LOOP\n    FETCH c INTO v;\n    EXIT WHEN c%NOTFOUND;\n    s := s + v;\n  END LOOP;\n"
     "  :n := c%ROWCOUNT;\n  CLOSE c;\n  :s := s;\nEND;",
     "", ":N=2\n:S=5"},
    {"returning into", "",
     "DECLARE v NUMBER; BEGIN INSERT INTO KESTO.T_A (ID, VALOR) VALUES (KESTO.SQ_T.NEXTVAL, 4) RETURNING ID INTO v; :v := v; "
     ":c := SQL%ROWCOUNT; END;",
     "", ":C=1\n:V=100"},
    {"package variable", "", "BEGIN KESTO.PKG_KESTO.EMPRESA := 7; :e := KESTO.PKG_KESTO.GET_EMPRESA; END;", "", ":E=7"},
    {"raise_application_error", "", "BEGIN RAISE_APPLICATION_ERROR(-20001, 'Lote fechado'); END;", "",
     "ERROR: ORA-20001: Lote fechado"},
    {"user exception", "",
     "DECLARE e_falta EXCEPTION; BEGIN BEGIN RAISE e_falta; EXCEPTION WHEN e_falta THEN :r := 'tratada'; END; RAISE e_falta; END;",
     "", "ERROR: ORA-06510"},
    {"exception init", "",
     "DECLARE e EXCEPTION; PRAGMA EXCEPTION_INIT(e, -1); BEGIN INSERT INTO KESTO.T_A (ID) VALUES (1); EXCEPTION WHEN e THEN :r := 'dup'; END;",
     "", ":R=dup"},
    {"re-raise", "",
     "BEGIN INSERT INTO KESTO.T_A (ID) VALUES (4); INSERT INTO KESTO.T_A (ID) VALUES (1);\nEXCEPTION WHEN OTHERS THEN\n"
     "  INSERT INTO KESTO.T_A (ID) VALUES (5);\n  RAISE;\nEND;",
     "", "ERROR: ORA-00001", "SELECT COUNT(*) N FROM KESTO.T_A", "N\n3"},
    {"sqlerrm", "", "BEGIN RAISE_APPLICATION_ERROR(-20005, 'x'); EXCEPTION WHEN OTHERS THEN :c := SQLCODE; :m := SQLERRM; END;", "",
     ":C=-20005\n:M=ORA-20005: x"},
    // a failing block leaves undone what it did; what a COMMIT made stays
    {"fails halfway", "",
     "BEGIN INSERT INTO KESTO.T_A (ID) VALUES (4); UPDATE KESTO.T_A SET NOME = 'z' WHERE ID = 1; "
     "INSERT INTO KESTO.T_A (ID) VALUES (1); END;",
     "", "ERROR: ORA-00001", "SELECT COUNT(*) N, MAX(NOME) M FROM KESTO.T_A", "N|M\n3|um"},
    {"commit then fail", "",
     "BEGIN INSERT INTO KESTO.T_A (ID) VALUES (4); COMMIT; INSERT INTO KESTO.T_A (ID) VALUES (5); "
     "RAISE_APPLICATION_ERROR(-20002, 'parou'); END;",
     "", "ERROR: ORA-20002", "SELECT ID FROM KESTO.T_A WHERE ID > 3", "ID\n4"},
    {"handled failure keeps the rest", "",
     "BEGIN INSERT INTO KESTO.T_A (ID) VALUES (4); BEGIN INSERT INTO KESTO.T_A (ID) VALUES (1); "
     "EXCEPTION WHEN DUP_VAL_ON_INDEX THEN NULL; END; INSERT INTO KESTO.T_A (ID) VALUES (5); END;",
     "", "rows=0", "SELECT COUNT(*) N FROM KESTO.T_A", "N\n5"},
    {"variable conversion", "", "DECLARE v NUMBER; BEGIN v := 'abc'; END;", "", "ERROR: ORA-06502"},
    {"buffer too small", "", "DECLARE v VARCHAR2(2); BEGIN v := 'abc'; END;", "", "ERROR: ORA-06502"},
    {"undeclared", "", "BEGIN x := 1; END;", "", "ERROR: ORA-06550"},
    {"unknown procedure", "", "BEGIN KESTO.PKG_NADA.FAZ; END;", "", "ERROR: ORA-06550"},
    {"bad block", "", "BEGIN IF 1 = 1 THEN NULL; END;", "", "ERROR: "},
    // the inbound-lot document marks, as the print routines send them
    {"lot marking by document", "INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 500)",
     "BEGIN\nFOR REG IN (SELECT LE.ID_LOTE_ENTRADA\n              FROM KESTO_FIS.EMPRESA E,\n                   KESTO_VEN.PEDIDO P,\n"
     "                   KESTO_VEN.ITEM_PEDIDO IP,\n                   KESTO_VEN.ITEM_PEDIDO_LOTE IPL,\n                   KESTO_PCP.LOTE_ENTRADA LE\n"
     "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
     "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE\n"
     "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF\n"
     "               AND IP.SEQUENCIAL_PEDIDO IN (select numero from kesto.clausula_in where chave = 0))\n LOOP\n"
     "   UPDATE /*PRG# 8273*/ KESTO_PCP.LOTE_ENTRADA\n      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,\n          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\n"
     "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;\n END LOOP;\nEND;",
     "TIPO_DOCUMENTO='G';NUMERO_DOCUMENTO=4711", "rows=0",
     "SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM KESTO_PCP.LOTE_ENTRADA ORDER BY 1", "ID_LOTE_ENTRADA|TIPO_DOCUMENTO|NUMERO_DOCUMENTO\n1|G|4711\n2||\n3|C|9"},
    {"lot marking by row", "",
     "BEGIN\nFOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA\n FROM KESTO_FIS.EMPRESA E, KESTO_VEN.PEDIDO P, KESTO_VEN.ITEM_PEDIDO IP,\n"
     " KESTO_VEN.ITEM_PEDIDO_LOTE IPL, KESTO_PCP.LOTE_ENTRADA LE\n WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
     "   AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n   AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
     "   AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE\n   AND TO_CHAR(E.SIF) = LE.CODIGO_SIF\n"
     "               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)\n"
     " LOOP\n   UPDATE KESTO_PCP.LOTE_ENTRADA\n      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,\n          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\n"
     "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;\n END LOOP;\nEND;",
     "SEQUENCIAL_PEDIDO=501;SEQUENCIAL_PRODUTO=77;TIPO_DOCUMENTO='G';NUMERO_DOCUMENTO=12", "rows=0",
     "SELECT TIPO_DOCUMENTO || NUMERO_DOCUMENTO D FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 3", "D\nG12"},
    {"label-read log", "",
     "BEGIN\n  INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, USUARIO, DATA, TERMINAL, CODBAR, CHAVE, PROCESSO)\n"
     "  VALUES (KESTO.SQ_LOG_LEITURA_ETIQUETA.NEXTVAL, TRIM(USER), SYSDATE, :TERMINAL, :CODBAR, :CHAVE, :PROCESSO);\n  COMMIT;\nEND;",
     "TERMINAL='EST01';CODBAR='789';CHAVE='1';PROCESSO='RECEPCAO'", "rows=0",
     "SELECT ID_LOG_LEITURA_ETIQUETA, USUARIO, DATA, PROCESSO FROM KESTO.LOG_LEITURA_ETIQUETA",
     "ID_LOG_LEITURA_ETIQUETA|USUARIO|DATA|PROCESSO\n1|QUORVANE|2024-03-15 10:20:30|RECEPCAO"},
    {"star as a value", "", "BEGIN :m := * ** 2; END;", "", "ERROR: ORA-00936"},
    {"for loop past 32 bits", "", "BEGIN FOR i IN 9223372036854775806..9223372036854775807 LOOP :i := i; END LOOP; END;", "",
     "ERROR: ORA-01426"},
    {"execute immediate", "", "DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT COUNT(*) FROM KESTO.T_A WHERE ID > :1' INTO n USING 1; :n := n; END;",
     "", ":N=2"},
};

// The failing blocks show how far the undo goes. A block that fails takes back its own work but
// not what a COMMIT inside it made final: ID 4 stays and ID 5 goes. An error handled in an inner
// block undoes only the statement that failed, so IDs 4 and 5 both stay, for 5 rows in all.
TEST_P(Conformance, Blocks) { runTable("Blocks", kBlocks); }

// NUMBER is decimal: what a sum, difference, product or quotient of decimals
// prints as is what it compares equal to; ROUND goes half away from zero on the
// decimal value; a cast or a column of NUMBER(p,s) refuses what its precision
// does not hold. Each row fails where the arithmetic goes through doubles.
constexpr char kWeights[] = "CREATE TABLE KESTO.T_PESO (ID NUMBER(9), PESO NUMBER(12,3));\nINSERT INTO KESTO.T_PESO VALUES (1, 24.315);\nINSERT INTO KESTO.T_PESO VALUES (2, 18.07);\nINSERT INTO KESTO.T_PESO VALUES (3, 0.1);\nINSERT INTO KESTO.T_PESO VALUES (4, 0.2);\nINSERT INTO KESTO.T_PESO VALUES (5, 31.605);\nINSERT INTO KESTO.T_PESO VALUES (6, 12.001);\nINSERT INTO KESTO.T_PESO VALUES (7, 9.999);\nINSERT INTO KESTO.T_PESO VALUES (8, 0.305);\nINSERT INTO KESTO.T_PESO VALUES (9, 27.48);\nINSERT INTO KESTO.T_PESO VALUES (10, 15.925);";
// The weights are chosen to add up to round figures: the ten make 140, an average of 14, and split
// by even and odd ID they make 46.501 and 93.499. Precision is judged after rounding: 999.5 as
// NUMBER(3) becomes 1000, one digit too many, while 999.4 becomes 999. A scale above the precision
// demands zeros after the point: .01234 is 1234 units of NUMBER(4,5) and fits, but has a digit too
// many for NUMBER(3,5).
const Case kDecimal[] = {
    {"sum of decimals", "",
     "SELECT 0.1 + 0.2 A, CASE WHEN 0.1 + 0.2 = 0.3 THEN 'igual' END B, CASE WHEN 0.1 + 0.2 > 0.3 THEN 'maior' END C FROM DUAL", "",
     "A|B|C\n.3|igual|"},
    {"differences", "", "SELECT 1.1 - 1 A, CASE WHEN 1 - 0.9 = 0.1 THEN 'igual' END B, 0.3 - 0.1 - 0.2 C FROM DUAL", "",
     "A|B|C\n.1|igual|0"},
    {"products", "",
     "SELECT CASE WHEN 1.1 * 1.1 = 1.21 AND 0.07 * 100 = 7 AND 3 * 1.1 = 3.3 THEN 'igual' END A, 4.35 * 100 B, "
     "CASE WHEN 4.35 * 100 = 435 THEN 'igual' END C FROM DUAL", "",
     "A|B|C\nigual|435|igual"},
    OnServer({"quotients", "",
     "SELECT CASE WHEN 0.3 / 0.1 = 3 THEN 'igual' END A, 1 / 8 B, 10 / 4 C, 2 / 3 D, CASE WHEN 1 / 3 * 3 = 1 THEN 'igual' END E FROM DUAL",
     "", "A|B|C|D|E\nigual|.125|2.5|.666666666666667|"},
     "the server keeps the quotient's 38 digits, as Oracle; the file a double's",
     "A|B|C|D|E\nigual|.125|2.5|.66666666666666666666666666666666666667|"),
    // The digits kept counted from the quotient's first one, whatever its place.
    OnServer({"quotients around powers of ten", "",
     "SELECT 1 / 300 A, 1000 / 10 B, 1 / 1000 C, 9999 / 10 D, -2 / 30000 E, 99999 / 100000 F FROM DUAL", "",
     "A|B|C|D|E|F\n.00333333333333333|100|.001|999.9|-6.66666666666667E-05|.99999"},
     "the server keeps the quotient's 38 digits, as Oracle; the file a double's",
     "A|B|C|D|E|F\n.0033333333333333333333333333333333333333|100|.001|999.9|-.000066666666666666666666666666666666666667|.99999"),
    {"rounding at .5", "",
     "SELECT ROUND(2.5) A, ROUND(-2.5) B, ROUND(2.675, 2) C, ROUND(1.005, 2) D, ROUND(-0.125, 2) E, ROUND(1.15 * 3, 1) F, "
     "ROUND(2 / 3, 2) G, ROUND(1250, -2) H FROM DUAL", "",
     "A|B|C|D|E|F|G|H\n3|-3|2.68|1.01|-.13|3.5|.67|1300"},
    {"truncation of a sum", "", "SELECT TRUNC((0.1 + 0.7) * 10) A, TRUNC(-1.999, 2) B, TRUNC(0.1 * 3, 1) C FROM DUAL", "",
     "A|B|C\n8|-1.99|.3"},
    {"mod of decimals", "", "SELECT MOD(1, 0.1) A, MOD(-7.5, 2) B, MOD(0.3, 0.1) C, MOD(5.5, 0) D FROM DUAL", "",
     "A|B|C|D\n0|-1.5|0|5.5"},
    {"negation and absolute value", "", "SELECT -(0.1 + 0.2) A, ABS(0.1 - 0.3) B, CASE WHEN -(0.1 + 0.2) = -0.3 THEN 'igual' END C FROM DUAL",
     "", "A|B|C\n-.3|.2|igual"},
    {"digits beyond a double's whole numbers", "",
     "SELECT 9007199254740993 * 1.0 A, 9007199254740993 + 0.0 B, CASE WHEN 9007199254740993 * 1.0 > 9007199254740992 THEN 'maior' END C "
     "FROM DUAL", "", "A|B|C\n9007199254740993|9007199254740993|maior"},
    {"a whole double past 2^53 is the integer it holds", "",
     "SELECT 8646911284551352320.0 + 8 A, 8646911284551352320.0 - 0.5 * 2 B FROM DUAL", "",
     "A|B\n8646911284551352328|8646911284551352319"},
    {"a quotient to 38 digits", "", "SELECT ROUND(1 / 7, 12) A, ROUND(100 / 7 * 7, 10) B, TRUNC(200 / 3, 13) C FROM DUAL", "",
     "A|B|C\n.142857142857|100|66.6666666666666"},
    {"sum of weights", kWeights,
     "SELECT SUM(PESO) S, CASE WHEN SUM(PESO) = 140 THEN 'igual' END E, AVG(PESO) M, CASE WHEN AVG(PESO) = 14 THEN 'igual' END F "
     "FROM KESTO.T_PESO", "", "S|E|M|F\n140|igual|14|igual"},
    {"running sum of weights", kWeights,
     "SELECT ID, SUM(PESO) OVER (ORDER BY ID ROWS 1 PRECEDING) S FROM KESTO.T_PESO WHERE ID IN (2, 3, 4, 5) ORDER BY ID", "",
     "ID|S\n2|18.07\n3|18.17\n4|.3\n5|31.805"},
    {"sum grouped and compared", kWeights,
     "SELECT MOD(ID, 2) P, SUM(PESO) S FROM KESTO.T_PESO GROUP BY MOD(ID, 2) HAVING SUM(PESO) IN (46.501, 93.499) ORDER BY 1", "",
     "P|S\n0|46.501\n1|93.499"},
    {"sum of nothing and of integers", kWeights,
     "SELECT SUM(PESO) A, AVG(PESO) B, (SELECT SUM(ID) FROM KESTO.T_PESO) C, (SELECT AVG(ID) FROM KESTO.T_PESO) D, "
     "(SELECT SUM(DISTINCT MOD(ID, 3)) FROM KESTO.T_PESO) E FROM KESTO.T_PESO WHERE ID > 99", "", "A|B|C|D|E\n||55|5.5|3"},
    OnServer({"sum of an integer column past 64 bits",
     "CREATE TABLE KESTO.T_I (N NUMBER(18));\nINSERT INTO KESTO.T_I VALUES (999999999999999999);\nINSERT INTO KESTO.T_I VALUES (999999999999999999);\nINSERT INTO KESTO.T_I VALUES (999999999999999999);\nINSERT INTO KESTO.T_I VALUES (999999999999999999);\nINSERT INTO KESTO.T_I VALUES (999999999999999999);\nINSERT INTO KESTO.T_I VALUES (999999999999999999);\nINSERT INTO KESTO.T_I VALUES (999999999999999999);\nINSERT INTO KESTO.T_I VALUES (999999999999999999);\nINSERT INTO KESTO.T_I VALUES (999999999999999999);\nINSERT INTO KESTO.T_I VALUES (999999999999999999);\n",
     "SELECT SUM(N) FROM KESTO.T_I", "", "ERROR: ORA-01426"},
     "exact past 64 bits, as Oracle",
     "SUM(N)\n9999999999999999990"),
    {"weights written and read", "CREATE TABLE KESTO.T_PESO (ID NUMBER(9), PESO NUMBER(12,3))",
     "INSERT INTO KESTO.T_PESO VALUES (1, 0.1 + 0.2)", "", "rows=1",
     "SELECT PESO, PESO * 3 T FROM KESTO.T_PESO WHERE PESO = 0.3", "PESO|T\n.3|.9"},
    {"a weight rounded to its scale", "CREATE TABLE KESTO.T_PESO (ID NUMBER(9), PESO NUMBER(12,3))",
     "INSERT INTO KESTO.T_PESO VALUES (1, 1.0005)", "", "rows=1", "SELECT PESO FROM KESTO.T_PESO", "PESO\n1.001"},
    {"a column's precision", "CREATE TABLE KESTO.T_PESO (ID NUMBER(9), PESO NUMBER(4,2))",
     "INSERT INTO KESTO.T_PESO VALUES (1, 99.995)", "", "ERROR: ORA-01438", "SELECT COUNT(*) N FROM KESTO.T_PESO", "N\n0"},
    // casts
    {"cast beyond the precision", "", "SELECT CAST(1234.5 AS NUMBER(3)) FROM DUAL", "", "ERROR: ORA-01438"},
    {"cast rounding up beyond the precision", "", "SELECT CAST(999.5 AS NUMBER(3)) FROM DUAL", "", "ERROR: ORA-01438"},
    {"casts within the precision", "",
     "SELECT CAST(123.45 AS NUMBER(5,1)) A, CAST(-0.005 AS NUMBER(4,2)) B, CAST('12.345' AS NUMBER(4,2)) C, CAST(2.5 AS INTEGER) D, "
     "CAST(999.4 AS NUMBER(3)) E, CAST(0.1 + 0.2 AS NUMBER) F FROM DUAL", "",
     "A|B|C|D|E|F\n123.5|-.01|12.35|3|999|.3"},
    {"cast of an integer beyond the precision", "", "SELECT CAST(12345 AS NUMBER(4)) FROM DUAL", "", "ERROR: ORA-01438"},
    {"cast to a scale beyond the precision", "",
     "SELECT CAST(.01234 AS NUMBER(4,5)) A, CAST(.000127 AS NUMBER(4,5)) B FROM DUAL", "", "A|B\n.01234|.00013"},
    {"cast to more digits than the scale holds", "", "SELECT CAST(.01234 AS NUMBER(3,5)) FROM DUAL", "", "ERROR: ORA-01438"},
    {"cast to a precision out of range", "", "SELECT CAST(1 AS NUMBER(39)) FROM DUAL", "", "ERROR: ORA-01727"},
    // the same arithmetic in PL/SQL
    {"block sum of decimals", "",
     "DECLARE a NUMBER := 0.1; b NUMBER := 0.2; s NUMBER := 0;\nBEGIN\n  IF a + b = 0.3 THEN :r := 'igual'; ELSE :r := 'diferente'; END IF;\n"
     "  FOR i IN 1..10 LOOP s := s + a; END LOOP;\n  IF s = 1 THEN :s := 'um'; END IF;\n  :p := 4.35 * 100; :q := 0.3 / 0.1;\nEND;",
     "", ":P=435\n:Q=3\n:R=igual\n:S=um"},
    {"block rounding", "",
     "DECLARE w NUMBER(12,3); BEGIN w := 1.0005; :w := w; :r := ROUND(2.675, 2); :t := TRUNC((0.1 + 0.7) * 10); :m := MOD(1, 0.1); END;", "",
     ":M=0\n:R=2.68\n:T=8\n:W=1.001"},
    {"block weights", kWeights,
     "DECLARE s NUMBER := 0; BEGIN FOR r IN (SELECT PESO FROM KESTO.T_PESO) LOOP s := s + r.PESO; END LOOP;\n"
     "  IF s = 140 THEN :s := 'igual'; END IF; SELECT SUM(PESO) INTO s FROM KESTO.T_PESO; :t := s; END;", "",
     ":S=igual\n:T=140"},
    {"block precision", "", "DECLARE n NUMBER(3); BEGIN n := 999.5; END;", "", "ERROR: ORA-06502"},
    {"pls_integer overflow", "", "DECLARE x PLS_INTEGER := 2147483647; BEGIN x := x + 1; END;", "", "ERROR: ORA-01426"},
    {"pls_integer sum into a number", "",
     "DECLARE n1 PLS_INTEGER := 2147483647; n2 PLS_INTEGER := 1; n3 NUMBER; BEGIN n3 := n1 + n2; END;", "", "ERROR: ORA-01426"},
    {"integer sum into a number", "",
     "DECLARE n1 PLS_INTEGER := 2147483647; n2 INTEGER := 1; n3 NUMBER; BEGIN n3 := n1 + n2; :n := n3; END;", "", ":N=2147483648"},
    {"pls_integer assigned", "",
     "DECLARE x PLS_INTEGER; y BINARY_INTEGER := -2147483648; BEGIN x := 2.5; :x := x; :y := y; x := -2147483649; END;", "",
     "ERROR: ORA-01426"},
    {"pls_integer rounds", "", "DECLARE x PLS_INTEGER; y x%TYPE; BEGIN x := 2.5; y := -3.5; :x := x; :y := y; END;", "", ":X=3\n:Y=-4"},
    // BINARY_DOUBLE and BINARY_FLOAT compute in binary floating point: an
    // operation with one of them as an operand takes the highest of its
    // operands' types (BINARY_DOUBLE over BINARY_FLOAT over NUMBER)
    {"binary double literals", "",
     "SELECT CASE WHEN 0.1d + 0.2d = 0.3d THEN 'igual' ELSE 'difere' END A, CASE WHEN 0.1 + 0.2 = 0.3 THEN 'igual' END B, "
     "CASE WHEN 0.1d + 0.2 = 0.3d THEN 'igual' ELSE 'difere' END C, 0.1d * 3 - 0.3 D, 1.5D * 2 E, 2 d FROM DUAL", "",
     "A|B|C|D|E|D\ndifere|igual|difere|5.55111512312578E-17|3|2"},
    {"binary float literals", "",
     "SELECT 0.1f F, CASE WHEN 0.1f + 0.2f = 0.3f THEN 'igual' END A, CASE WHEN 0.1f + 0.2d = 0.3d THEN 'igual' ELSE 'difere' END B FROM DUAL",
     "", "F|A|B\n.100000001490116|igual|difere"},
    {"to_binary_double and to_binary_float", "",
     "SELECT CASE WHEN TO_BINARY_DOUBLE(0.1) + 0.2 = 0.3 THEN 'igual' ELSE 'difere' END A, TO_BINARY_FLOAT(0.1) B, "
     "TO_BINARY_FLOAT(0.1) - 0.1 C, TO_BINARY_DOUBLE('1,5', '9D9', 'NLS_NUMERIC_CHARACTERS = '',.''') D, TO_BINARY_DOUBLE(NULL) + 1 E FROM DUAL",
     "", "A|B|C|D|E\ndifere|.100000001490116|0|1.5|"},
    {"binary columns", "CREATE TABLE KESTO.T_BIN (D BINARY_DOUBLE, F BINARY_FLOAT, N NUMBER);\nINSERT INTO KESTO.T_BIN VALUES (0.1, 0.1, 0.1)",
     "SELECT CASE WHEN D + 0.2 = 0.3 THEN 'igual' ELSE 'difere' END A, CASE WHEN N + 0.2 = 0.3 THEN 'igual' END B, F, F + D G, "
     "CASE WHEN (D + N + N) * 10 - 3 = 0 THEN 'igual' ELSE 'difere' END C FROM KESTO.T_BIN", "",
     "A|B|F|G|C\ndifere|igual|.100000001490116|.200000001490116|difere"},
    {"binary variables", "",
     "DECLARE x BINARY_DOUBLE := 0.1; y NUMBER := 0.1; f BINARY_FLOAT := 0.1; z NUMBER; BEGIN "
     "IF x + 0.2 = 0.3 THEN :a := 'igual'; ELSE :a := 'difere'; END IF; IF y + 0.2 = 0.3 THEN :b := 'igual'; END IF; "
     ":c := CASE WHEN x + 0.2 = 0.3 THEN 'igual' ELSE 'difere' END; SELECT x + 0.2 - 0.3 INTO z FROM DUAL; :z := z; :f := f; END;",
     "", ":A=difere\n:B=igual\n:C=difere\n:F=.100000001490116\n:Z=5.55111512312578E-17"},
};

// The kind of arithmetic follows the operands, not the variable that receives the result. Two
// PLS_INTEGER values adding up to 2147483648 overflow even when the sum goes into a NUMBER, while
// one INTEGER operand makes it a NUMBER sum that holds. A BINARY_DOUBLE operand likewise brings
// binary rounding with it: 0.1d * 3 - 0.3 leaves 5.55E-17 where the decimal sum would leave 0.
TEST_P(Conformance, Decimal) { runTable("Decimal", kDecimal); }

// TO_CHAR with number format models, each answer Oracle's: the examples of
// Oracle's documentation (SQL Language Reference, "Format Models", the
// results of number conversions, and TO_CHAR (number)) and the rules it gives
// each element: 9 blanks a leading zero (a zero value without decimals shows
// its 0), 0 keeps it, FM drops the blanks and the trailing zeros a 9 stands
// for, S and MI place the sign, $ goes before the first digit and the sign
// before it, X rounds to an integer and takes only 0 and positive values
// ("Negative values return an error"), EEEE keeps one digit before the point
// and room for a three-digit exponent (a two-digit one has a blank more in
// front), every model rounds half away from zero at its last position and
// fills with # a value it cannot hold. The digits are the decimal value's, never a
// double's binary expansion. Elements Oracle has and the engine does not take
// are refused by name; a malformed model is ORA-01481.
const Case kNumberModels[] = {
    {"documented 9 and 0", "",
     "SELECT TO_CHAR(0, '99.99') A, TO_CHAR(0.1, '99.99') B, TO_CHAR(-0.2, '99.99') C, TO_CHAR(0, '90.99') D, "
     "TO_CHAR(0.1, '90.99') E, TO_CHAR(-0.2, '90.99') F, TO_CHAR(0, '9999') G, TO_CHAR(1, '9999') H FROM DUAL", "",
     "A|B|C|D|E|F|G|H\n   .00|   .10|  -.20|  0.00|  0.10| -0.20|    0|    1"},
    {"documented decimals and FM", "",
     "SELECT TO_CHAR(123.456, '999.999') A, TO_CHAR(-123.456, '999.999') B, TO_CHAR(123.456, 'FM999.009') C, "
     "TO_CHAR(123.45, 'FM999.009') D, TO_CHAR(123.0, 'FM999.009') E FROM DUAL", "",
     "A|B|C|D|E\n 123.456|-123.456|123.456|123.45|123.00"},
    {"documented sign, dollar and scientific", "",
     "SELECT TO_CHAR(-1234567890, '9999999999S') A, TO_CHAR(1234567890, '9999999999S') B, TO_CHAR(-1, '$9') C, "
     "TO_CHAR(123.456, 'FM9.9EEEE') D, TO_CHAR(1E+123, '9.9EEEE') E, TO_CHAR(123.456, '9.9EEEE') F FROM DUAL", "",
     "A|B|C|D|E|F\n1234567890-|1234567890+|-$1|1.2E+02| 1.0E+123|  1.2E+02"},
    {"FM drops what a 9 stands for", "",
     "SELECT TO_CHAR(1.1, 'FM990.99') A, TO_CHAR(1, 'FM990.99') B, TO_CHAR(0.5, 'FM999.99') C, TO_CHAR(1.5, 'FM990.000') D, "
     "TO_CHAR(-5, 'FM99MI') E, TO_CHAR(-5, 'FMS99') F, TO_CHAR(255, 'FMXX') G FROM DUAL", "",
     "A|B|C|D|E|F|G\n1.1|1.|.5|1.500|5-|-5|FF"},
    {"digits of the decimal value", "",
     "SELECT TO_CHAR(0.3, 'FM0.00000000000000000000') A, TO_CHAR(0.1 + 0.2, '0.0000000000000000') B, "
     "TO_CHAR(1.005, 'FM0.000000000000000000009') C FROM DUAL", "",
     "A|B|C\n0.30000000000000000000| 0.3000000000000000|1.00500000000000000000"},
    {"rounding at every position", "",
     "SELECT TO_CHAR(2.675, '9.99') A, TO_CHAR(-2.5, '9') B, TO_CHAR(0.125, 'FM0.00') C, TO_CHAR(9.995, '9.99') D, "
     "TO_CHAR(1234.5, '9G999') E, TO_CHAR(12.5, 'FM99') F, TO_CHAR(999.5, '999') G, TO_CHAR(0.4, '999') H FROM DUAL", "",
     "A|B|C|D|E|F|G|H\n 2.68|-3|0.13|#####| 1,235|13|####|   0"},
    {"group and decimal characters", "",
     "SELECT TO_CHAR(1234567.891, '9G999G999D99') A, TO_CHAR(1234567.891, 'FM9G999G999D99', 'NLS_NUMERIC_CHARACTERS = '',.''') B, "
     "TO_CHAR(12, '9,999') C, TO_CHAR(1234.5, '$9,999.99') D, TO_CHAR(-1234.5, '$9,999.99') E FROM DUAL", "",
     "A|B|C|D|E\n 1,234,567.89|1.234.567,89|    12| $1,234.50|-$1,234.50"},
    {"sign elements", "",
     "SELECT TO_CHAR(5, 'S99') A, TO_CHAR(-5, 'S99') B, TO_CHAR(5, '99S') C, TO_CHAR(-5, '99MI') D, TO_CHAR(5, '99MI') || '|' E "
     "FROM DUAL", "",
     "A|B|C|D|E\n +5| -5| 5+| 5-| 5 |"},
    {"hexadecimal", "",
     "SELECT TO_CHAR(255, 'XX') A, TO_CHAR(255, '0XXX') B, TO_CHAR(256, 'XX') C, TO_CHAR(10.5, 'FMX') D, TO_CHAR(255, 'XXXX') E "
     "FROM DUAL", "",
     "A|B|C|D|E\n FF|00FF|###|B|   FF"},
    {"hexadecimal of 0 and of what rounds to it", "", "SELECT TO_CHAR(0, 'XX') A, TO_CHAR(-0.4, 'FMX') B FROM DUAL", "",
     "A|B\n  0|0"},
    {"hexadecimal takes no negative value", "", "SELECT TO_CHAR(-1, 'XX') FROM DUAL", "", "ERROR: ORA-01481"},
    {"scientific", "",
     "SELECT TO_CHAR(-0.000123456, '9.99EEEE') A, TO_CHAR(9.999, '9.99EEEE') B, TO_CHAR(0, 'FM9.9EEEE') C, "
     "TO_CHAR(1234.5, 'S9.9EEEE') D, TO_CHAR(-1E-100, '9.9EEEE') E, TO_CHAR(1.5E-20, '9.9EEEE') F FROM DUAL", "",
     "A|B|C|D|E|F\n -1.23E-04|  1.00E+01|0.0E+00| +1.2E+03|-1.0E-100|  1.5E-20"},
    {"elements not taken", "", "SELECT TO_CHAR(5, '99PR') FROM DUAL", "",
     "ERROR: ORA-03001: unimplemented feature (number format element PR)"},
    {"roman numerals not taken", "", "SELECT TO_CHAR(5, 'FMRN') FROM DUAL", "",
     "ERROR: ORA-03001: unimplemented feature (number format element RN)"},
    {"currency symbol not taken", "", "SELECT TO_CHAR(5, 'L999') FROM DUAL", "",
     "ERROR: ORA-03001: unimplemented feature (number format element L)"},
    {"an unknown element", "", "SELECT TO_CHAR(5, '9Q9') FROM DUAL", "", "ERROR: ORA-01481"},
    {"a model beginning with a comma", "", "SELECT TO_CHAR(5, ',999') FROM DUAL", "", "ERROR: ORA-01481"},
    {"two decimal points", "", "SELECT TO_CHAR(5, '9.9.9') FROM DUAL", "", "ERROR: ORA-01481"},
    {"a comma among the decimals", "", "SELECT TO_CHAR(5, '99.9,9') FROM DUAL", "", "ERROR: ORA-01481"},
    OnServer({"digits past a double's", "",
              "SELECT TO_CHAR(123456789012345678901234567890, 'FM999999999999999999999999999999') A, "
              "TO_CHAR(1 / 3, 'FM0.99999999999999999999') B FROM DUAL", "",
              "A|B\n123456789012345680000000000000|0.3333333333333333"},
             "the server holds NUMBER's 38 digits, the file a double's (its documented limit)",
             "A|B\n123456789012345678901234567890|0.33333333333333333333"),
};

TEST_P(Conformance, NumberModels) { runTable("NumberModels", kNumberModels); }

// NUMBER past a double's digits: Oracle keeps 38 significant digits, and so
// does the server end to end (read from its numeric without a double, bound
// back exactly, printed in full); the file holds integers and doubles, so
// there the same cases give a double's 15 digits (its documented limit).
constexpr char kExactTable[] = "CREATE TABLE KESTO.T_N (ID NUMBER(9), N NUMBER)";
// The first text of a row is the file's answer with 15 significant digits, the second the server's
// in full. In the row that is written and read back, n and n + 1 are the same double, since near
// 1.2E+29 neighbouring doubles lie far more than 1 apart. The count of rows equal to n + 1 is
// therefore 2 on the file and 1 on the server.
const Case kExactNumbers[] = {
    OnServer({"a product past a double's digits", "",
              "SELECT 12345678901234567890123 * 10 A, -12345678901234567890123 / 1000 B FROM DUAL", "",
              "A|B\n1.23456789012346E+23|-1.23456789012346E+19"},
             "the file holds a double", "A|B\n123456789012345678901230|-12345678901234567890.123"),
    OnServer({"truncated to 20 places", "", "SELECT TRUNC(1 / 3, 20) A, ROUND(2 / 3, 25) B FROM DUAL", "",
              "A|B\n.333333333333333|.666666666666667"},
             "the file holds a double", "A|B\n.33333333333333333333|.6666666666666666666666667"),
    OnServer({"months between two dates", "",
              "SELECT MONTHS_BETWEEN(DATE '2024-03-15', DATE '2024-01-01') A, MONTHS_BETWEEN(DATE '2024-01-31', DATE '2023-12-31') B "
              "FROM DUAL", "", "A|B\n2.45161290322581|1"},
             "the file holds a double", "A|B\n2.4516129032258064516129032258064516129|1"),
    OnServer({"written, read and bound back", kExactTable,
              "DECLARE n NUMBER; BEGIN INSERT INTO KESTO.T_N VALUES (1, 123456789012345678901234567890.123);\n"
              "  SELECT N INTO n FROM KESTO.T_N WHERE ID = 1; :n := n; :m := n * 10;\n"
              "  INSERT INTO KESTO.T_N VALUES (2, n + 1);\n"
              "  SELECT COUNT(*) INTO :c FROM KESTO.T_N WHERE N = 123456789012345678901234567891.123; END;", "",
              ":C=2\n:M=1234567890123456800000000000000\n:N=1.23456789012346E+29",
              "SELECT ID, N, TO_CHAR(N) T FROM KESTO.T_N ORDER BY ID",
              "ID|N|T\n1|1.23456789012346E+29|1.23456789012346E+29\n2|1.23456789012346E+29|1.23456789012346E+29"},
             "the file holds a double",
             ":C=1\n:M=1234567890123456789012345678901.23\n:N=123456789012345678901234567890.123",
             "ID|N|T\n1|123456789012345678901234567890.123|123456789012345678901234567890.123\n"
             "2|123456789012345678901234567891.123|123456789012345678901234567891.123"),
    // Past 64 characters Oracle writes a number in scientific notation.
    OnServer({"a long number's text", "", "SELECT 1234567890123456789 * 1E+60 A, 1 / 3 * 1E-40 B FROM DUAL", "",
              "A|B\n1.23456789012346E+78|3.33333333333333E-41"},
             "the file holds a double",
             "A|B\n1.234567890123456789E+78|3.3333333333333333333333333333333333333E-41"),
};

// The last case passes the limit of 64 characters from both sides. 1234567890123456789 times 1E+60
// would take 79 digits and is written as E+78. A third of 1E-40 would need 40 zeros before its 38
// digits, so it is written with an exponent although its value is tiny.
TEST_P(Conformance, ExactNumbers) { runTable("ExactNumbers", kExactNumbers); }

// Statements of one transaction in turn, each undoing only itself when it
// fails, whatever ran before it: nothing yet, queries after queries, a write
// after a query, a failure after a lock, the caller's own savepoints among
// them; the transaction stays open through its failures. "*"
// before a statement runs it on a second session of the same copy.
const struct {
  // A leading star is a mark for the test and no SQL; it is cut off before the statement runs. The
  // steps depend on each other, so one put in or taken out changes the counts after it.
  const char* sql;
  // Follows the rules of checkResult, so an error is given by its code alone. The count of T_A
  // tells the story: 3 at first, 4 with ID 8, 5 with ID 9, 6 with ID 10 after the savepoint, and 5
  // again once that is rolled back. The second session still sees 3 before the COMMIT and sees IDs
  // 8 and 9 after it.
  const char* expected;
} kOneTransaction[] = {
    {"INSERT INTO KESTO.T_A (ID) VALUES (1)", "ERROR: ORA-00001"},
    {"SELECT COUNT(*) N FROM KESTO.T_A", "N\n3"},
    {"SELECT TO_NUMBER('v') N FROM DUAL", "ERROR: ORA-01722"},
    {"INSERT INTO KESTO.T_A (ID) VALUES (8)", "rows=1"},
    {"*SELECT COUNT(*) N FROM KESTO.T_A", "N\n3"},
    {"SELECT COUNT(*) N FROM KESTO.T_A", "N\n4"},
    {"SELECT TO_NUMBER('x') N FROM DUAL", "ERROR: ORA-01722"},
    {"SELECT COUNT(*) N FROM KESTO.T_A", "N\n4"},
    {"INSERT INTO KESTO.T_A (ID) VALUES (8)", "ERROR: ORA-00001"},
    {"INSERT INTO KESTO.T_A (ID) VALUES (9)", "rows=1"},
    {"SELECT 1 / 0 X FROM DUAL", "ERROR: ORA-01476"},
    {"SELECT ID FROM KESTO.T_A WHERE ID = 1 FOR UPDATE", "ID\n1"},
    {"SELECT TO_NUMBER('y') N FROM DUAL", "ERROR: ORA-01722"},
    {"*UPDATE KESTO.T_A SET NOME = 'x' WHERE ID = 1", "ERROR: ORA-00054"},
    {"SAVEPOINT S1", "rows=0"},
    {"SELECT COUNT(*) N FROM KESTO.T_A", "N\n5"},
    {"INSERT INTO KESTO.T_A (ID) VALUES (10)", "rows=1"},
    {"SELECT TO_NUMBER('z') N FROM DUAL", "ERROR: ORA-01722"},
    {"SELECT COUNT(*) N FROM KESTO.T_A", "N\n6"},
    {"ROLLBACK TO S1", "rows=0"},
    {"SELECT COUNT(*) N FROM KESTO.T_A", "N\n5"},
    {"SELECT KESTO.SQ_T.NEXTVAL V FROM DUAL", "V\n100"},
    {"SELECT TO_NUMBER('w') N FROM DUAL", "ERROR: ORA-01722"},
    {"UPDATE KESTO.T_A SET VALOR = 7 WHERE ID = 9", "rows=1"},
    {"COMMIT", "rows=0"},
    {"*SELECT ID, VALOR FROM KESTO.T_A WHERE ID > 3 ORDER BY ID", "ID|VALOR\n8|\n9|7"},
};

// Does not go through run, which uses a single session and one statement per case. It sets neither
// the clock nor the date format, so the steps must not return dates or depend on the time of day.
// The copy is declared before the two sessions and so outlives them.
TEST_P(Conformance, StatementsOfOneTransaction) {
  std::vector<std::string> faults;
  auto copy = erp_->Copy();
  // Keeps the step in which the second session updates a row locked by FOR UPDATE from holding up
  // the test. The lock is not released until the COMMIT further down the list, so waiting longer
  // could not help, and ORA-00054 is the answer wanted.
  copy->db->SetBusyTimeout(50);  // the second session's wait for a lock
  auto s = copy->db->Connect(erp_->user, erp_->password);
  // Connected to the same copy as the first one; a copy of its own would have neither the locks
  // nor the committed rows that the steps with a star look for.
  auto other = copy->db->Connect(erp_->user, erp_->password);
  // The connection's private tables are made by its first statement: before
  // the transaction, so that the transaction's first statement is its own.
  render(*s, QStringLiteral("SELECT 1 FROM DUAL"), {});
  // Opened explicitly and ended only by the COMMIT in the list, so the errors in between all
  // happen inside one transaction. If one of them ended it, the rows inserted before would be
  // missing from the next count, or visible to the second session too early.
  s->StartTransaction();
  for (const auto& step : kOneTransaction) {
    const bool second = step.sql[0] == '*';
    // Moves the pointer past the star, and by nothing for the first session's steps.
    const QString sql = QString::fromUtf8(step.sql + (second ? 1 : 0));
    // The statement serves as the name in the message, star included, so that a report shows which
    // session was meant.
    checkResult(render(second ? *other : *s, sql, {}), QString::fromUtf8(step.expected), step.sql, "result", faults);
  }
  // Reported only after the whole list has run. Since the steps build on each other, one wrong
  // step can bring others after it, so the first message is the one to start from.
  for (const auto& f : faults) ADD_FAILURE() << f;
}

// Each test exists twice, as Storage/Conformance.SqlPart1/File and with /Server at the end, which
// lets a filter pick one storage. The generator is needed for that, as the default would number
// the parameters 0 and 1. Another storage has to be added to the values here and also get a name
// of its own in storageName, since GoogleTest does not accept two tests with the same name.
INSTANTIATE_TEST_SUITE_P(Storage, Conformance, ::testing::Values(ErpStorage::File, ErpStorage::Server),
                         [](const ::testing::TestParamInfo<ErpStorage>& info) { return std::string(storageName(info.param)); });

}  // namespace
