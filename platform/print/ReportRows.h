#pragma once
// The rows a report's detail band runs over. Reports normally run over a
// dataset (TDataSetRows); anything else that can walk its rows in order can
// stand behind this interface.

#include <QString>

#include "platform/data/DB.h"
#include "platform/rtl/Variant.h"

class TReportRows {
 public:
  virtual ~TReportRows() = default;

  // Called around a whole report run: a dataset keeps its place and its
  // controls quiet while the report walks it.
  virtual void BeginReport() {}
  virtual void EndReport() {}

  // Walking: after Next on the last row Eof is true and the current row is
  // still the last one; Prior steps back one row.
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual void Prior() = 0;
  virtual bool Eof() const = 0;
  virtual bool IsEmpty() const = 0;

  // The current row's value of a field (names are case-insensitive); an unknown
  // field raises.
  virtual Variant Value(const QString& field) const = 0;
  // The field's own text (its display format applied).
  virtual QString DisplayText(const QString& field) const = 0;
  virtual TFieldType FieldType(const QString& field) const = 0;
  // Field titles for exports ("" = the name).
  virtual QString DisplayLabel(const QString& field) const { return field; }
  virtual QStringList FieldNames() const = 0;
};

// A dataset's records as report rows. The report walks the dataset itself
// (its current record is the row being laid out, so hooks may read its fields),
// with its controls quiet, and puts it back on the record it was on. A closed
// dataset is opened for the run and closed again.
class TDataSetRows : public TReportRows {
 public:
  explicit TDataSetRows(TDataSet& dataSet) : ds_(dataSet) {}
  void BeginReport() override;
  void EndReport() override;
  void First() override { ds_.First(); }
  void Next() override { ds_.Next(); }
  void Prior() override { ds_.Prior(); }
  bool Eof() const override { return ds_.Eof(); }
  bool IsEmpty() const override { return ds_.IsEmpty(); }
  Variant Value(const QString& field) const override;
  QString DisplayText(const QString& field) const override;
  TFieldType FieldType(const QString& field) const override;
  QString DisplayLabel(const QString& field) const override;
  QStringList FieldNames() const override;
  TDataSet& DataSet() const { return ds_; }

 private:
  TField* field(const QString& name) const;
  TDataSet& ds_;
  TBookmark saved_ = -1;
  bool wasActive_ = false;
};

// Text of a value under a display format: numbers through FormatFloat, dates
// through FormatDateTime, other kinds as their text; Null prints nothing.
QString FormatReportValue(const Variant& value, const QString& displayFormat);
