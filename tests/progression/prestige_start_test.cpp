// A prestige as the game runs it: the reward across the tiers, the world reset, the bonus, the double.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "persistence/save_file.h"
#include "progression/kinds.h"
#include "support/test_game.h"

namespace halvane {
namespace {

using test::MakeTempDir;
using test::TestGame;

// Counts exact name matches among the events sent so far, so a test can tell an event sent once
// from one sent twice.
int Sent(TestGame& t, const std::string& name) {
  int n = 0;
  for (const AnalyticsRecord& r : t.session.platform.analytics.Sent()) n += r.name == name ? 1 : 0;
  return n;
}

// A positive reward is compared as a number; a negative one is a marker that picks the formula
// checked below. At 1e7 the value is at the very start of tier 1, so the reward is just twice that
// tier's base, 2 * 0.24.
TEST(PrestigeRewardTable, AcrossTheTiers) {
  constexpr double kMax = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    double cash, spent;  // the world value is their sum
    int tier;
    double reward;  // < 0: compared with `like` below
  } cases[] = {
      {"first tier, at its start", 1e7, 0, 1, 0.48000000417232513},
      {"just below a boundary", 99999999, 0, 1, -1},
      {"at that boundary", 1e8, 0, 2, -2},
      {"the last tier", 1e130, 0, 86, -86},
      {"a sum past the largest double", kMax, kMax, 86, -86},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    t.game.main.cash = c.cash;
    t.game.main.cashSpentOnBallValueUpgrades = c.spent;
    Prestige& p = t.game.prestige;
    p.CalculatePrestigeReward();
    EXPECT_EQ(p.prestigeTier, c.tier);
    // In the last row the two largest doubles add up to infinity, so the sum has to be brought
    // back to a finite value before the reward is worked out from it.
    ASSERT_TRUE(std::isfinite(p.valueEverything));
    ASSERT_TRUE(std::isfinite(p.prestigeReward));
    const auto& base = p.prestigeTierValueBase;
    if (c.reward > 0) {
      EXPECT_DOUBLE_EQ(p.prestigeReward, c.reward);
    }
    if (c.reward == -1) {
      // About 0.9 of the step above the tier's base, still under the next base.
      EXPECT_NEAR(p.prestigeReward, 2 * (base[1] + 0.9 * (base[2] - base[1])), 1e-6);
      // The share is (99999999 - 1e7) / 1e8 = 0.89999999, because it is divided by the tier's
      // upper bound and not by its width. It therefore stays near 0.9 at the top of the tier, and
      // the reward jumps when the next tier opens.
      EXPECT_LT(p.prestigeReward, 2 * base[2]);
    }
    if (c.reward == -2) {
      EXPECT_DOUBLE_EQ(p.prestigeReward, 2 * base[2]);
    }
    if (c.reward == -86) {
      EXPECT_DOUBLE_EQ(p.prestigeReward, 2 * base[86]);
    }
  }
}

TEST(PrestigeStart, ResetsTheWorldAndRaisesTheBonusForEveryBall) {
  TestGame t;
  Main& m = t.game.main;
  Prestige& p = t.game.prestige;
  // Starting from 1 makes the prestige below the second, which the event name "Prestige count 2"
  // depends on.
  p.prestigeCount = 1;
  m.cash = 5e7;
  t.game.intSelect.ballUpgradeInt = 1;
  m.BallUnlock();
  // With no picks of this perk before the reset and none after it, the two ball values compared
  // below differ by the prestige bonus alone.
  t.game.perks.perkCount[kPerkBallValue] = 0;
  t.session.Advance(1);  // the perk ladder passes its rungs
  ASSERT_GT(t.game.perks.perkTier, 0);
  // Recomputed by hand so that valueBefore surely reflects the state just set up, not a value left
  // from earlier.
  m.BallValueCalc();
  const double valueBefore = m.ballValue[0];
  const double bonusBefore = p.prestigeBonus;
  p.CalculatePrestigeReward();
  // The reward has to be copied here, since PrestigeStart sets prestigeReward to 0 once it has
  // been added to the bonus.
  const double reward = p.prestigeReward;
  ASSERT_GT(reward, 0);

  p.PrestigeStart();
  EXPECT_TRUE(t.Logged("Prestige Initiated"));
  EXPECT_EQ(p.prestigeCount, 2);
  EXPECT_DOUBLE_EQ(p.prestigeBonus, bonusBefore + reward);
  EXPECT_EQ(m.cash, 0);
  EXPECT_FALSE(m.ballUnlocked[1]);
  EXPECT_TRUE(m.ballUnlocked[0]);
  EXPECT_EQ(t.game.perks.perkTier, 0);
  EXPECT_EQ(t.game.perks.perkRewardsAvailable, 0);
  EXPECT_FALSE(t.game.saveLoad.loadingBool);
  // BallValueCalc is not called after the prestige, so PrestigeStart itself must leave the ball
  // values up to date. They scale with the bonus, hence the old value times new bonus over old
  // bonus, within a relative 1e-9.
  EXPECT_NEAR(m.ballValue[0], valueBefore * (bonusBefore + reward) / bonusBefore, 1e-9 * valueBefore);
  EXPECT_EQ(p.prestigeReward, 0) << "the old world's reward is spent";
  EXPECT_EQ(Sent(t, "Prestige count 2"), 1);

  // Started again before anything recomputes the reward: the count moves, the bonus does not.
  const double bonusAfter = p.prestigeBonus;
  p.PrestigeStart();
  EXPECT_EQ(p.prestigeBonus, bonusAfter);
}

// Here the overflow comes from cash plus stage spending. Both terms are finite, but their sum is
// not, and an infinite bonus would spread into the ball values.
TEST(PrestigeStart, ANonFiniteWorldNeverReachesTheBonus) {
  TestGame t;
  Main& m = t.game.main;
  m.cash = std::numeric_limits<double>::max();
  t.game.stage.cashSpentOnStageUpgrades = std::numeric_limits<double>::max();
  Prestige& p = t.game.prestige;
  p.CalculatePrestigeReward();
  p.PrestigeStart();
  EXPECT_TRUE(std::isfinite(p.prestigeBonus));
  // The bonus must still have grown from its starting 1: dropping the reward altogether would also
  // keep it finite, but would fail here.
  EXPECT_GT(p.prestigeBonus, 1);
  EXPECT_TRUE(std::isfinite(p.highestValueWorld));
  m.BallValueCalc();
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(std::isfinite(m.ballValue[i])) << i;
}

// The price is 50 gems, so 61 leave 11. The reward is read before the start, as in the single
// prestige.
TEST(DoublePrestige, AddsTheRewardTwiceForFiftyGems) {
  TestGame t;
  Main& m = t.game.main;
  Prestige& p = t.game.prestige;
  m.cash = 3e9;
  m.EarnGems(61);
  p.CalculatePrestigeReward();
  const double reward = p.prestigeReward, before = p.prestigeBonus;
  p.DoublePrestigeStart();
  EXPECT_EQ(p.prestigeBonus, before + 2 * reward);
  EXPECT_EQ(m.gems, 11);
  EXPECT_FALSE(p.doublePrestigeBool);
  EXPECT_EQ(Sent(t, "Double Prestige"), 1);
  bool paid = false;
  // Filtering on -50 passes over other gem transactions. The name is tested first because at()
  // throws when a key is absent, and && stops before reading the parameters of other events.
  for (const AnalyticsRecord& r : t.session.platform.analytics.Sent())
    if (r.name == "economy_transactions" && std::get<int>(r.params.at("hard_currency_change")) == -50)
      paid = std::get<std::string>(r.params.at("context_of_offer")) == "prestige menu" &&
             std::get<std::string>(r.params.at("type")) == "double prestige bonus";
  EXPECT_TRUE(paid);
}

// 49 gems are one short of the price. A refusal must leave the count, bonus, gems and cash as they
// were and send no event, so the check has to come before the reset.
TEST(DoublePrestige, RefusedWithoutTheGems) {
  TestGame t;
  Main& m = t.game.main;
  Prestige& p = t.game.prestige;
  m.cash = 3e9;
  m.EarnGems(49);
  p.CalculatePrestigeReward();
  p.DoublePrestigeStart();
  EXPECT_EQ(p.prestigeCount, 0);
  EXPECT_EQ(p.prestigeBonus, 1);
  EXPECT_EQ(m.gems, 49);
  EXPECT_EQ(m.cash, 3e9);
  EXPECT_EQ(Sent(t, "Double Prestige"), 0);
}

// The card must be off as soon as PrestigeStart returns and on again after 1.1 seconds of game
// time, so the restart depends on the session being advanced.
TEST(PrestigeStart, PassiveIncomeRestartsAfterASecond) {
  TestGame t;
  Cards& c = t.game.cards;
  c.cardActive[kCardPassiveIncome] = true;
  t.game.main.cash = 2e7;
  t.game.prestige.CalculatePrestigeReward();
  t.game.prestige.PrestigeStart();
  EXPECT_FALSE(c.cardActive[kCardPassiveIncome]);
  t.session.Advance(1.1);
  EXPECT_TRUE(c.cardActive[kCardPassiveIncome]);
}

// Values in range must come back exactly. On load a negative count becomes 0, a NaN or infinite
// bonus becomes 1, and an infinite highest value becomes the largest double.
TEST(PrestigeSaved, RoundTripAndRangesOnLoad) {
  struct Case {
    const char* name;
    int count;
    double bonus, highest;
    int countLoaded;
    double bonusLoaded, highestLoaded;
  } cases[] = {
      {"in range", 4, 2.75, 3e12, 4, 2.75, 3e12},
      {"a NaN bonus and a negative count", -3, std::nan(""), 5, 0, 1, 5},
      {"an infinite bonus and highest value", 1, std::numeric_limits<double>::infinity(),
       std::numeric_limits<double>::infinity(), 1, 1, std::numeric_limits<double>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = MakeTempDir();
    {
      TestGame first(dir);
      // The save must outlive this scope, since the second game loads it from the same folder.
      first.owned = false;
      Prestige& p = first.game.prestige;
      p.prestigeCount = c.count;
      p.prestigeBonus = c.bonus;
      p.highestValueWorld = c.highest;
      first.game.saveLoad.Save();
      ASSERT_TRUE(first.game.saveLoad.saveSuccessfullBool);
    }
    TestGame second(dir);
    const Prestige& p = second.game.prestige;
    EXPECT_EQ(p.prestigeCount, c.countLoaded);
    EXPECT_EQ(p.prestigeBonus, c.bonusLoaded);
    EXPECT_EQ(p.highestValueWorld, c.highestLoaded);
    // NaN compares unequal to everything, so the NaN row counts as clamped without a special case.
    // The highest value is left out of this test because the one row that changes it also changes
    // the bonus.
    const bool clamped = c.countLoaded != c.count || c.bonusLoaded != c.bonus;
    EXPECT_EQ(second.LoggedPart("Saved prestige"), clamped);
  }
}

}  // namespace
}  // namespace halvane
