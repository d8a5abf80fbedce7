// The scale's frame parser and frame cutter, and the way from a serial device
// to the packet handler.
//
//   BM_ProcessarString       processarString over 1,000 recorded frames
//   BM_StringViewBaseline    the same work hand-written on std::string_view
//   BM_GeraStringLeitura     cutting frames out of TCP text, in characters per second
//   BM_PtyToPacket           a frame written to a pseudo-terminal until OnPacket runs
//                            (p50, p99 and max in milliseconds)
//   BM_TcpScaleDrain         a TCP scale on 127.0.0.1 sending 100 frames per packet, through
//                            the socket's read handler as the reception form has it (every
//                            whole frame of a read cut and parsed, in order): frames per second
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "devices/U_RotinaBalanca.h"
#include "platform/net/ClientSocket.h"
#include "platform/rtl/Paths.h"
#include "platform/serial/ComPort.h"

namespace {

// A weighing as a scale sends it: the weight climbs, wobbles and settles,
// "\x02" status weight(7) tare(5) CR; status "S" once it stands still.
std::vector<std::string> RecordedFrames() {
  std::vector<std::string> frames;
  int weight = 0;
  for (int i = 0; i < 1000; ++i) {
    const int phase = i % 50;
    if (phase < 10)
      weight = phase * 1234;
    else if (phase < 20)
      weight = 12345 + (phase % 3) * 7;
    else
      weight = 12345;
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x02%c %07d 00000\r", phase < 20 ? 'M' : 'S', weight);
    frames.emplace_back(buf);
  }
  return frames;
}

void Configure(TBalanca& b) {
  b.FPosicaoCaracterEstabilizacao = 2;
  b.FCaracterPesoEstavel = QStringLiteral("S");
  b.FPosicaoInicioPeso = 4;
  b.FTamanhoPeso = 7;
  b.FCasasDecimaisPeso = 3;
  b.FUtilizaEstabilizacaoBalanca = 1;
  b.FQuantidadeVerificacoesPeso = 3;
}

void BM_ProcessarString(benchmark::State& state) {
  std::vector<QString> frames;
  for (const std::string& f : RecordedFrames()) frames.push_back(QString::fromLatin1(f.c_str()));
  TBalanca b;
  Configure(b);
  int stable = 0;
  long double sum = 0;
  for (auto _ : state) {
    for (const QString& f : frames) {
      b.processarString(f);
      stable += b.FPesoEstavel;
      sum += b.FPeso;
    }
  }
  benchmark::DoNotOptimize(stable);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * int64_t(frames.size()));
}
BENCHMARK(BM_ProcessarString);

// The least a parser of these frames must do: the field without line breaks,
// digits and blanks only, the number, the status character, the repeat count.
struct ViewParser {
  long double weight = 0, previous = 0;
  int repeats = 0;
  bool stable = false;
  void Process(std::string_view frame) {
    long double value = 0;
    bool ok = true, digits = false;
    int pos = 0, taken = 0;
    for (char c : frame) {
      if (c == '\r' || c == '\n') continue;
      if (++pos < 4) continue;
      if (taken++ >= 7) break;
      if (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        digits = true;
      } else if (c != ' ') {
        ok = false;
      }
    }
    weight = ok && digits ? value / 1000.0L : previous;
    repeats = weight == previous ? repeats + 1 : 0;
    stable = frame.size() >= 2 && frame[1] == 'S';
    previous = weight;
  }
};

void BM_StringViewBaseline(benchmark::State& state) {
  const std::vector<std::string> frames = RecordedFrames();
  ViewParser p;
  int stable = 0;
  long double sum = 0;
  for (auto _ : state) {
    for (const std::string& f : frames) {
      benchmark::DoNotOptimize(f.data());
      p.Process(f);
      stable += p.stable;
      sum += p.weight;
    }
  }
  benchmark::DoNotOptimize(stable);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * int64_t(frames.size()));
}
BENCHMARK(BM_StringViewBaseline);

