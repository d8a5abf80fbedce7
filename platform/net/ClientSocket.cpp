/*
 * Wraps one QTcpSocket at a time and turns its signals into the client socket's events. Open
 * creates the connection object, its signals lead to Connected, ReadyRead, Disconnected and
 * Failed, and Drop takes it down. A set tcp_ means active, which includes a connection still being
 * made; connected_ turns true only once it stands. TCustomWinSocket is a view on this state
 * through its owner.
 */
#include "platform/net/ClientSocket.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "platform/net/SocketErrors.h"
#include "platform/rtl/CodePages.h"
#include "platform/ui/Application.h"

EWinSocketError::EWinSocketError(int errorCode) : Exception(SocketErrorMessage(errorCode)), errorCode_(errorCode) {}

// ---------------------------------------------------------- TCustomWinSocket

QTcpSocket* TCustomWinSocket::tcp() const { return owner_->tcp_; }

bool TCustomWinSocket::Connected() const { return owner_->connected_; }

QString TCustomWinSocket::ReceiveText() {
  QTcpSocket* t = tcp();
  return t ? DecodeCp1252(t->readAll()) : QString();
}

int TCustomWinSocket::ReceiveLength() const {
  QTcpSocket* t = tcp();
  return t ? int(t->bytesAvailable()) : 0;
}

int TCustomWinSocket::SendText(const QString& text) {
  QTcpSocket* t = tcp();
  if (!t || !owner_->connected_) return -1;
  const qint64 written = t->write(EncodeCp1252(text));
  t->flush();
  return int(written);
}

QString TCustomWinSocket::LocalAddress() const {
  QTcpSocket* t = tcp();
  return t ? t->localAddress().toString() : QString();
}

int TCustomWinSocket::LocalPort() const {
  QTcpSocket* t = tcp();
  return t ? t->localPort() : 0;
}

QString TCustomWinSocket::RemoteAddress() const {
  QTcpSocket* t = tcp();
  return t ? t->peerAddress().toString() : QString();
}

QString TCustomWinSocket::RemoteHost() const { return owner_->remoteHost_; }

int TCustomWinSocket::RemotePort() const {
  QTcpSocket* t = tcp();
  return t ? t->peerPort() : 0;
}

void TCustomWinSocket::Close() { owner_->Close(); }

// -------------------------------------------------------------- TClientSocket

TClientSocket::TClientSocket(QObject* owner, const QString& name) : QObject(owner), socket_(this) {
  setObjectName(name);
}

TClientSocket::~TClientSocket() { Drop(); }

void TClientSocket::Open() {
  if (tcp_) return;
  const QString host = Host.trimmed().isEmpty() ? Address.trimmed() : Host.trimmed();
  if (host.isEmpty()) throw EWinSocketError(10039);
  // Checked before the cast to 16 bits below, where 70000 would turn into 4464.
  if (Port < 1 || Port > 65535) throw EWinSocketError(10049);
  auto* tcp = new QTcpSocket(this);
  tcp_ = tcp;
  connected_ = false;
  remoteHost_ = host;
  // Signals of a connection that was replaced meanwhile are ignored.
  connect(tcp, &QTcpSocket::connected, this, [this, tcp] {
    if (tcp == tcp_) Connected();
  });
  connect(tcp, &QTcpSocket::disconnected, this, [this, tcp] {
    if (tcp == tcp_) Disconnected();
  });
  connect(tcp, &QTcpSocket::readyRead, this, [this, tcp] {
    if (tcp == tcp_) ReadyRead();
  });
  connect(tcp, &QTcpSocket::errorOccurred, this, [this, tcp](QAbstractSocket::SocketError e) {
    if (tcp == tcp_) Failed(int(e));
  });
  tcp->connectToHost(host, quint16(Port));
}

void TClientSocket::Drop() {
  if (!tcp_) return;
  QTcpSocket* tcp = tcp_;
  // Cleared first, so the socket already counts as inactive. Cutting the signals then keeps abort
  // from reporting an end that Drop's callers report themselves.
  tcp_ = nullptr;
  connected_ = false;
  tcp->disconnect(this);
  // abort discards the write buffer, so text still queued by SendText is first pushed out as far
  // as the system takes it without waiting.
  if (tcp->state() == QAbstractSocket::ConnectedState) tcp->flush();
  tcp->abort();
  // Freed later: Close may run inside one of the connection's own signals.
  tcp->deleteLater();
}

void TClientSocket::Close() {
  // Read before Drop resets it; an attempt that never connected ends without OnDisconnect.
  const bool wasConnected = connected_;
  Drop();
  if (wasConnected && OnDisconnect) OnDisconnect(this, &socket_);
}

void TClientSocket::Connected() {
  connected_ = true;
  // Remembered because OnConnect may close or reopen the socket, and OnWrite must not run for a
  // connection that is gone or replaced.
  QTcpSocket* tcp = tcp_;
  Application().RunEvent(this, [&] {
    if (OnConnect) OnConnect(this, &socket_);
  });
  // The connection takes data from now on: one write event, as the
  // workstation's sockets give it.
  if (tcp == tcp_ && connected_)
    Application().RunEvent(this, [&] {
      if (OnWrite) OnWrite(this, &socket_);
    });
}

void TClientSocket::Disconnected() {
  const bool wasConnected = connected_;
  // Dropped before the event so that OnDisconnect can call Open, which does nothing while tcp_ is
  // set.
  Drop();
  if (wasConnected)
    Application().RunEvent(this, [&] {
      if (OnDisconnect) OnDisconnect(this, &socket_);
    });
}

void TClientSocket::ReadyRead() {
  Application().RunEvent(this, [&] {
    if (OnRead) OnRead(this, &socket_);
  });
}

void TClientSocket::Failed(int qtError) {
  const auto error = QAbstractSocket::SocketError(qtError);
  const int code = WinsockCodeFromQt(error);
  if (code == 0) return;  // the peer closed: the disconnect follows
  TErrorEvent kind = TErrorEvent::eeGeneral;
  // Before the connection stands, a failure ends the attempt as eeLookup or eeConnect. Afterwards
  // the kind stays eeGeneral and the connection is not dropped here.
  if (!connected_) {
    kind = error == QAbstractSocket::HostNotFoundError ? TErrorEvent::eeLookup : TErrorEvent::eeConnect;
    Drop();
  }
  Application().RunEvent(this, [&] {
    int errorCode = code;
    if (OnError) OnError(this, &socket_, kind, errorCode);
    if (errorCode != 0) throw EWinSocketError(errorCode);
  });
}
