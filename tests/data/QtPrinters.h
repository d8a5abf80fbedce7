#pragma once
// Readable failure messages for Qt strings in these tests, and the texts of one
// column of a dataset, row by row.
#include <QString>
#include <QStringList>
#include <ostream>

#include "platform/data/DB.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '{';
  for (qsizetype i = 0; i < l.size(); ++i) *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
  *os << '}';
}

inline QStringList ColumnTexts(TDataSet& ds, int field) {
  QStringList out;
  for (int r = 0; r < ds.RecordCount(); ++r) out.append(ds.ValueAt(r, field).AsString());
  return out;
}
