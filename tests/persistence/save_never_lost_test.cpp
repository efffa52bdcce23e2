// A save is never lost: files that cannot be read are kept aside untouched, the player is told
// the truth, and a failed save shows until a save succeeds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "persistence/player_data.h"
#include "persistence/save_file.h"
#include "support/test_game.h"

namespace halvane {
namespace {

using test::MakeTempDir;
using test::TestGame;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

void WriteAll(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A folder holding the save of 30 s of play, as a player's would after a first short session.
std::string PlayedFolder() {
  std::string dir = MakeTempDir();
  TestGame t(dir);
  t.owned = false;
  t.session.Advance(30);
  t.session.Quit();
  return dir;
}

double SavedCash(const fs::path& p) {
  auto bytes = ReadFileBytes(p, nullptr);
  if (!bytes) return -1;
  DecodeResult r = DecodeSave(*bytes);
  return r ? r.record->cash : -1;
}

// The files in the folder whose names start with `prefix` (the kept-aside copies).
std::vector<fs::path> KeptAside(const std::string& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.rfind(prefix + ".unreadable-", 0) == 0) out.push_back(e.path());
  }
  return out;
}

TEST(SaveNeverLost, ADamagedMainFileWithoutBackupIsNeverWrittenOver) {
  std::string dir = PlayedFolder();
  fs::remove(dir + "/playerInfoBackup.dat");
  Bytes damaged = ReadAll(dir + "/playerInfo.dat");
  ASSERT_GT(SavedCash(dir + "/playerInfo.dat"), 0);
  damaged.pop_back();  // only the last byte missing
  WriteAll(dir + "/playerInfo.dat", damaged);
  {
    TestGame t(dir);
    t.owned = false;
    const auto& problem = t.game.saveLoad.loadProblem;
    EXPECT_TRUE(problem.waitingForChoice) << "neither file loaded: the player chooses";
    EXPECT_TRUE(t.game.uiManager.loadProblemPanel.IsOpen());
    const std::string text = t.game.uiManager.loadProblemPanel.Text();
    EXPECT_NE(text.find("playerInfo.dat could not be read, and there is no backup"), std::string::npos) << text;
    EXPECT_NE(text.find("The file is left as it is in " + dir), std::string::npos) << text;
    EXPECT_EQ(t.game.timeScale, 0.0f) << "the blank world does not run while the player decides";
    t.session.Advance(45);  // past an autosave
    t.session.Quit();
  }
  EXPECT_EQ(ReadAll(dir + "/playerInfo.dat"), damaged) << "quitting to sort it out leaves the file untouched";
  EXPECT_FALSE(fs::exists(dir + "/playerInfoBackup.dat"));
  fs::remove_all(dir);
}

TEST(SaveNeverLost, ANewGameAfterAFailedLoadKeepsTheFileAsideAndStartsProperly) {
  std::string dir = PlayedFolder();
  Bytes damaged = ReadAll(dir + "/playerInfo.dat");
  damaged.pop_back();
  WriteAll(dir + "/playerInfo.dat", damaged);
  Bytes backup = ReadAll(dir + "/playerInfoBackup.dat");
  if (!backup.empty()) {
    backup.resize(backup.size() / 2);
    WriteAll(dir + "/playerInfoBackup.dat", backup);
  }
  TestGame t(dir, true, false);
  t.owned = false;
  Game& g = t.game;
  ASSERT_TRUE(g.saveLoad.loadProblem.waitingForChoice);
  g.saveLoad.Save();
  EXPECT_FALSE(g.saveLoad.saveSuccessfullBool) << "nothing is saved before the player chooses";
  g.uiManager.loadProblemPanel.NewGame();
  EXPECT_FALSE(g.uiManager.loadProblemPanel.IsOpen());
  EXPECT_TRUE(g.uiManager.gdpr.openBool) << "a new game asks for consent as every new game does";
  EXPECT_TRUE(g.main.ballUnlocked[0]);
  EXPECT_TRUE(t.Logged("Full reset"));
  auto kept = KeptAside(dir, "playerInfo.dat");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadAll(kept[0]), damaged);
  if (!backup.empty()) {
    auto keptBackup = KeptAside(dir, "playerInfoBackup.dat");
    ASSERT_EQ(keptBackup.size(), 1u);
    EXPECT_EQ(ReadAll(keptBackup[0]), backup);
  }
  g.saveLoad.Save();
  EXPECT_TRUE(g.saveLoad.saveSuccessfullBool) << "the new game saves";
  fs::remove_all(dir);
}

