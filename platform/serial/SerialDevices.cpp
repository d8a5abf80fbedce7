#include "platform/serial/SerialDevices.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/rtl/Paths.h"

bool SerialDeviceAvailable(const QString& name) {
  const QString path = MapPortName(name);
  if (path.isEmpty() || IsPortUrl(path)) return false;
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // A TComPort holds its device under this lock, whatever name reached it.
  const bool available = ::isatty(fd) == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return available;
}
