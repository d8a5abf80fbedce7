/*
 * Turns the tokens of one Oracle SQL statement into a tree: a Stmt with its Select blocks, table
 * references and Expr nodes. ParseSql tokenizes the text and runs ParseStatement, which looks at
 * the first word and hands over to one method per statement kind; these call ParseQuery and
 * ParseExpr for the parts. The methods share a single cursor, pos_, over toks_, moved by Next and
 * read ahead by Peek. Expressions go down a ladder of methods from OR to a single operand, one
 * rung per precedence level. Errors leave as OracleError with Oracle's own numbers, so a failed
 * parse returns no partial tree.
 */
#include <QSet>
#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/OraValue.h"
#include "platform/engine/SqlAst.h"

namespace engine::sql {

namespace {
// Oracle's passwords are case-sensitive: an unquoted one is taken as written.
QString PasswordText(const Token& t) { return t.type == Tok::Ident && !t.written.isEmpty() ? t.written : t.text; }

// The node takes its position from the token; the caller then fills in text, args or query as the
// kind requires.
ExprP make(EK k, const Token& at) {
  auto e = std::make_shared<Expr>();
  e->kind = k;
  e->line = at.line;
  e->col = at.col;
  return e;
}
// Operator chains are built in loops, not by recursion, so Nest does not count them. The depth
// kept here bounds them instead: in a + b + c the node for a + b is one deeper than its deeper
// operand, and the whole one deeper again. Without the limit a very long chain would give a tree
// too deep to walk recursively.
ExprP binary(const QString& op, ExprP a, ExprP b) {
  auto e = std::make_shared<Expr>();
  e->kind = EK::Binary;
  e->text = op;
  // The operator's node starts where its left operand starts, not at the operator sign.
  e->line = a->line;
  e->col = a->col;
  e->depth = std::max(a->depth, b->depth) + 1;
  if (e->depth > kMaxOperatorDepth)
    throw OracleError(3001, QStringLiteral("unimplemented feature: expressions nested deeper than %1 levels").arg(kMaxOperatorDepth));
  e->args = {std::move(a), std::move(b)};
  return e;
}
}  // namespace

// Guards the recursive methods against running out of stack: a Nest lives as long as the call that
// declares it.
Parser::Nest::Nest(Parser& parser) : p(parser) {
  if (++p.nesting_ > kMaxNesting) {
    // C++ runs no destructor for an object whose constructor throws, so the count has to be taken
    // back here before the error leaves.
    --p.nesting_;
    throw OracleError(3001, QStringLiteral("unimplemented feature: nesting deeper than %1 levels").arg(kMaxNesting));
  }
}

// The other methods rely on a closing token being present: Peek returns toks_.back() past the end,
// which needs a list that is not empty. An empty input therefore gets one token too.
Parser::Parser(std::vector<Token> tokens) : toks_(std::move(tokens)) {
  if (toks_.empty() || toks_.back().type != Tok::End) toks_.push_back(Token{});
}

// Looking beyond the end yields the last token again, so callers may test Peek(1) without checking
// how many tokens are left.
const Token& Parser::Peek(int ahead) const {
  int p = pos_ + ahead;
  if (p >= int(toks_.size())) return toks_.back();
  return toks_[p];
}
// The cursor stops on the last token, and further calls return it again. A loop that skips tokens
// must therefore test AtEnd itself, or it would not finish. The reference stays valid after the
// cursor moves, because nothing here changes toks_ after construction; many methods use a token
// after stepping past it.
const Token& Parser::Next() {
  const Token& t = Peek();
  if (pos_ < int(toks_.size()) - 1) ++pos_;
  return t;
}
// Consumes the word only on a match and otherwise leaves the cursor alone, so optional words can
// be tried one after another without backtracking.
bool Parser::Accept(const char* word) {
  if (Peek().Is(word)) {
    Next();
    return true;
  }
  return false;
}
bool Parser::AcceptOp(const char* op) {
  if (Peek().IsOp(op)) {
    Next();
    return true;
  }
  return false;
}
// Throws and does not come back, which is why methods with a result can end on it without a
// return.
void Parser::Fail(int code, const QString& text) const { throw OracleError(code, text); }
// ParseStatement calls this for tokens left over after a complete statement. The message quotes
// the token, so it must not be reached with part of a password still unread.
void Parser::Unexpected() const {
  const Token& t = Peek();
  if (t.type == Tok::End) Fail(921, QStringLiteral("unexpected end of SQL command"));
  Fail(933, QStringLiteral("SQL command not properly ended (at line %1, column %2: \"%3\")")
                .arg(t.line)
                .arg(t.col)
                .arg(t.text));
}
// Running out of input is told apart from a wrong word: 921 for the first, 905 with the position
// for the second.
void Parser::Expect(const char* word) {
  if (!Accept(word)) {
    if (Peek().type == Tok::End) Fail(921, QStringLiteral("unexpected end of SQL command"));
    Fail(905, QStringLiteral("missing keyword %1 (at line %2, column %3)").arg(QLatin1String(word)).arg(Peek().line).arg(Peek().col));
  }
}
// Parentheses and the comma have their own Oracle errors and are tested before the end of input,
// so a statement cut off before its closing parenthesis reports 907, not 921.
void Parser::ExpectOp(const char* op) {
  if (AcceptOp(op)) return;
  if (QLatin1String(op) == QLatin1String(")")) Fail(907, QStringLiteral("missing right parenthesis"));
  if (QLatin1String(op) == QLatin1String("(")) Fail(906, QStringLiteral("missing left parenthesis"));
  if (QLatin1String(op) == QLatin1String(",")) Fail(917, QStringLiteral("missing comma"));
  if (Peek().type == Tok::End) Fail(921, QStringLiteral("unexpected end of SQL command"));
  Fail(933, QStringLiteral("SQL command not properly ended (expected \"%1\" at line %2, column %3)")
                .arg(QLatin1String(op))
                .arg(Peek().line)
                .arg(Peek().col));
}
// Reserved words are not refused here: an identifier token passes whatever its text. Where a
// keyword could follow instead of a name, the caller has to test IsReserved first.
QString Parser::ExpectName() {
  const Token& t = Peek();
  if (t.type == Tok::Ident || t.type == Tok::QIdent) {
    Next();
    return t.text;
  }
  if (t.type == Tok::End) Fail(921, QStringLiteral("unexpected end of SQL command"));
  Fail(904, QStringLiteral("invalid identifier (at line %1, column %2)").arg(t.line).arg(t.col));
}
// A dot is consumed only when a name follows it. With A.B.C the result is three parts; with A.* it
// is just A, and the dot stays for the caller.
QStringList Parser::ParseDottedName() {
  QStringList parts{ExpectName()};
  while (Peek().IsOp(".") && (Peek(1).type == Tok::Ident || Peek(1).type == Tok::QIdent)) {
    Next();
    parts << Next().text;
  }
  return parts;
}
bool Parser::AtEnd() const { return Peek().type == Tok::End; }

// Lists the words that cannot be a bare alias or start an operand. Without it the FROM in SELECT a
// FROM t would be read as the alias of a. The comparison is exact, so the word must come in upper
// case.
bool Parser::IsReserved(const QString& w) {
  static const QSet<QString> words = {
      QStringLiteral("FROM"),     QStringLiteral("WHERE"),   QStringLiteral("GROUP"),  QStringLiteral("HAVING"),
      QStringLiteral("ORDER"),    QStringLiteral("UNION"),   QStringLiteral("MINUS"),  QStringLiteral("INTERSECT"),
      QStringLiteral("INTO"),     QStringLiteral("CONNECT"), QStringLiteral("START"),  QStringLiteral("FOR"),
      QStringLiteral("AND"),      QStringLiteral("OR"),      QStringLiteral("NOT"),    QStringLiteral("ON"),
      QStringLiteral("JOIN"),     QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),  QStringLiteral("INNER"),
      QStringLiteral("FULL"),     QStringLiteral("CROSS"),   QStringLiteral("NATURAL"), QStringLiteral("USING"),
      QStringLiteral("SELECT"),   QStringLiteral("SET"),     QStringLiteral("VALUES"), QStringLiteral("AS"),
      QStringLiteral("IS"),       QStringLiteral("IN"),      QStringLiteral("LIKE"),   QStringLiteral("BETWEEN"),
      QStringLiteral("THEN"),     QStringLiteral("ELSE"),    QStringLiteral("END"),    QStringLiteral("WHEN"),
      QStringLiteral("RETURNING"), QStringLiteral("RETURN"), QStringLiteral("LOOP"),   QStringLiteral("BULK"),
      QStringLiteral("FETCH"),    QStringLiteral("WITH"),    QStringLiteral("DISTINCT"), QStringLiteral("ALL"),
      QStringLiteral("OUTER"),    QStringLiteral("OFFSET"),  QStringLiteral("BY"),     QStringLiteral("ESCAPE"),
      QStringLiteral("NULLS"),    QStringLiteral("ASC"),     QStringLiteral("DESC"),   QStringLiteral("OVER"),
      QStringLiteral("KEEP"),     QStringLiteral("WITHIN"),  QStringLiteral("PRIOR"),  QStringLiteral("CASE"),
      QStringLiteral("EXCEPTION"), QStringLiteral("BEGIN"),  QStringLiteral("DECLARE"), QStringLiteral("LIMIT"),
  };
  return words.contains(w);
}

