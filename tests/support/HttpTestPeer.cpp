#include "support/HttpTestPeer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

const std::string* FindHeader(const std::vector<std::pair<std::string, std::string>>& headers,
                              const std::string& name) {
  for (const auto& [n, v] : headers) {
    if (strcasecmp(n.c_str(), name.c_str()) == 0) return &v;
  }
  return nullptr;
}

}  // namespace

std::string ReceivedRequest::Header(const std::string& name) const {
  const std::string* v = FindHeader(headers, name);
  return v ? *v : std::string();
}

bool ReceivedRequest::HasHeader(const std::string& name) const { return FindHeader(headers, name) != nullptr; }

struct HttpTestPeer::State {
  httplib::Server server;
  std::thread thread;
  int port = 0;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  bool stopping = false;
  std::deque<ScriptedReply> script;
  ScriptedReply fallback{500, "no scripted reply", "text/plain"};
  std::vector<ReceivedRequest> requests;

  void Handle(const httplib::Request& req, httplib::Response& res) {
    ReceivedRequest r;
    r.method = req.method;
    r.version = req.version;
    r.path = req.path;
    for (const auto& [k, v] : req.params) r.query += (r.query.empty() ? "" : "&") + k + "=" + v;
    for (const auto& [k, v] : req.headers) {
      // The server adds these itself; they were not on the wire.
      if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT") continue;
      r.headers.emplace_back(k, v);
    }
    r.body = req.body;
    const std::string auth = r.Header("Authorization");
    if (auth.rfind("Basic ", 0) == 0) {
      const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(auth.substr(6)));
      const qsizetype colon = decoded.indexOf(':');
      r.hasBasicAuth = colon >= 0;
      if (colon >= 0) {
        r.user = decoded.left(colon).toStdString();
        r.password = decoded.mid(colon + 1).toStdString();
      }
    }

    std::unique_lock lock(mutex);
    requests.push_back(std::move(r));
    ScriptedReply reply = fallback;
    if (!script.empty()) {
      reply = std::move(script.front());
      script.pop_front();
    }
    changed.notify_all();
    if (reply.delay.count() > 0) changed.wait_for(lock, reply.delay, [this] { return stopping; });
    lock.unlock();

    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
    res.set_content(reply.body, reply.contentType.c_str());
  }
};

HttpTestPeer::HttpTestPeer() : state_(std::make_unique<State>()) {
  State& s = *state_;
  const auto handler = [&s](const httplib::Request& req, httplib::Response& res) { s.Handle(req, res); };
  s.server.Get(".*", handler);
  s.server.Post(".*", handler);
  s.server.Put(".*", handler);
  s.server.Patch(".*", handler);
  s.server.Delete(".*", handler);
  s.server.Options(".*", handler);
  // One request per connection: the peer never waits on an idle client when it stops.
  s.server.set_keep_alive_max_count(1);
  s.port = s.server.bind_to_any_port("127.0.0.1");
  if (s.port <= 0) throw std::runtime_error("the HTTP test peer could not bind a port");
  // Bound and listening already: connections made before the thread runs wait in the backlog.
  s.thread = std::thread([&s] { s.server.listen_after_bind(); });
  // stop() is ignored until the accept loop runs; a peer destroyed at once must still stop.
  while (!s.server.is_running()) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

HttpTestPeer::~HttpTestPeer() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->changed.notify_all();
  state_->server.stop();
  state_->thread.join();
}

int HttpTestPeer::Port() const { return state_->port; }

QString HttpTestPeer::Url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1").arg(state_->port) + path;
}

void HttpTestPeer::Script(ScriptedReply reply) {
  std::lock_guard lock(state_->mutex);
  state_->script.push_back(std::move(reply));
}

void HttpTestPeer::Script(const std::vector<ScriptedReply>& replies) {
  for (const auto& r : replies) Script(r);
}

void HttpTestPeer::SetDefaultReply(ScriptedReply reply) {
  std::lock_guard lock(state_->mutex);
  state_->fallback = std::move(reply);
}

int HttpTestPeer::PendingReplies() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<int>(state_->script.size());
}

std::vector<ReceivedRequest> HttpTestPeer::Requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

ReceivedRequest HttpTestPeer::LastRequest() const {
  std::lock_guard lock(state_->mutex);
  if (state_->requests.empty()) {
    ADD_FAILURE() << "the HTTP test peer received no request";
    return {};
  }
  return state_->requests.back();
}

int HttpTestPeer::RequestCount() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<int>(state_->requests.size());
}

bool HttpTestPeer::WaitForRequests(int count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, timeout,
                                  [&] { return static_cast<int>(state_->requests.size()) >= count; });
}

void HttpTestPeer::ClearRequests() {
  std::lock_guard lock(state_->mutex);
  state_->requests.clear();
}

int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket for a closed port");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("no closed port");
  }
  ::close(fd);  // bound but never listened on: a connection to it is refused
  return ntohs(addr.sin_port);
}

}  // namespace testsupport
