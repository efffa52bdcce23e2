// One process owns a data folder: a second game or tool on it refuses, naming the folder, and the
// first one's save is never written over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "run/data_lock.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;
using test::Cli;
using test::RunProgram;

// Takes the cash value out of the text of `save dump`. The key must start a line, so "othercash=7"
// does not match, while "cash=4321" gives "4321". A dump without the key gives an empty string,
// which then fails the comparison in the test.
std::string Cash(const std::string& dump) {
  std::smatch m;
  return std::regex_search(dump, m, std::regex("(^|\\n)cash=([^\\n]+)")) ? m[2].str() : "";
}

TEST(DataDirLock, OneHolderAtATimeAndClosingFreesIt) {
  // The folder does not exist yet, so Take has to create it before it can put the lock file
  // inside.
  std::string dir = test::MakeTempDir() + "/new-folder";
  std::string error;
  auto first = DataDirLock::Take(dir, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_TRUE(fs::exists(dir + "/" + kDataLockFile));
  // The second attempt comes from the same process and must still be refused: the lock belongs to
  // the holder object, not to the process.
  auto second = DataDirLock::Take(dir, &error);
  EXPECT_FALSE(second);
  EXPECT_EQ(error, AlreadyRunningMessage(dir));
  EXPECT_NE(error.find(dir), std::string::npos);
  first.reset();
  EXPECT_TRUE(DataDirLock::Take(dir, &error)) << "a closed lock is free again";
  // A folder that is not a data folder gets no lock file from a save written into it.
  std::string plain = test::MakeTempDir();
  std::optional<DataDirLock> none;
  // True with an empty `none` means that the caller may go on and no lock was needed.
  EXPECT_TRUE(DataDirLock::TakeIfDataDir(plain, none, &error));
  EXPECT_FALSE(none);
  EXPECT_FALSE(fs::exists(plain + "/" + kDataLockFile));
}

TEST(DataDirLock, EveryCommandOnAHeldFolderRefusesAndTouchesNothing) {
  std::string dir = test::MakeTempDir();
  {
    // The inner scope destroys this game before the test takes the lock and reads the save's time.
    test::TestGame made(dir);  // a real save to start from
    made.owned = false;
    made.Run("set Main.cash 4321\nquit\n");
  }
  std::string save = dir + "/playerInfo.dat";
  ASSERT_TRUE(fs::exists(save));
  // Taken once the save is finished. The commands below must leave this time unchanged.
  auto before = fs::last_write_time(save);
  std::string error;
  auto held = DataDirLock::Take(dir, &error);  // as a running game holds it
  ASSERT_TRUE(held) << error;
  std::string text = dir + "/save.txt";
  {
    // This runs while the lock is held, and its output becomes the input of the `save build` case.
    // That input is therefore valid, and only the lock is left as a reason to refuse.
    auto dump = RunProgram(Cli("save dump " + save));
    ASSERT_EQ(dump.exitCode, 0) << "a dump of one file needs no lock: " << dump.output;
    std::ofstream(text) << dump.output;
  }
  struct Case {
    std::string what, command;
  } cases[] = {
      {"sim", Cli("sim --seconds 5 --data-dir " + dir)},
      {"shot", Cli("shot --out " + dir + "/x.png --data-dir " + dir)},
      {"save build into the folder", Cli("save build " + text + " " + save)},
#ifdef HALVANE_GAME
      {"the window game", "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" HALVANE_GAME "' --data-dir " + dir},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = RunProgram(c.command);
    EXPECT_NE(r.exitCode, 0) << r.output;
    // A command stopped by `timeout` also exits non-zero, so 124 is ruled out separately.
    EXPECT_NE(r.exitCode, 124) << "it ran instead of refusing";
    EXPECT_NE(r.output.find(AlreadyRunningMessage(dir)), std::string::npos) << r.output;
  }
  EXPECT_EQ(fs::last_write_time(save), before) << "the held folder's save was written";
  EXPECT_FALSE(fs::exists(dir + "/x.png"));
  // A game that got past the lock before it gave up could leave such entries behind, even with the
  // save untouched.
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with("sprites-") || name.starts_with("track-")) << "the refused game made " << name;
  }
  EXPECT_EQ(Cash(RunProgram(Cli("save dump " + save)).output), "4321");
}

// Two real processes: the second refuses while the first plays, and the save is the first one's.
TEST(DataDirLock, ASecondSimBesideARunningOneRefusesAndTheFirstsSaveStands) {
  std::string dir = test::MakeTempDir();
  // The output file lies beside the data folder, not in it, so the folder holds only what the
  // programs put there.
  std::string firstOut = dir + "/../" + fs::path(dir).filename().string() + "-first.txt";
  pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    // 8000 seconds at 10 frames a second are 80000 frames, meant to keep the first run busy while
    // the second one tries.
    std::string cmd = Cli("sim --seconds 8000 --fps 10 --start 2026-05-01T09:30:00 --data-dir " + dir) + " > " +
                      firstOut + " 2>&1";
    ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The log is opened only once the folder is taken: from then on the first holds it.
  for (int i = 0; i < 2000 && !fs::exists(dir + "/halvane.log"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::string error;
  // The wait above ends after at most 2000 sleeps of 5 ms, about 10 seconds, even if no log
  // appeared. This check tells the two outcomes apart: Take succeeds only if the first run does
  // not hold the folder.
  ASSERT_FALSE(DataDirLock::Take(dir, &error)) << "the first sim never took its folder";
  std::string script = dir + "/../" + fs::path(dir).filename().string() + "-second.txt";
  std::ofstream(script) << "set Main.cash 5\nquit\n";
  auto second = RunProgram(Cli("sim --data-dir " + dir + " --script " + script));
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs. If the first run had already
  // ended, the second would have met a free folder and proved nothing.
  EXPECT_EQ(::waitpid(first, &status, WNOHANG), 0) << "the first ended before the second tried: no test";
  EXPECT_EQ(second.exitCode, 1) << second.output;
  EXPECT_NE(second.output.find("sim: " + AlreadyRunningMessage(dir)), std::string::npos) << second.output;
  // Waits for the first run to end, so its summary and save are complete before they are read.
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(firstOut);
  std::string summary((std::istreambuf_iterator<char>(in)), {});
  std::smatch m;
  ASSERT_TRUE(std::regex_search(summary, m, std::regex("summary: cash = (\\S+)"))) << summary;
  auto dump = RunProgram(Cli("save dump " + dir + "/playerInfo.dat"));
  ASSERT_EQ(dump.exitCode, 0) << dump.output;
  // The texts are compared, not numbers, so the summary and the dump must print cash in the same
  // form.
  EXPECT_EQ(Cash(dump.output), m[1].str()) << "the save is the first run's own";
  EXPECT_NE(Cash(dump.output), "5");
  std::error_code ec;
  // These two files lie outside `dir`, so removing the folder would not take them along.
  fs::remove(firstOut, ec);
  fs::remove(script, ec);
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace halvane
