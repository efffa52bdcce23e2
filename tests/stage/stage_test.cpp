// Stages and gates: the catalogue, prices, buying, multipliers, tints, and how levels reshape the obstacles.
#include <gtest/gtest.h>

#include <cmath>

#include "../playfield/playfield_scene.h"

namespace halvane {
namespace {

using test::PlayfieldScene;

// Gives a reference to the benefit at the card's current level, so tests can write it. A later
// level change would select another entry.
float& Benefit(Cards& c, int card) { return c.cardBenefit[card][c.cardLevel[card]]; }
// Exact comparison is enough, because the tests expect one of the stage's own two gate colours
// unchanged.
bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(Stages, ANewWorldHasOnlyTheFirstStageWithTheCatalogueFigures) {
  PlayfieldScene scene;
  Stage& st = scene.stage;
  // One list serves twice: a stage's unlock price is also the base of its upgrade price.
  const double price[kStages] = {250, 10000, 5000000, 1e9, 1e12, 1e15, 1e18, 1e22, 1e26, 1e31};
  const float gate[kStages][3] = {{1, 1.5f, 1}, {1, 1.5f, 1}, {1.2f, 1, 1.2f}, {1, 1.5f, 1}, {1.5f, 1, 1.5f},
                                  {1.5f, 1, 1.5f}, {1, 1.5f, 1}, {1, 1.5f, 1}, {1, 1.5f, 1}, {1, 1.2f, 1.2f}};
  EXPECT_EQ(st.maxStageUnlocked, 0);
  EXPECT_EQ(st.totalStageLevelsUpgraded, 0);
  for (int s = 0; s < kStages; ++s) {
    EXPECT_EQ(st.stageUnlocked[s], s == 0) << s;
    EXPECT_EQ(st.baseStageUpgradeCost[s], price[s]) << s;
    EXPECT_EQ(st.stageUnlockCost[s], price[s]) << s;
    EXPECT_EQ(st.stageMaxLevel[s], 50);
    for (int g = 0; g < 3; ++g) {
      EXPECT_EQ(st.gateMultiplierBase[s][g], gate[s][g]) << s << "/" << g;
      EXPECT_EQ(st.gateMultiplier[s][g], gate[s][g]) << s << "/" << g;
    }
  }
  // The table has more rows than there are stages; the spare rows stay at zero.
  for (int row = kStages; row < kStageSlots; ++row) EXPECT_EQ(st.gateMultiplier[row][1], 0);
  for (int g = 0; g < 3; ++g) EXPECT_TRUE(SameColor(st.gateSR[g]->color, st.gateColorInactive)) << "balls end at stage 0";
}

TEST(Stages, GateMultipliersWithLevelsCardsAndPerks) {
  PlayfieldScene scene;
  Stage& st = scene.stage;
  Cards& cards = scene.game.cards;
  // Opens stages 0 to 2, which makes stage 2 the highest, the one card 16 acts on.
  scene.Unlock(3);
  // The bonus is added to each gate's base, not multiplied: 1 + 1 = 2 and 1.5 + 1 = 2.5.
  st.gateUpgradeLevel[1] = 25;
  st.CalculateGateMultipliers();
  EXPECT_EQ(st.gateUpgradeBonus[1], 1.0f) << "25 × 0.04 in single precision";
  EXPECT_EQ(st.gateMultiplier[1][0], 2.0f);
  EXPECT_EQ(st.gateMultiplier[1][1], 2.5f);

  cards.cardActive[2] = true;
  Benefit(cards, 2) = 2;
  scene.game.perks.perkBenefit[10] = 1.5f;
  cards.cardActive[16] = true;
  Benefit(cards, 16) = 3;
  st.CalculateGateMultipliers();
  // Card 2 gives 2 and the perk 1.5, so the middle gate is 2 × 1.5 × 2.5 = 7.5. The leading 3 and
  // the final division cancel out.
  EXPECT_EQ(st.gateMultiplier[1][1], 3.0f * 2.5f * 2.0f * 1.5f / 3.0f) << "card 16 only on the highest unlocked stage";
  // Stage 2 gets card 16 as well: 3 × 3 × 1.2 = 10.8. The brackets keep the order of the
  // single-precision products, since the comparison is exact.
  EXPECT_EQ(st.gateMultiplier[2][0], 3.0f * (3.0f * (1.2f + 0))) << "c × (k × (base + bonus))";

  scene.game.intSelect.stageUpgradeInt = 3;
  scene.main.cash = st.stageUnlockCost[3];  // a purchase needs its price in hand
  // The purchase recalculates the multipliers itself. Stage 2 falls back to 3 × 1.2 = 3.6, and
  // stage 3 gets 3 × 3 × 1.5 = 13.5 in the middle.
  st.StageUnlock();
  EXPECT_EQ(st.maxStageUnlocked, 3);
  EXPECT_EQ(st.gateMultiplier[2][0], 3.0f * 1.2f) << "card 16 moved on to the new lowest stage";
  EXPECT_EQ(st.gateMultiplier[3][1], 3.0f * (3.0f * 1.5f));
}

TEST(Stages, UnlockingTheNextStageTurnsAStagesGatesActive) {
  PlayfieldScene scene;
  Stage& st = scene.stage;
  scene.main.cash = 20000;
  scene.game.intSelect.stageUpgradeInt = 1;
  st.StageUnlock();
  EXPECT_EQ(scene.main.cash, 10000);
  EXPECT_EQ(st.cashSpentOnStageUnlocks, 10000);
  EXPECT_TRUE(st.stageUnlocked[1]);
  EXPECT_EQ(scene.main.bestStageUnlockedEver, 1);
  // gateSR is one flat list with three gates per stage, so stage s starts at 3 × s. Stage 0 now
  // passes balls on, while stage 1 has become the end.
  for (int g = 0; g < 3; ++g) {
    EXPECT_TRUE(SameColor(st.gateSR[g]->color, st.gateColorActive));
    EXPECT_TRUE(SameColor(st.gateSR[3 + g]->color, st.gateColorInactive));
  }
  // Entries 27 to 29 belong to stage 9, which has no next stage to turn its gates active.
  scene.Unlock(kStages);
  for (int g = 0; g < 3; ++g) EXPECT_TRUE(SameColor(st.gateSR[27 + g]->color, st.gateColorInactive)) << "the last row ends";
}

TEST(Stages, PricesForEachBuyAmount) {
  PlayfieldScene scene;
  Stage& st = scene.stage;
  // The two levels differ, as do the two perk factors, so a price that used the wrong one would
  // show. Perk 4 scales stage prices and perk 5 gate prices.
  st.stageUpgradeLevel[1] = 2;
  st.gateUpgradeLevel[1] = 3;
  scene.game.perks.perkBenefit[4] = 1;
  scene.game.perks.perkBenefit[5] = 0.5f;
  // The buy setting is an index, not an amount: 0, 1 and 2 stand for 1, 5 and 10 levels.
  struct Case {
    int buyInt, n;
  } cases[] = {{0, 1}, {1, 5}, {2, 10}};
  for (const Case& c : cases) {
    st.buyMultiplierStageInt = c.buyInt;
    st.StageUpgradeCostCalc();
    st.CalculateGateUpgradeCost();
    double stage = 0, gate = 0;
    // A bulk price is the sum of the single levels, each 2.5 times the one before. For one level
    // the stage costs 10000 × 6.25 = 62500 and the gates 10000 × 15.625 × 0.5 = 78125.
    for (int m = 0; m < c.n; ++m) {
      stage += 10000 * std::pow(2.5, 2 + m) * 1.0;
      gate += 10000 * std::pow(2.5, 3 + m) * 0.5;
    }
    EXPECT_EQ(st.stageUpgradeCost[1], stage) << c.n;
    EXPECT_EQ(st.gateUpgradeCost[1], gate) << c.n;
  }
  st.buyMultiplierStageInt = 1;
  st.StageUpgradeCostCalc();
  // The same sum written out for five levels from level 2: 10000 × 402.734375 = 4027343.75.
  EXPECT_EQ(st.stageUpgradeCost[1],
            10000 * (std::pow(2.5, 2) + std::pow(2.5, 3) + std::pow(2.5, 4) + std::pow(2.5, 5) + std::pow(2.5, 6)));
  double before = st.stageUpgradeCost[1];
  st.buyMultiplierStageInt = 7;
  st.StageUpgradeCostCalc();
  EXPECT_EQ(st.stageUpgradeCost[1], before) << "an unknown buy amount leaves the prices";
}

TEST(Stages, BuyingLevelsIsNotClippedAtTheMaximum) {
  PlayfieldScene scene;
  Stage& st = scene.stage;
  scene.Unlock(2);
  st.stageUpgradeLevel[0] = 45;
  // The two fields must agree: the index picks the price, the other is the number of levels added.
  // Ten levels from 45 lead to 55, past the listed maximum of 50.
  st.buyMultiplierStageInt = 2;
  st.buyMultiplierStage = 10;
  st.StageUpgradeCostCalc();
  double price = st.stageUpgradeCost[0];
  // Cash equal to the price must be enough, and nothing may be left over.
  scene.main.cash = price;
  scene.game.intSelect.stageUpgradeInt = 0;
  st.StageUpgrade();
  EXPECT_EQ(st.stageUpgradeLevel[0], 55);
  EXPECT_EQ(scene.main.cash, 0);
  EXPECT_EQ(st.cashSpentOnStageUpgrades, price);
  EXPECT_EQ(st.totalStageLevelsUpgraded, 55);
  EXPECT_FLOAT_EQ(st.stage0Circles[0]->scale.x, 2.47f * std::pow(0.96f, 55.f)) << "it keeps shrinking past 50";

  // Gate upgrades use the same buy amount and the same selected stage. Ten levels add 10 × 0.04 =
  // 0.4, so the middle gate goes from 1.5 to 1.9, and the total from 55 to 65.
  st.CalculateGateUpgradeCost();
  scene.main.cash = st.gateUpgradeCost[1];
  scene.game.intSelect.stageUpgradeInt = 1;
  st.GateUpgrade();
  EXPECT_EQ(st.gateUpgradeLevel[1], 10);
  EXPECT_FLOAT_EQ(st.gateMultiplier[1][1], 1.5f + 0.4f);
  EXPECT_EQ(st.totalStageLevelsUpgraded, 65);
  st.stageUnlocked[1] = false;
  st.TotalStageLevelsUpgradedCalc();
  EXPECT_EQ(st.totalStageLevelsUpgraded, 55) << "locked stages do not count";
}

TEST(Stages, LevelsReshapeEveryStagesObstacles) {
  PlayfieldScene scene;
  Stage& st = scene.stage;
  // Writing levels changes no obstacle by itself; StageSet has to be called to apply them.
  st.stageUpgradeLevel.fill(10);
  st.StageSet();
  // Both arguments are float, so the power is taken in single precision. Level 0 gives 1, the
  // unchanged base size.
  auto p = [](float base, int level) { return std::pow(base, static_cast<float>(level)); };
  EXPECT_FLOAT_EQ(st.stage0Circles[3]->scale.y, 2.47f * p(0.96f, 10));
  EXPECT_FLOAT_EQ(st.stage0Spinner[1]->scale.x, 4.46f * p(0.98f, 10));
  ASSERT_EQ(st.stage1Triangles.size(), 10u);
  EXPECT_FLOAT_EQ(st.stage1Triangles[8]->localPosition.x, -10.035f * p(1.025f, 10));
  EXPECT_FLOAT_EQ(st.stage1MidTopTriangle->scale.x, 3.5f * p(0.98f, 10));
  EXPECT_FLOAT_EQ(st.stage1BotTriangle->scale.x, 2.48f * p(0.98f, 10));
  EXPECT_FLOAT_EQ(st.stage2ParticleSystem[5]->startSpeed, 30 * p(0.96f, 10));
  EXPECT_TRUE(st.stage2ParticleSystemObject[6]->node->shown);
  EXPECT_FLOAT_EQ(st.stage2Sliders[0]->scale.x, 7.8f * p(0.97f, 10));
  EXPECT_FLOAT_EQ(st.stage2TopHood[1]->scale.x, 5.42f * p(0.97f, 10));
  EXPECT_FLOAT_EQ(st.stage2TopRamp[1]->scale.x, 11.2f * p(0.97f, 10));
  // These pieces shift by a distance instead of being scaled: ten levels move the left one from
  // -4.975 to -5.495 and the right one from 3.211 to 3.731, both outwards.
  EXPECT_FLOAT_EQ(st.stg2BottomObjects[1]->localPosition.x, -4.975f - 0.52f);
  EXPECT_FLOAT_EQ(st.stg2BottomObjects[5]->localPosition.x, 3.211f + 0.52f);
  EXPECT_FLOAT_EQ(st.stage3Bumpers[5]->scale.x, p(0.96f, 10));
  EXPECT_FLOAT_EQ(st.stage3Bumpers[2]->scale.y, 0.65f * p(0.96f, 10));
  EXPECT_FLOAT_EQ(st.stg3SpinnerObject->scale.x, p(0.97f, 10));
  EXPECT_FLOAT_EQ(st.stg4PusherSpeed, 0.027f * p(1.025f, 10));
  EXPECT_FLOAT_EQ(st.stage4LeftBarObject->localPosition.x, -2.5f * p(1.025f, 10));
  EXPECT_FLOAT_EQ(st.stage4RightPusher->localPosition.x, 7 * p(1.012f, 10));
  EXPECT_FLOAT_EQ(st.stage5CircleObject[4]->scale.x, 1.25f * p(0.96f, 10));
  EXPECT_FLOAT_EQ(st.stage5CircleBigObject[1]->scale.x, 10 * p(0.96f, 10));
  ASSERT_EQ(st.stg5RotateScript.size(), 6u);
  EXPECT_FLOAT_EQ(st.stg5RotateScript[3]->rotateSpeed, 0.65f * p(1.025f, 10));
  EXPECT_FLOAT_EQ(st.stg6RampObject[2]->angle, -75);
  EXPECT_FLOAT_EQ(st.stg6RampObject[3]->angle, 75);
  EXPECT_FLOAT_EQ(st.stg7TriangleObject[0]->scale.y, 1.92f * p(0.96f, 10));
  EXPECT_FLOAT_EQ(st.stg8Platform[2]->scale.x, 10 * p(0.96f, 10));
  EXPECT_FLOAT_EQ(st.stg9Triangle[4]->localPosition.x, -(4 + 1.22f));
  EXPECT_FLOAT_EQ(st.stg9Triangle[5]->localPosition.x, 4 + 1.22f);
  EXPECT_FLOAT_EQ(st.stg9XPosition, 4 + 1.22f);

  st.stageUpgradeLevel[2] = 23;
  st.StageSet();
  for (int e = 4; e <= 6; ++e) EXPECT_FALSE(st.stage2ParticleSystemObject[e]->node->shown) << "the low geysers go at 23";
}

TEST(Stages, Card19ShapesTwelveLevelsLowerButPricesAndPushersUseTheRealLevel) {
  PlayfieldScene scene;
  Stage& st = scene.stage;
  scene.game.cards.cardActive[19] = true;
  // The lowered level stops at 0: 10 - 12 becomes 0, so the circles keep their base size, while 20
  // - 12 leaves 8.
  st.stageUpgradeLevel[0] = 10;
  st.stageUpgradeLevel[4] = 20;
  st.StageSet();
  EXPECT_EQ(st.stageUpgradeLevelAfterCards[0], 0);
  EXPECT_EQ(st.stageUpgradeLevelAfterCards[4], 8);
  EXPECT_FLOAT_EQ(st.stage0Circles[0]->scale.x, 2.47f);
  EXPECT_FLOAT_EQ(st.stage4LeftBarObject->localPosition.x, -2.5f * std::pow(1.025f, 8.f));
  // The bar beside it is placed by level 8, but the pusher speed still follows the raw level 20.
  EXPECT_FLOAT_EQ(st.stg4PusherSpeed, 0.027f * std::pow(1.025f, 20.f));
  scene.game.stage.buyMultiplierStageInt = 0;
  st.StageUpgradeCostCalc();
  EXPECT_EQ(st.stageUpgradeCost[0], 250 * std::pow(2.5, 10) * static_cast<double>(scene.game.perks.perkBenefit[4]));
}

TEST(Stages, TheOuterGeysersFollowTheScreenShape) {
  struct Case {
    float aspect;
    int level;
    bool startShown, startOff;
    bool shown, off;
  } cases[] = {
      {0.75f, 40, false, true, true, false},   // wide screens always show them
      {0.5f, 21, true, false, false, true},    // narrow, raw level 21: off
      {0.5f, 20, true, false, true, false},    // one level less: left as they were
      {0.55f, 32, true, false, false, true},
      {0.55f, 31, false, true, false, true},
      {0.6f, 45, true, false, true, false},
  };
  // The start state is set by hand so that "left as they were" can be told from "switched". At
  // 0.55 the change comes between levels 31 and 32, and the row for 31 starts hidden to show that
  // a lower level does not bring the geysers back.
  for (const Case& c : cases) {
    PlayfieldScene scene;
    Stage& st = scene.stage;
    scene.main.aspectRatio = c.aspect;
    st.stage2ParticleSystemObject[2]->node->shown = c.startShown;
    st.stage2ParticleSystemObject[3]->node->shown = c.startShown;
    st.geysersOffBool = c.startOff;
    st.stageUpgradeLevel[2] = c.level;
    st.StageSet();
    EXPECT_EQ(st.stage2ParticleSystemObject[2]->node->shown, c.shown) << c.aspect << " " << c.level;
    EXPECT_EQ(st.stage2ParticleSystemObject[3]->node->shown, c.shown) << c.aspect << " " << c.level;
    EXPECT_EQ(st.geysersOffBool, c.off) << c.aspect << " " << c.level;
  }
}

TEST(Stages, TheTopGeysersTakeTurnsInATenSecondCycle) {
  for (bool off : {false, true}) {
    PlayfieldScene scene;
    Stage& st = scene.stage;
    st.Initialization();
    st.geysersOffBool = off;
    auto shown = [&](int e) { return st.stage2ParticleSystemObject[e]->node->shown; };
    struct Sample {
      // Geyser 0 shows at 1 s and geyser 1 at 6 s, with both hidden late in each half. The sample
      // at 11 s repeats the one at 1 s, one cycle on.
      double at;
      bool g0, g1;
    } samples[] = {{1, true, false}, {4.5, false, false}, {6, false, true}, {9.5, false, false}, {11, true, false}};
    double now = 0;
    for (const Sample& s : samples) {
      // Sample times are absolute, so only the difference is run: 1, 3.5, 1.5, 3.5 and 1.5 s.
      scene.Run(s.at - now);
      now = s.at;
      EXPECT_EQ(shown(0), s.g0) << s.at;
      EXPECT_EQ(shown(1), s.g1) << s.at;
      // From the 6 s sample on, geyser 2 goes with 0 and geyser 3 with 1, unless the off flag
      // keeps both hidden.
      if (s.at > 5) {
        EXPECT_EQ(shown(2), s.g0 && !off) << s.at << " off " << off;
        EXPECT_EQ(shown(3), s.g1 && !off) << s.at << " off " << off;
      }
    }
  }
}

TEST(Stages, SavedPusherHeightsAreRestoredInsideTheirRun) {
  PlayfieldScene scene;
  Stage& st = scene.stage;
  st.stageUnlocked[4] = true;
  // The loaded heights must be in place before Initialization, which applies them. One inside the
  // run is kept as it is; one below it is raised to the lowest point.
  st.stg4LeftPusherYPositionLoaded = -15.5f;
  st.stg4RightPusherYPositionLoaded = -190.0f;  // a height from another playfield
  st.Initialization();
  EXPECT_EQ(scene.field.Stage4Pusher(0).localY, -15.5f);
  EXPECT_EQ(scene.field.Stage4Pusher(1).localY, scene.field.pushers[1].yMin);
}

// The mean time balls dropped at the top of one stage take to get through it.
double MeanSecondsThrough(int stage, int level) {
  PlayfieldScene scene;
  // Makes the measured stage the last open one, so balls leave play right after it and no later
  // stage adds to the time.
  scene.Unlock(stage + 1);
  scene.stage.stageUpgradeLevel[stage] = level;
  scene.stage.StageSet();
  constexpr int kBalls = 24;
  float top = scene.field.layout.stages[stage].origin.y - 0.6f;
  // Spreads 24 balls evenly from x = -6 to 6, about 0.52 apart, in three staggered rows 0.6 apart,
  // so that the mean covers the whole width.
  for (int i = 0; i < kBalls; ++i) scene.Drop(0, {-6.0f + 12.0f * static_cast<float>(i) / (kBalls - 1), top - (i % 3) * 0.6f}, 1);
  double t = 0, sum = 0;
  int left = kBalls;
  // The 60 s limit ends the loop when a ball is stuck.
  while (left > 0 && t < 60) {
    scene.Run(0.05);
    t += 0.05;
    // Balls gone during this step count with the time at its end: if 24 drop to 21 at 2.05 s, 3 ×
    // 2.05 = 6.15 is added. Times are therefore exact to one 0.05 s step.
    sum += (left - scene.main.ballsOnScreen) * t;
    left = scene.main.ballsOnScreen;
  }
  // Balls still in play have added nothing to the sum, so the mean only holds when none are left.
  EXPECT_EQ(left, 0) << "stage " << stage << " level " << level << " holds balls";
  return sum / kBalls;
}

TEST(Stages, EveryUpgradedStageLetsBallsThroughSooner) {
  for (int stage = 0; stage < kStages; ++stage) {
    // Each call builds its own scene, so the two runs differ only in the level of the stage.
    double base = MeanSecondsThrough(stage, 0), upgraded = MeanSecondsThrough(stage, 40);
    EXPECT_LT(upgraded, base) << "stage " << stage << ": " << base << " s at level 0, " << upgraded << " s at 40";
  }
}

}  // namespace
}  // namespace halvane
