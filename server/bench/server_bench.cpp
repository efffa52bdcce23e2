/*
 * Runs an HTTP server and its load clients in one process and prints throughput and latency lines.
 * RunBench prepares the files, store and configuration, starts the server on its own thread and
 * logs in one player per connection. Drive then repeats a callback on one RawClient per thread and
 * returns a Figure for Print, while AddHistory fills the store directly and IdleFigure times new
 * clients beside idle ones. Order matters: the logins supply the tickets later requests carry, and
 * each load relies on the tournament data left by the steps before it.
 */
#include "server_bench.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include <algorithm>

#include "config.h"
#include "idle_clients.h"
#include "http_front.h"
#include "storage.h"
#include "store_path.h"
#include "tree.h"

namespace halvane::server {

namespace {

using Clock = std::chrono::steady_clock;

// A bare HTTP/1.1 keep-alive client: one request, one answer, no parsing beyond the status and
// Content-Length, so the figures measure the server rather than the client.
class RawClient {
 public:
  // Stores the port and nothing more; the socket is opened by the first Exchange, so constructing
  // a client cannot fail.
  explicit RawClient(int port) : port_(port) {}
  // A copy would hold the same descriptor, and both destructors would close it.
  RawClient(const RawClient&) = delete;
  ~RawClient() {
    if (fd_ >= 0) close(fd_);
  }
  // The answer's status, or -1 when the connection failed; body gets the answer's body.
  int Exchange(const std::string& request, std::string* body = nullptr) {
    // Fail leaves fd_ at -1, so a lost connection costs one exchange and the next call connects
    // afresh.
    if (fd_ < 0 && !Connect()) return -1;
    if (!SendAll(request)) return Fail();
    size_t headerEnd;
    // Headers may arrive over several reads, so reading goes on until the blank line that ends
    // them is in the buffer.
    while ((headerEnd = buf_.find("\r\n\r\n")) == std::string::npos)
      if (!ReadMore()) return Fail();
    // "HTTP/1.1 " takes 9 characters, so in "HTTP/1.1 200 OK" atoi starts at the 2 and stops at
    // the space, giving 200. The size test makes sure the three digits are there.
    int status = buf_.size() > 12 ? std::atoi(buf_.c_str() + 9) : -1;
    size_t length = 0;
    size_t at = buf_.find("Content-Length: ");
    // A match past headerEnd lies in the body and is ignored. The 16 skips "Content-Length: " with
    // its space; without that header the length stays 0.
    if (at != std::string::npos && at < headerEnd) length = std::strtoul(buf_.c_str() + at + 16, nullptr, 10);
    size_t chunked = buf_.find("Transfer-Encoding: chunked");
    if (chunked != std::string::npos && chunked < headerEnd) {
      // A peer may send its answers in chunks; this server never does.
      std::string joined;
      size_t pos = headerEnd + 4;
      while (true) {
        size_t lineEnd;
        while ((lineEnd = buf_.find("\r\n", pos)) == std::string::npos)
          if (!ReadMore()) return Fail();
        size_t size = std::strtoul(buf_.c_str() + pos, nullptr, 16);
        // Counts the size line's end, the data and the line end after the data. For "5", a line
        // end, "hello" and a line end, lineEnd is pos + 1 and need is pos + 10, the start of the
        // next chunk.
        size_t need = lineEnd + 2 + size + 2;
        while (buf_.size() < need)
          if (!ReadMore()) return Fail();
        joined.append(buf_, lineEnd + 2, size);
        pos = need;
        // A chunk of size 0 ends the body. Its need already takes in the closing blank line, so
        // pos stands just past the answer.
        if (size == 0) break;
      }
      if (body) *body = std::move(joined);
      buf_.erase(0, pos);
      return status;
    }
    // With the headers ending at 80 and a length of 20, the answer takes 80 + 4 + 20 = 104 bytes.
    size_t total = headerEnd + 4 + length;
    while (buf_.size() < total)
      if (!ReadMore()) return Fail();
    if (body) body->assign(buf_, headerEnd + 4, length);
    // Removes just this answer, so the next Exchange on the connection starts parsing at a status
    // line.
    buf_.erase(0, total);
    return status;
  }

