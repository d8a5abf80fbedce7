#include "platform/engine/Translator.h"

#include <QSet>
#include <algorithm>

#include "platform/engine/OraValue.h"
#include "platform/engine/Routines.h"
#include "platform/engine/SqlFunctions.h"

namespace engine {

using namespace sql;

QString Quote(const QString& ident) {
  QString q = ident;
  q.replace(u'"', QLatin1String("\"\""));
  // SQLite reads its text only up to a NUL: a name derived from a literal
  // holding one shows U+FFFD in its place.
  if (q.contains(QChar(0))) q.replace(QChar(0), QChar(QChar::ReplacementCharacter));
  return u'"' + q + u'"';
}

namespace {

// A text as an SQLite literal. SQLite reads its statement text only up to a
// NUL, so a text holding one goes as its UTF-8 bytes instead.
QString literal(const QString& s) {
  if (s.contains(QChar(0))) return QStringLiteral("CAST(X'%1' AS TEXT)").arg(QString::fromLatin1(s.toUtf8().toHex()));
  QString q = s;
  q.replace(u'\'', QLatin1String("''"));
  return u'\'' + q + u'\'';
}

// The dialect's functions SQLite runs under their Oracle names.
const QSet<QString>& passThrough() {
  static const QSet<QString> names = {
      QStringLiteral("SUBSTR"),     QStringLiteral("INSTR"),        QStringLiteral("LENGTH"),
      QStringLiteral("UPPER"),      QStringLiteral("LOWER"),        QStringLiteral("INITCAP"),
      QStringLiteral("LTRIM"),      QStringLiteral("RTRIM"),        QStringLiteral("REPLACE"),
      QStringLiteral("TRANSLATE"),  QStringLiteral("LPAD"),         QStringLiteral("RPAD"),
      QStringLiteral("CHR"),        QStringLiteral("ASCII"),        QStringLiteral("ROUND"),
      QStringLiteral("TRUNC"),      QStringLiteral("MOD"),          QStringLiteral("CEIL"),
      QStringLiteral("FLOOR"),      QStringLiteral("POWER"),        QStringLiteral("SQRT"),
      QStringLiteral("SIGN"),       QStringLiteral("ABS"),          QStringLiteral("EXP"),
      QStringLiteral("LN"),         QStringLiteral("TO_CHAR"),      QStringLiteral("TO_DATE"),
      QStringLiteral("TO_TIMESTAMP"), QStringLiteral("TO_NUMBER"),  QStringLiteral("ADD_MONTHS"),
      QStringLiteral("LAST_DAY"),   QStringLiteral("MONTHS_BETWEEN"), QStringLiteral("NEXT_DAY"),
      QStringLiteral("USERENV"),    QStringLiteral("SYS_CONTEXT"),  QStringLiteral("REGEXP_LIKE"),
      QStringLiteral("REGEXP_REPLACE"), QStringLiteral("REGEXP_SUBSTR"), QStringLiteral("SYS_GUID"),
      QStringLiteral("COALESCE"),   QStringLiteral("NULLIF"),       QStringLiteral("COUNT"),
      QStringLiteral("SUM"),        QStringLiteral("AVG"),          QStringLiteral("MIN"),
      QStringLiteral("MAX"),        QStringLiteral("ROW_NUMBER"),   QStringLiteral("RANK"),
      QStringLiteral("DENSE_RANK"), QStringLiteral("LAG"),          QStringLiteral("LEAD"),
      QStringLiteral("FIRST_VALUE"), QStringLiteral("LAST_VALUE"),  QStringLiteral("NTILE"),
      QStringLiteral("CUME_DIST"),  QStringLiteral("PERCENT_RANK"), QStringLiteral("NTH_VALUE"),
  };
  return names;
}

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

bool isRownum(const Expr& e) { return e.kind == EK::Name && e.parts.size() == 1 && !e.quoted[0] && e.parts[0] == u"ROWNUM"; }

bool containsOuter(const Expr& e) {
  if (e.kind == EK::Name && e.outer) return true;
  for (const auto& a : e.args)
    if (a && containsOuter(*a)) return true;
  return false;
}
// True when a node of the expression (not of its subqueries) satisfies `test`.
template <class Test>
bool anyNode(const Expr& e, const Test& test) {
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
// The operands of a chain of || (a || b || c), in their order.
void concatOperands(const Expr& e, std::vector<const Expr*>& out) {
  if (e.kind == EK::Binary && e.text == u"||") {
    concatOperands(*e.args[0], out);
    concatOperands(*e.args[1], out);
  } else {
    out.push_back(&e);
  }
}
void conjuncts(const ExprP& e, std::vector<ExprP>& out) {
  if (e->kind == EK::Binary && e->text == u"AND") {
    conjuncts(e->args[0], out);
    conjuncts(e->args[1], out);
  } else {
    out.push_back(e);
  }
}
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

// SQLite's parser keeps a fixed stack (YYSTACKDEPTH) for one statement: each
// parenthesis, call or operand waiting for its operator holds entries of it
// while what is inside is read. The translation therefore writes no
// parenthesis the precedence does not need, and a tree of arithmetic as one
// call.

// How tightly SQLite binds the form an expression is written in (higher is
// tighter; calls, names, literals, CASE and subqueries are 9): an operand
// binding no tighter than its operator takes parentheses.
int sqlitePrecedence(const Expr& e) {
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

bool isArithmetic(const Expr& e) {
  return (e.kind == EK::Binary && (e.text == u"+" || e.text == u"-" || e.text == u"*" || e.text == u"/")) ||
         (e.kind == EK::Unary && e.text == u"-");
}
// The operands of an arithmetic tree, counted up to most + 1.
int arithmeticOperands(const Expr& e, int most) {
  if (!isArithmetic(e)) return 1;
  int n = arithmeticOperands(*e.args[0], most);
  if (e.args.size() > 1 && n <= most) n += arithmeticOperands(*e.args[1], most - n);
  return n;
}
// The operands one ora_arith call takes (SQLite's limit is 127 arguments).
constexpr int kArithmeticOperands = 100;


// Aggregates and analytic functions of this query block (not of its subqueries).
bool aggregatesRows(const Expr& e) {
  static const QSet<QString> aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
                                           QStringLiteral("MIN"), QStringLiteral("MAX")};
  return anyNode(e, [](const Expr& x) {
    return x.kind == EK::Func && (x.over || (x.parts.size() == 1 && aggregates.contains(x.parts[0])));
  });
}

}  // namespace

Translator::Translator(Context ctx) : ctx_(std::move(ctx)) {}

QString Translator::bind(const QString& name) {
  if (ctx_.bindText) {
    ColumnKind kind;
    const QString text = ctx_.bindText(name, &kind);
    if (text.isEmpty()) throw OracleError(1006, QStringLiteral("bind variable does not exist: :%1").arg(name));
    return text;
  }
  const QChar mark = pg() ? u'$' : u'?';
  auto it = bindIndex_.find(name);
  if (it != bindIndex_.end()) return mark + QString::number(it.value());
  out_.params << name;
  int idx = int(out_.params.size());
  bindIndex_.insert(name, idx);
  return mark + QString::number(idx);
}

QString Translator::limitSql(const QStringList& pairs) {
  if (!pg()) return QStringLiteral("ora_rownum_limit(%1)").arg(pairs.join(QStringLiteral(", ")));
  QStringList ops, bounds;
  for (int i = 0; i + 1 < pairs.size(); i += 2) {
    ops << pairs[i];
    bounds << pairs[i + 1];
  }
  return QStringLiteral("\"QV_ORA\".ora_rownum_limit(ARRAY[%1]::text[], ARRAY[%2]::numeric[])")
      .arg(ops.join(QStringLiteral(", ")), bounds.join(QStringLiteral(", ")));
}

std::shared_ptr<const TableInfo> Translator::resolveTable(const QStringList& n) {
  QStringList name = n;
  auto t = ctx_.catalog->ResolveTable(*ctx_.source, name, ctx_.schema);
  if (!t) throw OracleError(942, QStringLiteral("table or view does not exist: %1").arg(n.join(u'.')));
  static const QSet<QString> privateDictionary = {QStringLiteral("SYS.USERS"), QStringLiteral("SYS.ROLES"),
                                                  QStringLiteral("SYS.ROLE_GRANTS")};
  if (!ctx_.internal && privateDictionary.contains(t->key))
    throw OracleError(942, QStringLiteral("table or view does not exist: %1").arg(n.join(u'.')));
  return t;
}

QString Translator::tableSql(const TableInfo& t) {
  if (pg()) {
    // Private tables are the connection's own, in pg_temp under their whole name.
    if (t.temp) return QStringLiteral("pg_temp.") + Quote(t.key);
    return Quote(t.key.section(u'.', 0, 0)) + u'.' + Quote(t.key.section(u'.', 1));
  }
  return (t.temp ? QStringLiteral("temp.") : QString()) + Quote(t.key);
}

// ---------------------------------------------------------------- scope lookups

bool Translator::columnInScope(const QString& col, Scope& scope) {
  for (Scope* s = &scope; s; s = s->parent)
    for (const auto& src : s->sources) {
      if (src.any) return true;
      if (src.info && src.info->Find(col)) return true;
      if (src.cols.contains(col)) return true;
    }
  return false;
}

int Translator::sourceOf(const Expr& e, Scope& scope) {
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

const ColumnInfo* Translator::columnOf(const Expr& e, Scope& scope) {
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

ColumnKind Translator::hint(const Expr& e, Scope& scope, bool* known) {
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
      int id = RoutineRegistry::Instance().Resolve(e.parts, ctx_.schema);
      if (id >= 0 && !columnInScope(e.parts.back(), scope)) return RoutineRegistry::Instance().At(id).returns;
      break;
    }
    case EK::Binary:
      if (e.text == u"||") return ColumnKind::Text;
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
        size_t first = n == u"NVL2" ? 1 : 0;
        for (size_t i = first; i < e.args.size(); ++i) {
          bool k;
          ColumnKind c = hint(*e.args[i], scope, &k);
          if (k) {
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

Translator::Scope Translator::subqueryScope(const Select& q, Scope& parent) {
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

const ColumnHint* Translator::sourceHint(const Expr& e, Scope& scope) {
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

int Translator::textSize(const Expr& e, Scope& scope) {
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
    return a && a->kind == EK::Number ? int(std::clamp(a->text.toDouble(), -1.0, 1e6)) : -1;
  };
  // The most of the sizes of the arguments from, from + step, ... before to;
  // -1 when one cannot be told.
  auto most = [&](size_t from, size_t to, size_t step) {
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
      return a < 0 || b < 0 ? -1 : std::min(a + b, kMax);
    }
    case EK::Trim:
      return e.args.empty() ? -1 : textSize(*e.args.back(), scope);
    case EK::Cast:
      return KindOfType(e.text) == ColumnKind::Text ? [&] {
        int n = 0;
        KindOfType(e.text, &n);
        return n > 0 ? n : -1;
      }() : -1;
    case EK::Case: {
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
        int whole = textSize(*e.args[0], scope), len = e.args.size() > 2 ? constant(e.args[2]) : -1;
        if (whole < 0) return len;
        return len < 0 ? whole : std::min(whole, len);
      }
      if (n == u"LPAD" || n == u"RPAD") {
        int len = e.args.size() > 1 ? constant(e.args[1]) : -1;
        return len < 0 ? -1 : std::min(len, kMax);
      }
      if (n == u"NVL" || n == u"COALESCE" || n == u"GREATEST" || n == u"LEAST" || n == u"MAX" || n == u"MIN")
        return most(0, e.args.size(), 1);
      if (n == u"NVL2" && e.args.size() == 3) return most(1, 3, 1);
      if (n == u"DECODE" && e.args.size() >= 3) {
        // DECODE(x, s1, r1, s2, r2, ..., default): the results and the default.
        int m = most(2, e.args.size(), 2);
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

ColumnKind Translator::KindHint(const Expr& e, bool* known) {
  Scope empty;
  return hint(e, empty, known);
}

// ---------------------------------------------------------------- expressions

void Translator::collectQuotedAliases(const Select& s) {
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
void Translator::checkQuoted(const Expr& e, Scope&) {
  for (int i = 0; i < e.parts.size(); ++i) {
    if (!e.quoted[size_t(i)]) continue;
    const QString& part = e.parts[i];
    if (part == part.toUpper() || quotedAliases_.contains(part)) continue;
    throw OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(part));
  }
}

QString Translator::name(const Expr& e, Scope& scope) {
  auto rewritten = columnRewrite_.find(&e);
  if (rewritten != columnRewrite_.end()) return rewritten->second;
  const QStringList& p = e.parts;
  checkQuoted(e, scope);
  const bool anyQuoted = std::find(e.quoted.begin(), e.quoted.end(), true) != e.quoted.end();
  if (p.size() == 1 && !anyQuoted) {
    const QString& w = p[0];
    if (w == u"SYSDATE" || w == u"CURRENT_DATE" || w == u"SYSTIMESTAMP" || w == u"CURRENT_TIMESTAMP")
      return pg() ? sysdate() : QStringLiteral("ora_sysdate()");
    if (w == u"USER") return pg() ? user() : QStringLiteral("ora_user()");
    if (w == u"UID") return QStringLiteral("0");
    if (w == u"ROWNUM") return QStringLiteral("ROW_NUMBER() OVER ()");
    if (w == u"LEVEL") throw OracleError(1788, QStringLiteral("CONNECT BY clause required in this query block"));
    if (w == u"ROWID") {
      const QString rowid = pg() ? QStringLiteral("\"ROWID\"") : QStringLiteral("ROWID");
      if (scope.sources.size() == 1 && !scope.sources[0].alias.isEmpty()) return scope.sources[0].alias + u'.' + rowid;
      return rowid;
    }
    if (w == u"TRUE" && ctx_.variable) return pg() ? QStringLiteral("true") : QStringLiteral("1");
    if (w == u"FALSE" && ctx_.variable) return pg() ? QStringLiteral("false") : QStringLiteral("0");
  }
  // Sequences: seq.NEXTVAL, schema.seq.CURRVAL.
  if (p.size() >= 2 && !e.quoted.back() && (p.back() == u"NEXTVAL" || p.back() == u"CURRVAL")) {
    QStringList seq = p.mid(0, p.size() - 1);
    QString key = ctx_.catalog->ResolveSequence(*ctx_.source, seq, ctx_.schema);
    if (key.isEmpty()) throw OracleError(2289, QStringLiteral("sequence does not exist: %1").arg(seq.join(u'.')));
    if (p.back() == u"NEXTVAL") {
      out_.callsRoutines = true;  // it writes the sequence
      if (out_.target.isEmpty()) out_.target = key;
    }
    if (pg()) {  // the server's own sequence, by its quoted name
      TableInfo sequence;
      sequence.key = key;
      return QStringLiteral("%1(%2)").arg(p.back().toLower(), lit(tableSql(sequence)));
    }
    return QStringLiteral("ora_%1(%2)").arg(p.back().toLower(), literal(key));
  }
  if (p.size() == 1) {
    if (columnInScope(p[0], scope) || !ctx_.variable) {
      if (!columnInScope(p[0], scope)) {
        int id = RoutineRegistry::Instance().Resolve(p, ctx_.schema);
        if (id >= 0) return call(id, e, scope);
      }
      if (p[0] == u"ROWID") return pg() ? QStringLiteral("\"ROWID\"") : QStringLiteral("ROWID");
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
    for (Scope* s = &scope; s; s = s->parent)
      for (const auto& src : s->sources)
        if (src.alias == q) {
          if (p[1] == u"ROWID" && !e.quoted[1]) return q + (pg() ? QStringLiteral(".\"ROWID\"") : QStringLiteral(".ROWID"));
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

QString Translator::serverCall(const RoutineDef& def, const Expr& call, Scope& scope) {
  const std::vector<size_t> mapped = def.MapArguments(call.argNames, call.args.size(), 6553);
  // Every argument in its parameter's type (Oracle's conversions first), a
  // parameter left out its default, so the server's one signature takes them.
  QStringList values;
  for (const RoutineParam& p : def.params) {
    const ColumnKind kind = KindOfType(p.type);
    QString value = QStringLiteral("NULL");
    const Variant& d = p.defaultValue;
    if (p.hasDefault && !d.IsClear()) {
      if (d.Type() == VarType::Date) value = QStringLiteral("TIMESTAMP '%1'").arg(ora::Iso(d.AsDateTime()));
      else if (d.IsNumeric()) value = lit(ora::ToText(d, NlsSettings()));
      else value = lit(d.AsString());
    }
    values << QStringLiteral("CAST(%1 AS %2)").arg(value, ServerValueType(kind));
  }
  for (size_t i = 0; i < call.args.size(); ++i) {
    const ColumnKind kind = KindOfType(def.params[mapped[i]].type);
    values[int(mapped[i])] = QStringLiteral("CAST(%1 AS %2)").arg(coerce(*call.args[i], scope, kind), ServerValueType(kind));
  }
  out_.callsServerRoutines = true;
  if (out_.target.isEmpty()) out_.target = def.name;
  TableInfo routine;
  routine.key = def.name;
  return tableSql(routine) + u'(' + values.join(QStringLiteral(", ")) + u')';
}

QString Translator::call(int id, const Expr& e, Scope& scope) {
  const RoutineDef& def = RoutineRegistry::Instance().At(id);
  if (!def.function)
    throw OracleError(904, QStringLiteral("\"%1\": invalid identifier (a procedure is no function)").arg(def.name));
  if (pg()) {
    // A routine in C++ runs in the engine: the server cannot call it back.
    // One defined in SQL is the server's own function.
    if (!def.sqlDefined)
      throw OracleError(3001, QStringLiteral("unimplemented feature: %1 in SQL on the server storage").arg(def.name));
    if (def.IsTableFunction())
      throw OracleError(932, QStringLiteral("inconsistent datatypes: expected a value got the rows of %1").arg(def.name));
    out_.callsRoutines = true;
    return serverCall(def, e, scope);
  }
  std::vector<size_t> mapped = def.MapArguments(e.argNames, e.args.size(), 6553);
  // Parameters left out take their defaults in the routine call.
  QStringList list{QString::number(id)};
  for (size_t k = 0; k < def.params.size(); ++k) list << QStringLiteral("NULL");
  for (size_t i = 0; i < e.args.size(); ++i) list[int(mapped[i] + 1)] = expr(*e.args[i], scope);
  out_.callsRoutines = true;
  if (out_.target.isEmpty()) out_.target = def.name;
  return QStringLiteral("ora_call(%1)").arg(list.join(QStringLiteral(", ")));
}

QString Translator::tableFunction(const Expr& f, Scope& scope, Source& src) {
  auto notRows = [] { return OracleError(22905, QStringLiteral("cannot access rows from a non-nested table item")); };
  if (f.kind != EK::Func && f.kind != EK::Name) throw notRows();
  int id = RoutineRegistry::Instance().Resolve(f.parts, ctx_.schema);
  if (id < 0) throw OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(f.parts.join(u'.')));
  const RoutineDef& def = RoutineRegistry::Instance().At(id);
  if (!def.IsTableFunction()) throw notRows();
  if (pg() && !def.sqlDefined)
    throw OracleError(3001, QStringLiteral("unimplemented feature: TABLE(%1) on the server storage").arg(def.name));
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
  // On the server: the server's function of the same name, read as a table.
  if (pg()) return serverCall(def, f, scope);
  std::vector<size_t> mapped = def.MapArguments(f.argNames, f.args.size(), 6553);
  // Parameters left out take their defaults in the call, as a function's do.
  QStringList args;
  for (size_t k = 0; k < def.params.size(); ++k) args << QStringLiteral("NULL");
  for (size_t i = 0; i < f.args.size(); ++i) args[int(mapped[i])] = expr(*f.args[i], scope);
  if (std::find(out_.tableFunctions.begin(), out_.tableFunctions.end(), id) == out_.tableFunctions.end())
    out_.tableFunctions.push_back(id);
  return Quote(ora::TableFunctionModule(id)) + u'(' + args.join(QStringLiteral(", ")) + u')';
}

QString Translator::over(const Over& o, Scope& scope) {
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

QString Translator::func(const Expr& e, Scope& scope) {
  if (pg()) {
    QString sql = pgFunc(e, scope);
    if (!sql.isEmpty()) return sql;
  }
  QString n = e.parts.join(u'.');
  auto args = [&](size_t from = 0) {
    QStringList a;
    for (size_t i = from; i < e.args.size(); ++i) a << expr(*e.args[i], scope);
    return a;
  };
  auto need = [&](size_t lo, size_t hi) {
    if (e.args.size() < lo || e.args.size() > hi)
      throw OracleError(909, QStringLiteral("invalid number of arguments to %1").arg(n));
  };
  if (e.parts.size() == 1) {
    if (n == u"NVL") {
      need(2, 2);
      // NVL(a, NVL(b, c)) and NVL(NVL(a, b), c) are both coalesce(a, b, c):
      // a chain of NVL goes as one call, up to SQLite's arguments.
      auto isNvl = [](const Expr& x) {
        return x.kind == EK::Func && x.parts.size() == 1 && x.parts[0] == u"NVL" && x.args.size() == 2 &&
               x.argNames.join(QString()).isEmpty();
      };
      // The values of a chain, counted up to most + 1.
      std::function<int(const Expr&, int)> count = [&](const Expr& x, int most) {
        if (!isNvl(x)) return 1;
        int k = count(*x.args[0], most);
        return k > most ? k : k + count(*x.args[1], most - k);
      };
      QStringList values;
      std::function<void(const Expr&)> chain = [&](const Expr& x) {
        if (isNvl(x) && int(values.size()) + count(x, kArithmeticOperands) <= kArithmeticOperands) {
          chain(*x.args[0]);
          chain(*x.args[1]);
        } else {
          values << expr(x, scope);
        }
      };
      if (count(e, kArithmeticOperands) <= kArithmeticOperands) {
        chain(*e.args[0]);
        chain(*e.args[1]);
      } else {
        values = args();
      }
      return QStringLiteral("coalesce(%1)").arg(values.join(QStringLiteral(", ")));
    }
    if (n == u"NVL2") {
      need(3, 3);
      QStringList a = args();
      return QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END").arg(operand(*e.args[0], scope, 4), a[1], a[2]);
    }
    if (n == u"DECODE") {
      if (e.args.size() < 3) throw OracleError(938, QStringLiteral("not enough arguments for function"));
      QStringList a = args();
      const QString subject = sqlitePrecedence(*e.args[0]) > 4 ? a[0] : u'(' + a[0] + u')';
      QString out = QStringLiteral("CASE");
      size_t i = 1;
      for (; i + 1 < size_t(a.size()); i += 2) {
        const QString search = sqlitePrecedence(*e.args[i]) > 4 ? a[int(i)] : u'(' + a[int(i)] + u')';
        out += QStringLiteral(" WHEN %1 IS %2 THEN %3").arg(subject, search, a[int(i + 1)]);
      }
      if (i < size_t(a.size())) out += QStringLiteral(" ELSE ") + a[int(i)];
      return out + QStringLiteral(" END");
    }
    if (n == u"GREATEST" || n == u"LEAST") {
      if (e.args.empty()) throw OracleError(938, QStringLiteral("not enough arguments for function"));
      if (e.args.size() == 1) return expr(*e.args[0], scope);
      return QStringLiteral("%1(%2)").arg(n == u"GREATEST" ? QStringLiteral("max") : QStringLiteral("min"),
                                          args().join(QStringLiteral(", ")));
    }
    if (n == u"CONCAT") {
      need(2, 2);
      return QStringLiteral("ora_concat(%1)").arg(args().join(QStringLiteral(", ")));
    }
    if (n == u"TO_BINARY_DOUBLE" || n == u"TO_BINARY_FLOAT") {
      need(1, 3);
      QString value = e.args.size() == 1 ? expr(*e.args[0], scope)
                                         : QStringLiteral("to_number(%1)").arg(args().join(QStringLiteral(", ")));
      return QStringLiteral("ora_binary(%1, %2)").arg(value).arg(n == u"TO_BINARY_DOUBLE" ? kBinaryDouble : kBinaryFloat);
    }
    if (n == u"LNNVL") {
      need(1, 1);
      return QStringLiteral("(NOT coalesce(%1, 0))").arg(expr(*e.args[0], scope));
    }
    if (passThrough().contains(n)) {
      QString inner;
      if (e.star) inner = QStringLiteral("*");
      else inner = (e.distinct ? QStringLiteral("DISTINCT ") : QString()) + args().join(QStringLiteral(", "));
      if ((n == u"MIN" || n == u"MAX") && e.args.size() != 1 && !e.star)
        throw OracleError(909, QStringLiteral("invalid number of arguments to %1").arg(n));
      // SUM and AVG add in decimal (SQLite's own add doubles), but the sum of
      // an integer column (NUMBER(p) to 18 digits, always held as integers)
      // stays SQLite's: exact on 64 bits, its overflow ORA-01426 as well.
      const ColumnInfo* c = n == u"SUM" && e.args.size() == 1 ? columnOf(*e.args[0], scope) : nullptr;
      const bool integers = c && c->scale == 0 && c->precision > 0 && c->precision <= 18 && c->type.startsWith(QLatin1String("NUMBER"));
      QString fn = n == u"SUM" ? (integers ? QStringLiteral("sum") : QStringLiteral("ora_sum"))
                   : n == u"AVG" ? QStringLiteral("ora_avg")
                                 : n.toLower();
      QString out = fn + u'(' + inner + u')';
      if (e.over) out += over(*e.over, scope);
      return out;
    }
    if (n == u"STDDEV" || n == u"VARIANCE" || n == u"LISTAGG" || n == u"WM_CONCAT" || n == u"MEDIAN")
      throw OracleError(3001, QStringLiteral("unimplemented feature: %1").arg(n));
  }
  int id = RoutineRegistry::Instance().Resolve(e.parts, ctx_.schema);
  if (id >= 0) return call(id, e, scope);
  throw OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(e.parts.join(QStringLiteral("\".\""))));
}

QString Translator::operand(const Expr& e, Scope& scope, int tighterThan) {
  QString sql = expr(e, scope);
  return sqlitePrecedence(e) > tighterThan ? sql : u'(' + sql + u')';
}

// Arithmetic is the dialect's own: SQLite's operators turn an integer overflow
// into an inexact real and let infinities through. One operator goes as its
// call (ora_add, ...); a tree of them as one ora_arith call, which takes the
// operators in postfix order ('v' the next operand, 'n' a negation) and the
// operands, so that nesting the arithmetic nests no calls. An operation with
// a BINARY_DOUBLE or BINARY_FLOAT operand computes in binary floating point.
QString Translator::arithmetic(const Expr& e, Scope& scope) {
  QString program;
  QStringList operands;
  int room = kArithmeticOperands;
  appendArithmetic(e, scope, program, operands, room, 0);
  if (program.size() == 2) return QStringLiteral("ora_sub(0, %1)").arg(operands[0]);
  if (program.size() == 3 && program.startsWith(QLatin1String("vv")) && QStringLiteral("+-*/").contains(program[2])) {
    const QChar op = program[2];
    const char* fn = op == u'+' ? "ora_add" : op == u'-' ? "ora_sub" : op == u'*' ? "ora_mul" : "ora_div";
    return QStringLiteral("%1(%2, %3)").arg(QLatin1String(fn), operands[0], operands[1]);
  }
  return QStringLiteral("ora_arith('%1', %2)").arg(program, operands.join(QStringLiteral(", ")));
}

// Appends e to the program, keeping `reserve` of the room for the operands
// still to come; a subtree that no longer fits goes as a call of its own.
int Translator::binaryOf(const Expr& e, Scope& scope) {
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

void Translator::appendArithmetic(const Expr& e, Scope& scope, QString& program, QStringList& operands, int& room,
                                  int reserve) {
  if (!isArithmetic(e) || (room - reserve == 1 && arithmeticOperands(e, 1) > 1)) {
    operands << (isArithmetic(e) ? arithmetic(e, scope) : expr(e, scope));
    program += u'v';
    --room;
    return;
  }
  const bool twoOperands = e.args.size() > 1;
  appendArithmetic(*e.args[0], scope, program, operands, room, reserve + (twoOperands ? 1 : 0));
  if (twoOperands) appendArithmetic(*e.args[1], scope, program, operands, room, reserve);
  if (e.kind == EK::Unary) {
    program += u'n';  // a change of sign, exact in every type
    return;
  }
  // BINARY_DOUBLE's operators are a s m d, BINARY_FLOAT's A S M D.
  const int binary = binaryOf(e, scope);
  const int at = int(QStringLiteral("+-*/").indexOf(e.text[0]));
  program += binary == kBinaryDouble ? QLatin1Char("asmd"[at]) : binary == kBinaryFloat ? QLatin1Char("ASMD"[at]) : e.text[0];
}

QString Translator::expr(const Expr& e, Scope& scope) {
  if (pg()) {
    bool handled = false;
    QString sql = pgExpr(e, scope, &handled);
    if (handled) return sql;
  }
  switch (e.kind) {
    case EK::Null:
      return QStringLiteral("NULL");
    case EK::Number:
      // 2f is the float nearest to 2, held as a double.
      if (e.binary == kBinaryFloat) return QString::number(double(float(e.text.toDouble())), 'g', 17);
      return e.text;
    case EK::String:
      return literal(e.text);
    case EK::Bind:
      return bind(e.text);
    case EK::DateLit:
      return literal(ora::Iso(ora::ParseDateLiteral(e.text)));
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
      if (op == u"||") {
        std::vector<const Expr*> operands;
        concatOperands(e, operands);
        QStringList parts;
        for (const Expr* x : operands) parts << expr(*x, scope);
        return QStringLiteral("ora_concat(%1)").arg(parts.join(QStringLiteral(", ")));
      }
      if (isArithmetic(e)) return arithmetic(e, scope);
      if (op == u"**") return QStringLiteral("power(%1, %2)").arg(expr(*e.args[0], scope), expr(*e.args[1], scope));
      // AND and OR are associative: a chain of either needs no parentheses.
      // A comparison's operands are values; one that is a condition (PL/SQL's
      // booleans) keeps its parentheses.
      const int level = sqlitePrecedence(e);
      const int tighter = level == 4 ? 4 : level - 1;
      return operand(*e.args[0], scope, tighter) + u' ' + op + u' ' + operand(*e.args[1], scope, tighter);
    }
    case EK::Func:
      return func(e, scope);
    case EK::Case: {
      QString out = QStringLiteral("CASE");
      if (e.subject) out += u' ' + expr(*e.subject, scope);
      for (const auto& [w, t] : e.whens) out += QStringLiteral(" WHEN %1 THEN %2").arg(expr(*w, scope), expr(*t, scope));
      if (e.elseExpr) out += QStringLiteral(" ELSE ") + expr(*e.elseExpr, scope);
      return out + QStringLiteral(" END");
    }
    case EK::Subquery:
      return u'(' + select(*e.query, &scope, nullptr) + u')';
    case EK::Exists:
      return QStringLiteral("EXISTS (%1)").arg(select(*e.query, &scope, nullptr));
    case EK::In: {
      QString lhs = operand(*e.args[0], scope, 4);
      QString rhs;
      if (e.query) rhs = select(*e.query, &scope, nullptr);
      else {
        QStringList items;
        for (size_t i = 1; i < e.args.size(); ++i) items << expr(*e.args[i], scope);
        rhs = items.join(QStringLiteral(", "));
      }
      return QStringLiteral("%1 %2IN (%3)").arg(lhs, e.negated ? QStringLiteral("NOT ") : QString(), rhs);
    }
    case EK::Between:
      return QStringLiteral("%1 %2BETWEEN %3 AND %4")
          .arg(operand(*e.args[0], scope, 4), e.negated ? QStringLiteral("NOT ") : QString(), operand(*e.args[1], scope, 4),
               operand(*e.args[2], scope, 4));
    case EK::Like: {
      QString out = QStringLiteral("%1 %2LIKE %3").arg(operand(*e.args[0], scope, 4), e.negated ? QStringLiteral("NOT ") : QString(),
                                                      operand(*e.args[1], scope, 4));
      if (e.args.size() > 2) out += QStringLiteral(" ESCAPE ") + operand(*e.args[2], scope, 4);
      return out;
    }
    case EK::IsNull:
      return QStringLiteral("%1 IS %2NULL").arg(operand(*e.args[0], scope, 4), e.negated ? QStringLiteral("NOT ") : QString());
    case EK::Cast:
      return QStringLiteral("ora_cast(%1, %2)").arg(expr(*e.args[0], scope), literal(e.text));
    case EK::Extract:
      return QStringLiteral("ora_extract(%1, %2)").arg(literal(e.text.toUpper()), expr(*e.args[0], scope));
    case EK::Trim:
      if (e.args.size() == 1) {
        QString fn = e.text == u"LEADING" ? QStringLiteral("ltrim") : e.text == u"TRAILING" ? QStringLiteral("rtrim") : QStringLiteral("trim");
        return fn + u'(' + expr(*e.args[0], scope) + u')';
      }
      return QStringLiteral("ora_trim(%1, %2, %3)").arg(literal(e.text), expr(*e.args[0], scope), expr(*e.args[1], scope));
    case EK::List: {
      QStringList items;
      for (const auto& a : e.args) items << expr(*a, scope);
      return u'(' + items.join(QStringLiteral(", ")) + u')';
    }
  }
  throw OracleError(936, QStringLiteral("missing expression"));
}

QString Translator::orderBy(const std::vector<OrderItem>& items, Scope& scope) {
  QStringList out;
  for (const auto& it : items) {
    QString x = expr(*it.expr, scope);
    // Oracle sorts NULLs as the highest value.
    int nulls = it.nulls ? it.nulls : (it.desc ? 1 : 2);
    out << x + (it.desc ? QStringLiteral(" DESC") : QString()) + (nulls == 1 ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
  }
  return out.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------- queries

QString Translator::tableRef(const TableRef& r, Scope& scope) {
  Source src;
  QString sqlText;
  if (r.sub) {
    Scope* parent = scope.parent;
    QStringList names;
    sqlText = u'(' + select(*r.sub, parent, &names) + u')';
    src.cols = names;
    src.hints = coreHints_.value(r.sub.get());
    if (names.contains(QStringLiteral("*"))) src.any = true;
    src.alias = r.alias.isEmpty() ? QString() : Quote(r.alias);
    // The server names every derived table.
    if (src.alias.isEmpty() && pg()) src.alias = Quote(QStringLiteral("qv$s%1").arg(++derivedTables_));
    if (!src.alias.isEmpty()) sqlText += QStringLiteral(" AS ") + src.alias;
  } else if (r.function) {
    sqlText = tableFunction(*r.function, scope, src);
    src.alias = Quote(r.alias.isEmpty() ? src.info->key.section(u'.', -1) : r.alias);
    sqlText += QStringLiteral(" AS ") + src.alias;
  } else if (r.name.size() == 1 && ctes_.contains(r.name[0])) {
    src.any = true;
    src.hints = cteHints_.value(r.name[0]);
    src.alias = Quote(r.alias.isEmpty() ? r.name[0] : r.alias);
    sqlText = Quote(r.name[0]) + QStringLiteral(" AS ") + src.alias;
  } else {
    src.info = resolveTable(r.name);
    if (src.info->view) out_.readsViews = true;
    if (out_.forUpdate && out_.target.isEmpty()) out_.target = src.info->key;
    src.alias = Quote(r.alias.isEmpty() ? r.name.back() : r.alias);
    sqlText = tableSql(*src.info) + QStringLiteral(" AS ") + src.alias;
  }
  scope.sources.push_back(src);
  return sqlText;
}

QString Translator::select(const Select& s, Scope* parent, QStringList* outNames, bool) {
  QStringList savedCtes = ctes_;
  QString with;
  if (!s.withNames.isEmpty()) {
    QStringList parts;
    for (int i = 0; i < s.withNames.size(); ++i) {
      parts << Quote(s.withNames[i]) + QStringLiteral(" AS (") + select(*s.withQueries[size_t(i)], parent, nullptr) + u')';
      ctes_ << s.withNames[i];
      cteHints_[s.withNames[i]] = coreHints_.value(s.withQueries[size_t(i)].get());
    }
    with = QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) + u' ';
  }
  QString body;
  if (s.setOps.empty()) {
    body = selectCore(s, parent, outNames, QString());
    if (!s.orderBy.empty() || s.fetchFirst) {
      // ORDER BY and FETCH FIRST of a single query were handled in selectCore.
    }
  } else {
    body = selectCore(s, parent, outNames, QStringLiteral("compound"));
    for (const auto& op : s.setOps) {
      QString kw = op.op == u"MINUS" ? QStringLiteral("EXCEPT") : op.op;
      body += u' ' + kw + u' ' + selectCore(*op.rhs, parent, nullptr, QStringLiteral("compound"));
    }
    if (!s.orderBy.empty()) {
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
              limitSql({QStringLiteral("'F'"), pg() ? coerce(*s.fetchFirst, none, ColumnKind::Float) : expr(*s.fetchFirst, none)});
    }
  }
  ctes_ = savedCtes;
  return with + body;
}

QStringList Translator::takeRownum(std::vector<ExprP>& where, Scope* parent) {
  QStringList pairs;
  for (auto it = where.begin(); it != where.end();) {
    const Expr& c = **it;
    static const QSet<QString> comparisons = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                              QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
    if (c.kind == EK::Binary && comparisons.contains(c.text) && (isRownum(*c.args[0]) != isRownum(*c.args[1]))) {
      bool left = isRownum(*c.args[0]);
      QString op = c.text;
      if (!left) {
        if (op == u"<") op = QStringLiteral(">");
        else if (op == u">") op = QStringLiteral("<");
        else if (op == u"<=") op = QStringLiteral(">=");
        else if (op == u">=") op = QStringLiteral("<=");
      }
      const Expr& bound = *c.args[left ? 1 : 0];
      if (containsRownum(bound)) throw OracleError(3001, QStringLiteral("unimplemented feature: ROWNUM in this condition"));
      Scope none;
      none.parent = parent;
      pairs << literal(op) << (pg() ? coerce(bound, none, ColumnKind::Float) : expr(bound, none));
      it = where.erase(it);
      continue;
    }
    if (containsRownum(c)) throw OracleError(3001, QStringLiteral("unimplemented feature: ROWNUM in this condition"));
    ++it;
  }
  return pairs;
}

QString Translator::selectCore(const Select& s, Scope* parent, QStringList* outNames, const QString& mode) {
  const bool compound = mode == u"compound";
  Scope scope;
  scope.parent = parent;
  QStringList fromParts;
  bool ansi = false;
  for (const auto& r : s.from)
    if (r.join != 0) ansi = true;

  // WHERE: ROWNUM limits and (+) outer joins come out of the conjunct list.
  std::vector<ExprP> where;
  if (s.where) conjuncts(s.where, where);
  QStringList rownum = takeRownum(where, parent);

  std::vector<QString> sourceSql;
  for (const auto& r : s.from) sourceSql.push_back(tableRef(r, scope));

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
      std::vector<int> order;
      std::vector<bool> placed(s.from.size(), false);
      for (size_t i = 0; i < s.from.size(); ++i)
        if (!outerConds.count(int(i))) {
          order.push_back(int(i));
          placed[i] = true;
        }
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
              if (src >= 0 && src != idx && !placed[size_t(src)]) ready = false;
            }
          }
          if (!ready) continue;
          order.push_back(idx);
          placed[size_t(idx)] = true;
          --remaining;
          progress = true;
        }
        if (!progress) throw OracleError(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
      }
      for (size_t k = 0; k < order.size(); ++k) {
        int idx = order[k];
        auto oc = outerConds.find(idx);
        if (oc == outerConds.end()) {
          // On the server a comma binds looser than the joins after it.
          if (k > 0) from += pg() ? QStringLiteral(" CROSS JOIN ") : QStringLiteral(", ");
          from += sourceSql[size_t(idx)];
        } else {
          from += QStringLiteral(" LEFT JOIN ") + sourceSql[size_t(idx)] + QStringLiteral(" ON ") + expr(*andAll(oc->second), scope);
        }
      }
    }
  }

  // DUAL alone: the server's SELECT without FROM.
  const bool dualOnly = pg() && s.from.size() == 1 && scope.sources.size() == 1 && scope.sources[0].info &&
                        scope.sources[0].info->key == u"SYS.DUAL";
  if (dualOnly) from.clear();

  // ROWNUM counts rows as the WHERE clause passes them, before they are
  // grouped, aggregated, made distinct or windowed: such a block reads from the
  // limited rows, its column references taken from a derived table.
  const bool rowsLimited = !rownum.isEmpty();
  bool aggregated = s.distinct || !s.groupBy.empty() || s.having;
  for (const auto& it : s.items) aggregated = aggregated || aggregatesRows(*it.expr);
  for (const auto& o : s.orderBy) aggregated = aggregated || aggregatesRows(*o.expr);
  const bool limitedBeforeGrouping = rowsLimited && aggregated;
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
      if (isRownum(*n) || (n->parts.size() >= 2 && (n->parts.back() == u"NEXTVAL" || n->parts.back() == u"CURRVAL"))) continue;
      bool own = sourceOf(*n, scope) >= 0;
      if (!own && n->parts.size() == 1)
        for (const auto& src : scope.sources) own = own || src.any;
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
            if (!(pg() && c.name == u"ROWID")) cols << c.name;
        for (const auto& c : cols) {
          parts << column(src.alias + u'.' + Quote(c)) + QStringLiteral(" AS ") + Quote(c);
          starNames[i] << c;
        }
      }
      starItems[i] = parts.join(QStringLiteral(", "));
    }
    if (innerCols.isEmpty()) innerCols << QStringLiteral("1 AS \"qv$c\"");
    QString inner = QStringLiteral("SELECT ") + innerCols.join(QStringLiteral(", "));
    if (!from.isEmpty()) inner += QStringLiteral(" FROM ") + from;
    if (ExprP w = andAll(where)) inner += QStringLiteral(" WHERE ") + expr(*w, scope);
    inner += QStringLiteral(" LIMIT ") + limitSql(rownum);
    limitedFrom = u'(' + inner + QStringLiteral(") AS \"qv$rows\"");
    where.clear();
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
    if (it.expr->kind == EK::Star && pg()) {
      // The server's tables have the hidden column ROWID: their columns are
      // listed from the catalog.
      QStringList parts;
      bool tables = false;
      for (const auto& src : scope.sources) {
        if (!it.expr->parts.isEmpty() && src.alias != Quote(it.expr->parts.back())) continue;
        if (src.info && dualOnly) {
          parts << QStringLiteral("'X' AS \"DUMMY\"");
          tables = true;
        } else if (src.info) {
          for (const auto& c : src.info->columns)
            if (c.name != u"ROWID") parts << src.alias + u'.' + Quote(c.name);
          tables = true;
        } else {
          parts << (src.alias.isEmpty() ? QStringLiteral("*") : src.alias + QStringLiteral(".*"));
        }
      }
      if (tables) items << parts.join(QStringLiteral(", "));
    }
    if (it.expr->kind == EK::Star) {
      if (items.size() == int(i) || !pg())
        items << (it.expr->parts.isEmpty() ? QStringLiteral("*") : Quote(it.expr->parts.back()) + QStringLiteral(".*"));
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
    ColumnKind k = hint(*it.expr, scope, &known);
    if (known) {
      ColumnHint h{k, 0};
      if (k == ColumnKind::Text) h.size = std::max(0, textSize(*it.expr, scope));
      coreHints_[&s].insert(alias, h);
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
      rownum << QStringLiteral("'F'") << (pg() ? coerce(*s.fetchFirst, none, ColumnKind::Float) : expr(*s.fetchFirst, none));
    }
    if (!rownum.isEmpty()) out += QStringLiteral(" LIMIT ") + limitSql(rownum);
  } else if (!rownum.isEmpty()) {
    out = QStringLiteral("SELECT * FROM (") + out + QStringLiteral(" LIMIT ") + limitSql(rownum) + u')';
    if (pg()) out += QStringLiteral(" AS \"qv$l\"");  // the server names every derived table
  }
  return out;
}

// ---------------------------------------------------------------- DML

QString Translator::inputConversion(const ColumnInfo* col, const Expr& value, Scope& scope) {
  if (pg() && col && value.kind != EK::Null) {
    // The column's type takes the value (rounding to its scale, refusing what
    // its precision or length does not hold); Oracle's conversions come first.
    switch (col->kind) {
      case ColumnKind::DateTime:
      case ColumnKind::Text:
        return coerce(value, scope, col->kind);
      case ColumnKind::Integer:
      case ColumnKind::BCD:
      case ColumnKind::Float:
        if (BinaryOfType(col->type)) return QStringLiteral("CAST(%1 AS float8)").arg(coerce(value, scope, ColumnKind::Float));
        return value.kind == EK::Number ? expr(value, scope) : coerce(value, scope, ColumnKind::Float);
      default:
        break;
    }
  }
  QString v = expr(value, scope);
  if (!col || value.kind == EK::Null) return v;
  switch (col->kind) {
    case ColumnKind::DateTime:
      if (value.kind == EK::DateLit) return v;
      return QStringLiteral("ora_date_in(%1)").arg(v);
    case ColumnKind::Integer:
    case ColumnKind::BCD:
    case ColumnKind::Float:
      if (int binary = BinaryOfType(col->type)) return QStringLiteral("ora_binary(%1, %2)").arg(v).arg(binary);
      if (value.kind == EK::Number && col->precision == 0) return v;
      return QStringLiteral("ora_num_in(%1, %2, %3)").arg(v).arg(col->precision).arg(col->scale);
    case ColumnKind::Text:
      if (col->type.startsWith(QLatin1String("CHAR")) && col->size > 1)
        return QStringLiteral("ora_char_in(%1, %2)").arg(v).arg(col->size);
      return v;
    default:
      return v;
  }
}

Translator::Source Translator::dmlTarget(const Stmt& s) {
  Source src;
  src.info = resolveTable(s.table);
  if (src.info->view) throw OracleError(1732, QStringLiteral("data manipulation operation not legal on this view"));
  out_.target = src.info->key;
  src.alias = Quote(s.alias.isEmpty() ? s.table.back() : s.alias);
  return src;
}

QString Translator::dmlWhere(const Stmt& s, const Source& target, Scope& scope) {
  if (!s.where) return {};
  std::vector<ExprP> where;
  conjuncts(s.where, where);
  QStringList rownum = takeRownum(where, nullptr);
  ExprP rest = andAll(where);
  if (rownum.isEmpty()) return QStringLiteral(" WHERE ") + expr(*s.where, scope);
  // "WHERE ROWNUM = 1": the first rows that pass the other conditions.
  if (pg())
    return QStringLiteral(" WHERE \"ROWID\" IN (SELECT \"ROWID\" FROM %1 AS %2%3 LIMIT %4)")
        .arg(tableSql(*target.info), target.alias, rest ? QStringLiteral(" WHERE ") + expr(*rest, scope) : QString(),
             limitSql(rownum));
  return QStringLiteral(" WHERE ROWID IN (SELECT ROWID FROM %1 AS %2%3 LIMIT %4)")
      .arg(tableSql(*target.info), target.alias, rest ? QStringLiteral(" WHERE ") + expr(*rest, scope) : QString(),
           limitSql(rownum));
}

QString Translator::returning(const Stmt& s, Scope& scope) {
  if (s.returning.empty()) return {};
  QStringList r;
  for (const auto& x : s.returning) r << expr(*x, scope);
  out_.returningTargets = s.returningInto;
  return QStringLiteral(" RETURNING ") + r.join(QStringLiteral(", "));
}

Translation Translator::Statement(const Stmt& s) {
  out_ = Translation();
  bindIndex_.clear();
  derivedTables_ = 0;
  coreHints_.clear();
  cteHints_.clear();
  quotedAliases_.clear();
  if (s.select) collectQuotedAliases(*s.select);
  if (!s.alias.isEmpty()) quotedAliases_ << s.alias;
  Scope scope;
  switch (s.kind) {
    case SK::Select: {
      out_.query = true;
      out_.forUpdate = s.select->forUpdate;
      out_.lockWait = s.select->forUpdate ? s.select->lockWait : -1;
      out_.sql = select(*s.select, nullptr, nullptr);
      if (pg() && out_.forUpdate) out_.sql += out_.lockWait == 0 ? QStringLiteral(" FOR UPDATE NOWAIT") : QStringLiteral(" FOR UPDATE");
      break;
    }
    case SK::Insert: {
      out_.dml = true;
      Source src = dmlTarget(s);
      const auto& t = src.info;
      QStringList cols = s.columns;
      if (cols.isEmpty())
        for (const auto& c : t->columns)
          if (!(pg() && c.name == u"ROWID")) cols << c.name;  // the server's hidden column fills itself
      for (const auto& c : cols)
        if (!t->Find(c)) throw OracleError(904, QStringLiteral("\"%1\": invalid identifier").arg(c));
      QStringList qcols;
      for (const auto& c : cols) qcols << Quote(c);
      QString sqlText = QStringLiteral("INSERT INTO ") + tableSql(*t) + QStringLiteral(" AS ") + src.alias + QStringLiteral(" (") +
                        qcols.join(QStringLiteral(", ")) + QStringLiteral(") ");
      if (!s.values.empty()) {
        const auto& row = s.values[0];
        if (row.size() != size_t(cols.size()))
          throw OracleError(row.size() < size_t(cols.size()) ? 947 : 913,
                            row.size() < size_t(cols.size()) ? QStringLiteral("not enough values") : QStringLiteral("too many values"));
        QStringList vals;
        for (size_t i = 0; i < row.size(); ++i) vals << inputConversion(t->Find(cols[int(i)]), *row[i], scope);
        sqlText += QStringLiteral("VALUES (") + vals.join(QStringLiteral(", ")) + u')';
      } else {
        QStringList names;
        sqlText += select(*s.select, nullptr, pg() ? &names : nullptr);
        // The server's own message would not be Oracle's.
        if (pg() && !names.contains(QStringLiteral("*")) && names.size() != cols.size())
          throw OracleError(names.size() < cols.size() ? 947 : 913,
                            names.size() < cols.size() ? QStringLiteral("not enough values") : QStringLiteral("too many values"));
      }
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
  return std::move(out_);
}

Translation Translator::Expression(const Expr& e) {
  out_ = Translation();
  bindIndex_.clear();
  derivedTables_ = 0;
  Scope scope;
  out_.query = true;
  out_.sql = QStringLiteral("SELECT ") + expr(e, scope);
  return std::move(out_);
}


// ---------------------------------------------------------------- server dialect
//
// PostgreSQL's SQL from the same tree. Names are quoted and schema-qualified,
// binds are $n, SYSDATE and USER are binds the session fills. The server's
// own operators and functions stand where they are exactly Oracle's (numeric
// arithmetic is exact); the rest are the library's functions in "QV_ORA"
// (pg/ora_functions.sql), named with their schema. The server types strictly:
// where Oracle converts implicitly (text compared with a number, a number
// written into text) the conversion is written out, from the kinds the tree
// tells; a bind's type is the session's, so a bind meets its context through
// the library's conversions, which take every type.

namespace {

constexpr const char* kLib = "\"QV_ORA\".";

enum class Cat { Text, Number, Date, Other };
Cat catOf(ColumnKind k) {
  switch (k) {
    case ColumnKind::Text:
    case ColumnKind::Memo:
      return Cat::Text;
    case ColumnKind::Integer:
    case ColumnKind::Float:
    case ColumnKind::BCD:
      return Cat::Number;
    case ColumnKind::DateTime:
      return Cat::Date;
    default:
      return Cat::Other;
  }
}
bool isIntegerLiteral(const Expr& e) {
  if (e.kind != EK::Number || e.binary || e.text.isEmpty()) return false;
  for (int i = e.text.startsWith(u'-') ? 1 : 0; i < e.text.size(); ++i)
    if (!e.text[i].isDigit()) return false;
  return true;
}
QString lib(const char* fn) { return QLatin1String(kLib) + QLatin1String(fn); }

}  // namespace

QString Translator::lit(const QString& s) {
  if (!pg()) return literal(s);
  if (s.contains(QChar(0)))
    throw OracleError(3001, QStringLiteral("unimplemented feature: a NUL character in text on the server storage"));
  QString q = s;
  q.replace(u'\'', QLatin1String("''"));
  return u'\'' + q + u'\'';
}

QString ServerValueType(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::Memo:
      return QStringLiteral("text");
    case ColumnKind::DateTime:
      return QStringLiteral("timestamp");
    case ColumnKind::Blob:
      return QStringLiteral("bytea");
    default:
      return QStringLiteral("numeric");
  }
}

QString Translator::sysdate() { return ctx_.stored ? lib("ora_sysdate()") : bind(SysdateParam()); }
QString Translator::user() { return ctx_.stored ? lib("ora_user()") : bind(UserParam()); }

QString Translator::coerce(const Expr& e, Scope& scope, ColumnKind want) {
  if (e.kind == EK::Null) return QStringLiteral("NULL");
  bool known;
  const ColumnKind k = hint(e, scope, &known);
  const Cat to = catOf(want);
  if (known && catOf(k) == to) return expr(e, scope);
  // A string literal is of no type yet: the server reads it as a number itself
  // (a malformed one is ORA-01722 through its SQLSTATE 22P02) only where the
  // context says so; here it goes through Oracle's reading.
  switch (to) {
    case Cat::Number:
      if (known && catOf(k) == Cat::Date) return expr(e, scope);  // the server refuses it, as Oracle does
      return lib("ora_to_number(") + expr(e, scope) + u')';
    case Cat::Text:
      return lib("ora_to_char(") + expr(e, scope) + u')';
    case Cat::Date:
      if (known && catOf(k) == Cat::Number) return expr(e, scope);
      return lib("ora_to_date(") + expr(e, scope) + QStringLiteral(", NULL, NULL, ") + sysdate() + u')';
    default:
      return expr(e, scope);
  }
}

std::pair<QString, QString> Translator::comparable(const Expr& a, const Expr& b, Scope& scope) {
  bool ka, kb;
  const ColumnKind A = hint(a, scope, &ka), B = hint(b, scope, &kb);
  const Cat ca = catOf(A), cb = catOf(B);
  // Text meets a number or a date as that number or date (Oracle converts the
  // text); a bind takes the kind of what it is compared with.
  if (ka && kb) {
    if (ca == Cat::Text && (cb == Cat::Number || cb == Cat::Date)) return {coerce(a, scope, B), expr(b, scope)};
    if (cb == Cat::Text && (ca == Cat::Number || ca == Cat::Date)) return {expr(a, scope), coerce(b, scope, A)};
  } else if (ka && b.kind == EK::Bind && ca != Cat::Other) {
    return {expr(a, scope), coerce(b, scope, A)};
  } else if (kb && a.kind == EK::Bind && cb != Cat::Other) {
    return {coerce(a, scope, B), expr(b, scope)};
  }
  return {expr(a, scope), expr(b, scope)};
}

QStringList Translator::unify(const std::vector<const Expr*>& items, Scope& scope) {
  bool found = false;
  ColumnKind kind = ColumnKind::Text;
  for (const Expr* x : items) {
    if (x->kind == EK::Null) continue;
    bool k;
    ColumnKind c = hint(*x, scope, &k);
    if (k && catOf(c) != Cat::Other) {
      kind = c;
      found = true;
      break;
    }
  }
  QStringList out;
  for (const Expr* x : items) out << (found ? coerce(*x, scope, kind) : expr(*x, scope));
  return out;
}

QString Translator::pgArithmeticOperand(const Expr& e, Scope& scope, bool number) {
  if (isArithmetic(e)) return pgArithmetic(e, scope);
  // Integer literals compute as numeric: exact past 32 and 64 bits.
  if (isIntegerLiteral(e)) return u'(' + e.text + QStringLiteral("::numeric)");
  if (!number) return expr(e, scope);
  bool known;
  ColumnKind k = hint(e, scope, &known);
  if (known && catOf(k) == Cat::Number) return expr(e, scope);
  return coerce(e, scope, ColumnKind::Float);
}

QString Translator::pgArithmetic(const Expr& e, Scope& scope) {
  if (e.kind == EK::Unary) return QStringLiteral("(- ") + pgArithmeticOperand(*e.args[0], scope, true) + u')';
  const QChar op = e.text[0];
  const Expr& a = *e.args[0];
  const Expr& b = *e.args[1];
  // BINARY_DOUBLE: the server's float8. BINARY_FLOAT: float4 operands and
  // operation, the result held as the float8 of the same value (as the file
  // holds a float), so that it reads back as the float it is.
  if (const int binary = binaryOf(e, scope)) {
    const QString type = binary == kBinaryFloat ? QStringLiteral("float4") : QStringLiteral("float8");
    const QString sql = QStringLiteral("(CAST(%1 AS %4) %2 CAST(%3 AS %4))")
                            .arg(pgArithmeticOperand(a, scope, true), QString(op), pgArithmeticOperand(b, scope, true), type);
    return binary == kBinaryFloat ? QStringLiteral("CAST(%1 AS float8)").arg(sql) : sql;
  }
  bool ka, kb;
  const Cat ca = catOf(hint(a, scope, &ka)), cb = catOf(hint(b, scope, &kb));
  const bool dateA = ka && ca == Cat::Date, dateB = kb && cb == Cat::Date;
  if (op == u'+' || op == u'-') {
    if (dateA && dateB && op == u'-')
      return lib("ora_date_diff(") + expr(a, scope) + QStringLiteral(", ") + expr(b, scope) + u')';
    if (dateA) {
      QString days = pgArithmeticOperand(b, scope, true);
      return lib("ora_date_add(") + expr(a, scope) + QStringLiteral(", ") + (op == u'-' ? QStringLiteral("- ") + days : days) + u')';
    }
    if (dateB && op == u'+')
      return lib("ora_date_add(") + expr(b, scope) + QStringLiteral(", ") + pgArithmeticOperand(a, scope, true) + u')';
    const bool numA = (ka && ca == Cat::Number) || a.kind == EK::String || isArithmetic(a);
    const bool numB = (kb && cb == Cat::Number) || b.kind == EK::String || isArithmetic(b);
    if (!numA || !numB) {
      // A bind (or another value of a type only the server knows): the
      // library's operator of its types (a date plus days, ...).
      return lib(op == u'+' ? "ora_add(" : "ora_sub(") + pgArithmeticOperand(a, scope, numA) + QStringLiteral(", ") +
             pgArithmeticOperand(b, scope, numB) + u')';
    }
  }
  if (op == u'/')
    return lib("ora_div(") + pgArithmeticOperand(a, scope, true) + QStringLiteral(", ") + pgArithmeticOperand(b, scope, true) + u')';
  return u'(' + pgArithmeticOperand(a, scope, true) + u' ' + op + u' ' + pgArithmeticOperand(b, scope, true) + u')';
}

QString Translator::pgCast(const Expr& e, Scope& scope) {
  const QString t = e.text.toUpper().simplified();
  const int open = int(t.indexOf(u'('));
  const QString base = (open < 0 ? t : t.left(open)).trimmed();
  const QStringList parts = open < 0 ? QStringList() : t.mid(open + 1).remove(u')').split(u',');
  const Expr& v = *e.args[0];
  if (base == u"VARCHAR2" || base == u"VARCHAR" || base == u"NVARCHAR2" || base == u"CHAR" || base == u"NCHAR" ||
      base == u"CLOB") {
    const QString size = parts.value(0).trimmed().section(u' ', 0, 0);
    const QString type = base == u"CLOB" || size.isEmpty() ? QStringLiteral("text")
                         : base.endsWith(QLatin1String("CHAR")) && !base.contains(QLatin1String("VAR"))
                             ? QStringLiteral("char(%1)").arg(size.toInt())
                             : QStringLiteral("varchar(%1)").arg(size.toInt());
    return QStringLiteral("CAST(%1 AS %2)").arg(coerce(v, scope, ColumnKind::Text), type);
  }
  if (base == u"DATE") return QStringLiteral("CAST(%1 AS timestamp(0))").arg(coerce(v, scope, ColumnKind::DateTime));
  if (base == u"TIMESTAMP") return QStringLiteral("CAST(%1 AS timestamp)").arg(coerce(v, scope, ColumnKind::DateTime));
  if (base == u"BINARY_DOUBLE") return QStringLiteral("CAST(%1 AS float8)").arg(coerce(v, scope, ColumnKind::Float));
  // The float's value, held as a float8 (see pgArithmetic).
  if (base == u"BINARY_FLOAT") return QStringLiteral("CAST(CAST(%1 AS float4) AS float8)").arg(coerce(v, scope, ColumnKind::Float));
  QString type = QStringLiteral("numeric");
  if (base == u"INTEGER" || base == u"INT" || base == u"SMALLINT") type = QStringLiteral("numeric(38,0)");
  else if (open > 0 && (base == u"NUMBER" || base == u"NUMERIC" || base == u"DECIMAL" || base == u"DEC")) {
    const QString p = parts.value(0).trimmed();
    const long long precision = p == u"*" ? 38 : p.toLongLong();
    if (precision < 1 || precision > 38)
      throw OracleError(1727, QStringLiteral("numeric precision specifier is out of range (1 to 38)"));
    type = QStringLiteral("numeric(%1,%2)").arg(precision).arg(parts.size() > 1 ? parts[1].trimmed().toLongLong() : 0);
  }
  return QStringLiteral("CAST(%1 AS %2)").arg(coerce(v, scope, ColumnKind::Float), type);
}

QString Translator::pgExpr(const Expr& e, Scope& scope, bool* handled) {
  *handled = true;
  switch (e.kind) {
    case EK::Number:
      if (e.binary) return QStringLiteral("CAST(%1 AS float8)").arg(e.kind == EK::Number && e.binary == kBinaryFloat
                                                                         ? QString::number(double(float(e.text.toDouble())), 'g', 17)
                                                                         : e.text);
      // An integer past 32 bits is numeric, not the server's bigint (which
      // would overflow where Oracle's NUMBER does not).
      if (isIntegerLiteral(e) && e.text.size() > 9) return u'(' + e.text + QStringLiteral("::numeric)");
      return e.text;
    case EK::String:
      return lit(e.text);
    case EK::DateLit:
      return QStringLiteral("TIMESTAMP '%1'").arg(ora::Iso(ora::ParseDateLiteral(e.text)));
    case EK::Unary:
      if (e.text == u"NOT") break;
      return pgArithmetic(e, scope);
    case EK::Binary: {
      const QString& op = e.text;
      if (op == u"||") {
        // NULL is empty text, and text of only NULLs NULL; numbers and dates
        // as Oracle writes them.
        std::vector<const Expr*> operands;
        concatOperands(e, operands);
        QStringList parts;
        for (const Expr* x : operands)
          if (x->kind != EK::Null) parts << coerce(*x, scope, ColumnKind::Text);
        if (parts.isEmpty()) return QStringLiteral("CAST(NULL AS text)");
        // A call takes at most 100 arguments: a longer chain nests its calls.
        constexpr int kMostArguments = 100;
        while (parts.size() > kMostArguments) {
          QStringList grouped;
          for (int i = 0; i < parts.size(); i += kMostArguments)
            grouped << QStringLiteral("concat(%1)").arg(parts.mid(i, kMostArguments).join(QStringLiteral(", ")));
          parts = grouped;
        }
        return QStringLiteral("nullif(concat(%1), '')").arg(parts.join(QStringLiteral(", ")));
      }
      if (isArithmetic(e)) return pgArithmetic(e, scope);
      if (op == u"**")
        return lib("ora_power(") + coerce(*e.args[0], scope, ColumnKind::Float) + QStringLiteral(", ") +
               coerce(*e.args[1], scope, ColumnKind::Float) + u')';
      if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=") {
        auto [a, b] = comparable(*e.args[0], *e.args[1], scope);
        auto wrap = [](const Expr& x, const QString& sql) { return sqlitePrecedence(x) > 4 ? sql : u'(' + sql + u')'; };
        return wrap(*e.args[0], a) + u' ' + op + u' ' + wrap(*e.args[1], b);
      }
      break;
    }
    case EK::Case: {
      QString out = QStringLiteral("CASE");
      std::vector<const Expr*> results;
      for (const auto& [w, t] : e.whens) results.push_back(t.get());
      if (e.elseExpr) results.push_back(e.elseExpr.get());
      const QStringList r = unify(results, scope);
      if (e.subject) {
        out += u' ' + expr(*e.subject, scope);
        for (size_t i = 0; i < e.whens.size(); ++i)
          out += QStringLiteral(" WHEN %1 THEN %2").arg(comparable(*e.subject, *e.whens[i].first, scope).second, r[int(i)]);
      } else {
        for (size_t i = 0; i < e.whens.size(); ++i)
          out += QStringLiteral(" WHEN %1 THEN %2").arg(expr(*e.whens[i].first, scope), r[int(i)]);
      }
      if (e.elseExpr) out += QStringLiteral(" ELSE ") + r.back();
      return out + QStringLiteral(" END");
    }
    case EK::In: {
      if (e.query) break;
      QString lhs;
      QStringList items;
      for (size_t i = 1; i < e.args.size(); ++i) {
        auto [a, b] = comparable(*e.args[0], *e.args[i], scope);
        if (i == 1) lhs = a;
        items << b;
      }
      if (sqlitePrecedence(*e.args[0]) <= 4) lhs = u'(' + lhs + u')';
      return QStringLiteral("%1 %2IN (%3)").arg(lhs, e.negated ? QStringLiteral("NOT ") : QString(), items.join(QStringLiteral(", ")));
    }
    case EK::Between: {
      auto [a, lo] = comparable(*e.args[0], *e.args[1], scope);
      QString hi = comparable(*e.args[0], *e.args[2], scope).second;
      auto wrap = [](const Expr& x, const QString& sql) { return sqlitePrecedence(x) > 4 ? sql : u'(' + sql + u')'; };
      return QStringLiteral("%1 %2BETWEEN %3 AND %4")
          .arg(wrap(*e.args[0], a), e.negated ? QStringLiteral("NOT ") : QString(), wrap(*e.args[1], lo), wrap(*e.args[2], hi));
    }
    case EK::Like: {
      QString out = QStringLiteral("%1 %2LIKE %3").arg(coerce(*e.args[0], scope, ColumnKind::Text),
                                                      e.negated ? QStringLiteral("NOT ") : QString(),
                                                      coerce(*e.args[1], scope, ColumnKind::Text));
      if (e.args.size() > 2) out += QStringLiteral(" ESCAPE ") + coerce(*e.args[2], scope, ColumnKind::Text);
      return out;
    }
    case EK::Cast:
      return pgCast(e, scope);
    case EK::IsNull: {
      // A bind tested on its own (an optional filter, :X IS NULL OR ...):
      // NULL goes untyped, and IS NULL tells the server no type for it.
      const Expr& x = *e.args[0];
      bool known;
      hint(x, scope, &known);
      if (x.kind != EK::Bind || known) break;
      return QStringLiteral("CAST(%1 AS text) IS %2NULL").arg(expr(x, scope), e.negated ? QStringLiteral("NOT ") : QString());
    }
    case EK::Extract: {
      const QString field = e.text.toUpper();
      if (field != u"YEAR" && field != u"MONTH" && field != u"DAY" && field != u"HOUR" && field != u"MINUTE" && field != u"SECOND")
        throw OracleError(907, QStringLiteral("missing right parenthesis"));
      const QString x = QStringLiteral("EXTRACT(%1 FROM %2)").arg(field, coerce(*e.args[0], scope, ColumnKind::DateTime));
      return field == u"SECOND" ? QStringLiteral("floor(%1)").arg(x) : x;
    }
    case EK::Trim:
      if (e.args.size() == 1) {
        const char* fn = e.text == u"LEADING" ? "ltrim" : e.text == u"TRAILING" ? "rtrim" : "btrim";
        return QStringLiteral("nullif(%1(%2, ' '), '')").arg(QLatin1String(fn), coerce(*e.args[0], scope, ColumnKind::Text));
      }
      return lib("ora_trim(") + lit(e.text) + QStringLiteral(", ") + coerce(*e.args[0], scope, ColumnKind::Text) +
             QStringLiteral(", ") + coerce(*e.args[1], scope, ColumnKind::Text) + u')';
    default:
      break;
  }
  *handled = false;
  return {};
}

QString Translator::pgFunc(const Expr& e, Scope& scope) {
  if (e.parts.size() != 1) return {};
  const QString n = e.parts[0];
  const size_t argc = e.args.size();
  auto need = [&](size_t lo, size_t hi) {
    if (argc < lo || argc > hi) throw OracleError(909, QStringLiteral("invalid number of arguments to %1").arg(n));
  };
  // Arguments by the kinds the function takes: T text, N number, D date, X as written.
  auto args = [&](const char* kinds) {
    QStringList out;
    for (size_t i = 0; i < argc; ++i) {
      const char k = i < qstrlen(kinds) ? kinds[i] : 'X';
      const Expr& a = *e.args[i];
      out << (k == 'T'   ? coerce(a, scope, ColumnKind::Text)
              : k == 'N' ? coerce(a, scope, ColumnKind::Float)
              : k == 'D' ? coerce(a, scope, ColumnKind::DateTime)
                         : expr(a, scope));
    }
    return out.join(QStringLiteral(", "));
  };
  struct Simple {
    const char* oracle;
    const char* server;  // a function of the library ("QV_ORA".) or the server's own
    bool library;
    const char* kinds;
    size_t lo, hi;
    bool emptyIsNull;  // the server's function can give '' where Oracle gives NULL
  };
  static const Simple simple[] = {
      {"SUBSTR", "ora_substr", true, "TNN", 2, 3, false},
      {"INSTR", "ora_instr", true, "TTNN", 2, 4, false},
      {"LENGTH", "length", false, "T", 1, 1, false},
      {"UPPER", "upper", false, "T", 1, 1, false},
      {"LOWER", "lower", false, "T", 1, 1, false},
      {"INITCAP", "initcap", false, "T", 1, 1, false},
      {"LTRIM", "ltrim", false, "TT", 1, 2, true},
      {"RTRIM", "rtrim", false, "TT", 1, 2, true},
      {"REPLACE", "ora_replace", true, "TTT", 2, 3, false},
      {"TRANSLATE", "translate", false, "TTT", 3, 3, true},
      {"LPAD", "ora_lpad", true, "TNT", 2, 3, false},
      {"RPAD", "ora_rpad", true, "TNT", 2, 3, false},
      {"CHR", "ora_chr", true, "N", 1, 1, false},
      {"ASCII", "ascii", false, "T", 1, 1, false},
      {"MOD", "ora_mod", true, "NN", 2, 2, false},
      {"CEIL", "ceil", false, "N", 1, 1, false},
      {"FLOOR", "floor", false, "N", 1, 1, false},
      {"ABS", "abs", false, "N", 1, 1, false},
      {"SIGN", "sign", false, "N", 1, 1, false},
      {"EXP", "exp", false, "N", 1, 1, false},
      {"POWER", "ora_power", true, "NN", 2, 2, false},
      {"SQRT", "ora_sqrt", true, "N", 1, 1, false},
      {"LN", "ora_ln", true, "N", 1, 1, false},
      {"ADD_MONTHS", "ora_add_months", true, "DN", 2, 2, false},
      {"LAST_DAY", "ora_last_day", true, "D", 1, 1, false},
      {"MONTHS_BETWEEN", "ora_months_between", true, "DD", 2, 2, false},
      {"NEXT_DAY", "ora_next_day", true, "DT", 2, 2, false},
      {"REGEXP_LIKE", "ora_regexp_like", true, "TTT", 2, 3, false},
      {"REGEXP_REPLACE", "ora_regexp_replace", true, "TTTNNT", 2, 6, false},
      {"REGEXP_SUBSTR", "ora_regexp_substr", true, "TTNNT", 2, 5, false},
      {"SYS_GUID", "ora_sys_guid", true, "", 0, 0, false},
      {"USERENV", "ora_sys_context('USERENV', ", true, "T", 1, 1, false},
  };
  for (const Simple& f : simple) {
    if (n != QLatin1String(f.oracle)) continue;
    need(f.lo, f.hi);
    QString head = (f.library ? QLatin1String(kLib) : QLatin1String("")) + QLatin1String(f.server);
    if (!head.endsWith(QLatin1String(", "))) head += u'(';
    const QString call = head + args(f.kinds) + u')';
    return f.emptyIsNull ? QStringLiteral("nullif(%1, '')").arg(call) : call;
  }
  if (n == u"NVL" || n == u"COALESCE") {
    if (n == u"NVL") need(2, 2);
    else need(1, 65535);
    // A chain of NVL is one coalesce.
    std::vector<const Expr*> values;
    std::function<void(const Expr&)> chain = [&](const Expr& x) {
      if (x.kind == EK::Func && x.parts.size() == 1 && x.parts[0] == u"NVL" && x.args.size() == 2 &&
          x.argNames.join(QString()).isEmpty()) {
        chain(*x.args[0]);
        chain(*x.args[1]);
      } else {
        values.push_back(&x);
      }
    };
    if (n == u"NVL") chain(e);
    else
      for (const auto& a : e.args) values.push_back(a.get());
    return QStringLiteral("coalesce(%1)").arg(unify(values, scope).join(QStringLiteral(", ")));
  }
  if (n == u"NULLIF") {
    need(2, 2);
    auto [a, b] = comparable(*e.args[0], *e.args[1], scope);
    return QStringLiteral("nullif(%1, %2)").arg(a, b);
  }
  if (n == u"NVL2") {
    need(3, 3);
    const QStringList r = unify({e.args[1].get(), e.args[2].get()}, scope);
    return QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END").arg(operand(*e.args[0], scope, 4), r[0], r[1]);
  }
  if (n == u"DECODE") {
    if (argc < 3) throw OracleError(938, QStringLiteral("not enough arguments for function"));
    // NULL matches NULL; the results in the first one's kind.
    std::vector<const Expr*> results;
    for (size_t i = 2; i < argc; i += 2) results.push_back(e.args[i].get());
    if (argc % 2 == 0) results.push_back(e.args.back().get());
    const QStringList r = unify(results, scope);
    QString out = QStringLiteral("CASE");
    size_t i = 1, k = 0;
    for (; i + 1 < argc; i += 2, ++k) {
      auto [subject, search] = comparable(*e.args[0], *e.args[i], scope);
      out += QStringLiteral(" WHEN (%1) IS NOT DISTINCT FROM (%2) THEN %3").arg(subject, search, r[int(k)]);
    }
    if (i < argc) out += QStringLiteral(" ELSE ") + r.back();
    return out + QStringLiteral(" END");
  }
  if (n == u"GREATEST" || n == u"LEAST") {
    if (argc == 0) throw OracleError(938, QStringLiteral("not enough arguments for function"));
    std::vector<const Expr*> items;
    for (const auto& a : e.args) items.push_back(a.get());
    const QStringList v = unify(items, scope);
    if (argc == 1) return v[0];
    return lib(n == u"GREATEST" ? "ora_greatest(" : "ora_least(") + v.join(QStringLiteral(", ")) + u')';
  }
  if (n == u"CONCAT") {
    need(2, 2);
    return QStringLiteral("nullif(concat(%1, %2), '')")
        .arg(coerce(*e.args[0], scope, ColumnKind::Text), coerce(*e.args[1], scope, ColumnKind::Text));
  }
  if (n == u"LNNVL") {
    need(1, 1);
    return QStringLiteral("(NOT coalesce(%1, false))").arg(expr(*e.args[0], scope));
  }
  if (n == u"TO_BINARY_DOUBLE" || n == u"TO_BINARY_FLOAT") {
    need(1, 3);
    // A float's value held as a float8 (see pgArithmetic).
    return QString::fromLatin1(n == u"TO_BINARY_DOUBLE" ? "CAST(%1(%2) AS float8)" : "CAST(CAST(%1(%2) AS float4) AS float8)")
        .arg(lib("ora_to_number"), args("XTT"));
  }
  if (n == u"TO_NUMBER") {
    need(1, 3);
    return lib("ora_to_number(") + (argc == 1 ? expr(*e.args[0], scope) : args("XTT")) + u')';
  }
  if (n == u"TO_CHAR") {
    need(1, 3);
    // A NULL format (or NLS parameter) gives NULL, as any NULL argument does.
    for (size_t i = 1; i < argc; ++i)
      if (e.args[i]->kind == EK::Null) return QStringLiteral("CAST(NULL AS text)");
    QString call = lib("ora_to_char(") + args("XTT") + u')';
    if (argc > 1 && e.args[1]->kind != EK::String)
      call = QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE %2 END").arg(coerce(*e.args[1], scope, ColumnKind::Text), call);
    return call;
  }
  if (n == u"TO_DATE" || n == u"TO_TIMESTAMP") {
    need(1, 3);
    QStringList a;
    a << expr(*e.args[0], scope);
    for (size_t i = 1; i < 3; ++i) a << (i < argc ? coerce(*e.args[i], scope, ColumnKind::Text) : QStringLiteral("NULL"));
    a << sysdate();
    return lib("ora_to_date(") + a.join(QStringLiteral(", ")) + u')';
  }
  if (n == u"ROUND" || n == u"TRUNC") {
    need(1, 2);
    bool known;
    const ColumnKind k = hint(*e.args[0], scope, &known);
    const char* fn = n == u"ROUND" ? "ora_round(" : "ora_trunc(";
    if (known && catOf(k) == Cat::Date)
      return lib(fn) + expr(*e.args[0], scope) + (argc > 1 ? QStringLiteral(", ") + coerce(*e.args[1], scope, ColumnKind::Text) : QString()) + u')';
    if (known || e.args[0]->kind != EK::Bind)
      return lib(fn) + coerce(*e.args[0], scope, ColumnKind::Float) +
             (argc > 1 ? QStringLiteral(", ") + coerce(*e.args[1], scope, ColumnKind::Float) : QString()) + u')';
    return lib(fn) + args("XX") + u')';  // a bind: the server picks by its type
  }
  if (n == u"SYS_CONTEXT") {
    need(2, 3);
    auto literalIs = [](const Expr& x, const char* s) { return x.kind == EK::String && x.text.toUpper() == QLatin1String(s); };
    if (literalIs(*e.args[0], "USERENV") && (literalIs(*e.args[1], "SESSION_USER") || literalIs(*e.args[1], "CURRENT_USER")))
      return user();
    return lib("ora_sys_context(") + coerce(*e.args[0], scope, ColumnKind::Text) + QStringLiteral(", ") +
           coerce(*e.args[1], scope, ColumnKind::Text) + u')';
  }
  static const QSet<QString> aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
                                           QStringLiteral("MIN"), QStringLiteral("MAX")};
  static const QSet<QString> analytic = {
      QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"),        QStringLiteral("DENSE_RANK"),
      QStringLiteral("LAG"),        QStringLiteral("LEAD"),        QStringLiteral("FIRST_VALUE"),
      QStringLiteral("LAST_VALUE"), QStringLiteral("NTILE"),       QStringLiteral("CUME_DIST"),
      QStringLiteral("PERCENT_RANK"), QStringLiteral("NTH_VALUE")};
  if (aggregates.contains(n) || analytic.contains(n)) {
    if ((n == u"MIN" || n == u"MAX") && argc != 1 && !e.star)
      throw OracleError(909, QStringLiteral("invalid number of arguments to %1").arg(n));
    QString inner;
    if (e.star) inner = QStringLiteral("*");
    else {
      // SUM and AVG add numbers (exactly: numeric); text converts as Oracle's.
      inner = (e.distinct ? QStringLiteral("DISTINCT ") : QString()) +
              (n == u"SUM" || n == u"AVG" ? args("N") : args(""));
    }
    QString out = n.toLower() + u'(' + inner + u')';
    if (e.over) out += over(*e.over, scope);
    return out;
  }
  return {};
}

}  // namespace engine
