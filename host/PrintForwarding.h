#pragma once
// The print entry points hand their one argument, the address of the host's
// variable that holds its open certificate form, to their print routine
// unchanged. The routines sit in a table (in the order of the entry-point
// list) so that a test can put a routine of its own in a place and see what
// arrives.

#include <cstddef>

#include "platform/host/entry_points.h"

namespace library {

#define QV_PRINT_INDEX(exportName, routine, kind, customer) kPrint_##exportName,
enum PrintIndex : std::size_t { QV_PRINT_ENTRY_POINTS(QV_PRINT_INDEX) kPrintEntryPointCount };
#undef QV_PRINT_INDEX

// Calls the routine of the entry point with the host's argument as given.
void ForwardPrint(PrintIndex index, void* formVariable);
// The routine in a place (the library's own unless a test put another there).
PrintEntryPointProc PrintRoutine(PrintIndex index);
// Puts a routine in a place; nullptr puts the library's own back.
void SetPrintRoutine(PrintIndex index, PrintEntryPointProc routine);

}  // namespace library
