#pragma once
// A real HTTP server on 127.0.0.1 for tests of HTTP clients (the webhook).
//
//   testsupport::HttpTestPeer peer;                       // listening on an ephemeral port
//   peer.Script({200, R"({"status":"OK","message":"ok"})"});
//   peer.Script({500, "falhou"});
//   peer.Script(ScriptedReply(200, "{}").Delayed(std::chrono::seconds(2)));
//   peer.Script({403, ""});                               // status, body[, content type]
//   client.Post(peer.Url("/RecebimentoProdutos"), body);  // answered by the first scripted reply
//   const auto& r = peer.Requests()[0];                   // method, path, headers, credentials, body
//
// Scripted replies answer requests in order, whatever their method or path; once
// they are used up the default reply answers (status 500, body
// "no scripted reply", so an unexpected request shows). A delayed reply waits
// for its delay or until the peer is destroyed, whichever comes first, so a
// client that gave up never holds a test back. Every request is recorded when
// it arrives, before its reply is sent.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QString>

namespace testsupport {

struct ScriptedReply {
  ScriptedReply(int status = 200, std::string body = {}, std::string contentType = "application/json")
      : status(status), body(std::move(body)), contentType(std::move(contentType)) {}
  // Answer only after this long (or when the peer is destroyed).
  ScriptedReply& Delayed(std::chrono::milliseconds d) {
    delay = d;
    return *this;
  }
  ScriptedReply& Header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }

  int status;
  std::string body;
  std::string contentType;
  std::chrono::milliseconds delay{0};
  std::vector<std::pair<std::string, std::string>> headers;  // further reply headers
};

struct ReceivedRequest {
  std::string method;  // "POST", "PUT", "DELETE", "GET", ...
  std::string version; // "HTTP/1.1"
  std::string path;    // without the query
  std::string query;   // "" or "a=1&b=2" (decoded pairs joined in key order)
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;    // the exact bytes received
  // From an "Authorization: Basic ..." header.
  bool hasBasicAuth = false;
  std::string user;
  std::string password;

  // The first header of that name, case-insensitively ("" when absent).
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

class HttpTestPeer {
 public:
  HttpTestPeer();
  ~HttpTestPeer();
  HttpTestPeer(const HttpTestPeer&) = delete;
  HttpTestPeer& operator=(const HttpTestPeer&) = delete;

  int Port() const;
  // "http://127.0.0.1:<port>" + path.
  QString Url(const QString& path = {}) const;

  void Script(ScriptedReply reply);
  void Script(const std::vector<ScriptedReply>& replies);
  void SetDefaultReply(ScriptedReply reply);
  // Scripted replies not used yet.
  int PendingReplies() const;

  std::vector<ReceivedRequest> Requests() const;
  ReceivedRequest LastRequest() const;  // fails the test when none came
  int RequestCount() const;
  // Waits (on a condition, not a sleep) until at least count requests arrived.
  bool WaitForRequests(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  void ClearRequests();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A local port on which nothing listens: connecting to it is refused.
int ClosedPort();

}  // namespace testsupport
