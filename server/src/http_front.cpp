#include "http_front.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <spdlog/spdlog.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "backend_service.h"
#include "clock.h"
#include "http_request.h"
#include "rate_limit.h"
#include "rivals.h"
#include "schedule.h"
#include "security.h"
#include "sessions.h"
#include "store_path.h"
#include "store_service.h"
#include "world_time.h"

namespace halvane::server {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr uint64_t kListenerId = 0, kWakeId = 1;

// Sets of four threads: a set keeps threads to serve its other connections while some wait on a sync.
// Smaller sets served more group GETs still (sets of two), but leave a set with no thread free sooner.
int SetCount(int threads) { return std::clamp(threads / 4, 1, 64); }
constexpr size_t kMaxHeaderBytes = 16 * 1024;

struct Conn {
  uint64_t id = 0;
  int fd = -1;
  int epollFd = -1;  // the set of the threads that serve it
  SSL* ssl = nullptr;
  bool handshaken = true;
  std::string addr;
  std::string in, out;
  size_t outSent = 0;
  RequestReader reader;
  bool closeAfterWrite = false;  // the last answer said Connection: close
  bool peerDone = false;         // the client sent all it will send
  bool bodyClock = false;        // the body's own deadline is set
  bool closed = false;
  SteadyClock::time_point deadline;
  // Held by the thread moving the connection along; epoll hands a connection to one thread at a time.
  std::mutex mutex;
  explicit Conn(size_t maxBody) : reader(kMaxHeaderBytes, maxBody) {}
};

}  // namespace

// Every socket waits on an epoll set, armed one-shot: a thread takes a ready connection, reads,
// answers every whole request it holds in order, writes, and arms it again. An idle or half-sent
// socket holds a descriptor and a little memory, never a thread. The threads are split over a few
// sets, each connection in one: every wait and every re-arm takes its set's lock in the kernel, and
// with all threads on one set they spent a fifth of the server's time spinning on it.
struct HttpFront::Impl {
  Config config;
  Storage& storage;
  ServerClock clock;
  Sessions sessions;
  BackendService backend;
  Rivals rivals;
  StoreService store;
  RateLimiter limiter;

  SSL_CTX* tls = nullptr;
  int listenFd = -1, wakeFd = -1;
  std::vector<int> epollFds;  // the listener waits on the first
  std::atomic<bool> stopping{false};
  size_t maxConnections = 0;

  std::mutex connsMutex;
  std::unordered_map<uint64_t, std::shared_ptr<Conn>> conns;
  std::unordered_map<std::string, int> perAddress;
  uint64_t nextId = 2;

  Impl(const Config& c, Storage& s, std::string operatorKey)
      : config(c),
        storage(s),
        clock(c.clockFile),
        sessions(s, c.ticketSeconds, std::move(operatorKey), [this] { return clock.Seconds(); }),
        backend(s, sessions, c.titleId),
        rivals(s, c.rivals, c.rivalsSeed, c.rivalsIntervalSeconds, [this] { return clock.Seconds(); }),
        store(s, sessions, [this](const std::string& title) { rivals.OnPlayerEntry(title); },
              [this] { return clock.Micros(); }),
        limiter(c.rateLimit, c.rateBurst) {
    store.SetTitleSkew(c.titleSkewSeconds);
  }

  ~Impl() {
    for (auto& [id, c] : conns) {
      if (c->ssl) SSL_free(c->ssl);
      if (c->fd >= 0) close(c->fd);
    }
    if (listenFd >= 0) close(listenFd);
    for (int fd : epollFds) close(fd);
    if (wakeFd >= 0) close(wakeFd);
    if (tls) SSL_CTX_free(tls);
  }

  // ---- routing: what each request is answered ---------------------------------------------

  static bool IsBackendPath(const std::string& path) { return path.rfind("/Client/", 0) == 0; }

