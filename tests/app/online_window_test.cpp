// The window game goes online by default: its own halvane-server, started after the first frame and
// stopped when the game quits; settings.json or --server point it elsewhere.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/run_program.h"
#include "support/test_game.h"

namespace halvane::test {
namespace {

#ifdef HALVANE_GAME
// A file that cannot be opened gives an empty string, so a missing log shows up as a failed match
// in the test, not as an exception.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the game on the offscreen driver for `seconds`, then quits it as a desktop would (SIGTERM).
ProgramRun RunWindowGame(const std::string& dir, const std::string& flags, int seconds) {
  return RunProgram("env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" HALVANE_GAME "' --data-dir " + dir + " " + flags,
                    seconds);
}

TEST(OnlineWindowGame, EmbedsItsServerAndStopsItOnQuit) {
  const std::string dir = MakeTempDir();
  // The result is ignored because the checks read the log and the folder, after the game has been
  // stopped.
  RunWindowGame(dir, "", 4);
  const std::string log = ReadAll(dir + "/halvane.log");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, std::regex(R"(halvane-server embedded at http://127\.0\.0\.1:\d+ \(pid (\d+)\), data in (\S+))")))
      << log;
  const pid_t pid = std::stoi(m[1]);
  // Signal 0 only probes the process. ESRCH is the one answer that shows the server is gone and
  // not merely out of reach.
  EXPECT_TRUE(kill(pid, 0) != 0 && errno == ESRCH) << "halvane-server " << pid << " outlived the game";
  EXPECT_EQ(m[2].str(), dir + "/server");
  EXPECT_TRUE(std::filesystem::exists(dir + "/server/halvane-server.db"));
  std::filesystem::remove_all(dir);
}

TEST(OnlineWindowGame, SettingsOrTheFlagPointItElsewhere) {
  struct Case {
    const char* settings;  // nullptr: none
    const char* flags;
    const char* logged;
  };
  // The first case takes both addresses from the file. The second has a file and a flag that
  // disagree, and the flag must win. The third has no file, so only the flag keeps the game from
  // starting its own server.
  const Case cases[] = {
      {R"({"backendUrl": "http://192.168.1.20:8640", "databaseUrl": "http://192.168.1.20:8640"})", "",
       "online: services from settings.json: backend http://192.168.1.20:8640, store http://192.168.1.20:8640"},
      {R"({"backendUrl": "http://192.168.1.20:8640"})", "--server http://10.0.0.5:8640", "online: services at http://10.0.0.5:8640"},
      {nullptr, "--server off", "online: off; playing offline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const std::string dir = MakeTempDir();
    // The file must be complete before the game starts; the unnamed stream closes at the end of
    // this statement.
    if (c.settings) std::ofstream(dir + "/settings.json") << c.settings;
    RunWindowGame(dir, c.flags, 3);
    const std::string log = ReadAll(dir + "/halvane.log");
    // Only the logged choice is checked, so nothing has to answer at these addresses.
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(log.find("halvane-server embedded"), std::string::npos) << log;
    // An embedded server would keep its data here, so the absence of the folder backs up what the
    // log says.
    EXPECT_FALSE(std::filesystem::exists(dir + "/server"));
    std::filesystem::remove_all(dir);
  }
  const std::string dir = MakeTempDir();
  // The 10 seconds are only an upper limit: the game must refuse the flag and exit with 2 by
  // itself, not run until it is stopped.
  ProgramRun bad = RunWindowGame(dir, "--server nowhere", 10);
  EXPECT_EQ(bad.exitCode, 2) << bad.output;
  EXPECT_NE(bad.output.find("--server takes off, embedded or an address"), std::string::npos) << bad.output;
  std::filesystem::remove_all(dir);
}
#endif

}  // namespace
}  // namespace halvane::test
