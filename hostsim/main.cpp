// quorvane-host: the ERP host program's stand-in. It loads the plug-in beside
// itself (or the one named on the command line), resolves its entry points and
// offers them from its main window.

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "hostsim/MainWindow.h"
#include "hostsim/PluginLoader.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quorvane-host"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Quorvane ERP host program"));
  parser.addHelpOption();
  QCommandLineOption pluginOpt(QStringLiteral("library"), QStringLiteral("Path of the plug-in library."),
                               QStringLiteral("path"), PluginLoader::DefaultPath());
  QCommandLineOption checkOpt(QStringLiteral("check"),
                              QStringLiteral("Load the plug-in, resolve its entry points and exit."));
  parser.addOption(pluginOpt);
  parser.addOption(checkOpt);
  parser.process(app);

  PluginLoader plugin;
  if (!plugin.Load(parser.value(pluginOpt))) {
    std::fprintf(stderr, "quorvane-host: %s\n", qPrintable(plugin.ErrorText()));
    return 2;
  }
  if (parser.isSet(checkOpt)) {
    std::printf("quorvane-host: %zu entry points resolved in %s\n", plugin.printEntryPoints.size() + 3,
                qPrintable(plugin.Path()));
    plugin.libExit();
    return 0;
  }

  MainWindow window(plugin);
  window.show();
  const int rc = app.exec();
  plugin.libExit();
  return rc;
}
