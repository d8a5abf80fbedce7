/*
 * Turns SQL or PL/SQL text into a flat list of tokens in one left-to-right pass. Each turn of the
 * main loop looks at the character at the current index, skips white space or a comment, or emits
 * one token and moves the index past it. The tests run in a fixed order, since literal prefixes
 * are also letters and comment openers are also operators. A running line number and line start
 * give each token its position, so whatever crosses a line break must update them. Malformed text
 * raises an OracleError and no list is returned.
 */
#include "platform/engine/Lexer.h"

#include "platform/engine/Engine.h"

namespace engine {

// Unquoted words are stored in upper case, so the word passed must be upper case too. A quoted
// name has type QIdent and never matches, even when it spells a keyword.
bool Token::Is(const char* word) const { return type == Tok::Ident && text == QLatin1String(word); }
// Ask for "<>" to test inequality: "!=" and "^=" are stored under that spelling and would never
// match.
bool Token::IsOp(const char* op) const { return type == Tok::Op && text == QLatin1String(op); }

namespace {
// An underscore, $ or # may continue a name but not begin one; _x ends in ORA-00911.
bool IdentStart(QChar c) { return c.isLetter(); }
bool IdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }
// Numbers are written in ASCII digits; other scripts' digits are no number.
bool Digit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

std::vector<Token> Tokenize(const QString& s) {
  std::vector<Token> out;
  const int n = int(s.size());
  int i = 0, line = 1, lineStart = 0;
  // Stamps the token with the current line, so a literal that spans lines must be pushed before
  // newlinesIn moves the counters on. Columns count from 1, in QChar units.
  auto push = [&](Tok t, QString text, int start) {
    Token tok;
    tok.type = t;
    tok.text = std::move(text);
    tok.pos = start;
    tok.line = line;
    tok.col = start - lineStart + 1;
    out.push_back(std::move(tok));
  };
  // Catches up on line breaks inside a comment or literal that the main loop jumps over; the range
  // excludes its end.
  auto newlinesIn = [&](int from, int to) {
    for (int k = from; k < to && k < n; ++k)
      if (s[k] == u'\n') {
        ++line;
        lineStart = k + 1;
      }
  };
  while (i < n) {
    QChar c = s[i];
    if (c == u'\n') {
      ++line;
      lineStart = ++i;
      continue;
    }
    if (c.isSpace()) {
      ++i;
      continue;
    }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
      while (i < n && s[i] != u'\n') ++i;
      continue;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
      int end = s.indexOf(QLatin1String("*/"), i + 2);
      // Left open, a comment would swallow the rest of the text: the statements
      // after it, or the conditions of the one it sits in.
      if (end < 0) throw OracleError(1742, QStringLiteral("comment not properly terminated"));
      int stop = end + 2;
      newlinesIn(i, stop);
      i = stop;
      continue;
    }
    const int start = i;
    // q'[...]' and N'...' literals.
    if ((c == u'q' || c == u'Q') && i + 2 < n && s[i + 1] == u'\'') {
      QChar open = s[i + 2];
      QChar close = open == u'[' ? u']' : open == u'(' ? u')' : open == u'{' ? u'}' : open == u'<' ? u'>' : open;
      int k = i + 3;
      while (k + 1 < n && !(s[k] == close && s[k + 1] == u'\'')) ++k;
      if (k + 1 >= n) throw OracleError(1756, QStringLiteral("quoted string not properly terminated"));
      QString text = s.mid(i + 3, k - i - 3);
      push(Tok::String, text, start);
      newlinesIn(i, k);
      i = k + 2;
      continue;
    }
    if ((c == u'n' || c == u'N') && i + 1 < n && s[i + 1] == u'\'') {
      // Only the index moves past the N; start still points at it, so the token's position
      // includes the prefix.
      ++i;
      c = s[i];
    }
    if (c == u'\'') {
      QString text;
      int k = i + 1;
      for (;;) {
        if (k >= n) throw OracleError(1756, QStringLiteral("quoted string not properly terminated"));
        if (s[k] == u'\'') {
          // A doubled quote stands for one: 'it''s' gives it's, and '' alone gives an empty String
          // token.
          if (k + 1 < n && s[k + 1] == u'\'') {
            text += u'\'';
            k += 2;
            continue;
          }
          break;
        }
        text += s[k++];
      }
      push(Tok::String, text, start);
      newlinesIn(i, k);
      i = k + 1;
      continue;
    }
    if (c == u'"') {
      int end = s.indexOf(u'"', i + 1);
      if (end < 0) throw OracleError(1740, QStringLiteral("missing double quote in identifier"));
      QString text = s.mid(i + 1, end - i - 1);
      if (text.isEmpty()) throw OracleError(1741, QStringLiteral("illegal zero-length identifier"));
      if (text.contains(QChar(0))) throw OracleError(911, QStringLiteral("invalid character"));
      if (text.size() > 128) throw OracleError(972, QStringLiteral("identifier is too long"));
      push(Tok::QIdent, text, start);
      i = end + 1;
      continue;
    }
    if (Digit(c) || (c == u'.' && i + 1 < n && Digit(s[i + 1]))) {
      int k = i;
      while (k < n && Digit(s[k])) ++k;
      // "1..5" is a range, not a number followed by ".5".
      if (k < n && s[k] == u'.' && !(k + 1 < n && s[k + 1] == u'.')) {
        ++k;
        while (k < n && Digit(s[k])) ++k;
      }
      if (k < n && (s[k] == u'e' || s[k] == u'E')) {
        int e = k + 1;
        if (e < n && (s[e] == u'+' || s[e] == u'-')) ++e;
        // The exponent is taken only if a digit follows. In 2else the number stays 2 and ELSE
        // becomes the next word.
        if (e < n && Digit(s[e])) {
          k = e;
          while (k < n && Digit(s[k])) ++k;
        }
      }
      // 1.5d and 2f: BINARY_DOUBLE and BINARY_FLOAT literals, the suffix kept in the text.
      if (k < n && (s[k] == u'd' || s[k] == u'D' || s[k] == u'f' || s[k] == u'F') && !(k + 1 < n && IdentPart(s[k + 1]))) ++k;
      push(Tok::Number, s.mid(i, k - i), start);
      i = k;
      continue;
    }
    if (IdentStart(c)) {
      int k = i + 1;
      while (k < n && IdentPart(s[k])) ++k;
      if (k - i > 128) throw OracleError(972, QStringLiteral("identifier is too long"));
      QString word = s.mid(i, k - i);
      QString upper = word.toUpper();
      push(Tok::Ident, upper, start);
      // The original spelling is kept only when upper-casing changed it; an empty written means
      // text is already as typed.
      if (upper != word) out.back().written = std::move(word);
      i = k;
      continue;
    }
    if (c == u':' && i + 1 < n && s[i + 1] == u'=') {
      push(Tok::Op, QStringLiteral(":="), start);
      i += 2;
      continue;
    }
    // Digits may begin a bind name, as in :1. Unquoted names are upper-cased, quoted ones keep
    // their case.
    if (c == u':' && i + 1 < n && (IdentPart(s[i + 1]) || s[i + 1] == u'"')) {
      int k = i + 1;
      QString name;
      if (s[k] == u'"') {
        int end = s.indexOf(u'"', k + 1);
        if (end < 0) throw OracleError(1740, QStringLiteral("missing double quote in identifier"));
        name = s.mid(k + 1, end - k - 1);
        k = end + 1;
      } else {
        while (k < n && IdentPart(s[k])) ++k;
        name = s.mid(i + 1, k - i - 1).toUpper();
      }
      push(Tok::Bind, name, start);
      i = k;
      continue;
    }
    if (c == u'(') {
      int k = i + 1;
      while (k < n && s[k].isSpace() && s[k] != u'\n') ++k;
      if (k < n && s[k] == u'+') {
        int m = k + 1;
        while (m < n && s[m].isSpace() && s[m] != u'\n') ++m;
        if (m < n && s[m] == u')') {
          push(Tok::OuterJoin, QStringLiteral("(+)"), start);
          i = m + 1;
          continue;
        }
      }
    }
    // Tried before single characters, or || would come out as two tokens.
    static const char* two[] = {"||", "<>", "!=", "^=", "<=", ">=", "=>", "..", "**"};
    bool matched = false;
    if (i + 1 < n) {
      for (const char* op : two) {
        if (s[i] == QLatin1Char(op[0]) && s[i + 1] == QLatin1Char(op[1])) {
          QString t = QString::fromLatin1(op);
          if (t == u"!=" || t == u"^=") t = QStringLiteral("<>");
          push(Tok::Op, t, start);
          i += 2;
          matched = true;
          break;
        }
      }
    }
    if (matched) continue;
    if (QStringLiteral("(),.;+-*/=<>%@:|").contains(c)) {
      push(Tok::Op, QString(c), start);
      ++i;
      continue;
    }
    throw OracleError(911, QStringLiteral("invalid character"));
  }
  // The list always closes with an End token placed just past the text, even for empty input.
  Token end;
  end.type = Tok::End;
  end.pos = n;
  end.line = line;
  end.col = n - lineStart + 1;
  out.push_back(end);
  return out;
}

}  // namespace engine
