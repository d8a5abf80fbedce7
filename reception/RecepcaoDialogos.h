#pragma once
// What the reception forms share to tell the person and to move the focus:
// the message boxes of their refusals, and the helpers of their reference
// fields (a typed number, a refusal that gives the focus back).

#include <QString>

#include "platform/rtl/Variant.h"
#include "reception/caixa/LeituraCaixa.h"

class TControl;

namespace recepcao_produto {

void MensagemErro(const QString& texto);
void MensagemAviso(const QString& texto);
void MensagemInformacao(const QString& texto);
// The warning box titled ".:: Advertência ::.".
void CaixaAdvertencia(const QString& texto);
// A question answered Yes or No; true for Yes.
bool Confirma(const QString& texto);

// A number typed into a reference field; Null for an empty text or one that
// is no number (a pasted text), so that a lookup on it finds nothing instead
// of failing in the database.
Variant NumeroDigitado(const QString& texto);
// A refusal of a field: its message, the focus back on the field, the silent
// abort. The focus move runs the exit check of the field that has the focus;
// a refusal there does not move the focus again, so two refused fields cannot
// hand it to each other without end.
[[noreturn]] void RecusaComFoco(TControl* campo, const QString& texto);
// Gives the focus to a control that can take it.
void Foca(TControl* controle);
// After a refused box: the focus on the form's control the refusal names
// (the language's only while it is shown and enabled), when it can take it.
void FocaRecusa(leitura_caixa::TFoco foco, TControl* validade, TControl* lote, TControl* idioma,
                TControl* codigoBarras = nullptr);

}  // namespace recepcao_produto
