#include "platform/data/ClientDataSet.h"

TClientDataSet::TClientDataSet(QObject* owner) : TDataSet(owner) {}

void TClientDataSet::OpenCursor(FetchedRows& rows) {
  if (FieldDefs.Count() == 0) Error(QStringLiteral("Missing data provider or data packet"));
  rows.values = std::move(pendingRows_);
  pendingRows_.clear();
}

void TClientDataSet::CreateDataSet() {
  Close();
  Open();
}

void TClientDataSet::EmptyDataSet() {
  CheckActive();
  Cancel();
  ReplaceRows({});
}

void TClientDataSet::CopyFrom(TDataSet& source) {
  Close();
  FieldDefs.Clear();
  std::vector<int> dataFields;
  for (int i = 0; i < source.FieldCount(); ++i) {
    const TField* f = source.Fields(i);
    TFieldDef def;
    def.Name = f->FieldName();
    def.DataType = f->DataType();
    def.Size = f->Size();
    def.Precision = f->Precision();
    def.Required = f->Required;
    FieldDefs.Add(def);
    dataFields.push_back(i);
  }
  pendingRows_.clear();
  pendingRows_.reserve(size_t(source.RecordCount()));
  for (int row = 0; row < source.RecordCount(); ++row) {
    std::vector<Variant> values;
    values.reserve(dataFields.size());
    for (int i : dataFields) values.push_back(source.ValueAt(row, i));
    pendingRows_.push_back(std::move(values));
  }
  Open();
}
