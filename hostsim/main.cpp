// quorvane-host: the ERP host program's stand-in. It opens the embedded ERP
// database (building the demo database on first run), logs its user in, writes
// the connection parameters for the plug-in, loads the plug-in beside itself
// (or the one named on the command line), calls DBSync with its session and
// offers the entry points from its main window. On exit it calls LibExit.
//
// The user's password comes from the settings ("host/password", see
// platform/rtl/Paths.h) or, when none is set, is asked for; it is never printed.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <cstdio>

#include "hostsim/ErpSession.h"
#include "hostsim/MainWindow.h"
#include "hostsim/PluginLoader.h"
#include "platform/rtl/Paths.h"

namespace {

int fail(int code, const QString& text) {
  std::fprintf(stderr, "quorvane-host: %s\n", qPrintable(text));
  return code;
}

bool toNumber(const QString& text, int& out) {
  bool ok = false;
  out = text.toInt(&ok);
  return ok;
}

}  // namespace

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
  QCommandLineOption smokeOpt(QStringLiteral("smoke"),
                              QStringLiteral("Open the database, run the handshake, check it and exit."));
  QCommandLineOption databaseOpt(QStringLiteral("database"),
                                 QStringLiteral("The ERP database file (built with demo data when missing)."),
                                 QStringLiteral("file"), QStringLiteral("quorvane-demo.db"));
  QCommandLineOption userOpt(QStringLiteral("user"), QStringLiteral("The database user (default: setting host/user, else QUORVANE)."),
                             QStringLiteral("name"));
  QCommandLineOption companyOpt(QStringLiteral("company"), QStringLiteral("The default company code."),
                                QStringLiteral("code"), QStringLiteral("1"));
  QCommandLineOption languageOpt(QStringLiteral("language"),
                                 QStringLiteral("1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("n"),
                                 QStringLiteral("1"));
  for (const auto* o : {&pluginOpt, &checkOpt, &smokeOpt, &databaseOpt, &userOpt, &companyOpt, &languageOpt})
    parser.addOption(*o);
  parser.process(app);

  if (parser.isSet(checkOpt)) {
    PluginLoader plugin;
    if (!plugin.Load(parser.value(pluginOpt))) return fail(2, plugin.ErrorText());
    std::printf("quorvane-host: %zu entry points resolved in %s\n", plugin.printEntryPoints.size() + 3,
                qPrintable(plugin.Path()));
    plugin.libExit();
    return 0;
  }

  const bool smoke = parser.isSet(smokeOpt);
  hostsim::ConnectionOptions options;
  options.databaseFile = QFileInfo(parser.value(databaseOpt)).absoluteFilePath();
  options.user = parser.isSet(userOpt) ? parser.value(userOpt)
                                       : LibrarySettings::Value(QStringLiteral("host/user"), QStringLiteral("QUORVANE"));
  if (!toNumber(parser.value(companyOpt), options.company)) return fail(1, QStringLiteral("--company wants a number"));
  if (!toNumber(parser.value(languageOpt), options.language)) return fail(1, QStringLiteral("--language wants a number"));
  options.password = LibrarySettings::Value(QStringLiteral("host/password"));
  if (options.password.isEmpty()) {
    if (smoke) return fail(3, QStringLiteral("no password for the database user: set host/password in the settings"));
    bool ok = false;
    options.password = QInputDialog::getText(nullptr, QStringLiteral("Quorvane ERP"),
                                             QStringLiteral("Senha do usuário %1:").arg(options.user),
                                             QLineEdit::Password, QString(), &ok);
    if (!ok || options.password.isEmpty()) return fail(3, QStringLiteral("no password given"));
  }

  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;
  bool created = false;
  try {
    db = hostsim::OpenOrCreateDatabase(options, &created);
    session = hostsim::Login(*db, options);
    hostsim::WriteConnectionParameters(*session, options);
  } catch (const Exception& e) {
    return fail(3, QStringLiteral("%1: %2").arg(options.databaseFile, e.Message()));
  }
  if (created) std::printf("quorvane-host: demo database built in %s\n", qPrintable(options.databaseFile));

  PluginLoader plugin;
  if (!plugin.Load(parser.value(pluginOpt))) return fail(2, plugin.ErrorText());
  try {
    plugin.dbSync(nullptr, session.get(), nullptr);
  } catch (const Exception& e) {
    plugin.libExit();
    return fail(4, QStringLiteral("DBSync failed: %1").arg(e.Message()));
  }
  const int pending = hostsim::PendingConnectionParameters(*session);

  int rc = 0;
  if (smoke) {
    if (pending != 0) {
      rc = fail(4, QStringLiteral("the handshake left %1 parameter rows unread").arg(pending));
    } else {
      std::printf("quorvane-host: handshake done on %s as %s (company %d, language %d)\n",
                  qPrintable(options.databaseFile), qPrintable(options.user.toUpper()), options.company,
                  options.language);
    }
  } else {
    MainWindow window(plugin, session, options.company, QStringLiteral("%1 @ %2, empresa %3").arg(options.user.toUpper(),
                                                                       QDir::toNativeSeparators(options.databaseFile))
                                  .arg(options.company));
    window.show();
    rc = app.exec();
  }
  plugin.libExit();
  session->Close();
  return rc;
}
