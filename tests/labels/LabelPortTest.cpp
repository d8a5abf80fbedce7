// Label ports on real targets: a file, a FIFO, a pseudo-terminal behind a COM
// name, a TCP peer for "socket://", a queue of the private CUPS scheduler,
// and each of the failures kept apart.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <thread>

#include "LabelsFixture.h"
#include "platform/print/LabelPort.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Threads.h"
#include "support/CupsTestServer.h"
#include "support/PortCapture.h"
#include "support/PtyDevice.h"
#include "support/TcpDevicePeer.h"

using labelstest::SilentPrinter;
using testsupport::PortCapture;
using testsupport::TcpDevicePeer;

namespace {

TLabelPortStep FailedStep(const QString& port, const QByteArray& bytes = "x") {
  try {
    WriteLabelPort(port, bytes);
  } catch (const ELabelPortError& e) {
    return e.Step();
  }
  ADD_FAILURE() << "no failure for " << port.toStdString();
  return TLabelPortStep::Map;
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(LabelPort, FilesAreTruncatedOrAppendedFifosPtysTcpAndCupsGetTheBytes) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("etiqueta.prn"));
  WriteLabelPort(file, "primeira etiqueta longa");
  WriteLabelPort(file, "segunda");
  EXPECT_EQ(FileBytes(file), QByteArray("segunda")) << "a file named as the port keeps only the last label";

  // A device name the settings put on a file: the file is the printer's
  // paper, made when missing, every label in order.
  const QString papel = dir.filePath(QStringLiteral("lpt4.zpl"));
  LibrarySettings::Set(QStringLiteral("ports/LPT4"), papel);
  WriteLabelPort(QStringLiteral("LPT4"), "um\r\n");
  WriteLabelPort(QStringLiteral("lpt4"), "dois\r\n");
  WriteLabelPort(QStringLiteral("\\\\.\\LPT4"), "tres\r\n");
  EXPECT_EQ(FileBytes(papel), QByteArray("um\r\ndois\r\ntres\r\n"));
  LibrarySettings::Unset(QStringLiteral("ports/LPT4"));

  PortCapture lpt(QStringLiteral("LPT2"));
  WriteLabelPort(QStringLiteral("lpt2"), "um");
  WriteLabelPort(QStringLiteral("LPT2"), "dois");
  EXPECT_TRUE(WaitWhileProcessing([&] { return lpt.All() == "umdois"; }, 5000)) << lpt.All().toStdString();

  testsupport::PtyDevice printer(QStringLiteral("COM3"));
  WriteLabelPort(QStringLiteral("COM3"), "^XA^XZ\r\n");
  ASSERT_TRUE(printer.WaitForReceived(8));
  EXPECT_EQ(printer.Received(), QByteArray("^XA^XZ\r\n"));

  TcpDevicePeer peer;
  const QString url = QStringLiteral("socket://127.0.0.1:%1").arg(peer.Port());
  WriteLabelPort(url, "rede");
  ASSERT_TRUE(peer.WaitForReceived(4));
  EXPECT_EQ(peer.Received(), QByteArray("rede"));
  LibrarySettings::Set(QStringLiteral("ports/LPT3"), url);  // a network printer behind a port name
  peer.ClearReceived();
  WriteLabelPort(QStringLiteral("LPT3"), "por nome");
  ASSERT_TRUE(peer.WaitForReceived(8));
  EXPECT_EQ(peer.Received(), QByteArray("por nome"));
  LibrarySettings::Unset(QStringLiteral("ports/LPT3"));

  CupsTestServer& cups = CupsTestServer::Shared();
  ASSERT_TRUE(cups.Running()) << cups.Failure().toStdString();
  ASSERT_TRUE(cups.AddQueue(QStringLiteral("ETIQUETAS")));
  WriteLabelPort(QStringLiteral("cups:ETIQUETAS"), QByteArray("\x00\x01raw\xFF", 6));
  const QList<QByteArray> jobs = cups.WaitForJobs(QStringLiteral("ETIQUETAS"), 1);
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(jobs[0], QByteArray("\x00\x01raw\xFF", 6));
}