// ---------------------------------------------------------------- expressions

ExprP Parser::ParseExpr() { return parseOr(); }

// Lowest rung of the precedence ladder: OR, AND, NOT, comparisons, additive, multiplicative, sign,
// operand. Each rung reads its operands from the next one, so a = 1 OR b = 2 AND c = 3 becomes OR
// over a = 1 and the AND. The loops make equal operators group from the left.
ExprP Parser::parseOr() {
  ExprP e = parseAnd();
  while (Peek().Is("OR")) {
    Next();
    e = binary(QStringLiteral("OR"), e, parseAnd());
  }
  return e;
}
ExprP Parser::parseAnd() {
  ExprP e = parseNot();
  while (Peek().Is("AND")) {
    Next();
    e = binary(QStringLiteral("AND"), e, parseNot());
  }
  return e;
}
// NOT binds more loosely than a comparison, so NOT a = 1 negates the whole test. It calls itself
// for NOT NOT x, hence the Nest.
ExprP Parser::parseNot() {
  if (Peek().Is("NOT")) {
    Nest nest(*this);
    const Token& t = Next();
    ExprP e = make(EK::Unary, t);
    e->text = QStringLiteral("NOT");
    e->args = {parseNot()};
    return e;
  }
  return parseComparison();
}

// Reads an operand and then folds each following comparison or predicate around it. The loop runs
// again after every match, with the finished node as the new left side, and ends when nothing
// fits.
ExprP Parser::parseComparison() {
  ExprP left = parseAdditive();
  for (;;) {
    const Token& t = Peek();
    if (t.type == Tok::Op && (t.text == u"=" || t.text == u"<>" || t.text == u"<" || t.text == u">" ||
                              t.text == u"<=" || t.text == u">=")) {
      QString op = Next().text;
      // = ANY / ALL (subquery) are not in this dialect's use.
      left = binary(op, left, parseAdditive());
      continue;
    }
    bool negated = false;
    // NOT may open NOT LIKE, NOT BETWEEN or NOT IN, or belong to someone else, so the place before
    // it is remembered. In a column's DEFAULT 0 NOT NULL the NOT is read here, NULL fits none of
    // the three, and the cursor goes back so that the column attributes see NOT NULL.
    int save = pos_;
    if (t.Is("NOT")) {
      Next();
      negated = true;
    }
    const Token& k = Peek();
    // IS carries its own NOT behind it, so a NOT read in front rules this branch out.
    if (k.Is("IS") && !negated) {
      Next();
      bool isNot = Accept("NOT");
      Expect("NULL");
      ExprP e = make(EK::IsNull, k);
      e->negated = isNot;
      e->args = {left};
      left = e;
      continue;
    }
    if (k.Is("LIKE")) {
      Next();
      ExprP e = make(EK::Like, k);
      e->negated = negated;
      // The value is args[0] and the pattern args[1]; an ESCAPE character, when written, becomes
      // args[2].
      e->args = {left, parseAdditive()};
      if (Accept("ESCAPE")) e->args.push_back(parseAdditive());
      left = e;
      continue;
    }
    if (k.Is("BETWEEN")) {
      Next();
      ExprP e = make(EK::Between, k);
      e->negated = negated;
      // Both bounds are read below the AND level. In x BETWEEN 1 AND 5 AND y = 2 the low bound
      // stops at 1, the first AND is consumed here, the high bound stops at 5, and the second AND
      // is left for parseAnd.
      ExprP lo = parseAdditive();
      Expect("AND");
      ExprP hi = parseAdditive();
      e->args = {left, lo, hi};
      left = e;
      continue;
    }
    if (k.Is("IN")) {
      Next();
      ExprP e = make(EK::In, k);
      e->negated = negated;
      // The tested value is args[0] in both forms. A list follows it from args[1] on; a subquery
      // goes into query and leaves args with the one entry.
      e->args = {left};
      ExpectOp("(");
      if (Peek().Is("SELECT") || Peek().Is("WITH")) {
        e->query = ParseQuery();
        ExpectOp(")");
      } else {
        // ParseArgs takes the closing parenthesis itself, unlike ParseQuery, which leaves it to
        // ExpectOp above.
        auto list = ParseArgs(nullptr);
        for (auto& a : list) e->args.push_back(a);
      }
      left = e;
      continue;
    }
    // Gives back a NOT that opened no predicate. Without one, save equals pos_ and nothing
    // changes.
    pos_ = save;
    return left;
  }
}

// Concatenation shares the level of plus and minus and groups from the left with them: a || b + c
// is (a || b) + c.
ExprP Parser::parseAdditive() {
  ExprP e = parseMultiplicative();
  for (;;) {
    const Token& t = Peek();
    if (t.type == Tok::Op && (t.text == u"+" || t.text == u"-" || t.text == u"||")) {
      QString op = Next().text;
      e = binary(op, e, parseMultiplicative());
      continue;
    }
    return e;
  }
}
ExprP Parser::parseMultiplicative() {
  ExprP e = parseUnary();
  for (;;) {
    const Token& t = Peek();
    if (t.type == Tok::Op && (t.text == u"*" || t.text == u"/" || t.text == u"**")) {
      QString op = Next().text;
      e = binary(op, e, parseUnary());
      continue;
    }
    return e;
  }
}
// Reads a signed operand. A plus leaves no trace in the tree, and a minus before a number is
// folded into the literal.
ExprP Parser::parseUnary() {
  const Token& t = Peek();
  if (t.type == Tok::Op && (t.text == u"-" || t.text == u"+")) {
    Nest nest(*this);
    Next();
    ExprP inner = parseUnary();
    if (t.text == u"+") return inner;
    // The sign goes into the text once: -5 becomes the number -5. For - -5 the inner text already
    // has its minus, so a Unary node is put around it; a second prefix would give --5, which SQL
    // reads as a comment.
    if (inner->kind == EK::Number && !inner->text.startsWith(u'-')) {
      inner->text.prepend(u'-');
      return inner;
    }
    ExprP e = make(EK::Unary, t);
    e->text = QStringLiteral("-");
    e->args = {inner};
    return e;
  }
  // PRIOR belongs to hierarchical queries, so it gets the same refusal as START WITH and CONNECT
  // BY in parseSelectCore.
  if (t.Is("PRIOR")) Fail(1788, QStringLiteral("CONNECT BY clause is not supported by this server"));
  return parsePrimary();
}

// Starts after the opening parenthesis and consumes the closing one, so callers must not expect it
// again. When names is given it grows in step with args: f(1, p => 2) yields two entries, the
// first empty for the positional argument.
std::vector<ExprP> Parser::ParseArgs(QStringList* names) {
  std::vector<ExprP> args;
  if (AcceptOp(")")) return args;
  for (;;) {
    QString name;
    if ((Peek().type == Tok::Ident || Peek().type == Tok::QIdent) && Peek(1).IsOp("=>")) {
      name = Next().text;
      Next();
    }
    args.push_back(ParseExpr());
    if (names) names->push_back(name);
    if (AcceptOp(",")) continue;
    ExpectOp(")");
    return args;
  }
}

