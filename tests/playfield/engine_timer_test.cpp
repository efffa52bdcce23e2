// The programs run Box2D with its profiling timer as a no-op; the game must come out exactly as with the
// engine's own timer. The tests keep the real one, so the same seed and script run here and in halvane-cli
// must write the same save, byte for byte, and print the same figures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/physics.h"
#include "support/test_game.h"

namespace halvane {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The lines a script printed ("Main.cash = ..."), without the summary around them.
std::string Printed(const std::string& output) {
  std::istringstream in(output);
  std::string line, kept;
  while (std::getline(in, line))
    if (line.rfind("Main.", 0) == 0 || line.rfind("Stage.", 0) == 0) kept += line + '\n';
  return kept;
}

// Three ball types and three stages open, so balls split, score at gates and leave at the bottom.
constexpr const char* kScript = R"(set Main.cash 1e12
select ballUpgradeInt 1
call Main.BallUnlock
select ballUpgradeInt 2
call Main.BallUnlock
select stageUpgradeInt 1
call Stage.StageUnlock
select stageUpgradeInt 2
call Stage.StageUnlock
wait 45
call UIManager.BallIntroPanelClose
wait 45
call UIManager.BallIntroPanelClose
print Main.cash
print Main.ballsOnScreen
print Main.ballsSpawnedThisWorld
print Stage.cashEarnedFromStageThisWorld
)";

TEST(EngineTimer, TheProgramsNoOpTimerLeavesTheGameAsItWas) {
  ASSERT_TRUE(Physics::EngineTimerRuns()) << "the tests must keep Box2D's own timer to compare with";

  test::TestGame here;
  const std::string printedHere = Printed(here.Run(kScript));
  here.session.Advance(30);
  here.session.Quit();
  const std::string saveHere = ReadAll(here.dataDir + "/playerInfo.dat");
  ASSERT_FALSE(saveHere.empty());
  ASSERT_NE(printedHere.find("Main.cash = "), std::string::npos) << printedHere;

  const std::string dir = test::MakeTempDir();
  std::ofstream(dir + "/script.txt") << kScript;
  // Seed and start as the test game has them.
  const std::string command = "timeout 120 '" HALVANE_CLI "' sim --data-dir '" + dir + "' --seed 7 --start 2026-03-14T10:00:00 --script '" +
                              dir + "/script.txt' --seconds 30 2>/dev/null";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

  EXPECT_EQ(Printed(output), printedHere);
  const std::string saveThere = ReadAll(dir + "/playerInfo.dat");
  EXPECT_EQ(saveThere.size(), saveHere.size());
  EXPECT_TRUE(saveThere == saveHere) << "the save files differ";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace halvane
