#include "hostsim/PluginLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

PluginLoader::~PluginLoader() { Unload(); }

QString PluginLoader::DefaultPath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/libquorvane_plugin.so");
}

bool PluginLoader::Load(const QString& path) {
  Unload();
  path_ = path;
  if (!QFileInfo::exists(path)) {
    error_ = QStringLiteral("Plug-in library not found: %1").arg(path);
    return false;
  }
  handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    error_ = QStringLiteral("Cannot load the plug-in library %1: %2").arg(path, QString::fromLocal8Bit(dlerror()));
    return false;
  }
  QStringList missing;
  auto resolve = [&](const char* name) {
    void* p = dlsym(handle_, name);
    if (!p) missing << QLatin1String(name);
    return p;
  };
  dbSync = reinterpret_cast<DBSyncProc>(resolve(hostapi::kDBSync));
  libExit = reinterpret_cast<LibExitProc>(resolve(hostapi::kLibExit));
  exRecepcaoProduto = reinterpret_cast<ExRecepcaoProdutoProc>(resolve(hostapi::kExRecepcaoProduto));
  printEntryPoints.clear();
  for (const auto& ep : hostapi::kPrintEntryPoints)
    printEntryPoints.push_back(reinterpret_cast<PrintEntryPointProc>(resolve(ep.exportName)));
  if (!missing.isEmpty()) {
    error_ = QStringLiteral("The plug-in library %1 lacks the entry point(s): %2").arg(path, missing.join(u", "));
    Unload();
    return false;
  }
  return true;
}

void PluginLoader::Unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  dbSync = nullptr;
  libExit = nullptr;
  exRecepcaoProduto = nullptr;
  printEntryPoints.clear();
}
