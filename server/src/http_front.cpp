#include "http_front.h"

#include <httplib.h>
#include <sys/socket.h>
#include <spdlog/spdlog.h>

#include <stdexcept>

#include "backend_service.h"
#include "rate_limit.h"
#include "rivals.h"
#include "schedule.h"
#include "security.h"
#include "sessions.h"
#include "store_service.h"
#include "world_time.h"

namespace halvane::server {

// The library listens with a backlog of 5; many clients connecting at once then wait for SYN retries.
template <class Base>
class WideListener : public Base {
 public:
  using Base::Base;
  void WidenBacklog() { ::listen(this->svr_sock_, 4096); }
};

struct HttpFront::Impl {
  Config config;
  Storage& storage;
  std::unique_ptr<httplib::Server> http;
  std::function<void()> widenBacklog;
  Sessions sessions;
  BackendService backend;
  Rivals rivals;
  StoreService store;
  RateLimiter limiter;

  Impl(const Config& c, Storage& s, std::string operatorKey)
      : config(c),
        storage(s),
        sessions(s, c.ticketSeconds, std::move(operatorKey)),
        backend(s, sessions, c.titleId),
        rivals(s, c.rivals, c.rivalsSeed, c.rivalsIntervalSeconds),
        store(s, sessions, [this](const std::string& title) { rivals.OnPlayerEntry(title); }),
        limiter(c.rateLimit, c.rateBurst) {}

  static void Send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
    if (reply.status != 204) res.set_content(reply.body, reply.contentType);
  }

  void Routes() {
    auto& svr = *http;
    int threads = config.threads;
    svr.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    svr.set_payload_max_length(config.maxBodyBytes);
    svr.set_keep_alive_max_count(1000000);
    svr.set_keep_alive_timeout(10);
    svr.set_read_timeout(5);
    svr.set_write_timeout(5);
    svr.set_tcp_nodelay(true);
    // The library shares the port with any later listener by default; here a second server on a
    // taken port fails to start, unless sharing it was asked for.
    bool reusePort = config.reusePort;
    svr.set_socket_options([reusePort](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      if (reusePort) setsockopt(sock, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    });

    svr.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      int retryAfter = 0;
      if (limiter.Allow(req.remote_addr, retryAfter)) return httplib::Server::HandlerResponse::Unhandled;
      res.set_header("Retry-After", std::to_string(retryAfter));
      if (req.path.rfind("/Client/", 0) == 0)
        Send(res, PlayFabError(429, "APIClientRequestRateLimitExceeded", 1199, "Too many requests"));
      else
        Send(res, StoreErrorReply(429, "Too many requests"));
      res.set_header("Retry-After", std::to_string(retryAfter));
      return httplib::Server::HandlerResponse::Handled;
    });

    svr.Post(R"(/Client/([A-Za-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
      Send(res, backend.Handle(req.matches[1], req.body, req.get_header_value("X-Authorization")));
    });
    svr.Post(R"(/Client/[\s\S]*)", [](const httplib::Request&, httplib::Response& res) {
      Send(res, PlayFabError(404, "InvalidParams", 1000, "No such operation"));
    });

    auto worldTime = [](const httplib::Request&, httplib::Response& res) { Send(res, WorldTimeReply(UnixMicrosNow())); };
    svr.Get("/api/ip", worldTime);
    svr.Get(R"(/api/timezone(/[\s\S]*)?)", worldTime);
    svr.Get("/time", worldTime);

    auto storeHandler = [this](const httplib::Request& req, httplib::Response& res) {
      StoreRequest r;
      r.method = req.method;
      r.target = req.target;
      r.body = req.body;
      r.wantETag = req.get_header_value("X-Firebase-ETag") == "true";
      if (req.has_header("if-match")) r.ifMatch = req.get_header_value("if-match");
      Send(res, store.Handle(r));
    };
    const char* any = R"([\s\S]*)";
    svr.Get(any, storeHandler);
    svr.Put(any, storeHandler);
    svr.Patch(any, storeHandler);
    svr.Post(any, storeHandler);
    svr.Delete(any, storeHandler);

    svr.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
      if (!res.body.empty()) return;
      std::string message = res.status == 413 ? "Request body too large" : "Bad request";
      if (res.status == 404) message = "Not found";
      if (req.path.rfind("/Client/", 0) == 0)
        Send(res, PlayFabError(res.status, "InvalidParams", 1000, message));
      else
        Send(res, StoreErrorReply(res.status, message));
    });
    svr.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      Send(res, StoreErrorReply(500, "Internal error"));
    });
  }
};

HttpFront::HttpFront(const Config& config, Storage& storage) {
  std::string operatorKey;
  if (!config.operatorKeyFile.empty()) operatorKey = ReadOperatorKey(config.operatorKeyFile);
  if (config.tlsCert.empty() != config.tlsKey.empty())
    throw std::runtime_error("--tls-cert and --tls-key go together");
  impl_ = std::make_unique<Impl>(config, storage, std::move(operatorKey));
  if (!config.tlsCert.empty()) {
    auto tls = std::make_unique<WideListener<httplib::SSLServer>>(config.tlsCert.c_str(), config.tlsKey.c_str());
    if (!tls->is_valid()) throw std::runtime_error("cannot load the TLS certificate or key");
    impl_->widenBacklog = [p = tls.get()] { p->WidenBacklog(); };
    impl_->http = std::move(tls);
  } else {
    auto plain = std::make_unique<WideListener<httplib::Server>>();
    impl_->widenBacklog = [p = plain.get()] { p->WidenBacklog(); };
    impl_->http = std::move(plain);
  }
  impl_->Routes();
  LoadSchedule(storage, config.scheduleFile);
}

HttpFront::~HttpFront() { Stop(); }

int HttpFront::Bind() {
  int port = impl_->config.port;
  if (port == 0) {
    port = impl_->http->bind_to_any_port(impl_->config.host);
    if (port <= 0) throw std::runtime_error("cannot listen on " + impl_->config.host);
  } else if (!impl_->http->bind_to_port(impl_->config.host, port)) {
    throw std::runtime_error("cannot listen on " + impl_->config.host + ":" + std::to_string(port));
  }
  impl_->widenBacklog();
  return port;
}

void HttpFront::Run() {
  impl_->rivals.StartUpdating();
  impl_->http->listen_after_bind();
}

void HttpFront::Stop() {
  if (impl_ && impl_->http) impl_->http->stop();
}

}  // namespace halvane::server