  Reply Route(const HttpRequest& req) {
    int retryAfter = 0;
    if (!limiter.Allow(req.remoteAddr, retryAfter)) {
      Reply r = IsBackendPath(req.path) ? PlayFabError(429, "APIClientRequestRateLimitExceeded", 1199, "Too many requests")
                                        : StoreErrorReply(429, "Too many requests");
      r.headers.emplace_back("Retry-After", std::to_string(retryAfter));
      return r;
    }
    std::string path;
    if (!PercentDecode(req.path, path, false)) path = req.path;
    if (IsBackendPath(path)) {
      if (req.method != "POST") return PlayFabError(404, "InvalidParams", 1000, "Not found");
      std::string op = path.substr(8);
      bool letters = !op.empty();
      for (char ch : op) letters = letters && std::isalpha(static_cast<unsigned char>(ch));
      if (!letters) return PlayFabError(404, "InvalidParams", 1000, "No such operation");
      const std::string* ticket = req.Header("X-Authorization");
      return backend.Handle(op, req.body, ticket ? *ticket : "");
    }
    bool get = req.method == "GET" || req.method == "HEAD";
    if (get && path.rfind("/api/timezone/", 0) == 0 && path.size() > 14)
      return WorldTimeInZone(path.substr(14), clock.Micros());
    if (get && (path == "/api/ip" || path == "/time" || path == "/api/timezone" || path == "/api/timezone/"))
      return WorldTimeReply(clock.Micros());
    StoreRequest r;
    r.method = req.method == "HEAD" ? "GET" : req.method;
    r.target = req.target;
    r.body = req.body;
    const std::string* etag = req.Header("X-Firebase-ETag");
    r.wantETag = etag && *etag == "true";
    if (const std::string* m = req.Header("if-match")) r.ifMatch = *m;
    static const char* kMethods[] = {"GET", "PUT", "PATCH", "POST", "DELETE"};
    bool known = false;
    for (const char* m : kMethods) known = known || r.method == m;
    if (!known) return StoreErrorReply(405, "Method not allowed");
    return store.Handle(r);
  }

  // ---- connections --------------------------------------------------------------------------

  void Arm(Conn& c, uint32_t events) {
    epoll_event ev{};
    ev.events = events | EPOLLONESHOT;
    ev.data.u64 = c.id;
    epoll_ctl(c.epollFd, EPOLL_CTL_MOD, c.fd, &ev);
  }

