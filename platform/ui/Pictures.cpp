#include "platform/ui/Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

QImage GrabPicture(QWidget* widget) {
  if (!widget) return {};
  widget->ensurePolished();
  QCoreApplication::sendPostedEvents();
  return widget->grab().toImage();
}

bool SavePicture(QWidget* widget, const QString& path) {
  const QImage image = GrabPicture(widget);
  if (image.isNull()) return false;
  QDir().mkpath(QFileInfo(path).absolutePath());
  return image.save(path, "PNG");
}
