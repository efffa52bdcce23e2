/*
 * Runs the whole game against save files prepared in a temporary directory and checks what
 * loading, saving, resetting and being killed leave behind. A test typically builds a record,
 * writes it as playerInfo.dat or playerInfoBackup.dat, and then constructs a TestGame on that
 * directory, which loads the file during construction. Results are read from the game's fields,
 * its log and the files on disk. The files must therefore be in place before the TestGame is
 * created.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "persistence/player_data.h"
#include "persistence/save_file.h"
#include "support/test_game.h"

namespace halvane {
namespace {

using test::MakeTempDir;
using test::TestGame;
namespace fs = std::filesystem;

// An hour before the ten o'clock at which the test game starts, so a record that keeps this date
// can earn idle cash at load. Tests that compare cash exactly set oldDate themselves.
const DateTime kSavedAt(2026, 3, 14, 9, 0, 0, DateTimeKind::Local);

// The contents are the same for each version apart from versionNumber, so a difference after
// loading comes from the version rules. The values are chosen to differ from what a skipped field
// shows, for example 2 badges against 0.
PlayerData RecordOfVersion(int version) {
  PlayerData d{};
  d.versionNumber = version;
  d.oldDate = kSavedAt;
  d.gameStartDate = kSavedAt;
  d.cashBallLastTime = kSavedAt;
  d.cash = 5000;
  d.gems = 12;
  d.prestigeBonus = 1;
  d.ballUnlocked[0] = d.ballUnlocked[1] = true;
  d.ballValueLevel[1] = 7;
  d.ballPrestigeInt[1] = 1;
  d.ballDeactivatedBool[1] = true;
  d.stageUnlocked[0] = true;
  d.resourceBadges[1] = 2;
  d.codeUsedBool[3] = true;
  d.themeUnlockedBool[2] = true;
  // Slot 5 is the one ball this record puts on the field; its colour, value, position and
  // promotion flag use the same index.
  d.ballActive[5] = true;
  d.ballColorInt[5] = 1;
  d.ballValue[5] = 77;
  d.ballPositionX[5] = 1.5f;
  d.ballPositionY[5] = 3.0f;
  d.promotionBallBool[5] = true;
  // Index 0 here, yet the load test finds this flag in the game at passThroughGateBool[5][0], with
  // the active ball in slot 5.
  d.passThroughGateBool[0] = true;
  d.slotsUnlocked = 1;
  return d;
}

// ASSERT_TRUE needs a function returning void and leaves only this helper, so after a failed write
// the calling test still goes on.
void WriteRecord(const std::string& path, const PlayerData& d) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(path, EncodeSave(d), &error)) << error;
}

TEST(Load, VersionRulesDecideWhatAnOlderFileGives) {
  // Each flag says whether that part of the record survives loading. At version 47, for instance,
  // promotion and gate flags are kept while badges are dropped; at 74 badges are kept too. The
  // rows fix the result for these versions, not the exact version at which a rule changes.
  struct Case {
    int version;
    bool ballPrestige, deactivated, badges, codes, themes, promotion, gateFlags;
  } cases[] = {
      {12, false, false, false, true, false, false, false},  {24, false, false, false, true, false, false, false},
      {41, false, false, false, true, false, false, true},   {47, false, false, false, true, false, true, true},
      {74, false, false, true, true, false, true, true},     {100, true, false, true, true, false, true, true},
      {109, true, false, true, true, false, true, true},     {119, true, true, true, true, false, true, true},
      {168, true, true, true, true, true, true, true},       {169, true, true, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    // A new directory per case, so no row loads a file left by another.
    std::string dir = MakeTempDir();
    WriteRecord(dir + "/playerInfo.dat", RecordOfVersion(c.version));
    TestGame t(dir);
    const Game& g = t.game;
    SCOPED_TRACE("version " + std::to_string(c.version));
    EXPECT_EQ(g.main.ballPrestigeInt[1], c.ballPrestige ? 1 : 0);
    EXPECT_EQ(g.main.ballDeactivatedBool[1], c.deactivated);
    EXPECT_EQ(g.challenge.resourceBadges[1], c.badges ? 2 : 0);
    EXPECT_EQ(g.codes.codeUsedBool[3], c.codes);
    EXPECT_EQ(g.themes.themeUnlockedBool[2], c.themes);
    EXPECT_EQ(g.main.ball.promotionBallBool[5], c.promotion);
    EXPECT_EQ(g.main.ball.passThroughGateBool[5][0], c.gateFlags);
    // These checks have no column in the table: the ball, its value and its level are expected
    // from each listed version.
    EXPECT_TRUE(g.main.ballActive[5]);
    EXPECT_EQ(g.main.ball.ballValue[5], 77.0);
    EXPECT_EQ(g.main.ballValueLevel[1], 7);
    EXPECT_EQ(g.saveLoad.versionNumber, 169) << "every later save is written as the current version";
    EXPECT_FALSE(g.saveLoad.loadingBool);
    // The flag is still set here because the session has not resumed yet; the first Resume clears
    // it.
    EXPECT_TRUE(g.saveLoad.idleCalcFromSaveLoadBool);
  }
}

TEST(Load, UpdateNotesOpenForOldFilesAfterTwoPrestiges) {
  // 168 and 169 sit on either side of the limit: the notes open for 168 and stay closed for 169.
  for (int version : {100, 168, 169}) {
    std::string dir = MakeTempDir();
    PlayerData d = RecordOfVersion(version);
    d.prestigeCount = 2;
    WriteRecord(dir + "/playerInfo.dat", d);
    TestGame t(dir);
    ASSERT_NE(t.game.uiManager.updateNotes.root, nullptr);
    EXPECT_EQ(t.game.uiManager.updateNotes.root->shown, version <= 168) << version;
  }
}

TEST(StartUp, SavedCashAndZoomAreRepaired) {
  // A null log means the value is accepted as it is and no message is looked for.
  struct Case {
    double saved, expected;
    const char* log;
  } cases[] = {{-5, 0, "Cash went negative"},
               {1e301, 1e60, "Cash over 1e300"},
               {std::nan(""), 199, "Cash detected NaN, reset"},
               {12345, 12345, nullptr}};
  for (const auto& c : cases) {
    std::string dir = MakeTempDir();
    PlayerData d = RecordOfVersion(169);
    d.cash = c.saved;
    // An unusable zoom step goes into each row, so the zoom repair is checked next to each cash
    // value: 7 must come back as 3, with a camera size of 52.
    d.cameraZoomInt = 7;
    // With no time away there are no idle earnings, which allows the exact comparison of cash
    // below.
    d.oldDate = DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local);  // no time away
    WriteRecord(dir + "/playerInfo.dat", d);
    TestGame t(dir);
    EXPECT_EQ(t.game.main.cash, c.expected) << c.saved;
    if (c.log) {
      EXPECT_TRUE(t.Logged(c.log)) << c.log;
    }
    EXPECT_EQ(t.game.main.cameraZoomInt, 3);
    EXPECT_EQ(t.game.main.mainCamera.orthographicSize, 52.0f);
  }
}

TEST(StartUp, TheReturnRightAfterALoadIsNotCreditedTwice) {
  std::string dir = MakeTempDir();
  PlayerData d = RecordOfVersion(169);
  d.oldDate = DateTime(2026, 3, 14, 9, 58, 0, DateTimeKind::Local);  // two minutes before the start
  WriteRecord(dir + "/playerInfo.dat", d);
  TestGame t(dir);
  double afterLoad = t.game.main.cash;
  // Proves that something was credited at all; otherwise the equality after Resume would hold even
  // if idle earnings never worked.
  EXPECT_GT(afterLoad, 5000) << "two minutes of idle earnings are credited at load";
  // The load already paid for the two minutes. This return must add nothing and must clear the
  // flag that the load left set.
  t.session.Resume();
  EXPECT_EQ(t.game.main.cash, afterLoad);
  EXPECT_FALSE(t.game.saveLoad.idleCalcFromSaveLoadBool);
}

TEST(Backup, OnlyTheBackupLoadsAndTheFirstSaveWritesItAgain) {
  std::string dir = MakeTempDir();
  WriteRecord(dir + "/playerInfoBackup.dat", RecordOfVersion(169));
  TestGame t(dir);
  EXPECT_TRUE(t.Logged("Backup Save Loading"));
  EXPECT_TRUE(t.Logged("Backup Save Loaded"));
  EXPECT_TRUE(t.Logged("Loading Backup Save"));
  EXPECT_EQ(t.game.main.gems, 12);
  // After loading the backup, the save location still points to it. The first Save therefore
  // writes the backup again and only then switches to the main file, which is why playerInfo.dat
  // appears with the second Save.
  EXPECT_EQ(t.game.saveLoad.saveLocation, dir + "/playerInfoBackup.dat");
  t.game.saveLoad.Save();
  EXPECT_FALSE(fs::exists(dir + "/playerInfo.dat"));
  EXPECT_EQ(t.game.saveLoad.saveLocation, dir + "/playerInfo.dat");
  t.game.saveLoad.Save();
  EXPECT_TRUE(fs::exists(dir + "/playerInfo.dat"));
}

TEST(Backup, ADamagedMainFileFallsBackToTheBackup) {
  std::string dir = MakeTempDir();
  std::string bad = "not a save file";
  // The text starts with the letter n rather than the zero byte of a header record, so decoding
  // fails at once. A null error pointer means the caller does not want the message.
  WriteFileAtomic(dir + "/playerInfo.dat", std::span(reinterpret_cast<const uint8_t*>(bad.data()), bad.size()), nullptr);
  WriteRecord(dir + "/playerInfoBackup.dat", RecordOfVersion(169));
  TestGame t(dir);
  // Each line is looked up by itself, so the order of the messages is not checked.
  for (const char* line : {"Load Error!", "Backup Save Loading", "Backup Save Loaded", "About to Load Backup Save From Error"})
    EXPECT_TRUE(t.Logged(line)) << line;
  // The main file holds no record, so 12 gems can only have come from the backup.
  EXPECT_EQ(t.game.main.gems, 12);
  EXPECT_TRUE(t.game.saveLoad.loadingBackupBool);
}

TEST(Backup, BothFilesDamagedShowTheLoadErrorPanel) {
  std::string dir = MakeTempDir();
  std::vector<uint8_t> bytes = EncodeSave(RecordOfVersion(169));
  // The first half stays intact, so this damage looks like an interrupted write and not like a
  // foreign file.
  bytes.resize(bytes.size() / 2);  // torn in the middle
  WriteFileAtomic(dir + "/playerInfo.dat", bytes, nullptr);
  WriteFileAtomic(dir + "/playerInfoBackup.dat", bytes, nullptr);
  TestGame t(dir);
  EXPECT_TRUE(t.Logged("Failed to load backup save"));
  ASSERT_NE(t.game.saveLoad.loadErrorPanel, nullptr);
  EXPECT_TRUE(t.game.saveLoad.loadErrorPanel->shown);
}

TEST(Backup, ADamagedMainFileWithoutBackupOnlySaysSo) {
  std::string dir = MakeTempDir();
  std::string bad(100, '\xff');
  WriteFileAtomic(dir + "/playerInfo.dat", std::span(reinterpret_cast<const uint8_t*>(bad.data()), bad.size()), nullptr);
  TestGame t(dir);
  EXPECT_TRUE(t.Logged("Load Error!"));
  // With no backup on disk none is tried, and the damaged file must not set off a full reset
  // either.
  EXPECT_FALSE(t.Logged("Backup Save Loading"));
  EXPECT_FALSE(t.Logged("Full reset"));
}

TEST(SaveAndLoad, TheWorldComesBackAsItWas) {
  std::string dir = MakeTempDir();
  {
    // The inner scope ends the first game before its file is read and a second game starts on the
    // same directory, so the directory has to outlive this object.
    TestGame t(dir);
    t.owned = false;
    t.Run("set Main.cash 1000\nselect ballUpgradeInt 1\ncall Main.BallUnlock\nwait 30\n");
    // Set after the script has run, so finding 33 gems in the second game shows that Quit saved
    // the latest state and not an earlier one.
    t.game.main.gems = 33;
    t.game.converter.sciNotationBool = true;
    t.session.Quit();
  }
  auto bytes = ReadFileBytes(dir + "/playerInfo.dat", nullptr);
  ASSERT_TRUE(bytes);
  // The file is decoded separately so that the expected balls come from what was saved, not from
  // the second game itself.
  DecodeResult saved = DecodeSave(*bytes);
  ASSERT_TRUE(saved) << saved.error;
  TestGame t(dir);
  const Main& m = t.game.main;
  EXPECT_EQ(m.gems, 33);
  EXPECT_TRUE(m.ballUnlocked[1]);
  EXPECT_TRUE(t.game.converter.sciNotationBool);
  int active = 0;
  for (int i = 0; i < kPoolSize; ++i) {
    if (!saved.record->ballActive[i]) continue;
    ++active;
    EXPECT_TRUE(m.ballActive[i]);
    EXPECT_EQ(m.ball.ballValue[i], saved.record->ballValue[i]);
    EXPECT_NEAR(m.ball.position[i].x, saved.record->ballPositionX[i], 1e-3) << "balls come back where they were";
    EXPECT_NEAR(m.ball.position[i].y, saved.record->ballPositionY[i], 1e-3);
  }
  // Without at least one active ball the loop above would have checked nothing. The next line then
  // rules out extra balls.
  EXPECT_GT(active, 0);
  EXPECT_EQ(m.ballsOnScreen, active);
}

TEST(Resets, APrestigeKeepsTheGameAndClearsTheWorld) {
  TestGame t;
  Game& g = t.game;
  g.main.gems = 40;
  g.main.cash = 1e6;
  g.main.ballUnlocked[3] = true;
  g.main.ballValueLevel[0] = 9;
  g.main.ballsSpawnedTotal = 500;
  g.cards.cardLevel[2] = 3;
  g.challenge.resourceBadges[4] = 1;
  g.stage.stageUnlocked[2] = true;
  g.perks.perkCount[1] = 2;
  g.prestige.prestigeCount = 1;
  g.themes.themeUnlockedBool[1] = true;
  // The values set above fall into two groups: cash, ball unlocks and levels, stages and perks
  // must go, while gems, totals, cards, badges, themes and the prestige count stay. Ball 0 is
  // unlocked again as the starting ball, and the count stays 1, so this call does not raise it.
  g.saveLoad.Prestige();
  EXPECT_EQ(g.main.cash, 0.0);
  EXPECT_FALSE(g.main.ballUnlocked[3]);
  EXPECT_TRUE(g.main.ballUnlocked[0]);
  EXPECT_EQ(g.main.ballValueLevel[0], 0);
  EXPECT_FALSE(g.stage.stageUnlocked[2]);
  EXPECT_EQ(g.perks.perkCount[1], 0);
  EXPECT_EQ(g.main.gems, 40);
  EXPECT_EQ(g.main.ballsSpawnedTotal, 500.0f);
  EXPECT_EQ(g.cards.cardLevel[2], 3);
  EXPECT_EQ(g.challenge.resourceBadges[4], 1);
  EXPECT_EQ(g.prestige.prestigeCount, 1);
  EXPECT_TRUE(g.themes.themeUnlockedBool[1]);
  EXPECT_TRUE(g.saveLoad.loadingBool) << "the prestige controller clears it after the common reset";
}

TEST(Resets, ANewGameDeletesTheBackupAndClearsEverything) {
  std::string dir = MakeTempDir();
  WriteRecord(dir + "/playerInfo.dat", RecordOfVersion(169));
  TestGame t(dir);
  Game& g = t.game;
  // Redirects the next Save so that a backup exists; the ASSERT below makes sure its later absence
  // really is a deletion.
  g.saveLoad.SaveLocationChangeToBackup();
  g.saveLoad.Save();
  ASSERT_TRUE(fs::exists(dir + "/playerInfoBackup.dat"));
  g.main.buyMultiplierBallInt = 2;
  g.main.buyMultiplierBall = 10;
  g.tournamentManager.username = "Ana";
  g.saveLoad.Reset();
  EXPECT_FALSE(fs::exists(dir + "/playerInfoBackup.dat"));
  EXPECT_EQ(g.main.gems, 0);
  EXPECT_EQ(g.main.buyMultiplierBall, 1);
  EXPECT_EQ(g.prestige.prestigeBonus, 1.0);
  EXPECT_EQ(g.tournamentManager.username, "");
  EXPECT_EQ(g.tournamentManager.highestRankThisTournament, -1);
  // The exact comparison relies on the game clock standing still between Reset and this line.
  EXPECT_EQ(g.tournamentManager.lastTimeRetireDate, g.Now().AddDays(-3));
  EXPECT_EQ(g.cards.slotsUnlocked, 1);
  EXPECT_EQ(g.main.cashBallLastTime, g.Now());
  // Unlike Prestige, Reset has already cleared this flag when it returns.
  EXPECT_FALSE(g.saveLoad.loadingBool);
  EXPECT_TRUE(g.uiManager.gdpr.openBool);
}

TEST(Save, AFailedSaveKeepsItsLocationAndSkipsTheBackup) {
  TestGame t;
  t.game.main.cash = 100;
  t.game.saveLoad.SaveLocationChangeToBackup();
  // Replaces the path chosen by the line above with one in a folder that does not exist, so the
  // write fails. A successful save would have moved the location on to the main file.
  t.game.saveLoad.saveLocation = t.dataDir + "/no-such-folder/playerInfoBackup.dat";
  t.game.saveLoad.Save();
  EXPECT_TRUE(t.Logged("Save Error!"));
  EXPECT_FALSE(t.game.saveLoad.saveSuccessfullBool);
  EXPECT_EQ(t.game.saveLoad.saveLocation, t.dataDir + "/no-such-folder/playerInfoBackup.dat");
}

// A save killed at any moment leaves a file that still loads: the old record or the new one.
TEST(Save, KillingTheProcessMidSaveNeverTearsTheFile) {
  std::string dir = MakeTempDir();
  std::string path = dir + "/playerInfo.dat";
  PlayerData a = RecordOfVersion(169), b = RecordOfVersion(169);
  b.cash = 999;
  WriteRecord(path, a);
  // The rounds share one file, so each child starts from whatever the previous kill left.
  for (int round = 0; round < 12; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never leaves its loop and ends only by SIGKILL, so it cannot return into the test
    // runner and run the remaining tests a second time.
    if (child == 0) {
      close(ready[0]);
      // Encoding beforehand leaves the loop almost nothing but file writes, which makes it likely
      // that the kill lands inside one.
      std::vector<uint8_t> bytes[2] = {EncodeSave(a), EncodeSave(b)};
      for (long i = 0;; ++i) {
        // Even passes write the record with cash 5000, odd ones the record with 999.
        WriteFileAtomic(path, bytes[i & 1], nullptr);
        // Signals after round + 1 finished writes, so the kill comes at a different stage each
        // time. The negation uses write's result and so avoids the unused-result warning.
        if (i == round) (void)!write(ready[1], "x", 1);
      }
    }
    // Once the parent's copy of the write end is closed, a child that dies early makes read return
    // 0 instead of blocking forever.
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);  // the child is busy saving now
    kill(child, SIGKILL);
    // Waits until the child is really gone, so that nothing writes the file while it is read
    // below, and leaves no zombie.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    auto bytes = ReadFileBytes(path, nullptr);
    ASSERT_TRUE(bytes) << "round " << round;
    DecodeResult r = DecodeSave(*bytes);
    ASSERT_TRUE(r) << "round " << round << ": " << r.error;
    EXPECT_TRUE(r.record->cash == 5000 || r.record->cash == 999);
  }
}

}  // namespace
}  // namespace halvane
