#pragma once
// What the reception forms share to read the database and to tell the person:
// queries with bound values, the message boxes of their refusals, and the
// helpers of their reference fields (a typed number, a refusal that gives the
// focus back, the search dialog).

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "framework/C_PesquisaGlobal5.h"
#include "platform/rtl/Variant.h"
#include "reception/caixa/LeituraCaixa.h"

class TQuery;
class TComboBox;
class TControl;
class TDataSet;

namespace recepcao_produto {

// Values bound by name into a query's parameters.
using TValoresConsulta = std::vector<std::pair<QString, Variant>>;

// Opens a query with the text and the bound values.
void AbreConsulta(TQuery& q, const QStringList& sql, const TValoresConsulta& valores);
// The first column of the first row of a query with bound values; Null
// without a row.
Variant ValorConsulta(const QStringList& sql, const TValoresConsulta& valores);
// Runs a statement or block with bound values.
void ExecutaComando(const QStringList& sql, const TValoresConsulta& valores);
// Reads a header's grid again as closing and opening it shows it, the
// header's id in the parameter, and places it on the product's row when a
// product is given (SEQUENCIAL_PRODUTO) and has one. Open on that header
// already (after every box), its statement runs again and its rows are
// brought in line in place (RefreshRows: other stations' boxes come in, the
// grid is not built and painted anew), then what an open runs follows: its
// open rule and the scroll rule on the product's row, else on the first.
// Otherwise it is closed and opened on the header.
void ReabreGradeDoCabecalho(TQuery& grade, const QString& parametro, const Variant& id,
                            const Variant& produto = Variant());

// The companies granted to the connected user: CODIGO_EMPRESA, RAZAO_SOCIAL
// ("1 - name") and EMPRESA ("(01) name"); the caller adds its order.
QStringList SqlEmpresasPermitidas();
// Fills a company box with the EMPRESA texts of its open query and chooses the
// company (none when it is not listed).
void PreencheEmpresas(TQuery& q, TComboBox& caixa, const Variant& escolhida);
// The CODIGO_EMPRESA of the company chosen in the box; Null when none is.
Variant EmpresaDaCaixa(TQuery& q, const TComboBox& caixa);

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
// The search dialog in word-search style for a field: the field takes the
// focus and a chosen value is written by `grava` (with the header put into
// edit first, when one is given), then the field's exit check runs; a
// cancelled search changes nothing.
void PesquisaCampo(TDataSet* cabecalho, TControl* campo, const QStringList& sql, int resultado, int coluna, int operador,
                   const TValoresPesquisa& valores, const std::function<void(const Variant&)>& grava);

}  // namespace recepcao_produto
