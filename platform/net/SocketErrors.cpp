/*
 * Translates socket failures into Winsock codes and those codes into fixed English texts. Qt
 * errors and connect errnos each have their own mapping to a code; SocketErrorMessage then joins
 * code and text into the message ESocketError carries. The functions keep no state and share one
 * constant table, so they can be called in any order.
 */
#include "platform/net/SocketErrors.h"

#include <cerrno>

namespace {

struct WinsockEntry {
  int code;
  const char* text;
};

// Searched from the top, so the order is free but a code should appear once: the first match wins.
// Callers see these texts word for word.
const WinsockEntry kWinsockErrors[] = {
    {10004, "Interrupted system call."},
    {10013, "Permission denied."},
    {10014, "Bad address."},
    {10022, "Invalid argument."},
    {10024, "Too many open files."},
    {10035, "Resource temporarily unavailable."},
    {10036, "Operation now in progress."},
    {10037, "Operation already in progress."},
    {10038, "Socket operation on non-socket."},
    {10039, "Destination address required."},
    {10040, "Message too long."},
    {10041, "Protocol wrong type for socket."},
    {10042, "Bad protocol option."},
    {10043, "Protocol not supported."},
    {10044, "Socket type not supported."},
    {10045, "Operation not supported on socket."},
    {10047, "Address family not supported by protocol family."},
    {10048, "Address already in use."},
    {10049, "Cannot assign requested address."},
    {10050, "Network is down."},
    {10051, "Network is unreachable."},
    {10052, "Net dropped connection or reset."},
    {10053, "Software caused connection abort."},
    {10054, "Connection reset by peer."},
    {10055, "No buffer space available."},
    {10056, "Socket is already connected."},
    {10057, "Socket is not connected."},
    {10058, "Cannot send or receive after socket is closed."},
    {10060, "Connection timed out."},
    {10061, "Connection refused."},
    {10064, "Host is down."},
    {10065, "No route to host."},
    {11001, "Host not found."},
    {11002, "Non-authoritative answer: Host not found, or server failure."},
    {11003, "Non-recoverable error."},
    {11004, "Valid name, no data record of requested type."},
};

}  // namespace

QString WinsockErrorText(int code) {
  for (const WinsockEntry& e : kWinsockErrors)
    if (e.code == code) return QString::fromLatin1(e.text);
  return QStringLiteral("Unknown socket error.");
}

// 10061 gives "Socket Error # 10061", CRLF, "Connection refused."; a code outside the table keeps
// its number and gets the general text.
QString SocketErrorMessage(int code) {
  return QStringLiteral("Socket Error # %1\r\n%2").arg(code).arg(WinsockErrorText(code));
}

// Callers must handle 0 before asking for a text: it isn't in the table and would read "Unknown
// socket error."
int WinsockCodeFromQt(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::RemoteHostClosedError: return 0;
    case QAbstractSocket::ConnectionRefusedError: return 10061;
    case QAbstractSocket::HostNotFoundError: return 11001;
    case QAbstractSocket::SocketAccessError: return 10013;
    case QAbstractSocket::SocketResourceError: return 10055;
    case QAbstractSocket::SocketTimeoutError: return 10060;
    case QAbstractSocket::DatagramTooLargeError: return 10040;
    case QAbstractSocket::NetworkError: return 10051;
    case QAbstractSocket::AddressInUseError: return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError: return 10049;
    case QAbstractSocket::UnsupportedSocketOperationError: return 10045;
    case QAbstractSocket::UnfinishedSocketOperationError: return 10036;
    case QAbstractSocket::OperationError: return 10022;
    case QAbstractSocket::TemporaryError: return 10035;
    // Proxy failures share the codes of the direct connection, so a caller can't tell from the
    // code which of the two failed.
    case QAbstractSocket::ProxyConnectionRefusedError: return 10061;
    case QAbstractSocket::ProxyConnectionTimeoutError: return 10060;
    case QAbstractSocket::ProxyNotFoundError: return 11001;
    // Qt errors without a counterpart above, TLS handshake failures among them, count as an
    // aborted connection.
    default: return 10053;
  }
}

// Takes the platform's errno, not a Winsock number. An errno of 0, meaning none was recorded, also
// ends as 10061.
int WinsockCodeFromConnectErrno(int error) {
  switch (error) {
    case ENETUNREACH: return 10051;
    case EHOSTUNREACH: return 10065;
    case ETIMEDOUT: return 10060;
    default: return 10061;
  }
}
