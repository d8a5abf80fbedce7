#include "framework/PesquisaGlobalPlaceholders.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobalXE* F_PesquisaGlobalXE = nullptr;

namespace {
void Prepare(TForm* form, const char* name) {
  form->setObjectName(QLatin1String(name));
  form->SetCaption(QStringLiteral("Pesquisa"));
}
}  // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QObject* owner) : TForm(owner) { Prepare(this, "F_PesquisaGlobal"); }
TF_PesquisaGlobal2::TF_PesquisaGlobal2(QObject* owner) : TForm(owner) { Prepare(this, "F_PesquisaGlobal2"); }
TF_PesquisaGlobal5::TF_PesquisaGlobal5(QObject* owner) : TForm(owner) { Prepare(this, "F_PesquisaGlobal5"); }
TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(QObject* owner) : TForm(owner) { Prepare(this, "F_PesquisaGlobalXE"); }

// Compiled here, apart from the other generated meta-object code: the numeric
// edit and the ui layer each define an alignment type.
#include "moc_PesquisaGlobalPlaceholders.cpp"
