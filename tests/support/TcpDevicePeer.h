#pragma once
// A TCP device for tests (a network scale, an RFID antenna): a QTcpServer on
// 127.0.0.1 that sends what the test scripts and keeps what it receives.
//
//   testsupport::TcpDevicePeer antenna;                  // listening on an ephemeral port
//   antenna.SendOnConnect("#ABCDEF1234#\r\n");           // to each client as it connects
//   socket.Port = antenna.Port(); socket.Open();
//   antenna.WaitForConnection();                         // Qt events run while waiting
//   antenna.SendSplit("#ABCDE", "F1234#\r\n", 30);      // two segments, 30 ms apart
//   antenna.WaitForReceived(15);  antenna.Received();    // what the client sent
//
// It runs on the test's main thread: its work happens while the test lets Qt
// events run (the Wait functions do).

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace testsupport {

class TcpDevicePeer : public QObject {
  Q_OBJECT
 public:
  TcpDevicePeer();
  ~TcpDevicePeer() override;

  int Port() const;
  // Sent to every client as soon as it connects.
  void SendOnConnect(const QByteArray& bytes);
  // Sent now to the connected client (or to the next one that connects).
  void Send(const QByteArray& bytes);
  // `first` now, `second` `gapMs` later.
  void SendSplit(const QByteArray& first, const QByteArray& second, int gapMs);
  // Ends the client's connection from this side.
  void DisconnectClient();

  QByteArray Received() const { return received_; }
  void ClearReceived() { received_.clear(); }
  int Connections() const { return connections_; }
  bool ClientConnected() const;

  bool WaitForConnection(int count = 1, int timeoutMs = 5000);
  bool WaitForReceived(int bytes, int timeoutMs = 5000);
  bool WaitForDisconnect(int timeoutMs = 5000);

  // A port on 127.0.0.1 where connecting is refused.
  static int ClosedPort();

 private:
  void Accept();
  QTcpServer* server_;
  QPointer<QTcpSocket> client_;
  QByteArray onConnect_;
  QByteArray pending_;
  QByteArray received_;
  int connections_ = 0;
};

// Lets Qt events run until `done` holds or the time is up; returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

}  // namespace testsupport