// Reads one operand, with no operators around it. Nested parentheses, calls and subqueries pass
// through here at each level, so this Nest is what bounds them.
ExprP Parser::parsePrimary() {
  Nest nest(*this);
  const Token& t = Peek();
  switch (t.type) {
    case Tok::Number: {
      Next();
      ExprP e = make(EK::Number, t);
      e->text = t.text;
      const QChar last = t.text.back().toUpper();
      if (last == u'D' || last == u'F') {
        e->binary = last == u'D' ? kBinaryDouble : kBinaryFloat;
        e->text.chop(1);
      }
      CheckNumberLiteral(e->text);
      return e;
    }
    case Tok::String: {
      Next();
      // Oracle: the empty string is NULL.
      ExprP e = make(t.text.isEmpty() ? EK::Null : EK::String, t);
      e->text = t.text;
      return e;
    }
    case Tok::Bind: {
      Next();
      ExprP e = make(EK::Bind, t);
      e->text = t.text;
      return e;
    }
    case Tok::Op:
      if (t.text == u"(") {
        Next();
        // An opening parenthesis can begin a subquery, a list or a grouped expression. Only SELECT
        // or WITH marks the first; the other two are told apart by what follows the first
        // expression.
        if (Peek().Is("SELECT") || Peek().Is("WITH")) {
          ExprP e = make(EK::Subquery, t);
          e->query = ParseQuery();
          ExpectOp(")");
          return e;
        }
        ExprP first = ParseExpr();
        // A comma makes it a list: for (1, 2, 3) the 1 is already read, and ParseArgs adds 2 and 3
        // and takes the closing parenthesis.
        if (AcceptOp(",")) {
          ExprP e = make(EK::List, t);
          e->args.push_back(first);
          auto rest = ParseArgs(nullptr);
          for (auto& a : rest) e->args.push_back(a);
          return e;
        }
        ExpectOp(")");
        // Keep the grouping: a parenthesised operand stays one operand.
        if (first->kind == EK::Binary) first->text = first->text;  // precedence is in the tree
        return first;
      }
      // A star is met here only where an operand should start, as in SELECT *. In a * b
      // parseMultiplicative has taken it, and in COUNT(*) parseNameOrCall has.
      if (t.text == u"*") {
        Next();
        return make(EK::Star, t);
      }
      break;
    case Tok::QIdent:
      return parseNameOrCall();
    case Tok::Ident: {
      if (t.Is("NULL")) {
        Next();
        return make(EK::Null, t);
      }
      if (t.Is("CASE")) return parseCase();
      // The words handled from here on are special only with the right token behind them.
      // Otherwise they fall through to parseNameOrCall, so a column may be called DATE or TRIM.
      if (t.Is("EXISTS") && Peek(1).IsOp("(")) {
        Next();
        Next();
        ExprP e = make(EK::Exists, t);
        e->query = ParseQuery();
        ExpectOp(")");
        return e;
      }
      if ((t.Is("DATE") || t.Is("TIMESTAMP")) && Peek(1).type == Tok::String) {
        Next();
        ExprP e = make(EK::DateLit, t);
        // The string after the word is kept as written; it is not checked as a date here. DATE and
        // TIMESTAMP produce the same kind of node.
        e->text = Next().text;
        return e;
      }
      if (t.Is("CAST") && Peek(1).IsOp("(")) {
        Next();
        Next();
        ExprP e = make(EK::Cast, t);
        e->args = {ParseExpr()};
        Expect("AS");
        // The target type travels as normalized text in the node, and the value is args[0].
        e->text = ParseTypeName();
        ExpectOp(")");
        return e;
      }
      if (t.Is("EXTRACT") && Peek(1).IsOp("(")) {
        Next();
        Next();
        ExprP e = make(EK::Extract, t);
        // The field name, such as YEAR, goes into text; the expression it is taken from is
        // args[0].
        e->text = ExpectName();
        Expect("FROM");
        e->args = {ParseExpr()};
        ExpectOp(")");
        return e;
      }
      if (t.Is("TRIM") && Peek(1).IsOp("(")) {
        Next();
        Next();
        ExprP e = make(EK::Trim, t);
        // BOTH is the side when none is written. TRIM(x) gives one argument, TRIM(LEADING FROM x)
        // also one, and TRIM(LEADING '0' FROM x) two: the characters to cut, then the source.
        e->text = QStringLiteral("BOTH");
        bool sideGiven = false;
        if (Peek().Is("LEADING") || Peek().Is("TRAILING") || Peek().Is("BOTH")) {
          e->text = Next().text;
          sideGiven = true;
        }
        if (sideGiven && Accept("FROM")) {
          e->args = {ParseExpr()};
        } else {
          // Whether this expression is the source or the characters to cut is known only once FROM
          // does or does not follow.
          ExprP first = ParseExpr();
          if (Accept("FROM")) {
            e->args = {first, ParseExpr()};
          } else {
            e->args = {first};
          }
        }
        ExpectOp(")");
        return e;
      }
      // LEFT and RIGHT are reserved for joins but may also start a name or call here. The other
      // reserved words end in missing expression, as for SELECT FROM t.
      if (IsReserved(t.text) && !t.Is("LEFT") && !t.Is("RIGHT")) break;
      return parseNameOrCall();
    }
    default:
      break;
  }
  if (t.type == Tok::End) Fail(936, QStringLiteral("missing expression"));
  Fail(936, QStringLiteral("missing expression (at line %1, column %2: \"%3\")").arg(t.line).arg(t.col).arg(t.text));
}

// The caller has seen CASE, so the first token is taken unchecked. An expression before the first
// WHEN becomes the subject; in CASE WHEN a = 1 THEN ... the subject stays unset, and that is how
// the two forms are told apart.
ExprP Parser::parseCase() {
  const Token& t = Next();
  ExprP e = make(EK::Case, t);
  if (!Peek().Is("WHEN")) e->subject = ParseExpr();
  while (Accept("WHEN")) {
    ExprP w = ParseExpr();
    Expect("THEN");
    e->whens.emplace_back(w, ParseExpr());
  }
  // Refuses CASE ELSE 1 END, so a finished Case node has at least one branch.
  if (e->whens.empty()) Fail(905, QStringLiteral("missing keyword WHEN"));
  if (Accept("ELSE")) e->elseExpr = ParseExpr();
  Expect("END");
  return e;
}

// Reads a dotted name and decides from the next token what it is: a qualified star, a column with
// the outer join mark, a call or a plain name. Callers have checked that the first token is a
// name.
ExprP Parser::parseNameOrCall() {
  const Token& first = Peek();
  ExprP e = make(EK::Name, first);
  for (;;) {
    const Token& t = Next();
    e->parts << t.text;
    // Runs in step with parts, so it is known for each part whether it was written in quotes.
    e->quoted.push_back(t.type == Tok::QIdent);
    if (Peek().IsOp(".")) {
      if (Peek(1).IsOp("*")) {
        Next();
        Next();
        // T.* becomes a Star node whose parts hold the qualifier, here T; a bare star has none.
        ExprP s = make(EK::Star, first);
        s->parts = e->parts;
        return s;
      }
      if (Peek(1).type == Tok::Ident || Peek(1).type == Tok::QIdent) {
        Next();
        continue;
      }
    }
    break;
  }
  if (Peek().type == Tok::OuterJoin) {
    Next();
    e->outer = true;
    return e;
  }
  if (Peek().IsOp("(")) {
    Next();
    // The name node itself turns into the call: its parts stay as the function's name, including a
    // package in front.
    e->kind = EK::Func;
    if (Peek().IsOp("*")) {
      Next();
      ExpectOp(")");
      e->star = true;
    } else {
      // ALL is the default for aggregates, so it is read and dropped, while DISTINCT is recorded.
      if (Accept("DISTINCT")) e->distinct = true;
      else Accept("ALL");
      e->args = ParseArgs(&e->argNames);
    }
    if (Peek().Is("KEEP") || Peek().Is("WITHIN"))
      Fail(3001, QStringLiteral("unimplemented feature: %1 clause of aggregate functions").arg(Peek().text));
    if (Peek().Is("OVER")) parseOver(*e);
  }
  return e;
}

