#pragma once
// In-memory datasets for the print tests.

#include <memory>
#include <vector>

#include "platform/data/ClientDataSet.h"

namespace fixture {

struct Column {
  QString name;
  TFieldType type;
  QString label;  // "" = the name
};

// An open in-memory dataset with these columns and rows, on its first record.
inline std::unique_ptr<TClientDataSet> MakeDataSet(const std::vector<Column>& columns,
                                                   const std::vector<std::vector<Variant>>& rows) {
  auto ds = std::make_unique<TClientDataSet>();
  for (const auto& c : columns) ds->FieldDefs.Add(c.name, c.type);
  ds->CreateDataSet();
  for (const auto& c : columns)
    if (!c.label.isEmpty()) ds->FieldByName(c.name)->DisplayLabel = c.label;
  for (const auto& r : rows) ds->AppendRecord(r);
  ds->First();
  return ds;
}

}  // namespace fixture
