// Random expressions, printed as Oracle SQL, run by the engine (parsed,
// translated, run by SQLite) and compared with their value worked out here.
// The printed texts hold what a translation must never let loose: minus signs
// next to negative numbers ("- -1"), literals with quotes, line breaks, "--",
// "/*", "*/", ";" and NUL, integers at the ends of the 64-bit range. A
// translation that SQLite reads as a comment, or a literal it reads as SQL,
// gives another value or an error.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <random>

#include "platform/engine/OraValue.h"
#include "support/ErpTestDatabase.h"

namespace {

using Int = std::int64_t;

// A generated expression: its Oracle text and its value (none: the engine
// must refuse it with ORA-01426).
struct Num {
  QString sql;
  std::optional<Int> value;
};
struct Text {
  QString sql;
  QString value;  // "" is NULL
};

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : rng_(seed) {}

  Num Number(int depth) {
    if (depth <= 0 || chance(3)) return literal();
    switch (pick(6)) {
      case 0: {
        Num a = Number(depth - 1);
        // A space or parentheses: "--" would start a comment in Oracle too.
        Num r{chance(2) ? QStringLiteral("- ") + a.sql : QStringLiteral("-(%1)").arg(a.sql), std::nullopt};
        if (a.value && *a.value != std::numeric_limits<Int>::min()) r.value = -*a.value;
        return r;
      }
      case 1:
      case 2:
      case 3: {
        static const char* ops[] = {"+", "-", "*"};
        const char* op = ops[pick(3)];
        Num a = Number(depth - 1), b = Number(depth - 1);
        Num r{QStringLiteral("(%1 %2 %3)").arg(a.sql, QLatin1String(op), b.sql), std::nullopt};
        if (a.value && b.value) {
          __int128 x = *a.value, y = *b.value;
          __int128 v = *op == '+' ? x + y : *op == '-' ? x - y : x * y;
          if (v >= std::numeric_limits<Int>::min() && v <= std::numeric_limits<Int>::max()) r.value = Int(v);
        }
        return r;
      }
      case 4: {
        Num a = Number(depth - 1);
        Num r{QStringLiteral("ABS(%1)").arg(a.sql), std::nullopt};
        if (a.value && *a.value != std::numeric_limits<Int>::min()) r.value = *a.value < 0 ? -*a.value : *a.value;
        return r;
      }
      default: {
        Num a = Number(depth - 1), b = Number(depth - 1);
        Num r{QStringLiteral("MOD(%1, %2)").arg(a.sql, b.sql), std::nullopt};
        if (a.value && b.value) r.value = *b.value == 0 ? *a.value : *b.value == -1 ? 0 : *a.value % *b.value;
        return r;
      }
    }
  }

  Text String(int depth) {
    if (depth <= 0 || chance(3)) return textLiteral();
    if (chance(2)) {
      Text a = String(depth - 1), b = String(depth - 1);
      return {a.sql + QStringLiteral(" || ") + b.sql, a.value + b.value};
    }
    Num x = Number(1), y = Number(1);
    Text a = String(depth - 1), b = String(depth - 1);
    Text r{QStringLiteral("CASE WHEN %1 < %2 THEN %3 ELSE %4 END").arg(x.sql, y.sql, a.sql, b.sql), {}};
    // Only cases whose condition can be worked out are asked for.
    if (!x.value || !y.value) return a;
    r.value = *x.value < *y.value ? a.value : b.value;
    return r;
  }

 private:
  bool chance(int oneIn) { return pick(oneIn) == 0; }
  int pick(int n) { return int(rng_() % std::uint64_t(n)); }

  Num literal() {
    static const Int edges[] = {0,
                                1,
                                2,
                                9,
                                10,
                                2147483647,
                                2147483648LL,
                                4294967297LL,
                                3037000499LL,
                                9007199254740992LL,
                                9007199254740993LL,
                                std::numeric_limits<Int>::max() - 1,
                                std::numeric_limits<Int>::max()};
    Int v = chance(2) ? edges[pick(int(std::size(edges)))] : Int(rng_() % 1000);
    if (chance(2)) v = v == std::numeric_limits<Int>::max() && chance(2) ? std::numeric_limits<Int>::min() : -v;
    return {QString::number(v), v};
  }

  Text textLiteral() {
    static const char16_t* pieces[] = {u"a", u"Z", u" ", u"'", u"''", u"--", u"/*", u"*/", u";", u"\n", u"\r\n",
                                       u":x", u"?1", u"\\", u"\"", u"ção", u"%", u"_", u"-", u"/"};
    QString value;
    int n = pick(6);
    for (int i = 0; i < n; ++i) value += QString::fromUtf16(pieces[pick(int(std::size(pieces)))]);
    if (chance(8)) value += QChar(0);
    QString quoted = value;
    quoted.replace(u'\'', QLatin1String("''"));
    return {u'\'' + quoted + u'\'', value};
  }

  std::mt19937_64 rng_;
};

}  // namespace

TEST(ExpressionProperty, PrintedParsedTranslatedAndRunTheyKeepTheirValue) {
  testsupport::ErpTestDatabase erp;
  Generator gen(20240315);
  const engine::NlsSettings nls;
  for (int i = 0; i < 3000; ++i) {
    Num n = gen.Number(4);
    Text t = gen.String(3);
    const QString sql = QStringLiteral("SELECT %1 A, %2 B, 'fim' C FROM DUAL").arg(n.sql, t.sql);
    QString got, want;
    try {
      engine::Result r = erp.session->Execute(sql);
      got = r.rows.size() == 1 && r.rows[0].size() == 3
                ? engine::ora::ToText(r.rows[0][0], nls) + u'|' + engine::ora::ToText(r.rows[0][1], nls) + u'|' +
                      engine::ora::ToText(r.rows[0][2], nls)
                : QStringLiteral("%1 rows").arg(r.rows.size());
    } catch (const Exception& e) {
      got = e.Message().left(9);
    }
    want = n.value ? QString::number(*n.value) + u'|' + t.value + QStringLiteral("|fim") : QStringLiteral("ORA-01426");
    ASSERT_EQ(got.toStdString(), want.toStdString()) << "case " << i << ": " << sql.toStdString();
  }
}
