// SQLite's SQL, for the embedded file: Oracle's functions, conversions and
// arithmetic are the engine's own functions registered on each connection
// (SqlFunctions.h), the names "SCHEMA.NAME" of one file, binds ?n.

#include <QSet>
#include <functional>

#include "platform/engine/OraValue.h"
#include "platform/engine/Routines.h"
#include "platform/engine/SqlFunctions.h"
#include "platform/engine/SqlWriter.h"

namespace engine {
namespace sqlite_dialect {

using namespace sql;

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

// The operands one ora_arith call takes (SQLite's limit is 127 arguments).
constexpr int kArithmeticOperands = 100;

class Writer final : public SqlWriter {
 public:
  using SqlWriter::SqlWriter;

 private:
  QString placeholder(int n) override { return u'?' + QString::number(n); }
  QString text(const QString& s) override { return literal(s); }
  QString number(const Expr& e) override {
    // 2f is the float nearest to 2, held as a double.
    if (e.binary == kBinaryFloat) return QString::number(double(float(e.text.toDouble())), 'g', 17);
    return e.text;
  }
  QString dateLiteral(const Expr& e) override { return literal(ora::Iso(ora::ParseDateLiteral(e.text))); }
  QString sysdate() override { return QStringLiteral("ora_sysdate()"); }
  QString user() override { return QStringLiteral("ora_user()"); }
  QString rowid() override { return QStringLiteral("ROWID"); }
  QString boolean(bool value) override { return value ? QStringLiteral("1") : QStringLiteral("0"); }
  QString sequence(const QString& op, const QString& key) override {
    return QStringLiteral("ora_%1(%2)").arg(op.toLower(), literal(key));
  }
  QString tableSql(const TableInfo& t) override { return (t.temp ? QStringLiteral("temp.") : QString()) + Quote(t.key); }
  QString limitSql(const QStringList& pairs) override {
    return QStringLiteral("ora_rownum_limit(%1)").arg(pairs.join(QStringLiteral(", ")));
  }
  QString limitBound(const Expr& e, Scope& scope) override { return expr(e, scope); }
  QString routineCall(int id, const RoutineDef& def, const Expr& e, Scope& scope) override;
  QString tableFunctionCall(int id, const RoutineDef& def, const Expr& f, Scope& scope) override;
  QString function(const Expr& e, Scope& scope) override;
  QString arithmetic(const Expr& e, Scope& scope) override;
  void appendArithmetic(const Expr& e, Scope& scope, QString& program, QStringList& operands, int& room, int reserve);
  // The operands of an arithmetic tree, counted up to most + 1.
  static int arithmeticOperands(const Expr& e, int most) {
    if (!isArithmetic(e)) return 1;
    int n = arithmeticOperands(*e.args[0], most);
    if (e.args.size() > 1 && n <= most) n += arithmeticOperands(*e.args[1], most - n);
    return n;
  }
  QString concatenation(const Expr& e, Scope& scope) override {
    std::vector<const Expr*> operands;
    concatOperands(e, operands);
    QStringList parts;
    for (const Expr* x : operands) parts << expr(*x, scope);
    return QStringLiteral("ora_concat(%1)").arg(parts.join(QStringLiteral(", ")));
  }
  QString power(const Expr& e, Scope& scope) override {
    return QStringLiteral("power(%1, %2)").arg(expr(*e.args[0], scope), expr(*e.args[1], scope));
  }
  QString cast(const Expr& e, Scope& scope) override {
    return QStringLiteral("ora_cast(%1, %2)").arg(expr(*e.args[0], scope), literal(e.text));
  }
  QString extract(const Expr& e, Scope& scope) override {
    return QStringLiteral("ora_extract(%1, %2)").arg(literal(e.text.toUpper()), expr(*e.args[0], scope));
  }
  QString trim(const Expr& e, Scope& scope) override {
    if (e.args.size() == 1) {
      QString fn = e.text == u"LEADING" ? QStringLiteral("ltrim") : e.text == u"TRAILING" ? QStringLiteral("rtrim") : QStringLiteral("trim");
      return fn + u'(' + expr(*e.args[0], scope) + u')';
    }
    return QStringLiteral("ora_trim(%1, %2, %3)").arg(literal(e.text), expr(*e.args[0], scope), expr(*e.args[1], scope));
  }
  QString inputConversion(const ColumnInfo* col, const Expr& value, Scope& scope) override;
};

QString Writer::routineCall(int id, const RoutineDef& def, const Expr& e, Scope& scope) {
  std::vector<size_t> mapped = def.MapArguments(e.argNames, e.args.size(), 6553);
  // Parameters left out take their defaults in the routine call.
  QStringList list{QString::number(id)};
  for (size_t k = 0; k < def.params.size(); ++k) list << QStringLiteral("NULL");
  for (size_t i = 0; i < e.args.size(); ++i) list[int(mapped[i] + 1)] = expr(*e.args[i], scope);
  out_.callsRoutines = true;
  if (out_.target.isEmpty()) out_.target = def.name;
  return QStringLiteral("ora_call(%1)").arg(list.join(QStringLiteral(", ")));
}

QString Writer::tableFunctionCall(int id, const RoutineDef& def, const Expr& f, Scope& scope) {
  std::vector<size_t> mapped = def.MapArguments(f.argNames, f.args.size(), 6553);
  // Parameters left out take their defaults in the call, as a function's do.
  QStringList args;
  for (size_t k = 0; k < def.params.size(); ++k) args << QStringLiteral("NULL");
  for (size_t i = 0; i < f.args.size(); ++i) args[int(mapped[i])] = expr(*f.args[i], scope);
  if (std::find(out_.tableFunctions.begin(), out_.tableFunctions.end(), id) == out_.tableFunctions.end())
    out_.tableFunctions.push_back(id);
  return Quote(ora::TableFunctionModule(id)) + u'(' + args.join(QStringLiteral(", ")) + u')';
}

QString Writer::function(const Expr& e, Scope& scope) {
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
      const QString subject = precedence(*e.args[0]) > 4 ? a[0] : u'(' + a[0] + u')';
      QString out = QStringLiteral("CASE");
      size_t i = 1;
      for (; i + 1 < size_t(a.size()); i += 2) {
        const QString search = precedence(*e.args[i]) > 4 ? a[int(i)] : u'(' + a[int(i)] + u')';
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
  }
  return {};
}

// Arithmetic is the dialect's own: SQLite's operators turn an integer overflow
// into an inexact real and let infinities through. One operator goes as its
// call (ora_add, ...); a tree of them as one ora_arith call, which takes the
// operators in postfix order ('v' the next operand, 'n' a negation) and the
// operands, so that nesting the arithmetic nests no calls. An operation with
// a BINARY_DOUBLE or BINARY_FLOAT operand computes in binary floating point.
QString Writer::arithmetic(const Expr& e, Scope& scope) {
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
void Writer::appendArithmetic(const Expr& e, Scope& scope, QString& program, QStringList& operands, int& room,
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

QString Writer::inputConversion(const ColumnInfo* col, const Expr& value, Scope& scope) {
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

}  // namespace sqlite_dialect

std::unique_ptr<SqlWriter> SqliteWriter(Translator::Context ctx) {
  return std::make_unique<sqlite_dialect::Writer>(std::move(ctx));
}

}  // namespace engine
