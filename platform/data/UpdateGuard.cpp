#include "platform/data/UpdateGuard.h"

#include <QRegularExpression>
#include <optional>
#include <vector>

#include "platform/data/DB.h"
#include "platform/data/DBTables.h"

namespace dataguard {
namespace {

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

// The index just past the literal, quoted identifier or comment that starts
// at `i`, or `i` when none starts there.
qsizetype skipQuoted(const QString& s, qsizetype i) {
  const qsizetype n = s.size();
  const QChar c = s[i];
  if (c == u'\'' || c == u'"') {
    qsizetype j = i + 1;
    while (j < n) {
      if (s[j] == c) {
        if (j + 1 < n && s[j + 1] == c) {
          j += 2;
          continue;
        }
        return j + 1;
      }
      ++j;
    }
    return n;
  }
  if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
    qsizetype j = i;
    while (j < n && s[j] != u'\n' && s[j] != u'\r') ++j;
    return j;
  }
  if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
    const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
    return end < 0 ? n : end + 2;
  }
  return i;
}

// The statement with each comment blanked out, character for character
// (literals and names as they are), so that positions stay those of the text.
QString withoutComments(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size();) {
    const qsizetype past = skipQuoted(s, i);
    if (past == i) {
      out += s[i++];
      continue;
    }
    out += s[i] == u'\'' || s[i] == u'"' ? s.mid(i, past - i) : QString(past - i, u' ');
    i = past;
  }
  return out;
}

// Calls visit(i) for each character outside literals, comments and
// parentheses; visit answers false to stop.
template <typename F>
void topLevel(const QString& s, F visit) {
  int depth = 0;
  for (qsizetype i = 0; i < s.size();) {
    const qsizetype past = skipQuoted(s, i);
    if (past != i) {
      i = past;
      continue;
    }
    const QChar c = s[i];
    if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      --depth;
    } else if (depth == 0 && !visit(i)) {
      return;
    }
    ++i;
  }
}

// Where the word stands outside parentheses, literals and comments; -1 when it does not.
qsizetype findWord(const QString& s, QLatin1StringView word) {
  qsizetype at = -1;
  topLevel(s, [&](qsizetype i) {
    if (s.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0) return true;
    if (i > 0 && isNameChar(s[i - 1])) return true;
    if (i + word.size() < s.size() && isNameChar(s[i + word.size()])) return true;
    at = i;
    return false;
  });
  return at;
}

QStringList splitCommas(const QString& s) {
  QStringList parts;
  qsizetype from = 0;
  topLevel(s, [&](qsizetype i) {
    if (s[i] == u',') {
      parts << s.mid(from, i - from);
      from = i + 1;
    }
    return true;
  });
  parts << s.mid(from);
  return parts;
}

struct ParamRef {
  qsizetype start, end;  // the marker, colon included
  QString name;
};

std::vector<ParamRef> paramRefs(const QString& s) {
  std::vector<ParamRef> refs;
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n;) {
    const qsizetype past = skipQuoted(s, i);
    if (past != i) {
      i = past;
      continue;
    }
    if (s[i] != u':') {
      ++i;
    } else if (i + 1 < n && s[i + 1] == u':') {
      i += 2;
    } else if (i + 1 < n && s[i + 1] == u'"') {
      const qsizetype end = s.indexOf(u'"', i + 2);
      if (end < 0) break;
      refs.push_back({i, end + 1, s.mid(i + 2, end - i - 2)});
      i = end + 1;
    } else {
      qsizetype j = i + 1;
      while (j < n && isNameChar(s[j])) ++j;
      if (j > i + 1) refs.push_back({i, j, s.mid(i + 1, j - i - 1)});
      i = j;
    }
  }
  return refs;
}

bool isOld(const QString& name) { return name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive); }

// One "column = value" of a modify statement.
struct Assignment {
  QString text;    // as written
  QString column;
  QString oldValue;  // the value with the fields' old values
  bool readsFields = false;  // the value reads fields of the dataset (and no old ones)
  bool changed = false;      // one of those fields changed
};

bool sameValue(const Variant& a, const Variant& b) {
  if (a.IsClear() || b.IsClear()) return a.IsClear() && b.IsClear();
  return a == b;
}

// A field's value as the update object binds it: Empty is the old one.
Variant newValue(const TField& f) {
  Variant v = f.NewValue();
  return v.IsEmpty() ? f.OldValue() : v;
}