// The caller has only peeked at OVER, so the first step skips it. Partition, order and frame may
// each be missing, which makes OVER () valid.
void Parser::parseOver(Expr& f) {
  Next();
  ExpectOp("(");
  f.over = std::make_shared<Over>();
  if (Accept("PARTITION")) {
    Expect("BY");
    for (;;) {
      f.over->partition.push_back(ParseExpr());
      if (!AcceptOp(",")) break;
    }
  }
  if (Peek().Is("ORDER")) {
    Next();
    Expect("BY");
    f.over->order = parseOrderBy();
  }
  if (Peek().Is("ROWS") || Peek().Is("RANGE")) f.over->frame = parseFrame();
  ExpectOp(")");
}

// ROWS|RANGE [BETWEEN] bound [AND bound], rebuilt from its words so that
// nothing but the frame grammar reaches the translation.
QString Parser::parseFrame() {
  QStringList words{Next().text};
  auto bound = [&] {
    if (Accept("UNBOUNDED")) {
      if (!Peek().Is("PRECEDING") && !Peek().Is("FOLLOWING")) Fail(905, QStringLiteral("missing keyword PRECEDING or FOLLOWING"));
      words << QStringLiteral("UNBOUNDED") << Next().text;
    } else if (Accept("CURRENT")) {
      Expect("ROW");
      words << QStringLiteral("CURRENT ROW");
    } else {
      // A whole number means digits and nothing else, so 1.5, 1e3 and 2d are refused although the
      // tokenizer calls them numbers. That keeps the rebuilt text to known words and digits.
      const Token& n = Peek();
      bool digits = n.type == Tok::Number && !n.text.isEmpty();
      for (QChar c : n.text) digits = digits && c >= u'0' && c <= u'9';
      if (!digits) Fail(936, QStringLiteral("missing expression (a window frame bound is a whole number of rows)"));
      Next();
      if (!Peek().Is("PRECEDING") && !Peek().Is("FOLLOWING")) Fail(905, QStringLiteral("missing keyword PRECEDING or FOLLOWING"));
      words << n.text << Next().text;
    }
  };
  if (Accept("BETWEEN")) {
    words << QStringLiteral("BETWEEN");
    bound();
    Expect("AND");
    words << QStringLiteral("AND");
    bound();
  } else {
    bound();
  }
  // ROWS BETWEEN 2 PRECEDING AND CURRENT ROW comes back as the same words with single spaces,
  // however it was spaced in the source.
  return words.join(u' ');
}

// The items keep their written order. In nulls, 1 stands for NULLS FIRST and 2 for NULLS LAST;
// without the clause the field keeps its default. ASC is read and dropped.
std::vector<OrderItem> Parser::parseOrderBy() {
  std::vector<OrderItem> items;
  for (;;) {
    OrderItem it;
    it.expr = ParseExpr();
    if (Accept("DESC")) it.desc = true;
    else Accept("ASC");
    if (Accept("NULLS")) {
      if (Accept("FIRST")) it.nulls = 1;
      else {
        Expect("LAST");
        it.nulls = 2;
      }
    }
    items.push_back(std::move(it));
    if (!AcceptOp(",")) break;
  }
  return items;
}

// Returns the type as normalized text and, when def is given, fills in the column's type fields
// too. NUMBER(10,2) gives precision 10 and scale 2; VARCHAR2(30 CHAR) gives the text VARCHAR2(30)
// and size 30.
QString Parser::ParseTypeName(ColumnDef* def) {
  // A type is a plain word: a quoted one could carry any text into the schema.
  if (Peek().type != Tok::Ident) {
    if (AtEnd()) Fail(921, QStringLiteral("unexpected end of SQL command"));
    Fail(902, QStringLiteral("invalid datatype"));
  }
  QString base = Next().text;
  if (base == u"DOUBLE" && Accept("PRECISION")) base = QStringLiteral("DOUBLE PRECISION");
  if ((base == u"LONG") && Accept("RAW")) base = QStringLiteral("LONG RAW");
  QString text = base;
  int a = 0, b = 0;
  bool has = false, hasScale = false;
  if (AcceptOp("(")) {
    has = true;
    // NUMBER(*,2) is the widest precision with a scale: the star counts as 38, Oracle's maximum
    // for NUMBER.
    if (AcceptOp("*")) a = 38;
    else {
      const Token& n = Next();
      if (n.type != Tok::Number) Fail(1727, QStringLiteral("numeric precision specifier is out of range"));
      a = n.text.toInt();
    }
    // The length unit is accepted but not recorded.
    if (Accept("BYTE") || Accept("CHAR")) {
    }
    if (AcceptOp(",")) {
      const Token& n = Next();
      if (n.type != Tok::Number) Fail(1728, QStringLiteral("numeric scale specifier is out of range"));
      b = n.text.toInt();
      hasScale = true;
    }
    ExpectOp(")");
    text += hasScale ? QStringLiteral("(%1,%2)").arg(a).arg(b) : QStringLiteral("(%1)").arg(a);
  }
  if (base == u"TIMESTAMP" && Accept("WITH")) {
    // The time zone words are checked and then left out of the returned text.
    Accept("LOCAL");
    Expect("TIME");
    Expect("ZONE");
  }
  if (def) {
    def->base = base;
    def->type = text;
    def->hasPrecision = has;
    // The first figure means different things: precision for the numeric types, length or size for
    // the others.
    if (base == u"NUMBER" || base == u"NUMERIC" || base == u"DECIMAL") {
      def->precision = a;
      def->scale = b;
    } else {
      def->size = a;
    }
  }
  return text;
}

// ---------------------------------------------------------------- queries

SelectP Parser::ParseQuery() {
  // Subqueries, WITH queries and parenthesised terms come back to this method, so it counts as a
  // nesting level of its own.
  Nest nest(*this);
  QStringList withNames;
  std::vector<SelectP> withQueries;
  if (Accept("WITH")) {
    for (;;) {
      // Names and queries are two lists in step: the name at index i belongs to the query at index
      // i.
      withNames << ExpectName();
      Expect("AS");
      ExpectOp("(");
      withQueries.push_back(ParseQuery());
      ExpectOp(")");
      if (!AcceptOp(",")) break;
    }
  }
  SelectP head = parseQueryTerm();
  head->withNames = withNames;
  head->withQueries = withQueries;
  for (;;) {
    QString op;
    if (Accept("UNION")) op = Accept("ALL") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
    else if (Accept("MINUS")) op = QStringLiteral("MINUS");
    else if (Accept("INTERSECT")) op = QStringLiteral("INTERSECT");
    else break;
    // Set operations form a flat list on the first block, in written order: A UNION B MINUS C
    // gives head A with UNION B and then MINUS C. INTERSECT gets no higher precedence.
    head->setOps.push_back({op, parseQueryTerm()});
  }
  if (Peek().Is("ORDER")) {
    Next();
    Expect("BY");
    // An ORDER BY after set operations belongs to the combined result, and so it is read after the
    // last term and not inside one.
    head->orderBy = parseOrderBy();
  }
  if (Peek().Is("FETCH") && (Peek(1).Is("FIRST") || Peek(1).Is("NEXT"))) {
    Next();
    Next();
    head->fetchFirst = ParseExpr();
    if (!Accept("ROWS")) Expect("ROW");
    Expect("ONLY");
  }
  if (Accept("FOR")) {
    Expect("UPDATE");
    head->forUpdate = true;
    if (Accept("OF")) {
      // The columns after OF are checked for syntax and not kept.
      for (;;) {
        ParseDottedName();
        if (!AcceptOp(",")) break;
      }
    }
    if (Accept("NOWAIT")) {
      // lockWait is 0 for NOWAIT and the number of seconds for WAIT n; with neither, it keeps its
      // default.
      head->lockWait = 0;
    } else if (Accept("WAIT")) {
      head->lockWait = std::max(0, Next().text.toInt());
    } else if (Accept("SKIP")) {
      Expect("LOCKED");
    }
  }
  return head;
}

SelectP Parser::parseQueryTerm() {
  if (Peek().IsOp("(") && (Peek(1).Is("SELECT") || Peek(1).Is("WITH"))) {
    Next();
    SelectP s = ParseQuery();
    ExpectOp(")");
    // A block with no set operations or ORDER BY of its own can stand as a term directly. In A
    // MINUS (B UNION C) the second term has a set operation, so it is wrapped as SELECT * FROM (B
    // UNION C) and remains one unit.
    if (s->setOps.empty() && s->orderBy.empty()) return s;
    // A parenthesised compound query becomes a derived table.
    auto outer = std::make_shared<Select>();
    SelectItem star;
    star.expr = std::make_shared<Expr>();
    star.expr->kind = EK::Star;
    outer->items.push_back(star);
    TableRef ref;
    ref.sub = s;
    outer->from.push_back(ref);
    return outer;
  }
  return parseSelectCore();
}

