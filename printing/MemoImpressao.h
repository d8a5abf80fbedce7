#pragma once
// The memo pieces print routines share: a padded copy of Memo1 laid out as the
// memo lays it out (the memo itself untouched), and the memo's text with the
// order's observation joined in, for the time of a print (TMemoTextScope,
// platform/ui/StdCtrls.h, puts the memo back).

#include <QString>
#include <QStringList>

class TMemo;

namespace impressao {

// The memo's text trimmed, followed by `vezes` times `unidade`, laid out by
// the memo's wrap model at the memo's width (MemoWrapLines), its first
// `linhas` lines. Guides that fill their observation lines with " X" print
// these lines; the memo keeps the text the person typed, so the next print
// starts from it again.
QStringList MemoPreenchido(const TMemo& memo, const QString& unidade, int vezes, int linhas);

// How the memo's text enters the joined text.
enum class MemoNaJuncao : unsigned char {
  ComoEsta,  // the text as it stands (its breaks and blanks), the whole trimmed
  Aparado,   // the text trimmed first
};
// The memo's text, a blank and the observation, the whole trimmed, when the
// observation is not blank; else the memo's text unchanged.
QString MemoComObservacao(const TMemo& memo, const QString& observacao, MemoNaJuncao memoNaJuncao);

}  // namespace impressao