std::optional<Assignment> assignment(const QString& text, const TDataSet& ds) {
  static const QRegularExpression columnName(
      QStringLiteral(R"(^\s*((?:[A-Za-z_][\w$#]*\.)?(?:[A-Za-z_][\w$#]*|"[^"]+"))\s*$)"));
  qsizetype eq = -1;
  topLevel(text, [&](qsizetype i) {
    if (text[i] != u'=') return true;
    eq = i;
    return false;
  });
  if (eq < 0) return std::nullopt;
  const QRegularExpressionMatch m = columnName.match(text.left(eq));
  if (!m.hasMatch()) return std::nullopt;
  Assignment a;
  a.text = text;
  a.column = m.captured(1);
  const QString value = text.mid(eq + 1);
  a.oldValue = value;
  bool readsOld = false;
  const std::vector<ParamRef> refs = paramRefs(value);
  for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
    if (isOld(it->name)) {
      readsOld = true;
      continue;
    }
    const TField* f = ds.FindField(it->name);
    if (!f) continue;
    a.readsFields = true;
    if (!sameValue(newValue(*f), f->OldValue())) a.changed = true;
    a.oldValue.replace(it->start, it->end - it->start, QStringLiteral(":\"OLD_%1\"").arg(it->name));
  }
  if (readsOld) a.readsFields = false;
  a.oldValue = a.oldValue.trimmed();
  return a;
}

// The column holds the value it had when read, Nulls equal.
QString guardOf(const Assignment& a) {
  const QString v = QStringLiteral("(") + a.oldValue + QStringLiteral(")");
  return QStringLiteral("(%1 = %2 OR (%1 IS NULL AND %2 IS NULL))").arg(a.column, v);
}

struct Update {
  QString head;  // "UPDATE table"
  std::vector<Assignment> sets;
  QString condition;  // empty when there is none
};

std::optional<Update> parseUpdate(const QString& statement, const TDataSet& ds) {
  if (IsBlockStatement(statement)) return std::nullopt;
  const QString sql = withoutComments(statement);
  const qsizetype update = findWord(sql, QLatin1StringView("UPDATE"));
  const qsizetype set = findWord(sql, QLatin1StringView("SET"));
  if (update < 0 || set < 0 || set < update || !sql.left(update).trimmed().isEmpty()) return std::nullopt;
  if (findWord(sql, QLatin1StringView("RETURNING")) >= 0) return std::nullopt;
  const qsizetype where = findWord(sql, QLatin1StringView("WHERE"));
  Update u;
  u.head = statement.left(set);
  const QString list = where < 0 ? sql.mid(set + 3) : sql.mid(set + 3, where - set - 3);
  if (where >= 0) u.condition = sql.mid(where + 5);
  for (const QString& piece : splitCommas(list)) {
    std::optional<Assignment> a = assignment(piece, ds);
    if (!a) return std::nullopt;
    u.sets.push_back(std::move(*a));
  }
  return u;
}

// The condition with the guards added.
QString withGuards(const QString& condition, const QStringList& guards) {
  QString c = QStringLiteral("\n WHERE ");
  if (!condition.trimmed().isEmpty()) c += QStringLiteral("(") + condition.trimmed() + QStringLiteral("\n)");
  for (const QString& g : guards) {
    if (!c.endsWith(QLatin1String(" WHERE "))) c += QStringLiteral("\n   AND ");
    c += g;
  }
  return c;
}

}  // namespace

Guarded Guard(Kind kind, const QString& statement, const QString& modify, const TDataSet& ds) {
  Guarded g{statement};
  const std::optional<Update> u = parseUpdate(modify, ds);
  if (!u) return g;
  if (kind == Kind::Modify) {
    QStringList sets, guards;
    bool readsFields = false, changed = false;
    for (const Assignment& a : u->sets) {
      readsFields = readsFields || a.readsFields;
      if (!a.readsFields) {
        sets << a.text.trimmed();
        continue;
      }
      if (!a.changed) continue;
      changed = true;
      sets << a.text.trimmed();
      guards << guardOf(a);
    }
    if (readsFields && !changed) {
      g.skip = true;
      return g;
    }
    g.text = u->head + QStringLiteral("SET ") + sets.join(QStringLiteral(",\n       ")) +
             (guards.isEmpty() && u->condition.isEmpty() ? QString() : withGuards(u->condition, guards));
    g.guarded = !guards.isEmpty();
    return g;
  }
  // A delete: every column the modify writes from the record still as read.
  if (IsBlockStatement(statement)) return g;
  const qsizetype where = findWord(statement, QLatin1StringView("WHERE"));
  if (findWord(statement, QLatin1StringView("DELETE")) < 0 || findWord(statement, QLatin1StringView("RETURNING")) >= 0)
    return g;
  QStringList guards;
  for (const Assignment& a : u->sets)
    if (a.readsFields) guards << guardOf(a);
  if (guards.isEmpty()) return g;
  g.text = (where < 0 ? statement : statement.left(where)) +
           withGuards(where < 0 ? QString() : statement.mid(where + 5), guards);
  g.guarded = true;
  return g;
}

}  // namespace dataguard
