#pragma once
// The non-blocking TCP client socket the forms use for network scales and the
// RFID antenna, on QTcpSocket.
//
// Open starts the connection and returns at once; what happens next arrives
// as events on the main thread, each inside Application().RunEvent:
//   OnConnect, then OnWrite once (the connection can take data), when connected;
//   OnRead when data waits (the handler takes it with Socket()->ReceiveText());
//   OnDisconnect when the peer or Close ends a connection that was made;
//   OnError(kind, ErrorCode) for a failure, with its Winsock code
//   (SocketErrors.h). The socket is already inactive when a connect failure is
//   reported, so the handler may open it again. A code the handler leaves
//   non-zero is raised as EWinSocketError; setting it to 0 keeps the failure
//   quiet.
// Open itself raises only what needs no network: no host (10039) and a port
// outside 1 to 65535 (10049). Text goes both ways in cp1252.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/UiTypes.h"

class QTcpSocket;

// A socket failure raised by the client socket: "Socket Error # <code>" CRLF text.
class EWinSocketError : public Exception {
 public:
  explicit EWinSocketError(int errorCode);
  int ErrorCode() const noexcept { return errorCode_; }
  const char* ClassName() const noexcept override { return "ESocketError"; }

 private:
  int errorCode_;
};

enum class TErrorEvent { eeGeneral, eeSend, eeReceive, eeConnect, eeDisconnect, eeAccept, eeLookup };

class TClientSocket;

// The connection of a client socket.
class TCustomWinSocket {
 public:
  explicit TCustomWinSocket(TClientSocket* owner) : owner_(owner) {}
  bool Connected() const;
  // Everything received so far, as text ("" when nothing waits).
  QString ReceiveText();
  // Bytes waiting to be read.
  int ReceiveLength() const;
  // Sends the text; returns the bytes handed to the connection (-1 when not connected).
  int SendText(const QString& text);
  QString LocalAddress() const;
  int LocalPort() const;
  QString RemoteAddress() const;
  QString RemoteHost() const;
  int RemotePort() const;
  // Ends the connection (as TClientSocket::Close).
  void Close();

 private:
  QTcpSocket* tcp() const;
  TClientSocket* owner_;
};

using TSocketNotifyEvent = std::function<void(TObject* Sender, TCustomWinSocket* Socket)>;
using TSocketErrorEvent =
    std::function<void(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode)>;

class TClientSocket : public QObject {
  Q_OBJECT
 public:
  explicit TClientSocket(QObject* owner = nullptr, const QString& name = {});
  ~TClientSocket() override;

  QString Name() const { return objectName(); }

  // Where to connect: Host (a name or an address) when set, else Address.
  // Changes take effect at the next Open.
  QString Host;
  QString Address;
  int Port = 0;

  bool Active() const { return tcp_ != nullptr; }
  void SetActive(bool on) { on ? Open() : Close(); }
  void Open();
  // Ends the connection; OnDisconnect runs when it was connected.
  void Close();

  TCustomWinSocket* Socket() { return &socket_; }

  TSocketNotifyEvent OnConnect, OnDisconnect, OnRead, OnWrite;
  TSocketErrorEvent OnError;

 private:
  friend class TCustomWinSocket;
  void Connected();
  void Disconnected();
  void ReadyRead();
  void Failed(int qtError);
  void Drop();

  QTcpSocket* tcp_ = nullptr;
  bool connected_ = false;
  QString remoteHost_;
  TCustomWinSocket socket_;
};
