#pragma once
// Small files the print tests put in place before an export or an opening.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace fixture {

inline QString WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  return path;
}

}  // namespace fixture
