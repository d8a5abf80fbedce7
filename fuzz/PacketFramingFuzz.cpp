// Fuzzing the packet splitter: any start and stop strings, any text in any
// pieces. Packets must not depend on how the text was cut into pieces (but
// when neither string is set: then each piece is a packet), none may be empty
// or longer than the bound, and the waiting text must stay bounded.

#include <QCoreApplication>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "platform/serial/ComPort.h"

namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "packet_framing_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

QStringList Split(const QString& start, const QString& stop, bool include, int bound, const QString& text, int piece,
                  QString* left) {
  TComDataPacket packet;
  packet.StartString = start;
  packet.StopString = stop;
  packet.IncludeStrings = include;
  packet.MaxBufferSize = bound;
  QStringList packets;
  packet.OnPacket = [&](TObject*, const QString& s) { packets << s; };
  for (qsizetype at = 0; at < text.size(); at += piece) {
    packet.Feed(text.mid(at, piece));
    // The text may run one start string past the bound while its end may still come.
    if (packet.Buffer().size() > bound + start.size()) std::abort();
  }
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  if (packet.PendingPackets() != 0) std::abort();
  *left = packet.Buffer();
  return packets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  App();
  // Strings of up to two characters from a small alphabet, so that they occur.
  auto string = [](uint8_t b) {
    static const char alphabet[] = "\x02\r\n#ab";
    QString s;
    for (int i = 0; i < (b & 3) % 3; ++i) s += QChar(alphabet[(b >> (2 + 3 * i)) % 6]);
    return s;
  };
  const QString start = string(data[0]);
  const QString stop = string(data[1]);
  const bool include = data[2] & 1;
  const int bound = 4 + (data[2] >> 1) % 64;
  const int piece = 1 + data[3] % 16;
  QString text;
  for (size_t i = 4; i < size; ++i) text += QChar("\x02\r\n#abxyz0"[data[i] % 10]);

  QString leftWhole, leftPieces;
  const QStringList whole = Split(start, stop, include, bound, text, int(text.size()) + 1, &leftWhole);
  const QStringList pieces = Split(start, stop, include, bound, text, piece, &leftPieces);
  for (const QString& p : whole + pieces)
    if (p.isEmpty() || p.size() > qMax(bound, int(text.size()))) std::abort();
  if (!start.isEmpty() || !stop.isEmpty()) {
    for (const QString& p : whole + pieces)
      if (p.size() > bound) std::abort();
    if (whole != pieces || leftWhole != leftPieces) std::abort();
  }
  return 0;
}
