/*
 * Plays the device end of a TCP link inside the test's own process. Each new connection goes
 * through Accept, which makes it the current client, writes the scripted bytes and gathers what
 * arrives in received_. No call here blocks on a socket: the Wait functions poll a counter, a
 * buffer or the socket state through WaitUntil, which pumps Qt events so the accept, read and
 * timer callbacks can run on the same thread.
 */
#include "support/TcpDevicePeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <stdexcept>

#include "support/HttpTestPeer.h"

namespace testsupport {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds gives true even with a
  // timeout of 0.
  while (!done()) {
    if (timer.elapsed() >= timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

TcpDevicePeer::TcpDevicePeer() : server_(new QTcpServer(this)) {
  if (!server_->listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("the TCP peer cannot listen");
  connect(server_, &QTcpServer::newConnection, this, &TcpDevicePeer::Accept);
}

TcpDevicePeer::~TcpDevicePeer() {
  if (client_) client_->abort();
}

int TcpDevicePeer::Port() const { return server_->serverPort(); }

int TcpDevicePeer::ClosedPort() { return testsupport::ClosedPort(); }

void TcpDevicePeer::Accept() {
  while (QTcpSocket* s = server_->nextPendingConnection()) {
    // The newest client replaces the one before it, while connections_ and received_ carry on
    // across clients.
    if (client_) client_->abort();
    client_ = s;
    ++connections_;
    connect(s, &QTcpSocket::readyRead, this, [this, s] { received_ += s->readAll(); });
    if (!onConnect_.isEmpty()) s->write(onConnect_);
    // Queued bytes follow the greeting and go to one client only, as the queue is emptied next.
    if (!pending_.isEmpty()) s->write(pending_);
    pending_.clear();
    s->flush();
  }
}

bool TcpDevicePeer::ClientConnected() const {
  return client_ && client_->state() == QAbstractSocket::ConnectedState;
}

void TcpDevicePeer::SendOnConnect(const QByteArray& bytes) { onConnect_ = bytes; }

void TcpDevicePeer::Send(const QByteArray& bytes) {
  if (ClientConnected()) {
    client_->write(bytes);
    client_->flush();
  } else {
    pending_ += bytes;
  }
}

void TcpDevicePeer::SendSplit(const QByteArray& first, const QByteArray& second, int gapMs) {
  Send(first);
  // The peer is the timer's context, so destroying it cancels the second part.
  QTimer::singleShot(gapMs, this, [this, second] { Send(second); });
}

void TcpDevicePeer::DisconnectClient() {
  if (client_) client_->disconnectFromHost();
}

bool TcpDevicePeer::WaitForConnection(int count, int timeoutMs) {
  return WaitUntil([&] { return connections_ >= count; }, timeoutMs);
}

bool TcpDevicePeer::WaitForReceived(int bytes, int timeoutMs) {
  return WaitUntil([&] { return received_.size() >= bytes; }, timeoutMs);
}

bool TcpDevicePeer::WaitForDisconnect(int timeoutMs) {
  return WaitUntil([&] { return !ClientConnected(); }, timeoutMs);
}

}  // namespace testsupport
