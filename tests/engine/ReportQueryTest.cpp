// The report queries of the printed guides run as they are sent, and give the
// rows Oracle gives for them.

#include <gtest/gtest.h>

#include "platform/engine/OraValue.h"
#include "support/ErpTestDatabase.h"
#include "support/test_support.h"

namespace {

// Finds each requested column by name, then renders every row as its cells joined by '|', in the
// order of `columns` rather than of the query's select list. A name the result lacks adds no
// index: its cell is left out without an error, and the shorter row shows up only in the
// comparison.
QStringList table(const engine::Result& r, const QStringList& columns) {
  QStringList out;
  std::vector<int> idx;
  for (const auto& c : columns)
    for (int i = 0; i < int(r.columns.size()); ++i)
      if (r.columns[size_t(i)].name == c) idx.push_back(i);
  engine::NlsSettings nls;
  // Sets the date format here so that date cells do not depend on the default of NlsSettings.
  nls.dateFormat = QStringLiteral("YYYY-MM-DD HH24:MI");
  for (const auto& row : r.rows) {
    QStringList cells;
    for (int i : idx) cells << engine::ora::ToText(row[size_t(i)], nls);
    out << cells.join(u'|');
  }
  return out;
}

// Puts one row on each line, so the comparison covers row order and row count as well as the
// cells.
std::string lines(const QStringList& l) { return l.join(u'\n').toStdString(); }

}  // namespace

TEST(ReportQueries, GuideByInvoiceAndProduct) {
  testsupport::ErpTestDatabase erp;
  erp.RunFixture(QStringLiteral("engine/guides.sql"));
  QString sql = testsupport::ReadTextFile(testsupport::SourceDir() + QStringLiteral("/tests/fixtures/engine/guide_report_query.sql"));
  engine::Result r = erp.session->Execute(sql);
  // The totals repeat on every row: 100.25 + 30 + 10 gives 140.25, while the 3 is not the sum of
  // QUANTIDADE, which is 15. The last MARCA is a single space, not an empty cell.
  EXPECT_EQ(lines(table(r, {QStringLiteral("NOTAS"), QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("DESCRICAO"), QStringLiteral("QUANTIDADE"),
                      QStringLiteral("PESO"), QStringLiteral("CONSIGNATARIO"), QStringLiteral("DESTINO"), QStringLiteral("MEIO_TRANSPORTE"),
                      QStringLiteral("HORA_LACRE"), QStringLiteral("QUANTIDADE_TOTAL"), QStringLiteral("PESO_TOTAL"), QStringLiteral("MARCA")})),
            lines(QStringList{
                QStringLiteral("1001|P01|CORTES|10|100.25|CLIENTE A|Curitiba - PR|CAMINHAO 9 PLACA: ABC1D23|06:30|3|140.25|M1"),
                QStringLiteral("1001|P02|MIUDOS BOVINOS|4|30|CLIENTE A|Curitiba - PR|CAMINHAO 9 PLACA: ABC1D23|06:30|3|140.25|M1"),
                QStringLiteral("1002|P01|CORTES|1|10|CLIENTE B|Joinville - SC|CAMINHAO 9 PLACA: ABC1D23|06:30|3|140.25| "),
            }));
}

// P01 splits into order 500 with 10 and order 501 with 1, and each row still carries both ends of
// the range.
TEST(ReportQueries, OneLineGuideQueryWithInvoiceRange) {
  testsupport::ErpTestDatabase erp;
  erp.RunFixture(QStringLiteral("engine/guides.sql"));
  QString sql = testsupport::ReadTextFile(testsupport::SourceDir() + QStringLiteral("/tests/fixtures/engine/guide_report_query_oneline.sql"));
  // Strips whitespace around the statement, such as a final newline; the other test sends its
  // file's text untouched.
  engine::Result r = erp.session->Execute(sql.trimmed());
  // One row per product and order (the order is a grouping column); the
  // invoice range spans all rows (an analytic over the groups).
  EXPECT_EQ(lines(table(r, {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("NOTAS"),
                            QStringLiteral("CONSIGNATARIO"), QStringLiteral("QUANTIDADE"), QStringLiteral("PESO")})),
            lines(QStringList{QStringLiteral("P01|500|1001 a 1002|CLIENTE A|10|100.25"), QStringLiteral("P01|501|1001 a 1002|CLIENTE B|1|10"),
                              QStringLiteral("P02|500|1001 a 1002|CLIENTE A|4|30")}));
}
