#pragma once
// Tokens of Oracle SQL and PL/SQL. Comments (including the /*PRG ...*/ markers
// and optimizer hints) are dropped here, so nothing inside them can act as a bind
// or a word; quoted literals keep their text as one token.

#include <QString>
#include <vector>

namespace engine {

enum class Tok {
  Ident,    // unquoted word; text upper case
  QIdent,   // "quoted" identifier; text as written
  String,   // '...' literal; text without quotes, '' undone
  Number,   // numeric literal as written (a final d or f: BINARY_DOUBLE or BINARY_FLOAT)
  Bind,     // :name or :1; text is the name (upper case unless a number)
  Op,       // punctuation and operators: ( ) , . ; + - * / || = <> < > <= >= := => .. % @
  OuterJoin,  // (+)
  End,
};

struct Token {
  Tok type = Tok::End;
  QString text;
  QString written;  // an Ident as written, when that is not all upper case (a password keeps its case)
  int pos = 0;   // offset in the source
  int line = 1;  // 1-based line of the token
  int col = 1;   // 1-based column
  bool Is(const char* word) const;   // an Ident with that (upper-case) text
  bool IsOp(const char* op) const;
};

// Splits a text into tokens; a literal or quoted name left open, or a character
// that belongs to no token, raises the matching ORA- error.
std::vector<Token> Tokenize(const QString& text);

}  // namespace engine
