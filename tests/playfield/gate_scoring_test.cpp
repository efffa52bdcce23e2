// Gates pay a ball once per stage and remove it at the lowest unlocked stage.
#include <gtest/gtest.h>

#include "playfield_scene.h"

namespace halvane {
namespace {

using test::PlayfieldScene;

// The multiplier of the gate a ball was paid at, or 0 if `earned` matches none of the stage's gates.
float PaidMultiplier(const Stage& st, int s, double value, double earned) {
  // Gates are tried from 0 up with an exact comparison, so the caller passes the amount computed
  // the same way the game does. With a value of 100 and a gate at 2, only 200 matches that gate; a
  // ball paid there twice would have earned 400, which passes only if another gate of the stage
  // happens to pay 4.
  for (int g = 0; g < 3; ++g)
    if (earned == value * static_cast<double>(st.gateMultiplier[s][g])) return st.gateMultiplier[s][g];
  return 0;
}

TEST(GateScoring, ABallFallingThroughThreeStagesIsPaidOncePerStageAndRemovedAtTheThird) {
  PlayfieldScene scene;
  scene.Unlock(3);
  // Starting from zero lets the final cash be compared directly with the sum of the stage
  // earnings.
  scene.main.cash = 0;
  int slot = scene.Drop(0, {-3.9f, 1.2f}, 100);
  ASSERT_TRUE(scene.RunUntilGone(slot, 120));

  double total = 0;
  for (int s = 0; s < 3; ++s) {
    double earned = scene.stage.cashEarnedFromStageThisWorld[s];
    EXPECT_GT(PaidMultiplier(scene.stage, s, 100, earned), 0) << "stage " << s << " earned " << earned;
    total += earned;
    // The pass flags are read after the ball has gone, so removal has to leave them set.
    EXPECT_TRUE(scene.main.ball.passThroughGateBool[slot][s]);
  }
  for (int s = 3; s < kStageCount; ++s) EXPECT_EQ(scene.stage.cashEarnedFromStageThisWorld[s], 0) << s;
  EXPECT_EQ(scene.main.cash, total);
  EXPECT_EQ(scene.main.cashEarnedFromBallThisWorld[0], total);
  EXPECT_EQ(scene.main.ballsOnScreen, 0);
  EXPECT_FALSE(scene.main.ballActive[slot]);
  EXPECT_EQ(scene.game.splatter.splatterInt, 1) << "one splatter, where it ended";
}

TEST(GateScoring, TouchingTwoGatesOfOneStageOrOneGateTwicePaysOnce) {
  PlayfieldScene scene;
  scene.Unlock(2);
  scene.main.cash = 0;
  // No frame runs after this drop, so the contacts below are the ones passed in by hand, in a
  // known order.
  int slot = scene.Drop(1, {7, 0.5f}, 10);
  Playfield& f = scene.field;
  // The first contact decides the pay: gate 1 is paid, and neither gate 0 nor the second touch of
  // gate 1 adds anything. Had gate 0 come first, its multiplier would be the one expected.
  f.GateContact(slot, f.gates[1]);
  f.GateContact(slot, f.gates[0]);
  f.GateContact(slot, f.gates[1]);
  EXPECT_EQ(scene.main.cash, 10 * static_cast<double>(scene.stage.gateMultiplier[0][1]));
  EXPECT_TRUE(scene.main.ball.objectActive[slot]) << "stage 1 is open, so it falls on";
  EXPECT_EQ(scene.main.ball.gateInt1[slot], 0);
  EXPECT_EQ(scene.main.ball.gateInt2[slot], 1) << "the last gate touched";

  // Gates lie three to a stage in one array, so 3 + 2 is gate 2 of stage 1. A new stage pays
  // again.
  f.GateContact(slot, f.gates[3 + 2]);
  EXPECT_EQ(scene.main.cash, 10 * static_cast<double>(scene.stage.gateMultiplier[0][1]) +
                                 10 * static_cast<double>(scene.stage.gateMultiplier[1][2]));
  EXPECT_FALSE(scene.main.ball.objectActive[slot]) << "stage 2 is locked, so it ends here";
  EXPECT_EQ(scene.main.ballsOnScreen, 0);
}

TEST(GateScoring, AVipBallCountsTowardsTheVipTotal) {
  PlayfieldScene scene;
  scene.Unlock(1);
  int slot = scene.Drop(3, {7, 0.5f}, 1000);
  // The mark has to be set before the contact, because this contact both pays the ball and removes
  // it.
  scene.main.ball.vipBallBool[slot] = true;
  scene.field.GateContact(slot, scene.field.gates[2]);
  EXPECT_EQ(scene.main.cashEarnedFromVIPBallsThisWorld, 1000 * static_cast<double>(scene.stage.gateMultiplier[0][2]));
  EXPECT_FALSE(scene.main.ball.vipBallBool[slot]) << "removal clears the mark";
}

TEST(GateScoring, TheLastStageHasNoNextStage) {
  PlayfieldScene scene;
  scene.Unlock(kStageCount);
  int slot = scene.Drop(0, {7, 0.5f}, 1);
  // Index 27 is 9 * 3 + 0, the first gate of stage 9. With all stages open, the ball must end here
  // without a lookup of a tenth stage's lock.
  scene.field.GateContact(slot, scene.field.gates[27]);
  EXPECT_FALSE(scene.main.ball.objectActive[slot]);
  EXPECT_EQ(scene.stage.cashEarnedFromStageThisWorld[9], static_cast<double>(scene.stage.gateMultiplier[9][0]));
}

TEST(GateScoring, TheCashBallEarnsNothingAtGatesAndLeavesAtTheLowestUnlockedStage) {
  PlayfieldScene scene;
  scene.Unlock(2);
  scene.main.cash = 0;
  scene.main.cashBallsTappedTotal = 1;  // no introduction panel holding the game
  scene.main.CashBallSpawn();
  ASSERT_TRUE(scene.main.cashBallActiveBool);
  // At most 240 runs of half a second, two minutes of play; a ball still out after that fails the
  // next check.
  for (int i = 0; i < 240 && scene.main.cashBallActiveBool; ++i) scene.Run(0.5);
  EXPECT_FALSE(scene.main.cashBallActiveBool);
  EXPECT_FALSE(scene.field.physics.Enabled(scene.field.cashBallBody));
  // This rules out an early removal at stage 0, which would also leave the ball inactive and the
  // cash at zero.
  EXPECT_TRUE(scene.field.cashBall.passThroughGateBool[1]) << "it reached stage 1's gates";
  EXPECT_EQ(scene.main.cash, 0);
  EXPECT_EQ(scene.stage.cashEarnedFromStageThisWorld[0] + scene.stage.cashEarnedFromStageThisWorld[1], 0);
  EXPECT_EQ(scene.game.splatter.splatterInt, 0) << "no splatter for the cash ball";
}

}  // namespace
}  // namespace halvane
