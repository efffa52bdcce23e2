/*
 * Checks the arithmetic behind a prestige without performing one. Initialization builds the value
 * bounds, lifts the bonus to at least 1 and refreshes the world value. CalculatePrestigeReward
 * then finds the tier with the world's value, reads two neighbouring table entries and moves
 * between them by the ratio, doubling the result. Tiers are chosen by TierOf's own boundaries,
 * which do not match the bounds used for the ratio everywhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

TEST(PrestigeInitialization, RaisesTheBonusToOneAndBuildsTheValueBounds) {
  TestGame t;
  Prestige& p = t.game.prestige;
  for (double before : {0.0, 0.5, 1.0, 2.75}) {
    p.prestigeBonus = before;
    p.Initialization();
    EXPECT_EQ(p.prestigeBonus, before < 1 ? 1.0 : before) << before;
  }
  EXPECT_EQ(p.valueMin[0], 0.0);
  EXPECT_EQ(p.valueMax[0], 1e7);
  EXPECT_DOUBLE_EQ(p.valueMin[59], 1e65);
  EXPECT_DOUBLE_EQ(p.valueMin[60], 1e67);  // not the tier's own start (1e66)
  EXPECT_DOUBLE_EQ(p.valueMax[78], 1e104);
  EXPECT_DOUBLE_EQ(p.valueMin[86], 1e127);
  EXPECT_DOUBLE_EQ(p.valueMax[86], 1e128);
}

// 300 + 200 = 500 replaces the recorded 400. With the cash gone the world is worth 200, and the
// record must stay at 500.
TEST(PrestigeInitialization, RecomputesTheWorldValueAndKeepsTheHighest) {
  TestGame t;
  Prestige& p = t.game.prestige;
  t.game.main.cash = 300;
  t.game.main.cashSpentOnBallValueUpgrades = 200;
  p.highestValueWorld = 400;
  p.Initialization();
  EXPECT_EQ(p.valueEverything, 500.0);
  EXPECT_EQ(p.highestValueWorld, 500.0);
  t.game.main.cash = 0;
  p.Initialization();
  EXPECT_EQ(p.highestValueWorld, 500.0);
}

// A boundary belongs to the tier it opens. The NaN row pins the direction of the comparison:
// comparing NaN with >= or < gives false, so a climb written as value >= boundary would leave it
// at tier 0 instead of 86.
TEST(PrestigeTier, BoundariesOpenTheirTier) {
  struct Case {
    double value;
    int tier;
  } cases[] = {
      {9999999.999, 0},
      {1e7, 1},
      {99999997951.0, 4},  // 1e11 is the single-precision boundary 99999997952
      {99999997952.0, 5},
      {1e29, 22},          // 1e29 as a double lies below the boundary 1.0000000150474662e29
      {1.0000000150474662e29, 23},
      {1e65, 59},
      {1e66, 60},
      {1e67, 60},
      {1e99, 76},
      {1e100, 77},
      {1e126, 85},
      {1e127, 86},
      {std::numeric_limits<double>::infinity(), 86},
      {std::numeric_limits<double>::quiet_NaN(), 86},
  };
  for (const auto& c : cases) EXPECT_EQ(Prestige::TierOf(c.value), c.tier) << c.value;
}

// In the second row the ratio is (5e7 - 1e7) / 1e8 = 0.4, so the reward is 2 * (0.18 + 0.4 *
// 0.1344) = 0.46752. Having one prestige already lowers both table entries by 0.06.
TEST(PrestigeReward, FollowsTheTierTableAndTheRatio) {
  struct Case {
    int prestigeCount;
    double worldValue;
    double base, nextBase;  // the tier's table entries
    double reward;
  } cases[] = {
      {0, 1e7, 0.24000000208616257, 0.37440000799894335, 0.48000000417232513},
      {1, 5e7, 0.18000000342726707, 0.31440000934004786, 0.46752001158475875},
  };
  for (const auto& c : cases) {
    TestGame t;
    t.game.main.cash = c.worldValue;
    t.game.prestige.prestigeCount = c.prestigeCount;
    t.game.prestige.CalculatePrestigeReward();
    const Prestige& p = t.game.prestige;
    EXPECT_EQ(p.prestigeTier, 1);
    EXPECT_DOUBLE_EQ(p.prestigeTierValueBase[1], c.base);
    EXPECT_DOUBLE_EQ(p.prestigeTierValueBase[2], c.nextBase);
    EXPECT_DOUBLE_EQ(p.prestigeReward, c.reward);
  }
}

TEST(PrestigeReward, EdgesOfTheLadder) {
  TestGame t;
  Prestige& p = t.game.prestige;
  t.game.main.cash = 9999999;
  // A leftover reward is planted so that a world below the first tier must actively write 0, not
  // just leave the field alone.
  p.prestigeReward = 5;
  p.CalculatePrestigeReward();
  EXPECT_EQ(p.prestigeReward, 0.0);

  // Past the last tier there is no next step: the reward is twice the base.
  t.game.main.cash = 1e130;
  p.CalculatePrestigeReward();
  EXPECT_EQ(p.prestigeTier, 86);
  EXPECT_EQ(p.prestigePointsDifference, 0.0);
  EXPECT_DOUBLE_EQ(p.prestigeReward, 2 * p.prestigeTierValueBase[86]);

  // Between 1e66 and 1e67 the value sits below valueMin[60], so the reward falls under the base.
  t.game.main.cash = 5e66;
  p.CalculatePrestigeReward();
  EXPECT_EQ(p.prestigeTier, 60);
  EXPECT_LT(p.partialRatio, 0);
  EXPECT_LT(p.prestigeReward, 2 * p.prestigeTierValueBase[60]);
}

TEST(PrestigeReward, PerkSixScalesTheTable) {
  TestGame t;
  t.game.perks.perkCount[6] = 2;
  // Needed before the reward, as it turns the pick count into the benefit that scales the table.
  // Two picks give 1.3f, and the widened float is not exactly 1.3.
  t.game.perks.CalculatePerkBenefits();
  t.game.main.cash = 1e7;
  t.game.prestige.CalculatePrestigeReward();
  EXPECT_DOUBLE_EQ(t.game.prestige.prestigeReward, 0.48000000417232513 * static_cast<double>(1.3f));
}

}  // namespace
}  // namespace halvane