 private:
  bool Connect() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    // Turns off Nagle's delay, so a small request goes out at once instead of waiting for earlier
    // data to be acknowledged.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd_);
      fd_ = -1;
      return false;
    }
    return true;
  }
  bool SendAll(const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      // One send may take part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
      // connection into an error return instead of a SIGPIPE that would end the bench.
      ssize_t n = send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  bool ReadMore() {
    char chunk[16384];
    ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buf_.append(chunk, static_cast<size_t>(n));
    return true;
  }
  // The buffer must go with the socket: half an answer left behind would be read as the start of
  // the next connection's first answer.
  int Fail() {
    close(fd_);
    fd_ = -1;
    buf_.clear();
    return -1;
  }

  int port_;
  int fd_ = -1;
  std::string buf_;
};

// Methods other than GET state their body length, even when it is 0, so the server knows where the
// request ends on a connection that stays open.
std::string Request(const std::string& method, const std::string& target, const std::string& body = "") {
  std::string r = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (method != "GET") r += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  return r + "\r\n" + body;
}

// Outcome of one timed run, or of several added together. The rate counts good answers alone and
// is 0 for a run with no time in it.
struct Figure {
  int64_t done = 0, failed = 0;
  double seconds = 0;
  double perSecond() const { return seconds > 0 ? static_cast<double>(done) / seconds : 0; }
};

// Runs fn(thread, client) on every connection until the time is up; counts answers fn calls good.
Figure Drive(int port, int connections, double seconds, const std::function<bool(int, RawClient&)>& fn) {
  std::atomic<int64_t> done{0}, failed{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  // Every connection is open before the clock starts; only answers inside the window count.
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  for (int t = 0; t < connections; ++t)
    threads.emplace_back([&, t] {
      RawClient c(port);
      // Opens the connection ahead of the clock. The status is not looked at; if this failed, the
      // first timed Exchange connects again.
      c.Exchange("GET /api/ip HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
      ++ready;
      while (!go) std::this_thread::yield();
      while (!stop.load(std::memory_order_relaxed)) {
        bool ok = fn(t, c);
        // An answer that comes back after the stop belongs to no window and is dropped, whether
        // good or bad.
        if (stop.load(std::memory_order_relaxed)) break;
        (ok ? done : failed).fetch_add(1, std::memory_order_relaxed);
      }
    });
  while (ready < connections) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto start = Clock::now();
  go = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  Figure f;
  // Measured rather than taken from the argument, since a sleep can overrun. It is read before the
  // joins, so waiting for the last answers does not lengthen the window.
  f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& t : threads) t.join();
  f.done = done;
  f.failed = failed;
  return f;
}

// Builds a title from a day number and a group number, one minute apart within a day. Day 0, group
// 2 with "Creator" gives tournament_2000_01_01_09_02_00_Creator_3_419. The zero-padded date and
// time make the order of titles as strings the order in time.
std::string DayTitle(int64_t dayIndex, int group, const char* creator) {
  // Day 0 lies far back; the newest day is the one the players are on.
  std::time_t t = static_cast<std::time_t>(946684800 + dayIndex * 86400 + 9 * 3600 + group * 60);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "tournament_%04d_%02d_%02d_%02d_%02d_%02d_%s_%d_%d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, creator, 1 + group % 3, 417 + group);
  return buf;
}

// Cuts a title after its date, 21 characters. The result sorts before the titles of its own day
// and after those of earlier days, which makes it a fit startAt for the day query.
std::string DayPrefix(int64_t dayIndex) {
  std::string t = DayTitle(dayIndex, 0, "x");
  return t.substr(0, std::string("tournament_YYYY_MM_DD").size());
}

// Days of history, 3 groups a day of 5 members each, written straight into the store in one transaction.
void AddHistory(Storage& storage, int64_t fromDay, int64_t toDay) {
  // The range is half open: fromDay is written, toDay is not. Each day adds 3 groups of 5 members
  // with 3 rows each, so 45 rows.
  storage.Write([&](Tx& tx) {
    for (int64_t d = fromDay; d < toDay; ++d)
      for (int g = 0; g < 3; ++g) {
        std::string title = DayTitle(d, g, "Creator");
        for (int m = 0; m < 5; ++m) {
          std::string name = "member" + std::to_string(m);
          std::string entry = JoinPath({"Tournaments", title, name});
          // Levels differ by member and by day: member 2 on day 100 gets 1000 * 3 + 100 = 3100.
          // Values go in as JSON text, which is why the strings beside it pass through JsonEscape.
          tx.Insert(ChildPath(entry, "level"), std::to_string(1000.0 * (m + 1) + static_cast<double>(d)));
          tx.Insert(ChildPath(entry, "name"), JsonEscape(name));
          tx.Insert(ChildPath(entry, "playerID"), JsonEscape("ID" + std::to_string(m)));
        }
      }
  });
}

// Each connection has one request under way at a time, so mean latency is the run's time
// multiplied by the connections and divided by the answers. 64 connections giving 640,000 answers
// in 10 s come to 1000 us.
void Print(std::ostream& out, const std::string& what, const Figure& f, int connections) {
  char line[256];
  std::snprintf(line, sizeof line, "%-50s %8.0f /s   (%lld in %.1f s, %lld failed, mean latency %.0f us)\n",
                what.c_str(), f.perSecond(), static_cast<long long>(f.done), f.seconds, static_cast<long long>(f.failed),
                f.done > 0 ? f.seconds * 1e6 * connections / static_cast<double>(f.done) : 0.0);
  out << line;
  out.flush();
}

// A player's wait while 10,000 silent or half-sent sockets come from one address and 2,000 from
// a hundred others; the descriptor limit may make the counts smaller, and the line says so.
void IdleFigure(std::ostream& out, int port) {
  long limit = RaiseDescriptorLimit();
  // Both ends are in this process: up to two descriptors a held connection.
  int fromOne = 10000, spread = 2000;
  // Past its cap the server shuts one address's sockets at once, so those cost one descriptor here.
  long need = fromOne + 2L * spread + 1000;
  // The 1000 descriptors set aside for everything else are not scaled. Need is 15,000, so a limit
  // of 8,000 gives 7,000 / 14,000 = 0.5, and the counts become 5,000 and 1,000.
  if (limit < need) {
    double scale = static_cast<double>(std::max(0L, limit - 1000)) / static_cast<double>(need - 1000);
    fromOne = static_cast<int>(fromOne * scale);
    spread = static_cast<int>(spread * scale);
  }
  IdleClients one, many;
  int heldOne = one.Open(port, "127.0.0.1", fromOne);
  int heldMany = 0;
  for (int a = 0; a < 100; ++a) heldMany += many.Open(port, "127.0.0." + std::to_string(a + 2), spread / 100);
  std::vector<double> waits;
  // These 20 addresses hold no idle sockets, so each request comes from a client new to the
  // server.
  for (int i = 0; i < 20; ++i) waits.push_back(TimeOneRequest(port, "127.0.2." + std::to_string(1 + i)));
  std::sort(waits.begin(), waits.end());
  int kept = heldOne - one.ClosedByServer();
  char line[300];
  std::snprintf(line, sizeof line,
                "%-50s median %.2f ms, worst %.2f ms of 20   (%d idle/half-sent from 127.0.0.1, %d kept by its cap; "
                "%d from 100 other addresses)\n",
                "a new client's GET with idle sockets held", waits[10] * 1e3, waits.back() * 1e3, heldOne, kept, heldMany);
  // A failed request is -1 and sorts to the front, so one failure among the 20 replaces the whole
  // line.
  if (waits.front() < 0) std::snprintf(line, sizeof line, "a new client's GET with idle sockets held: NOT ANSWERED\n");
  out << line;
}

}  // namespace

int RunBench(const BenchOptions& options, std::ostream& out) {
  std::string dir = options.dir;
  // Remembers whether the directory is ours: a temporary one is removed at the end, one named by
  // the caller is left in place.
  bool ownDir = dir.empty();
  if (ownDir) {
    // mkdtemp writes the final name over the X characters, so it needs this writable string, which
    // then holds the path.
    std::string tmpl = (std::filesystem::temp_directory_path() / "halvane-server-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    dir = tmpl;
  }
  const std::string keyFile = dir + "/operator.key";
  const std::string opKey = "bench-operator-key-0123456789abcdef";
  // The temporary stream closes at the end of the statement, so the key is on disk before the
  // server is set up.
  std::ofstream(keyFile) << opKey;

  // A tournament every day, so the groups the bench opens now take entries whatever the weekday.
  const std::string scheduleFile = dir + "/every-day-schedule.json";
  {
    nlohmann::json days = nlohmann::json::array();
    for (const char* day : {"Saturday", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday"})
      days.push_back({{"Start Day", day}, {"StartTime_UTC", "00:00:00"}, {"EndTime_UTC", "23:59:59"},
                      {"Timeframe", "23:00:00"}, {"Duration", "24:00:00"}});
    std::ofstream(scheduleFile) << nlohmann::json{{"Tournament Enabled", 1}, {"Version Min", 0}, {"StartInfo", days}}.dump();
  }
  Config config;
  config.scheduleFile = scheduleFile;
  config.db = dir + "/bench.db";
  config.host = "127.0.0.1";
  config.port = 0;
  config.rateLimit = 0;  // every connection comes from 127.0.0.1
  // Threads and the per-address cap sit above the connection count, because the whole load comes
  // from one address and logins and checks need room beside it.
  config.threads = options.connections + 16;
  config.maxConnectionsPerAddress = options.connections + 64;
  config.operatorKeyFile = keyFile;
  int connections = options.connections;
  {
    // Declared before the front end, which holds a reference to it, so it is destroyed after it.
    // The enclosing block ends both before the directory is removed.
    auto storage = options.pg.empty() ? OpenSqliteStorage(config.db) : OpenPgStorage(options.pg);
    // Starts from an empty tournament tree. A database named in the options may hold data from
    // before, and that is cleared too.
    storage->Write([&](Tx& tx) { SetNode(tx, {"Tournaments"}, nullptr); });
    HttpFront front(config, *storage);
    // The configured port is 0, so the port to use is known once Bind has returned, and the
    // clients are started after that.
    int port = front.Bind();
    std::thread serving([&] { front.Run(); });

    out << "halvane-server bench: " << std::thread::hardware_concurrency() << " cores, " << connections
        << " connections over loopback, " << options.seconds << " s per figure, " << storage->Describe()
        << (options.pg.empty() ? " (WAL; each write answered after its commit's WAL sync; group commit)\n"
                               : " (synchronous_commit on; group commit)\n");

    // One player per connection, each writing its own entry.
    std::vector<std::pair<std::string, std::string>> players(static_cast<size_t>(connections));  // ticket, id
    {
      // Each thread fills its own element of a vector sized beforehand, so no lock is needed. The
      // joins finish before any ticket is read.
      std::vector<std::thread> logins;
      for (int t = 0; t < connections; ++t)
        logins.emplace_back([&, t] {
          httplib::Client c("127.0.0.1", port);
          nlohmann::json body = {{"TitleId", config.titleId}, {"AndroidDeviceId", "bench-" + std::to_string(t)}, {"CreateAccount", true}};
          httplib::Result r = c.Post("/Client/LoginWithAndroidDeviceID", body.dump(), "application/json");
          // Tries again up to 50 times, 20 ms apart, about a second of waiting in all, since the
          // serving thread may not be answering yet.
          for (int attempt = 0; attempt < 50 && (!r || r->status != 200); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            r = c.Post("/Client/LoginWithAndroidDeviceID", body.dump(), "application/json");
          }
          if (!r) throw std::runtime_error("login failed: " + httplib::to_string(r.error()));
          auto j = nlohmann::json::parse(r->body);
          players[static_cast<size_t>(t)] = {j["data"]["SessionTicket"], j["data"]["PlayFabId"]};
        });
      for (auto& t : logins) t.join();
    }
    // Groups opened now: a new group must be dated near the server's clock.
    const std::time_t openedAt = std::time(nullptr);
    // Names group g by a time g seconds before openedAt, which is fixed, so a group keeps its
    // title through the run. Group 5 ends in _Bench_3_422.
    auto groupNow = [&](int g) {
      std::tm tm{};
      std::time_t t = openedAt - g;
      gmtime_r(&t, &tm);
      char buf[96];
      std::snprintf(buf, sizeof buf, "tournament_%04d_%02d_%02d_%02d_%02d_%02d_Bench_%d_%d", tm.tm_year + 1900,
                    tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 1 + g % 3, 417 + g);
      return std::string(buf);
    };
    // Commit counters are read before and after the PATCH run; their differences describe that run
    // apart from the setup and logins.
    CommitFigures before = storage->Commits();
    auto patchEntry = [&](int t, RawClient& c) {
      // Counts up within a thread, so each PATCH carries a new level. Drive starts new threads, so
      // the count begins again at 1 in each run.
      thread_local int64_t level = 0;
      const auto& [ticket, id] = players[static_cast<size_t>(t)];
      // Connections share eight groups, but each writes under its own player id: connections 3 and
      // 11 use the same group and different entries.
      std::string group = groupNow(t % 8);
      // Plain concatenation keeps the client's own work small; the server parses a real JSON body.
      std::string entry = "{\"name\":\"" + id + "\",\"playerID\":\"" + id + "\",\"level\":" + std::to_string(++level) + ".5}";
      return c.Exchange(Request("PATCH", "/Tournaments/" + group + "/" + id + ".json?auth=" + ticket, entry)) == 200;
    };
    Figure patch = Drive(port, connections, options.seconds, patchEntry);
    Print(out, "entry PATCH, durable (answered after its WAL sync)", patch, connections);
    CommitFigures after = storage->Commits();
    {
      // Taken as differences in floating point, so the ratios below keep their fractions: 6,000
      // writes over 500 syncs print as 12.0. Each division by syncs or commits has a zero case.
      double syncs = static_cast<double>(after.syncs - before.syncs), writes = static_cast<double>(after.writes - before.writes);
      double commits = static_cast<double>(after.commits - before.commits);
      char line[300];
      std::snprintf(line, sizeof line,
                    "  %.1f writes per disk sync, %.0f syncs/s, %.1f writes per transaction; a sync takes %.0f us, "
                    "a transaction %.0f us\n",
                    syncs > 0 ? writes / syncs : 0.0, syncs / patch.seconds, commits > 0 ? writes / commits : 0.0,
                    syncs > 0 ? (after.syncSeconds - before.syncSeconds) * 1e6 / syncs : 0.0,
                    commits > 0 ? (after.commitSeconds - before.commitSeconds) * 1e6 / commits : 0.0);
      out << line;
    }

    // A full group of 100 members.
    std::string hundred = DayTitle(20001, 0, "Hundred");
    // Written straight to the store, so filling the group takes no requests. Levels run from
    // 1000000.5 to 100000000.5.
    storage->Write([&](Tx& tx) {
      for (int m = 0; m < 100; ++m) {
        std::string name = "Player" + std::to_string(m);
        SetNode(tx, {"Tournaments", hundred, name},
                {{"name", name}, {"playerID", "ID" + std::to_string(m)}, {"level", 1e6 * (m + 1) + 0.5}});
      }
    });
    const std::string& reader = players[0].first;
    std::string groupRequest = Request("GET", "/Tournaments/" + hundred + ".json?auth=" + reader);
    // The body buffer is kept per thread, so its memory is reused between answers. The size test
    // counts a 200 with an empty or cut-down group as failed.
    auto getGroup = [&](int, RawClient& c) {
      thread_local std::string body;
      return c.Exchange(groupRequest, &body) == 200 && body.size() > 5000;
    };
    Figure get = Drive(port, connections, options.seconds, getGroup);
    Print(out, "GET of a 100-entry group", get, connections);

    // The same two against another store speaking the same REST calls (an in-memory peer), for scale:
    // in rounds taking turns, so a slower minute of the machine weighs on both sides of a ratio alike.
    if (options.peerPort > 0) {
      nlohmann::json group = nlohmann::json::object();
      for (int m = 0; m < 100; ++m) {
        std::string name = "Player" + std::to_string(m);
        group[name] = {{"name", name}, {"playerID", "ID" + std::to_string(m)}, {"level", 1e6 * (m + 1) + 0.5}};
      }
      RawClient seed(options.peerPort);
      // Gives the peer the same 100 members the store holds, so both sides answer the group GET
      // with like content. If it does not take them, the comparison is skipped and the bench goes
      // on.
      if (seed.Exchange(Request("PUT", "/Tournaments/" + hundred + ".json", group.dump())) != 200) {
        out << "against the peer on 127.0.0.1:" << options.peerPort
            << ": it did not take the 100-entry group (is it running?), so there is no comparison\n";
      } else {
        // At least one round, which keeps the division below and the median from working on
        // nothing. 10 s over 5 rounds makes turns of 2 s.
        const int rounds = std::max(1, options.rounds);
        const double turn = options.seconds / rounds;
        // Both warmed first: a fresh peer is much slower over its first second, while its script engine
        // compiles its hot paths, and a comparison with it cold would flatter this server.
        for (int p : {port, options.peerPort}) {
          Drive(p, connections, 1.0, patchEntry);
          Drive(p, connections, 0.5, getGroup);
        }
        Figure oursPatch, peerPatch, oursGet, peerGet;
        std::vector<double> patchRatio, getRatio;
        std::string rows;
        // Adds times as well as counts, so the rate of a sum is all its answers over all its
        // seconds, not a mean of rates.
        auto add = [](Figure& sum, const Figure& f) {
          sum.done += f.done;
          sum.failed += f.failed;
          sum.seconds += f.seconds;
        };
        for (int r = 0; r < rounds; ++r) {
          Figure a = Drive(port, connections, turn, patchEntry);
          Figure b = Drive(options.peerPort, connections, turn, patchEntry);
          Figure c = Drive(port, connections, turn, getGroup);
          Figure d = Drive(options.peerPort, connections, turn, getGroup);
          add(oursPatch, a), add(peerPatch, b), add(oursGet, c), add(peerGet, d);
          // Above 1 means this server was faster in the round. A peer with no good answers gives 0
          // instead of a division by zero.
          patchRatio.push_back(b.perSecond() > 0 ? a.perSecond() / b.perSecond() : 0.0);
          getRatio.push_back(d.perSecond() > 0 ? c.perSecond() / d.perSecond() : 0.0);
          char line[200];
          std::snprintf(line, sizeof line,
                        "  round %d: PATCH %.0f /s against %.0f /s (%.2fx), group GET %.0f /s against %.0f /s (%.2fx)\n",
                        r + 1, a.perSecond(), b.perSecond(), patchRatio.back(), c.perSecond(), d.perSecond(),
                        getRatio.back());
          rows += line;
        }
        char line[300];
        std::snprintf(line, sizeof line, "against the peer on 127.0.0.1:%d, %d rounds taking turns, %.1f s a turn:\n",
                      options.peerPort, rounds, turn);
        out << line << rows;
        Print(out, "  entry PATCH, durable", oursPatch, connections);
        Print(out, "  peer: entry PATCH (in memory)", peerPatch, connections);
        Print(out, "  GET of a 100-entry group", oursGet, connections);
        Print(out, "  peer: GET of a 100-entry group", peerGet, connections);
        // Takes its own copy, since sorting would disturb the order of the rounds. An even count
        // averages the two middle values: 1.2, 1.4, 1.6 and 2.0 give 1.50x [1.20-2.00].
        auto ratio = [](std::vector<double> v) {
          std::sort(v.begin(), v.end());
          const size_t n = v.size();
          const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
          char s[80];
          std::snprintf(s, sizeof s, "%.2fx [%.2f-%.2f]", median, v.front(), v.back());
          return std::string(s);
        };
        std::snprintf(line, sizeof line, "  against the peer (median of the rounds' ratios): PATCH %s, group GET %s\n",
                      ratio(patchRatio).c_str(), ratio(getRatio).c_str());
        out << line;
      }
    }

    // The day's groups by key range, at 10 and at 10,000 days of history before today.
    storage->Write([&](Tx& tx) { SetNode(tx, {"Tournaments"}, nullptr); });
    const int64_t newest = 19999;
    // Days 19990 to 19999, ten in all, since the end is not included.
    AddHistory(*storage, newest - 9, newest + 1);
    // Quotes and the dollar sign are percent-encoded because the query takes JSON strings. There
    // is no upper bound, so newest must stay the latest day in the store.
    std::string dayQuery = "/Tournaments.json?auth=" + reader + "&orderBy=%22%24key%22&startAt=%22" + DayPrefix(newest) + "%22";
    auto dayQueryFigure = [&] {
      // The answer is checked whole once; the timed loop then only compares its length.
      httplib::Client check("127.0.0.1", port);
      auto first = check.Get(dayQuery.c_str());
      if (!first || first->status != 200 || nlohmann::json::parse(first->body).size() != 3)
        throw std::runtime_error("the day's query does not answer the day's 3 groups");
      // Comparing lengths keeps JSON parsing out of the timed loop. It relies on the day's groups
      // staying unchanged while the loop runs.
      size_t expected = first->body.size();
      std::string request = Request("GET", dayQuery);
      return Drive(port, connections, options.seconds, [&](int, RawClient& c) {
        thread_local std::string body;
        return c.Exchange(request, &body) == 200 && body.size() == expected;
      });
    };
    Print(out, "day's groups, orderBy $key + startAt, 10 days", dayQueryFigure(), connections);
    auto filling = Clock::now();
    // Adds the 9,990 days before the ten already there, 10,000 in all. The queried day is
    // untouched, so both figures fetch the same 3 groups and differ in the history behind them.
    AddHistory(*storage, newest - 9999, newest - 9);
    double fillSeconds = std::chrono::duration<double>(Clock::now() - filling).count();
    Print(out, "day's groups, orderBy $key + startAt, 10,000 days", dayQueryFigure(), connections);
    char note[160];
    std::snprintf(note, sizeof note, "(history of 10,000 days = 30,000 groups, 450,000 rows; written in %.1f s)\n", fillSeconds);
    out << note;

    IdleFigure(out, port);

    // Stop comes before the join, which waits for Run to return; both must be done before the
    // front end and the store go out of scope.
    front.Stop();
    serving.join();
  }
  if (ownDir) std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace halvane::server
