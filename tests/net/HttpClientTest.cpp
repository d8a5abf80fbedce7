/*
 * Runs the HTTP client against a scripted peer and checks both what arrives there and what the
 * caller gets back. A test usually queues a reply, makes a call, and then inspects the recorded
 * request together with the response state left in the client. Failing calls go through one
 * helper, which returns the exception for closer checks and also makes sure its message does not
 * contain the password. The tests cover methods, headers, encodings, statuses, socket and TLS
 * failures, refused URLs and parallel use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"
#include "support/HttpTestPeer.h"

using testsupport::HttpTestPeer;
using testsupport::ScriptedReply;

namespace {

// The colon also separates user from password in Basic credentials, the at sign ends the user part
// of a URL, and the last letters need UTF-8, so a mistake in splitting or encoding changes what
// the peer decodes.
const char* const kPassword = "s3nh@:çã";

// The settings the webhook client gives its requests.
void WebhookSettings(THttpClient& http) {
  http.Request.ContentType = QStringLiteral("application/json");
  http.Request.ContentEncoding = QStringLiteral("UTF-8");
  http.Request.Accept = QStringLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
  http.Request.UserAgent = QStringLiteral("Mozilla/3.0 (compatible; Indy Library)");
  http.Request.BasicAuthentication = true;
  http.Request.Username = QStringLiteral("integração");
  http.Request.Password = QString::fromUtf8(kPassword);
  // Timeouts are in milliseconds. Tests that need a shorter wait set ReadTimeout after calling
  // this function, or it would be overwritten here.
  http.ConnectTimeout = 5000;
  http.ReadTimeout = 5000;
}

// Runs the call and gives the exception it raised (fails the test when none did).
template <class E>
E Raised(const std::function<void()>& call) {
  // Three outcomes are possible: the expected type is returned as a copy, another standard
  // exception is reported and passed on, and a normal return is reported as a failure.
  try {
    call();
  } catch (const E& e) {
    // Checked here so that each test of a failing call also proves that the password stays out of
    // the error text.
    EXPECT_FALSE(e.Message().contains(QString::fromUtf8(kPassword))) << e.what();
    return e;
  } catch (const std::exception& e) {
    ADD_FAILURE() << "unexpected exception: " << e.what();
    throw;
  }
  ADD_FAILURE() << "no exception";
  // Without an exception there is no E to return, so throwing is the way to leave the function and
  // end the test.
  throw std::logic_error("no exception");
}

TEST(HttpClient, EachMethodSendsItsBodyAndReturnsTheReply) {
  struct Case {
    const char* method;
    std::function<QString(THttpClient&, const QString&, std::string_view)> call;
    // When false, the request must carry neither a body nor a content type, even though
    // WebhookSettings sets one.
    bool sendsBody;
  };
  // DELETE appears twice because it has an overload with a body and one without. The lambdas give
  // all methods one signature, and those without a body ignore the last argument.
  const std::vector<Case> cases = {
      {"POST", [](THttpClient& c, const QString& u, std::string_view b) { return c.Post(u, b); }, true},
      {"PUT", [](THttpClient& c, const QString& u, std::string_view b) { return c.Put(u, b); }, true},
      {"DELETE", [](THttpClient& c, const QString& u, std::string_view b) { return c.Delete(u, b); }, true},
      {"DELETE", [](THttpClient& c, const QString& u, std::string_view) { return c.Delete(u); }, false},
      {"GET", [](THttpClient& c, const QString& u, std::string_view) { return c.Get(u); }, false},
  };
  HttpTestPeer peer;
  THttpClient http;  // one client for all: each request stands on its own
  WebhookSettings(http);
  const std::string body = R"({"documento":"RecebimentoProdutos","operacao":"insert","id_integracao":17})";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + (c.sendsBody ? " with body" : " without body"));
    // The peer is shared by the cases, so old requests are dropped before LastRequest() is asked
    // about this one.
    peer.ClearRequests();
    peer.Script({200, R"({"status":"OK","message":"recebido"})"});
    EXPECT_EQ(c.call(http, peer.Url("/api/RecebimentoProdutos"), body), R"({"status":"OK","message":"recebido"})");
    EXPECT_EQ(http.ResponseCode(), 200);
    EXPECT_EQ(http.ResponseText(), "HTTP/1.1 200 OK");
    const auto r = peer.LastRequest();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.version, "HTTP/1.1");
    EXPECT_EQ(r.path, "/api/RecebimentoProdutos");
    EXPECT_EQ(r.body, c.sendsBody ? body : "");
    // The configured content type goes out just when there is a body to describe.
    EXPECT_EQ(r.HasHeader("Content-Type"), c.sendsBody);
  }
}

TEST(HttpClient, SendsTheRequestSettingsAndBasicCredentialsWithTheFirstRequest) {
  HttpTestPeer peer;
  peer.Script({200, "{}"});
  THttpClient http;
  WebhookSettings(http);
  http.Request.CustomHeaders.Add(QStringLiteral("X-Estacao"), QStringLiteral("RECEPCAO01"));
  http.Post(peer.Url("/x"), "{}");

  ASSERT_EQ(peer.RequestCount(), 1);  // no challenge round trip
  const auto r = peer.LastRequest();
  EXPECT_EQ(r.Header("content-type"), "application/json");
  EXPECT_EQ(r.Header("Content-Encoding"), "UTF-8");
  EXPECT_EQ(r.Header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
  EXPECT_EQ(r.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
  EXPECT_EQ(r.Header("X-Estacao"), "RECEPCAO01");
  EXPECT_FALSE(r.HasHeader("Expect"));
  ASSERT_TRUE(r.hasBasicAuth);
  // The peer hands back the decoded credentials, so an accented user name that was not sent as
  // UTF-8 would differ here.
  EXPECT_EQ(r.user, "integração");
  EXPECT_EQ(r.password, kPassword);

  // A charset goes into the content type; without Basic authentication no
  // credentials leave the workstation.
  peer.Script({200, "{}"});
  http.Request.CharSet = QStringLiteral("UTF-8");
  http.Request.BasicAuthentication = false;
  http.Post(peer.Url("/x"), "{}");
  EXPECT_EQ(peer.LastRequest().Header("Content-Type"), "application/json; charset=UTF-8");
  EXPECT_FALSE(peer.LastRequest().HasHeader("Authorization"));
}

TEST(HttpClient, BodiesTravelAsExactBytes) {
  HttpTestPeer peer;
  const std::string sent = "{\"tipo_recepcao\":\"Transferência\",\"cnpj\":\"\",\"obs\":\"maçã – ñ ÿ €\\n\"}";
  const std::string reply = "{\"status\":\"Erro\",\"mensagem\":\"Produto não cadastrado: ação\"}";
  peer.Script({200, reply});
  THttpClient http;
  WebhookSettings(http);
  // The returned text is the decoded reply, while ResponseBody() below is compared byte by byte
  // with what the peer sent.
  EXPECT_EQ(http.Post(peer.Url("/r"), sent), QString::fromUtf8(reply));
  EXPECT_EQ(peer.LastRequest().body, sent);
  // The length counts UTF-8 bytes, not characters: the euro sign alone adds three.
  EXPECT_EQ(peer.LastRequest().Header("Content-Length"), std::to_string(sent.size()));
  EXPECT_EQ(http.ResponseBody().toStdString(), reply);

  // A reply that names ISO-8859-1 is read in it.
  peer.Script({200, "a\xe7\xe3o", "text/plain; charset=ISO-8859-1"});
  // In ISO-8859-1 the bytes E7 and E3 are ç and ã. Read as UTF-8 the same bytes would be invalid.
  EXPECT_EQ(http.Get(peer.Url("/r")), QStringLiteral("ação"));
}

TEST(HttpClient, RepliesByStatus) {
  struct Case {
    ScriptedReply reply;
    bool raises;
    const char* statusLine;
  };
  // The status alone decides whether the call raises: HTML or binary content with 200 is still a
  // success, while 302 raises instead of leading to its Location. The binary text is built with an
  // explicit length of 9.
  const std::vector<Case> cases = {
      {{200, R"({"status":"OK","message":"ok"})"}, false, "HTTP/1.1 200 OK"},
      {{201, R"({"id":1})"}, false, "HTTP/1.1 201 Created"},
      {{204, ""}, false, "HTTP/1.1 204 No Content"},
      {{200, "<html><body>Gateway</body></html>", "text/html"}, false, "HTTP/1.1 200 OK"},
      {{200, std::string("\x01\x02\xff bytes", 9), "application/octet-stream"}, false, "HTTP/1.1 200 OK"},
      {ScriptedReply(302, "moved", "text/plain").Header("Location", "http://127.0.0.1:1/elsewhere"), true, "HTTP/1.1 302 Found"},
      {{403, ""}, true, "HTTP/1.1 403 Forbidden"},
      {{404, R"({"status":"Erro","message":"recurso inexistente"})"}, true, "HTTP/1.1 404 Not Found"},
      {{500, "Falha interna: ação não concluída", "text/plain"}, true, "HTTP/1.1 500 Internal Server Error"},
      {ScriptedReply(503, "<html>indisponível</html>", "text/html").Header("Retry-After", "30"), true,
       "HTTP/1.1 503 Service Unavailable"},
  };
  HttpTestPeer peer;
  THttpClient http;
  WebhookSettings(http);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statusLine);
    peer.Script(c.reply);
    // For the binary case this conversion replaces the invalid byte FF, so the exact content is
    // proved by the ResponseBody() comparison further down.
    const QString body = QString::fromUtf8(c.reply.body);
    if (c.raises) {
      const auto e = Raised<EHttpProtocolError>([&] { http.Post(peer.Url("/r"), "{}"); });
      EXPECT_EQ(e.ErrorCode(), c.reply.status);
      // The exception carries the reply's body apart from its message, which is the status line.
      EXPECT_EQ(e.ErrorMessage(), body);
      EXPECT_EQ(e.Message(), c.statusLine);
    } else {
      EXPECT_EQ(http.Post(peer.Url("/r"), "{}"), body);
    }
    // The reply stays readable after either outcome.
    EXPECT_EQ(http.ResponseCode(), c.reply.status);
    EXPECT_EQ(http.ResponseText(), c.statusLine);
    EXPECT_EQ(http.ResponseBody().toStdString(), c.reply.body);
    for (const auto& [name, value] : c.reply.headers) {
      EXPECT_EQ(http.ResponseHeaders().Value(QString::fromStdString(name)), QString::fromStdString(value));
    }
  }
  // One request per case: following the 302 to its other address would have failed that case with
  // a socket error instead.
  EXPECT_EQ(peer.RequestCount(), static_cast<int>(cases.size()));  // no redirect was followed
}

TEST(HttpClient, SocketFailuresReadAsTheWorkstationsSocketErrors) {
  struct Case {
    const char* name;
    std::function<QString(HttpTestPeer&)> url;
    // These are the Winsock numbers for a refused connection, an unknown host and a timeout,
    // expected whatever the platform's own error numbers are.
    int code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"closed port",
       [](HttpTestPeer&) { return QStringLiteral("http://127.0.0.1:%1/r").arg(testsupport::ClosedPort()); }, 10061,
       "Socket Error # 10061\r\nConnection refused."},
      // ".invalid" is reserved: no name server resolves it.
      {"unresolvable host", [](HttpTestPeer&) { return QStringLiteral("http://quorvane-webhook.invalid/r"); }, 11001,
       "Socket Error # 11001\r\nHost not found."},
      {"slow reply", [](HttpTestPeer& p) { return p.Url("/lento"); }, 10060,
       "Socket Error # 10060\r\nConnection timed out."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestPeer peer;
    // Only the slow case reaches this peer; the other two fail before they get a connection to it.
    peer.Script(ScriptedReply(200, "{}").Delayed(std::chrono::seconds(30)));
    THttpClient http;
    WebhookSettings(http);
    // Must follow WebhookSettings, which sets 5000. With 200 ms against a reply delayed by 30
    // seconds the wait is sure to run out.
    http.ReadTimeout = 200;
    const auto e = Raised<ESocketError>([&] { http.Post(c.url(peer), "{}"); });
    EXPECT_EQ(e.LastError(), c.code);
    EXPECT_EQ(e.Message(), c.message);
    // Callers find the code at the sixteenth character of the trimmed message.
    EXPECT_EQ(e.Message().trimmed().mid(15, 5), QString::number(c.code));
    // No status line was received, so the code stays at zero.
    EXPECT_EQ(http.ResponseCode(), 0);
  }
}

TEST(HttpClient, ReadTimeoutEndsOnlyASilentWaitAndTheClientWorksOn) {
  HttpTestPeer peer;
  peer.Script(ScriptedReply(200, "tarde").Delayed(std::chrono::milliseconds(50)));
  THttpClient http;
  http.ReadTimeout = 5000;
  EXPECT_EQ(http.Get(peer.Url("/")), "tarde");
  // The timed-out request did reach the peer, and the client works on afterwards.
  peer.Script(ScriptedReply(200, "{}").Delayed(std::chrono::seconds(30)));
  http.ReadTimeout = 100;
  Raised<ESocketError>([&] { http.Post(peer.Url("/lento"), "{\"a\":1}"); });
  // The client may give up before the peer has recorded the request, hence the wait. The earlier
  // GET is the first of the two requests.
  ASSERT_TRUE(peer.WaitForRequests(2));
  EXPECT_EQ(peer.LastRequest().body, "{\"a\":1}");
  peer.Script({200, "de novo"});
  EXPECT_EQ(http.Get(peer.Url("/")), "de novo");
}

TEST(HttpClient, SecureConnectionFailureHasItsOwnError) {
  HttpTestPeer peer;  // speaks plain HTTP only
  THttpClient http;
  WebhookSettings(http);
  QString url = peer.Url("/r");
  // Same host and port with another scheme: the client begins a TLS handshake and the peer answers
  // it with something that is not TLS.
  url.replace(QStringLiteral("http://"), QStringLiteral("https://"));
  const auto e = Raised<ETlsError>([&] { http.Post(url, "{}"); });
  // Only the fixed beginning is compared; the text after it is the detail of the failure.
  EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Secure connection (TLS) failed: "))) << e.what();
}

TEST(HttpClient, EmptyOrMalformedUrlIsRefusedBeforeAnythingIsSent) {
  struct Case {
    QString url;
    QString message;
  };
  HttpTestPeer peer;
  const QString port = QString::number(peer.Port());
  // A missing host is reported before an unsupported scheme: the file URL has no host and counts
  // as malformed, whereas the ftp one has a host and is refused for its protocol. In the case with
  // credentials the message shows the URL without user and password. The ftp URL names the peer's
  // own port, so a request sent by mistake would show in the count at the end.
  const std::vector<Case> cases = {
      {"", "URL is empty."},
      {"   ", "URL is empty."},
      {"RecebimentoProdutos", "Malformed URL: RecebimentoProdutos"},
      {"http:///RecebimentoProdutos", "Malformed URL: http:///RecebimentoProdutos"},
      {"http://exa mple.com/r", "Malformed URL: http://exa mple.com/r"},
      {"http://integ:" + QString::fromUtf8(kPassword) + "@exa mple.com/r", "Malformed URL: http://exa mple.com/r"},
      {"ftp://127.0.0.1:" + port + "/r", "Unknown protocol \"ftp\" in URL: ftp://127.0.0.1:" + port + "/r"},
      {"file:///etc/passwd", "Malformed URL: file:///etc/passwd"},
  };
  THttpClient http;
  WebhookSettings(http);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    const auto e = Raised<EHttpUrlError>([&] { http.Post(c.url, "{}"); });
    EXPECT_EQ(e.Message(), c.message);
  }
  EXPECT_EQ(peer.RequestCount(), 0);
}

TEST(HttpClient, OneClientPerThreadWorksAtOnce) {
  HttpTestPeer peer;
  peer.SetDefaultReply({200, "ok"});
  constexpr int kThreads = 6;
  // Sized beforehand so that each thread writes its own element and no lock is needed.
  std::vector<QString> results(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // The index is captured by value because the loop goes on changing it. The rest is captured by
    // reference, which holds because the threads are joined before these locals end.
    threads.emplace_back([&, i] {
      THttpClient http;
      WebhookSettings(http);
      results[i] = http.Post(peer.Url("/t"), "{\"n\":" + std::to_string(i) + "}");
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, "ok");
  std::vector<std::string> bodies;
  for (const auto& r : peer.Requests()) bodies.push_back(r.body);
  // The requests arrive in no fixed order. Sorting as text restores the numeric order because each
  // number has a single digit.
  std::sort(bodies.begin(), bodies.end());
  // Fatal on purpose: the loop below indexes bodies up to kThreads.
  ASSERT_EQ(bodies.size(), static_cast<size_t>(kThreads));
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(bodies[i], "{\"n\":" + std::to_string(i) + "}");
}

}  // namespace
