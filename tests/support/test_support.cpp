/*
 * Gives the test programs their folders, a scratch working folder, and a way to run a child
 * process and collect its output. Each folder comes from an environment variable when that is set,
 * else from a default. RunConsole builds its command from BinDir and hands it to RunCommand.
 */
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace testsupport {

QString SourceDir() {
  QString dir = qEnvironmentVariable("QV_SOURCE_DIR");
  return dir.isEmpty() ? QStringLiteral(QV_DEFAULT_SOURCE_DIR) : dir;
}

QString BinDir() {
  QString dir = qEnvironmentVariable("QV_BIN_DIR");
  return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
}

QString ArtifactDir() {
  QString dir = qEnvironmentVariable("QV_ARTIFACT_DIR");
  if (dir.isEmpty()) dir = QDir::tempPath() + QStringLiteral("/quorvane-artifacts");
  QDir().mkpath(dir);
  return dir;
}

TemporaryWorkingDir::TemporaryWorkingDir() : previous_(QDir::currentPath()) {
  // qFatal ends the program, so no test goes on writing its files into the wrong folder.
  if (!dir_.isValid() || !QDir::setCurrent(dir_.path()))
    qFatal("no temporary working folder: %s", qPrintable(dir_.errorString()));
}

TemporaryWorkingDir::~TemporaryWorkingDir() { QDir::setCurrent(previous_); }

QString ReadTextFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

ConsoleRun RunCommand(QStringList command, const QByteArray& input, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  // The list must hold at least the program; it is a copy, so taking from it leaves the caller's
  // list alone.
  const QString program = command.takeFirst();
  p.start(program, command);
  p.waitForStarted();
  p.write(input);
  // Closing the channel gives the child end of input; one that reads to the end would otherwise
  // wait until the timeout.
  p.closeWriteChannel();
  p.waitForFinished(60000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString ConsolePath() { return BinDir() + QStringLiteral("/quorvane-sql"); }

ConsoleRun RunConsole(const QStringList& args, const QByteArray& input, const QProcessEnvironment& env) {
  return RunCommand(QStringList{ConsolePath()} + args, input, env);
}

}  // namespace testsupport
