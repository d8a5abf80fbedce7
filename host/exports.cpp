// The plug-in's exported entry points, under their exact names. Each forwards
// its arguments unchanged; failures travel back to the host as exceptions.

#include "host/Library.h"
#include "platform/host/entry_points.h"
#include "printing/PrintRoutines.h"

#include <type_traits>

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

QV_EXPORT void DBSync(void*, void* databaseHandle, void*) { library::DBSync(databaseHandle); }

QV_EXPORT void LibExit() { library::LibExit(); }

QV_EXPORT void Ex_F_Recepcao_Produto(void*, std::uint8_t modal) { library::ExRecepcaoProduto(modal != 0); }

#define QV_DEFINE_PRINT_EXPORT(exportName, routine, kind, customer)  \
  QV_EXPORT void exportName(void* formVariable) { routine(formVariable); } \
  static_assert(std::is_same_v<decltype(&exportName), PrintEntryPointProc>);
QV_PRINT_ENTRY_POINTS(QV_DEFINE_PRINT_EXPORT)
#undef QV_DEFINE_PRINT_EXPORT

// The signatures the host resolves must match what is defined here.
static_assert(std::is_same_v<decltype(&DBSync), DBSyncProc>);
static_assert(std::is_same_v<decltype(&LibExit), LibExitProc>);
static_assert(std::is_same_v<decltype(&Ex_F_Recepcao_Produto), ExRecepcaoProdutoProc>);
