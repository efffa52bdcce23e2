#pragma once
// A game on the headless platform for tests: its own temporary data folder, a fixed clock and seed.
#include <filesystem>
#include <random>
#include <sstream>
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

// Runs a script on a session and returns what it printed; fails the test on a script error.
inline std::string RunOn(HeadlessSession& session, const std::string& script) {
  ScriptHost host = HostFor(session);
  std::ostringstream out, err;
  ScriptResult r = RunScript(host, script, out, err);
  EXPECT_EQ(r.exitCode, 0) << err.str();
  return out.str();
}
// How many log lines hold `part` anywhere in them.
inline int LinesWith(const Log& log, const std::string& part) {
  int n = 0;
  for (const std::string& line : log.Lines()) n += line.find(part) != std::string::npos;
  return n;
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
  std::string Run(const std::string& script) { return RunOn(session, script); }
  bool Logged(const std::string& line) const { return session.platform.log.Contains(line); }
  // Whether some log line holds `part` anywhere in it.
  bool LoggedPart(const std::string& part) const { return LinesWith(session.platform.log, part) > 0; }

  std::string dataDir;
  bool owned = true;
  HeadlessSession session;
  Game& game;
};

}  // namespace halvane::test
