/*
 * Checks the numbers behind the balls: what each type is worth, how often it spawns, and what
 * levels, unlocks and ball prestiges cost. Most tests write levels, counts or boosts straight into
 * a fresh game, call the matching calculation and compare the result with the formula written out.
 * The results are stored in Main, so a changed input shows only after its calculation has run
 * again. The purchase tests also choose a type through intSelect.ballUpgradeInt and then follow
 * the cash and the running totals.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

TEST(BallCatalogue, ConstantsAreTheWidenedSinglePrecisionValues) {
  TestGame t;
  const Main& m = t.game.main;
  // 2.5e10 has no exact single-precision form; the nearest one is 24999999488, and widening it to
  // double keeps that error. Writing the round number here would fail the exact comparison.
  EXPECT_EQ(m.ballBaseValueUpgradeCost[5], 24999999488.0);
  EXPECT_EQ(m.ballBaseTimeUpgradeCost[5], 2 * 24999999488.0);
  EXPECT_EQ(m.ballUnlockPrice[5], 49999998976.0);
  EXPECT_EQ(m.ballBaseValue[7], 15000000512.0);
  EXPECT_EQ(m.ballBaseValueUpgradeCost[11], 3.999999916085907e34);
  EXPECT_EQ(m.ballUnlockPrice[11], 7.999999832171814e34);
  EXPECT_EQ(m.ballBaseTime[11], 20.0f);
  EXPECT_EQ(m.ballUnlockPrice[12], 0.0);  // entries past the twelve types belong to no type
}

TEST(BallCatalogue, ANewGameUnlocksOnlyTypeZero) {
  TestGame t;
  const Main& m = t.game.main;
  EXPECT_TRUE(m.ballUnlocked[0]);
  for (int i = 1; i < kTypeSlots; ++i) EXPECT_FALSE(m.ballUnlocked[i]) << i;
  EXPECT_EQ(m.maxBallsOnScreen, 1200);
  EXPECT_EQ(m.ballBaseValue[0], 2.0);
  // The ball value boost is always on, so a new game's first ball is worth 2 x 10 x 1.5.
  EXPECT_TRUE(t.game.boosts.boostActive[0]);
  EXPECT_DOUBLE_EQ(m.ballValue[0], 30.0);
}

TEST(BallValue, GrowsByLevelPrestigeAndBadges) {
  // With the boost off a ball starts at 2 x 10 = 20. Each ball prestige multiplies by 20 and each
  // badge adds 0.2 to a shared factor, so three badges give 20 x 1.6 = 32. The last row combines
  // them all: 20 x 2.5 x 10 x 2 x 1.34^5 x 1.4, about 6049.
  struct Case {
    int level, ballPrestige, badges;
    double prestigeBonus;
    double expected;
  } cases[] = {
      {0, 0, 0, 1, 20},
      {1, 0, 0, 1, 20 * 1.34},
      {10, 0, 0, 1, 20 * std::pow(1.34, 10)},
      {0, 1, 0, 1, 20 * 20},
      {0, 2, 0, 1, 20 * 400},
      {0, 0, 3, 1, 20 * (3 * 0.2 + 1)},
      {5, 1, 2, 2.5, 20.0 * (2.5 * 10 * (2 * std::pow(1.34, 5)) * (2 * 0.2 + 1))},
  };
  for (const auto& c : cases) {
    TestGame t;
    Main& m = t.game.main;
    // The value boost is on in a new game and would put a factor of 1.5 into every row.
    t.game.boosts.boostActive[0] = false;
    m.ballValueLevel[0] = c.level;
    m.ballPrestigeInt[0] = c.ballPrestige;
    t.game.challenge.resourceBadges[0] = c.badges;
    t.game.prestige.prestigeBonus = c.prestigeBonus;
    m.BallValueCalc();
    // The tolerance grows with the value, because multiplying in another order can change the last
    // digits of a double.
    EXPECT_NEAR(m.ballValue[0], c.expected, std::abs(c.expected) * 1e-14) << "level " << c.level;
  }
}

TEST(BallValue, ValueBoostAndPerkMultiply) {
  TestGame t;
  t.game.perks.perkCount[0] = 1;
  t.game.perks.perkBenefit[0] = 1.25f;
  t.game.main.BallValueCalc();
  // The perk multiplies on top of the boost: 20 x 1.5 x 1.25 = 37.5.
  EXPECT_DOUBLE_EQ(t.game.main.ballValue[0], 2 * 10 * 1.5 * 1.25);
}

TEST(SpawnInterval, ShortIntervalsAreStretchedThenFloored) {
  // From 0.5 s up the interval stays as it is; 0.4 and 0.3 grow by 2 %, 0.25 and 0.2 by 5 %. The
  // floor comes last: 0.1 x 1.05 = 0.105 is raised to 0.2.
  struct Case {
    float rawTime;
    float expected;
  } cases[] = {{3.0f, 3.0f}, {0.5f, 0.5f}, {0.4f, 0.4f * 1.02f}, {0.3f, 0.3f * 1.02f},
               {0.25f, 0.25f * 1.05f}, {0.2f, 0.2f * 1.05f}, {0.1f, 0.2f}};
  for (const auto& c : cases) {
    TestGame t;
    Main& m = t.game.main;
    m.ballBaseTime[3] = c.rawTime;
    m.BallTimeCalc();
    EXPECT_FLOAT_EQ(m.ballTime[3], c.expected) << c.rawTime;
  }
  TestGame t;
  t.game.main.ballBaseTime[3] = 0.3f;
  t.game.main.BallTimeCalc();
  EXPECT_NEAR(t.game.main.ballTime[3], 0.306f, 1e-6);
}

TEST(SpawnInterval, ShrinkPerLevelSwitchesAtTheSecondPrestige) {
  for (int prestigeCount : {0, 1, 2, 5}) {
    TestGame t;
    Main& m = t.game.main;
    t.game.prestige.prestigeCount = prestigeCount;
    m.ballTimeLevel[0] = 10;
    m.BallTimeCalc();
    // These are 0.95 and 0.96 in single precision, widened. Ten levels bring 3 s down to about
    // 1.80 s at first and only to about 1.99 s from the second prestige on, both too long to be
    // stretched.
    double g = prestigeCount <= 1 ? 0.949999988079071 : 0.9599999785423279;
    EXPECT_EQ(m.ballTime[0], static_cast<float>(std::pow(g, 10) * 3.0)) << prestigeCount;
  }
}

TEST(SpawnInterval, ABallPrestigeMultipliesTheIntervalByTwentyAboveTheFloor) {
  TestGame t;
  Main& m = t.game.main;
  m.ballPrestigeInt[0] = 1;
  m.BallTimeCalc();
  EXPECT_FLOAT_EQ(m.ballTime[0], 60.0f);
  m.ballTimeLevel[0] = 200;  // far below the floor even after the factor of 20
  m.BallTimeCalc();
  // 60 x 0.95^200 is about 0.002 s, so the floor decides.
  EXPECT_FLOAT_EQ(m.ballTime[0], 0.2f);
}

TEST(UpgradePrices, SumTheLevelsOnePressBuys) {
  for (int mode : {0, 1, 2}) {
    TestGame t;
    Main& m = t.game.main;
    t.game.main.buyMultiplierBallInt = mode;
    m.ballValueLevel[1] = 3;
    m.ballTimeLevel[1] = 4;
    m.BallValueUpgradeCostCalc();
    m.BallTimeUpgradeCostCalc();
    // The three buy modes stand for 1, 5 and 10 levels a press.
    int k = mode == 0 ? 1 : mode == 1 ? 5 : 10;
    double value = 0, time = 0;
    for (int j = 0; j < k; ++j) {
      // The first level bought is priced at the current level, 3, not at the one it leads to. Five
      // levels cost 50 x (1.7^3 + ... + 1.7^7), about 4632. The long constant is 1.7 in single
      // precision, while 1.75 needs no rounding.
      value += 50 * std::pow(1.7000000476837158, 3 + j) * 1.0;
      time += 100 * std::pow(1.75, 4 + j) * 1.0;
    }
    EXPECT_DOUBLE_EQ(m.ballValueUpgradeCost[1], value) << mode;
    EXPECT_DOUBLE_EQ(m.ballTimeUpgradeCost[1], time) << mode;
  }
}

TEST(UpgradePrices, TimePriceGrowthIs178FromTheSecondPrestige) {
  TestGame t;
  Main& m = t.game.main;
  t.game.prestige.prestigeCount = 2;
  m.ballTimeLevel[0] = 2;
  m.BallTimeUpgradeCostCalc();
  EXPECT_EQ(m.ballTimeUpgradeIncreaseFactor, 1.78f);
  // Two levels up, the price is 10 x 1.78^2, about 31.7.
  EXPECT_DOUBLE_EQ(m.ballTimeUpgradeCost[0], 10 * std::pow(1.7799999713897705, 2));
}

TEST(BallUpgrade, BuyingTenLevelsPaysTheSumAndAddsTen) {
  TestGame t;
  Main& m = t.game.main;
  m.ballValueLevel[0] = 3;
  m.cash = 1e9;
  t.game.main.buyMultiplierBallInt = 2;
  // Mode and count describe the same press of ten levels, so they are set together; the price is
  // then calculated for that press.
  t.game.main.buyMultiplierBall = 10;
  m.BallValueUpgradeCostCalc();
  // Copied before buying, because the price depends on the level and the purchase raises it.
  double price = m.ballValueUpgradeCost[0];
  double expected = 0;
  // Levels 3 to 12 are the ten steps paid for, and they end at level 13.
  for (int level = 3; level <= 12; ++level) expected += 5 * std::pow(1.7000000476837158, level);
  EXPECT_DOUBLE_EQ(price, expected);
  t.game.intSelect.ballUpgradeInt = 0;
  m.BallValueUpgrade();
  EXPECT_EQ(m.ballValueLevel[0], 13);
  EXPECT_DOUBLE_EQ(m.cash, 1e9 - price);
  EXPECT_DOUBLE_EQ(m.cashSpentOnBallValueUpgrades, price);
}

TEST(BallUnlock, FirstUnlockOfTypeOneBringsTheCashBallCloser) {
  TestGame t;
  Main& m = t.game.main;
  m.cash = 1000;
  t.game.intSelect.ballUpgradeInt = 1;
  m.BallUnlock();
  EXPECT_TRUE(m.ballUnlocked[1]);
  EXPECT_DOUBLE_EQ(m.cash, 900);
  EXPECT_DOUBLE_EQ(m.cashSpentOnBallUnlocks, 100);
  EXPECT_EQ(m.bestBallUnlockedEver, 1);
  // A cash ball needs five minutes since the last one, so setting that time four minutes back
  // leaves one minute to wait.
  EXPECT_EQ(m.cashBallLastTime, t.game.Now().AddMinutes(-4));
  EXPECT_TRUE(t.game.routines.Running(m.spawnRoutine[1]));
  const auto& sent = t.session.platform.analytics.Sent();
  // Stops here if nothing was sent, since back() on an empty list is undefined.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().name, "Ball 1 Unlocked");
}

TEST(BallPrestige, OfferedFromLevelFiftyUpToThree) {
  TestGame t;
  Main& m = t.game.main;
  t.game.boosts.boostActive[0] = false;
  m.ballUnlocked[2] = true;
  m.ballValueLevel[2] = 175;
  // Enough for all three prestiges, so only the number on offer can limit them.
  m.cash = 1e300;
  // Opening the offer is the panel update's work: it sets both the number available and the cost
  // from the level, here 175.
  t.game.uiManager.BallUpgradePanelUpdate();
  EXPECT_EQ(m.ballPrestigeAvailableInt[2], 3);
  EXPECT_DOUBLE_EQ(m.ballPrestigeCost[2], 5 * 2500 * std::pow(1.7000000476837158, 175) * 1.0);
  t.game.intSelect.ballUpgradeInt = 2;
  double before = m.ballValue[2];
  m.BallPrestige();
  EXPECT_EQ(m.ballPrestigeInt[2], 1);
  EXPECT_DOUBLE_EQ(t.game.main.prestigePanelPopUpValueBefore, before);
  EXPECT_DOUBLE_EQ(m.ballValue[2], before * 20);
  m.BallPrestige();
  m.BallPrestige();
  EXPECT_EQ(m.ballPrestigeInt[2], 3);
  EXPECT_FALSE(m.ballPrestigeInt[2] < m.ballPrestigeAvailableInt[2]);
  // Levels below 50 and from 200 on keep whatever was offered before.
  m.ballValueLevel[2] = 210;
  t.game.uiManager.BallUpgradePanelUpdate();
  EXPECT_EQ(m.ballPrestigeAvailableInt[2], 3);
}

}  // namespace
}  // namespace halvane
