#pragma once
// halvane-server started by the test on a free loopback port, and headless games that talk to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "run/server_child.h"
#include "run/session.h"
#include "support/test_game.h"

namespace halvane::test {

// A schedule file ("Tournament Info") with a tournament every weekday, so a test's dates need no care.
inline std::string EveryDaySchedule(const std::string& folder) {
  nlohmann::json info = {{"Tournament Enabled", 1}, {"Version Min", 0}, {"StartInfo", nlohmann::json::array()}};
  for (const char* day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
    info["StartInfo"].push_back({{"Start Day", day}, {"StartTime_UTC", "00:00:00"}, {"EndTime_UTC", "23:59:59"},
                                 {"Timeframe", "06:00:00"}, {"Duration", "24:00:00"}});
  const std::string path = folder + "/schedule.json";
  std::ofstream(path) << info.dump();
  return path;
}

struct LocalServer {
  // With `gameClock`, the server reads its time from a file the games write (their device clock).
  explicit LocalServer(std::vector<std::string> args = {}, bool gameClock = true) : folder(MakeTempDir()) {
    if (gameClock) {
      clockFile = folder + "/clock";
      args.insert(args.end(), {"--clock-file", clockFile});
    }
    child = std::make_unique<ServerChild>(ServerChildOptions{HALVANE_SERVER_EXE, folder, args});
    if (child->WaitListening(20) == 0) ADD_FAILURE() << "halvane-server did not start: " << child->Log();
    url = child->BaseUrl();
  }
  ~LocalServer() {
    child.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder, clockFile, url;
  std::unique_ptr<ServerChild> child;
};

// A headless game on its own data folder, online against `server`, device clock starting at `start` (local).
struct OnlineTestGame {
  OnlineTestGame(LocalServer& server, DateTime start, uint32_t seed = 7, bool startNow = true, double fps = 60)
      : dataDir(MakeTempDir()), session(Options(server, dataDir, start, seed, fps)), game(session.game) {
    if (startNow) session.Start();
  }
  ~OnlineTestGame() {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  static SessionOptions Options(LocalServer& server, const std::string& dir, DateTime start, uint32_t seed,
                                double fps = 60) {
    SessionOptions o;
    o.fps = fps;
    o.dataDir = dir;
    o.seed = seed;
    o.start = start;
    o.logToStderr = false;
    o.serverUrl = server.url;
    o.serverClockFile = server.clockFile;
    return o;
  }
  std::string Run(const std::string& script) { return RunOn(session, script); }
  bool Logged(const std::string& line) const { return session.platform.log.Contains(line); }
  bool LoggedPart(const std::string& part) const { return LinesWith(session.platform.log, part) > 0; }
  std::string dataDir;
  HeadlessSession session;
  Game& game;
};

}  // namespace halvane::test