TEST(SaveNeverLost, BothFilesDamagedTheTextIsTrueAndNothingIsWritten) {
  std::string dir = MakeTempDir();
  PlayerData d{};
  d.versionNumber = 169;
  d.cash = 5000;
  Bytes bytes = EncodeSave(d);
  bytes.resize(bytes.size() - 1);
  WriteAll(dir + "/playerInfo.dat", bytes);
  WriteAll(dir + "/playerInfoBackup.dat", bytes);
  {
    TestGame t(dir);
    t.owned = false;
    const std::string text = t.game.uiManager.loadProblemPanel.Text();
    EXPECT_NE(text.find("playerInfo.dat"), std::string::npos);
    EXPECT_NE(text.find("playerInfoBackup.dat"), std::string::npos);
    EXPECT_EQ(text.find("backup save was kept"), std::string::npos) << text;
    EXPECT_TRUE(t.game.uiManager.loadProblemPanel.OffersChoice());
    t.game.uiManager.CloseAll();  // back does not close a question that needs an answer
    EXPECT_TRUE(t.game.uiManager.loadProblemPanel.IsOpen());
    t.session.Advance(90);
    t.session.Quit();
  }
  EXPECT_EQ(ReadAll(dir + "/playerInfo.dat"), bytes);
  EXPECT_EQ(ReadAll(dir + "/playerInfoBackup.dat"), bytes);
  {
    TestGame again(dir);  // the next start tells the player again rather than going on silently
    again.owned = false;
    EXPECT_TRUE(again.game.uiManager.loadProblemPanel.IsOpen());
  }
  fs::remove_all(dir);
}

TEST(SaveNeverLost, ADamagedMainWithAGoodBackupIsToldAndKeptAside) {
  std::string dir = PlayedFolder();
  {  // a second session so that the backup holds the game as well
    TestGame t(dir);
    t.owned = false;
    t.game.main.cash = 5000;
    t.session.Advance(41);
    t.session.Quit();
  }
  ASSERT_GT(SavedCash(dir + "/playerInfoBackup.dat"), 20);
  Bytes damaged = ReadAll(dir + "/playerInfo.dat");
  damaged.pop_back();
  WriteAll(dir + "/playerInfo.dat", damaged);
  {
    TestGame t(dir);
    t.owned = false;
    Game& g = t.game;
    EXPECT_TRUE(g.saveLoad.loadProblem.backupLoaded);
    EXPECT_FALSE(g.saveLoad.loadProblem.waitingForChoice);
    auto& panel = g.uiManager.loadProblemPanel;
    ASSERT_TRUE(panel.IsOpen()) << "the player is told";
    auto kept = KeptAside(dir, "playerInfo.dat");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(panel.Text().find(kept[0].filename().string()), std::string::npos) << panel.Text();
    EXPECT_NE(panel.Text().find("backup"), std::string::npos);
    EXPECT_FALSE(panel.OffersChoice());
    g.uiManager.CloseAll();  // the back key closes it as any panel

    EXPECT_FALSE(panel.IsOpen());
    t.session.Advance(85);  // two autosaves: the first writes the backup twice, the second the main file
    EXPECT_EQ(ReadAll(kept[0]), damaged) << "the damaged file is kept untouched";
    EXPECT_GT(SavedCash(dir + "/playerInfo.dat"), 0) << "the game goes on from the backup";
  }
  fs::remove_all(dir);
}

