#pragma once
// The sections of a list query that the column-title sorts, the criteria filter
// and the search dialog rewrite. A query's text is a list of lines; the line
// "/* Clausula WHERE */" opens the section where filter conditions go and the line
// "/* Clausula ORDER BY */" the section that holds the sort order (a line
// "contains" a marker when the marker is part of it, in exact case). A query
// that may be rewritten is written so that appending a WHERE part and an ORDER
// BY part at its end is valid, typically "SELECT * FROM (" around the real one.

#include <QString>
#include <QStringList>

#include "platform/data/DBTables.h"
#include "platform/ui/DBGrids.h"

inline const QString kClausulaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString kClausulaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// A field name as a quoted identifier: between double quotes, inner ones doubled.
QString NomeCampoSQL(const QString& fieldName);
// The position of the last line that contains the marker; -1 when none does.
int UltimaLinhaCom(const QStringList& lines, const QString& marker);
// "ORDER BY " + the quoted field, and " ASC"/" DESC" when a direction is given.
QString LinhaOrderBy(const QString& fieldName, const QString& direction = {});

// When the sort adds a WHERE marker before its ORDER BY part.
enum class TMarcaWhere {
  QuandoSemOrderBy,     // when the text had no ORDER BY marker (consult and record-edit forms)
  QuandoTextoSemWhere,  // when the whole text had no WHERE marker (browse form)
  Nunca,                // never (search dialog: its text always has one)
};
// The text with its ORDER BY part replaced: the last line holding the ORDER BY
// marker and all after it go, then (by the rule) a WHERE marker line, the
// ORDER BY marker line and `orderLine` are appended.
QStringList TextoOrdenado(const QStringList& lines, const QString& orderLine, TMarcaWhere rule);
// Sorts the query: rewrites its text and opens it again with its parameter
// values, showing the hourglass meanwhile. An error of the reopening is raised;
// the text stays as rewritten.
void OrdenaQuery(TQuery& query, const QString& orderLine, TMarcaWhere rule);

// The query behind a grid column ("Invalid class typecast" when the column's
// dataset is not a query, "Field 'X' not found" when its field is missing).
TQuery& QueryDaColuna(const TColumn& column);
// The name the dataset gives the column's field (its own spelling).
QString CampoDaColuna(const TColumn& column);
// Marks the column of the field as the sorted one in the grid's titles (by
// name: reopening the query may have rebuilt the grid's columns).
void MarcaOrdemColuna(TDBGrid* grid, const QString& fieldName, TSortOrder order);
// The column-title sort of the consult and record-edit forms (WHERE marker
// added when there was no ORDER BY marker) and of the browse form (when the
// text had no WHERE marker). Sender is the grid, as its title-click event gives it.
void OrdenaPorTitulo(TObject* Sender, TColumn* Column, TMarcaWhere rule);
