/*
 * Turns a parsed statement or expression in Oracle's SQL into text for SQLite or Postgres,
 * together with what the caller needs to run it: bind names in placeholder order, column hints,
 * the target and a set of flags. Translator picks one SqlWriter by dialect and passes each result
 * or error through the capture log. SqlWriter walks the tree: select handles WITH and set
 * operations, selectCore one query block, and expr the expressions inside. A block's FROM is
 * translated first, since it fills the Scope that name, hint and textSize look names up in.
 * Results gather in out_ and the bind tables, which Statement and Expression reset, so a writer
 * handles one translation at a time.
 */
#include "platform/engine/Translator.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unistd.h>

#include "platform/engine/OraValue.h"
#include "platform/engine/Routines.h"
#include "platform/engine/SqlFunctions.h"
#include "platform/engine/SqlWriter.h"

namespace engine {

using namespace sql;

// Doubles a quote inside the name, so a"b becomes "a""b". Scopes keep their aliases in this quoted
// form and lookups compare against Quote(part), so an alias stored without it would not be found.
QString Quote(const QString& ident) {
  QString q = ident;
  q.replace(u'"', QLatin1String("\"\""));
  // SQLite reads its text only up to a NUL: a name derived from a literal
  // holding one shows U+FFFD in its place.
  if (q.contains(QChar(0))) q.replace(QChar(0), QChar(QChar::ReplacementCharacter));
  return u'"' + q + u'"';
}

namespace {

// Functions whose result is text whatever their arguments are. hint asks these three sets before
// it looks at arguments; functions whose kind follows an argument, such as NVL or MAX, are handled
// in hint itself and must not be listed here.
const QSet<QString>& textFunctions() {
  static const QSet<QString> names = {
      QStringLiteral("SUBSTR"), QStringLiteral("UPPER"),  QStringLiteral("LOWER"),     QStringLiteral("INITCAP"),
      QStringLiteral("LTRIM"),  QStringLiteral("RTRIM"),  QStringLiteral("REPLACE"),   QStringLiteral("TRANSLATE"),
      QStringLiteral("LPAD"),   QStringLiteral("RPAD"),   QStringLiteral("CHR"),       QStringLiteral("TO_CHAR"),
      QStringLiteral("CONCAT"), QStringLiteral("USERENV"), QStringLiteral("SYS_CONTEXT"), QStringLiteral("REGEXP_REPLACE"),
      QStringLiteral("REGEXP_SUBSTR"), QStringLiteral("SYS_GUID"),
  };
  return names;
}
const QSet<QString>& numberFunctions() {
  static const QSet<QString> names = {
      QStringLiteral("INSTR"), QStringLiteral("LENGTH"), QStringLiteral("ASCII"), QStringLiteral("MOD"),
      QStringLiteral("CEIL"),  QStringLiteral("FLOOR"),  QStringLiteral("POWER"), QStringLiteral("SQRT"),
      QStringLiteral("SIGN"),  QStringLiteral("ABS"),    QStringLiteral("EXP"),   QStringLiteral("LN"),
      QStringLiteral("TO_NUMBER"), QStringLiteral("MONTHS_BETWEEN"), QStringLiteral("COUNT"), QStringLiteral("SUM"),
      QStringLiteral("AVG"),   QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"), QStringLiteral("DENSE_RANK"),
      QStringLiteral("NTILE"), QStringLiteral("CUME_DIST"), QStringLiteral("PERCENT_RANK"),
      QStringLiteral("TO_BINARY_DOUBLE"), QStringLiteral("TO_BINARY_FLOAT"),
  };
  return names;
}
const QSet<QString>& dateFunctions() {
  static const QSet<QString> names = {QStringLiteral("TO_DATE"), QStringLiteral("TO_TIMESTAMP"),
                                      QStringLiteral("ADD_MONTHS"), QStringLiteral("LAST_DAY"),
                                      QStringLiteral("NEXT_DAY")};
  return names;
}

// A quoted "ROWNUM" is an ordinary column name, so the quoted flag is tested too. The flags in
// quoted run parallel to parts.
bool isRownum(const Expr& e) { return e.kind == EK::Name && e.parts.size() == 1 && !e.quoted[0] && e.parts[0] == u"ROWNUM"; }

// Follows args alone, as collectOuterNames does. The two must visit the same nodes: selectCore
// collects the names of a conjunct once this returns true, and with an empty list its target would
// stay -1.
bool containsOuter(const Expr& e) {
  if (e.kind == EK::Name && e.outer) return true;
  for (const auto& a : e.args)
    if (a && containsOuter(*a)) return true;
  return false;
}
// True when a node of the expression (not of its subqueries) satisfies `test`.
template <class Test>
bool anyNode(const Expr& e, const Test& test) {
  // Covers arguments, a CASE's subject, branches and ELSE. The PARTITION BY and ORDER BY of a
  // window are not entered; collectNames does enter them.
  if (test(e)) return true;
  for (const auto& a : e.args)
    if (a && anyNode(*a, test)) return true;
  if (e.subject && anyNode(*e.subject, test)) return true;
  for (const auto& [w, t] : e.whens)
    if (anyNode(*w, test) || anyNode(*t, test)) return true;
  return e.elseExpr && anyNode(*e.elseExpr, test);
}
bool containsRownum(const Expr& e) { return anyNode(e, isRownum); }
void collectOuterNames(const Expr& e, std::vector<const Expr*>& out) {
  if (e.kind == EK::Name && e.outer) out.push_back(&e);
  for (const auto& a : e.args)
    if (a) collectOuterNames(*a, out);
}
// Gathers the names of an expression, those in its window clause included, but not those inside a
// subquery's own query. The pointers lead into the parsed tree, and selectCore uses them as keys
// of columnRewrite_, so the tree must stay in place while the block is written.
void collectNames(const Expr& e, std::vector<const Expr*>& out) {
  if (e.kind == EK::Name) out.push_back(&e);
  for (const auto& a : e.args)
    if (a) collectNames(*a, out);
  if (e.subject) collectNames(*e.subject, out);
  for (const auto& [w, t] : e.whens) {
    collectNames(*w, out);
    collectNames(*t, out);
  }
  if (e.elseExpr) collectNames(*e.elseExpr, out);
  if (e.over) {
    for (const auto& x : e.over->partition) collectNames(*x, out);
    for (const auto& o : e.over->order) collectNames(*o.expr, out);
  }
}
// Splits a condition at its top-level ANDs, left to right: A AND (B AND C) gives A, B, C, while A
// OR B stays one entry. This lets selectCore and dmlWhere lift single conditions out of WHERE. The
// expression must not be null.
void conjuncts(const ExprP& e, std::vector<ExprP>& out) {
  if (e->kind == EK::Binary && e->text == u"AND") {
    conjuncts(e->args[0], out);
    conjuncts(e->args[1], out);
  } else {
    out.push_back(e);
  }
}
// Joins the parts again with AND, leaning left; an empty list gives null, which callers test
// before writing WHERE. The parts are shared, not copied, so name nodes keep their addresses and
// columnRewrite_ still finds them.
ExprP andAll(const std::vector<ExprP>& parts) {
  ExprP acc;
  for (const auto& p : parts) {
    if (!acc) {
      acc = p;
      continue;
    }
    auto b = std::make_shared<Expr>();
    b->kind = EK::Binary;
    b->text = QStringLiteral("AND");
    b->args = {acc, p};
    acc = b;
  }
  return acc;
}

// Aggregates and analytic functions of this query block (not of its subqueries).
bool aggregatesRows(const Expr& e) {
  static const QSet<QString> aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
                                           QStringLiteral("MIN"), QStringLiteral("MAX")};
  return anyNode(e, [](const Expr& x) {
    // A function with an OVER clause counts whatever its name. A name of two parts, such as
    // PKG.COUNT, is not taken for the aggregate.
    return x.kind == EK::Func && (x.over || (x.parts.size() == 1 && aggregates.contains(x.parts[0])));
  });
}

}  // namespace

// SQLite's parser keeps a fixed stack (YYSTACKDEPTH) for one statement: each
// parenthesis, call or operand waiting for its operator holds entries of it
// while what is inside is read. The translation therefore writes no
// parenthesis the precedence does not need (and the file's dialect a tree of
// arithmetic as one call). Both dialects write the operators alike.
int SqlWriter::precedence(const Expr& e) {
  // A higher number binds tighter: OR 1, AND 2, NOT 3, conditions 4, the rest 9. operand compares
  // these numbers to decide on parentheses, so a new kind of node that is written with a bare
  // operator needs its own level here and must not fall to 9.
  switch (e.kind) {
    case EK::Binary:
      if (e.text == u"OR") return 1;
      if (e.text == u"AND") return 2;
      if (e.text == u"=" || e.text == u"<>" || e.text == u"<" || e.text == u">" || e.text == u"<=" || e.text == u">=")
        return 4;
      return 9;  // arithmetic and || go as calls
    case EK::Unary:
      return e.text == u"NOT" ? 3 : 9;
    case EK::In:
    case EK::Between:
    case EK::Like:
    case EK::IsNull:
      return 4;
    default:
      return 9;
  }
}

bool SqlWriter::isArithmetic(const Expr& e) {
  return (e.kind == EK::Binary && (e.text == u"+" || e.text == u"-" || e.text == u"*" || e.text == u"/")) ||
         (e.kind == EK::Unary && e.text == u"-");
}

// Flattens a tree of || into its operands in reading order: (A || B) || (C || D) gives four
// entries. A writer can then write the chain as one call instead of nesting one call per operator.
void SqlWriter::concatOperands(const Expr& e, std::vector<const Expr*>& out) {
  if (e.kind == EK::Binary && e.text == u"||") {
    concatOperands(*e.args[0], out);
    concatOperands(*e.args[1], out);
  } else {
    out.push_back(&e);
  }
}

// ---------------------------------------------------------------- the translator

Translator::Translator(Context ctx)
    : dialect_(ctx.dialect),
      writer_(ctx.dialect == Dialect::Postgres ? PostgresWriter(std::move(ctx)) : SqliteWriter(std::move(ctx))) {}
Translator::~Translator() = default;
Translator::Translator(Translator&&) noexcept = default;
Translator& Translator::operator=(Translator&&) noexcept = default;