// Rebuilds text from the tokens from up to but not including to, in upper case and without spaces,
// the way Oracle names an unnamed column: nvl(a, 0) becomes NVL(A,0). Quoted identifiers keep
// their case, and quotes inside strings are doubled again.
QString Parser::derivedName(int from, int to) const {
  QString out;
  for (int i = from; i < to && i < int(toks_.size()); ++i) {
    const Token& t = toks_[i];
    switch (t.type) {
      case Tok::String:
        out += u'\'' + QString(t.text).replace(u'\'', QLatin1String("''")).toUpper() + u'\'';
        break;
      case Tok::QIdent:
        out += u'"' + t.text + u'"';
        break;
      case Tok::Bind:
        out += u':' + t.text;
        break;
      default:
        out += t.text.toUpper();
    }
  }
  return out;
}

// Reads one query block from SELECT to HAVING. ORDER BY, set operations and row limits are left to
// ParseQuery, because they may apply to several blocks.
SelectP Parser::parseSelectCore() {
  Expect("SELECT");
  auto s = std::make_shared<Select>();
  if (Accept("DISTINCT") || Accept("UNIQUE")) s->distinct = true;
  else Accept("ALL");
  for (;;) {
    SelectItem it;
    // Marks the tokens of the expression alone, before an alias is read, so that the derived name
    // does not include the alias.
    int from = pos_;
    it.expr = ParseExpr();
    int to = pos_;
    if (Accept("AS")) {
      // After AS a reserved word may serve as the alias. Without AS it may not, since the word
      // could just as well open the next clause.
      const Token& a = Next();
      if (a.type != Tok::Ident && a.type != Tok::QIdent) Fail(923, QStringLiteral("FROM keyword not found where expected"));
      it.alias = a.text;
      it.aliasQuoted = a.type == Tok::QIdent;
    } else if (Peek().type == Tok::QIdent || (Peek().type == Tok::Ident && !IsReserved(Peek().text))) {
      const Token& a = Next();
      it.alias = a.text;
      it.aliasQuoted = a.type == Tok::QIdent;
    }
    // A plain or qualified column is named by its last part, T.COL by COL; anything else is named
    // by its rebuilt text.
    if (it.expr->kind == EK::Name) it.derived = it.expr->parts.back();
    else it.derived = derivedName(from, to);
    s->items.push_back(std::move(it));
    if (!AcceptOp(",")) break;
  }
  if (Peek().Is("BULK")) {
    Next();
    Expect("COLLECT");
    s->bulkCollect = true;
  }
  if (Accept("INTO")) {
    for (;;) {
      // INTO targets are read as expressions; whether they can be assigned to is not tested here.
      s->into.push_back(ParseExpr());
      if (!AcceptOp(",")) break;
    }
  }
  // Every query block names its rows, if only DUAL.
  if (!Accept("FROM")) Fail(923, QStringLiteral("FROM keyword not found where expected"));
  parseFrom(*s);
  if (Accept("WHERE")) s->where = ParseExpr();
  if (Peek().Is("START") || Peek().Is("CONNECT"))
    Fail(1788, QStringLiteral("CONNECT BY clause is not supported by this server"));
  if (Peek().Is("GROUP")) {
    Next();
    Expect("BY");
    for (;;) {
      s->groupBy.push_back(ParseExpr());
      if (!AcceptOp(",")) break;
    }
  }
  if (Accept("HAVING")) s->having = ParseExpr();
  return s;
}

// Makes a flat list in which each entry says how it joins to what stands before it. The codes are
// 1 inner, 2 left, 3 right, 4 full, 5 cross and 6 natural; the first table and those after a comma
// keep TableRef's default.
void Parser::parseFrom(Select& s) {
  s.from.push_back(parseTableRef());
  for (;;) {
    if (AcceptOp(",")) {
      s.from.push_back(parseTableRef());
      continue;
    }
    int join = -1;
    if (Accept("JOIN")) join = 1;
    else if (Peek().Is("INNER") && Peek(1).Is("JOIN")) {
      Next();
      Next();
      join = 1;
    } else if (Peek().Is("LEFT") || Peek().Is("RIGHT") || Peek().Is("FULL")) {
      QString w = Next().text;
      Accept("OUTER");
      Expect("JOIN");
      join = w == u"LEFT" ? 2 : w == u"RIGHT" ? 3 : 4;
    } else if (Peek().Is("CROSS")) {
      Next();
      Expect("JOIN");
      join = 5;
    } else if (Peek().Is("NATURAL")) {
      Next();
      Accept("INNER");
      Expect("JOIN");
      join = 6;
    }
    // No join word and no comma: the FROM list is over, and the token belongs to the next clause.
    if (join < 0) break;
    TableRef ref = parseTableRef();
    ref.join = join;
    // Cross and natural joins take no condition. The other kinds need ON or USING, and a missing
    // one is an error, not a cross join.
    if (join != 5 && join != 6) {
      if (Accept("ON")) ref.on = ParseExpr();
      else if (Accept("USING")) {
        ExpectOp("(");
        for (;;) {
          ref.usingCols << ExpectName();
          if (!AcceptOp(",")) break;
        }
        ExpectOp(")");
      } else Fail(905, QStringLiteral("missing keyword ON"));
    }
    s.from.push_back(std::move(ref));
  }
}

// Reads one source: TABLE(call), a query in parentheses or a dotted name, each with an optional
// alias. Exactly one of function, sub and name is filled.
TableRef Parser::parseTableRef() {
  TableRef ref;
  if (Peek().Is("TABLE") && Peek(1).IsOp("(")) {
    Next();
    Next();
    ref.function = ParseExpr();
    ExpectOp(")");
  } else if (Peek().IsOp("(")) {
    Next();
    // Parentheses in FROM may hold a query only; a bracketed join is refused with 903.
    if (!Peek().Is("SELECT") && !Peek().Is("WITH")) Fail(903, QStringLiteral("invalid table name"));
    ref.sub = ParseQuery();
    ExpectOp(")");
  } else {
    if (Peek().type != Tok::Ident && Peek().type != Tok::QIdent) Fail(903, QStringLiteral("invalid table name"));
    ref.name = ParseDottedName();
    // A name with @ points to a remote database, and such links are refused here.
    if (Peek().IsOp("@")) Fail(2019, QStringLiteral("connection description for remote database not found"));
  }
  // Reserved words are not taken as an alias, so WHERE or LEFT after a table begins its clause.
  // LOG is not in that list and is excluded separately.
  if (Peek().type == Tok::QIdent || (Peek().type == Tok::Ident && !IsReserved(Peek().text) && !Peek().Is("LOG")))
    ref.alias = Next().text;
  return ref;
}

// ---------------------------------------------------------------- statements

void Parser::parseReturning(Stmt& s) {
  // Does nothing when the clause is missing, so the INSERT, UPDATE and DELETE methods can call it
  // unconditionally.
  if (!Accept("RETURNING") && !Accept("RETURN")) return;
  for (;;) {
    s.returning.push_back(ParseExpr());
    if (!AcceptOp(",")) break;
  }
  Expect("INTO");
  for (;;) {
    s.returningInto.push_back(ParseExpr());
    if (!AcceptOp(",")) break;
  }
}

