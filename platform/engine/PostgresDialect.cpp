// PostgreSQL's SQL, for a database server. Names are quoted and
// schema-qualified, binds are $n, SYSDATE and USER are binds the session
// fills (or, in what the server keeps, the session's settings). The server's
// own operators and functions stand where they are exactly Oracle's (numeric
// arithmetic is exact); the rest are the library's functions in "QV_ORA"
// (pg/ora_functions.sql), named with their schema. The server types strictly:
// where Oracle converts implicitly (text compared with a number, a number
// written into text) the conversion is written out, from the kinds the tree
// tells; a bind's type is the session's, so a bind meets its context through
// the library's conversions, which take every type.

#include <QSet>
#include <functional>

#include "platform/engine/OraValue.h"
#include "platform/engine/Routines.h"
#include "platform/engine/SqlFunctions.h"
#include "platform/engine/SqlWriter.h"

namespace engine {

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

namespace postgres_dialect {

using namespace sql;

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

class Writer final : public SqlWriter {
 public:
  using SqlWriter::SqlWriter;

 private:
  QString placeholder(int n) override { return u'$' + QString::number(n); }
  QString text(const QString& s) override;
  QString number(const Expr& e) override;
  QString dateLiteral(const Expr& e) override {
    return QStringLiteral("TIMESTAMP '%1'").arg(ora::Iso(ora::ParseDateLiteral(e.text)));
  }
  QString sysdate() override { return ctx_.stored ? lib("ora_sysdate()") : bind(SysdateParam()); }
  QString user() override { return ctx_.stored ? lib("ora_user()") : bind(UserParam()); }
  QString rowid() override { return QStringLiteral("\"ROWID\""); }
  QString boolean(bool value) override { return value ? QStringLiteral("true") : QStringLiteral("false"); }
  QString sequence(const QString& op, const QString& key) override {
    // The server's own sequence, by its quoted name.
    TableInfo seq;
    seq.key = key;
    return QStringLiteral("%1(%2)").arg(op.toLower(), text(tableSql(seq)));
  }
  QString tableSql(const TableInfo& t) override {
    // Private tables are the connection's own, in pg_temp under their whole name.
    if (t.temp) return QStringLiteral("pg_temp.") + Quote(t.key);
    return Quote(t.key.section(u'.', 0, 0)) + u'.' + Quote(t.key.section(u'.', 1));
  }
  QString limitSql(const QStringList& pairs) override {
    QStringList ops, bounds;
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
      ops << pairs[i];
      bounds << pairs[i + 1];
    }
    return QStringLiteral("\"QV_ORA\".ora_rownum_limit(ARRAY[%1]::text[], ARRAY[%2]::numeric[])")
        .arg(ops.join(QStringLiteral(", ")), bounds.join(QStringLiteral(", ")));
  }
  QString limitBound(const Expr& e, Scope& scope) override { return coerce(e, scope, ColumnKind::Float); }
  QString routineCall(int id, const RoutineDef& def, const Expr& e, Scope& scope) override;
  QString tableFunctionCall(int, const RoutineDef& def, const Expr& f, Scope& scope) override {
    if (!def.sqlDefined)
      throw OracleError(3001, QStringLiteral("unimplemented feature: TABLE(%1) on the server storage").arg(def.name));
    // The server's function of the same name, read as a table.
    return serverCall(def, f, scope);
  }
  QString function(const Expr& e, Scope& scope) override;
  QString arithmetic(const Expr& e, Scope& scope) override;
  QString concatenation(const Expr& e, Scope& scope) override;
  QString power(const Expr& e, Scope& scope) override;
  QString cast(const Expr& e, Scope& scope) override;
  QString extract(const Expr& e, Scope& scope) override;
  QString trim(const Expr& e, Scope& scope) override;
  QString inputConversion(const ColumnInfo* col, const Expr& value, Scope& scope) override;
  QString comparison(const Expr& e, Scope& scope) override;
  QString caseExpr(const Expr& e, Scope& scope) override;
  QString inList(const Expr& e, Scope& scope) override;
  QString between(const Expr& e, Scope& scope) override;
  QString like(const Expr& e, Scope& scope) override;
  QString isNull(const Expr& e, Scope& scope) override;
  // The server names every derived table.
  QString derivedTableName(const QString& stem) override { return Quote(stem); }
  // On the server a comma binds looser than the joins after it.
  QString innerSourceSeparator() override { return QStringLiteral(" CROSS JOIN "); }
  bool omitsDual() override { return true; }
  // The server's tables have the hidden column ROWID.
  bool hiddenColumn(const ColumnInfo& c) override { return c.name == u"ROWID"; }
  std::optional<QString> starColumns(const Expr& star, Scope& scope, bool dualOnly) override;
  QString lockClause(int lockWait) override {
    return lockWait == 0 ? QStringLiteral(" FOR UPDATE NOWAIT") : QStringLiteral(" FOR UPDATE");
  }
  // The server's own message would not be Oracle's.
  void checkInsertedValues(const QStringList& names, const QStringList& cols) override {
    if (!names.contains(QStringLiteral("*")) && names.size() != cols.size())
      throw OracleError(names.size() < cols.size() ? 947 : 913,
                        names.size() < cols.size() ? QStringLiteral("not enough values") : QStringLiteral("too many values"));
  }

