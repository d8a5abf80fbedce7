/*
 * Sorts a query by rewriting the tail of its text and opening it again. A title click leads from
 * the column to its query and field name, then to a new ORDER BY line, the reopened query and last
 * the sort mark in the grid. TextoOrdenado works on a copy of the lines and touches no query.
 */
#include "framework/ClausulasSQL.h"

#include "platform/ui/Application.h"

QString NomeCampoSQL(const QString& fieldName) {
  QString inner = fieldName;
  // A"B becomes "A""B", so a quote inside the name cannot end the identifier early.
  inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

int UltimaLinhaCom(const QStringList& lines, const QString& marker) {
  for (int i = int(lines.size()) - 1; i >= 0; --i)
    if (lines[i].contains(marker)) return i;
  return -1;
}

QString LinhaOrderBy(const QString& fieldName, const QString& direction) {
  QString line = QStringLiteral("ORDER BY ") + NomeCampoSQL(fieldName);
  if (!direction.isEmpty()) line += QLatin1Char(' ') + direction;
  return line;
}

QStringList TextoOrdenado(const QStringList& lines, const QString& orderLine, TMarcaWhere rule) {
  QStringList out = lines;
  const int orderAt = UltimaLinhaCom(lines, kClausulaOrderBy);
  if (orderAt >= 0) out.erase(out.begin() + orderAt, out.end());
  // With QuandoSemOrderBy, a three-line text gains the WHERE marker at index 3, the ORDER BY
  // marker at 4 and the sort line at 5. The next sort finds orderAt 4, keeps the first four lines
  // and adds no second WHERE marker.
  const bool addWhere = (rule == TMarcaWhere::QuandoSemOrderBy && orderAt < 0) ||
                        (rule == TMarcaWhere::QuandoTextoSemWhere && UltimaLinhaCom(lines, kClausulaWhere) < 0);
  if (addWhere) out << kClausulaWhere;
  out << kClausulaOrderBy << orderLine;
  return out;
}

void OrdenaQuery(TQuery& query, const QString& orderLine, TMarcaWhere rule) {
  TCursorScope hourglass;
  query.SQL = TextoOrdenado(query.SQL.Lines(), orderLine, rule);  // closes the query, keeps parameter values
  query.Open();
}

TQuery& QueryDaColuna(const TColumn& column) {
  TField* field = column.Field();
  if (!field) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(column.FieldName));
  auto* query = qobject_cast<TQuery*>(field->DataSet());
  if (!query) throw Exception(QStringLiteral("Invalid class typecast"));
  return *query;
}

QString CampoDaColuna(const TColumn& column) {
  TField* field = column.Field();
  return field ? field->FieldName() : column.FieldName;
}

void MarcaOrdemColuna(TDBGrid* grid, const QString& fieldName, TSortOrder order) {
  if (!grid) return;
  for (int i = 0; i < grid->ColumnCount(); ++i) grid->Columns(i)->SortOrder = TSortOrder::soNone;
  if (TColumn* column = grid->ColumnByField(fieldName)) column->SortOrder = order;
  grid->LayoutChanged();
}

void OrdenaPorTitulo(TObject* Sender, TColumn* Column, TMarcaWhere rule) {
  if (!Column) return;
  TQuery& query = QueryDaColuna(*Column);
  // Copied before the query reopens, since that may rebuild the grid's columns and leave Column
  // dangling.
  const QString field = CampoDaColuna(*Column);
  OrdenaQuery(query, LinhaOrderBy(field), rule);
  MarcaOrdemColuna(qobject_cast<TDBGrid*>(Sender), field, TSortOrder::soAscending);
}
