#include "support/PortCapture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/rtl/Paths.h"
#include "platform/rtl/Threads.h"

namespace testsupport {

struct PortCapture::State {
  QTemporaryDir dir;
  QString path, port;
  mutable std::mutex mutex;
  QList<QByteArray> labels;
  QByteArray current;
  std::atomic<bool> stop{false};
  // Polls that found nothing to read: one that ends after a moment means that
  // everything written before that moment has been read.
  std::atomic<unsigned> quietPolls{0};
  std::thread reader;

  // Everything received, in order, and whether a writer is still sending.
  QByteArray received(bool* open = nullptr) const {
    std::lock_guard lock(mutex);
    QByteArray all;
    for (const QByteArray& l : labels) all += l;
    if (open) *open = !current.isEmpty();
    return all + current;
  }

  void finishLabel() {
    std::lock_guard lock(mutex);
    if (!current.isEmpty()) labels << current;
    current.clear();
    WakeWaitingThreads();
  }

  void run() {
    // A reader always holds the FIFO open, so a writer's non-blocking open
    // never finds it without one; a writer's close (hang-up) ends a label,
    // and a fresh descriptor, opened before the old one closes, waits for
    // the next writer.
    int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    char buffer[65536];
    while (!stop.load() && fd >= 0) {
      pollfd p{fd, POLLIN, 0};
      const int ready = ::poll(&p, 1, 20);
      if (ready == 0) ++quietPolls;
      if (ready <= 0) continue;
      if (p.revents & POLLIN) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
          std::lock_guard lock(mutex);
          current.append(buffer, n);
          continue;
        }
      }
      if (p.revents & (POLLHUP | POLLIN)) {
        finishLabel();
        const int next = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ::close(fd);
        fd = next;
      }
    }
    if (fd >= 0) ::close(fd);
  }
};

PortCapture::PortCapture(const QString& portName) : state_(std::make_unique<State>()) {
  state_->path = state_->dir.filePath(QStringLiteral("porta.fifo"));
  state_->port = portName;
  ::mkfifo(state_->path.toLocal8Bit().constData(), 0600);
  if (!portName.isEmpty()) LibrarySettings::Set(QStringLiteral("ports/") + portName.toUpper(), state_->path);
  state_->reader = std::thread([s = state_.get()] { s->run(); });
  // The reader holds the FIFO before anyone may write to it.
  while (true) {
    const int probe = ::open(state_->path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe >= 0) {
      ::close(probe);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Clear();
}

PortCapture::~PortCapture() {
  state_->stop.store(true);
  state_->reader.join();
  if (!state_->port.isEmpty()) LibrarySettings::Unset(QStringLiteral("ports/") + state_->port.toUpper());
}

QString PortCapture::Path() const { return state_->path; }

QList<QByteArray> PortCapture::Labels() const {
  std::lock_guard lock(state_->mutex);
  return state_->labels;
}

QByteArray PortCapture::All() const { return state_->received(); }

QList<QByteArray> PortCapture::Lines() const {
  const QByteArray all = All();
  QList<QByteArray> lines;
  qsizetype from = 0;
  for (qsizetype at = all.indexOf("\r\n"); at >= 0; at = all.indexOf("\r\n", from)) {
    lines << all.mid(from, at + 2 - from);
    from = at + 2;
  }
  if (from < all.size()) lines << all.mid(from);
  return lines;
}

bool PortCapture::WaitForLines(int count, int timeoutMs) const {
  // Only whole lines count: a CR LF has come after them, or their writer has
  // closed. A long label arrives in pieces, and its first piece is no line yet.
  return WaitWhileProcessing(
      [&] {
        bool open = false;
        const QByteArray all = state_->received(&open);
        qsizetype lines = all.count("\r\n");
        if (!open && !all.isEmpty() && !all.endsWith("\r\n")) ++lines;
        return lines >= count;
      },
      timeoutMs);
}

bool PortCapture::WaitForLabels(int count, int timeoutMs) const {
  return WaitWhileProcessing([&] { return Labels().size() >= count; }, timeoutMs);
}

bool PortCapture::WaitUntilRead(int timeoutMs) const {
  const unsigned before = state_->quietPolls.load();
  return WaitWhileProcessing([&] { return state_->quietPolls.load() != before; }, timeoutMs);
}

bool PortCapture::WaitForBytes(qsizetype size, int timeoutMs) const {
  return WaitWhileProcessing([&] { return All().size() >= size; }, timeoutMs);
}

void PortCapture::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->labels.clear();
  state_->current.clear();
}

}  // namespace testsupport
