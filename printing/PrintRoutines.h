#pragma once
// The print routines behind the print entry points. Each takes the address of
// the host's variable that holds its open certificate form, exactly as the
// host passed it.

#include "platform/host/entry_points.h"

#define QV_DECLARE_PRINT_ROUTINE(exportName, routine, kind, customer) void routine(void* formVariable);
QV_PRINT_ENTRY_POINTS(QV_DECLARE_PRINT_ROUTINE)
#undef QV_DECLARE_PRINT_ROUTINE
