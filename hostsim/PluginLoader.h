#pragma once
// Loads the plug-in at run time (never linked) and resolves its entry points.

#include <QString>
#include <vector>

#include "platform/host/entry_points.h"

class PluginLoader {
 public:
  PluginLoader() = default;
  ~PluginLoader();
  PluginLoader(const PluginLoader&) = delete;
  PluginLoader& operator=(const PluginLoader&) = delete;

  // Opens the library and resolves every entry point; on failure returns false
  // and ErrorText() says what is missing.
  bool Load(const QString& path);
  void Unload();
  const QString& ErrorText() const { return error_; }
  const QString& Path() const { return path_; }

  DBSyncProc dbSync = nullptr;
  LibExitProc libExit = nullptr;
  ExRecepcaoProdutoProc exRecepcaoProduto = nullptr;
  // In the order of hostapi::kPrintEntryPoints.
  std::vector<PrintEntryPointProc> printEntryPoints;

  // The plug-in beside the host program.
  static QString DefaultPath();

 private:
  void* handle_ = nullptr;
  QString path_;
  QString error_;
};
