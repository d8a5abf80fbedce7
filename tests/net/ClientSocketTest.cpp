// The TCP client socket against a real peer on 127.0.0.1.

#include <gtest/gtest.h>

#include "platform/net/ClientSocket.h"
#include "platform/net/HttpClient.h"
#include "platform/net/SocketErrors.h"
#include "platform/ui/Application.h"
#include "support/TcpDevicePeer.h"

using testsupport::TcpDevicePeer;
using testsupport::WaitUntil;

namespace {

// What the socket's events reported, in order.
struct SocketLog {
  // The handlers capture this, so a log has to stay where it was built for as long as the socket
  // can raise events.
  explicit SocketLog(TClientSocket& s) {
    s.OnConnect = [this](TObject*, TCustomWinSocket*) { events << "connect"; };
    s.OnWrite = [this](TObject*, TCustomWinSocket*) { events << "write"; };
    s.OnDisconnect = [this](TObject*, TCustomWinSocket*) { events << "disconnect"; };
    s.OnRead = [this](TObject*, TCustomWinSocket* socket) {
      events << "read";
      // Text is appended because TCP may deliver one message in several read events.
      text += socket->ReceiveText();
    };
    s.OnError = [this](TObject*, TCustomWinSocket*, TErrorEvent kind, int& code) {
      events << QStringLiteral("error %1").arg(code);
      errorKind = kind;
      // code is a reference that the socket reads back. Zero means the error is dealt with, while
      // a code left in place is raised to the application's handler.
      code = keepCode ? code : 0;
    };
  }
  QStringList events;
  QString text;
  TErrorEvent errorKind = TErrorEvent::eeGeneral;
  bool keepCode = false;
};

// Errors that reach the application's exception handler.
struct RaisedErrors {
  RaisedErrors() {
    Application().OnException = [this](TObject*, const Exception& e) { messages << e.Message(); };
  }
  // The handler captures this object and must be removed before the object goes away.
  ~RaisedErrors() { Application().OnException = nullptr; }
  QStringList messages;
};

TEST(ClientSocket, ConnectsWritesOnceReadsAndSends) {
  TcpDevicePeer peer;
  // The peer sends ç as the single byte E7. The literal is split after it because the following a
  // would otherwise be read as another hex digit.
  peer.SendOnConnect("Pe\xE7" "a 12,5\r\n");
  TClientSocket socket(nullptr, "ssClient");
  SocketLog log(socket);
  socket.Address = "127.0.0.1";
  socket.Port = peer.Port();
  socket.Open();
  EXPECT_TRUE(socket.Active());
  ASSERT_TRUE(WaitUntil([&] { return log.text.size() >= 10; }));
  // Only the first three events have a fixed order, since more reads may follow if the text
  // arrives in parts.
  EXPECT_EQ(log.events.mid(0, 3), (QStringList{"connect", "write", "read"}));
  EXPECT_EQ(log.events.count("write"), 1);
  EXPECT_EQ(log.text, QString::fromUtf8("Peça 12,5\r\n"));
  EXPECT_EQ(socket.Socket()->LocalAddress(), "127.0.0.1");
  EXPECT_EQ(socket.Socket()->RemotePort(), peer.Port());
  EXPECT_EQ(socket.Socket()->RemoteHost(), "127.0.0.1");
  // The result counts the bytes sent: ç takes one byte here, so Balança gives 7, where UTF-8 would
  // give 8.
  EXPECT_EQ(socket.Socket()->SendText(QString::fromUtf8("Balança")), 7);
  ASSERT_TRUE(peer.WaitForReceived(7));
  EXPECT_EQ(peer.Received(), QByteArray("Balan\xE7" "a"));

  peer.DisconnectClient();
  // The socket learns of the peer's close only while events are processed, so Active is polled and
  // not read at once.
  ASSERT_TRUE(WaitUntil([&] { return !socket.Active(); }));
  EXPECT_EQ(log.events.last(), "disconnect");
  EXPECT_EQ(socket.Socket()->SendText("x"), -1);
}

TEST(ClientSocket, CloseEndsTheConnectionAndOpensAgain) {
  TcpDevicePeer peer;
  TClientSocket socket;
  SocketLog log(socket);
  socket.Host = "127.0.0.1";
  socket.Port = peer.Port();
  socket.Open();
  // Active is already true right after Open, so it cannot show that the connection is up;
  // Connected can.
  ASSERT_TRUE(WaitUntil([&] { return socket.Socket()->Connected(); }));
  socket.Close();
  EXPECT_FALSE(socket.Active());
  // There is no wait after Close, so the disconnect event has to be raised before Close returns.
  EXPECT_EQ(log.events, (QStringList{"connect", "write", "disconnect"}));
  socket.Open();
  // The peer counts connections from its start, so 2 stands for the reopened one.
  ASSERT_TRUE(peer.WaitForConnection(2));
  ASSERT_TRUE(WaitUntil([&] { return socket.Socket()->Connected(); }));
  socket.Close();
}

TEST(ClientSocket, RefusedConnectionIsReportedAndRaisedUnlessCleared) {
  RaisedErrors raised;
  TClientSocket socket;
  SocketLog log(socket);
  socket.Address = "127.0.0.1";
  socket.Port = TcpDevicePeer::ClosedPort();
  // Open returns normally even though the port is closed; the refusal comes later as an error
  // event.
  socket.Open();
  ASSERT_TRUE(WaitUntil([&] { return !log.events.isEmpty(); }));
  EXPECT_EQ(log.events, QStringList{"error 10061"});
  EXPECT_EQ(log.errorKind, TErrorEvent::eeConnect);
  EXPECT_FALSE(socket.Active());
  EXPECT_TRUE(raised.messages.isEmpty()) << "the handler set the code to 0";

  // The same failure is repeated, but the log now leaves the code in place, so it must reach the
  // application's handler.
  log.keepCode = true;
  socket.Open();
  ASSERT_TRUE(WaitUntil([&] { return !raised.messages.isEmpty(); }));
  EXPECT_EQ(raised.messages[0], "Socket Error # 10061\r\nConnection refused.");
}

TEST(ClientSocket, OpenRaisesAtOnceOnlyWhatNeedsNoNetwork) {
  // A blank host gives 10039, and a port outside 1 to 65535 gives 10049. Each row has only one bad
  // value, so the code shows which check refused it.
  struct Case {
    const char* host;
    int port;
    int code;
  } cases[] = {{"", 9100, 10039}, {"  ", 9100, 10039}, {"127.0.0.1", 0, 10049}, {"127.0.0.1", 65536, 10049},
               {"127.0.0.1", -1, 10049}};
  for (const Case& c : cases) {
    TClientSocket socket;
    socket.Host = c.host;
    socket.Port = c.port;
    try {
      socket.Open();
      // Reached only if Open does not throw, which would otherwise let the case pass unnoticed.
      ADD_FAILURE() << c.host << ":" << c.port;
    } catch (const EWinSocketError& e) {
      EXPECT_EQ(e.ErrorCode(), c.code);
    }
    EXPECT_FALSE(socket.Active());
  }
}

// The HTTP client and the socket speak of failures alike.
TEST(SocketErrors, OneTableForBothClients) {
  EXPECT_EQ(ESocketError(10061).Message(), EWinSocketError(10061).Message());
  EXPECT_EQ(SocketErrorMessage(10060), "Socket Error # 10060\r\nConnection timed out.");
  // "Socket Error # " has 15 characters, so the code starts at index 15. Changing that prefix
  // would break callers that cut the number out by position.
  EXPECT_EQ(SocketErrorMessage(11001).mid(15, 5), "11001") << "the code stands at the sixteenth character";
  EXPECT_EQ(WinsockCodeFromQt(QAbstractSocket::ConnectionRefusedError), 10061);
  EXPECT_EQ(WinsockCodeFromQt(QAbstractSocket::HostNotFoundError), 11001);
  // An ordinary close by the peer maps to 0, so it carries no error code.
  EXPECT_EQ(WinsockCodeFromQt(QAbstractSocket::RemoteHostClosedError), 0);
  EXPECT_EQ(WinsockErrorText(12345), "Unknown socket error.");
}

}  // namespace