// Runs `body` in a child process as an ordinary user (root reads files of any mode), returns its exit code.
int AsOrdinaryUser(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SaveNeverLost, IntactFilesThatCannotBeOpenedAreNotWrittenOver) {
  std::string dir = PlayedFolder();
  {  // make sure both files exist and hold the game
    TestGame t(dir);
    t.owned = false;
    t.game.main.cash = 5000;
    t.session.Advance(41);
    t.session.Quit();
  }
  const Bytes main = ReadAll(dir + "/playerInfo.dat"), backup = ReadAll(dir + "/playerInfoBackup.dat");
  ASSERT_FALSE(backup.empty());
  fs::permissions(dir, fs::perms::all);
  for (const auto& e : fs::directory_iterator(dir)) fs::permissions(e.path(), fs::perms::all);
  fs::permissions(dir + "/playerInfo.dat", fs::perms::none);
  fs::permissions(dir + "/playerInfoBackup.dat", fs::perms::none);
  int code = AsOrdinaryUser([&] {
    TestGame t(dir);
    t.owned = false;
    bool told = t.game.uiManager.loadProblemPanel.IsOpen() && t.game.saveLoad.loadProblem.waitingForChoice;
    t.session.Advance(90);
    t.session.Quit();
    return told ? 0 : 1;
  });
  EXPECT_EQ(code, 0) << "the player is told and asked";
  EXPECT_EQ(ReadAll(dir + "/playerInfo.dat"), main);
  EXPECT_EQ(ReadAll(dir + "/playerInfoBackup.dat"), backup);

  // A folder where the file belongs is treated the same.
  std::string other = MakeTempDir();
  fs::create_directory(other + "/playerInfo.dat");
  {
    TestGame t(other);
    EXPECT_TRUE(t.game.saveLoad.loadProblem.waitingForChoice);
    t.session.Quit();
    EXPECT_TRUE(fs::is_directory(other + "/playerInfo.dat"));
  }
  fs::permissions(dir, fs::perms::all);
  fs::permissions(dir + "/playerInfo.dat", fs::perms::owner_all);
  fs::permissions(dir + "/playerInfoBackup.dat", fs::perms::owner_all);
  fs::remove_all(dir);
}

TEST(SaveNeverLost, AFailedSaveShowsAWarningUntilASaveSucceeds) {
  TestGame t;
  Game& g = t.game;
  // A folder in the way of the temporary file makes the save fail as a full disk would.
  fs::path blocker = t.dataDir + "/playerInfo.dat.tmp" + std::to_string(getpid());
  fs::create_directories(blocker / "x");
  EXPECT_FALSE(g.uiManager.saveWarning.IsShown());
  g.saveLoad.Save();
  EXPECT_FALSE(g.saveLoad.saveSuccessfullBool);
  EXPECT_TRUE(g.saveLoad.lastSaveFailedBool);
  g.uiManager.ApplyViewMarks();  // the screen's next step
  EXPECT_TRUE(g.uiManager.saveWarning.IsShown());
  t.session.Advance(5);
  EXPECT_TRUE(g.uiManager.saveWarning.IsShown()) << "it stays";
  fs::remove_all(blocker);
  g.saveLoad.Save();
  EXPECT_TRUE(g.saveLoad.saveSuccessfullBool);
  g.uiManager.ApplyViewMarks();
  EXPECT_FALSE(g.uiManager.saveWarning.IsShown());
}

TEST(SaveNeverLost, TheGameNeverWritesWhatItsReaderRefuses) {
  TestGame t;
  std::string longName(1100000, 'a');
  std::string answer = t.game.RunConsoleLine("set TournamentManager.username \"" + longName + "\"");
  EXPECT_NE(answer.find("too long"), std::string::npos) << answer.substr(0, 200);
  EXPECT_LT(t.game.tournamentManager.username.size(), 1000u);
  t.game.saveLoad.Save();
  ASSERT_TRUE(t.game.saveLoad.saveSuccessfullBool);
  auto bytes = ReadFileBytes(t.dataDir + "/playerInfo.dat", nullptr);
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(DecodeSave(*bytes));

  // Even a name put in place by other means never makes a file the reader refuses.
  t.game.tournamentManager.username = longName;
  t.game.saveLoad.Save();
  EXPECT_FALSE(t.game.saveLoad.saveSuccessfullBool);
  EXPECT_TRUE(t.Logged("Save Error!"));
  auto kept = ReadFileBytes(t.dataDir + "/playerInfo.dat", nullptr);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(DecodeSave(*kept)) << "the file on disk is the last good one";
}

TEST(SaveNeverLost, TemporaryFilesLeftByACrashAreRemovedAtStart) {
  std::string dir = MakeTempDir();
  // pid 999999999 is no running process
  for (const char* name : {"playerInfo.dat.tmp999999999", "playerInfoBackup.dat.tmp999999999"})
    WriteAll(fs::path(dir) / name, Bytes(100, 1));
  TestGame t(dir);
  EXPECT_FALSE(fs::exists(dir + "/playerInfo.dat.tmp999999999"));
  EXPECT_FALSE(fs::exists(dir + "/playerInfoBackup.dat.tmp999999999"));
}

}  // namespace
}  // namespace halvane
