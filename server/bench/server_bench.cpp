#include "server_bench.h"

#include <httplib.h>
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

#include "config.h"
#include "http_front.h"
#include "storage.h"
#include "store_path.h"
#include "tree.h"

namespace halvane::server {

namespace {

using Clock = std::chrono::steady_clock;

struct Figure {
  int64_t done = 0, failed = 0;
  double seconds = 0;
  double perSecond() const { return seconds > 0 ? static_cast<double>(done) / seconds : 0; }
};

// Runs fn(thread, client) on every connection until the time is up; counts answers fn calls good.
Figure Drive(int port, int connections, double seconds,
             const std::function<bool(int, httplib::Client&)>& fn) {
  std::atomic<int64_t> done{0}, failed{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  auto start = Clock::now();
  for (int t = 0; t < connections; ++t)
    threads.emplace_back([&, t] {
      httplib::Client c("127.0.0.1", port);
      c.set_keep_alive(true);
      c.set_tcp_nodelay(true);
      c.set_read_timeout(30);
      while (!stop.load(std::memory_order_relaxed)) (fn(t, c) ? done : failed).fetch_add(1, std::memory_order_relaxed);
    });
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& t : threads) t.join();
  Figure f;
  f.done = done;
  f.failed = failed;
  f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return f;
}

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

std::string DayPrefix(int64_t dayIndex) {
  std::string t = DayTitle(dayIndex, 0, "x");
  return t.substr(0, std::string("tournament_YYYY_MM_DD").size());
}

// Days of history, 3 groups a day of 5 members each, written straight into the store in one transaction.
void AddHistory(Storage& storage, int64_t fromDay, int64_t toDay) {
  storage.Write([&](Tx& tx) {
    for (int64_t d = fromDay; d < toDay; ++d)
      for (int g = 0; g < 3; ++g) {
        std::string title = DayTitle(d, g, "Creator");
        for (int m = 0; m < 5; ++m) {
          std::string name = "member" + std::to_string(m);
          std::string entry = JoinPath({"Tournaments", title, name});
          tx.Insert(ChildPath(entry, "level"), std::to_string(1000.0 * (m + 1) + static_cast<double>(d)));
          tx.Insert(ChildPath(entry, "name"), JsonEscape(name));
          tx.Insert(ChildPath(entry, "playerID"), JsonEscape("ID" + std::to_string(m)));
        }
      }
  });
}

void Print(std::ostream& out, const std::string& what, const Figure& f, int connections) {
  char line[256];
  std::snprintf(line, sizeof line, "%-50s %8.0f /s   (%lld in %.1f s, %lld failed, mean latency %.0f us)\n",
                what.c_str(), f.perSecond(), static_cast<long long>(f.done), f.seconds, static_cast<long long>(f.failed),
                f.done > 0 ? f.seconds * 1e6 * connections / static_cast<double>(f.done) : 0.0);
  out << line;
  out.flush();
}

}  // namespace

int RunBench(const BenchOptions& options, std::ostream& out) {
  std::string dir = options.dir;
  bool ownDir = dir.empty();
  if (ownDir) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "halvane-server-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    dir = tmpl;
  }
  const std::string keyFile = dir + "/operator.key";
  const std::string opKey = "bench-operator-key-0123456789abcdef";
  std::ofstream(keyFile) << opKey;