  // With c.mutex held.
  void Close(Conn& c) {
    if (c.closed) return;
    c.closed = true;
    epoll_ctl(c.epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
    if (c.ssl) {
      SSL_shutdown(c.ssl);
      SSL_free(c.ssl);
      c.ssl = nullptr;
    }
    close(c.fd);
    c.fd = -1;
    ERR_clear_error();
    std::lock_guard lock(connsMutex);
    if (--perAddress[c.addr] <= 0) perAddress.erase(c.addr);
    conns.erase(c.id);
  }

  void Accept() {
    // A bounded round, so one flood of connects does not keep this thread from the others.
    for (int round = 0; round < 512; ++round) {
      sockaddr_storage sa{};
      socklen_t len = sizeof sa;
      int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      // Out of descriptors, or none waiting: what is queued stays queued until the next round.
      if (fd < 0) return;
      char host[INET6_ADDRSTRLEN] = "";
      getnameinfo(reinterpret_cast<sockaddr*>(&sa), len, host, sizeof host, nullptr, 0, NI_NUMERICHOST);
      auto c = std::make_shared<Conn>(config.maxBodyBytes);
      c->fd = fd;
      c->addr = host;
      c->deadline = SteadyClock::now() + std::chrono::seconds(config.headerTimeoutSeconds);
      {
        std::lock_guard lock(connsMutex);
        int& count = perAddress[c->addr];
        // One address cannot hold every slot: past its share, or past the total, a connection is shut at once.
        if (count >= config.maxConnectionsPerAddress || conns.size() >= maxConnections) {
          if (count == 0) perAddress.erase(c->addr);
          close(fd);
          continue;
        }
        ++count;
        c->id = nextId++;
        c->epollFd = epollFds[c->id % epollFds.size()];
        conns.emplace(c->id, c);
      }
      int yes = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      if (tls) {
        c->ssl = SSL_new(tls);
        SSL_set_fd(c->ssl, fd);
        SSL_set_accept_state(c->ssl);
        SSL_set_mode(c->ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        c->handshaken = false;
      }
      epoll_event ev{};
      ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
      ev.data.u64 = c->id;
      epoll_ctl(c->epollFd, EPOLL_CTL_ADD, fd, &ev);
    }
  }

  size_t InputCap() const { return config.maxBodyBytes + kMaxHeaderBytes * 4; }

  // Reads what the socket holds; false when the connection is broken. wantWrite: TLS needs to send first.
  bool ReadIn(Conn& c, bool& wantWrite) {
    char buf[16384];
    // Past a few requests' worth waiting, stop reading until they are answered.
    while (c.in.size() < InputCap() && !c.peerDone) {
      ssize_t n;
      if (c.ssl) {
        int r = SSL_read(c.ssl, buf, sizeof buf);
        if (r <= 0) {
          int e = SSL_get_error(c.ssl, r);
          if (e == SSL_ERROR_WANT_READ) return true;
          if (e == SSL_ERROR_WANT_WRITE) {
            wantWrite = true;
            return true;
          }
          if (e == SSL_ERROR_ZERO_RETURN) {
            c.peerDone = true;
            return true;
          }
          return false;
        }
        n = r;
      } else {
        n = recv(c.fd, buf, sizeof buf, 0);
        if (n == 0) {
          c.peerDone = true;
          return true;
        }
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
      }
      if (c.in.empty() && c.out.empty())
        c.deadline = SteadyClock::now() + std::chrono::seconds(config.headerTimeoutSeconds);
      c.in.append(buf, static_cast<size_t>(n));
    }
    return true;
  }

  // Writes what is waiting; false when the connection is broken.
  bool WriteOut(Conn& c) {
    while (c.outSent < c.out.size()) {
      ssize_t n;
      if (c.ssl) {
        int r = SSL_write(c.ssl, c.out.data() + c.outSent, static_cast<int>(c.out.size() - c.outSent));
        if (r <= 0) {
          int e = SSL_get_error(c.ssl, r);
          return e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ;
        }
        n = r;
      } else {
        n = send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
      }
      c.outSent += static_cast<size_t>(n);
      c.deadline = SteadyClock::now() + std::chrono::seconds(config.idleTimeoutSeconds);
    }
    c.out.clear();
    c.outSent = 0;
    c.deadline = SteadyClock::now() +
                 std::chrono::seconds(c.in.empty() ? config.idleTimeoutSeconds : config.headerTimeoutSeconds);
    return true;
  }

  void AnswerAndClose(Conn& c, int status, const std::string& message) {
    c.out += WriteReply(StoreErrorReply(status, message), false);
    c.closeAfterWrite = true;
    c.in.clear();
  }

  // Answers the whole request at the front of the input, if there is one; false when none is whole yet.
  bool AnswerNext(Conn& c) {
    if (c.closeAfterWrite || c.in.empty()) return false;
    HttpRequest req;
    size_t used = 0;
    int bad = 0;
    auto state = c.reader.Read(c.in, req, used, bad);
    if (state == RequestReader::State::Bad) {
      AnswerAndClose(c, bad, bad == 413 ? "Request body too large" : bad == 431 ? "Request headers too large" : "Bad request");
      return true;
    }
    if (state == RequestReader::State::Incomplete) {
      if (c.reader.WantsContinue()) {
        c.out += "HTTP/1.1 100 Continue\r\n\r\n";
        c.reader.ContinueSent();
      }
      if (c.reader.headerDone() && !c.bodyClock) {
        c.deadline = SteadyClock::now() + std::chrono::seconds(config.bodyTimeoutSeconds);
        c.bodyClock = true;
      }
      return false;
    }
    c.bodyClock = false;
    c.in.erase(0, used);
    req.remoteAddr = c.addr;
    Reply reply;
    try {
      reply = Route(req);
    } catch (const std::exception&) {
      reply = StoreErrorReply(500, "Internal error");
    }
    c.out += WriteReply(reply, req.keepAlive, req.method == "HEAD");
    if (!req.keepAlive) c.closeAfterWrite = true;
    return true;
  }

  // Moves a connection along as far as it goes now, then arms it for what it waits on. With c.mutex held.
  void Pump(Conn& c) {
    if (!c.handshaken) {
      int r = SSL_do_handshake(c.ssl);
      if (r != 1) {
        int e = SSL_get_error(c.ssl, r);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE)
          Arm(c, EPOLLRDHUP | (e == SSL_ERROR_WANT_WRITE ? EPOLLOUT : EPOLLIN));
        else
          Close(c);
        return;
      }
      c.handshaken = true;
    }
    bool wantWrite = false;
    if (!ReadIn(c, wantWrite)) return Close(c);
    while (true) {
      if (!WriteOut(c)) return Close(c);
      if (!c.out.empty()) return Arm(c, EPOLLOUT | EPOLLRDHUP);
      if (c.closeAfterWrite) return Close(c);
      if (!AnswerNext(c)) break;
    }
    if (!c.out.empty()) {  // a 100 Continue
      if (!WriteOut(c)) return Close(c);
      if (!c.out.empty()) return Arm(c, EPOLLOUT | EPOLLRDHUP);
    }
    if (c.peerDone) {
      // The client is gone; a request it cut off in the middle is answered as bad before the close.
      if (!c.in.empty()) {
        AnswerAndClose(c, 400, "Bad request");
        WriteOut(c);
      }
      return Close(c);
    }
    Arm(c, (c.in.size() < InputCap() ? EPOLLIN : 0u) | EPOLLRDHUP | (wantWrite ? EPOLLOUT : 0u));
  }

  void Serve(int epollFd) {
    epoll_event ev{};
    while (!stopping) {
      // One event at a time: a thread that blocks in a write's sync holds no other ready connection.
      int n = epoll_wait(epollFd, &ev, 1, 500);
      if (n <= 0 || stopping) continue;
      uint64_t id = ev.data.u64;
      if (id == kWakeId) continue;
      if (id == kListenerId) {
        Accept();
        epoll_event again{};
        again.events = EPOLLIN | EPOLLONESHOT;
        again.data.u64 = kListenerId;
        epoll_ctl(epollFd, EPOLL_CTL_MOD, listenFd, &again);
        continue;
      }
      std::shared_ptr<Conn> c;
      {
        std::lock_guard lock(connsMutex);
        auto it = conns.find(id);
        if (it == conns.end()) continue;
        c = it->second;
      }
      std::lock_guard lock(c->mutex);
      if (c->closed) continue;
      if (ev.events & EPOLLERR) {
        Close(*c);
        continue;
      }
      Pump(*c);
    }
  }

  // Closes connections past their deadline; one being answered is left to its thread.
  void Sweep() {
    while (!stopping) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      std::vector<std::shared_ptr<Conn>> all;
      {
        std::lock_guard lock(connsMutex);
        all.reserve(conns.size());
        for (auto& [id, c] : conns) all.push_back(c);
      }
      auto now = SteadyClock::now();
      for (auto& c : all) {
        std::unique_lock lock(c->mutex, std::try_to_lock);
        if (lock.owns_lock() && !c->closed && c->deadline < now) Close(*c);
      }
    }
  }
};