ColumnKind Translator::KindHint(const Expr& e, bool* known) { return writer_->KindHint(e, known); }

// Keeps a log entry on one line. The backslash is itself doubled, so a written \n can be told from
// a backslash followed by n in the source text. Other control characters become two hex digits: a
// carriage return gives \x0d.
QString EscapeControls(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (const QChar c : s) {
    if (c == u'\\') out += QLatin1String("\\\\");
    else if (c == u'\t') out += QLatin1String("\\t");
    else if (c == u'\n') out += QLatin1String("\\n");
    else if (c.unicode() < 0x20 || c.unicode() == 0x7f) out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else out += c;
  }
  return out;
}

// Writes a translation as one line of text for comparison between runs. EscapeControls runs over
// the finished line, separators included, so the fields stand apart by the two characters \t and
// not by a real tab.
QString DescribeTranslation(const Translation& t) {
  // Routines by their names: their numbers follow the order they were
  // registered in.
  const RoutineRegistry& registry = RoutineRegistry::Instance();
  auto routine = [&](int id) {
    try {
      return registry.At(id).name;
    } catch (const std::out_of_range&) {
      return QString::number(id);  // a number in a literal
    }
  };
  QString sql;
  // Matches the routine number in a scalar call and in a table function's module name. With
  // routine 12 named P.F, ora_call(12 becomes ora_call(<P.F>: the text up to the digits is copied,
  // the digits are replaced, and from moves past them.
  static const QRegularExpression numbered(QStringLiteral("(ora_call\\(|\"ora_tf_)(\\d+)"));
  qsizetype from = 0;
  for (auto m = numbered.globalMatch(t.sql); m.hasNext();) {
    const QRegularExpressionMatch n = m.next();
    sql += t.sql.mid(from, n.capturedStart(2) - from) + u'<' + routine(n.captured(2).toInt()) + u'>';
    from = n.capturedEnd(2);
  }
  sql += t.sql.mid(from);
  QStringList hints;
  for (auto it = t.hints.begin(); it != t.hints.end(); ++it)
    hints << QStringLiteral("%1=%2/%3").arg(it.key()).arg(int(it.value().kind)).arg(it.value().size);
  // Sorted so that the line does not depend on the order in which the container hands out its
  // entries.
  hints.sort();
  QStringList modules;
  for (int id : t.tableFunctions) modules << routine(id);
  QString marks;
  // One letter for each flag that is set, in this fixed order: a SELECT ... FOR UPDATE over a view
  // gives qvu.
  for (auto [on, mark] : {std::pair{t.query, 'q'}, {t.dml, 'd'}, {t.callsRoutines, 'r'}, {t.callsServerRoutines, 's'},
                          {t.readsViews, 'v'}, {t.forUpdate, 'u'}})
    if (on) marks += QLatin1Char(mark);
  QStringList targets;
  for (const auto& x : t.returningTargets) targets << (x ? x->parts.join(u'.') + u':' + x->text : QString());
  return EscapeControls(QStringLiteral("%1\tparams=%2\tinto=%3/%4\thints=%5\tmarks=%6 wait=%7\tmodules=%8\ttarget=%9")
                   .arg(sql, t.params.join(u','), t.returningInto.join(u','), targets.join(u','), hints.join(u','), marks)
                   .arg(t.lockWait)
                   .arg(modules.join(u','), t.target));
}

// Does nothing unless QV_TRANSLATION_LOG names a folder; the variable is read once per process.
// Each process appends to a file named by its process id, opened at the first line and kept open.
// The mutex guards the shared file pointer and keeps lines of different threads whole. When the
// file cannot be opened the line is dropped and the next call tries again. A null t means the
// translation failed and error holds the message.
void CaptureTranslation(Dialect d, const Translation* t, const QString& error) {
  static const QByteArray folder = qgetenv("QV_TRANSLATION_LOG");
  if (folder.isEmpty()) return;
  static std::mutex lock;
  static FILE* file = nullptr;
  std::lock_guard<std::mutex> hold(lock);
  if (!file) {
    QDir().mkpath(QString::fromLocal8Bit(folder));
    file = std::fopen((folder + '/' + QByteArray::number(qint64(getpid())) + ".log").constData(), "a");
    if (!file) return;
  }
  QString line = d == Dialect::Postgres ? QStringLiteral("pg\t") : QStringLiteral("sqlite\t");
  if (t) line += DescribeTranslation(*t);
  else line += QStringLiteral("ERROR\t") + EscapeControls(error);
  const QByteArray bytes = line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
  // Flushed after each line, so what was translated before a crash is in the file.
  std::fflush(file);
}

namespace {
// What `write` translates, told to the capture.
template <class Write>
Translation capturedTranslation(Dialect d, const Write& write) {
  // Logs the outcome and leaves it unchanged for the caller: a bare throw passes on the same
  // exception object with its own type. Exceptions that do not derive from Exception pass through
  // without a log line.
  try {
    Translation t = write();
    CaptureTranslation(d, &t, {});
    return t;
  } catch (const Exception& e) {
    CaptureTranslation(d, nullptr, e.Message());
    throw;
  }
}
}  // namespace

Translation Translator::Statement(const Stmt& s) {
  return capturedTranslation(dialect_, [&] { return writer_->Statement(s); });
}
Translation Translator::Expression(const Expr& e) {
  return capturedTranslation(dialect_, [&] { return writer_->Expression(e); });
}

// ---------------------------------------------------------------- the walk

SqlWriter::SqlWriter(Translator::Context ctx) : ctx_(std::move(ctx)) {}
SqlWriter::~SqlWriter() = default;

// Writes a bind in one of two ways. With ctx_.bindText the value's own SQL text goes into the
// statement and an empty text means there is no such bind. Otherwise the name gets a placeholder,
// and a repeated name shares it: for :A, :B, :A the numbers are 1, 2, 1 and bindUses_ ends as 2,
// 1. Numbers start at 1, the vectors at 0, hence the - 1. params, bindUses_ and numberUses_ must
// grow together.
QString SqlWriter::bind(const QString& name) {
  if (ctx_.bindText) {
    ColumnKind kind;
    const QString text = ctx_.bindText(name, &kind);
    if (text.isEmpty()) throw OracleError(1006, QStringLiteral("bind variable does not exist: :%1").arg(name));
    return text;
  }
  auto it = bindIndex_.find(name);
  if (it != bindIndex_.end()) {
    ++bindUses_[size_t(it.value() - 1)];
    return placeholder(it.value());
  }
  out_.params << name;
  int idx = int(out_.params.size());
  bindIndex_.insert(name, idx);
  bindUses_.push_back(1);
  numberUses_.push_back(0);
  return placeholder(idx);
}

// Notes that one use of a bind stands where a number is wanted. It has to follow the bind call for
// that use, since a name not yet in bindIndex_ is ignored, and to run once per use: Statement
// compares this count with bindUses_.
void SqlWriter::boundAsNumber(const Expr& e) {
  if (e.kind != EK::Bind || ctx_.bindText) return;
  auto it = bindIndex_.find(e.text);
  if (it != bindIndex_.end()) ++numberUses_[size_t(it.value() - 1)];
}

std::shared_ptr<const TableInfo> SqlWriter::resolveTable(const QStringList& n) {
  QStringList name = n;
  auto t = ctx_.catalog->ResolveTable(*ctx_.source, name, ctx_.schema);
  if (!t) throw OracleError(942, QStringLiteral("table or view does not exist: %1").arg(n.join(u'.')));
  static const QSet<QString> privateDictionary = {QStringLiteral("SYS.USERS"), QStringLiteral("SYS.ROLES"),
                                                  QStringLiteral("SYS.ROLE_GRANTS")};
  // Compares the resolved key, so the dictionary tables are refused whatever name led to them. The
  // error is the same as for a table that does not exist; a context marked internal may read them.
  if (!ctx_.internal && privateDictionary.contains(t->key))
    throw OracleError(942, QStringLiteral("table or view does not exist: %1").arg(n.join(u'.')));
  return t;
}

// ---------------------------------------------------------------- scope lookups

bool SqlWriter::columnInScope(const QString& col, Scope& scope) {
  // Looks from the innermost block outwards. A source marked any has columns that are not known,
  // so it claims each name asked for; under such a source an unqualified name is taken for a
  // column and not for a variable or routine.
  for (Scope* s = &scope; s; s = s->parent)
    for (const auto& src : s->sources) {
      if (src.any) return true;
      if (src.info && src.info->Find(col)) return true;
      if (src.cols.contains(col)) return true;
    }
  return false;
}

// Looks in this one block, not in its parents, and returns -1 when nothing matches. A qualified
// name is matched by its qualifier alone, without checking that the column exists. For a bare
// name, sources marked any do not match, so callers that care test any themselves.
int SqlWriter::sourceOf(const Expr& e, Scope& scope) {
  // Index in the innermost scope of the source a column name belongs to.
  if (e.parts.size() >= 2) {
    QString q = Quote(e.parts[e.parts.size() - 2]);
    for (int i = 0; i < int(scope.sources.size()); ++i)
      if (scope.sources[i].alias == q) return i;
    return -1;
  }
  for (int i = 0; i < int(scope.sources.size()); ++i) {
    const auto& src = scope.sources[i];
    if ((src.info && src.info->Find(e.parts[0])) || src.cols.contains(e.parts[0])) return i;
  }
  return -1;
}

// Finds a column of a catalog table or table function, innermost block first; with S.T.C the
// qualifier compared is T. The pointer leads into the TableInfo held by the source. Derived tables
// and WITH names have no info and are answered by sourceHint.
const ColumnInfo* SqlWriter::columnOf(const Expr& e, Scope& scope) {
  if (e.kind != EK::Name) return nullptr;
  const QString& col = e.parts.back();
  for (Scope* s = &scope; s; s = s->parent) {
    for (const auto& src : s->sources) {
      if (!src.info) continue;
      if (e.parts.size() >= 2 && src.alias != Quote(e.parts[e.parts.size() - 2])) continue;
      if (const ColumnInfo* c = src.info->Find(col)) return c;
    }
  }
  return nullptr;
}

