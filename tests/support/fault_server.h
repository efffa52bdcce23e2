#pragma once
// A loopback server of the test's own that answers badly on purpose: garbage, error pages, refusals,
// slowly, or never. Each path gets its own answer; every request is counted.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace halvane::test {

struct FaultAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  double delaySeconds = 0;  // waits this long before answering
  std::vector<std::pair<std::string, std::string>> headers;
};

inline FaultAnswer Reply(int status, std::string body, std::string contentType = "application/json") {
  FaultAnswer a;
  a.status = status;
  a.body = std::move(body);
  a.contentType = std::move(contentType);
  return a;
}
inline FaultAnswer Garbage() { return Reply(200, "{\"datetime\": \"2021-05-21T12:"); }
inline FaultAnswer HtmlErrorPage(int status = 502) {
  return Reply(status, "<html><body><h1>Bad Gateway</h1></body></html>", "text/html");
}

class FaultServer {
 public:
  FaultServer() {
    server_.set_keep_alive_max_count(1);
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
      FaultAnswer a;
      {
        std::lock_guard lock(mutex_);
        ++hits_[req.path];
        a = Find(req.path);
      }
      if (a.delaySeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(a.delaySeconds));
      res.status = a.status;
      for (const auto& [k, v] : a.headers) res.set_header(k, v);
      res.set_content(a.body, a.contentType);
    };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    server_.Patch(".*", handle);
    server_.Put(".*", handle);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FaultServer() {
    server_.stop();
    thread_.join();
  }
  // The answer for every path that starts with `prefix` (the longest prefix wins); "" is the default.
  void Answer(const std::string& prefix, FaultAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_[prefix] = std::move(answer);
  }
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }
  int TotalHits() {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& [p, c] : hits_) n += c;
    return n;
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  FaultAnswer Find(const std::string& path) const {
    const FaultAnswer* best = nullptr;
    size_t bestLen = 0;
    for (const auto& [prefix, a] : answers_)
      if (path.rfind(prefix, 0) == 0 && (!best || prefix.size() >= bestLen)) best = &a, bestLen = prefix.size();
    return best ? *best : Reply(404, "{\"error\":\"not here\"}");
  }
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, FaultAnswer> answers_;
  std::map<std::string, int> hits_;
};

// Accepts connections and never answers: a server that hangs.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 64);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { close(fd_); }  // the backlog holds the connections; nothing is ever read
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace halvane::test
