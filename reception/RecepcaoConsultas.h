#pragma once
// What the reception forms share to read the database: queries with bound
// values, a header's grid read again, the companies' box, and the search
// dialog of a reference field (reception/RecepcaoDialogos.h has the message
// boxes and the focus helpers).

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "framework/C_PesquisaGlobal5.h"
#include "platform/rtl/Variant.h"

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

// The search dialog in word-search style for a field: the field takes the
// focus and a chosen value is written by `grava` (with the header put into
// edit first, when one is given), then the field's exit check runs; a
// cancelled search changes nothing.
void PesquisaCampo(TDataSet* cabecalho, TControl* campo, const QStringList& sql, int resultado, int coluna, int operador,
                   const TValoresPesquisa& valores, const std::function<void(const Variant&)>& grava);

}  // namespace recepcao_produto