  Config config;
  config.db = dir + "/bench.db";
  config.host = "127.0.0.1";
  config.port = 0;
  config.rateLimit = 0;  // every connection comes from 127.0.0.1
  config.threads = options.connections + 16;
  config.operatorKeyFile = keyFile;
  int connections = options.connections;
  {
    auto storage = options.pg.empty() ? OpenSqliteStorage(config.db) : OpenPgStorage(options.pg);
    storage->Write([&](Tx& tx) { SetNode(tx, {"Tournaments"}, nullptr); });
    HttpFront front(config, *storage);
    int port = front.Bind();
    std::thread serving([&] { front.Run(); });

    out << "halvane-server bench: " << std::thread::hardware_concurrency() << " cores, " << connections
        << " connections over loopback, " << options.seconds << " s per figure, " << storage->Describe()
        << (options.pg.empty() ? " (WAL; each write answered after its commit's WAL sync; group commit)\n"
                               : " (synchronous_commit on; group commit)\n");

    // One player per connection, each writing its own entry.
    std::vector<std::pair<std::string, std::string>> players(static_cast<size_t>(connections));  // ticket, id
    {
      std::vector<std::thread> logins;
      for (int t = 0; t < connections; ++t)
        logins.emplace_back([&, t] {
          httplib::Client c("127.0.0.1", port);
          nlohmann::json body = {{"TitleId", config.titleId}, {"AndroidDeviceId", "bench-" + std::to_string(t)}, {"CreateAccount", true}};
          httplib::Result r = c.Post("/Client/LoginWithAndroidDeviceID", body.dump(), "application/json");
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
    const std::string today = DayTitle(20000, 0, "Bench");
    Figure patch = Drive(port, connections, options.seconds, [&](int t, httplib::Client& c) {
      thread_local int64_t level = 0;
      const auto& [ticket, id] = players[static_cast<size_t>(t)];
      std::string group = DayTitle(20000, t % 8, "Bench");
      // Plain concatenation keeps the client's own work small; the server parses a real JSON body.
      std::string entry = "{\"name\":\"" + id + "\",\"playerID\":\"" + id + "\",\"level\":" + std::to_string(++level) + ".5}";
      auto r = c.Patch(("/Tournaments/" + group + "/" + id + ".json?auth=" + ticket).c_str(), entry, "application/json");
      return r && r->status == 200;
    });
    Print(out, "entry PATCH, durable (answered after its WAL sync)", patch, connections);

    // A full group of 100 members.
    std::string hundred = DayTitle(20001, 0, "Hundred");
    storage->Write([&](Tx& tx) {
      for (int m = 0; m < 100; ++m) {
        std::string name = "Player" + std::to_string(m);
        SetNode(tx, {"Tournaments", hundred, name},
                {{"name", name}, {"playerID", "ID" + std::to_string(m)}, {"level", 1e6 * (m + 1) + 0.5}});
      }
    });
    const std::string& reader = players[0].first;
    std::string groupTarget = "/Tournaments/" + hundred + ".json?auth=" + reader;
    Figure get = Drive(port, connections, options.seconds, [&](int, httplib::Client& c) {
      auto r = c.Get(groupTarget.c_str());
      return r && r->status == 200 && r->body.size() > 5000;
    });
    Print(out, "GET of a 100-entry group", get, connections);

    // The day's groups by key range, at 10 and at 10,000 days of history before today.
    storage->Write([&](Tx& tx) { SetNode(tx, {"Tournaments"}, nullptr); });
    const int64_t newest = 19999;
    AddHistory(*storage, newest - 9, newest + 1);
    std::string dayQuery = "/Tournaments.json?auth=" + reader + "&orderBy=%22%24key%22&startAt=%22" + DayPrefix(newest) + "%22";
    auto dayQueryFigure = [&] {
      // The answer is checked whole once; the timed loop then only compares its length.
      httplib::Client check("127.0.0.1", port);
      auto first = check.Get(dayQuery.c_str());
      if (!first || first->status != 200 || nlohmann::json::parse(first->body).size() != 3)
        throw std::runtime_error("the day's query does not answer the day's 3 groups");
      size_t expected = first->body.size();
      return Drive(port, connections, options.seconds, [&](int, httplib::Client& c) {
        auto r = c.Get(dayQuery.c_str());
        return r && r->status == 200 && r->body.size() == expected;
      });
    };
    Print(out, "day's groups, orderBy $key + startAt, 10 days", dayQueryFigure(), connections);
    auto filling = Clock::now();
    AddHistory(*storage, newest - 9999, newest - 9);
    double fillSeconds = std::chrono::duration<double>(Clock::now() - filling).count();
    Print(out, "day's groups, orderBy $key + startAt, 10,000 days", dayQueryFigure(), connections);
    char note[160];
    std::snprintf(note, sizeof note, "(history of 10,000 days = 30,000 groups, 450,000 rows; written in %.1f s)\n", fillSeconds);
    out << note;

    front.Stop();
    serving.join();
  }
  if (ownDir) std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace halvane::server
