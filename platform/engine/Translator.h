#pragma once
// Oracle SQL (parsed) to SQLite SQL or PostgreSQL SQL, from the same tree.
// Names are resolved against the catalog and the routine registry; constructs
// the storage lacks become its own forms or calls of the dialect's functions
// (SqlFunctions.h on the file, pg/ora_functions.sql on the server). One walk
// of the tree serves every dialect; what each writes its own way is its
// writer's (SqlWriter.h).

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "platform/engine/Catalog.h"
#include "platform/engine/SqlAst.h"

namespace engine {

struct RoutineDef;

// The SQL the translator writes: SQLite's (the embedded file) or PostgreSQL's
// (a database server).
enum class Dialect { Sqlite, Postgres };

// On the server, SYSDATE and USER are parameters the session fills for each
// statement (the engine's clock, so a clock set for tests or by the console
// holds there too): the names Translation::params gives them.
inline QString SysdateParam() { return QStringLiteral("\u0001SYSDATE"); }
inline QString UserParam() { return QStringLiteral("\u0001USER"); }

// What the tree tells of a result column: its kind and, for text, Oracle's
// maximum length (0 when it cannot be told, which reports VARCHAR2(4000)).
struct ColumnHint {
  ColumnKind kind = ColumnKind::Text;
  int size = 0;
};

struct Translation {
  QString sql;
  QStringList params;             // ?1..?n: the bind names, upper case ("1" for :1)
  // By position: every use of the bind is read as a number (Oracle's
  // conversion of a text to NUMBER), so a plain number's text may go as one.
  std::vector<bool> numberParams;
  QStringList returningInto;      // bind names (or variables) RETURNING ... INTO fills
  std::vector<sql::ExprP> returningTargets;
  QHash<QString, ColumnHint> hints;  // result column -> kind and size, where the tree tells them
  bool query = false;
  bool dml = false;
  bool callsRoutines = false;     // needs a savepoint: routines may write
  // Calls a routine the server keeps (a SQL-defined function or table
  // function): its SYSDATE is the session's setting qv.sysdate, which the
  // session sets to the statement's time.
  bool callsServerRoutines = false;
  bool readsViews = false;  // and so does a view's query the server keeps
  bool forUpdate = false;         // SELECT ... FOR UPDATE: takes the write lock
  // SELECT ... FOR UPDATE WAIT n: the seconds to wait for a row lock (-1 as
  // long as it takes, 0 NOWAIT). The server's SQL has NOWAIT itself; a wait of
  // n seconds is the session's lock timeout for the statement.
  int lockWait = -1;
  std::vector<int> tableFunctions;  // routines read with FROM TABLE(...): their modules on the connection
  // What the statement writes or locks: the DML target, the first table of a
  // SELECT ... FOR UPDATE, else the first sequence or routine it calls (named
  // when another connection holds the write lock).
  QString target;
};

class SqlWriter;

// The tree to SQL: a writer of the context's dialect (SqlWriter.h).
class Translator {
 public:
  struct Context {
    Catalog* catalog = nullptr;
    CatalogSource* source = nullptr;  // the session's dictionary
    Dialect dialect = Dialect::Sqlite;
    QString schema;          // the session user's schema
    bool internal = false;   // SYS may read the dictionary tables
    // A query the server keeps (a view's): no binds, so SYSDATE and USER are
    // the library's ora_sysdate() / ora_user() (the session's settings
    // qv.sysdate and qv.user_name, else the server's clock and login).
    bool stored = false;
    // PL/SQL: the bind name standing for a variable written in SQL, or empty.
    std::function<QString(const QStringList& parts)> variable;
    // PL/SQL: the declared type of such a variable (BINARY_DOUBLE, ...), or empty.
    std::function<QString(const QStringList& parts)> variableType;
    // The body of a routine the server keeps (pg/PgRoutines): the SQL
    // standing for each bind (a function's "$n", a trigger's NEW."X") and
    // its kind; empty for a bind the body does not have (ORA-01006).
    std::function<QString(const QString& name, ColumnKind* kind)> bindText;
  };
  explicit Translator(Context ctx);
  ~Translator();
  Translator(Translator&&) noexcept;
  Translator& operator=(Translator&&) noexcept;

  Translation Statement(const sql::Stmt& s);
  // One expression as "SELECT <expr>" (PL/SQL evaluation).
  Translation Expression(const sql::Expr& e);
  // Kind hint of an expression (PL/SQL variables take it).
  ColumnKind KindHint(const sql::Expr& e, bool* known);

 private:
  Dialect dialect_;
  std::unique_ptr<SqlWriter> writer_;
};

// One line telling everything a translation gives (its SQL, binds, hints and
// marks), with tabs and line ends escaped: what the translation corpus test
// compares, and what the capture below writes.
QString DescribeTranslation(const Translation& t);
// Backslashes, tabs, line ends and other control characters as \\, \t, \n, \xNN.
QString EscapeControls(const QString& s);

// With QV_TRANSLATION_LOG naming a folder, every statement and expression the
// translator writes (or the error it raises) is appended to one file per
// process there, "<pid>.log", one DescribeTranslation line each behind the
// dialect: a run of the tests before and after a change to the translator
// shows what it changed.
void CaptureTranslation(Dialect d, const Translation* t, const QString& error);

// The server's type of a routine's parameter or result of the kind (a
// function's signature and the casts of the arguments that call it agree).
QString ServerValueType(ColumnKind kind);

// Quotes an identifier (SQLite and PostgreSQL alike).
QString Quote(const QString& ident);

}  // namespace engine