StmtP Parser::parseInsert() {
  Expect("INSERT");
  Expect("INTO");
  auto s = std::make_shared<Stmt>();
  s->kind = SK::Insert;
  s->table = ParseDottedName();
  if (Peek().type == Tok::Ident && !IsReserved(Peek().text) && !Peek().Is("VALUES")) s->alias = Next().text;
  // A parenthesis after the table opens either the column list or the source query. One more token
  // decides: INSERT INTO t (SELECT ...) has no column list.
  if (Peek().IsOp("(") && !(Peek(1).Is("SELECT") || Peek(1).Is("WITH"))) {
    Next();
    for (;;) {
      QStringList col = ParseDottedName();
      // A qualified column such as T.A is reduced to its last part.
      s->columns << col.back();
      if (!AcceptOp(",")) break;
    }
    ExpectOp(")");
  }
  if (Accept("VALUES")) {
    ExpectOp("(");
    // values is a list of rows, and this statement form adds one. ParseArgs takes the closing
    // parenthesis.
    s->values.push_back(ParseArgs(nullptr));
  } else if (Peek().Is("SELECT") || Peek().Is("WITH") || Peek().IsOp("(")) {
    s->select = ParseQuery();
  } else {
    Fail(926, QStringLiteral("missing VALUES keyword"));
  }
  parseReturning(*s);
  return s;
}

StmtP Parser::parseUpdate() {
  Expect("UPDATE");
  auto s = std::make_shared<Stmt>();
  s->kind = SK::Update;
  s->table = ParseDottedName();
  // The alias is the identifier before SET; SET itself must be excluded, or UPDATE t SET would
  // lose its keyword to the alias.
  if (Peek().type == Tok::Ident && !Peek().Is("SET")) s->alias = Next().text;
  else if (Peek().type == Tok::QIdent) s->alias = Next().text;
  Expect("SET");
  for (;;) {
    // Each assignment pairs a list of columns with one expression: a = 1 gives one column, and (a,
    // b) = (SELECT ...) gives two columns with a single subquery.
    QStringList cols;
    if (AcceptOp("(")) {
      for (;;) {
        cols << ParseDottedName().back();
        if (!AcceptOp(",")) break;
      }
      ExpectOp(")");
    } else {
      cols << ParseDottedName().back();
    }
    if (!AcceptOp("=")) Fail(927, QStringLiteral("missing equal sign"));
    s->sets.emplace_back(cols, ParseExpr());
    if (!AcceptOp(",")) break;
  }
  if (Accept("WHERE")) {
    // Caught before ParseExpr, which would take CURRENT for a column name and leave a misleading
    // error.
    if (Peek().Is("CURRENT")) Fail(3001, QStringLiteral("unimplemented feature: WHERE CURRENT OF"));
    s->where = ParseExpr();
  }
  parseReturning(*s);
  return s;
}

StmtP Parser::parseDelete() {
  Expect("DELETE");
  auto s = std::make_shared<Stmt>();
  s->kind = SK::Delete;
  Accept("FROM");  // Oracle lets DELETE go without FROM
  s->table = ParseDottedName();
  if (Peek().type == Tok::Ident && !IsReserved(Peek().text)) s->alias = Next().text;
  else if (Peek().type == Tok::QIdent) s->alias = Next().text;
  if (Accept("WHERE")) {
    if (Peek().Is("CURRENT")) Fail(3001, QStringLiteral("unimplemented feature: WHERE CURRENT OF"));
    s->where = ParseExpr();
  }
  parseReturning(*s);
  return s;
}

// Handles queries and data changes only and does not look at what follows them; a closing
// semicolon or leftover tokens are the caller's to check.
StmtP Parser::ParseDml() {
  const Token& t = Peek();
  if (t.Is("SELECT") || t.Is("WITH") || t.IsOp("(")) {
    auto s = std::make_shared<Stmt>();
    s->kind = SK::Select;
    s->select = ParseQuery();
    return s;
  }
  if (t.Is("INSERT")) return parseInsert();
  if (t.Is("UPDATE")) return parseUpdate();
  if (t.Is("DELETE")) return parseDelete();
  if (t.Is("MERGE")) Fail(3001, QStringLiteral("unimplemented feature: MERGE"));
  Fail(900, QStringLiteral("invalid SQL statement"));
}

// Shared by CREATE USER and ALTER USER. The end of input is tested before the password is taken,
// so a missing one is reported as 988 and does not become an empty password.
void Parser::parseUserPassword(Stmt& s) {
  s.user = ExpectName();
  Expect("IDENTIFIED");
  Expect("BY");
  const Token& p = Next();
  if (p.type == Tok::End) Fail(988, QStringLiteral("missing or invalid password(s)"));
  s.password = PasswordText(p);
  while (!AtEnd() && !Peek().IsOp(";")) Next();  // DEFAULT TABLESPACE, QUOTA ...
}

// Accepts the attributes in whatever order they come and returns at the first token that is none
// of them, normally a comma or the closing parenthesis.
void Parser::parseColumnAttributes(ColumnDef& c) {
  for (;;) {
    if (Accept("DEFAULT")) {
      int from = pos_;
      c.defaultValue = ParseExpr();
      c.defaultText = derivedName(from, pos_);
    } else if (Accept("NOT")) {
      Expect("NULL");
      c.notNull = true;
    } else if (Accept("NULL")) {
    } else if (Accept("PRIMARY")) {
      Expect("KEY");
      // A primary key column is marked not null as well, even when NOT NULL is not written.
      c.primaryKey = true;
      c.notNull = true;
    } else if (Accept("UNIQUE")) {
      c.unique = true;
    } else if (Accept("CONSTRAINT")) {
      // Only the name is read and dropped; the constraint itself follows and is handled in the
      // next round of the loop.
      ExpectName();
    } else if (Accept("REFERENCES")) {
      // The referenced table is kept, while a column in parentheses after it is only checked for
      // syntax.
      c.references = ParseDottedName();
      if (AcceptOp("(")) {
        ExpectName();
        ExpectOp(")");
      }
    } else if (Accept("CHECK")) {
      ExpectOp("(");
      // The condition must parse, but it is not stored.
      ParseExpr();
      ExpectOp(")");
    } else {
      return;
    }
  }
}

StmtP Parser::parseCreateTable() {
  auto s = std::make_shared<Stmt>();
  s->kind = SK::CreateTable;
  s->table = ParseDottedName();
  // CREATE TABLE ... AS takes its columns from the query, so there is no column list to read.
  if (Accept("AS")) {
    s->select = ParseQuery();
    return s;
  }
  ExpectOp("(");
  for (;;) {
    if (Peek().Is("CONSTRAINT") || Peek().Is("PRIMARY") || Peek().Is("UNIQUE") || Peek().Is("FOREIGN") ||
        Peek().Is("CHECK")) {
      QString cname;
      if (Accept("CONSTRAINT")) cname = ExpectName();
      if (Accept("PRIMARY")) {
        Expect("KEY");
        ExpectOp("(");
        // The first entry is the constraint's name, empty if none was given; the columns follow.
        // CONSTRAINT PK_T PRIMARY KEY (A, B) is stored as PK_T, A, B, so readers of the list must
        // start the columns at index 1. UNIQUE uses the same layout.
        QStringList cols{cname};
        for (;;) {
          cols << ExpectName();
          if (!AcceptOp(",")) break;
        }
        ExpectOp(")");
        s->primaryKey.push_back(cols);
      } else if (Accept("UNIQUE")) {
        ExpectOp("(");
        QStringList cols{cname};
        for (;;) {
          cols << ExpectName();
          if (!AcceptOp(",")) break;
        }
        ExpectOp(")");
        s->uniques.push_back(cols);
      } else if (Accept("FOREIGN")) {
        // Referential constraints are kept by the ERP's own routines here.
        Expect("KEY");
        // Skips the constraint up to the comma or closing parenthesis that ends it. Counting depth
        // keeps the commas and parentheses of FOREIGN KEY (A, B) REFERENCES P (X, Y) from being
        // taken for that end.
        int depth = 0;
        while (!AtEnd()) {
          if (Peek().IsOp("(")) ++depth;
          if (Peek().IsOp(")")) {
            if (depth == 0) break;
            --depth;
          }
          if (depth == 0 && Peek().IsOp(",")) break;
          Next();
        }
      } else {
        Expect("CHECK");
        ExpectOp("(");
        ParseExpr();
        ExpectOp(")");
      }
    } else {
      ColumnDef c;
      c.name = ExpectName();
      ParseTypeName(&c);
      parseColumnAttributes(c);
      s->columnDefs.push_back(std::move(c));
    }
    if (AcceptOp(",")) continue;
    ExpectOp(")");
    break;
  }
  // Storage clauses (TABLESPACE x, PCTFREE n, ...) mean nothing here.
  while (!AtEnd() && !Peek().IsOp(";")) {
    // ON COMMIT is the one clause read from this tail. PRESERVE sets the flag and DELETE leaves it
    // alone; the word ROWS behind them is skipped by a later round.
    if (Accept("ON") && Accept("COMMIT")) {
      if (Accept("PRESERVE")) s->preserveRows = true;
      else Accept("DELETE");
      continue;
    }
    Next();
  }
  return s;
}

