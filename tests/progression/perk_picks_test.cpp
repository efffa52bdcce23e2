// Perk picks as a world earns them: rungs passed, picks taken, their effects, the reset and the save.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "progression/kinds.h"
#include "support/test_game.h"

namespace halvane {
namespace {

using test::MakeTempDir;
using test::TestGame;

// The argument is a position among the three offers, 0 to 2, and not a kind of perk. PerkSelect
// has to come first, because NewPerkPick takes whatever is selected.
void Pick(Game& g, int offer) {
  g.intSelect.PerkSelect(offer);
  g.perks.NewPerkPick();
}

TEST(PerkLadder, AJumpOverSeveralRungsGivesAPickForEach) {
  TestGame t;
  Perks& p = t.game.perks;
  t.game.main.cash = 1e9;  // from nothing past rungs 0 to 3 at once
  t.session.Advance(0.6);
  EXPECT_EQ(p.perkTier, 4);
  EXPECT_EQ(p.perkRewardsAvailable, 4);
  int taken = 0;
  for (int i = 0; i < 4; ++i) {
    // Copied, because a pick can replace the offers while the old ones are still needed below.
    const std::array<int, 3> offered = p.perksAvailableInt;
    EXPECT_EQ(std::set<int>(offered.begin(), offered.end()).size(), 3u) << "three different kinds";
    // Goes through the positions 0, 1, 2 and 0, so each of the three offers is taken at least
    // once.
    const int kind = offered[i % 3];
    const int before = p.perkCount[kind];
    Pick(t.game, i % 3);
    EXPECT_EQ(p.perkCount[kind], before + 1);
    ++taken;
    EXPECT_EQ(p.perkRewardsAvailable, 4 - taken);
  }
  int total = 0;
  for (int k = 0; k < 12; ++k) total += p.perkCount[k];
  EXPECT_EQ(total, 4);
  // With no picks left the call must change nothing, and the unchanged total of 4 proves it.
  Pick(t.game, 0);  // nothing left to take
  total = 0;
  for (int k = 0; k < 12; ++k) total += p.perkCount[k];
  EXPECT_EQ(total, 4);
  // The cash still lies above the four rungs, so another check could pay for them again if the
  // tier did not remember them.
  t.session.Advance(0.6);
  EXPECT_EQ(p.perkTier, 4) << "no rung passed twice";
}

TEST(PerkPick, ItsEffectReachesTheFormulasAndAPrestigeClearsIt) {
  struct Case {
    int kind;
    const char* what;
  } cases[] = {{kPerkBallValue, "ball value"}, {kPerkGateMultiplier, "gate multiplier"},
               {kPerkRequirement, "perk rung"}, {kPerkValueUpgradePrice, "value upgrade price"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame t;
    Main& m = t.game.main;
    Perks& p = t.game.perks;
    // Recalculates before reading, since the costs and values do not follow a new perk by
    // themselves. The cast gives every branch the same return type, which the lambda needs.
    auto figure = [&] {
      m.BallValueCalc();
      m.BallValueUpgradeCostCalc();
      switch (c.kind) {
        case kPerkBallValue: return m.ballValue[0];
        case kPerkGateMultiplier: return static_cast<double>(t.game.stage.gateMultiplier[0][0]);
        case kPerkRequirement: return p.currentPerkRequirement[0];
        default: return m.ballValueUpgradeCost[0];
      }
    };
    const double before = figure();
    // Picks never exceed the rungs passed, so the tier is raised along with them.
    p.perkRewardsAvailable = p.perkTier = 1;
    // The kind under test is placed first among the offers. The remainder of 12 keeps the other
    // two in range and different from it.
    p.perksAvailableInt = {c.kind, (c.kind + 1) % 12, (c.kind + 2) % 12};
    Pick(t.game, 0);
    const double factor = figure() / before;
    EXPECT_NEAR(factor, p.perkBenefit[c.kind], 1e-6);
    // Without this, a benefit of exactly 1 would pass the line above although the perk did
    // nothing.
    EXPECT_NE(factor, 1.0);

    m.cash = 2e7;
    // The reward is worked out from the cash before the prestige starts.
    t.game.prestige.CalculatePrestigeReward();
    t.game.prestige.PrestigeStart();
    EXPECT_EQ(p.perkCount[c.kind], 0);
    // The perk is gone from every figure. The ball value alone does not return to its old number,
    // because the bonus just earned multiplies it.
    EXPECT_DOUBLE_EQ(figure(), c.kind == kPerkBallValue ? before * t.game.prestige.prestigeBonus : before);
  }
}

TEST(PerkChoices, TheDrawEndsWhenFewerThanThreeKindsAreOpen) {
  TestGame t;
  Perks& p = t.game.perks;
  // With every kind at its limit and two reopened, three different offers cannot be found, so a
  // draw that kept trying would not end.
  for (int k = 0; k < 12; ++k) p.perkCount[k] = p.perkMaxPickCount[k];
  p.perkCount[0] = 0;
  p.perkCount[1] = 0;
  p.perksAvailableInt = {0, 1, 2};
  p.GeneratePerkChoices();  // returns instead of drawing for ever
  // The earlier offers stay as they were, even though kind 2 is already at its limit.
  EXPECT_EQ(p.perksAvailableInt, (std::array<int, 3>{0, 1, 2}));
}

TEST(PerkSaved, RoundTripAndRangesOnLoad) {
  // The first values are saved and the Loaded ones expected back. A count of 9 comes down to the
  // kind's limit of 3, a tier of 80 to the top rung 50, and 9 picks to the 3 rungs passed. One bad
  // offer replaces all three.
  struct Case {
    const char* name;
    int kind, count, tier, picks;
    std::array<int, 3> offers;
    int countLoaded, tierLoaded, picksLoaded;
    bool offersKept;
  } cases[] = {
      {"in range", 2, 3, 7, 2, {4, 0, 11}, 3, 7, 2, true},
      {"a count past the kind's limit", 2, 9, 7, 2, {4, 0, 11}, 3, 7, 2, true},
      {"a negative count", 0, -4, 7, 2, {4, 0, 11}, 0, 7, 2, true},
      {"a count on a kind that is not coded", 15, 5, 7, 2, {4, 0, 11}, 0, 7, 2, true},
      {"a tier past the top and negative picks", 1, 1, 80, -3, {4, 0, 11}, 1, 50, 0, true},
      {"more picks than rungs", 1, 1, 3, 9, {4, 0, 11}, 1, 3, 3, true},
      {"an unknown kind on offer", 1, 1, 3, 1, {4, 27, 11}, 1, 3, 1, false},
      {"one kind offered twice", 1, 1, 3, 1, {4, 4, 11}, 1, 3, 1, false},
      {"a kind offered past its limit", 2, 3, 3, 1, {2, 0, 11}, 3, 3, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = MakeTempDir();
    {
      TestGame first(dir);
      first.owned = false;
      Perks& p = first.game.perks;
      p.perkCount[c.kind] = c.count;
      p.perkTier = c.tier;
      p.perkRewardsAvailable = c.picks;
      p.perksAvailableInt = c.offers;
      first.game.saveLoad.Save();
      // If the save had failed, the second game would start fresh and its values would say nothing
      // about loading.
      ASSERT_TRUE(first.game.saveLoad.saveSuccessfullBool);
    }
    TestGame second(dir);
    const Perks& p = second.game.perks;
    EXPECT_EQ(p.perkCount[c.kind], c.countLoaded);
    EXPECT_EQ(p.perkTier, c.tierLoaded);
    EXPECT_EQ(p.perkRewardsAvailable, c.picksLoaded);
    if (c.offersKept) {
      EXPECT_EQ(p.perksAvailableInt, c.offers);
    } else {
      // A set drops duplicates, so a size of 3 proves the new offers differ. The draw is random,
      // so only the rules are checked: a known kind that is still below its limit.
      std::set<int> kinds(p.perksAvailableInt.begin(), p.perksAvailableInt.end());
      EXPECT_EQ(kinds.size(), 3u);
      for (int k : kinds) EXPECT_TRUE(k >= 0 && k < 12 && p.perkCount[k] < p.perkMaxPickCount[k]) << k;
    }
    // Worked out from the table: if any value comes back changed, the log must say so, and a save
    // in range must load without such a line.
    const bool clamped = c.countLoaded != c.count || c.tierLoaded != c.tier || c.picksLoaded != c.picks || !c.offersKept;
    EXPECT_EQ(second.LoggedPart("Saved perk"), clamped);
  }
}

}  // namespace
}  // namespace halvane