// Works out the kind of an expression's value from the tree alone. A case that can tell returns at
// once; a break leads to the end, where known turns false and the Text returned is a mere filler.
// Callers must read known before using the kind.
ColumnKind SqlWriter::hint(const Expr& e, Scope& scope, bool* known) {
  *known = true;
  switch (e.kind) {
    case EK::Number:
      return ColumnKind::Float;
    case EK::String:
      return ColumnKind::Text;
    case EK::DateLit:
      return ColumnKind::DateTime;
    case EK::Bind:
      if (ctx_.bindText) {
        ColumnKind kind = ColumnKind::Text;
        if (!ctx_.bindText(e.text, &kind).isEmpty()) return kind;
      }
      break;
    case EK::Name: {
      if (e.parts.size() == 1 && (e.parts[0] == u"SYSDATE" || e.parts[0] == u"CURRENT_DATE" ||
                                  e.parts[0] == u"SYSTIMESTAMP"))
        return ColumnKind::DateTime;
      if (e.parts.size() == 1 && e.parts[0] == u"USER") return ColumnKind::Text;
      if (e.parts.size() == 1 && e.parts[0] == u"ROWNUM") return ColumnKind::Float;
      if (e.parts.back() == u"NEXTVAL" || e.parts.back() == u"CURRVAL") return ColumnKind::Float;
      if (const ColumnInfo* c = columnOf(e, scope)) return c->kind;
      if (const ColumnHint* h = sourceHint(e, scope)) return h->kind;
      // A name may be a function called without parentheses. The scope check gives a column
      // precedence, in agreement with name, and an any source counts as having the column.
      int id = RoutineRegistry::Instance().Resolve(e.parts, ctx_.schema);
      if (id >= 0 && !columnInScope(e.parts.back(), scope)) return RoutineRegistry::Instance().At(id).returns;
      break;
    }
    case EK::Binary:
      if (e.text == u"||") return ColumnKind::Text;
      // Two dates give a number (HIREDATE - SYSDATE is a count of days), a date and a number give
      // a date. Both kinds must be known: with one unknown operand the result could be either, so
      // the kind is left open.
      if (e.text == u"+" || e.text == u"-") {
        bool k1, k2;
        ColumnKind a = hint(*e.args[0], scope, &k1), b = hint(*e.args[1], scope, &k2);
        if (k1 && k2) {
          if (a == ColumnKind::DateTime && b == ColumnKind::DateTime) return ColumnKind::Float;
          if (a == ColumnKind::DateTime || b == ColumnKind::DateTime) return ColumnKind::DateTime;
          return ColumnKind::Float;
        }
        break;
      }
      if (e.text == u"*" || e.text == u"/") return ColumnKind::Float;
      break;
    case EK::Func: {
      QString n = e.parts.join(u'.');
      if (textFunctions().contains(n)) return ColumnKind::Text;
      if (dateFunctions().contains(n)) return ColumnKind::DateTime;
      if (numberFunctions().contains(n)) return ColumnKind::Float;
      if (n == u"NVL" || n == u"NVL2" || n == u"MAX" || n == u"MIN" || n == u"COALESCE" || n == u"GREATEST" ||
          n == u"LEAST" || n == u"ROUND" || n == u"TRUNC" || n == u"LAG" || n == u"LEAD" || n == u"FIRST_VALUE" ||
          n == u"LAST_VALUE") {
        // The first argument of a known kind decides. NULL literals are passed over, so NVL(NULL,
        // SYSDATE) is a date; an unknown argument of another sort ends the search. NVL2 starts at
        // its second argument, because the first is merely tested for NULL.
        size_t first = n == u"NVL2" ? 1 : 0;
        for (size_t i = first; i < e.args.size(); ++i) {
          bool k;
          ColumnKind c = hint(*e.args[i], scope, &k);
          if (k) {
            // ROUND, TRUNC, MAX and MIN of a number are reported as Float, even over an Integer
            // column, while NVL and the others keep the argument's own kind.
            if ((n == u"ROUND" || n == u"TRUNC" || n == u"MAX" || n == u"MIN" || n == u"SUM") &&
                c != ColumnKind::DateTime && c != ColumnKind::Text)
              return ColumnKind::Float;
            return c;
          }
          if (e.args[i]->kind != EK::Null) break;
        }
        break;
      }
      if (n == u"DECODE") {
        // Arguments 2, 4, ... are the results. DECODE(X, 1, NULL, 2, 'B') passes over the NULL at
        // 2 and takes Text from 4.
        for (size_t i = 2; i < e.args.size(); i += 2) {
          bool k;
          ColumnKind c = hint(*e.args[i], scope, &k);
          if (k) return c;
          if (e.args[i]->kind != EK::Null) break;
        }
        break;
      }
      int id = RoutineRegistry::Instance().Resolve(e.parts, ctx_.schema);
      if (id >= 0) return RoutineRegistry::Instance().At(id).returns;
      break;
    }
    case EK::Case:
      for (const auto& [w, t] : e.whens) {
        bool k;
        ColumnKind c = hint(*t, scope, &k);
        if (k) return c;
        if (t->kind != EK::Null) break;
      }
      break;
    case EK::Cast: {
      return KindOfType(e.text);
    }
    case EK::Extract:
      return ColumnKind::Float;
    case EK::Trim:
      return ColumnKind::Text;
    case EK::Subquery:
      // The kind is that of the first select item, read in a scope rebuilt for the subquery, since
      // the one used while writing it no longer exists. Set operations stay unknown: their members
      // may differ in kind.
      if (e.query && !e.query->items.empty() && e.query->setOps.empty()) {
        Scope inner = subqueryScope(*e.query, scope);
        return hint(*e.query->items[0].expr, inner, known);
      }
      break;
    default:
      break;
  }
  *known = false;
  return ColumnKind::Text;
}

// Rebuilds the sources of a subquery for hint and textSize without writing SQL, so no bind is
// numbered and no counter moves. The hints of a derived table come from coreHints_, which has them
// once that query was translated; selectCore therefore calls expr on an item before hint. A table
// that does not resolve is left out and raises no error here.
SqlWriter::Scope SqlWriter::subqueryScope(const Select& q, Scope& parent) {
  Scope inner;
  inner.parent = &parent;
  for (const auto& r : q.from) {
    Source src;
    if (r.sub) {
      src.hints = coreHints_.value(r.sub.get());
      src.alias = r.alias.isEmpty() ? QString() : Quote(r.alias);
    } else if (r.name.size() == 1 && cteHints_.contains(r.name[0])) {
      src.hints = cteHints_.value(r.name[0]);
      src.alias = Quote(r.alias.isEmpty() ? r.name[0] : r.alias);
    } else if (!r.name.isEmpty() && !(r.name.size() == 1 && ctes_.contains(r.name[0]))) {
      src.info = ctx_.catalog->ResolveTable(*ctx_.source, r.name, ctx_.schema);
      src.alias = Quote(r.alias.isEmpty() ? r.name.back() : r.alias);
      if (!src.info) continue;
    } else {
      continue;
    }
    inner.sources.push_back(src);
  }
  return inner;
}

// The counterpart of columnOf for sources without catalog data: derived tables and WITH queries,
// whose columns are known by the hints noted when they were written.
const ColumnHint* SqlWriter::sourceHint(const Expr& e, Scope& scope) {
  if (e.kind != EK::Name) return nullptr;
  const QString& col = e.parts.back();
  for (Scope* sc = &scope; sc; sc = sc->parent) {
    for (const auto& src : sc->sources) {
      if (src.info) continue;
      if (e.parts.size() >= 2 && src.alias != Quote(e.parts[e.parts.size() - 2])) continue;
      auto it = src.hints.find(col);
      if (it != src.hints.end()) return &it.value();
    }
  }
  return nullptr;
}

