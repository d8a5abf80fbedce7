#pragma once
// Windows socket error codes, the one table the HTTP client and the TCP client
// socket share: the code each failure is reported under, and its text as the
// workstation's socket layer wrote it ("Connection refused." for 10061).

#include <QAbstractSocket>
#include <QString>

// The text of a Winsock code ("Unknown socket error." for a code not in the table).
QString WinsockErrorText(int code);
// "Socket Error # <code>" CRLF text: the form callers parse (the code stands
// at the sixteenth character).
QString SocketErrorMessage(int code);
// The Winsock code of a Qt socket error; 0 for a peer that closed the
// connection, which is an orderly end and no error.
int WinsockCodeFromQt(QAbstractSocket::SocketError error);
// The Winsock code of a failed connect's errno (refused when unknown).
int WinsockCodeFromConnectErrno(int error);