HttpFront::HttpFront(const Config& config, Storage& storage) {
  std::string operatorKey;
  if (!config.operatorKeyFile.empty()) operatorKey = ReadOperatorKey(config.operatorKeyFile);
  if (config.tlsCert.empty() != config.tlsKey.empty())
    throw std::runtime_error("--tls-cert and --tls-key go together");
  impl_ = std::make_unique<Impl>(config, storage, std::move(operatorKey));
  if (!config.tlsCert.empty()) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, config.tlsCert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, config.tlsKey.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
      if (ctx) SSL_CTX_free(ctx);
      ERR_clear_error();
      throw std::runtime_error("cannot load the TLS certificate or key");
    }
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    impl_->tls = ctx;
  }
  LoadSchedule(storage, config.scheduleFile);
}

HttpFront::~HttpFront() { Stop(); }

int HttpFront::Bind() {
  Impl& m = *impl_;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string port = std::to_string(m.config.port);
  std::string where = m.config.host + ":" + port;
  if (getaddrinfo(m.config.host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
    throw std::runtime_error("cannot listen on " + where);
  int fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // A second server on a taken port fails to start, unless sharing it was asked for.
  if (m.config.reusePort) setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
  bool ok = fd >= 0 && bind(fd, found->ai_addr, found->ai_addrlen) == 0 && listen(fd, 4096) == 0;
  freeaddrinfo(found);
  if (!ok) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("cannot listen on " + where);
  }
  sockaddr_storage sa{};
  socklen_t len = sizeof sa;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  int bound = ntohs(sa.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&sa)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&sa)->sin_port);
  m.listenFd = fd;

  // Idle sockets cost a descriptor each and no thread, so the descriptor limit is the real bound.
  rlimit lim{};
  getrlimit(RLIMIT_NOFILE, &lim);
  if (lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
    getrlimit(RLIMIT_NOFILE, &lim);
  }
  size_t room = lim.rlim_cur > 256 ? static_cast<size_t>(lim.rlim_cur) - 128 : 128;
  m.maxConnections = std::min(static_cast<size_t>(m.config.maxConnections), room);

  m.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  for (int i = 0; i < SetCount(m.config.threads); ++i) {
    m.epollFds.push_back(epoll_create1(EPOLL_CLOEXEC));
    // Never read: once written, it wakes every thread so they all see the stop.
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kWakeId;
    epoll_ctl(m.epollFds.back(), EPOLL_CTL_ADD, m.wakeFd, &ev);
  }
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLONESHOT;
  ev.data.u64 = kListenerId;
  epoll_ctl(m.epollFds.front(), EPOLL_CTL_ADD, fd, &ev);
  return bound;
}

void HttpFront::Run() {
  Impl& m = *impl_;
  if (m.listenFd < 0) Bind();
  m.rivals.StartUpdating();
  std::vector<std::thread> threads;
  // Thread i serves set i mod the sets, so each set has about the same number of threads.
  const int sets = static_cast<int>(m.epollFds.size());
  for (int i = 1; i < std::max(m.config.threads, sets); ++i) threads.emplace_back([&m, i, sets] { m.Serve(m.epollFds[i % sets]); });
  threads.emplace_back([&m] { m.Sweep(); });
  m.Serve(m.epollFds[0]);
  for (auto& t : threads) t.join();
}

void HttpFront::Stop() {
  if (!impl_) return;
  impl_->stopping = true;
  if (impl_->wakeFd >= 0) {
    uint64_t one = 1;
    (void)!write(impl_->wakeFd, &one, sizeof one);
  }
}

}  // namespace halvane::server