// Reads the words before the object type first and then branches on that type. FORCE and PUBLIC
// are accepted and dropped.
StmtP Parser::parseCreate() {
  Expect("CREATE");
  bool orReplace = false;
  if (Accept("OR")) {
    Expect("REPLACE");
    orReplace = true;
  }
  Accept("FORCE");
  Accept("PUBLIC");
  bool temporary = false;
  if (Accept("GLOBAL")) {
    Expect("TEMPORARY");
    temporary = true;
  } else if (Accept("TEMPORARY")) {
    temporary = true;
  }
  if (Accept("TABLE")) {
    StmtP t = parseCreateTable();
    // A temporary table is marked through objectType, as the statement kind is the same as for a
    // permanent one.
    if (temporary) t->objectType = QStringLiteral("TEMPORARY");
    return t;
  }
  auto s = std::make_shared<Stmt>();
  s->orReplace = orReplace;
  // UNIQUE and BITMAP stand before INDEX, so they must be read before the type is known.
  bool unique = Accept("UNIQUE");
  Accept("BITMAP");
  if (Accept("INDEX")) {
    s->kind = SK::CreateIndex;
    s->unique = unique;
    // The index's own name goes into name2, and table holds the table it is built on.
    s->name2 = ParseDottedName();
    Expect("ON");
    s->table = ParseDottedName();
    ExpectOp("(");
    for (;;) {
      ExprP e = ParseExpr();
      if (e->kind != EK::Name) Fail(3001, QStringLiteral("unimplemented feature: function-based index"));
      QString col = e->parts.back();
      // A descending column carries its direction in the string, for example A DESC, so an entry
      // is not always a bare column name.
      if (Accept("DESC")) col += QStringLiteral(" DESC");
      else Accept("ASC");
      s->columns << col;
      if (!AcceptOp(",")) break;
    }
    ExpectOp(")");
    while (!AtEnd() && !Peek().IsOp(";")) Next();
    return s;
  }
  if (Accept("SEQUENCE")) {
    s->kind = SK::CreateSequence;
    s->table = ParseDottedName();
    // The options may come in any order, so a bound is noted as given and the defaults are settled
    // after the loop, when the sign of the increment is known.
    bool hasMin = false, hasMax = false;
    while (!AtEnd() && !Peek().IsOp(";")) {
      // A whole number; Oracle's 28-digit bounds (MAXVALUE 9999...) come to the
      // ends of the 64-bit range the engine counts in.
      auto number = [&]() -> long long {
        bool neg = AcceptOp("-");
        const Token& n = Next();
        if (n.type != Tok::Number) Fail(2010, QStringLiteral("invalid sequence option value"));
        bool ok = false;
        long long v = n.text.toLongLong(&ok);
        if (ok) return neg ? -v : v;
        // Reached when the text does not fit 64 bits or is not plain digits. 1E3 comes to 1000,
        // 1.5 is refused, and a maximum of 28 nines is about 1e28 and goes to the top of the
        // range.
        double d = n.text.toDouble();
        if (d != std::floor(d)) Fail(4001, QStringLiteral("sequence parameter must be an integer"));
        // The limit lies just under 2 to the 63rd, about 9.223e18, so the cast below stays within
        // range.
        if (d >= 9.2e18) return neg ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
        return neg ? -(long long)d : (long long)d;
      };
      if (Accept("START")) {
        Expect("WITH");
        s->seqStart = number();
        s->seqHasStart = true;
      } else if (Accept("INCREMENT")) {
        Expect("BY");
        s->seqIncrement = number();
      } else if (Accept("MINVALUE")) {
        s->seqMin = number();
        hasMin = true;
      } else if (Accept("MAXVALUE")) {
        s->seqMax = number();
        hasMax = true;
      } else if (Accept("CACHE")) {
        // The cache size must be a valid number but is not kept.
        number();
      } else if (Accept("CYCLE")) {
        s->seqCycle = true;
      } else if (Accept("NOCYCLE") || Accept("NOCACHE") || Accept("ORDER") || Accept("NOORDER") ||
                 Accept("NOMINVALUE") || Accept("NOMAXVALUE")) {
      } else {
        Fail(933, QStringLiteral("SQL command not properly ended"));
      }
    }
    if (s->seqIncrement == 0) Fail(4002, QStringLiteral("INCREMENT must be a non-zero integer"));
    // Oracle's defaults: ascending from 1 up, descending from -1 down.
    if (s->seqIncrement < 0) {
      if (!hasMax) s->seqMax = -1;
      if (!hasMin) s->seqMin = std::numeric_limits<long long>::min();
    }
    // Without START WITH an ascending sequence begins at its minimum and a descending one at its
    // maximum. INCREMENT BY -1 alone starts at -1; INCREMENT BY 5 MINVALUE 10 starts at 10.
    if (!s->seqHasStart) s->seqStart = s->seqIncrement > 0 ? s->seqMin : s->seqMax;
    return s;
  }
  if (Accept("VIEW")) {
    s->kind = SK::CreateView;
    s->table = ParseDottedName();
    if (AcceptOp("(")) {
      for (;;) {
        s->columns << ExpectName();
        if (!AcceptOp(",")) break;
      }
      ExpectOp(")");
    }
    Expect("AS");
    s->select = ParseQuery();
    // WITH CHECK OPTION and WITH READ ONLY are accepted and skipped.
    if (Accept("WITH")) {
      while (!AtEnd() && !Peek().IsOp(";")) Next();
    }
    return s;
  }
  if (Accept("SYNONYM")) {
    s->kind = SK::CreateSynonym;
    // table is the synonym's own name, and name2 is the object it stands for.
    s->table = ParseDottedName();
    Expect("FOR");
    s->name2 = ParseDottedName();
    return s;
  }
  if (Accept("USER")) {
    s->kind = SK::CreateUser;
    parseUserPassword(*s);
    return s;
  }
  if (Accept("ROLE")) {
    s->kind = SK::CreateRole;
    s->role = ExpectName();
    if (Accept("IDENTIFIED")) {
      Expect("BY");
      s->password = PasswordText(Next());
      // The leftover check happens here with a fixed message. Left to ParseStatement, it would end
      // in Unexpected, which quotes the next token, possibly a piece of the password.
      AcceptOp(";");
      if (!AtEnd()) Fail(922, QStringLiteral("missing or invalid option"));
    } else {
      Accept("NOT");
      Accept("IDENTIFIED");
    }
    return s;
  }
  if (Peek().Is("PROCEDURE") || Peek().Is("FUNCTION") || Peek().Is("PACKAGE") || Peek().Is("TRIGGER") ||
      Peek().Is("TYPE"))
    Fail(3001, QStringLiteral("unimplemented feature: stored %1 (the server's routines are built in)").arg(Peek().text));
  Fail(901, QStringLiteral("invalid CREATE command"));
}

StmtP Parser::parseDrop() {
  Expect("DROP");
  auto s = std::make_shared<Stmt>();
  s->kind = SK::Drop;
  Accept("PUBLIC");
  s->objectType = ExpectName().toUpper();
  // Other object types are refused before their name is read.
  if (s->objectType != u"TABLE" && s->objectType != u"VIEW" && s->objectType != u"INDEX" &&
      s->objectType != u"SEQUENCE" && s->objectType != u"USER" && s->objectType != u"ROLE" &&
      s->objectType != u"SYNONYM")
    Fail(950, QStringLiteral("invalid DROP option"));
  s->table = ParseDottedName();
  while (!AtEnd() && !Peek().IsOp(";")) Next();  // CASCADE CONSTRAINTS, PURGE
  return s;
}

