// The plug-in as the host sees it: loaded at run time, every entry point found
// by its exact name, nothing else exported.

#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>
#include <dlfcn.h>

#include "platform/host/entry_points.h"
#include "platform/rtl/Exceptions.h"
#include "support/test_support.h"

namespace {

QString pluginPath() { return testsupport::BinDir() + "/libquorvane_plugin.so"; }

QSet<QString> expectedNames() {
  QSet<QString> names{hostapi::kDBSync, hostapi::kLibExit, hostapi::kExRecepcaoProduto};
  for (const auto& ep : hostapi::kPrintEntryPoints) names.insert(ep.exportName);
  return names;
}

TEST(PluginExports, ExactlyTheEntryPoints) {
  EXPECT_EQ(std::size(hostapi::kPrintEntryPoints), 38u);
  EXPECT_EQ(expectedNames().size(), 41);

  QProcess nm;
  nm.start("nm", {"-D", "--defined-only", pluginPath()});
  ASSERT_TRUE(nm.waitForFinished(30000));
  ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
  QSet<QString> exported;
  for (const QString& line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
    const QStringList cols = line.split(' ', Qt::SkipEmptyParts);
    exported.insert(cols.last());
  }
  EXPECT_EQ(exported, expectedNames()) << "extra: " << (exported - expectedNames()).values().join(", ").toStdString()
                                       << " missing: " << (expectedNames() - exported).values().join(", ").toStdString();
}

TEST(PluginExports, EveryNameResolvesAndPendingRoutinesRefuse) {
  void* lib = dlopen(pluginPath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const QString& name : expectedNames())
    EXPECT_NE(dlsym(lib, name.toLatin1().constData()), nullptr) << name.toStdString();

  // A print routine that is not in the library says which one it is.
  for (const auto& ep : hostapi::kPrintEntryPoints) {
    auto proc = reinterpret_cast<PrintEntryPointProc>(dlsym(lib, ep.exportName));
    void* form = nullptr;
    try {
      proc(&form);
      ADD_FAILURE() << ep.exportName << " returned as if it had printed";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(ep.routineName))) << e.Message().toStdString();
    }
  }
  dlclose(lib);
}

TEST(HostProgram, ResolvesThePluginOrFailsClearly) {
  QProcess host;
  host.start(testsupport::BinDir() + "/quorvane-host", {"--check"});
  ASSERT_TRUE(host.waitForFinished(30000));
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
  EXPECT_TRUE(host.readAllStandardOutput().contains("41 entry points"));

  QProcess missing;
  missing.start(testsupport::BinDir() + "/quorvane-host", {"--check", "--library", "/nonexistent/libx.so"});
  ASSERT_TRUE(missing.waitForFinished(30000));
  EXPECT_NE(missing.exitCode(), 0);
  EXPECT_TRUE(missing.readAllStandardError().contains("Plug-in library not found"));

  // A library that lacks the entry points: the platform library itself.
  QProcess wrong;
  wrong.start(testsupport::BinDir() + "/quorvane-host",
              {"--check", "--library", testsupport::BinDir() + "/libquorvane_platform.so"});
  ASSERT_TRUE(wrong.waitForFinished(30000));
  EXPECT_NE(wrong.exitCode(), 0);
  const QByteArray err = wrong.readAllStandardError();
  EXPECT_TRUE(err.contains("lacks the entry point(s)")) << err.toStdString();
  EXPECT_TRUE(err.contains("ex_impressao_guia_transito_kravenholtbeef")) << err.toStdString();
}

}  // namespace
