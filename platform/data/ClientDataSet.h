#pragma once
// An in-memory dataset: its fields come from FieldDefs (or from another
// dataset), its rows exist only on the client, and it offers the same field,
// navigation and editing operations as a query. Cached updates apply to nothing
// but the client: ApplyUpdates only runs an update handler when one is set.

#include "platform/data/DB.h"

class TClientDataSet : public TDataSet {
  Q_OBJECT
 public:
  explicit TClientDataSet(QObject* owner = nullptr);

  // Opens the dataset empty with the fields of FieldDefs.
  void CreateDataSet();
  // Removes every record (nothing pending remains).
  void EmptyDataSet();
  // Takes the field definitions and all rows of another open dataset (its
  // current values), and opens.
  void CopyFrom(TDataSet& source);

 protected:
  void OpenCursor(FetchedRows& rows) override;

 private:
  std::vector<std::vector<Variant>> pendingRows_;
};
