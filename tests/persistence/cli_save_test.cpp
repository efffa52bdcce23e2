// The command line's saves: `sim` says so when its last save failed, `save build` never writes a
// file the reader refuses, and a sim killed at any moment leaves a folder that loads.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "persistence/player_data_text.h"
#include "persistence/save_file.h"
#include "support/test_game.h"

namespace halvane {
namespace {

using test::MakeTempDir;
using test::TestGame;
namespace fs = std::filesystem;

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs the command line tool through the shell; `asUser` runs it as an ordinary user when we are root.
int Cli(const std::string& args, std::string* err = nullptr, bool asUser = false) {
  std::string errFile = MakeTempDir() + "/err";
  std::string prefix = asUser && geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  std::string command = prefix + Quote(HALVANE_CLI) + " " + args + " >/dev/null 2>" + Quote(errFile);
  int status = std::system(command.c_str());
  if (err) {
    std::ifstream f(errFile);
    err->assign(std::istreambuf_iterator<char>(f), {});
  }
  fs::remove_all(fs::path(errFile).parent_path());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CliSave, SimExitsNonZeroWhenItsLastSaveFailed) {
  std::string dir = MakeTempDir();
  ASSERT_EQ(Cli("sim --data-dir " + Quote(dir) + " --seconds 5"), 0);
  ASSERT_TRUE(fs::exists(dir + "/playerInfo.dat"));
  // The folder read-only: the game plays on, but nothing can be saved.
  for (const auto& e : fs::directory_iterator(dir)) fs::permissions(e.path(), fs::perms::all);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  std::string err;
  EXPECT_NE(Cli("sim --data-dir " + Quote(dir) + " --seconds 5", &err, true), 0);
  EXPECT_NE(err.find("the last save failed"), std::string::npos) << err;
  fs::permissions(dir, fs::perms::owner_all);
  fs::remove_all(dir);
}

// As a player found it: 30 s of play, the last byte of the save lost, another run.
TEST(CliSave, ASimOnADamagedSaveWritesNothingOverIt) {
  std::string dir = MakeTempDir();
  ASSERT_EQ(Cli("sim --data-dir " + Quote(dir) + " --seconds 30"), 0);
  fs::remove(dir + "/playerInfoBackup.dat");
  fs::resize_file(dir + "/playerInfo.dat", fs::file_size(dir + "/playerInfo.dat") - 1);
  auto before = ReadFileBytes(dir + "/playerInfo.dat", nullptr);
  ASSERT_TRUE(before);
  std::string err;
  EXPECT_NE(Cli("sim --data-dir " + Quote(dir) + " --seconds 0", &err), 0) << "nothing was saved, and sim says so";
  EXPECT_NE(err.find("nothing is saved"), std::string::npos) << err;
  auto after = ReadFileBytes(dir + "/playerInfo.dat", nullptr);
  ASSERT_TRUE(after);
  EXPECT_EQ(*after, *before);
  EXPECT_FALSE(fs::exists(dir + "/playerInfoBackup.dat"));
  fs::remove_all(dir);
}

TEST(CliSave, SaveBuildRefusesARecordTheReaderWouldRefuse) {
  std::string dir = MakeTempDir();
  PlayerData d{};
  d.versionNumber = 169;
  d.username = std::string(2'000'000, 'n');
  std::ofstream(dir + "/big.txt") << DumpText(d);
  std::string err;
  EXPECT_NE(Cli("save build " + Quote(dir + "/big.txt") + " " + Quote(dir + "/out.dat"), &err), 0);
  EXPECT_NE(err.find("at most"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir + "/out.dat"));
  fs::remove_all(dir);
}

// Killed at random moments while it plays and saves, the game always leaves saves that load.
TEST(CliSave, AKillNineLoopLeavesLoadableSaves) {
  std::string dir = MakeTempDir();
  std::mt19937 rng(11);
  int killedWithFiles = 0;
  for (int round = 0; round < 16; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int devnull = ::open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      execl(HALVANE_CLI, HALVANE_CLI, "sim", "--data-dir", dir.c_str(), "--seconds", "100000",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150 + rng() % 500));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    for (const char* name : {"/playerInfo.dat", "/playerInfoBackup.dat"}) {
      if (!fs::exists(dir + name)) continue;
      ++killedWithFiles;
      auto bytes = ReadFileBytes(dir + name, nullptr);
      ASSERT_TRUE(bytes) << "round " << round << name;
      DecodeResult r = DecodeSave(*bytes);
      ASSERT_TRUE(r) << "round " << round << name << ": " << r.error;
    }
    TestGame t(dir);
    t.owned = false;
    EXPECT_FALSE(t.game.saveLoad.loadProblem.Any()) << "round " << round;
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left by the crash: " << e.path();
  }
  EXPECT_GT(killedWithFiles, 0) << "the loop never got as far as a save";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace halvane