// Gives an upper bound for the length of an expression's text, 0 for a plain NULL and -1 when it
// cannot be told. It must not guess low, so one unknown part makes the whole unknown, save where a
// literal length bounds the result by itself.
int SqlWriter::textSize(const Expr& e, Scope& scope) {
  constexpr int kMax = 4000;
  // The longest text of a value of a kind: numbers print in at most 40
  // characters; dates in the session's format, unknown here.
  auto ofKind = [](ColumnKind k, int size) {
    if (k == ColumnKind::Text) return size > 0 ? size : -1;
    return k == ColumnKind::Integer || k == ColumnKind::Float || k == ColumnKind::BCD ? 40 : -1;
  };
  // A constant argument (a length or position) as a whole number, else -1.
  // A literal length; -1 for any other argument and for a negative one (which
  // tells no size), so that a literal outside int's range converts safely.
  auto constant = [](const ExprP& a) {
    // The clamp comes before the conversion: 1e12 gives 1000000 instead of overflowing int, and a
    // fraction is cut, 2.9 to 2.
    return a && a->kind == EK::Number ? int(std::clamp(a->text.toDouble(), -1.0, 1e6)) : -1;
  };
  // The most of the sizes of the arguments from, from + step, ... before to;
  // -1 when one cannot be told.
  auto most = [&](size_t from, size_t to, size_t step) {
    // NULL arguments add no length and are skipped; if there is nothing else the result is 0.
    int m = 0;
    for (size_t i = from; i < to; i += step) {
      if (e.args[i]->kind == EK::Null) continue;
      int n = textSize(*e.args[i], scope);
      if (n < 0) return -1;
      m = std::max(m, n);
    }
    return m;
  };
  switch (e.kind) {
    case EK::Null:
      return 0;
    case EK::String:
      return e.text.isEmpty() ? 0 : int(e.text.size());
    case EK::Number:
      return 40;  // the longest text of a number
    case EK::Name: {
      if (e.parts.size() == 1 && e.parts[0] == u"USER") return 128;
      if (const ColumnInfo* c = columnOf(e, scope)) return ofKind(c->kind, c->size);
      if (const ColumnHint* h = sourceHint(e, scope)) return ofKind(h->kind, h->size);
      return -1;
    }
    case EK::Subquery:
      if (e.query && !e.query->items.empty() && e.query->setOps.empty()) {
        Scope inner = subqueryScope(*e.query, scope);
        return textSize(*e.query->items[0].expr, inner);
      }
      return -1;
    case EK::Binary: {
      if (e.text != u"||") return -1;
      int a = textSize(*e.args[0], scope), b = textSize(*e.args[1], scope);
      // The sizes add up to the cap: a column of 30 joined with 'abc' gives 33, and two columns of
      // 3000 give 4000.
      return a < 0 || b < 0 ? -1 : std::min(a + b, kMax);
    }
    case EK::Trim:
      // The last argument is the text being trimmed. Trimming only shortens, so its bound holds
      // for the result too.
      return e.args.empty() ? -1 : textSize(*e.args.back(), scope);
    case EK::Cast:
      return KindOfType(e.text) == ColumnKind::Text ? [&] {
        int n = 0;
        KindOfType(e.text, &n);
        return n > 0 ? n : -1;
      }() : -1;
    case EK::Case: {
      // Without ELSE an unmatched CASE yields NULL, which takes no room, so the search starts from
      // 0.
      int m = e.elseExpr ? textSize(*e.elseExpr, scope) : 0;
      for (const auto& [w, t] : e.whens) {
        int n = t->kind == EK::Null ? 0 : textSize(*t, scope);
        if (n < 0 || m < 0) return -1;
        m = std::max(m, n);
      }
      return m;
    }
    case EK::Func: {
      const QString n = e.parts.join(u'.');
      if (e.args.empty()) return -1;
      if (n == u"UPPER" || n == u"LOWER" || n == u"INITCAP" || n == u"LTRIM" || n == u"RTRIM" || n == u"TRIM")
        return textSize(*e.args[0], scope);
      if (n == u"SUBSTR") {
        // SUBSTR(NAME, 1, 10) over a column of 30 gives 10. With a length that is no literal the
        // whole text's bound stands, and with a text of unknown size the literal length alone is
        // still a valid bound.
        int whole = textSize(*e.args[0], scope), len = e.args.size() > 2 ? constant(e.args[2]) : -1;
        if (whole < 0) return len;
        return len < 0 ? whole : std::min(whole, len);
      }
      if (n == u"LPAD" || n == u"RPAD") {
        // Padding also cuts, so the length asked for is the bound whatever the size of the first
        // argument: LPAD(X, 10) gives 10.
        int len = e.args.size() > 1 ? constant(e.args[1]) : -1;
        return len < 0 ? -1 : std::min(len, kMax);
      }
      if (n == u"NVL" || n == u"COALESCE" || n == u"GREATEST" || n == u"LEAST" || n == u"MAX" || n == u"MIN")
        return most(0, e.args.size(), 1);
      if (n == u"NVL2" && e.args.size() == 3) return most(1, 3, 1);
      if (n == u"DECODE" && e.args.size() >= 3) {
        // DECODE(x, s1, r1, s2, r2, ..., default): the results and the default.
        int m = most(2, e.args.size(), 2);
        // An odd count means there is no default: the five arguments of DECODE(X, 1, 'A', 2, 'B')
        // end on a result. With four, as in DECODE(X, 1, 'A', 'BCD'), the step of two reads index
        // 2 and misses the default at 3, which is measured here; the answer is 3.
        if (m < 0 || e.args.size() % 2 == 1) return m;
        int d = most(e.args.size() - 1, e.args.size(), 1);
        return d < 0 ? -1 : std::max(m, d);
      }
      return -1;
    }
    default:
      return -1;
  }
}

// With an empty scope no column can be found, so this tells the kind of literals, binds given as
// text, pseudo-columns, functions and routines. Other names leave known false.
ColumnKind SqlWriter::KindHint(const Expr& e, bool* known) {
  Scope empty;
  return hint(e, empty, known);
}

// ---------------------------------------------------------------- expressions

void SqlWriter::collectQuotedAliases(const Select& s) {
  // Runs over the whole SELECT before anything is written, because ORDER BY or an outer block may
  // use an alias before its definition has been reached. Table aliases and WITH names are added
  // whether quoted or not; an entry in upper case changes nothing, since checkQuoted passes such
  // names anyway.
  for (const auto& it : s.items)
    if (it.aliasQuoted) quotedAliases_ << it.alias;
  for (const auto& r : s.from) {
    if (!r.alias.isEmpty()) quotedAliases_ << r.alias;
    if (r.sub) collectQuotedAliases(*r.sub);
  }
  for (const auto& op : s.setOps) collectQuotedAliases(*op.rhs);
  for (const auto& w : s.withQueries) collectQuotedAliases(*w);
  quotedAliases_ << s.withNames;
}

// SQLite matches names whatever their case; Oracle matches a quoted name
// exactly, so a quoted name in lower or mixed case is known only as an alias
// the statement itself defines (or as a column so declared, which this
// schema has none of).
void SqlWriter::checkQuoted(const Expr& e, Scope&) {
  // "NAME" passes, and "Name" passes if it is among the collected aliases; otherwise it raises
  // ORA-00904 here, where SQLite would have matched it to NAME.
  for (int i = 0; i < e.parts.size(); ++i) {
    if (!e.quoted[size_t(i)]) continue;
    const QString& part = e.parts[i];
    if (part == part.toUpper() || quotedAliases_.contains(part)) continue;
    throw OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(part));
  }
}

// Decides what a name means, and the order of the tests is the rule of precedence: a rewritten
// column, then an unquoted pseudo-column, a sequence, a column in scope, a variable, and last a
// routine called without arguments. Moving a test changes which meaning wins when two share a
// name.
QString SqlWriter::name(const Expr& e, Scope& scope) {
  // Comes first because selectCore may have moved the block's tables into a derived table; such a
  // column can be reached only by its new name, kept under the address of this node.
  auto rewritten = columnRewrite_.find(&e);
  if (rewritten != columnRewrite_.end()) return rewritten->second;
  const QStringList& p = e.parts;
  checkQuoted(e, scope);
  const bool anyQuoted = std::find(e.quoted.begin(), e.quoted.end(), true) != e.quoted.end();
  if (p.size() == 1 && !anyQuoted) {
    const QString& w = p[0];
    if (w == u"SYSDATE" || w == u"CURRENT_DATE" || w == u"SYSTIMESTAMP" || w == u"CURRENT_TIMESTAMP")
      return sysdate();
    if (w == u"USER") return user();
    if (w == u"UID") return QStringLiteral("0");
    // Reached for a ROWNUM that is shown or computed with. Comparisons with ROWNUM in WHERE were
    // taken out by takeRownum and became a LIMIT.
    if (w == u"ROWNUM") return QStringLiteral("ROW_NUMBER() OVER ()");
    if (w == u"LEVEL") throw OracleError(1788, QStringLiteral("CONNECT BY clause required in this query block"));
    if (w == u"ROWID") {
      if (scope.sources.size() == 1 && !scope.sources[0].alias.isEmpty()) return scope.sources[0].alias + u'.' + rowid();
      return rowid();
    }
    // Booleans exist where variables do. In plain SQL, without ctx_.variable, TRUE and FALSE go on
    // to be looked up like other names.
    if (w == u"TRUE" && ctx_.variable) return boolean(true);
    if (w == u"FALSE" && ctx_.variable) return boolean(false);
  }
  // Sequences: seq.NEXTVAL, schema.seq.CURRVAL.
  if (p.size() >= 2 && !e.quoted.back() && (p.back() == u"NEXTVAL" || p.back() == u"CURRVAL")) {
    QStringList seq = p.mid(0, p.size() - 1);
    QString key = ctx_.catalog->ResolveSequence(*ctx_.source, seq, ctx_.schema);
    if (key.isEmpty()) throw OracleError(2289, QStringLiteral("sequence does not exist: %1").arg(seq.join(u'.')));
    if (p.back() == u"NEXTVAL") {
      // NEXTVAL changes the database even inside a SELECT, so the statement must not pass for a
      // pure read. The sequence becomes the target only when none is set; dmlTarget runs before
      // the values are written, so an INSERT keeps its table.
      out_.callsRoutines = true;  // it writes the sequence
      if (out_.target.isEmpty()) out_.target = key;
    }
    return sequence(p.back(), key);
  }
  if (p.size() == 1) {
    // In plain SQL, or when a source has the column, variables do not come into play. A bare name
    // that is neither column nor routine is still written quoted, and the database reports it.
    if (columnInScope(p[0], scope) || !ctx_.variable) {
      if (!columnInScope(p[0], scope)) {
        int id = RoutineRegistry::Instance().Resolve(p, ctx_.schema);
        if (id >= 0) return call(id, e, scope);
      }
      if (p[0] == u"ROWID") return rowid();
      return Quote(p[0]);
    }
    QString v = ctx_.variable(p);
    if (!v.isEmpty()) return bind(v);
    int id = RoutineRegistry::Instance().Resolve(p, ctx_.schema);
    if (id >= 0) return call(id, e, scope);
    return Quote(p[0]);
  }
  if (p.size() == 2) {
    QString q = Quote(p[0]);
    // The qualifier is tried as an alias of this and the enclosing blocks first, so a table alias
    // hides a variable record or a package of the same name. Whether the alias has such a column
    // is left to the database.
    for (Scope* s = &scope; s; s = s->parent)
      for (const auto& src : s->sources)
        if (src.alias == q) {
          if (p[1] == u"ROWID" && !e.quoted[1]) return q + u'.' + rowid();
          return q + u'.' + Quote(p[1]);
        }
    if (ctx_.variable) {
      QString v = ctx_.variable(p);
      if (!v.isEmpty()) return bind(v);
    }
    int id = RoutineRegistry::Instance().Resolve(p, ctx_.schema);
    if (id >= 0) return call(id, e, scope);
    return q + u'.' + Quote(p[1]);
  }
  if (p.size() == 3) {
    // schema.table.column where the table stands unaliased in FROM.
    QString q = Quote(p[1]);
    for (Scope* s = &scope; s; s = s->parent)
      for (const auto& src : s->sources)
        if (src.alias == q && src.info && src.info->key == p[0] + u'.' + p[1]) return q + u'.' + Quote(p[2]);
    if (ctx_.variable) {
      QString v = ctx_.variable(p);
      if (!v.isEmpty()) return bind(v);
    }
    int id = RoutineRegistry::Instance().Resolve(p, ctx_.schema);
    if (id >= 0) return call(id, e, scope);
  }
  throw OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(p.join(QStringLiteral("\".\""))));
}

QString SqlWriter::call(int id, const Expr& e, Scope& scope) {
  const RoutineDef& def = RoutineRegistry::Instance().At(id);
  if (!def.function)
    throw OracleError(904, QStringLiteral("\"%1\": invalid identifier (a procedure is no function)").arg(def.name));
  return routineCall(id, def, e, scope);
}

