/*
 * Runs one HTTP request at a time on libcurl's multi interface and turns the outcome into text or
 * an exception. Get, Post, Put and Delete go through Perform, which clears the last reply, checks
 * the address, has Configure set up the easy handle, then alternates between libcurl and a poll.
 * Meanwhile Transfer's callbacks fill the client's reply members and stamp lastActivity, the clock
 * behind the read timeout. Both handles live as long as the client, so a later request can reuse
 * the connection. Transfer failures are raised after the easy handle has left the multi handle.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/SocketErrors.h"

#include <curl/curl.h>

#include <QRegularExpression>
#include <QUrl>
#include <chrono>
#include <mutex>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Clients may be constructed on several threads at once; call_once makes the others wait until
// libcurl's process-wide setup is finished.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The address as it may appear in a message: any user and password removed.
QString WithoutUserInfo(const QString& url) {
  static const QRegularExpression userInfo(QStringLiteral("//[^/?#]*@"));
  QString shown = url;
  return shown.replace(userInfo, QStringLiteral("//"));
}

// Checks the address and gives its encoded form (spaces and non-ASCII
// characters percent-encoded, as servers expect).
QByteArray EncodedUrl(const QString& url) {
  const QString trimmed = url.trimmed();
  if (trimmed.isEmpty()) throw EHttpUrlError(QStringLiteral("URL is empty."));
  const QUrl parsed(trimmed, QUrl::TolerantMode);
  const QString scheme = parsed.scheme().toLower();
  // The host test also catches an address without a scheme: in "localhost:8080/x" the parser takes
  // "localhost" for the scheme and finds no host.
  if (!parsed.isValid() || scheme.isEmpty() || parsed.host().isEmpty()) {
    throw EHttpUrlError(QStringLiteral("Malformed URL: %1").arg(WithoutUserInfo(trimmed)));
  }
  if (scheme != u"http" && scheme != u"https") {
    // Both values go into one arg call, so a "%2" that is part of the address is not mistaken for
    // a placeholder.
    throw EHttpUrlError(QStringLiteral("Unknown protocol \"%1\" in URL: %2").arg(scheme, WithoutUserInfo(trimmed)));
  }
  return parsed.toEncoded();
}

// Sorts libcurl's result codes into the exception classes callers distinguish. The detail text, or
// libcurl's general one when detail is empty, reaches the message except for socket errors, whose
// text comes from the Winsock table.
[[noreturn]] void RaiseTransferError(CURLcode code, long osErrno, const char* detail) {
  const QString text = QString::fromUtf8(*detail ? detail : curl_easy_strerror(code));
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      throw ESocketError(10060);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      throw ESocketError(11001);
    case CURLE_COULDNT_CONNECT:
      // A failed connect has several causes under this one result; the system errno tells them
      // apart.
      throw ESocketError(WinsockCodeFromConnectErrno(int(osErrno)));
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      throw ESocketError(10054);
    case CURLE_GOT_NOTHING:
      throw EHttpError(QStringLiteral("Connection closed gracefully without a reply."));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
      throw ETlsError(QStringLiteral("Secure connection (TLS) failed: %1").arg(text));
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      throw EHttpUrlError(QStringLiteral("Malformed URL: %1").arg(text));
    case CURLE_WEIRD_SERVER_REPLY:
      throw EHttpError(QStringLiteral("The server's reply is not HTTP: %1").arg(text));
    default:
      throw EHttpError(QStringLiteral("HTTP request failed: %1").arg(text));
  }
}

QString HeaderLine(const char* name, const QString& value) {
  return QString::fromLatin1(name) + QStringLiteral(": ") + value;
}

}  // namespace

ESocketError::ESocketError(int lastError) : EHttpError(SocketErrorMessage(lastError)), lastError_(lastError) {}

EHttpProtocolError::EHttpProtocolError(int errorCode, const QString& statusLine, QString errorMessage)
    : EHttpError(statusLine), errorCode_(errorCode), errorMessage_(std::move(errorMessage)) {}

QString THttpHeaders::Value(const QString& name) const {
  for (const auto& [n, v] : items_) {
    if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
  }
  return {};
}

// Tells a header that is absent from one sent with an empty value; Value gives "" for both.
bool THttpHeaders::Contains(const QString& name) const {
  for (const auto& item : items_) {
    if (item.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Owns the two libcurl handles. Either may be null when the constructor throws halfway; the member
// is complete by then, so this destructor still frees the one that was created.
struct THttpClient::Handles {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  ~Handles() {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
  }
};

// The state of one request while libcurl runs it.
struct THttpClient::Transfer {
  THttpClient* client = nullptr;
  curl_slist* headers = nullptr;
  char error[CURL_ERROR_SIZE] = {};
  bool connected = false;
  SteadyClock::time_point lastActivity = SteadyClock::now();
  curl_off_t sent = 0;
  curl_off_t received = 0;
  ~Transfer() { curl_slist_free_all(headers); }

  // libcurl copies the line into the list, so the temporary bytes may go. The first append sets
  // the list head.
  void AddHeader(const QString& line) { headers = curl_slist_append(headers, line.toUtf8().constData()); }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    t->lastActivity = SteadyClock::now();
    t->client->responseBody_.append(data, static_cast<qsizetype>(size * count));
    // Returning any other count would make libcurl abort the transfer.
    return size * count;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    t->lastActivity = SteadyClock::now();
    const QString line = QString::fromLatin1(data, static_cast<qsizetype>(size * count)).trimmed();
    THttpClient& c = *t->client;
    if (line.startsWith(QStringLiteral("HTTP/"))) {
      // A new reply (after an interim one): start over.
      c.responseText_ = line;
      c.responseCode_ = line.section(u' ', 1, 1).toInt();
      c.responseHeaders_.Clear();
      c.responseBody_.clear();
    } else if (const qsizetype colon = line.indexOf(u':'); colon > 0) {
      c.responseHeaders_.Add(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return size * count;
  }

  // Connected (and secured): the read timeout starts counting.
  static int OnConnected(void* self, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(self);
    t->connected = true;
    // Time spent connecting must not count as silence: with ReadTimeout 3000 and a connect of 4
    // seconds, the request would otherwise time out as soon as connected is set.
    t->lastActivity = SteadyClock::now();
    return CURL_PREREQFUNC_OK;
  }

  // libcurl calls this while nothing moves as well, so only a changed counter counts as activity.
  // It is what notices upload progress, which the body and header callbacks don't see.
  static int OnProgress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(self);
    if (dlnow != t->received || ulnow != t->sent) {
      t->received = dlnow;
      t->sent = ulnow;
      t->lastActivity = SteadyClock::now();
    }
    return 0;
  }
};

THttpClient::THttpClient() : handles_(std::make_unique<Handles>()) {
  GlobalInit();
  handles_->easy = curl_easy_init();
  handles_->multi = curl_multi_init();
  if (!handles_->easy || !handles_->multi) throw EHttpError(QStringLiteral("The HTTP client could not be created."));
}

THttpClient::~THttpClient() = default;

QString THttpClient::Get(const QString& url) { return Perform("GET", url, nullptr); }

QString THttpClient::Post(const QString& url, std::string_view body) { return Perform("POST", url, &body); }

QString THttpClient::Put(const QString& url, std::string_view body) { return Perform("PUT", url, &body); }

// An empty body makes a DELETE without a body or content headers, whereas Post and Put pass even
// an empty body on and send it with length 0.
QString THttpClient::Delete(const QString& url, std::string_view body) {
  return Perform("DELETE", url, body.empty() ? nullptr : &body);
}

// Sets every option anew, since the reset wipes those of the previous request along with its
// pointers to a Transfer that no longer exists. The error buffer, callback data, header list and
// body are used by address, so t and body must outlive the transfer.
void THttpClient::Configure(Transfer& t, const char* method, const QByteArray& url, const std::string_view* body) {
  CURL* easy = handles_->easy;
  curl_easy_reset(easy);  // keeps the open connection for the next request
  curl_easy_setopt(easy, CURLOPT_URL, url.constData());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for its timeouts; they are process-wide, and clients may run
  // on several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                   Request.ProtocolVersion == THttpVersion::Http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  // A redirect is not followed: a 302 comes back as the reply and Perform raises it as
  // EHttpProtocolError.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  if (ConnectTimeout > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ConnectTimeout));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  const QByteArray caFile = CaCertificateFile.toLocal8Bit();
  if (!caFile.isEmpty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());  // copied by libcurl

  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::OnConnected);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, &t);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

  if (body) {
    // With an explicit size the body may contain zero bytes and needs no terminator. POSTFIELDS
    // keeps the pointer without copying.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body->data());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  // The options above already imply POST with a body and GET without one; only another method
  // needs naming. PUT thus travels as a renamed POST, and a DELETE without a body as a renamed
  // GET.
  if (qstrcmp(method, body ? "POST" : "GET") != 0) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method);

  if (Request.BasicAuthentication && !(Request.Username.isEmpty() && Request.Password.isEmpty())) {
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    // libcurl copies string options, so these temporaries may end with the statement.
    curl_easy_setopt(easy, CURLOPT_USERNAME, Request.Username.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, Request.Password.toUtf8().constData());
  }
  if (!Request.UserAgent.isEmpty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, Request.UserAgent.toUtf8().constData());

  if (body && !Request.ContentType.isEmpty()) {
    QString contentType = Request.ContentType;
    // "application/json" with CharSet "UTF-8" gives "application/json; charset=UTF-8".
    if (!Request.CharSet.isEmpty()) contentType += QStringLiteral("; charset=") + Request.CharSet;
    t.AddHeader(HeaderLine("Content-Type", contentType));
  } else {
    t.AddHeader(QStringLiteral("Content-Type:"));  // no form-data default
  }
  if (body && !Request.ContentEncoding.isEmpty()) t.AddHeader(HeaderLine("Content-Encoding", Request.ContentEncoding));
  if (!Request.Accept.isEmpty()) t.AddHeader(HeaderLine("Accept", Request.Accept));
  t.AddHeader(QStringLiteral("Expect:"));  // send the body at once, no 100-continue round trip
  for (const auto& [name, value] : Request.CustomHeaders.Items()) t.AddHeader(name + QStringLiteral(": ") + value);
  // Set after the last append, because the list head is null until the first one. libcurl doesn't
  // copy the list; t frees it once the transfer is over.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
}

// Blocks until the exchange ends, fails or stays silent too long. The reply members are cleared
// before the address is checked, so a rejected address doesn't leave the previous reply readable.
QString THttpClient::Perform(const char* method, const QString& url, const std::string_view* body) {
  responseCode_ = 0;
  responseText_.clear();
  responseHeaders_.Clear();
  responseBody_.clear();
  const QByteArray encoded = EncodedUrl(url);

  Transfer t;
  t.client = this;
  Configure(t, method, encoded, body);

  CURL* easy = handles_->easy;
  CURLM* multi = handles_->multi;
  curl_multi_add_handle(multi, easy);
  CURLcode result = CURLE_OK;
  bool done = false;
  bool readTimedOut = false;
  CURLMcode failure = CURLM_OK;
  while (!done) {
    int running = 0;
    failure = curl_multi_perform(multi, &running);
    if (failure != CURLM_OK) break;
    int pending = 0;
    // The result of a finished transfer arrives only as a message in this queue, so it is drained
    // after each perform.
    while (CURLMsg* msg = curl_multi_info_read(multi, &pending)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
        result = msg->data.result;
        done = true;
      }
    }
    if (done) break;
    int waitMs = 1000;
    // Until the connection stands, only libcurl's connect timeout applies.
    if (ReadTimeout > 0 && t.connected) {
      const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - t.lastActivity).count();
      if (idle >= ReadTimeout) {
        readTimedOut = true;
        break;
      }
      // Wakes in time for the deadline: with ReadTimeout 1500 and 900 ms of silence the poll lasts
      // at most 600 ms, not the full second.
      waitMs = std::min<int>(waitMs, static_cast<int>(ReadTimeout - idle));
    }
    curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
  }
  long osErrno = 0;
  curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
  // Every way out of the loop passes here before anything is thrown; a handle still attached could
  // not be added for the next request.
  curl_multi_remove_handle(multi, easy);  // an unfinished exchange closes its connection

  if (failure != CURLM_OK) throw EHttpError(QStringLiteral("HTTP request failed: %1").arg(curl_multi_strerror(failure)));
  // Reported with the same code as a connect timeout. It is tested before result, which still
  // holds CURLE_OK here.
  if (readTimedOut) throw ESocketError(10060);
  if (result != CURLE_OK) RaiseTransferError(result, osErrno, t.error);

  long code = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  responseCode_ = static_cast<int>(code);
  // Gives the protocol exception a message even when no status line was recorded.
  if (responseText_.isEmpty()) responseText_ = QStringLiteral("HTTP/1.1 %1").arg(code);
  // Decoded before the status test, so the exception for a 4xx or 5xx reply carries the body too.
  QString text = BodyText();
  if (code < 200 || code > 299) throw EHttpProtocolError(responseCode_, responseText_, text);
  return text;
}

QString THttpClient::BodyText() const {
  static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  // 'text/plain; charset="ISO-8859-1"' yields "iso-8859-1", without quotes and in lower case. With
  // no charset the name is empty and the body is read as UTF-8.
  const QString name = charset.match(responseHeaders_.Value(QStringLiteral("Content-Type"))).captured(1).toLower();
  if (name == u"iso-8859-1" || name == u"latin1" || name == u"us-ascii") return QString::fromLatin1(responseBody_);
  return QString::fromUtf8(responseBody_);
}
