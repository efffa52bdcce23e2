/*
 * Drives whole headless games through start, autosave, zoom, pause and resume, and reads the
 * outcome from game fields, the log and the data folder. Two kinds of time are used:
 * session.Advance plays the game on, while platform.clock.Advance between Pause and Resume only
 * makes the absence longer. The absence tests play two seconds first, since idle income comes from
 * a rate that has to be estimated before the pause.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;
namespace fs = std::filesystem;

TEST(StartUp, ANewGameHoldsGameTimeUntilThePrivacyPanelCloses) {
  TestGame t(test::MakeTempDir(), true, /*acceptConsent=*/false);
  EXPECT_TRUE(t.Logged("Full reset"));
  EXPECT_TRUE(t.game.uiManager.gdpr.openBool);
  EXPECT_EQ(t.game.timeScale, 0.0f);
  EXPECT_EQ(t.game.saveLoad.versionNumber, 169);
  EXPECT_EQ(t.game.targetFrameRate, 60);
  // With time running, a minute would reach the first autosave, which comes within 41 seconds of
  // game time once the panel is closed.
  t.session.Advance(60);
  EXPECT_EQ(t.game.GameTime(), 0.0);
  EXPECT_FALSE(fs::exists(t.dataDir + "/playerInfo.dat")) << "the autosave waits in game time";
  t.game.uiManager.GDPRPanelClose();
  t.session.Advance(41);
  EXPECT_TRUE(fs::exists(t.dataDir + "/playerInfo.dat"));
}

// The window game prepares on a thread of its own before Start: the start that follows is the same game.
TEST(StartUp, APreparedGameStartsAsAnUnpreparedOne) {
  TestGame plain;
  TestGame prepared(test::MakeTempDir(), false);
  prepared.game.Prepare();
  ASSERT_TRUE(prepared.game.playfield.built);
  // Counted before Start, so a second build of the playfield would show as extra bodies.
  const size_t bodies = prepared.game.playfield.physics.Snapshot().size();
  prepared.session.Start();
  EXPECT_EQ(prepared.game.playfield.physics.Snapshot().size(), bodies) << "Start does not build the playfield again";
  EXPECT_EQ(bodies, plain.game.playfield.physics.Snapshot().size());
  EXPECT_TRUE(prepared.Logged("Full reset"));
  prepared.session.Advance(5);
  plain.session.Advance(5);
  EXPECT_EQ(prepared.game.main.ballsOnScreen, plain.game.main.ballsOnScreen);
  EXPECT_EQ(prepared.game.main.cash, plain.game.main.cash);
}

TEST(Autosave, WritesTheBackupOnlyWhileCashIsAboveTwenty) {
  TestGame t;
  // No balls, so nothing earns before the first autosave.
  t.game.intSelect.ballUpgradeInt = 0;
  // The button acts on the type stored in ballUpgradeInt, so the selection has to be made first.
  t.game.main.BallActivateButton();
  // Exactly 20 is not above the limit: the save is written without a backup. At 21 the next
  // autosave writes both.
  t.game.main.cash = 20;
  t.session.Advance(41);
  EXPECT_TRUE(fs::exists(t.dataDir + "/playerInfo.dat"));
  EXPECT_FALSE(fs::exists(t.dataDir + "/playerInfoBackup.dat"));
  t.game.main.cash = 21;
  t.session.Advance(40);
  EXPECT_TRUE(fs::exists(t.dataDir + "/playerInfoBackup.dat"));
  // Writing the backup must leave the save path on the main file.
  EXPECT_EQ(t.game.saveLoad.saveLocation, t.dataDir + "/playerInfo.dat");
}

TEST(FrameRate, BatterySaverSwitchesBetweenSixtyAndThirty) {
  TestGame t;
  // One call toggles both ways, so the expected order relies on a new game starting at 60.
  t.game.saveLoad.ChangeFrameRate();
  EXPECT_EQ(t.game.targetFrameRate, 30);
  EXPECT_TRUE(t.Logged("Frame rate set to 30"));
  t.game.saveLoad.ChangeFrameRate();
  EXPECT_EQ(t.game.targetFrameRate, 60);
  EXPECT_TRUE(t.Logged("Frame rate set to 60"));
}

