/*
 * Runs the search of TF_PesquisaGlobal5 with another operator list and both of its options off.
 * Construction and searching stay in the base; Open passes no order field and no parameter values
 * on to Abre.
 */
#include "framework/C_PesquisaGlobal2.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QObject* owner)
    : TF_PesquisaGlobal5(owner, TVariante{{QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                                           QStringLiteral("Finalizado"), QStringLiteral("="), QStringLiteral("<"),
                                           QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                                           QStringLiteral("<>")},
                                          false, false}) {
  setObjectName(QStringLiteral("F_PesquisaGlobal2"));
  // An alias of the base's button, not a second one.
  B_Pesquisa = B_Localiza;
  B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
  B_Pesquisa->SetCaption(QStringLiteral("&Pesquisar"));
}

// DefaultOperator counts in this class's own list: 1 is "Contendo" here but "Iniciado" in the
// base.
Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style) {
  return Abre(SQL, ResultField, DefaultField, DefaultOperator, Style, {}, {});
}

void TF_PesquisaGlobal2::FormShow(TObject*) {
  if (Word_Search->CanFocus()) FocusControl(Word_Search);
  else FocusControl(DBGrid1);
}
