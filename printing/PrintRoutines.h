#pragma once
// The print routines behind the print entry points. Each takes the address of
// the host's variable that holds its open certificate form, exactly as the
// host passed it.

#include "platform/host/entry_points.h"

#define QV_DECLARE_PRINT_ROUTINE(exportName, routine, kind, customer) void routine(void* formVariable);
QV_PRINT_ENTRY_POINTS(QV_DECLARE_PRINT_ROUTINE)
#undef QV_DECLARE_PRINT_ROUTINE

class TQuery;
// The Tuvenlar guide's own report query: Q_Relatorio closed, its SQL replaced
// by one line (the product lines of the orders in key list 0, the invoices of
// all of them in NOTAS) and opened; an error of the open goes on to the caller.
void RecarregaRelatorioGuiaTuvenlar(TQuery& relatorio);
