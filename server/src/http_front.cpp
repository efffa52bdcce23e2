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

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "backend_service.h"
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
constexpr size_t kMaxHeaderBytes = 16 * 1024;

struct Conn {
  uint64_t id = 0;
  int fd = -1;
  SSL* ssl = nullptr;
  bool handshaken = true;
  std::string addr;
  std::string in, out;
  size_t outSent = 0;
  RequestReader reader;
  bool busy = false;             // a request of this connection is with a worker
  bool closeAfterWrite = false;  // the last answer said Connection: close
  bool peerDone = false;         // the client sent all it will send
  bool sslWantsWrite = false;
  bool bodyClock = false;        // the body's own deadline is set
  uint32_t events = 0;           // what epoll watches now
  bool watched = false;
  SteadyClock::time_point deadline;
  Conn(size_t maxBody) : reader(kMaxHeaderBytes, maxBody) {}
};

struct Task {
  uint64_t conn;
  HttpRequest request;
};

struct Done {
  uint64_t conn;
  std::string bytes;
  bool keepAlive;
};

}  // namespace

struct HttpFront::Impl {
  Config config;
  Storage& storage;
  Sessions sessions;
  BackendService backend;
  Rivals rivals;
  StoreService store;
  RateLimiter limiter;

  SSL_CTX* tls = nullptr;
  int listenFd = -1, epollFd = -1, wakeFd = -1;
  std::atomic<bool> stopping{false};
  size_t maxConnections = 0;

  // Owned by the loop thread.
  std::unordered_map<uint64_t, std::unique_ptr<Conn>> conns;
  std::unordered_map<std::string, int> perAddress;
  uint64_t nextId = 2;

  std::mutex taskMutex;
  std::condition_variable taskWake;
  std::deque<Task> tasks;
  std::vector<std::thread> workers;
  std::mutex doneMutex;
  std::vector<Done> done;

  Impl(const Config& c, Storage& s, std::string operatorKey)
      : config(c),
        storage(s),
        sessions(s, c.ticketSeconds, std::move(operatorKey)),
        backend(s, sessions, c.titleId),
        rivals(s, c.rivals, c.rivalsSeed, c.rivalsIntervalSeconds),
        store(s, sessions, [this](const std::string& title) { rivals.OnPlayerEntry(title); }),
        limiter(c.rateLimit, c.rateBurst) {
    store.SetTitleSkew(c.titleSkewSeconds);
  }

  ~Impl() {
    {
      std::lock_guard lock(taskMutex);
      stopping = true;
    }
    taskWake.notify_all();
    for (auto& w : workers) w.join();
    for (auto& [id, c] : conns) CloseQuietly(*c);
    if (listenFd >= 0) close(listenFd);
    if (epollFd >= 0) close(epollFd);
    if (wakeFd >= 0) close(wakeFd);
    if (tls) SSL_CTX_free(tls);
  }

  static void CloseQuietly(Conn& c) {
    if (c.ssl) SSL_free(c.ssl);
    c.ssl = nullptr;
    if (c.fd >= 0) close(c.fd);
    c.fd = -1;
  }

  // ---- routing: what each request is answered, on a worker thread -------------------------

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
    if (get && (path == "/api/ip" || path == "/time" || path == "/api/timezone" || path.rfind("/api/timezone/", 0) == 0))
      return WorldTimeReply(UnixMicrosNow());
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

