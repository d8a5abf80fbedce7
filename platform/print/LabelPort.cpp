#include "platform/print/LabelPort.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <QUrl>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "platform/print/RawPrintJob.h"
#include "platform/rtl/Paths.h"

namespace {

std::atomic<int> failOpenCountdown{0};

bool seamFailsThisOpen() {
  int n = failOpenCountdown.load();
  while (n > 0) {
    if (failOpenCountdown.compare_exchange_weak(n, n - 1)) return n == 1;
  }
  return false;
}

QString errnoText(int error) {
  return error == ETIMEDOUT ? QStringLiteral("tempo esgotado") : QString::fromLocal8Bit(std::strerror(error));
}

constexpr int kConnectTimeoutMs = 5000;

// Whether the path lies where the system keeps its devices: nothing is ever
// created there, a missing device is a port that cannot be opened.
bool isDevicePath(const QString& path) { return path == u"/dev" || path.startsWith(QStringLiteral("/dev/")); }

}  // namespace

int PortWriteTimeoutMs() {
  bool ok = false;
  const int ms = LibrarySettings::Value(QStringLiteral("ports/write_timeout")).trimmed().toInt(&ok);
  return ok && ms > 0 ? ms : kDefaultPortWriteTimeoutMs;
}

TSigpipeBlocked::TSigpipeBlocked() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &previous_);
  sigset_t pending;
  sigemptyset(&pending);
  wasPending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

TSigpipeBlocked::~TSigpipeBlocked() {
  // A SIGPIPE raised by our own write is taken off this thread before the
  // mask returns; one that was already waiting is left for its owner.
  if (!wasPending_) {
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      const timespec now{0, 0};
      while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool WriteWithDeadline(int fd, const char* data, qsizetype size, int timeoutMs, int& error) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  struct stat st {};
  const bool socket = ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
  // Non-blocking, so a peer that stops taking bytes is waited for in poll,
  // where the deadline holds; a regular file is never held up anyway.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && !(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  // A socket says so itself (MSG_NOSIGNAL); a pipe, FIFO or device cannot.
  std::optional<TSigpipeBlocked> sigpipe;
  if (!socket) sigpipe.emplace();
  while (size > 0) {
    const ssize_t n = socket ? ::send(fd, data, size_t(size), MSG_NOSIGNAL) : ::write(fd, data, size_t(size));
    if (n >= 0) {
      data += n;
      size -= n;
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      error = errno;
      return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      error = ETIMEDOUT;
      return false;
    }
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, int(left)) < 0 && errno != EINTR) {
      error = errno;
      return false;
    }
    // Ready, hung up or in error: the next write says which.
  }
  return true;
}

namespace {

int connectTcp(const QString& host, int port, QString& detail) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found);
  if (rc != 0) {
    detail = QString::fromLocal8Bit(gai_strerror(rc));
    return -1;
  }
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // A blocking connect bounded by the send time-out: the kernel's own path,
    // with no poll round trip for a printer that answers at once.
    const timeval limite{kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limite, sizeof limite);
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    int soError = errno;
    if (soError == EINTR) {
      // Interrupted, the connection goes on without us: wait for it.
      pollfd p{fd, POLLOUT, 0};
      socklen_t len = sizeof soError;
      soError = ETIMEDOUT;
      if (::poll(&p, 1, kConnectTimeoutMs) == 1) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
    }
    if (soError == 0) break;
    detail = (soError == EINPROGRESS || soError == EAGAIN) ? errnoText(ETIMEDOUT) : errnoText(soError);
    ::close(fd);
    fd = -1;
  }
  ::freeaddrinfo(found);
  return fd;
}

void sendToCups(const QString& port, const QString& target, const QByteArray& bytes, const QString& title) {
  TRawPrintJob job;
  const QString queue = target.mid(5);
  if (seamFailsThisOpen()) throw ELabelPortError(TLabelPortStep::Create, port, target, QStringLiteral("falha simulada"));
  if (!job.Open(queue) || !job.Add(title)) throw ELabelPortError(TLabelPortStep::Create, port, target, job.LastErrorText());
  if (!job.Write(bytes)) throw ELabelPortError(TLabelPortStep::Write, port, target, job.LastErrorText());
  if (!job.Schedule()) throw ELabelPortError(TLabelPortStep::Close, port, target, job.LastErrorText());
}

}  // namespace

void FailLabelPortOpen(int nth) { failOpenCountdown.store(nth < 0 ? 0 : nth); }

void WriteLabelPort(const QString& port, const QByteArray& bytes, const QString& title) {
  // A URL given as the port itself stands as written; a name is mapped.
  const QString trimmed = port.trimmed();
  const QString target = port.contains(QChar(0)) ? QString() : IsPortUrl(trimmed) ? trimmed : MapPortName(port);
  if (target.isEmpty()) throw ELabelPortError(TLabelPortStep::Map, port, target, QStringLiteral("nome de porta vazio"));

  if (target.startsWith(QStringLiteral("cups:"), Qt::CaseInsensitive)) return sendToCups(port, target, bytes, title);

  int fd = -1;
  if (target.startsWith(QStringLiteral("socket://"), Qt::CaseInsensitive)) {
    const QUrl url(target);
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0)
      throw ELabelPortError(TLabelPortStep::Map, port, target, QStringLiteral("endereço inválido"));
    if (seamFailsThisOpen()) throw ELabelPortError(TLabelPortStep::Create, port, target, QStringLiteral("falha simulada"));
    QString detail;
    fd = connectTcp(url.host(), url.port(), detail);
    if (fd < 0) throw ELabelPortError(TLabelPortStep::Create, port, target, detail);
  } else {
    if (seamFailsThisOpen()) throw ELabelPortError(TLabelPortStep::Create, port, target, QStringLiteral("falha simulada"));
    // Non-blocking open: a FIFO nobody reads is refused (ENXIO) instead of
    // holding the job forever. A device is opened, never made: "COM9" with
    // no device behind it fails rather than printing into a new file. A
    // device name the settings put on a file stands for a printer, so the
    // file gathers every label in order; a file named as the port itself
    // holds one label, the last.
    const int create = isDevicePath(target) ? 0 : !PortSettingKey(port).isEmpty() ? O_CREAT | O_APPEND : O_CREAT | O_TRUNC;
    fd = ::open(target.toLocal8Bit().constData(), O_WRONLY | create | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) throw ELabelPortError(TLabelPortStep::Create, port, target, errnoText(errno));
  }

  int error = 0;
  const bool written = WriteWithDeadline(fd, bytes.constData(), bytes.size(), PortWriteTimeoutMs(), error);
  if (!written && fd >= 0) {
    ::close(fd);  // closed after a failed write as well; its outcome is not the failure
    throw ELabelPortError(TLabelPortStep::Write, port, target, errnoText(error));
  }
  if (::close(fd) != 0) throw ELabelPortError(TLabelPortStep::Close, port, target, errnoText(errno));
}
