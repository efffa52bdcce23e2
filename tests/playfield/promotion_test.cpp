// A promotion ball raises each ball it touches one type, once.
#include <gtest/gtest.h>

#include "playfield_scene.h"

namespace halvane {
namespace {

using test::PlayfieldScene;

// Covers promotion from two sides: the first test calls Promotion directly on two balls set far
// apart, so only the flags and unlocks in each row decide the outcome, while the second lets the
// physics run and expects contact alone to cause it. Both call BallValueCalc after changing
// unlocks, because the expected worth of a promoted ball is read from Main's table of values by
// type.
TEST(Promotion, WhatATouchDoesToTheOtherBall) {
  struct Case {
    const char* name;
    int otherType;
    bool nextUnlocked, alreadyPromoted, otherVip, promoterMarked;
    int typeAfter;
    bool promoted;
  } cases[] = {
      {"promoted to the next type", 0, true, false, false, true, 1, true},
      {"next type locked", 0, false, false, false, true, 0, false},
      {"promoted once only", 0, true, true, false, true, 0, false},
      {"highest type has no next", 11, true, false, false, true, 11, false},
      {"a plain ball promotes nobody", 0, true, false, false, false, 0, false},
      {"a VIP ball keeps its factor", 2, true, false, true, true, 3, true},
  };
  for (const Case& c : cases) {
    PlayfieldScene scene;
    Main& m = scene.main;
    // Types up to the ball's own are open in every row. With type 11 they are all open, so that
    // refusal comes from there being no next type, not from a lock.
    for (int t = 0; t < kBallTypes; ++t) m.ballUnlocked[t] = c.nextUnlocked || t <= c.otherType;
    m.BallValueCalc();
    int promoter = scene.Drop(5, {-7, 0.5f}, 1);
    int other = scene.Drop(c.otherType, {7, 0.5f}, 3);
    m.ball.promotionBallBool[promoter] = c.promoterMarked;
    m.ball.ballPromotedBool[other] = c.alreadyPromoted;
    m.ball.vipBallBool[other] = c.otherVip;
    scene.field.Promotion(promoter, other);
    EXPECT_EQ(m.ball.ballColorInt[other], c.typeAfter) << c.name;
    EXPECT_EQ(m.ball.ballPromotedBool[other], c.promoted || c.alreadyPromoted) << c.name;
    // Not promoted, the ball keeps the 3 it was dropped with. The VIP of type 2 must end at
    // ballValue[3] times vipMultiplier.
    double expected = !c.promoted ? 3 : m.ballValue[c.typeAfter] * (c.otherVip ? static_cast<double>(m.vipMultiplier) : 1);
    EXPECT_EQ(m.ball.ballValue[other], expected) << c.name;
    if (c.promoted) {
      EXPECT_EQ(m.ball.color[other].r, m.ballColor[c.typeAfter].r) << c.name;
    }
    EXPECT_EQ(m.ball.ballColorInt[promoter], 5) << "the promoter itself is unchanged";
  }
}

TEST(Promotion, HappensWhenThePromoterTouchesABallOnThePlayfield) {
  PlayfieldScene scene;
  Main& m = scene.main;
  m.ballUnlocked[1] = true;
  m.BallValueCalc();
  int promoter = scene.Drop(0, {7, 0.5f}, 1);
  m.ball.promotionBallBool[promoter] = true;
  // Drop clears the flag and activates the ball before the test can set it.
  scene.field.ActivateBall(promoter, {7, 0.5f});  // switched on again as a promotion ball
  int other = scene.Drop(0, {7.2f, 0.9f}, 1);
  int stranger = scene.Drop(0, {-7, 0.5f}, 1);
  scene.Run(0.1);
  EXPECT_EQ(m.ball.ballColorInt[other], 1);
  EXPECT_EQ(m.ball.ballValue[other], m.ballValue[1]);
  EXPECT_EQ(m.ball.ballColorInt[stranger], 0);
}

}  // namespace
}  // namespace halvane
