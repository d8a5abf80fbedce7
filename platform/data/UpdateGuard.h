#pragma once
// The guard of an update object's modify and delete against another user's
// work (optimistic: nothing is locked while a person edits).
//
// A modify statement "UPDATE table SET column = value, ... WHERE condition"
// is cut into its assignments. An assignment whose value reads fields of the
// dataset (":NAME") is written only when one of those fields changed; each
// one written is guarded in the condition by the value it had when the record
// was read (the same value with ":OLD_NAME"), Nulls compared as equal. So a
// save leaves alone the columns it did not change, and writes nothing over a
// column that someone else changed since it was read. Assignments that read
// no field (SYSDATE, a constant) are written as they stand. A delete is
// guarded by every such assignment of the modify statement: a record changed
// since it was read is not deleted.
//
// A statement the guard does not understand (a block, a list of columns set
// from one subquery, RETURNING) runs as it was written.

#include <QString>

class TDataSet;

namespace dataguard {

enum class Kind { Modify, Delete };

struct Guarded {
  QString text;          // the statement to run
  bool skip = false;     // a modify that changes nothing: run nothing
  bool guarded = false;  // the text holds guards of read values
};

// The statement to run for the record the dataset exposes while applying.
// `modify` is the update object's modify statement (for a delete, where the
// guards come from).
Guarded Guard(Kind kind, const QString& statement, const QString& modify, const TDataSet& dataSet);

}  // namespace dataguard