  // The server's call of a routine defined in SQL (its function, which a
  // table function's FROM reads as a table).
  QString serverCall(const RoutineDef& def, const Expr& call, Scope& scope);
  // e as a value of the kind (Oracle's implicit conversion) where its own kind
  // differs or is known only to the server (a bind).
  QString coerce(const Expr& e, Scope& scope, ColumnKind want);
  // Two operands of a comparison, text converted to the other's number or date.
  std::pair<QString, QString> comparable(const Expr& a, const Expr& b, Scope& scope);
  // Values that must share one type (NVL, CASE, DECODE, GREATEST): each in
  // the kind of the first whose kind is known.
  QStringList unify(const std::vector<const Expr*>& items, Scope& scope);
  QString arithmeticOperand(const Expr& e, Scope& scope, bool numeric);
  // sql in parentheses unless e's form binds tighter than a comparison.
  static QString parenthesized(const Expr& e, const QString& sql) { return precedence(e) > 4 ? sql : u'(' + sql + u')'; }
};

QString Writer::text(const QString& s) {
  if (s.contains(QChar(0)))
    throw OracleError(3001, QStringLiteral("unimplemented feature: a NUL character in text on the server storage"));
  QString q = s;
  q.replace(u'\'', QLatin1String("''"));
  return u'\'' + q + u'\'';
}

QString Writer::number(const Expr& e) {
  if (e.binary)
    return QStringLiteral("CAST(%1 AS float8)")
        .arg(e.binary == kBinaryFloat ? QString::number(double(float(e.text.toDouble())), 'g', 17) : e.text);
  // An integer past 32 bits is numeric, not the server's bigint (which
  // would overflow where Oracle's NUMBER does not).
  if (isIntegerLiteral(e) && e.text.size() > 9) return u'(' + e.text + QStringLiteral("::numeric)");
  return e.text;
}

QString Writer::concatenation(const Expr& e, Scope& scope) {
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

QString Writer::power(const Expr& e, Scope& scope) {
  return lib("ora_power(") + coerce(*e.args[0], scope, ColumnKind::Float) + QStringLiteral(", ") +
         coerce(*e.args[1], scope, ColumnKind::Float) + u')';
}

QString Writer::comparison(const Expr& e, Scope& scope) {
  auto [a, b] = comparable(*e.args[0], *e.args[1], scope);
  return parenthesized(*e.args[0], a) + u' ' + e.text + u' ' + parenthesized(*e.args[1], b);
}

QString Writer::caseExpr(const Expr& e, Scope& scope) {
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

QString Writer::inList(const Expr& e, Scope& scope) {
  if (e.query) return SqlWriter::inList(e, scope);
  QString lhs;
  QStringList items;
  for (size_t i = 1; i < e.args.size(); ++i) {
    auto [a, b] = comparable(*e.args[0], *e.args[i], scope);
    if (i == 1) lhs = a;
    items << b;
  }
  if (precedence(*e.args[0]) <= 4) lhs = u'(' + lhs + u')';
  return QStringLiteral("%1 %2IN (%3)").arg(lhs, e.negated ? QStringLiteral("NOT ") : QString(), items.join(QStringLiteral(", ")));
}

QString Writer::between(const Expr& e, Scope& scope) {
  auto [a, lo] = comparable(*e.args[0], *e.args[1], scope);
  QString hi = comparable(*e.args[0], *e.args[2], scope).second;
  return QStringLiteral("%1 %2BETWEEN %3 AND %4")
      .arg(parenthesized(*e.args[0], a), e.negated ? QStringLiteral("NOT ") : QString(), parenthesized(*e.args[1], lo),
           parenthesized(*e.args[2], hi));
}

QString Writer::like(const Expr& e, Scope& scope) {
  QString out = QStringLiteral("%1 %2LIKE %3").arg(coerce(*e.args[0], scope, ColumnKind::Text),
                                                  e.negated ? QStringLiteral("NOT ") : QString(),
                                                  coerce(*e.args[1], scope, ColumnKind::Text));
  if (e.args.size() > 2) out += QStringLiteral(" ESCAPE ") + coerce(*e.args[2], scope, ColumnKind::Text);
  return out;
}

QString Writer::isNull(const Expr& e, Scope& scope) {
  // A bind tested on its own (an optional filter, :X IS NULL OR ...):
  // NULL goes untyped, and IS NULL tells the server no type for it.
  const Expr& x = *e.args[0];
  bool known;
  hint(x, scope, &known);
  if (x.kind != EK::Bind || known) return SqlWriter::isNull(e, scope);
  return QStringLiteral("CAST(%1 AS text) IS %2NULL").arg(expr(x, scope), e.negated ? QStringLiteral("NOT ") : QString());
}

QString Writer::extract(const Expr& e, Scope& scope) {
  const QString field = e.text.toUpper();
  if (field != u"YEAR" && field != u"MONTH" && field != u"DAY" && field != u"HOUR" && field != u"MINUTE" && field != u"SECOND")
    throw OracleError(907, QStringLiteral("missing right parenthesis"));
  const QString x = QStringLiteral("EXTRACT(%1 FROM %2)").arg(field, coerce(*e.args[0], scope, ColumnKind::DateTime));
  return field == u"SECOND" ? QStringLiteral("floor(%1)").arg(x) : x;
}

QString Writer::trim(const Expr& e, Scope& scope) {
  if (e.args.size() == 1) {
    const char* fn = e.text == u"LEADING" ? "ltrim" : e.text == u"TRAILING" ? "rtrim" : "btrim";
    return QStringLiteral("nullif(%1(%2, ' '), '')").arg(QLatin1String(fn), coerce(*e.args[0], scope, ColumnKind::Text));
  }
  return lib("ora_trim(") + text(e.text) + QStringLiteral(", ") + coerce(*e.args[0], scope, ColumnKind::Text) +
         QStringLiteral(", ") + coerce(*e.args[1], scope, ColumnKind::Text) + u')';
}

QString Writer::serverCall(const RoutineDef& def, const Expr& call, Scope& scope) {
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
      else if (d.IsNumeric()) value = text(ora::ToText(d, NlsSettings()));
      else value = text(d.AsString());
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

QString Writer::routineCall(int, const RoutineDef& def, const Expr& e, Scope& scope) {
  // A routine in C++ runs in the engine: the server cannot call it back.
  // One defined in SQL is the server's own function.
  if (!def.sqlDefined)
    throw OracleError(3001, QStringLiteral("unimplemented feature: %1 in SQL on the server storage").arg(def.name));
  if (def.IsTableFunction())
    throw OracleError(932, QStringLiteral("inconsistent datatypes: expected a value got the rows of %1").arg(def.name));
  out_.callsRoutines = true;
  return serverCall(def, e, scope);
}

std::optional<QString> Writer::starColumns(const Expr& star, Scope& scope, bool dualOnly) {
  // The server's tables have the hidden column ROWID: their columns are
  // listed from the catalog.
  QStringList parts;
  bool tables = false;
  for (const auto& src : scope.sources) {
    if (!star.parts.isEmpty() && src.alias != Quote(star.parts.back())) continue;
    if (src.info && dualOnly) {
      parts << QStringLiteral("'X' AS \"DUMMY\"");
      tables = true;
    } else if (src.info) {
      for (const auto& c : src.info->columns)
        if (!hiddenColumn(c)) parts << src.alias + u'.' + Quote(c.name);
      tables = true;
    } else {
      parts << (src.alias.isEmpty() ? QStringLiteral("*") : src.alias + QStringLiteral(".*"));
    }
  }
  if (!tables) return std::nullopt;
  return parts.join(QStringLiteral(", "));
}

QString Writer::inputConversion(const ColumnInfo* col, const Expr& value, Scope& scope) {
  if (col && value.kind != EK::Null) {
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
  return expr(value, scope);
}

QString Writer::coerce(const Expr& e, Scope& scope, ColumnKind want) {
  if (e.kind == EK::Null) return QStringLiteral("NULL");
  bool known;
  const ColumnKind k = hint(e, scope, &known);
  const Cat to = catOf(want);
  if (known && catOf(k) == to) return expr(e, scope);
  // A string literal is of no type yet: the server reads it as a number itself
  // (a malformed one is ORA-01722 through its SQLSTATE 22P02) only where the
  // context says so; here it goes through Oracle's reading.
  switch (to) {
    case Cat::Number: {
      if (known && catOf(k) == Cat::Date) return expr(e, scope);  // the server refuses it, as Oracle does
      const QString arg = expr(e, scope);
      boundAsNumber(e);
      return lib("ora_to_number(") + arg + u')';
    }
    case Cat::Text:
      return lib("ora_to_char(") + expr(e, scope) + u')';
    case Cat::Date:
      if (known && catOf(k) == Cat::Number) return expr(e, scope);
      return lib("ora_to_date(") + expr(e, scope) + QStringLiteral(", NULL, NULL, ") + sysdate() + u')';
    default:
      return expr(e, scope);
  }
}

std::pair<QString, QString> Writer::comparable(const Expr& a, const Expr& b, Scope& scope) {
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

QStringList Writer::unify(const std::vector<const Expr*>& items, Scope& scope) {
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

QString Writer::arithmeticOperand(const Expr& e, Scope& scope, bool numeric) {
  if (isArithmetic(e)) return arithmetic(e, scope);
  // Integer literals compute as numeric: exact past 32 and 64 bits.
  if (isIntegerLiteral(e)) return u'(' + e.text + QStringLiteral("::numeric)");
  if (!numeric) return expr(e, scope);
  bool known;
  ColumnKind k = hint(e, scope, &known);
  if (known && catOf(k) == Cat::Number) return expr(e, scope);
  return coerce(e, scope, ColumnKind::Float);
}

QString Writer::arithmetic(const Expr& e, Scope& scope) {
  if (e.kind == EK::Unary) return QStringLiteral("(- ") + arithmeticOperand(*e.args[0], scope, true) + u')';
  const QChar op = e.text[0];
  const Expr& a = *e.args[0];
  const Expr& b = *e.args[1];
  // BINARY_DOUBLE: the server's float8. BINARY_FLOAT: float4 operands and
  // operation, the result held as the float8 of the same value (as the file
  // holds a float), so that it reads back as the float it is.
  if (const int binary = binaryOf(e, scope)) {
    const QString type = binary == kBinaryFloat ? QStringLiteral("float4") : QStringLiteral("float8");
    const QString sql = QStringLiteral("(CAST(%1 AS %4) %2 CAST(%3 AS %4))")
                            .arg(arithmeticOperand(a, scope, true), QString(op), arithmeticOperand(b, scope, true), type);
    return binary == kBinaryFloat ? QStringLiteral("CAST(%1 AS float8)").arg(sql) : sql;
  }
  bool ka, kb;
  const Cat ca = catOf(hint(a, scope, &ka)), cb = catOf(hint(b, scope, &kb));
  const bool dateA = ka && ca == Cat::Date, dateB = kb && cb == Cat::Date;
  if (op == u'+' || op == u'-') {
    if (dateA && dateB && op == u'-')
      return lib("ora_date_diff(") + expr(a, scope) + QStringLiteral(", ") + expr(b, scope) + u')';
    if (dateA) {
      QString days = arithmeticOperand(b, scope, true);
      return lib("ora_date_add(") + expr(a, scope) + QStringLiteral(", ") + (op == u'-' ? QStringLiteral("- ") + days : days) + u')';
    }
    if (dateB && op == u'+')
      return lib("ora_date_add(") + expr(b, scope) + QStringLiteral(", ") + arithmeticOperand(a, scope, true) + u')';
    const bool numA = (ka && ca == Cat::Number) || a.kind == EK::String || isArithmetic(a);
    const bool numB = (kb && cb == Cat::Number) || b.kind == EK::String || isArithmetic(b);
    if (!numA || !numB) {
      // A bind (or another value of a type only the server knows): the
      // library's operator of its types (a date plus days, ...).
      return lib(op == u'+' ? "ora_add(" : "ora_sub(") + arithmeticOperand(a, scope, numA) + QStringLiteral(", ") +
             arithmeticOperand(b, scope, numB) + u')';
    }
  }
  if (op == u'/')
    return lib("ora_div(") + arithmeticOperand(a, scope, true) + QStringLiteral(", ") + arithmeticOperand(b, scope, true) + u')';
  return u'(' + arithmeticOperand(a, scope, true) + u' ' + op + u' ' + arithmeticOperand(b, scope, true) + u')';
}

QString Writer::cast(const Expr& e, Scope& scope) {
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
  // The float's value, held as a float8 (see arithmetic).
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

QString Writer::function(const Expr& e, Scope& scope) {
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
    // A float's value held as a float8 (see arithmetic).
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

}  // namespace postgres_dialect

std::unique_ptr<SqlWriter> PostgresWriter(Translator::Context ctx) {
  return std::make_unique<postgres_dialect::Writer>(std::move(ctx));
}

}  // namespace engine
