#pragma once
// Rows held in memory for report tests: named, typed columns and rows of values.

#include <QStringList>
#include <vector>

#include "platform/print/ReportRows.h"
#include "platform/rtl/Exceptions.h"

class TMemoryRows : public TReportRows {
 public:
  struct Column {
    QString name;
    TFieldType type;
    QString label;
  };
  std::vector<Column> columns;
  std::vector<std::vector<Variant>> rows;
  int beginCalls = 0, endCalls = 0;

  TMemoryRows(std::vector<Column> cols) : columns(std::move(cols)) {}
  void Add(std::vector<Variant> row) { rows.push_back(std::move(row)); }

  void BeginReport() override { ++beginCalls; }
  void EndReport() override { ++endCalls; }
  void First() override {
    pos_ = 0;
    eof_ = rows.empty();
  }
  void Next() override {
    if (pos_ + 1 < int(rows.size())) ++pos_;
    else eof_ = true;
  }
  void Prior() override {
    eof_ = false;
    if (pos_ > 0) --pos_;
  }
  bool Eof() const override { return eof_; }
  bool IsEmpty() const override { return rows.empty(); }
  Variant Value(const QString& field) const override {
    if (rows.empty()) return Variant::Null();
    return rows[size_t(pos_)][size_t(index(field))];
  }
  QString DisplayText(const QString& field) const override { return Value(field).AsString(); }
  TFieldType FieldType(const QString& field) const override { return columns[size_t(index(field))].type; }
  QString DisplayLabel(const QString& field) const override {
    const auto& c = columns[size_t(index(field))];
    return c.label.isEmpty() ? c.name : c.label;
  }
  QStringList FieldNames() const override {
    QStringList names;
    for (const auto& c : columns) names << c.name;
    return names;
  }

 private:
  int index(const QString& field) const {
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i].name.compare(field, Qt::CaseInsensitive) == 0) return int(i);
    throw Exception(QStringLiteral("Field '%1' not found").arg(field));
  }
  int pos_ = 0;
  bool eof_ = true;
};
