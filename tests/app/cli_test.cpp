// The real halvane-cli refuses bad input with a short line and a non-zero exit, before it runs anything.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_program.h"
#include "support/test_game.h"

namespace halvane {
namespace {

using CliRun = test::ProgramRun;

// A guard against a run that would not end: `timeout` stops it and the case fails on its exit code.
CliRun RunCli(const std::string& args) { return test::RunProgram(test::Cli(args)); }

// Each case starts the real program once and checks four things: it failed, it failed by itself,
// it named the problem, and it stayed brief.
TEST(CommandLine, BadInputGetsAShortErrorAndANonZeroExit) {
  const std::string dir = test::MakeTempDir();
  const std::string file = dir + "/a-file", folder = dir + "/a-folder", script = dir + "/long-wait.txt";
  // The unnamed stream closes at the end of the statement, so the text is on disk before a child
  // process reads it.
  std::ofstream(file) << "not a folder\n";
  std::filesystem::create_directories(folder);
  std::ofstream(script) << "wait 1e12\n";
  struct Case {
    std::string args;
    std::string says;
  };
  // The number cases sit outside the range in different ways. `nan` is there because each ordered
  // comparison with it is false, so a check written as "below the minimum or above the maximum"
  // would let it through.
  const Case cases[] = {
      {"sim --seconds 1e300", "--seconds: takes a number from 0 to 1000000, not 1e300"},
      {"sim --seconds nan", "--seconds: takes a number from 0 to 1000000, not nan"},
      {"sim --seconds 1e12", "--seconds: takes a number from 0 to 1000000, not 1e12"},
      {"sim --seconds -1", "--seconds: takes a number from 0 to 1000000, not -1"},
      {"sim --fps nan", "--fps: takes a number from 1 to 1000, not nan"},
      {"sim --fps inf", "--fps: takes a number from 1 to 1000, not inf"},
      {"sim --data-dir " + file, "--data-dir: is not a folder: " + file},
      {"shot --data-dir " + file + " --out " + dir + "/x.png", "--data-dir: is not a folder"},
      {"sim --data-dir " + folder + " --script " + script, "wait takes seconds from 0 to 1000000, not 1e12"},
      {"save build " + folder + " " + dir + "/out.dat", "directory"},
      {"save dump " + folder, "directory"},
      {"shot --size 64x64junk --out " + dir + "/x.png", "shot: --size takes WxH"},
      {"shot --size 10x10 --out " + dir + "/x.png", "shot: --size takes WxH"},
      {"bench save --iterations 0", "--iterations: takes a whole number from 1 to 10000000, not 0"},
      {"frobnicate", "unknown command: frobnicate"},
      {"save frobnicate", "unknown command: frobnicate"},
  };
  for (const Case& c : cases) {
    CliRun r = RunCli(c.args);
    EXPECT_NE(r.exitCode, 0) << c.args;
    // 124 is the exit code of `timeout` when it stops a program. Without this line a run that
    // accepted 1e12 seconds would count as a refusal.
    EXPECT_NE(r.exitCode, 124) << c.args << ": it ran instead of refusing";
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << " said: " << r.output;
    // The limit of 200 bytes includes any path the message repeats, and keeps a full usage text
    // from passing as a short error.
    EXPECT_LT(r.output.size(), 200u) << c.args << " said too much: " << r.output;
  }
  // `save build` was given a folder as its input, so it must fail without leaving an output file.
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.dat")) << "nothing was written from a folder";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST(CommandLine, HelpShowsEachOptionsDefault) {
  CliRun r = RunCli("sim --help");
  EXPECT_EQ(r.exitCode, 0);
  // These are the defaults as the help prints them, so a changed default in the program must be
  // changed here too.
  for (const char* shown : {"=60", "=1", "=0", "default: a fresh temporary folder", "default: the machine's now"})
    EXPECT_NE(r.output.find(shown), std::string::npos) << shown << " in " << r.output;
  r = RunCli("shot --help");
  EXPECT_NE(r.output.find("=1080x1920"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace halvane