TEST(Zoom, EachLevelSetsHalfHeightAndLabelScale) {
  // Label scale is not the inverse of the height: the second level shows 19.6 / 13.11647, about
  // 1.49 times as much, yet labels shrink only to 0.75.
  struct Case {
    void (Main::*op)();
    int zoomInt;
    float halfHeight, scale;
  } cases[] = {{&Main::CameraZoom1, 0, 13.11647f, 1}, {&Main::CameraZoom2, 1, 19.6f, 0.75f},
               {&Main::CameraZoom3, 2, 26, 0.5f}, {&Main::CameraZoom4, 3, 52, 0.25f}};
  TestGame t;
  for (const auto& c : cases) {
    (t.game.main.*c.op)();
    EXPECT_EQ(t.game.main.cameraZoomInt, c.zoomInt);
    EXPECT_EQ(t.game.main.mainCamera.orthographicSize, c.halfHeight);
    EXPECT_EQ(t.game.main.zoomLabelScale, c.scale);
  }
}

TEST(PauseResume, ShortAbsenceIsCreditedAtOnceAndLongOneOffersTheDoubledPanel) {
  TestGame t;
  Main& m = t.game.main;
  t.session.Advance(2);  // the cash-per-second estimate has run
  t.session.Pause();
  EXPECT_TRUE(fs::exists(t.dataDir + "/playerInfo.dat"));
  EXPECT_EQ(m.oldDate, t.game.Now());
  // The factor is 0.17 as a float, widened to double. With a plain 0.17 the sum for 100 seconds
  // would be off by about 1.05e-6 of the rate, just past the tolerance below.
  double rate = m.activeCashPerSec * 0.17000000178813934;
  double cashBefore = m.cash;
  t.session.platform.clock.Advance(100);
  t.session.Resume();
  EXPECT_NEAR(m.cash - cashBefore, rate * 100, rate * 1e-6);
  EXPECT_EQ(m.cashEarnedWhileAway, 0.0);

  t.session.Pause();
  t.session.platform.clock.Advance(10 * 3600);
  cashBefore = m.cash;
  t.session.Resume();
  // Ten hours are 36000 seconds, but an absence counts for at most 14400, which is four hours.
  EXPECT_EQ(m.secondsSinceClose, 14400.0f);
  EXPECT_EQ(m.cash, cashBefore);
  EXPECT_NEAR(m.cashEarnedWhileAwayDouble, 2 * 14400 * rate, rate * 1e-3);
  // Away again without claiming: the new absence adds to what still waits.
  t.session.Pause();
  t.session.platform.clock.Advance(600);
  t.session.Resume();
  // The limit holds for each absence and not for the total, so 15000 seconds' worth waits here and
  // the claim pays for 30000.
  EXPECT_NEAR(m.cashEarnedWhileAway, (14400 + 600) * rate, rate * 1e-3);
  m.IdleCashClaimDouble();
  EXPECT_NEAR(m.cash - cashBefore, 2 * (14400 + 600) * rate, rate * 1e-2);
}

TEST(PauseResume, ClockSetBackGivesNothingAndSaysSo) {
  TestGame t;
  t.session.Advance(2);
  t.session.Pause();
  // The absence comes out as -3600 seconds; multiplied by the rate, it would take cash away.
  t.session.platform.clock.Advance(-3600);
  double cash = t.game.main.cash;
  t.session.Resume();
  EXPECT_TRUE(t.Logged("Seconds since close was negative!"));
  EXPECT_EQ(t.game.main.cash, cash);
}

TEST(Milestone, FiresAtTheCheckAfterCashReachesOneThousandAndOnlyOnce) {
  TestGame t;
  t.session.Advance(3);  // checks fall 2 s after start, then every 12 s
  t.game.main.cash = 1000;
  // This stops at 13.9 seconds, just short of the check at 14; the next 0.2 seconds cross it. The
  // check at 2 seconds had already passed when cash was set.
  t.session.Advance(10.9);
  EXPECT_FALSE(t.game.main.playerExceeded1000CashBool);
  t.session.Advance(0.2);
  EXPECT_TRUE(t.game.main.playerExceeded1000CashBool);
  EXPECT_TRUE(t.Logged("Exceed 1000 cash for first time"));
  // The routine ends once it has fired, which is why the milestone cannot come twice.
  EXPECT_FALSE(t.game.routines.Running(t.game.main.cashChecker1000Routine));
}

}  // namespace
}  // namespace halvane
