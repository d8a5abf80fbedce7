#include "platform/print/LabelPort.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QUrl>
#include <atomic>
#include <cerrno>
#include <cstring>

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

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

constexpr int kConnectTimeoutMs = 5000;

// Writes everything, retrying short writes and interruptions.
bool writeAll(int fd, const QByteArray& bytes, int& error) {
  const char* at = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, at, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, kConnectTimeoutMs);
        continue;
      }
      error = errno;
      return false;
    }
    at += n;
    left -= n;
  }
  return true;
}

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
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
      detail = errnoText(errno);
      ::close(fd);
      fd = -1;
      continue;
    }
    pollfd p{fd, POLLOUT, 0};
    int soError = 0;
    socklen_t len = sizeof soError;
    if (::poll(&p, 1, kConnectTimeoutMs) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 ||
        soError != 0) {
      detail = soError ? errnoText(soError) : QStringLiteral("tempo esgotado");
      ::close(fd);
      fd = -1;
    }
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
    // holding the job forever; writes then block again.
    fd = ::open(target.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) throw ELabelPortError(TLabelPortStep::Create, port, target, errnoText(errno));
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }

  int error = 0;
  const bool written = writeAll(fd, bytes, error);
  if (!written && fd >= 0) {
    ::close(fd);  // closed after a failed write as well; its outcome is not the failure
    throw ELabelPortError(TLabelPortStep::Write, port, target, errnoText(error));
  }
  if (::close(fd) != 0) throw ELabelPortError(TLabelPortStep::Close, port, target, errnoText(errno));
}
