#pragma once
// A game on the headless platform for tests: its own temporary data folder, a fixed clock and seed.
#include <filesystem>
#include <random>
#include <string>

#include "game/script.h"
#include "run/session.h"

namespace halvane::test {

inline std::string MakeTempDir() {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / ("halvane-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

struct TestGame {
  explicit TestGame(std::string dir = MakeTempDir(), bool start = true, bool acceptConsent = true)
      : dataDir(dir), session(Options(dir, acceptConsent)), game(session.game) {
    if (start) session.Start();
  }
  ~TestGame() {
    std::error_code ec;
    if (owned) std::filesystem::remove_all(dataDir, ec);
  }
  static SessionOptions Options(const std::string& dir, bool acceptConsent) {
    SessionOptions o;
    o.dataDir = dir;
    o.seed = 7;
    o.start = DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local);
    o.logToStderr = false;
    o.acceptConsent = acceptConsent;
    return o;
  }
  // Runs a script and returns what it printed; fails the test on a script error.
  std::string Run(const std::string& script) {
    ScriptHost host = HostFor(session);
    std::ostringstream out, err;
    ScriptResult r = RunScript(host, script, out, err);
    EXPECT_EQ(r.exitCode, 0) << err.str();
    return out.str();
  }
  bool Logged(const std::string& line) const { return session.platform.log.Contains(line); }
  // Whether some log line holds `part` anywhere in it.
  bool LoggedPart(const std::string& part) const {
    for (const std::string& line : session.platform.log.Lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::string dataDir;
  bool owned = true;
  HeadlessSession session;
  Game& game;
};

}  // namespace halvane::test
