#pragma once
// halvane-server started by the test on a free loopback port, and headless games that talk to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "run/server_child.h"
#include "run/session.h"
#include "support/test_game.h"

namespace halvane::test {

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
  std::string Run(const std::string& script) {
    ScriptHost host = HostFor(session);
    std::ostringstream out, err;
    ScriptResult r = RunScript(host, script, out, err);
    EXPECT_EQ(r.exitCode, 0) << err.str();
    return out.str();
  }
  bool Logged(const std::string& line) const { return session.platform.log.Contains(line); }
  bool LoggedPart(const std::string& part) const {
    for (const std::string& line : session.platform.log.Lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::string dataDir;
  HeadlessSession session;
  Game& game;
};

}  // namespace halvane::test
