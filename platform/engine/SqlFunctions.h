#pragma once
// The SQL functions of the dialect, registered on each SQLite connection: the
// Oracle functions the system calls and the helpers the translator writes.
// They run on the session that owns the connection (FunctionHost).

#include <QString>
#include <exception>
#include <vector>

#include "platform/engine/Engine.h"

struct sqlite3;

namespace engine {

// What the SQL functions need from the session that runs them.
class FunctionHost {
 public:
  virtual ~FunctionHost() = default;
  virtual const NlsSettings& NlsRef() const = 0;
  virtual TDateTime StatementTime() = 0;
  virtual QString UserName() const = 0;
  virtual Variant NextVal(const QString& sequence) = 0;
  virtual Variant CurrVal(const QString& sequence) = 0;
  virtual Variant CallRoutine(int id, std::vector<Variant>& args) = 0;
  // Runs a row hook for one changed row: `event` "I", "U" or "D", `values` the
  // row's old values (update, delete), then its new ones (insert, update).
  virtual void RunRowHook(int id, const QString& event, std::vector<Variant>& values) = 0;
  // The rows of a table function for the arguments.
  virtual std::vector<std::vector<Variant>> CallTableFunction(int id, std::vector<Variant>& args) = 0;
  virtual Variant ContextValue(const QString& ns, const QString& name) = 0;
  // A failure inside a function: kept whole and raised again after the step.
  virtual void SetPendingError(std::exception_ptr e) = 0;
};

namespace ora {

// Registers every function of the dialect on a connection.
void RegisterFunctions(sqlite3* db, FunctionHost* host);

// A table function (a routine with columns and rows) is read as an SQLite
// table-valued function of this name: a virtual table whose hidden columns
// take the arguments. RegisterTableFunction makes it known on a connection.
QString TableFunctionModule(int routineId);
void RegisterTableFunction(sqlite3* db, FunctionHost* host, int routineId);

}  // namespace ora
}  // namespace engine
