#pragma once
// The grouped report the print tests and the benchmark produce: receptions
// compared with their invoices, grouped by invoice and, inside, by reception,
// with weights, tolerances and differences summed per group and in total.

#include <QByteArray>
#include <memory>

#include "platform/print/Report.h"
#include "tests/print/DataSets.h"

namespace fixture {

struct Totals {
  double pesoNota = 0, pesoRecepcao = 0, diferenca = 0;
  int rows = 0;
};

// rowCount rows over invoices of rowsPerInvoice rows, each split into
// receptions of rowsPerReception rows. Columns: NOTA_ENTRADA, SERIE,
// ID_RECEPCAO_PRODUTO, CODIGO_PRODUTO, DESCRICAO_MATERIAL, TOLERANCIA,
// QTDE_NOTA, PESO_NOTA, PESO_RECEPCAO, DIFERENCA_PESO, COMO_RESOLVER.
std::unique_ptr<TClientDataSet> DivergenceRows(int rowCount, int rowsPerInvoice = 20, int rowsPerReception = 10);

// The totals of the rows whose field equals value ("" field: all rows).
Totals TotalsOf(TDataSet& rows, const QString& field = {}, const Variant& value = {});

// A small company logo, as the database keeps it (PNG bytes).
QByteArray LogoPng();

// Builds the report's bands over the rows (landscape A4).
void BuildDivergenceReport(TReport& report, TDataSet* rows);

}  // namespace fixture
