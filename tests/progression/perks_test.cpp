/*
 * Checks how perk picks become benefits and how the world's value becomes perk rewards. A pick
 * count goes through PerkEffectAt to a value and a text, and CalculatePerkBenefits carries
 * perkCount into the benefits and the requirement ladder. CheckPerkTier climbs that ladder by
 * valueEverything and makes rewards available, and GeneratePerkChoices offers kinds still below
 * their limit. A test that changes perkCount must recalculate before it reads the ladder.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

// For the shrinking kinds the value is what remains and the text is what is taken off: kind 5 at
// three picks gives 0.4 and "- 60%".
TEST(PerkKinds, BenefitAndTextByPickCount) {
  struct Case {
    int kind, count;
    float value;
    const char* text;  // nullptr: the text is left as it was
  } cases[] = {
      {0, 0, 1.0f, "x 1.00"},   {0, 1, 1.2f, "x 1.20"},   {0, 37, 8.4f, "x 8.40"},
      {1, 4, 2.0f, "x 2.00"},   {2, 0, 1.0f, nullptr},    {2, 1, 0.8f, "- 20%"},
      {5, 3, 0.4f, "- 60%"},    {5, 4, 0.2f, "- 80%"},    {6, 2, 1.3f, "x 1.30"},
      {7, 0, 0.0f, "+ 0%"},     {7, 10, 20.0f, "+ 20%"},  {8, 3, 2.5f, "x 2.5"},
      {9, 1, 0.8f, "20%"},      {9, 3, 0.4f, "60%"},      {10, 1, 1.2f, "x 1.20"},
      {11, 0, 0.0f, nullptr},   {11, 1, 5.0f, "+ 5%"},    {11, 6, 30.0f, "+ 30%"},
  };
  for (const auto& c : cases) {
    PerkEffect e = Perks::PerkEffectAt(c.kind, c.count);
    ASSERT_TRUE(e.value) << c.kind << " x" << c.count;
    EXPECT_FLOAT_EQ(*e.value, c.value) << c.kind << " x" << c.count;
    if (c.text) EXPECT_EQ(e.text.value_or("(none)"), c.text) << c.kind << " x" << c.count;
    else EXPECT_FALSE(e.text) << c.kind << " x" << c.count;
  }
}

TEST(PerkKinds, CountsPastATableChangeNothing) {
  // Kind 9 loses 0.2 a pick (0.8 at one, 0.4 at three), so a fifth pick would reach 0; an empty
  // effect is expected instead. Kind 11 stops at six picks, and -1 tests the lower end.
  for (auto [kind, count] : {std::pair{2, 5}, {9, 5}, {11, 7}, {3, -1}}) {
    PerkEffect e = Perks::PerkEffectAt(kind, count);
    EXPECT_FALSE(e.value) << kind << " x" << count;
    EXPECT_FALSE(e.text) << kind << " x" << count;
  }
}

TEST(PerkBenefits, ANewWorldHasNeutralBenefits) {
  TestGame t;
  const Perks& p = t.game.perks;
  EXPECT_EQ(p.perksCoded, 12);
  EXPECT_EQ(p.perkMaxPickCount[11], 6);
  EXPECT_EQ(p.perkBenefitBaseString[9], "20%");
  // Kinds 7 and 11 are left out because they add, so their neutral value is 0 where a multiplier's
  // is 1.
  for (int k : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10}) EXPECT_EQ(p.perkBenefit[k], 1.0f) << k;
  EXPECT_EQ(p.perkBenefit[7], 0.0f);
  EXPECT_EQ(p.perkBenefit[11], 0.0f);
}

TEST(PerkRequirements, LadderAndPerkNine) {
  TestGame t;
  Perks& p = t.game.perks;
  EXPECT_EQ(p.currentPerkRequirement[0], 1e3);
  EXPECT_EQ(p.previousPerkRequirement[0], 0.0);
  EXPECT_DOUBLE_EQ(p.currentPerkRequirement[7], 1e17);
  EXPECT_DOUBLE_EQ(p.currentPerkRequirement[8], 1e20);
  EXPECT_DOUBLE_EQ(p.currentPerkRequirement[29], 1e83);
  EXPECT_DOUBLE_EQ(p.currentPerkRequirement[30], 1e87);
  EXPECT_DOUBLE_EQ(p.currentPerkRequirement[49], 1e163);
  EXPECT_EQ(p.previousPerkRequirement[8], p.currentPerkRequirement[7]);

  p.perkCount[9] = 1;
  p.CalculatePerkBenefits();
  // The factor is the float 0.8f widened to double, 0.800000011920929, so 1e3 becomes this number
  // and a plain 800 would not match.
  EXPECT_DOUBLE_EQ(p.currentPerkRequirement[0], 800.000011920929);
  EXPECT_DOUBLE_EQ(p.previousPerkRequirement[1], 800.000011920929);
}

TEST(PerkTier, ClimbsEveryRungPassedUpToFifty) {
  // A value equal to a requirement passes it, as 1000 does. 1e300 is far beyond the last
  // requirement, 1e163, and still stops at 50. One call climbs all the rungs passed and makes one
  // reward available for each.
  struct Case {
    double worldValue;
    int tier;
  } cases[] = {{999, 0}, {1000, 1}, {1e9, 4}, {1e300, 50}};
  for (const auto& c : cases) {
    TestGame t;
    Perks& p = t.game.perks;
    t.game.prestige.valueEverything = c.worldValue;
    p.CheckPerkTier();
    EXPECT_EQ(p.perkTier, c.tier) << c.worldValue;
    EXPECT_EQ(p.perkRewardsAvailable, c.tier) << c.worldValue;
  }
}

TEST(PerkTier, TheRoutineChecksEveryHalfSecond) {
  TestGame t;
  t.game.main.cash = 2e5;  // past rungs 0 and 1
  t.session.Advance(0.6);
  EXPECT_EQ(t.game.perks.perkTier, 2);
}

TEST(PerkChoices, ThreeDifferentKindsBelowTheirLimit) {
  TestGame t;
  Perks& p = t.game.perks;
  // Only kinds 0, 6 and 10 remain open.
  for (int k = 0; k < 12; ++k) p.perkCount[k] = p.perkMaxPickCount[k];
  p.perkCount[0] = p.perkCount[6] = p.perkCount[10] = 0;
  for (int round = 0; round < 20; ++round) {
    p.GeneratePerkChoices();
    std::set<int> offers(p.perksAvailableInt.begin(), p.perksAvailableInt.end());
    // A repeated kind would leave fewer than three members and a kind at its limit would add a
    // foreign one, so this single comparison catches both.
    EXPECT_EQ(offers, (std::set<int>{0, 6, 10}));
  }
}

}  // namespace
}  // namespace halvane
