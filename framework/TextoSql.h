#pragma once
// A statement kept as whole literal lines, so that a form's or a routine's SQL
// can live beside the other statements of its concern and be called by name.
// A statement is a list of line groups, so the lines that several statements
// share are written once; no text is ever spliced into a line at run time, and
// values always go in as binds. A group is one raw string whose lines each end
// at a "|" (the blanks before it belong to the line).

#include <QStringList>
#include <span>

using LinhasSql = const char*;

struct TextoSql {
  std::span<const LinhasSql> partes;
  // The statement's lines, in order; a line without its "|" raises.
  QStringList Linhas() const;
};
