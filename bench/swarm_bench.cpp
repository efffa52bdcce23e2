/*
 * Starts one server child and a row of headless game sessions, then steps them all through the
 * simulated time in lockstep and prints request counts and waiting times. Each session's requests
 * pass through a MeteredHttp, which sorts them by kind into one map shared by all clients and
 * keeps its own totals of sent and failed. A clock file in a scratch folder gives server and
 * sessions the same time; it has to be written before the server starts. Teardown runs clients,
 * server, folder, in that order.
 */
#include "swarm_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "platform/clock.h"
#include "run/server_child.h"
#include "run/session.h"

namespace halvane {

namespace {

using Steady = std::chrono::steady_clock;

// What the server was asked, by kind: "backend LoginWithCustomID", "store PATCH", "world time".
std::string KindOf(const HttpRequest& r) {
  // The 8 skips /Client/ itself, and a query is cut off: /Client/LoginWithCustomID?x=1 counts as
  // backend LoginWithCustomID.
  const size_t client = r.url.find("/Client/");
  if (client != std::string::npos) {
    std::string op = r.url.substr(client + 8);
    return "backend " + op.substr(0, op.find_first_of("?#"));
  }
  if (r.url.find("/api/timezone") != std::string::npos || r.url.find("/api/ip") != std::string::npos)
    return "world time";
  if (r.url.find(".json") != std::string::npos) return "store " + r.method;
  return "other " + r.method;
}

// One client's network, counted: every request goes through here to its CurlHttp.
class MeteredHttp final : public Http {
 public:
  // Keeps references only: the inner network and the map must outlive it.
  MeteredHttp(Http& inner, std::map<std::string, long>& counts) : inner_(inner), counts_(counts) {}
  void Send(HttpRequest request, Done done) override {
    ++counts_[KindOf(request)];
    ++sent;
    inner_.Send(std::move(request), [this, done = std::move(done)](const HttpResponse& r) {
      // Counted when the answer arrives, so a request still in flight is in sent but not yet in
      // failed.
      if (!r.Ok()) ++failed;
      done(r);
    });
  }
  void Pump() override { inner_.Pump(); }
  size_t InFlight() const override { return inner_.InFlight(); }
  void WaitAll() override { inner_.WaitAll(); }
  long sent = 0, failed = 0;

