/*
 * Builds the text for a print in returned copies; the memo itself is only read.
 */
#include "printing/MemoImpressao.h"

#include "framework/Rotinas.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/StdCtrls.h"

namespace impressao {

QStringList MemoPreenchido(const TMemo& memo, const QString& unidade, int vezes, int linhas) {
  QStringList out = MemoWrapLines(Trim(memo.Text()) + ReplicarTexto(unidade, vezes), memo.LinesWidth());
  // Cut only when longer, since resize would pad a shorter list with empty lines; a negative
  // `linhas` leaves none.
  if (out.size() > linhas) out.resize(std::max(0, linhas));
  return out;
}

QString MemoComObservacao(const TMemo& memo, const QString& observacao, MemoNaJuncao memoNaJuncao) {
  const QString texto = memo.Text();
  if (Trim(observacao).isEmpty()) return texto;
  return Trim((memoNaJuncao == MemoNaJuncao::Aparado ? Trim(texto) : texto) + u' ' + observacao);
}

}  // namespace impressao