StmtP Parser::parseAlter() {
  Expect("ALTER");
  auto s = std::make_shared<Stmt>();
  if (Accept("SESSION")) {
    s->kind = SK::AlterSession;
    Expect("SET");
    s->param = ExpectName().toUpper();
    ExpectOp("=");
    const Token& v = Next();
    // The value may be a string, a bare or quoted word, or a number; its text is stored without
    // saying which it was.
    if (v.type != Tok::String && v.type != Tok::Ident && v.type != Tok::Number && v.type != Tok::QIdent)
      Fail(922, QStringLiteral("missing or invalid option"));
    s->text = v.text;
    return s;
  }
  if (Accept("USER")) {
    s->kind = SK::AlterUser;
    parseUserPassword(*s);
    return s;
  }
  if (Accept("TABLE")) {
    s->kind = SK::AlterTable;
    s->table = ParseDottedName();
    if (Accept("ADD")) {
      // With parentheses several columns can be added, separated by commas; without them the loop
      // ends after one.
      bool paren = AcceptOp("(");
      for (;;) {
        ColumnDef c;
        c.name = ExpectName();
        ParseTypeName(&c);
        parseColumnAttributes(c);
        s->columnDefs.push_back(std::move(c));
        if (!paren || !AcceptOp(",")) break;
      }
      if (paren) ExpectOp(")");
      return s;
    }
    Fail(3001, QStringLiteral("unimplemented feature: this ALTER TABLE option"));
  }
  if (Accept("SEQUENCE")) Fail(3001, QStringLiteral("unimplemented feature: ALTER SEQUENCE"));
  Fail(940, QStringLiteral("invalid ALTER command"));
}

// GRANT and REVOKE differ only in kind and in the word before the grantee, TO or FROM. The caller
// has seen the first word, which is skipped here.
StmtP Parser::parseGrant(bool revoke) {
  Next();
  auto s = std::make_shared<Stmt>();
  s->kind = revoke ? SK::Revoke : SK::Grant;
  for (;;) {
    // A privilege can have several words, so words are collected up to a comma, ON, TO or FROM:
    // SELECT, CREATE SESSION gives two entries.
    QStringList words;
    while (!AtEnd() && !Peek().IsOp(",") && !Peek().Is("ON") && !Peek().Is("TO") && !Peek().Is("FROM"))
      words << Next().text;
    s->grants << words.join(u' ').toUpper();
    if (!AcceptOp(",")) break;
  }
  if (Accept("ON")) {
    s->objectType = QStringLiteral("OBJECT");
    s->table = ParseDottedName();
  }
  if (revoke) Expect("FROM");
  else Expect("TO");
  s->user = ExpectName();
  // user holds the first grantee, and grantees holds the whole list, that one included.
  s->grantees << s->user;
  while (AcceptOp(",")) s->grantees << ExpectName();
  while (!AtEnd() && !Peek().IsOp(";")) Next();
  return s;
}

StmtP Parser::parseComment() {
  Expect("COMMENT");
  Expect("ON");
  auto s = std::make_shared<Stmt>();
  s->kind = SK::Comment;
  s->objectType = ExpectName().toUpper();
  // For COMMENT ON COLUMN the dotted name includes the column as its last part.
  s->table = ParseDottedName();
  Expect("IS");
  const Token& t = Next();
  if (t.type != Tok::String) Fail(1780, QStringLiteral("string literal required"));
  s->text = t.text;
  return s;
}

// Parses exactly one statement, with an optional closing semicolon. The first token t keeps its
// value while the cursor moves on, so it can still be asked after Next.
StmtP Parser::ParseStatement() {
  const Token& t = Peek();
  StmtP s;
  if (t.Is("SELECT") || t.Is("WITH") || t.Is("INSERT") || t.Is("UPDATE") || t.Is("DELETE") || t.IsOp("(") ||
      t.Is("MERGE")) {
    s = ParseDml();
  } else if (t.Is("CREATE")) {
    s = parseCreate();
  } else if (t.Is("DROP")) {
    s = parseDrop();
  } else if (t.Is("ALTER")) {
    s = parseAlter();
  } else if (t.Is("TRUNCATE")) {
    Next();
    Expect("TABLE");
    s = std::make_shared<Stmt>();
    s->kind = SK::Truncate;
    s->table = ParseDottedName();
  } else if (t.Is("COMMENT")) {
    s = parseComment();
  } else if (t.Is("GRANT")) {
    s = parseGrant(false);
  } else if (t.Is("REVOKE")) {
    s = parseGrant(true);
  } else if (t.Is("SET") && Peek(1).Is("ROLE")) {
    Next();
    Next();
    s = std::make_shared<Stmt>();
    s->kind = SK::SetRole;
    if (Accept("NONE")) {
      // An empty role stands for SET ROLE NONE.
      s->role.clear();
    } else if (Accept("ALL")) {
      s->role = QStringLiteral("ALL");
    } else {
      s->role = ExpectName();
      if (Accept("IDENTIFIED")) {
        Expect("BY");
        const Token& p = Next();
        if (p.type == Tok::End) Fail(988, QStringLiteral("missing or invalid password(s)"));
        s->password = PasswordText(p);
        // Never echo what follows a password: it may be part of it.
        AcceptOp(";");
        if (!AtEnd()) Fail(922, QStringLiteral("missing or invalid option"));
      }
    }
  } else if (t.Is("COMMIT") || t.Is("ROLLBACK")) {
    Next();
    s = std::make_shared<Stmt>();
    s->kind = t.Is("COMMIT") ? SK::Commit : SK::Rollback;
    Accept("WORK");
    // ROLLBACK TO carries the savepoint's name in text; a full rollback leaves it unset.
    if (s->kind == SK::Rollback && Accept("TO")) {
      Accept("SAVEPOINT");
      s->text = ExpectName();
    }
  } else if (t.Is("SAVEPOINT")) {
    Next();
    s = std::make_shared<Stmt>();
    s->kind = SK::Savepoint;
    s->text = ExpectName();
  } else if (t.Is("CALL") || t.Is("EXEC") || t.Is("EXECUTE")) {
    Next();
    s = std::make_shared<Stmt>();
    s->kind = SK::Call;
    // The routine is read as an ordinary expression, so a call with parentheses gives a Func node
    // and one without gives a Name node.
    s->call = ParseExpr();
  } else if (t.Is("LOCK")) {
    Next();
    Expect("TABLE");
    s = std::make_shared<Stmt>();
    s->kind = SK::LockTable;
    s->table = ParseDottedName();
    // IN <mode> MODE [NOWAIT]: the mode's words, SHARE UPDATE being Oracle's
    // older name of ROW SHARE.
    Expect("IN");
    QStringList mode;
    while (!AtEnd() && !Peek().Is("MODE")) mode << ExpectName().toUpper();
    Expect("MODE");
    s->text = mode.join(u' ');
    if (s->text == u"SHARE UPDATE") s->text = QStringLiteral("ROW SHARE");
    static const QStringList kModes{QStringLiteral("ROW SHARE"), QStringLiteral("ROW EXCLUSIVE"), QStringLiteral("SHARE"),
                                    QStringLiteral("SHARE ROW EXCLUSIVE"), QStringLiteral("EXCLUSIVE")};
    // The words are compared as one joined string, after the older name has been replaced, so the
    // list needs only the current names.
    if (!kModes.contains(s->text)) Fail(1737, QStringLiteral("valid modes: [ROW] SHARE, [[SHARE] ROW] EXCLUSIVE, SHARE UPDATE"));
    if (Accept("NOWAIT")) s->param = QStringLiteral("NOWAIT");
  } else {
    Fail(900, QStringLiteral("invalid SQL statement"));
  }
  AcceptOp(";");
  // Anything after the semicolon, even a second statement, is an error.
  if (!AtEnd()) Unexpected();
  return s;
}

void CheckNumberLiteral(const QString& text) {
  // A literal past NUMBER's range is refused rather than carried as an infinity.
  ora::Number(text.toDouble());
}

StmtP ParseSql(const QString& text) {
  Parser p(Tokenize(text));
  return p.ParseStatement();
}

// Tells a PL/SQL block from a plain statement by its start: BEGIN, DECLARE, or two less-than signs
// opening a label such as <<main>>. The size is tested before the second token is read, and an
// empty list counts as no block.
bool LooksLikeBlock(const std::vector<Token>& t) {
  return !t.empty() && (t[0].Is("BEGIN") || t[0].Is("DECLARE") || (t[0].IsOp("<") && t.size() > 1 && t[1].IsOp("<")));
}

}  // namespace engine::sql
