// The window game's start-up to its first frame, as `halvane --time-startup` takes it: the game reports
// its first frame and quits, and the timing runs it and the floor in turn.
#include <gtest/gtest.h>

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
// Builds one shell command for RunProgram. HALVANE_GAME is a string literal from the build, so it
// joins the text around it at compile time. The offscreen and dummy drivers let the window game
// run on a machine with no screen or sound device.
std::string Game(const std::string& dir, const std::string& flags) {
  return "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" HALVANE_GAME "' --data-dir " + dir +
         " --server off " + flags;
}

TEST(StartupTiming, TheFirstFrameIsReportedAndTheGameThenPlaysOnFromWhereItWas) {
  const std::string dir = MakeTempDir();
  // Both starts share one data folder, so the second can only load what the first one saved when
  // it quit.
  for (int start = 0; start < 2; ++start) {  // a new game, then the same one started again
    SCOPED_TRACE(start == 0 ? "new game" : "second start");
    ProgramRun r = RunProgram(Game(dir, "--first-frame"), 60);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(halvane: first frame [0-9.]+ ms after launch)"))) << r.output;
  }
  std::ifstream in(dir + "/halvane.log");
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_EQ(log.str().find("could not be loaded"), std::string::npos) << "this machine has every library:\n"
                                                                     << log.str();
  EXPECT_TRUE(std::filesystem::exists(dir + "/playerInfo.dat")) << "the quit after the first frame saved";
  const std::string text = log.str();
  const size_t reset = text.find("Full reset");
  ASSERT_NE(reset, std::string::npos) << "the first start began a new game:\n" << text;
  // The search resumes one character past the first hit, so it would find a reset by the second
  // start as well.
  EXPECT_EQ(text.find("Full reset", reset + 1), std::string::npos) << "the second start loaded it:\n" << text;
  std::filesystem::remove_all(dir);
}

TEST(StartupTiming, RoundsTakeTheFloorAndTheGameInTurnAndGiveTheirRatio) {
  const std::string dir = MakeTempDir();
  ProgramRun r = RunProgram(Game(dir, "--time-startup --rounds 2"), 120);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The patterns take any number and either verdict, so a slow or busy machine does not fail the
  // test: it pins the shape of the report, not the speed. Rounds count from 0, so two rounds print
  // 0 and 1.
  for (const char* line : {R"(round 0: minimal SDL program [0-9.]+ ms, halvane [0-9.]+ ms, [0-9.]+x)",
                           R"(round 1: minimal SDL program [0-9.]+ ms, halvane [0-9.]+ ms, [0-9.]+x)",
                           R"(start-up / minimal SDL program = [0-9.]+ \[[0-9.]+-[0-9.]+\] \(goal at most 1\.3: (met|not met)\))"})
    EXPECT_TRUE(std::regex_search(r.output, std::regex(line))) << line << "\n" << r.output;
  std::filesystem::remove_all(dir);
}
#endif

}  // namespace
}  // namespace halvane::test
