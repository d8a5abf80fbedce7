#include "host/PrintForwarding.h"

#include <array>
#include <atomic>

#include "printing/PrintRoutines.h"

namespace library {

namespace {

#define QV_PRINT_ROUTINE_ADDRESS(exportName, routine, kind, customer) &routine,
constexpr std::array<PrintEntryPointProc, kPrintEntryPointCount> kOwnRoutines = {
    QV_PRINT_ENTRY_POINTS(QV_PRINT_ROUTINE_ADDRESS)};
#undef QV_PRINT_ROUTINE_ADDRESS

// A routine a test put in a place; null means the library's own. Both tables
// are constant-initialised, so they are right before any code of the library runs.
std::atomic<PrintEntryPointProc> substitutes[kPrintEntryPointCount];

}  // namespace

PrintEntryPointProc PrintRoutine(PrintIndex index) {
  const PrintEntryPointProc substitute = substitutes[index].load();
  return substitute ? substitute : kOwnRoutines[index];
}

void ForwardPrint(PrintIndex index, void* formVariable) { PrintRoutine(index)(formVariable); }

void SetPrintRoutine(PrintIndex index, PrintEntryPointProc routine) { substitutes[index].store(routine); }

}  // namespace library
