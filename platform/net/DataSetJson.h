#pragma once
// Dataset rows as JSON, for documents sent to web APIs: one row becomes an
// object, all rows an array of objects. Keys are the column names in lower
// case, in the dataset's column order; values follow the column's kind:
//
//   text                          string ("" when null)
//   integer, float, currency      number (0 when null)
//   BCD                           number (null when null)
//   date and time                 "yyyy-mm-dd hh:nn:ss" (24-hour clock; null when null)
//   date                          "yyyy-mm-dd" (null when null)
//   time                          "hh:nn:ss" (null when null)
//   Boolean                       true / false (null when null)
//   blob                          base64 text (null when null)
//
// Numbers keep 15 significant digits and an integral value is written without
// a fraction (12.5, 0.3, 3), as the workstation's runtime writes them.

#include <nlohmann/json.hpp>

class TDataSet;

// The current row ({} when the dataset is empty).
nlohmann::ordered_json DataSetToJsonObject(TDataSet& dataSet);
// Every row, first to last; the current row stays where it was and no scroll
// event runs.
nlohmann::ordered_json DataSetToJsonArray(TDataSet& dataSet);