  void WorkerLoop() {
    while (true) {
      Task task;
      {
        std::unique_lock lock(taskMutex);
        taskWake.wait(lock, [&] { return stopping || !tasks.empty(); });
        if (stopping) return;
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      Reply reply;
      try {
        reply = Route(task.request);
      } catch (const std::exception&) {
        reply = StoreErrorReply(500, "Internal error");
      }
      bool keep = task.request.keepAlive;
      std::string bytes = WriteReply(reply, keep, task.request.method == "HEAD");
      {
        std::lock_guard lock(doneMutex);
        done.push_back({task.conn, std::move(bytes), keep});
      }
      uint64_t one = 1;
      (void)!write(wakeFd, &one, sizeof one);
    }
  }

  // ---- the loop: every socket on one epoll, no thread waits on a socket -------------------

  void Watch(Conn& c, uint32_t events) {
    if (c.watched && events == c.events) return;
    epoll_event ev{};
    ev.events = events;
    ev.data.u64 = c.id;
    epoll_ctl(epollFd, c.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &ev);
    c.events = events;
    c.watched = true;
  }

  void Close(uint64_t id) {
    auto it = conns.find(id);
    if (it == conns.end()) return;
    Conn& c = *it->second;
    epoll_ctl(epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
    if (c.ssl) SSL_shutdown(c.ssl);
    CloseQuietly(c);
    if (--perAddress[c.addr] <= 0) perAddress.erase(c.addr);
    conns.erase(it);
  }

  void Accept() {
    while (true) {
      sockaddr_storage sa{};
      socklen_t len = sizeof sa;
      int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        // Out of descriptors: the pending connection stays queued until one frees.
        return;
      }
      char host[INET6_ADDRSTRLEN] = "";
      getnameinfo(reinterpret_cast<sockaddr*>(&sa), len, host, sizeof host, nullptr, 0, NI_NUMERICHOST);
      std::string addr = host;
      int& count = perAddress[addr];
      // One address cannot hold every slot: past its share, or past the total, a connection is shut at once.
      if (count >= config.maxConnectionsPerAddress || conns.size() >= maxConnections) {
        if (count == 0) perAddress.erase(addr);
        close(fd);
        continue;
      }
      ++count;
      int yes = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      auto c = std::make_unique<Conn>(config.maxBodyBytes);
      c->id = nextId++;
      c->fd = fd;
      c->addr = std::move(addr);
      c->deadline = SteadyClock::now() + std::chrono::seconds(config.headerTimeoutSeconds);
      if (tls) {
        c->ssl = SSL_new(tls);
        SSL_set_fd(c->ssl, fd);
        SSL_set_accept_state(c->ssl);
        SSL_set_mode(c->ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        c->handshaken = false;
      }
      Conn& ref = *c;
      conns.emplace(ref.id, std::move(c));
      Watch(ref, EPOLLIN | EPOLLRDHUP);
      Pump(ref);
    }
  }

  // Reads what the socket holds; false when the connection is broken.
  bool ReadIn(Conn& c) {
    char buf[16384];
    // Past a few requests' worth waiting, stop reading until they are answered.
    while (c.in.size() < config.maxBodyBytes + kMaxHeaderBytes * 4 && !c.peerDone) {
      ssize_t n;
      if (c.ssl) {
        int r = SSL_read(c.ssl, buf, sizeof buf);
        if (r <= 0) {
          int e = SSL_get_error(c.ssl, r);
          if (e == SSL_ERROR_WANT_READ) return true;
          if (e == SSL_ERROR_WANT_WRITE) {
            c.sslWantsWrite = true;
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
      if (c.in.empty() && !c.busy && c.out.size() == c.outSent)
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
          if (e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ) return true;
          return false;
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
    return true;
  }

  void Answer(Conn& c, const Reply& reply) {
    c.out += WriteReply(reply, false);
    c.closeAfterWrite = true;
    c.in.clear();
  }

  // Takes the next whole request off the connection, when none is being answered.
  void NextRequest(Conn& c) {
    if (c.busy || c.closeAfterWrite || c.in.empty()) return;
    HttpRequest req;
    size_t used = 0;
    int bad = 0;
    auto state = c.reader.Read(c.in, req, used, bad);
    if (state == RequestReader::State::Bad) {
      std::string message = bad == 413 ? "Request body too large" : bad == 431 ? "Request headers too large" : "Bad request";
      Answer(c, StoreErrorReply(bad, message));
      return;
    }
    if (state == RequestReader::State::Incomplete) {
      if (c.reader.WantsContinue()) {
        c.out += "HTTP/1.1 100 Continue\r\n\r\n";
        c.reader.ContinueSent();
      }
      if (c.reader.headerDone() && c.deadline < SteadyClock::now() + std::chrono::seconds(config.bodyTimeoutSeconds) &&
          !c.bodyClock) {
        c.deadline = SteadyClock::now() + std::chrono::seconds(config.bodyTimeoutSeconds);
        c.bodyClock = true;
      }
      return;
    }
    c.bodyClock = false;
    c.in.erase(0, used);
    req.remoteAddr = c.addr;
    c.busy = true;
    {
      std::lock_guard lock(taskMutex);
      tasks.push_back({c.id, std::move(req)});
    }
    taskWake.notify_one();
  }

  // Moves a connection along as far as it goes now, then watches for what it waits on.
  void Pump(Conn& c) {
    uint64_t id = c.id;
    if (!c.handshaken) {
      int r = SSL_do_handshake(c.ssl);
      if (r == 1) {
        c.handshaken = true;
      } else {
        int e = SSL_get_error(c.ssl, r);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
          Watch(c, EPOLLIN | EPOLLRDHUP | (e == SSL_ERROR_WANT_WRITE ? EPOLLOUT : 0u));
        } else {
          ERR_clear_error();
          Close(id);
        }
        return;
      }
    }
    c.sslWantsWrite = false;
    if (!ReadIn(c)) {
      ERR_clear_error();
      Close(id);
      return;
    }
    NextRequest(c);
    if (!WriteOut(c)) {
      ERR_clear_error();
      Close(id);
      return;
    }
    bool idle = !c.busy && c.out.empty();
    if (idle && c.closeAfterWrite) {
      Close(id);
      return;
    }
    // The client is gone and nothing it sent remains to be answered.
    if (idle && c.peerDone && (c.in.empty() || !c.reader.headerDone())) {
      if (!c.in.empty() && c.reader.started(c.in)) {
        // A request cut off in the middle is answered as bad before the close.
        RequestReader probe(kMaxHeaderBytes, config.maxBodyBytes);
        HttpRequest req;
        size_t used;
        int bad;
        if (probe.Read(c.in, req, used, bad) != RequestReader::State::Complete) {
          Answer(c, StoreErrorReply(400, "Bad request"));
          WriteOut(c);
        }
      }
      Close(id);
      return;
    }
    uint32_t want = EPOLLRDHUP;
    if (!c.peerDone && c.in.size() < config.maxBodyBytes + kMaxHeaderBytes * 4) want |= EPOLLIN;
    if (!c.out.empty() || c.sslWantsWrite) want |= EPOLLOUT;
    if (c.peerDone && !(want & EPOLLOUT)) want &= ~static_cast<uint32_t>(EPOLLRDHUP);
    Watch(c, want);
  }

  void TakeDone() {
    uint64_t count;
    (void)!read(wakeFd, &count, sizeof count);
    std::vector<Done> ready;
    {
      std::lock_guard lock(doneMutex);
      ready.swap(done);
    }
    for (Done& d : ready) {
      auto it = conns.find(d.conn);
      if (it == conns.end()) continue;  // closed meanwhile
      Conn& c = *it->second;
      c.busy = false;
      c.out += d.bytes;
      if (!d.keepAlive) c.closeAfterWrite = true;
      c.deadline = SteadyClock::now() + std::chrono::seconds(config.idleTimeoutSeconds);
      Pump(c);
    }
  }

  void ExpireIdle() {
    auto now = SteadyClock::now();
    std::vector<uint64_t> expired;
    for (auto& [id, c] : conns)
      if (!c->busy && c->deadline < now) expired.push_back(id);
    for (uint64_t id : expired) Close(id);
  }

  void Loop() {
    std::vector<epoll_event> events(1024);
    auto nextSweep = SteadyClock::now();
    while (!stopping) {
      int n = epoll_wait(epollFd, events.data(), static_cast<int>(events.size()), 200);
      for (int i = 0; i < n; ++i) {
        uint64_t id = events[i].data.u64;
        if (id == kListenerId) {
          Accept();
        } else if (id == kWakeId) {
          TakeDone();
        } else {
          auto it = conns.find(id);
          if (it == conns.end()) continue;
          if (events[i].events & (EPOLLERR | EPOLLHUP)) {
            Close(id);
            continue;
          }
          Pump(*it->second);
        }
      }
      auto now = SteadyClock::now();
      if (now >= nextSweep) {
        ExpireIdle();
        nextSweep = now + std::chrono::milliseconds(250);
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

  m.epollFd = epoll_create1(EPOLL_CLOEXEC);
  m.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kListenerId;
  epoll_ctl(m.epollFd, EPOLL_CTL_ADD, fd, &ev);
  ev.data.u64 = kWakeId;
  epoll_ctl(m.epollFd, EPOLL_CTL_ADD, m.wakeFd, &ev);
  return bound;
}

void HttpFront::Run() {
  Impl& m = *impl_;
  if (m.listenFd < 0) Bind();
  m.rivals.StartUpdating();
  for (int i = 0; i < m.config.threads; ++i) m.workers.emplace_back([&m] { m.WorkerLoop(); });
  m.Loop();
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
