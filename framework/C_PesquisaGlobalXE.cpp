/*
 * Builds the base dialog and makes cdsMain a second name for its Query, so both reach one dataset.
 */
#include "framework/C_PesquisaGlobalXE.h"

TF_PesquisaGlobalXE* F_PesquisaGlobalXE = nullptr;

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(QObject* owner) : TF_PesquisaGlobal5(owner) {
  setObjectName(QStringLiteral("F_PesquisaGlobalXE"));
  cdsMain = Query;
  cdsMain->setObjectName(QStringLiteral("cdsMain"));
  cdsMain->AfterOpen = Bind(this, &TF_PesquisaGlobalXE::cdsMainAfterOpen);
}
