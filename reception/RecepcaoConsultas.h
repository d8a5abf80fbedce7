#pragma once
// What the reception forms share to read the database and to tell the person:
// queries with bound values and the message boxes of their refusals.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/rtl/Variant.h"

class TQuery;
class TComboBox;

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

}  // namespace recepcao_produto
