// The cash ball: when it comes, what its panel offers, and what claiming or closing does.
#include <gtest/gtest.h>

#include "playfield/playfield_scene.h"

namespace halvane {
namespace {

using test::PlayfieldScene;

// Game seconds until the routine shows a cash ball, or -1 if none came within `maxSeconds`.
double SecondsUntilCashBall(PlayfieldScene& scene, double maxSeconds) {
  // Runs whole seconds and looks after each one, so a result is the second at the end of which the
  // ball was out. A second call on the same scene counts from where the first one stopped.
  for (double s = 0; s < maxSeconds; s += 1) {
    scene.Run(1);
    if (scene.main.cashBallActiveBool) return s + 1;
  }
  return -1;
}

// A world whose type 1 has been bought, with no introduction panel left to hold the game.
void ReadyForCashBalls(PlayfieldScene& scene) {
  // Starts the gap afresh at the scene's current time, so a test that wants a ball sooner has to
  // move the clock or the last time after this call.
  scene.main.bestBallUnlockedEver = 1;
  scene.main.cashBallsTappedTotal = 1;
  scene.main.cashBallLastTime = scene.game.Now();
}

TEST(CashBall, TheRewardIsTheLargerOfActivePlayAndAShareOfCash) {
  struct Case {
    double perSecond, cash, reward;
    // The two offers are 315 seconds of active income and 7 % of the cash. In the first row 31,500
    // loses to 70,000; in the second 315,000 beats 7.
    const char* shown;
  } cases[] = {{100, 1e6, 70000, "$ 70.00K"}, {1000, 100, 315000, "$ 315.00K"}, {0, 0, 0, "$ 0"}};
  for (const Case& c : cases) {
    PlayfieldScene scene;
    Main& m = scene.main;
    UIManager& ui = scene.game.uiManager;
    m.activeCashPerSec = c.perSecond;
    m.cash = c.cash;
    ui.CashBallPanelOpen();
    EXPECT_DOUBLE_EQ(m.cashBallReward, c.reward);
    ASSERT_NE(ui.cashBall.cashBallRewardText, nullptr);
    EXPECT_EQ(ui.cashBall.cashBallRewardText->text, c.shown);
    EXPECT_EQ(m.cashBallsTappedThisWorld, 1);

    // Moves the clock on, so that the last time can equal Now only if the claim itself set it.
    scene.t.Run("clock 90\n");
    m.CashBallRewardClaimAd();
    EXPECT_DOUBLE_EQ(m.cash, c.cash + c.reward);
    EXPECT_DOUBLE_EQ(m.cashBallCashEarnedThisWorld, c.reward);
    EXPECT_DOUBLE_EQ(m.cashBallCashEarnedTotal, c.reward);
    EXPECT_FALSE(ui.cashBall.openBool);
    EXPECT_EQ(m.cashBallLastTime, scene.game.Now()) << "claiming restarts the gap";
  }
}

TEST(CashBall, ClosingThePanelGivesNothingAndRestartsTheGap) {
  PlayfieldScene scene;
  Main& m = scene.main;
  ReadyForCashBalls(scene);
  // Makes the offer worth 350,000, so unchanged cash shows that closing paid nothing.
  m.cash = 5e6;
  scene.game.uiManager.CashBallPanelOpen();
  scene.t.Run("clock 120\n");
  scene.game.uiManager.CashBallPanelClose();
  EXPECT_EQ(m.cash, 5e6);
  EXPECT_EQ(m.cashBallCashEarnedTotal, 0);
  EXPECT_EQ(m.cashBallLastTime, scene.game.Now());
  EXPECT_FALSE(m.cashBallActiveBool);
}

TEST(CashBall, ComesOnlyAfterFiveMinutesOnTheDeviceClock) {
  PlayfieldScene scene;
  ReadyForCashBalls(scene);
  // Checks come every 7 s, so the first one past the gap is at 301 s. More than two hundred follow
  // before 1800 s, which makes a run with no ball all but impossible.
  double after = SecondsUntilCashBall(scene, 1800);
  ASSERT_GT(after, 0) << "11 in 100 checks bring one";
  EXPECT_GE(after, 300);
  EXPECT_EQ(std::fmod(after, 7.0), 0) << "only at a check, every 7 s";
  EXPECT_TRUE(scene.t.Logged("Cash Ball Spawning"));
  EXPECT_TRUE(scene.field.physics.Enabled(scene.field.cashBallBody));
}

TEST(CashBall, NoneWhileOneIsOutOrItsPanelIsOpen) {
  for (bool panel : {false, true}) {
    PlayfieldScene scene;
    ReadyForCashBalls(scene);
    // The gap is long over, so only the ball already out or the open panel can hold the next one
    // back.
    scene.main.cashBallLastTime = scene.game.Now().AddHours(-1);
    if (panel) scene.game.uiManager.CashBallPanelOpen();
    else scene.main.cashBallActiveBool = true;
    scene.Run(900);
    EXPECT_FALSE(scene.t.Logged("Cash Ball Spawning")) << (panel ? "panel open" : "one out");
  }
}

TEST(CashBall, TheDeviceClockDecidesTheGap) {
  {
    PlayfieldScene scene;
    ReadyForCashBalls(scene);
    scene.t.Run("clock 3600\n");
    double after = SecondsUntilCashBall(scene, 1800);
    ASSERT_GT(after, 0);
    EXPECT_LT(after, 300) << "an hour forward makes the next check eligible";
  }
  {
    PlayfieldScene scene;
    ReadyForCashBalls(scene);
    scene.t.Run("clock -1200\n");
    // The clock now reads 1200 s before the last ball, so the gap ends after 1200 + 300 = 1500 s.
    // This stops ten seconds short of that, and the next line carries on in the same scene.
    EXPECT_EQ(SecondsUntilCashBall(scene, 1200 + 290), -1) << "set back, it waits for the clock to pass the gap";
    EXPECT_GT(SecondsUntilCashBall(scene, 1800), 0) << "and then comes as usual";
  }
}

TEST(CashBall, NeverBeforeTypeOneWasUnlocked) {
  PlayfieldScene scene;
  ReadyForCashBalls(scene);
  // Takes back only the unlock that the helper set, so the other conditions are still met.
  scene.main.bestBallUnlockedEver = 0;
  EXPECT_EQ(SecondsUntilCashBall(scene, 1800), -1);
}

}  // namespace
}  // namespace halvane