 private:
  Http& inner_;
  std::map<std::string, long>& counts_;
};

// Nearest rank, without interpolation: for ten values p = 0.5 gives index 4.5 + 0.5 = 5, the sixth
// smallest. The min keeps the index inside the list.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

}  // namespace

int RunSwarmBench(const SwarmOptions& o, std::ostream& out) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "halvane-swarm-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    out << "swarm: no scratch folder\n";
    return 1;
  }
  const std::string folder = tmpl, clockFile = folder + "/clock";
  // Declared before the server and the clients, so on each return path it is destroyed after them
  // and the folder goes last.
  struct Cleanup {
    std::string path;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } cleanup{folder};
  const DateTime start = o.start.value_or(SystemClock().Now());
  {
    // The server's first "now" is the clients' start, before any of them has written the clock.
    const double unix = static_cast<double>(start.ToUniversalTime().Ticks() - DateTime(1970, 1, 1, 0, 0, 0).Ticks()) / 1e7;
    // to_string keeps six decimals, where streaming the double would round it to six significant
    // digits. The temporary stream closes at the end of the statement, so the file is complete
    // before the server starts.
    std::ofstream(clockFile) << std::to_string(unix) << '\n';
  }
  std::vector<std::string> args = {"--clock-file", clockFile};
  args.insert(args.end(), o.serverArgs.begin(), o.serverArgs.end());
  std::unique_ptr<ServerChild> server;
  try {
    server = std::make_unique<ServerChild>(ServerChildOptions{o.serverExe, folder + "/server", args});
  } catch (const std::exception& e) {
    out << "swarm: " << e.what() << '\n';
    return 1;
  }
  if (server->WaitListening(20) == 0) {
    out << "swarm: halvane-server did not come up:\n" << server->Log() << '\n';
    return 1;
  }
  out << "swarm: " << o.clients << " clients against " << server->BaseUrl() << " for " << o.hours
      << " game hours at " << o.fps << " frames per game second\n";

  std::map<std::string, long> counts;
  // Both members are held by pointer, so the references and raw pointers between them survive the
  // move into the vector.
  struct Client {
    std::unique_ptr<HeadlessSession> session;
    std::unique_ptr<MeteredHttp> metered;
  };
  std::vector<Client> clients;
  const auto built = Steady::now();
  for (int i = 0; i < o.clients; ++i) {
    SessionOptions so;
    // With seed 1, clients 0, 1 and 2 get 1, 2 and 3, so each game has its own seed.
    so.seed = o.seed + static_cast<uint32_t>(i);
    so.start = start;
    so.logToStderr = false;
    so.fps = o.fps;
    so.serverUrl = server->BaseUrl();
    so.serverClockFile = clockFile;
    so.waitForNetwork = false;  // every client's requests are in flight together, as on a real server
    Client c;
    try {
      c.session = std::make_unique<HeadlessSession>(so);
    } catch (const std::exception& e) {
      out << "swarm: client " << i << " did not start: " << e.what() << '\n';
      return 1;
    }
    c.metered = std::make_unique<MeteredHttp>(*c.session->network, counts);
    // Swapped in before Start, so the requests of start-up are counted too.
    c.session->game.platform.http = c.metered.get();
    c.session->Start();
    if (!o.script.empty()) {
      std::ifstream in(o.script, std::ios::binary);
      std::ostringstream said, err;
      ScriptHost host = HostFor(*c.session);
      ScriptResult r = RunScript(host, in, said, err);
      if (r.exitCode != 0) {
        out << "swarm: client " << i << "'s script failed: " << err.str() << '\n';
        return 2;
      }
    }
    clients.push_back(std::move(c));
  }
  out << "swarm: clients ready in " << std::chrono::duration<double>(Steady::now() - built).count() << " s\n";

  // Lockstep: every client runs one frame, then all answers in flight are awaited together; the wait is
  // how long the slowest answer of that burst took.
  const double dt = 1.0 / o.fps;
  // 24 hours at 2 frames a second are 172800 frames, with perHour at 7200; the 0.5 rounds to the
  // nearest frame.
  const long frames = static_cast<long>(o.hours * 3600 * o.fps + 0.5);
  const long perHour = static_cast<long>(3600 * o.fps);
  std::vector<double> waits;  // ms, frames that had requests in flight
  // Starts at 0, so the first hour's line includes the requests of start-up and scripts.
  long sentBefore = 0;
  const auto began = Steady::now();
  for (long f = 1; f <= frames; ++f) {
    for (Client& c : clients) c.session->Advance(dt);
    long inFlight = 0;
    for (Client& c : clients) inFlight += static_cast<long>(c.session->network->InFlight());
    // Frames with nothing to wait for are left out, or their zeros would pull the percentiles
    // down.
    if (inFlight > 0) {
      const auto w = Steady::now();
      for (Client& c : clients) c.session->network->WaitAll();
      waits.push_back(std::chrono::duration<double, std::milli>(Steady::now() - w).count());
    }
    if (f % perHour == 0 || f == frames) {
      long sent = 0;
      for (Client& c : clients) sent += c.metered->sent;
      out << "swarm: game hour " << static_cast<double>(f) / perHour << ": " << sent - sentBefore << " requests, "
          << std::chrono::duration<double>(Steady::now() - began).count() << " s wall\n";
      sentBefore = sent;
    }
  }
  const double wall = std::chrono::duration<double>(Steady::now() - began).count();
  const double gameSeconds = static_cast<double>(frames) / o.fps;
  long sent = 0, failed = 0;
  for (Client& c : clients) {
    sent += c.metered->sent;
    failed += c.metered->failed;
  }
  out << "swarm: requests the server saw: " << sent << " (" << failed << " failed or refused) in " << wall
      << " s wall, " << (wall > 0 ? sent / wall : 0) << " per wall second\n";
  for (const auto& [kind, n] : counts) out << "swarm:   " << kind << ": " << n << '\n';
  // With 100 clients, 864000 requests in 86400 game seconds make 0.1 a second for one player, or
  // 360 an hour; at R = 500 that is 5000 players.
  const double perClient = gameSeconds > 0 && o.clients > 0 ? sent / gameSeconds / o.clients : 0;
  out << "swarm: one player at the game's own rates asks " << perClient << " requests per second ("
      << perClient * 3600 << " an hour)";
  if (perClient > 0) out << "; a server answering R requests per second holds R / " << perClient << " players";
  out << '\n';
  out << "swarm: answer bursts (up to " << o.clients << " at once): " << waits.size() << ", wait p50 "
      << Percentile(waits, 0.5) << " ms, p99 " << Percentile(waits, 0.99) << " ms, max " << Percentile(waits, 1.0)
      << " ms\n";
  clients.clear();  // the games go before their server
  return 0;
}

}  // namespace halvane
