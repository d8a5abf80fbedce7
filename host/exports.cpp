// The plug-in's exported entry points, under their exact names. Each forwards
// its arguments unchanged; failures travel back to the host as exceptions.
//
// Loading the shared plug-in runs the library's load-time work (the host has
// its Qt application by then); unloading it frees what the library still has.
// Programs that link the library's code directly call library::Load themselves.

#include <QApplication>
#include <cstdio>
#include <type_traits>

#include "host/Library.h"
#include "host/PrintForwarding.h"
#include "platform/host/entry_points.h"
#include "platform/rtl/Exceptions.h"

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

QV_EXPORT void DBSync(void*, void* databaseHandle, void*) { library::DBSync(databaseHandle); }

QV_EXPORT void LibExit() { library::LibExit(); }

QV_EXPORT void Ex_F_Recepcao_Produto(void*, std::uint8_t modal) { library::ExRecepcaoProduto(modal != 0); }

#define QV_DEFINE_PRINT_EXPORT(exportName, routine, kind, customer)                                      \
  QV_EXPORT void exportName(void* formVariable) { library::ForwardPrint(library::kPrint_##exportName, formVariable); } \
  static_assert(std::is_same_v<decltype(&exportName), PrintEntryPointProc>);
QV_PRINT_ENTRY_POINTS(QV_DEFINE_PRINT_EXPORT)
#undef QV_DEFINE_PRINT_EXPORT

// The signatures the host resolves must match what is defined here.
static_assert(std::is_same_v<decltype(&DBSync), DBSyncProc>);
static_assert(std::is_same_v<decltype(&LibExit), LibExitProc>);
static_assert(std::is_same_v<decltype(&Ex_F_Recepcao_Produto), ExRecepcaoProdutoProc>);

namespace {

__attribute__((constructor)) void LoadPlugin() {
  // The forms are widgets: without the host's Qt application there is nothing
  // to create them on, and DBSync says so.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  try {
    library::Load();
  } catch (const Exception& e) {
    std::fprintf(stderr, "quorvane plug-in: load failed: %s\n", e.Message().toLocal8Bit().constData());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvane plug-in: load failed: %s\n", e.what());
  }
}

__attribute__((destructor)) void UnloadPlugin() {
  try {
    library::Unload();
  } catch (...) {
    // Nothing can be reported from an unload.
  }
}

}  // namespace