void BM_GeraStringLeitura(benchmark::State& state) {
  // TCP text in pieces of 7 characters: frames of 18 after a start character.
  QString stream;
  for (int i = 0; i < 1000; ++i) stream += QStringLiteral("\x02") + QStringLiteral("S 0012345 00000\r\n").left(18).leftJustified(18, u' ');
  std::vector<QString> pieces;
  for (qsizetype i = 0; i < stream.size(); i += 7) pieces.push_back(stream.mid(i, 7));
  TBalanca b;
  b.FCaracterInicioString = 2;
  b.FTamanhoBuffer = 18;
  int frames = 0;
  for (auto _ : state) {
    for (const QString& p : pieces) frames += !b.geraStringLeitura(p).isEmpty();
  }
  benchmark::DoNotOptimize(frames);
  state.SetItemsProcessed(state.iterations() * int64_t(stream.size()));
  state.counters["frames"] = double(frames) / double(state.iterations());
}
BENCHMARK(BM_GeraStringLeitura);

// The event loop the port and the splitter deliver through.
QCoreApplication& EventLoop() {
  static int argc = 1;
  static char name[] = "devices_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

void BM_PtyToPacket(benchmark::State& state) {
  EventLoop();
  int master = -1, slave = -1;
  char name[256] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    state.SkipWithError("openpty failed");
    return;
  }
  termios tio{};
  ::tcgetattr(slave, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(slave, TCSANOW, &tio);
  LibrarySettings::Set(QStringLiteral("ports/COM3"), QString::fromLocal8Bit(name));
  {
    TComPort port(nullptr, QStringLiteral("ComPortBalanca"));
    port.SetPort(QStringLiteral("COM3"));
    TComDataPacket packet(nullptr, QStringLiteral("ComDataPacketBalanca"));
    packet.SetComPort(&port);
    packet.StartString = QStringLiteral("\x02");
    packet.StopString = QStringLiteral("\r");
    bool arrived = false;
    packet.OnPacket = [&](TObject*, const QString&) { arrived = true; };
    port.Open();
    const char frame[] = "\x02S 0012345 00000\r";
    std::vector<double> ms;
    QElapsedTimer clock;
    for (auto _ : state) {
      arrived = false;
      clock.start();
      if (::write(master, frame, sizeof frame - 1) != ssize_t(sizeof frame - 1)) state.SkipWithError("write failed");
      while (!arrived) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    port.Close();
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
      state.counters["p50_ms"] = ms[ms.size() / 2];
      state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
      state.counters["max_ms"] = ms.back();
    }
  }
  LibrarySettings::Unset(QStringLiteral("ports/COM3"));
  ::close(master);
  ::close(slave);
}
BENCHMARK(BM_PtyToPacket)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_TcpScaleDrain(benchmark::State& state) {
  EventLoop();
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost)) {
    state.SkipWithError("no listening socket");
    return;
  }
  // Frames of 25 characters after STX, the weight in the first six.
  QByteArray packet;
  for (int i = 0; i < 100; ++i) packet += "\x02" + QByteArray::number(20150 + i % 3).rightJustified(6, '0') + " S" + QByteArray(15, ' ') + "\r\n";
  TBalanca b;
  b.FCaracterInicioString = 2;
  b.FPosicaoInicioPeso = 1;
  b.FTamanhoPeso = 6;
  b.FCasasDecimaisPeso = 3;
  b.FUtilizaEstabilizacaoBalanca = 1;
  b.FPosicaoCaracterEstabilizacao = 8;
  b.FCaracterPesoEstavel = QStringLiteral("S");
  std::int64_t frames = 0;
  TClientSocket client(nullptr, QStringLiteral("ssClientBalanca"));
  client.Host = QStringLiteral("127.0.0.1");
  client.Port = server.serverPort();
  client.OnRead = [&](TObject*, TCustomWinSocket* socket) {
    for (const QString& frame : b.geraStringsLeitura(socket->ReceiveText())) {
      b.processarString(frame);
      ++frames;
    }
  };
  client.Open();
  while (!server.hasPendingConnections()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  QTcpSocket* peer = server.nextPendingConnection();
  std::int64_t expected = 0;
  for (auto _ : state) {
    expected += 100;
    peer->write(packet);
    while (frames < expected) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  client.Close();
  state.SetItemsProcessed(frames);
  state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["weight"] = double(b.FPeso);
}
BENCHMARK(BM_TcpScaleDrain)->Iterations(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
