#pragma once
// Small helpers shared by the test programs.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {
// A UTF-8 literal of a test (a message with accents, a field name) as a QString.
inline QString U(const char* s) { return QString::fromUtf8(s); }

// The source tree (fixtures and golden files live under tests/).
QString SourceDir();
// The folder of the built binaries (host program, plug-in).
QString BinDir();
// A folder for pictures and documents the tests leave for people to look at.
QString ArtifactDir();
// While it lives, the process works in a new temporary folder, which goes away
// with it after the previous working folder is back. Code that keeps its
// files in the working folder (the detail form's ".\\PORTIMPRESSORA.INI") then
// leaves nothing in the build tree:
//
//   testsupport::TemporaryWorkingDir folder;
//   ... QFile::exists(folder.FilePath("PORTIMPRESSORA.INI")) ...
class TemporaryWorkingDir {
 public:
  TemporaryWorkingDir();
  ~TemporaryWorkingDir();
  TemporaryWorkingDir(const TemporaryWorkingDir&) = delete;
  TemporaryWorkingDir& operator=(const TemporaryWorkingDir&) = delete;
  QString Path() const { return dir_.path(); }
  QString FilePath(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
  QString previous_;
};

// Reads a whole file as UTF-8 ("" when missing).
QString ReadTextFile(const QString& path);

// Runs a command line (program first) with `input` on its standard input and
// waits for it (at most a minute).
struct ConsoleRun {
  int status;
  QString out;
  QString err;
};
ConsoleRun RunCommand(QStringList command, const QByteArray& input,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
// The console quorvane-sql of the build.
QString ConsolePath();
// Runs the console with the arguments and the given standard input.
ConsoleRun RunConsole(const QStringList& args, const QByteArray& input,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
}  // namespace testsupport
