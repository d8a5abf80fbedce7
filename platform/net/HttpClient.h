#pragma once
// The HTTP client the webhook calls go through: one blocking request at a time,
// HTTP/1.1 over plain TCP or TLS, with the request settings the webhook API
// expects (content type and charset, Basic credentials sent with the first
// request, accept header, user agent, connect and read timeouts).
//
// Every reply's body is read, whatever its status. A status outside 2xx raises
// EHttpProtocolError carrying the status and that body; the reply stays readable
// through ResponseCode(), ResponseText(), ResponseHeaders() and ResponseBody().
// Transport failures raise ESocketError with the Windows socket error code and
// text that callers have always parsed ("Socket Error # 10061" + CRLF +
// "Connection refused."), ETlsError for a failed secure connection, and
// EHttpUrlError for an empty or malformed address.
//
// One client per thread: a client is not shared between threads, any number of
// clients may work at once. The password is never part of a message.

#include <QByteArray>
#include <QString>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"

// Any failure of a request that produced no usable reply.
class EHttpError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EHttpError"; }
};

// The address is empty, malformed or not http/https.
class EHttpUrlError : public EHttpError {
 public:
  using EHttpError::EHttpError;
  const char* ClassName() const noexcept override { return "EHttpUrlError"; }
};

// A transport failure, reported as the workstation's socket layer did:
// "Socket Error # <code>" + CRLF + text (SocketErrors.h). The codes: 10061
// connection refused, 10060 timed out (connecting or waiting for the reply),
// 11001 host not found, 10054 connection reset, 10051 network unreachable,
// 10065 no route to host.
class ESocketError : public EHttpError {
 public:
  explicit ESocketError(int lastError);
  int LastError() const noexcept { return lastError_; }
  const char* ClassName() const noexcept override { return "ESocketError"; }

 private:
  int lastError_;
};

// The secure connection could not be made (handshake, certificate, protocol).
class ETlsError : public EHttpError {
 public:
  using EHttpError::EHttpError;
  const char* ClassName() const noexcept override { return "ETlsError"; }
};

// The server answered with a status outside 2xx. Message is the status line
// ("HTTP/1.1 403 Forbidden"), ErrorCode the status, ErrorMessage the reply body.
class EHttpProtocolError : public EHttpError {
 public:
  EHttpProtocolError(int errorCode, const QString& statusLine, QString errorMessage);
  int ErrorCode() const noexcept { return errorCode_; }
  const QString& ErrorMessage() const noexcept { return errorMessage_; }
  const char* ClassName() const noexcept override { return "EHttpProtocolError"; }

 private:
  int errorCode_;
  QString errorMessage_;
};

// Header lines in the order received; names compare case-insensitively.
class THttpHeaders {
 public:
  void Clear() { items_.clear(); }
  void Add(QString name, QString value) { items_.emplace_back(std::move(name), std::move(value)); }
  // The first value under the name ("" when absent).
  QString Value(const QString& name) const;
  bool Contains(const QString& name) const;
  int Count() const { return static_cast<int>(items_.size()); }
  const std::vector<std::pair<QString, QString>>& Items() const { return items_; }

 private:
  std::vector<std::pair<QString, QString>> items_;
};

enum class THttpVersion { Http10, Http11 };

// What every request of a client carries.
struct THttpRequest {
  // "Content-Type" of a request with a body; CharSet, when set, is appended as
  // "; charset=...". Empty: no content type is sent.
  QString ContentType;
  QString CharSet;
  // Sent as-is in "Content-Encoding" when set (the webhook peers have always
  // received "UTF-8" there).
  QString ContentEncoding;
  QString Accept;
  QString UserAgent;
  THttpVersion ProtocolVersion = THttpVersion::Http11;
  // Basic credentials, sent with the first request (no challenge round trip).
  bool BasicAuthentication = false;
  QString Username;
  QString Password;
  // Further header lines ("Name", "value").
  THttpHeaders CustomHeaders;
};

class THttpClient {
 public:
  THttpClient();
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  THttpRequest Request;
  // Milliseconds; 0 leaves the system's limit (connect) or waits without limit
  // (read). ReadTimeout is the longest silence once connected: nothing sent and
  // nothing received for that long ends the request as timed out.
  int ConnectTimeout = 0;
  int ReadTimeout = 0;
  // Extra trust anchors (PEM file) besides the system's; certificates are always
  // verified.
  QString CaCertificateFile;

  // One request each; the body is sent as the given bytes (UTF-8 text). The
  // result is the reply body as text (UTF-8 unless the reply names ISO-8859-1).
  QString Get(const QString& url);
  QString Post(const QString& url, std::string_view body);
  QString Put(const QString& url, std::string_view body);
  QString Delete(const QString& url, std::string_view body = {});

  // The last reply (status 0 and empty when none came).
  int ResponseCode() const { return responseCode_; }
  const QString& ResponseText() const { return responseText_; }
  const THttpHeaders& ResponseHeaders() const { return responseHeaders_; }
  const QByteArray& ResponseBody() const { return responseBody_; }

 private:
  struct Transfer;
  QString Perform(const char* method, const QString& url, const std::string_view* body);
  void Configure(Transfer& t, const char* method, const QByteArray& url, const std::string_view* body);
  QString BodyText() const;

  struct Handles;
  std::unique_ptr<Handles> handles_;
  int responseCode_ = 0;
  QString responseText_;
  THttpHeaders responseHeaders_;
  QByteArray responseBody_;
};