QString SqlWriter::tableFunction(const Expr& f, Scope& scope, Source& src) {
  auto notRows = [] { return OracleError(22905, QStringLiteral("cannot access rows from a non-nested table item")); };
  if (f.kind != EK::Func && f.kind != EK::Name) throw notRows();
  int id = RoutineRegistry::Instance().Resolve(f.parts, ctx_.schema);
  if (id < 0) throw OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(f.parts.join(u'.')));
  const RoutineDef& def = RoutineRegistry::Instance().At(id);
  if (!def.IsTableFunction()) throw notRows();
  // Describes the routine's result as if it were a table, so that columnOf, hint and the expansion
  // of * work on it unchanged. The key is the routine's name, from which tableRef takes the
  // default alias.
  auto info = std::make_shared<TableInfo>();
  info->key = def.name;
  for (const auto& c : def.columns) {
    ColumnInfo col;
    col.name = c.name.toUpper();
    col.type = c.type;
    col.kind = KindOfType(c.type, &col.size, &col.precision, &col.scale);
    info->columns.push_back(col);
  }
  src.info = info;
  // At this point scope holds the FROM sources to the left of this one, so these are the ones an
  // argument can name.
  return tableFunctionCall(id, def, f, scope);
}

QString SqlWriter::over(const Over& o, Scope& scope) {
  QStringList parts;
  if (!o.partition.empty()) {
    QStringList p;
    for (const auto& x : o.partition) p << expr(*x, scope);
    parts << QStringLiteral("PARTITION BY ") + p.join(QStringLiteral(", "));
  }
  if (!o.order.empty()) parts << QStringLiteral("ORDER BY ") + orderBy(o.order, scope);
  if (!o.frame.isEmpty()) parts << o.frame;
  return QStringLiteral(" OVER (") + parts.join(u' ') + u')';
}

QString SqlWriter::func(const Expr& e, Scope& scope) {
  // An empty text means the dialect has no built-in of this name. Built-ins therefore win over
  // routines, and known functions that are not supported get ORA-03001 instead of being reported
  // as unknown names.
  const QString sql = function(e, scope);
  if (!sql.isEmpty()) return sql;
  const QString n = e.parts.join(u'.');
  if (e.parts.size() == 1 &&
      (n == u"STDDEV" || n == u"VARIANCE" || n == u"LISTAGG" || n == u"WM_CONCAT" || n == u"MEDIAN"))
    throw OracleError(3001, QStringLiteral("unimplemented feature: %1").arg(n));
  int id = RoutineRegistry::Instance().Resolve(e.parts, ctx_.schema);
  if (id >= 0) return call(id, e, scope);
  throw OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(e.parts.join(QStringLiteral("\".\""))));
}

// Writes an operand and puts parentheses around it unless it binds tighter than the given level.
// Under NOT the level is 2: A = B has 4 and stays bare, A AND B has 2 and gets them. In a
// comparison the level is 4, so another condition is wrapped while a column or call is not.
QString SqlWriter::operand(const Expr& e, Scope& scope, int tighterThan) {
  QString sql = expr(e, scope);
  return precedence(e) > tighterThan ? sql : u'(' + sql + u')';
}

// Tells whether a value is a binary float and of which type; 0 stands for neither. In arithmetic
// the larger mark of the two operands wins, so one binary operand marks the whole tree. A name is
// asked of the variables only when no column in scope has it.
int SqlWriter::binaryOf(const Expr& e, Scope& scope) {
  switch (e.kind) {
    case EK::Number:
      return e.binary;
    case EK::Name:
      if (const ColumnInfo* c = columnOf(e, scope)) return BinaryOfType(c->type);
      if (ctx_.variableType && e.parts.size() == 1 && !columnInScope(e.parts[0], scope))
        return BinaryOfType(ctx_.variableType(e.parts));
      return 0;
    case EK::Func:
      if (e.parts.size() == 1 && e.parts[0] == u"TO_BINARY_DOUBLE") return kBinaryDouble;
      if (e.parts.size() == 1 && e.parts[0] == u"TO_BINARY_FLOAT") return kBinaryFloat;
      return 0;
    case EK::Binary:
    case EK::Unary:
      if (!isArithmetic(e)) return 0;
      return e.args.size() > 1 ? std::max(binaryOf(*e.args[0], scope), binaryOf(*e.args[1], scope)) : binaryOf(*e.args[0], scope);
    default:
      return 0;
  }
}

QString SqlWriter::expr(const Expr& e, Scope& scope) {
  switch (e.kind) {
    case EK::Null:
      return QStringLiteral("NULL");
    case EK::Number:
      return number(e);
    case EK::String:
      return text(e.text);
    case EK::Bind:
      return bind(e.text);
    case EK::DateLit:
      return dateLiteral(e);
    case EK::Name:
      return name(e, scope);
    case EK::Star:
      // "*" stands only for a select list's columns (COUNT(*) is its own form).
      throw OracleError(936, QStringLiteral("missing expression (at line %1, column %2: \"*\")").arg(e.line).arg(e.col));
    case EK::Unary:
      if (e.text == u"NOT") return QStringLiteral("NOT ") + operand(*e.args[0], scope, 2);
      return arithmetic(e, scope);
    case EK::Binary: {
      const QString& op = e.text;
      // The calls for ||, arithmetic and ** have to be chosen before the precedence test, as all
      // of them share level 9. What is left after the comparisons is AND and OR.
      if (op == u"||") return concatenation(e, scope);
      if (isArithmetic(e)) return arithmetic(e, scope);
      if (op == u"**") return power(e, scope);
      if (precedence(e) == 4) return comparison(e, scope);
      // AND and OR are associative: a chain of either needs no parentheses.
      const int tighter = precedence(e) - 1;
      // For AND the level passed is 1: an AND operand (2) stays bare and an OR operand (1) is
      // wrapped, so (A OR B) AND C keeps its meaning. For OR it is 0 and neither needs wrapping.
      return operand(*e.args[0], scope, tighter) + u' ' + op + u' ' + operand(*e.args[1], scope, tighter);
    }
    case EK::Func:
      return func(e, scope);
    case EK::Case:
      return caseExpr(e, scope);
    case EK::Subquery:
      // Passing this scope as the parent is what lets a correlated subquery name the columns of
      // the enclosing block.
      return u'(' + select(*e.query, &scope, nullptr) + u')';
    case EK::Exists:
      return QStringLiteral("EXISTS (%1)").arg(select(*e.query, &scope, nullptr));
    case EK::In:
      return inList(e, scope);
    case EK::Between:
      return between(e, scope);
    case EK::Like:
      return like(e, scope);
    case EK::IsNull:
      return isNull(e, scope);
    case EK::Cast:
      return cast(e, scope);
    case EK::Extract:
      return extract(e, scope);
    case EK::Trim:
      return trim(e, scope);
    case EK::List: {
      QStringList items;
      for (const auto& a : e.args) items << expr(*a, scope);
      return u'(' + items.join(QStringLiteral(", ")) + u')';
    }
  }
  throw OracleError(936, QStringLiteral("missing expression"));
}

// A comparison's operands are values; one that is a condition (PL/SQL's
// booleans) keeps its parentheses.
QString SqlWriter::comparison(const Expr& e, Scope& scope) {
  return operand(*e.args[0], scope, 4) + u' ' + e.text + u' ' + operand(*e.args[1], scope, 4);
}

QString SqlWriter::caseExpr(const Expr& e, Scope& scope) {
  QString out = QStringLiteral("CASE");
  if (e.subject) out += u' ' + expr(*e.subject, scope);
  for (const auto& [w, t] : e.whens) out += QStringLiteral(" WHEN %1 THEN %2").arg(expr(*w, scope), expr(*t, scope));
  if (e.elseExpr) out += QStringLiteral(" ELSE ") + expr(*e.elseExpr, scope);
  return out + QStringLiteral(" END");
}

QString SqlWriter::inList(const Expr& e, Scope& scope) {
  QString lhs = operand(*e.args[0], scope, 4);
  QString rhs;
  // args[0] is the value tested. The list is either a query or the arguments from index 1 on.
  if (e.query) rhs = select(*e.query, &scope, nullptr);
  else {
    QStringList items;
    for (size_t i = 1; i < e.args.size(); ++i) items << expr(*e.args[i], scope);
    rhs = items.join(QStringLiteral(", "));
  }
  return QStringLiteral("%1 %2IN (%3)").arg(lhs, e.negated ? QStringLiteral("NOT ") : QString(), rhs);
}

QString SqlWriter::between(const Expr& e, Scope& scope) {
  return QStringLiteral("%1 %2BETWEEN %3 AND %4")
      .arg(operand(*e.args[0], scope, 4), e.negated ? QStringLiteral("NOT ") : QString(), operand(*e.args[1], scope, 4),
           operand(*e.args[2], scope, 4));
}

QString SqlWriter::like(const Expr& e, Scope& scope) {
  // The texts go in with one arg call, which does not search what it has just inserted. With
  // chained calls a pattern such as '%3' inside an operand would be taken for a marker and
  // replaced.
  QString out = QStringLiteral("%1 %2LIKE %3").arg(operand(*e.args[0], scope, 4), e.negated ? QStringLiteral("NOT ") : QString(),
                                                  operand(*e.args[1], scope, 4));
  if (e.args.size() > 2) out += QStringLiteral(" ESCAPE ") + operand(*e.args[2], scope, 4);
  return out;
}

QString SqlWriter::isNull(const Expr& e, Scope& scope) {
  return QStringLiteral("%1 IS %2NULL").arg(operand(*e.args[0], scope, 4), e.negated ? QStringLiteral("NOT ") : QString());
}