TEST(LabelPort, FailuresAreKeptApart) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("sem_leitor"));
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  CupsTestServer& cups = CupsTestServer::Shared();
  ASSERT_TRUE(cups.Running()) << cups.Failure().toStdString();
  struct Case {
    QString port;
    TLabelPortStep step;
  } cases[] = {
      {QString(), TLabelPortStep::Map},
      {QStringLiteral("   "), TLabelPortStep::Map},
      {QStringLiteral("socket://sem-porta"), TLabelPortStep::Map},
      {dir.filePath(QStringLiteral("nao/existe/lpt")), TLabelPortStep::Create},
      {fifo, TLabelPortStep::Create},  // nobody reads it: refused, not waited for
      {QStringLiteral("socket://127.0.0.1:%1").arg(TcpDevicePeer::ClosedPort()), TLabelPortStep::Create},
      {QStringLiteral("cups:NAO_EXISTE"), TLabelPortStep::Create},
      {QStringLiteral("/dev/full"), TLabelPortStep::Write},
  };
  for (const Case& c : cases) EXPECT_EQ(FailedStep(c.port), c.step) << c.port.toStdString();

  // The seam fails the nth open from now on, and only that one.
  const QString file = dir.filePath(QStringLiteral("lpt"));
  FailLabelPortOpen(2);
  WriteLabelPort(file, "1");
  EXPECT_EQ(FailedStep(file), TLabelPortStep::Create);
  WriteLabelPort(file, "3");
  EXPECT_EQ(FileBytes(file), QByteArray("3"));
}

// A printer that takes the first bytes of a job and then closes.
class ClosingPrinter : public SilentPrinter {
 public:
  ClosingPrinter()
      : thread_([this] {
          const int c = ::accept(fd_, nullptr, nullptr);
          if (c < 0) return;
          char buf[1024];
          ::recv(c, buf, sizeof buf, 0);
          ::close(c);  // with bytes unread: the sender's next writes fail
        }) {}
  ~ClosingPrinter() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
  }
  std::thread thread_;
};

// A FIFO whose reader takes a little of a job and goes away.
class LeavingReader {
 public:
  explicit LeavingReader(const QString& path) {
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    thread_ = std::thread([this] {
      pollfd p{fd_, POLLIN, 0};
      while (::poll(&p, 1, 10000) == 1) {
        char buf[512];
        if (::read(fd_, buf, sizeof buf) >= 0 || errno != EAGAIN) break;  // some bytes, or the writer gone
      }
      ::close(fd_);
    });
  }
  ~LeavingReader() { thread_.join(); }
  int fd_ = -1;
  std::thread thread_;
};

// What a port failure leaves: the step, and no SIGPIPE for the process (a
// pipe or socket whose reader went away would otherwise end it), with the
// thread's signal mask and the process's SIGPIPE handling as they were.
TEST(LabelPort, DeadPeersAndMissingDevicesAreFailuresNotHangsOrSignals) {
  QTemporaryDir dir;
  LibrarySettings::Set(QStringLiteral("ports/write_timeout"), QStringLiteral("300"));
  LibrarySettings::Unset(QStringLiteral("ports/COM9"));
  const QByteArray job(16 << 20, 'Z');  // more than any socket or pipe buffer holds
  const QString fifo = dir.filePath(QStringLiteral("lpt_fifo"));
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  ASSERT_FALSE(QFile::exists(QStringLiteral("/dev/ttyS8"))) << "this machine has the device the case expects missing";

  // Whatever else in this process set it (a library may ignore SIGPIPE), the
  // cases run with the default: a SIGPIPE would end the test program.
  struct sigaction deflt {}, before {};
  deflt.sa_handler = SIG_DFL;
  sigemptyset(&deflt.sa_mask);
  ASSERT_EQ(::sigaction(SIGPIPE, &deflt, &before), 0);

  SilentPrinter silent;
  std::unique_ptr<LeavingReader> reader;
  std::unique_ptr<ClosingPrinter> closing;
  struct Case {
    const char* what;
    std::function<QString()> port;  // sets the peer up, answers the port
    TLabelPortStep step;
  } cases[] = {
      {"a FIFO whose reader exits mid-job", [&] {
         reader = std::make_unique<LeavingReader>(fifo);
         return fifo;
       }, TLabelPortStep::Write},
      {"a TCP printer that never reads", [&] { return silent.Url(); }, TLabelPortStep::Write},
      {"a TCP printer that closes mid-job", [&] {
         closing = std::make_unique<ClosingPrinter>();
         return closing->Url();
       }, TLabelPortStep::Write},
      {"a port name with no device behind it", [] { return QStringLiteral("COM9"); }, TLabelPortStep::Create},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FailedStep(c.port(), job), c.step);
  }
  EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/ttyS8"))) << "nothing is created under /dev";

  sigset_t mask;
  ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &mask), 0);
  EXPECT_EQ(sigismember(&mask, SIGPIPE), 0) << "the thread's mask is restored";
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL) << "no process-wide signal setting changes";
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no SIGPIPE left waiting";
  ::sigaction(SIGPIPE, &before, nullptr);

  // The port works again for the next job.
  const QString file = dir.filePath(QStringLiteral("depois.prn"));
  WriteLabelPort(file, "seguinte");
  EXPECT_EQ(FileBytes(file), QByteArray("seguinte"));
  LibrarySettings::Unset(QStringLiteral("ports/write_timeout"));
}

}  // namespace
