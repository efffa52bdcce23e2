// The real halvane-cli sim, offline by default, online with --server: off, embedded or an address.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>

#include "run/data_lock.h"
#include "support/local_server.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace halvane::test {
namespace {

// A temporary folder that lives as long as this object. The destructor also runs when a failed
// ASSERT leaves the test early. Do not copy it: each copy would remove the same folder.
struct CliFolder {
  std::string path = MakeTempDir();
  ~CliFolder() {
    // With an error code remove_all reports a failure instead of throwing, which would end the
    // program from inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

TEST(OnlineCli, SimIsOfflineUnlessToldAndSaysWhereItPlays) {
  LocalServer lan({}, false);
  // An empty address would leave `--server` without its value, and the cases below would test
  // something else.
  ASSERT_FALSE(lan.url.empty());
  struct Case {
    std::string flags;
    int exitCode;
    std::string says;
  };
  // A server program that cannot be found is no error for `sim`: it plays offline and exits 0. A
  // malformed address is a usage error with exit code 2. The case with a trailing slash expects a
  // line break right after the address, so the slash must have been dropped.
  const Case cases[] = {
      {"", 0, "online: off; playing offline"},
      {"--server off", 0, "online: off; playing offline"},
      {"--server " + lan.url, 0, "online: services at " + lan.url},
      {"--server " + lan.url + "/", 0, "online: services at " + lan.url + "\n"},
      {"--server embedded --server-exe /nonexistent/halvane-server", 0, "no halvane-server to start"},
      {"--server 192.168.1.20:8640", 2, "--server takes off, embedded or an address"},
      {"--server 'http://a b'", 2, "--server takes off, embedded or an address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // A new folder for each case, so no save or server data carries over from the one before.
    CliFolder dir;
    ProgramRun r = RunProgram(Cli("sim --seconds 1 --data-dir " + dir.path + " " + c.flags));
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    if (c.exitCode == 0) {
      EXPECT_NE(r.output.find("summary: cash"), std::string::npos) << r.output;
    }
  }
}

TEST(OnlineCli, SimEmbeddedStartsAServerInTheDataFolderAndLeavesNoProcess) {
  CliFolder dir;
  ProgramRun r = RunProgram(Cli("sim --seconds 2 --server embedded --data-dir " + dir.path));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::smatch m;
  // The port differs from run to run, so the pattern accepts any. The match points into
  // `r.output`, which must stay unchanged while `m` is in use.
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex(R"(halvane-server embedded at http://127\.0\.0\.1:\d+ \(pid (\d+)\))")))
      << r.output;
  const pid_t pid = std::stoi(m[1]);
  // Signal 0 is not delivered; it only asks whether the process exists. ESRCH means it does not,
  // while another error such as EPERM would mean that it still does.
  EXPECT_TRUE(kill(pid, 0) != 0 && errno == ESRCH) << "halvane-server " << pid << " outlived halvane-cli";
  EXPECT_TRUE(std::filesystem::exists(dir.path + "/server/halvane-server.db"));
  EXPECT_EQ(r.output.find("playing offline"), std::string::npos) << r.output;

  // Without a data folder the server's data goes with the run too.
  ProgramRun scratch = RunProgram(Cli("sim --seconds 1 --server embedded"));
  ASSERT_EQ(scratch.exitCode, 0) << scratch.output;
  // The group stops before "/server", so "data in /tmp/x/server" gives "/tmp/x", and the check
  // covers the whole temporary folder.
  ASSERT_TRUE(std::regex_search(scratch.output, m, std::regex(R"(data in (\S+)/server)"))) << scratch.output;
  EXPECT_FALSE(std::filesystem::exists(m[1].str()));
}

TEST(OnlineCli, AHeldDataFolderStartsNoSecondServer) {
  CliFolder dir;
  std::string error;
  // The test itself holds the folder, as a running game would.
  auto held = DataDirLock::Take(dir.path, &error);
  ASSERT_TRUE(held) << error;
  ProgramRun r = RunProgram(Cli("sim --seconds 1 --server embedded --data-dir " + dir.path));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_EQ(r.output.find("halvane-server embedded"), std::string::npos) << r.output;
  // The lock has to come before the server starts: a server started first would have left its
  // folder here even though the run was refused.
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/server"));
}

TEST(OnlineCli, ShotTakesTheSameServerFlag) {
  CliFolder dir;
  ProgramRun r = RunProgram(Cli("shot --size 64x64 --server embedded --out " + dir.path + "/x.png"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("halvane-server embedded at"), std::string::npos) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir.path + "/x.png"));
  // "nowhere" is neither a known word nor an address, so `shot` must reject it with the same exit
  // code as `sim`.
  ProgramRun bad = RunProgram(Cli("shot --server nowhere --out " + dir.path + "/y.png"));
  EXPECT_EQ(bad.exitCode, 2) << bad.output;
}

}  // namespace
}  // namespace halvane::test

namespace halvane::test {
namespace {

// 0.01 hours are 36 seconds. The expected lines stop before the port and the measured figures,
// which change from run to run.
TEST(OnlineCli, SwarmBenchRunsItsClientsAgainstOneServerAndSaysWhatItSaw) {
  ProgramRun r = RunProgram(Cli("bench swarm --clients 3 --hours 0.01 --start 2026-05-02T09:00:00"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* line : {"swarm: 3 clients against http://127.0.0.1:", "swarm: requests the server saw: ",
                           "swarm: one player at the game's own rates asks ", "swarm: answer bursts (up to 3 at once): "})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  // Unlike `sim`, the bench has nothing to measure without a server, so a missing one is a failure
  // here.
  ProgramRun noServer = RunProgram(Cli("bench swarm --clients 2 --hours 0.01 --server-exe /nonexistent/halvane-server"));
  EXPECT_EQ(noServer.exitCode, 1) << noServer.output;
  EXPECT_NE(noServer.output.find("halvane-server did not come up"), std::string::npos) << noServer.output;
}

}  // namespace
}  // namespace halvane::test
