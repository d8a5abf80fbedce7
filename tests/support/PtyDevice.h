#pragma once
// A serial device for tests: a pseudo-terminal whose slave side stands behind
// a COM name (the setting "ports/COMn"), with the test playing the scale or
// reader on the master side.
//
//   testsupport::PtyDevice scale("COM3");                   // COM3 opens this device
//   scale.Write("\x02" "0012345\r");                        // a frame, whole
//   scale.WriteSplit(frame, {3, 7}, 20ms);                  // in three pieces, 20 ms apart
//   scale.WriteRepeated(frame, 5, 10ms);                    // five times
//   scale.AnswerRequest('P', "\x02" "0001000\r");          // answers each "P" the port writes
//   scale.WaitForReceived(1);                               // what the port wrote: Received()
//
// While any PtyDevice lives, every name COM1 to COM20 that no device stands
// behind maps to a path that does not exist, so no test ever opens a real
// serial port of the machine (CI machines have /dev/ttyS*).
//
// Writes are done by the device's own thread, in order, and never block the
// caller: a test may write and then block the main thread in a loop of its
// own (the scale search) while the frames arrive. The slave side is held open
// in raw mode, so what is written before the port opens waits in the device.

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>
#include <vector>

namespace testsupport {

class PtyDevice {
 public:
  explicit PtyDevice(const QString& comName);
  ~PtyDevice();
  PtyDevice(const PtyDevice&) = delete;
  PtyDevice& operator=(const PtyDevice&) = delete;

  QString PortName() const;
  // The slave's device path (/dev/pts/N).
  QString SlavePath() const;

  void Write(const QByteArray& bytes);
  // The bytes cut before each offset of `cuts`, the pieces `gap` apart.
  void WriteSplit(const QByteArray& bytes, const std::vector<int>& cuts, std::chrono::milliseconds gap);
  void WriteDelayed(const QByteArray& bytes, std::chrono::milliseconds delay);
  void WriteRepeated(const QByteArray& bytes, int times, std::chrono::milliseconds interval);
  // Waits until every queued write reached the device.
  bool WaitWritten(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

  // Every byte the port wrote to the device, in order.
  QByteArray Received() const;
  // Waits (letting the test's Qt events run) until at least `count` bytes came.
  bool WaitForReceived(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  void ClearReceived();
  // Each time the port writes `request`, the device writes `frame` back.
  void AnswerRequest(char request, const QByteArray& frame);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace testsupport
