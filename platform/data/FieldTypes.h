#pragma once
// The kinds of fields and parameters, the states of a dataset and the kinds of
// cached updates. Field kinds keep the runtime's codes: callers that store a
// kind as a number (label parameters: 1 text, 3 integer, 6 float, 11 date-time)
// convert it with a plain cast.

#include <QString>

enum class TFieldType : int {
  ftUnknown = 0,
  ftString = 1,
  ftSmallint = 2,
  ftInteger = 3,
  ftWord = 4,
  ftBoolean = 5,
  ftFloat = 6,
  ftCurrency = 7,
  ftBCD = 8,
  ftDate = 9,
  ftTime = 10,
  ftDateTime = 11,
  ftBytes = 12,
  ftVarBytes = 13,
  ftAutoInc = 14,
  ftBlob = 15,
  ftMemo = 16,
  ftGraphic = 17,
  ftFmtMemo = 18,
  ftFixedChar = 23,
  ftWideString = 24,
  ftLargeint = 25,
};

// The runtime's name of a kind ("String", "Float", ...), as messages show it.
QString FieldTypeName(TFieldType type);
bool IsTextType(TFieldType type);      // string, fixed char, wide string, memo
bool IsIntegerType(TFieldType type);   // small integer, integer, word, auto-increment, large integer
bool IsNumericType(TFieldType type);   // the integer kinds, float, currency, BCD
bool IsDateTimeType(TFieldType type);  // date, time, date-time
bool IsBlobType(TFieldType type);      // blob, memo, graphic, formatted memo

enum class TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

enum class TUpdateKind { ukModify, ukInsert, ukDelete };

// What an update handler did with one cached change.
enum class TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
