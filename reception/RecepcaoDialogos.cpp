// The reception forms' message boxes and focus helpers (RecepcaoDialogos.h).

#include "reception/RecepcaoDialogos.h"

#include <QScopeGuard>

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Controls.h"

namespace recepcao_produto {

namespace {
const QString kTituloAdvertencia = QStringLiteral(".:: Advertência ::.");
}  // namespace

void MensagemErro(const QString& texto) { MessageDlg(texto, TMsgDlgType::mtError, mbOK); }
void MensagemAviso(const QString& texto) { MessageDlg(texto, TMsgDlgType::mtWarning, mbOK); }
void MensagemInformacao(const QString& texto) { MessageDlg(texto, TMsgDlgType::mtInformation, mbOK); }
bool Confirma(const QString& texto) { return MessageDlg(texto, TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes; }
void CaixaAdvertencia(const QString& texto) { Application().MessageBox(texto, kTituloAdvertencia, MB_OK | MB_ICONWARNING); }

Variant NumeroDigitado(const QString& texto) {
  double valor = 0;
  if (!TryStrToFloat(Trim(texto), valor)) return Variant::Null();
  return Variant(valor);
}

void RecusaComFoco(TControl* campo, const QString& texto) {
  static bool devolvendoFoco = false;
  MensagemErro(texto);
  if (!devolvendoFoco && campo && campo->CanFocus()) {
    devolvendoFoco = true;
    const auto fim = qScopeGuard([] { devolvendoFoco = false; });
    campo->SetFocus();
  }
  Abort();
}

void Foca(TControl* controle) {
  if (controle && controle->CanFocus()) controle->SetFocus();
}

void FocaRecusa(leitura_caixa::TFoco foco, TControl* validade, TControl* lote, TControl* idioma, TControl* codigoBarras) {
  switch (foco) {
    case leitura_caixa::TFoco::DataValidade: Foca(validade); break;
    case leitura_caixa::TFoco::NumeroLote: Foca(lote); break;
    case leitura_caixa::TFoco::Idioma:
      if (idioma->Visible() && idioma->Enabled()) Foca(idioma);
      break;
    case leitura_caixa::TFoco::CodigoBarras: Foca(codigoBarras); break;
    case leitura_caixa::TFoco::Nenhum: break;
  }
}

}  // namespace recepcao_produto
