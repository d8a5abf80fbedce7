// Reports and exports over datasets.

#include "platform/data/DB.h"
#include "platform/print/Report.h"
#include "platform/print/ReportRows.h"
#include "platform/print/XlsxExport.h"

// Notes whether the dataset was open and where it stood, for EndReport to restore. Controls are
// disabled last, so a failure in an earlier step leaves no disable without its matching enable.
void TDataSetRows::BeginReport() {
  wasActive_ = ds_.Active();
  if (!wasActive_) ds_.Open();
  ds_.CheckBrowseMode();
  saved_ = ds_.GetBookmark();
  ds_.DisableControls();
}

void TDataSetRows::EndReport() {
  // Its destructor enables the controls after the close or the jump back below, even when one of
  // them throws.
  struct Enable {
    TDataSet& ds;
    ~Enable() { ds.EnableControls(); }
  } enable{ds_};
  // A dataset opened for the report is closed again; one that was open returns to its row,
  // provided the bookmark still holds.
  if (!wasActive_) {
    ds_.Close();
  } else if (ds_.Active() && saved_ >= 0 && ds_.BookmarkValid(saved_)) {
    ds_.GotoBookmark(saved_);
  }
}

TField* TDataSetRows::field(const QString& name) const { return ds_.FieldByName(name); }

Variant TDataSetRows::Value(const QString& name) const { return field(name)->Value(); }

QString TDataSetRows::DisplayText(const QString& name) const { return field(name)->DisplayText(); }

TFieldType TDataSetRows::FieldType(const QString& name) const { return field(name)->DataType(); }

QString TDataSetRows::DisplayLabel(const QString& name) const {
  const TField* f = field(name);
  return f->DisplayLabel.isEmpty() ? f->FieldName() : f->DisplayLabel;
}

QStringList TDataSetRows::FieldNames() const {
  QStringList names;
  for (int i = 0; i < ds_.FieldCount(); ++i) names << ds_.Fields(i)->FieldName();
  return names;
}

// Replaces the previous adapter, and rows_ is repointed at once because it doesn't own what it
// points to. Null leaves the report without rows.
void TReport::SetDataSet(TDataSet* dataSet) {
  ownedRows_ = dataSet ? std::make_unique<TDataSetRows>(*dataSet) : nullptr;
  rows_ = ownedRows_.get();
}

namespace {

void exportDataSet(TDataSet& dataSet, const std::vector<TSheetColumn>& columns, const QString& path,
                   const QString& sheetName) {
  TDataSetRows rows(dataSet);
  rows.BeginReport();
  // Declared after BeginReport succeeded and after rows, so EndReport runs while rows still
  // exists, also when the export throws.
  struct End {
    TDataSetRows& r;
    ~End() { r.EndReport(); }
  } end{rows};
  ExportRowsToXlsx(rows, columns, path, sheetName);
}

}  // namespace

void ExportDataSetToXlsx(TDataSet& dataSet, const QString& path, const QString& sheetName) {
  exportDataSet(dataSet, {}, path, sheetName);
}

void ExportDataSetToXlsx(TDataSet& dataSet, const std::vector<TListColumn>& columns, const QString& path,
                         const QString& sheetName) {
  exportDataSet(dataSet, SheetColumns(columns), path, sheetName);
}
