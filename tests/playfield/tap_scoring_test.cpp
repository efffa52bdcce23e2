// The tap circle: what a tapped ball pays, and which balls it catches.
#include <gtest/gtest.h>

#include "playfield_scene.h"

namespace halvane {
namespace {

using test::PlayfieldScene;

// Drops balls at rest, taps near them and reads the result after a short run of game time, since
// the circle catches balls while the game advances. The first tests look at money, counters and
// analytics, the next ones at the circle's reach and lifetime and at the cash ball, which takes
// its own path. The last two follow the splatter a caught ball leaves, through its full-colour
// second and then its stepped fade.
constexpr Vec2 kClear{7.0f, 0.5f};  // open air above the first stage, right of the spawn row

TEST(TapScoring, WhatATappedBallPays) {
  struct Case {
    const char* name;
    bool vip, gem;
    double cash;
    int gems;
  } cases[] = {{"plain", false, false, 50, 0},
               {"VIP pays nothing", true, false, 0, 0},
               {"gem: a gem and half its value", false, true, 50, 1},
               {"VIP gem: only the gem", true, true, 0, 1}};
  for (const Case& c : cases) {
    PlayfieldScene scene;
    scene.main.cash = 0;
    scene.main.gems = 0;
    // Worth 100, so the 50 in the table is half. The flags are set after the drop because dropping
    // clears them.
    int slot = scene.Drop(2, kClear, 100);
    scene.main.ball.vipBallBool[slot] = c.vip;
    scene.main.ball.gemBallBool[slot] = c.gem;
    scene.field.Tap(kClear);
    scene.Run(0.1);
    EXPECT_FALSE(scene.main.ball.objectActive[slot]) << c.name;
    EXPECT_EQ(scene.main.cash, c.cash) << c.name;
    EXPECT_EQ(scene.main.gems, c.gems) << c.name;
    // The pool keeps what the ball finally paid, readable even though its slot is already free.
    EXPECT_EQ(scene.main.ball.finalValue[slot], c.cash) << c.name;
    EXPECT_EQ(scene.main.cashEarnedFromTappingBallsThisWorld, c.cash) << c.name;
    EXPECT_EQ(scene.main.cashEarnedFromBallThisWorld[2], c.cash) << c.name;
    EXPECT_EQ(scene.main.ballsTappedThisWorld, 1) << c.name;
    EXPECT_EQ(scene.main.ballsTappedTotal, 1) << c.name;
    EXPECT_EQ(scene.main.ballsOnScreen, 0) << c.name;
    EXPECT_EQ(scene.game.splatter.splatterInt, 1) << c.name;
    bool analytics = false;
    // The name is tested first because params.at throws on a record that lacks the key.
    for (const AnalyticsRecord& r : scene.t.session.platform.analytics.Sent())
      if (r.name == "economy_transactions" && std::get<std::string>(r.params.at("context_of_offer")) == "tapped gem ball")
        analytics = true;
    EXPECT_EQ(analytics, c.gem) << c.name;
  }
}

TEST(TapScoring, OneTapTakesEveryBallInTheCircleAndNoOther) {
  PlayfieldScene scene;
  // Both centres lie 0.35 from the tap at x 7.05, one on either side; the third ball is about 14
  // away.
  int a = scene.Drop(0, {6.7f, 0.5f}, 10);
  int b = scene.Drop(0, {7.4f, 0.5f}, 10);
  int far = scene.Drop(0, {-7.0f, 0.5f}, 10);
  scene.field.Tap({7.05f, 0.5f});
  scene.Run(0.1);
  EXPECT_FALSE(scene.main.ball.objectActive[a]);
  EXPECT_FALSE(scene.main.ball.objectActive[b]);
  EXPECT_TRUE(scene.main.ball.objectActive[far]);
  EXPECT_EQ(scene.main.ballsTappedThisWorld, 2);
}

TEST(TapScoring, TheCircleCatchesOnlyForAMoment) {
  // A ball dropped 0.7 above the circle's edge reaches it after about 0.27 s, when the circle is gone.
  for (bool reachable : {true, false}) {
    PlayfieldScene scene;
    int slot = scene.Drop(0, {7, 2.0f}, 10);
    // The same ball is 1.0 above the tap in one round and 1.7 in the other. The half second of
    // play is longer than its 0.27 s fall to the edge, so a circle that lasted would catch it in
    // both.
    scene.field.Tap({7, reachable ? 1.0f : 0.3f});
    scene.Run(0.5);
    EXPECT_EQ(scene.main.ball.objectActive[slot], !reachable) << "reachable " << reachable;
  }
}

TEST(TapScoring, TappingTheCashBallOpensItsPanelAndPaysNothingHere) {
  PlayfieldScene scene;
  scene.main.cash = 5;
  scene.main.cashBallsTappedTotal = 1;
  scene.main.CashBallSpawn();
  scene.Run(0.05);
  // The position is read after the run, so the tap lands where the cash ball is now.
  scene.field.Tap(scene.field.CashBallPosition());
  scene.Run(0.1);
  EXPECT_TRUE(scene.t.Logged("Cash Ball Tapped"));
  EXPECT_TRUE(scene.game.uiManager.cashBall.openBool);
  EXPECT_FALSE(scene.main.cashBallActiveBool);
  EXPECT_FALSE(scene.field.physics.Enabled(scene.field.cashBallBody));
  EXPECT_EQ(scene.main.cash, 5);
  // The cash ball counts as a tapped ball although it pays nothing and leaves no splatter.
  EXPECT_EQ(scene.main.ballsTappedThisWorld, 1);
  EXPECT_EQ(scene.game.splatter.splatterInt, 0);
}

TEST(TapScoring, ARemovedBallLeavesASplatterThatFadesAway) {
  PlayfieldScene scene;
  int slot = scene.Drop(4, kClear, 10);
  scene.field.Tap(kClear);
  scene.Run(0.1);
  Node* splat = scene.game.splatter.splatterObject[0];
  ASSERT_TRUE(splat->shown);
  EXPECT_NEAR(splat->position.x, kClear.x, 0.05f);
  EXPECT_EQ(splat->color.r, scene.main.ballColor[4].r);
  EXPECT_EQ(splat->color.a, 1.f) << "full colour for the first second";
  // Now 1.6 s after the tap: past the full-colour second, but well before the fade ends at about
  // 3.3 s.
  scene.Run(1.5);
  EXPECT_LT(splat->color.a, 1.f);
  EXPECT_TRUE(splat->shown);
  scene.Run(2.0);  // 46 steps of 0.05 s after the first second
  EXPECT_FALSE(splat->shown);
  EXPECT_LT(splat->color.a, 0.1f);
  (void)slot;
}

// The fade is stepped on game time, not per frame: one long frame takes it through the same steps as
// many short ones.
TEST(TapScoring, ASplatterFadesTheSameThroughOneLongFrameAsThroughManyShortOnes) {
  PlayfieldScene shortFrames, longFrame;
  // Both scenes get the same ball, tap and first 0.1 s, so they differ later in frame length
  // alone.
  for (PlayfieldScene* scene : {&shortFrames, &longFrame}) {
    scene->Drop(4, kClear, 10);
    scene->field.Tap(kClear);
    scene->Run(0.1);
  }
  Node* a = shortFrames.game.splatter.splatterObject[0];
  Node* b = longFrame.game.splatter.splatterObject[0];
  ASSERT_TRUE(a->shown && b->shown);
  shortFrames.Run(1.9);
  // Frame is called directly to pass the whole 1.9 s as one frame, where Run goes through the
  // session.
  longFrame.game.Frame(1.9);
  EXPECT_TRUE(a->shown && b->shown);
  EXPECT_LT(b->color.a, 0.9f) << "the steps a long frame holds are all taken";
  // The tolerance is about one fade step: losing a little over 0.9 in 46 steps is roughly 0.02 a
  // step, so the two may stand one step apart.
  EXPECT_NEAR(a->color.a, b->color.a, 0.021f);
  shortFrames.Run(3);
  longFrame.game.Frame(3);
  EXPECT_FALSE(a->shown);
  EXPECT_FALSE(b->shown);
  EXPECT_EQ(a->color.a, b->color.a) << "the same last step";
  EXPECT_EQ(a->color.r, b->color.r);
}

}  // namespace
}  // namespace halvane
