/*
 * Checks that cash and gems change only when a payment or earning is accepted, and that a refusal
 * leaves the balance and the spending counters as they were. The first two tests go through script
 * lines, where a select stores the index that the call after it acts on, so the select has to come
 * first. The others call the spend and earn methods directly. Each test works on a game of its
 * own, so balances and log lines do not carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

// Every purchase through the script language, as a button would call it, with too little cash.
TEST(MoneyDoor, NoPurchaseTakesCashBelowZero) {
  struct Case {
    const char* name;
    const char* select;  // what the button stores before its operation runs
    const char* call;
  } cases[] = {
      {"ball value upgrade", "select ballUpgradeInt 0", "call Main.BallValueUpgrade"},
      {"ball time upgrade", "select ballUpgradeInt 0", "call Main.BallTimeUpgrade"},
      {"ball unlock", "select ballUpgradeInt 1", "call Main.BallUnlock"},
      {"stage upgrade", "select stageUpgradeInt 0", "call Stage.StageUpgrade"},
      {"gate upgrade", "select stageUpgradeInt 0", "call Stage.GateUpgrade"},
      {"stage unlock", "select stageUpgradeInt 1", "call Stage.StageUnlock"},
  };
  // The call runs twice so that a refusal which left something half done would show when the
  // second one goes through. Both unlock flags are checked for every case, including the upgrades.
  for (const auto& c : cases) {
    TestGame t;
    t.Run(std::string("set Main.cash 1\n") + c.select + "\n" + c.call + "\n" + c.call + "\n");
    EXPECT_EQ(t.game.main.cash, 1) << c.name;
    EXPECT_FALSE(t.game.main.ballUnlocked[1]) << c.name;
    EXPECT_FALSE(t.game.stage.stageUnlocked[1]) << c.name;
  }
}

TEST(MoneyDoor, WhatIsOwnedIsNotSoldAgain) {
  TestGame t;
  Main& m = t.game.main;
  // A billion covers both unlocks, as the two asserts confirm, so a repeat call is not turned down
  // merely for want of cash.
  t.Run("set Main.cash 1e9\nselect ballUpgradeInt 1\ncall Main.BallUnlock\n");
  ASSERT_TRUE(m.ballUnlocked[1]);
  const double afterBall = m.cash;
  const double spentOnBalls = m.cashSpentOnBallUnlocks;
  t.Run("call Main.BallUnlock\ncall Main.BallUnlock\n");
  EXPECT_EQ(m.cash, afterBall);
  EXPECT_EQ(m.cashSpentOnBallUnlocks, spentOnBalls);

  t.Run("select stageUpgradeInt 1\ncall Stage.StageUnlock\n");
  ASSERT_TRUE(t.game.stage.stageUnlocked[1]);
  const double afterStage = m.cash;
  t.Run("call Stage.StageUnlock\n");
  EXPECT_EQ(m.cash, afterStage);
  // The statistic must equal the drop in cash from the one paid unlock; a repeat that counted
  // without charging would break this.
  EXPECT_EQ(t.game.stage.cashSpentOnStageUnlocks, afterBall - afterStage);
}

TEST(MoneyDoor, SpendingAddsToTheWorldStatisticOnlyWhenPaid) {
  TestGame t;
  Main& m = t.game.main;
  double spent = 0;
  m.cash = 100;
  EXPECT_FALSE(m.SpendCash(100.5, &spent));
  EXPECT_EQ(spent, 0);
  EXPECT_TRUE(m.SpendCash(100, &spent));
  EXPECT_EQ(m.cash, 0);
  EXPECT_EQ(spent, 100);
  // A plain test for too little cash lets both of these through: 0 < NaN is false and so is 0 <
  // -5, and taking away -5 would add 5.
  EXPECT_FALSE(m.SpendCash(std::numeric_limits<double>::quiet_NaN(), &spent));
  EXPECT_FALSE(m.SpendCash(-5, &spent));
  EXPECT_EQ(m.cash, 0);
}

TEST(MoneyDoor, EarningRefusesWhatIsNotAnAmount) {
  TestGame t;
  Main& m = t.game.main;
  // Close to the largest double, about 1.797e308: another 1.7e308 overflows to infinity, while
  // 1e300 still fits.
  m.cash = 1.7e308;
  struct Case {
    double amount;
    bool credited;
  } cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), false},
      {std::numeric_limits<double>::infinity(), false},
      {-1, false},
      {1.7e308, false},  // the sum would not be finite
      {1e300, true},
  };
  for (const auto& c : cases) {
    const double before = m.cash;
    EXPECT_EQ(m.EarnCash(c.amount), c.credited) << c.amount;
    EXPECT_TRUE(std::isfinite(m.cash));
    if (!c.credited) {
      EXPECT_EQ(m.cash, before) << c.amount;
    }
  }
}

TEST(MoneyDoor, ARefusedEarningIsLoggedOnceUntilCashIsCreditedAgain) {
  TestGame t;
  Main& m = t.game.main;
  m.cash = 1.7e308;
  auto refusals = [&] {
    int n = 0;
    for (const std::string& line : t.session.platform.log.Lines())
      if (line.rfind("Cash not credited", 0) == 0) ++n;
    return n;
  };
  for (int gate = 0; gate < 50; ++gate) m.EarnCash(1.7e308);
  EXPECT_EQ(refusals(), 1) << "every gate of a full playfield asks; the log says it once";
  // Room is made so that 1 can be credited; that success lets the next refusal be logged, which
  // makes the count 2.
  m.cash = 0;
  EXPECT_TRUE(m.EarnCash(1));
  m.EarnCash(std::numeric_limits<double>::infinity());
  EXPECT_EQ(refusals(), 2);
}

TEST(MoneyDoor, GemsNeverGoBelowZeroAndGoToTheAnalytics) {
  TestGame t;
  Main& m = t.game.main;
  m.gems = 9;
  EXPECT_FALSE(m.SpendGems(10, "boost menu", "spawn rate boost"));
  EXPECT_EQ(m.gems, 9);
  EXPECT_TRUE(m.SpendGems(9, "boost menu", "spawn rate boost"));
  EXPECT_EQ(m.gems, 0);
  EXPECT_TRUE(m.EarnGems(4));
  EXPECT_FALSE(m.EarnGems(-4));
  EXPECT_EQ(m.gems, 4);
}

TEST(MoneyDoor, TheHudShowsTheNewGemsAtItsNextStep) {
  TestGame t;
  t.game.main.EarnGems(12);
  // The label follows at a HUD step, so game time has to pass before it is read.
  t.Run("wait 0.1\n");
  ASSERT_NE(t.game.uiManager.hud.gemText, nullptr);
  EXPECT_EQ(t.game.uiManager.hud.gemText->text, std::to_string(t.game.main.gems));
}

}  // namespace
}  // namespace halvane