QString SqlWriter::orderBy(const std::vector<OrderItem>& items, Scope& scope) {
  QStringList out;
  for (const auto& it : items) {
    QString x = expr(*it.expr, scope);
    // Oracle sorts NULLs as the highest value.
    int nulls = it.nulls ? it.nulls : (it.desc ? 1 : 2);
    // The placing of NULLs is spelled out even when the query gives none, because SQLite takes
    // NULL as the lowest value. Without a wish in the query, ascending order gets NULLS LAST and
    // descending NULLS FIRST; in it.nulls 1 means first and 2 last.
    out << x + (it.desc ? QStringLiteral(" DESC") : QString()) + (nulls == 1 ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
  }
  return out.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------- queries

QString SqlWriter::tableRef(const TableRef& r, Scope& scope) {
  // Writes one FROM entry and adds one Source to the scope. The source is pushed once, at the end,
  // so its position equals the entry's index in the FROM list; selectCore uses one index for both.
  Source src;
  QString sqlText;
  if (r.sub) {
    // A derived table sees the blocks around this one but not its neighbours in FROM, so it gets
    // the parent and not the scope being filled.
    Scope* parent = scope.parent;
    QStringList names;
    sqlText = u'(' + select(*r.sub, parent, &names) + u')';
    src.cols = names;
    // Read after select has run, as that call is what fills coreHints_ for this subquery.
    src.hints = coreHints_.value(r.sub.get());
    // The name * is how selectCore reports a star it could not expand; the columns are then
    // unknown and the source accepts any name.
    if (names.contains(QStringLiteral("*"))) src.any = true;
    src.alias = r.alias.isEmpty() ? QString() : Quote(r.alias);
    if (src.alias.isEmpty()) src.alias = derivedTableName(QStringLiteral("qv$s%1").arg(++derivedTables_));
    if (!src.alias.isEmpty()) sqlText += QStringLiteral(" AS ") + src.alias;
  } else if (r.function) {
    sqlText = tableFunction(*r.function, scope, src);
    src.alias = Quote(r.alias.isEmpty() ? src.info->key.section(u'.', -1) : r.alias);
    sqlText += QStringLiteral(" AS ") + src.alias;
  } else if (r.name.size() == 1 && ctes_.contains(r.name[0])) {
    // A WITH name hides a table of the same name. It is tested for names of one part, so
    // SCHEMA.NAME still reaches the table.
    src.any = true;
    src.hints = cteHints_.value(r.name[0]);
    src.alias = Quote(r.alias.isEmpty() ? r.name[0] : r.alias);
    sqlText = Quote(r.name[0]) + QStringLiteral(" AS ") + src.alias;
  } else {
    src.info = resolveTable(r.name);
    if (src.info->view) out_.readsViews = true;
    // FOR UPDATE names the first table resolved as target. The select list is written later, so a
    // NEXTVAL in it finds the target already set.
    if (out_.forUpdate && out_.target.isEmpty()) out_.target = src.info->key;
    src.alias = Quote(r.alias.isEmpty() ? r.name.back() : r.alias);
    sqlText = tableSql(*src.info) + QStringLiteral(" AS ") + src.alias;
  }
  scope.sources.push_back(src);
  return sqlText;
}

QString SqlWriter::select(const Select& s, Scope* parent, QStringList* outNames) {
  // WITH names hold inside this query and its subqueries; the list is put back once the body is
  // written, so that they do not hide tables in the text that follows.
  QStringList savedCtes = ctes_;
  QString with;
  if (!s.withNames.isEmpty()) {
    QStringList parts;
    for (int i = 0; i < s.withNames.size(); ++i) {
      parts << Quote(s.withNames[i]) + QStringLiteral(" AS (") + select(*s.withQueries[size_t(i)], parent, nullptr) + u')';
      // Added after its own query was written, so each WITH query can use the names before it but
      // not its own.
      ctes_ << s.withNames[i];
      cteHints_[s.withNames[i]] = coreHints_.value(s.withQueries[size_t(i)].get());
    }
    with = QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) + u' ';
  }
  QString body;
  if (s.setOps.empty()) {
    body = selectCore(s, parent, outNames, false);
    if (!s.orderBy.empty() || s.fetchFirst) {
      // ORDER BY and FETCH FIRST of a single query were handled in selectCore.
    }
  } else {
    body = selectCore(s, parent, outNames, true);
    // The members are written side by side with no parentheses. The result's column names come
    // from the first member, hence the null for the others.
    for (const auto& op : s.setOps) {
      QString kw = op.op == u"MINUS" ? QStringLiteral("EXCEPT") : op.op;
      body += u' ' + kw + u' ' + selectCore(*op.rhs, parent, nullptr, true);
    }
    if (!s.orderBy.empty()) {
      // After a set operation ORDER BY names result columns, not those of a table. A nameless
      // source that accepts any column makes name write them as plain quoted names instead of
      // trying variables and routines.
      Scope names;
      names.parent = parent;
      Source all;
      all.any = true;
      names.sources.push_back(all);
      body += QStringLiteral(" ORDER BY ") + orderBy(s.orderBy, names);
    }
    if (s.fetchFirst) {
      Scope none;
      body += QStringLiteral(" LIMIT ") +
              limitSql({QStringLiteral("'F'"), limitBound(*s.fetchFirst, none)});
    }
  }
  ctes_ = savedCtes;
  return with + body;
}

// Takes the comparisons with ROWNUM out of the conditions and returns them as a flat list of
// operator and bound, which limitSql turns into a LIMIT. From A = 1 AND 10 >= ROWNUM it leaves A =
// 1 and returns <= and 10. A conjunct that uses ROWNUM in another way, such as ROWNUM + 1 < 5 or
// under OR, raises ORA-03001.
QStringList SqlWriter::takeRownum(std::vector<ExprP>& where, Scope* parent) {
  QStringList pairs;
  for (auto it = where.begin(); it != where.end();) {
    const Expr& c = **it;
    static const QSet<QString> comparisons = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                              QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
    if (c.kind == EK::Binary && comparisons.contains(c.text) && (isRownum(*c.args[0]) != isRownum(*c.args[1]))) {
      bool left = isRownum(*c.args[0]);
      QString op = c.text;
      // Turns the comparison so that ROWNUM stands on the left: 5 > ROWNUM becomes ROWNUM < 5. =
      // and <> read the same both ways.
      if (!left) {
        if (op == u"<") op = QStringLiteral(">");
        else if (op == u">") op = QStringLiteral("<");
        else if (op == u"<=") op = QStringLiteral(">=");
        else if (op == u">=") op = QStringLiteral("<=");
      }
      const Expr& bound = *c.args[left ? 1 : 0];
      if (containsRownum(bound)) throw OracleError(3001, QStringLiteral("unimplemented feature: ROWNUM in this condition"));
      // The bound is worked out once for the block and not per row, so it may name columns of the
      // enclosing query but none of this one.
      Scope none;
      none.parent = parent;
      pairs << text(op) << limitBound(bound, none);
      it = where.erase(it);
      continue;
    }
    if (containsRownum(c)) throw OracleError(3001, QStringLiteral("unimplemented feature: ROWNUM in this condition"));
    ++it;
  }
  return pairs;
}

// Writes one query block. compound marks a member of a set operation, whose ORDER BY and FETCH
// FIRST are left to select. parent is the enclosing block or null, and outNames, when given,
// receives the result's column names.
QString SqlWriter::selectCore(const Select& s, Scope* parent, QStringList* outNames, bool compound) {
  Scope scope;
  scope.parent = parent;
  QStringList fromParts;
  bool ansi = false;
  // Join kind 0 is the plain comma, as the table of join words below shows. Any other kind counts
  // as ANSI and rules out (+).
  for (const auto& r : s.from)
    if (r.join != 0) ansi = true;

  // WHERE: ROWNUM limits and (+) outer joins come out of the conjunct list.
  std::vector<ExprP> where;
  if (s.where) conjuncts(s.where, where);
  QStringList rownum = takeRownum(where, parent);

  std::vector<QString> sourceSql;
  // Must come before any expression of the block is written, as the scope is empty until then.
  // Bind numbers follow this order and not the text: in SELECT :A FROM (SELECT :B ...) the bind :B
  // gets number 1.
  for (const auto& r : s.from) sourceSql.push_back(tableRef(r, scope));

  // Conditions by the index of the source marked (+). From A.ID = B.ID(+) AND B.X(+) = 1 both go
  // under B and leave WHERE, giving A LEFT JOIN B ON both. Left in WHERE, they would drop the rows
  // of A that have no match.
  std::map<int, std::vector<ExprP>> outerConds;
  for (auto it = where.begin(); it != where.end();) {
    if (!containsOuter(**it)) {
      ++it;
      continue;
    }
    if (ansi) throw OracleError(25156, QStringLiteral("old style outer join (+) cannot be used with ANSI joins"));
    std::vector<const Expr*> marked;
    collectOuterNames(**it, marked);
    int target = -1;
    for (const Expr* m : marked) {
      int idx = sourceOf(*m, scope);
      if (idx < 0) throw OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(m->parts.join(u'.')));
      if (target >= 0 && idx != target)
        throw OracleError(1468, QStringLiteral("a predicate may reference only one outer-joined table"));
      target = idx;
    }
    // Searches the conjunct for an OR or IN above a marked name. Top-level ANDs were split before,
    // so an OR found here really spans the outer condition and could not be moved to ON.
    std::function<void(const Expr&)> checkOr = [&](const Expr& x) {
      if (x.kind == EK::Binary && x.text == u"OR" && containsOuter(x))
        throw OracleError(1719, QStringLiteral("outer join operator (+) not allowed in operand of OR or IN"));
      if (x.kind == EK::In && containsOuter(x))
        throw OracleError(1719, QStringLiteral("outer join operator (+) not allowed in operand of OR or IN"));
      for (const auto& a : x.args)
        if (a) checkOr(*a);
    };
    checkOr(**it);
    outerConds[target].push_back(*it);
    it = where.erase(it);
  }

  // FROM: the inner sources in their order, then each outer one as a LEFT JOIN
  // after the sources its conditions name.
  QString from;
  if (!s.from.empty()) {
    if (outerConds.empty()) {
      for (size_t i = 0; i < s.from.size(); ++i) {
        const TableRef& r = s.from[i];
        if (i > 0) {
          // Indexed by the entry's join kind, so the order must follow that numbering. The kind of
          // the first entry is not used.
          static const char* joins[] = {", ", " JOIN ", " LEFT JOIN ", " RIGHT JOIN ", " FULL JOIN ", " CROSS JOIN ", " NATURAL JOIN "};
          from += QLatin1String(joins[r.join]);
        }
        from += sourceSql[i];
        if (r.on) from += QStringLiteral(" ON ") + expr(*r.on, scope);
        if (!r.usingCols.isEmpty()) {
          QStringList u;
          for (const auto& c : r.usingCols) u << Quote(c);
          from += QStringLiteral(" USING (") + u.join(QStringLiteral(", ")) + u')';
        }
      }
    } else {
      // Orders the sources so that each ON clause names only sources already written. Unmarked
      // ones go first, then passes over the rest place those whose partners are placed. For FROM
      // C, B, A with A.ID = B.ID(+) AND B.K = C.K(+) the first pass skips C and places B, the
      // second places C: A, B, C.
      std::vector<int> order;
      std::vector<bool> placed(s.from.size(), false);
      for (size_t i = 0; i < s.from.size(); ++i)
        if (!outerConds.count(int(i))) {
          order.push_back(int(i));
          placed[i] = true;
        }
      // With each source marked there is none to start from.
      if (order.empty()) throw OracleError(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
      size_t remaining = outerConds.size();
      while (remaining > 0) {
        bool progress = false;
        for (auto& [idx, conds] : outerConds) {
          if (placed[size_t(idx)]) continue;
          bool ready = true;
          for (const auto& c : conds) {
            std::vector<const Expr*> names;
            collectNames(*c, names);
            for (const Expr* n : names) {
              int src = sourceOf(*n, scope);
              // A name that belongs to no source here (-1), such as a variable or an outer column,
              // does not hold the join back.
              if (src >= 0 && src != idx && !placed[size_t(src)]) ready = false;
            }
          }
          if (!ready) continue;
          order.push_back(idx);
          placed[size_t(idx)] = true;
          --remaining;
          progress = true;
        }
        // A pass that places nothing means the remaining sources wait for one another; without
        // this the loop would not end.
        if (!progress) throw OracleError(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
      }
      for (size_t k = 0; k < order.size(); ++k) {
        int idx = order[k];
        auto oc = outerConds.find(idx);
        if (oc == outerConds.end()) {
          if (k > 0) from += innerSourceSeparator();
          from += sourceSql[size_t(idx)];
        } else {
          from += QStringLiteral(" LEFT JOIN ") + sourceSql[size_t(idx)] + QStringLiteral(" ON ") + expr(*andAll(oc->second), scope);
        }
      }
    }
  }

  // DUAL alone: where the dialect has it, SELECT without FROM.
  const bool dualOnly = omitsDual() && s.from.size() == 1 && scope.sources.size() == 1 && scope.sources[0].info &&
                        scope.sources[0].info->key == u"SYS.DUAL";
  // SELECT 1 FROM DUAL becomes SELECT 1. The source stays in scope so its names still resolve, and
  // starColumns is told through dualOnly, as * has no table left to expand from.
  if (dualOnly) from.clear();

  // ROWNUM counts rows as the WHERE clause passes them, before they are
  // grouped, aggregated, made distinct or windowed: such a block reads from the
  // limited rows, its column references taken from a derived table.
  const bool rowsLimited = !rownum.isEmpty();
  bool aggregated = s.distinct || !s.groupBy.empty() || s.having;
  for (const auto& it : s.items) aggregated = aggregated || aggregatesRows(*it.expr);
  for (const auto& o : s.orderBy) aggregated = aggregated || aggregatesRows(*o.expr);
  const bool limitedBeforeGrouping = rowsLimited && aggregated;
  // Puts columnRewrite_ back when the block is left, by return or by exception. The entries are
  // keyed by node address and hold for this block's derived table alone.
  struct RewriteScope {
    std::map<const Expr*, QString>& map;
    std::map<const Expr*, QString> saved;
    explicit RewriteScope(std::map<const Expr*, QString>& m) : map(m), saved(m) {}
    ~RewriteScope() { map = saved; }
  } rewriteGuard(columnRewrite_);
  QString limitedFrom;
  std::vector<QString> starItems(s.items.size());  // "*" items read from the limited rows
  std::vector<QStringList> starNames(s.items.size());
  if (limitedBeforeGrouping) {
    QStringList innerCols;
    QHash<QString, QString> byText;
    // Gives each distinct column text one column of the inner query. The first "T"."A" is added as
    // "qv$c0" and read outside as "qv$rows"."qv$c0"; a second use finds it in byText and shares
    // it.
    auto column = [&](const QString& sqlText) {
      auto found = byText.find(sqlText);
      if (found != byText.end()) return found.value();
      QString alias = QStringLiteral("qv$c%1").arg(innerCols.size());
      innerCols << sqlText + QStringLiteral(" AS ") + Quote(alias);
      QString ref = QStringLiteral("\"qv$rows\".") + Quote(alias);
      byText.insert(sqlText, ref);
      return ref;
    };
    std::vector<const Expr*> names;
    for (const auto& it : s.items) collectNames(*it.expr, names);
    for (const auto& g : s.groupBy) collectNames(*g, names);
    if (s.having) collectNames(*s.having, names);
    for (const auto& o : s.orderBy) collectNames(*o.expr, names);
    for (const Expr* n : names) {
      // ROWNUM and sequence values are no columns of a source, so they are not carried through the
      // derived table.
      if (isRownum(*n) || (n->parts.size() >= 2 && (n->parts.back() == u"NEXTVAL" || n->parts.back() == u"CURRVAL"))) continue;
      bool own = sourceOf(*n, scope) >= 0;
      // A bare name may belong to a source of unknown columns, for which sourceOf returns -1.
      // Names of enclosing blocks are not own and keep their text.
      if (!own && n->parts.size() == 1)
        for (const auto& src : scope.sources) own = own || src.any;
      // The right side runs before the entry is made (C++17 order for assignment). Were the entry
      // created first, name would find it empty and return no text.
      if (own) columnRewrite_[n] = column(name(*n, scope));
    }
    for (size_t i = 0; i < s.items.size(); ++i) {
      const Expr& star = *s.items[i].expr;
      if (star.kind != EK::Star) continue;
      QStringList parts;
      for (const auto& src : scope.sources) {
        if (!star.parts.isEmpty() && src.alias != Quote(star.parts.back())) continue;
        if (src.any) throw OracleError(3001, QStringLiteral("unimplemented feature: ROWNUM with * over a query of unknown columns"));
        QStringList cols = src.cols;
        if (src.info)
          for (const auto& c : src.info->columns)
            if (!hiddenColumn(c)) cols << c.name;
        for (const auto& c : cols) {
          // The outer select gives the column its own name again, so the result does not show the
          // inner alias.
          parts << column(src.alias + u'.' + Quote(c)) + QStringLiteral(" AS ") + Quote(c);
          starNames[i] << c;
        }
      }
      starItems[i] = parts.join(QStringLiteral(", "));
    }
    // SELECT COUNT(*) FROM T WHERE ROWNUM <= 5 reads no column, yet the inner query needs one for
    // its rows to be counted; a constant serves.
    if (innerCols.isEmpty()) innerCols << QStringLiteral("1 AS \"qv$c\"");
    QString inner = QStringLiteral("SELECT ") + innerCols.join(QStringLiteral(", "));
    if (!from.isEmpty()) inner += QStringLiteral(" FROM ") + from;
    if (ExprP w = andAll(where)) inner += QStringLiteral(" WHERE ") + expr(*w, scope);
    inner += QStringLiteral(" LIMIT ") + limitSql(rownum);
    limitedFrom = u'(' + inner + QStringLiteral(") AS \"qv$rows\"");
    where.clear();
    // The conditions and the limit now stand inside the derived table. Kept outside as well, the
    // WHERE would name tables that are no longer in this FROM and the limit would apply to the
    // groups.
    rownum.clear();
  }

  // Select list: every item gets the name Oracle reports.
  QStringList items;
  for (size_t i = 0; i < s.items.size(); ++i) {
    const SelectItem& it = s.items[i];
    if (it.expr->kind == EK::Star && limitedBeforeGrouping) {
      items << starItems[i];
      if (outNames) *outNames << starNames[i];
      continue;
    }
    if (it.expr->kind == EK::Star) {
      if (std::optional<QString> columns = starColumns(*it.expr, scope, dualOnly)) items << *columns;
      else items << (it.expr->parts.isEmpty() ? QStringLiteral("*") : Quote(it.expr->parts.back()) + QStringLiteral(".*"));
      // Reports the columns behind the star to the enclosing query. A source of unknown columns
      // adds a *, which tableRef turns into any.
      if (outNames) {
        bool expanded = false;
        for (const auto& src : scope.sources) {
          if (!it.expr->parts.isEmpty() && src.alias != Quote(it.expr->parts.back())) continue;
          if (src.info) {
            for (const auto& c : src.info->columns) *outNames << c.name;
            expanded = true;
          } else if (!src.any) {
            *outNames << src.cols;
            expanded = true;
          } else {
            *outNames << QStringLiteral("*");
          }
        }
        if (!expanded && scope.sources.empty()) *outNames << QStringLiteral("*");
      }
      continue;
    }
    QString alias = it.alias.isEmpty() ? it.derived : it.alias;
    items << expr(*it.expr, scope) + QStringLiteral(" AS ") + Quote(alias);
    if (outNames) *outNames << alias;
    bool known;
    // Comes after expr on the same item, which by then has translated its subqueries and so noted
    // the hints this lookup reads.
    ColumnKind k = hint(*it.expr, scope, &known);
    if (known) {
      ColumnHint h{k, 0};
      // An unknown size of -1 is stored as 0.
      if (k == ColumnKind::Text) h.size = std::max(0, textSize(*it.expr, scope));
      coreHints_[&s].insert(alias, h);
      // A derived table of the top FROM also has a null parent and leaves its hints here. The
      // select list is written after FROM, so the outer item's hint for the same alias comes last
      // and replaces it.
      if (!parent) out_.hints.insert(alias, h);
    }
  }
  QString out = QStringLiteral("SELECT ") + (s.distinct ? QStringLiteral("DISTINCT ") : QString()) + items.join(QStringLiteral(", "));
  if (!limitedFrom.isEmpty()) out += QStringLiteral(" FROM ") + limitedFrom;
  else if (!from.isEmpty()) out += QStringLiteral(" FROM ") + from;
  ExprP w = andAll(where);
  if (w) out += QStringLiteral(" WHERE ") + expr(*w, scope);
  if (!s.groupBy.empty()) {
    QStringList g;
    // In Oracle "GROUP BY 1" groups by the constant; SQLite would read a bare
    // integer as a column's position.
    for (const auto& x : s.groupBy)
      g << (x->kind == EK::Number ? QStringLiteral("CAST(%1 AS NUMERIC)").arg(x->text) : expr(*x, scope));
    out += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
  }
  if (s.having) out += QStringLiteral(" HAVING ") + expr(*s.having, scope);
  if (!compound) {
    if (!s.orderBy.empty()) out += QStringLiteral(" ORDER BY ") + orderBy(s.orderBy, scope);
    if (s.fetchFirst) {
      Scope none;
      // FETCH FIRST joins the ROWNUM pairs under the mark F, so one LIMIT serves both: ROWNUM <=
      // 10 with FETCH FIRST 5 passes <=, 10, F, 5 to limitSql.
      rownum << QStringLiteral("'F'") << limitBound(*s.fetchFirst, none);
    }
    if (!rownum.isEmpty()) out += QStringLiteral(" LIMIT ") + limitSql(rownum);
  } else if (!rownum.isEmpty()) {
    // SQLite takes no LIMIT on a single member of a set operation, so the limited member is
    // wrapped in a query of its own.
    out = QStringLiteral("SELECT * FROM (") + out + QStringLiteral(" LIMIT ") + limitSql(rownum) + u')';
    const QString limited = derivedTableName(QStringLiteral("qv$l"));
    if (!limited.isEmpty()) out += QStringLiteral(" AS ") + limited;
  }
  return out;
}

// ---------------------------------------------------------------- DML

SqlWriter::Source SqlWriter::dmlTarget(const Stmt& s) {
  // Resolves the table a DML statement changes and notes it as target before values or conditions
  // are written. Without an alias the table's own name serves, so the SQL can write AS in either
  // case. Views raise ORA-01732.
  Source src;
  src.info = resolveTable(s.table);
  if (src.info->view) throw OracleError(1732, QStringLiteral("data manipulation operation not legal on this view"));
  out_.target = src.info->key;
  src.alias = Quote(s.alias.isEmpty() ? s.table.back() : s.alias);
  return src;
}

QString SqlWriter::dmlWhere(const Stmt& s, const Source& target, Scope& scope) {
  if (!s.where) return {};
  std::vector<ExprP> where;
  conjuncts(s.where, where);
  QStringList rownum = takeRownum(where, nullptr);
  ExprP rest = andAll(where);
  // Without a ROWNUM limit the original condition is written unchanged. With one, DELETE FROM T
  // WHERE A = 1 AND ROWNUM = 1 picks the rows by row id in a subquery, as the conditions and the
  // limit have to apply together. The subquery repeats the target's alias, so the remaining
  // conditions read its rows.
  if (rownum.isEmpty()) return QStringLiteral(" WHERE ") + expr(*s.where, scope);
  // "WHERE ROWNUM = 1": the first rows that pass the other conditions.
  return QStringLiteral(" WHERE %5 IN (SELECT %5 FROM %1 AS %2%3 LIMIT %4)")
      .arg(tableSql(*target.info), target.alias, rest ? QStringLiteral(" WHERE ") + expr(*rest, scope) : QString(),
           limitSql(rownum), rowid());
}

QString SqlWriter::returning(const Stmt& s, Scope& scope) {
  if (s.returning.empty()) return {};
  QStringList r;
  for (const auto& x : s.returning) r << expr(*x, scope);
  // Expression and target correspond by position. Statement later copies the targets that are
  // binds into returningInto.
  out_.returningTargets = s.returningInto;
  return QStringLiteral(" RETURNING ") + r.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------- standard SQL

QString SqlWriter::derivedTableName(const QString&) { return {}; }
// The defaults from here on are what a dialect writer overrides. The separator is one of them
// because in standard SQL a comma binds looser than JOIN: in A, B LEFT JOIN C ON ... the condition
// cannot name A.
QString SqlWriter::innerSourceSeparator() { return QStringLiteral(", "); }
bool SqlWriter::omitsDual() { return false; }
bool SqlWriter::hiddenColumn(const ColumnInfo&) { return false; }
// No value means the star is written as it stands; a dialect returns a column list where * would
// show too much or has no table behind it.
std::optional<QString> SqlWriter::starColumns(const Expr&, Scope&, bool) { return std::nullopt; }
// With an empty clause FOR UPDATE leaves no trace in the SQL; forUpdate and lockWait in the result
// still tell the caller about it.
QString SqlWriter::lockClause(int) { return {}; }
void SqlWriter::checkInsertedValues(const QStringList&, const QStringList&) {}

// ---------------------------------------------------------------- statements

Translation SqlWriter::Statement(const Stmt& s) {
  out_ = Translation();
  bindIndex_.clear();
  bindUses_.clear();
  numberUses_.clear();
  derivedTables_ = 0;
  // Keyed by the address of a Select. A new tree may lie where an earlier one was, and old entries
  // would then give its queries the wrong hints.
  coreHints_.clear();
  cteHints_.clear();
  quotedAliases_.clear();
  if (s.select) collectQuotedAliases(*s.select);
  if (!s.alias.isEmpty()) quotedAliases_ << s.alias;
  Scope scope;
  switch (s.kind) {
    case SK::Select: {
      out_.query = true;
      // Set before select runs, because tableRef reads it to decide whether to note a target.
      out_.forUpdate = s.select->forUpdate;
      out_.lockWait = s.select->forUpdate ? s.select->lockWait : -1;
      out_.sql = select(*s.select, nullptr, nullptr);
      if (out_.forUpdate) out_.sql += lockClause(out_.lockWait);
      break;
    }
    case SK::Insert: {
      out_.dml = true;
      Source src = dmlTarget(s);
      const auto& t = src.info;
      QStringList cols = s.columns;
      // Without a column list the values go to the table's columns in declared order.
      if (cols.isEmpty())
        for (const auto& c : t->columns)
          if (!hiddenColumn(c)) cols << c.name;  // a hidden column fills itself
      for (const auto& c : cols)
        if (!t->Find(c)) throw OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(c));
      QStringList qcols;
      for (const auto& c : cols) qcols << Quote(c);
      QString sqlText = QStringLiteral("INSERT INTO ") + tableSql(*t) + QStringLiteral(" AS ") + src.alias + QStringLiteral(" (") +
                        qcols.join(QStringLiteral(", ")) + QStringLiteral(") ");
      if (!s.values.empty()) {
        const auto& row = s.values[0];
        // The count must match exactly: fewer values raise ORA-00947, more raise ORA-00913. Past
        // this check row and cols can share an index.
        if (row.size() != size_t(cols.size()))
          throw OracleError(row.size() < size_t(cols.size()) ? 947 : 913,
                            row.size() < size_t(cols.size()) ? QStringLiteral("not enough values") : QStringLiteral("too many values"));
        QStringList vals;
        // The scope has no sources yet, so a name in VALUES can be a variable or routine but not a
        // column of the target.
        for (size_t i = 0; i < row.size(); ++i) vals << inputConversion(t->Find(cols[int(i)]), *row[i], scope);
        sqlText += QStringLiteral("VALUES (") + vals.join(QStringLiteral(", ")) + u')';
      } else {
        QStringList names;
        sqlText += select(*s.select, nullptr, &names);
        checkInsertedValues(names, cols);
      }
      // Added after the values were written: RETURNING reads the new row's columns, the values
      // must not.
      if (!s.returning.empty()) scope.sources.push_back(src);
      sqlText += returning(s, scope);
      out_.sql = sqlText;
      break;
    }
    case SK::Update: {
      out_.dml = true;
      Source src = dmlTarget(s);
      const auto& t = src.info;
      scope.sources.push_back(src);
      QStringList sets;
      for (const auto& [cols, value] : s.sets) {
        for (const auto& c : cols)
          if (!t->Find(c)) throw OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(c));
        // One column takes its value through the conversion for that column. A list such as (A, B)
        // = (SELECT ...) is written without one, since a single expression supplies all its
        // values.
        if (cols.size() == 1) {
          sets << Quote(cols[0]) + QStringLiteral(" = ") + inputConversion(t->Find(cols[0]), *value, scope);
        } else {
          QStringList q;
          for (const auto& c : cols) q << Quote(c);
          sets << u'(' + q.join(QStringLiteral(", ")) + QStringLiteral(") = ") + expr(*value, scope);
        }
      }
      QString sqlText = QStringLiteral("UPDATE ") + tableSql(*t) + QStringLiteral(" AS ") + src.alias + QStringLiteral(" SET ") +
                        sets.join(QStringLiteral(", "));
      sqlText += dmlWhere(s, src, scope);
      sqlText += returning(s, scope);
      out_.sql = sqlText;
      break;
    }
    case SK::Delete: {
      out_.dml = true;
      Source src = dmlTarget(s);
      const auto& t = src.info;
      scope.sources.push_back(src);
      QString sqlText = QStringLiteral("DELETE FROM ") + tableSql(*t) + QStringLiteral(" AS ") + src.alias;
      sqlText += dmlWhere(s, src, scope);
      sqlText += returning(s, scope);
      out_.sql = sqlText;
      break;
    }
    default:
      throw OracleError(900, QStringLiteral("invalid SQL statement"));
  }
  for (const auto& target : out_.returningTargets)
    if (target->kind == EK::Bind) out_.returningInto << target->text;
  out_.numberParams.resize(bindUses_.size());
  // A bind counts as a number when each of its uses was noted by boundAsNumber. One used twice,
  // once as a number and once as text, has counts 1 and 2 and stays false.
  for (size_t i = 0; i < bindUses_.size(); ++i) out_.numberParams[i] = numberUses_[i] == bindUses_[i];
  // A member is not moved on return by itself, hence the explicit move. It leaves out_ without a
  // defined content, which is why each translation starts by assigning a fresh one.
  return std::move(out_);
}

// Evaluates an expression as a one-row SELECT without FROM. The scope has no sources, so names
// stand for variables, pseudo-columns or routines. numberParams stays empty here.
Translation SqlWriter::Expression(const Expr& e) {
  out_ = Translation();
  bindIndex_.clear();
  bindUses_.clear();
  numberUses_.clear();
  derivedTables_ = 0;
  Scope scope;
  out_.query = true;
  out_.sql = QStringLiteral("SELECT ") + expr(e, scope);
  return std::move(out_);
}

}  // namespace engine
