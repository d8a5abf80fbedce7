/*
 * Opens a file through the freedesktop tools xdg-open and xdg-mime. The checks run from the file
 * to the opener to the type's association, and each gives its own message; the association is
 * asked first because a detached start only tells whether xdg-open itself ran.
 */
#include "platform/print/DesktopOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace {

bool failWith(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// The desktop's association for a type, "" when there is none.
QString defaultProgramFor(const QString& xdgMime, const QString& mimeType) {
  QProcess query;
  query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
  // Also false when the tool could not be started. After 5 seconds it is killed and waited for, so
  // no running process is left when query is destroyed.
  if (!query.waitForFinished(5000)) {
    query.kill();
    query.waitForFinished();
    return {};
  }
  if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return {};
  return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

}  // namespace

bool OpenWithDesktopProgram(const QString& path, QString* error) {
  const QFileInfo info(path);
  if (!info.isFile())
    return failWith(error, QStringLiteral("Arquivo não encontrado: %1").arg(QDir::toNativeSeparators(path)));
  // The desktop's opener, run as a program of its own: the file name is one
  // argument, never a command line.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty())
    return failWith(error, QStringLiteral("Nenhum programa encontrado para abrir arquivos neste computador."));
  const QString mimeType = QMimeDatabase().mimeTypeForFile(info).name();
  const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  // Without xdg-mime the association can't be asked, so the opener is tried anyway.
  if (!xdgMime.isEmpty() && defaultProgramFor(xdgMime, mimeType).isEmpty())
    return failWith(error, QStringLiteral("Nenhum programa instalado abre arquivos do tipo %1.").arg(mimeType));
  // The absolute path keeps a name starting with "-" from being read as an option.
  if (!QProcess::startDetached(opener, {info.absoluteFilePath()}))
    return failWith(error, QStringLiteral("Não foi possível iniciar o programa para %1.")
                               .arg(QDir::toNativeSeparators(path)));
  return true;
}
