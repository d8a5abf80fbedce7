#pragma once
// What the reception forms share to read the database and to tell the person:
// queries with bound values and the message boxes of their refusals.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/rtl/Variant.h"

class TQuery;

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

void MensagemErro(const QString& texto);
void MensagemAviso(const QString& texto);
void MensagemInformacao(const QString& texto);
// A question answered Yes or No; true for Yes.
bool Confirma(const QString& texto);

}  // namespace recepcao_produto
