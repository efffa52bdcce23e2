#pragma once
// HTTP requests by kind: sent at once, answered later. The worker behind it never touches the game;
// answers are handed over at the start of a frame (Pump), so no frame waits on the network.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace halvane {

struct HttpRequest {
  std::string method = "GET";  // GET, POST, PATCH, PUT, DELETE
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutSeconds = 10;  // the whole exchange, connect included
};

struct HttpResponse {
  int status = 0;     // the HTTP status; 0 when the exchange failed below HTTP
  std::string error;  // why it failed below HTTP (refused, timed out, name not found...), else empty
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  bool Transported() const { return status != 0; }
  bool Ok() const { return status >= 200 && status < 300; }
  // The first header of that (lower-case) name, or "".
  std::string Header(const std::string& name) const {
    for (const auto& [k, v] : headers)
      if (k == name) return v;
    return {};
  }
};

class Http {
 public:
  using Done = std::function<void(const HttpResponse&)>;
  virtual ~Http() = default;
  // Queues the request; `done` runs later on the main thread, from Pump, exactly once.
  virtual void Send(HttpRequest request, Done done) = 0;
  // Runs `done` of every exchange finished since the last call, in the order they finished.
  virtual void Pump() = 0;
  // Exchanges sent and not yet handed over by Pump.
  virtual size_t InFlight() const = 0;
  // Blocks until every exchange in flight has finished (each ends by its own timeout); the headless
  // simulator calls it before a frame so a scripted run gives the same results however fast the machine.
  virtual void WaitAll() = 0;
};

// No network at all: every request fails below HTTP with "offline", at the next Pump.
class OfflineHttp final : public Http {
 public:
  void Send(HttpRequest, Done done) override { pending_.push_back(std::move(done)); }
  void Pump() override {
    auto ready = std::move(pending_);
    pending_.clear();
    HttpResponse r;
    r.error = "offline";
    for (auto& d : ready) d(r);
  }
  size_t InFlight() const override { return pending_.size(); }
  void WaitAll() override {}

 private:
  std::vector<Done> pending_;
};

// Percent-encodes one path segment or query value (RFC 3986 unreserved characters pass).
std::string UrlEncode(const std::string& text);

}  // namespace halvane
