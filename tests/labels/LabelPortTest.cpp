// Label ports on real targets: a file, a FIFO, a pseudo-terminal behind a COM
// name, a TCP peer for "socket://", a queue of the private CUPS scheduler,
// and each of the failures kept apart.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "platform/print/LabelPort.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Threads.h"
#include "support/CupsTestServer.h"
#include "support/PortCapture.h"
#include "support/PtyDevice.h"
#include "support/TcpDevicePeer.h"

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

TEST(LabelPort, FilesAreTruncatedFifosPtysTcpAndCupsGetTheBytes) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("etiqueta.prn"));
  WriteLabelPort(file, "primeira etiqueta longa");
  WriteLabelPort(file, "segunda");
  EXPECT_EQ(FileBytes(file), QByteArray("segunda")) << "a file keeps only the last label";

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

}  // namespace
