// Obstacles that move on their own, a move each physics step: rotators, sliders, the stage-4 pushers; and bumpers.
// Their speeds are per frame at 60 frames a second, so a step of 0.02 s moves kFramesPerStep of them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "playfield_scene.h"

namespace halvane {
namespace {

using test::PlayfieldScene;

// Frames of one physics step each.
void Steps(PlayfieldScene& scene, int n) {
  // One frame of 0.02 s is one physics step, so a count passed here is a count of moves. Frames of
  // 1/60 s would not line up: six of them cover 0.1 s, which is only five steps.
  for (int i = 0; i < n; ++i) scene.game.Frame(0.02);
}

// 0.02 s at 60 frames a second is 1.2 frames, so an obstacle with speed 2 moves 2.4 in a step.
constexpr float k = kFramesPerStep;

// The wrap of a moving obstacle's angle must be the library's remainder to the bit, or the game's runs change.
TEST(MovingObstacles, WrapAngleIsTheLibrarysRemainderToTheBit) {
  const float twoPi = 6.2831853f;
  // The fixed cases sit where a shortcut is likeliest to differ: ties at half a period, which go
  // to the even quotient (180 by 360 stays 180, but 540 by 360 gives -180), a large argument, a
  // negative period, and a zero period, infinity and NaN, which all give NaN.
  std::vector<std::pair<float, float>> cases = {
      {0.f, twoPi}, {3.1415925f, twoPi}, {-3.1415927f, twoPi}, {3.1415927f, twoPi}, {1.5f * twoPi, twoPi},
      {-2.5f * twoPi, twoPi}, {999.99f, twoPi}, {-1000.f, twoPi}, {180.f, 360.f}, {-180.f, 360.f}, {540.f, 360.f},
      {359.9f, 360.f}, {1e7f, twoPi}, {5.f, 0.f}, {INFINITY, twoPi}, {NAN, 360.f}, {7.f, -2.f}};
  // A fixed seed keeps the random cases the same from run to run; they alternate between degrees
  // and radians.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> wide(-1200.f, 1200.f);
  for (int i = 0; i < 200000; ++i) cases.push_back({wide(rng), i % 2 ? twoPi : 360.f});
  for (auto [x, period] : cases) {
    const float want = std::remainder(x, period), got = WrapAngle(x, period);
    // NaN has many bit patterns and equals nothing, so it is only checked to be NaN, and the bit
    // comparison is skipped.
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got)) << x << " " << period;
      continue;
    }
    // Comparing bits also tells 0 from -0, which == would treat as equal: -720 by 360 must give
    // -0.
    ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << x << " " << period;
  }
}

TEST(MovingObstacles, RotatorsTurnBySpeedEachStepAndStopWhileTheGameIsPaused) {
  PlayfieldScene scene;
  ASSERT_GE(scene.field.rotators.size(), 2u);
  Rotate& ccw = scene.field.rotators[0];  // stage 0's left spinner turns counter-clockwise
  Rotate& cw = scene.field.rotators[1];
  ASSERT_EQ(ccw.rotateDirection, 0);
  ASSERT_NE(cw.rotateDirection, 0);
  float a0 = ccw.obstacle->angle, b0 = cw.obstacle->angle;
  Steps(scene, 10);
  // Ten steps of 1.2 frames make 12 times the speed. The plain difference holds only while the
  // angle does not wrap during those steps.
  EXPECT_NEAR(ccw.obstacle->angle - a0, 10 * k * ccw.rotateSpeed, 1e-3f);
  EXPECT_NEAR(cw.obstacle->angle - b0, -10 * k * cw.rotateSpeed, 1e-3f);
  // The collider follows the picture.
  EXPECT_NEAR(scene.field.physics.Angle(ccw.obstacle->body) * 180 / 3.14159265f, ccw.obstacle->angle, 2 * k * ccw.rotateSpeed);

  scene.game.timeScale = 0;
  float a1 = ccw.obstacle->angle;
  // With time running, these ten frames would cover about 0.167 s, enough for eight steps, so an
  // unchanged angle shows the pause at work.
  for (int i = 0; i < 10; ++i) scene.game.Frame(1.0 / 60);
  EXPECT_EQ(ccw.obstacle->angle, a1) << "stopped while the game is paused";
}

TEST(MovingObstacles, SlidersTurnAtTheWalls) {
  PlayfieldScene scene;
  ASSERT_GE(scene.field.sliders.size(), 1u);
  MoveBackForth& s = scene.field.sliders[0];
  float w = s.obstacle->scale.x;
  const float move = s.speed * k;
  // A slider turns once its edge is within 0.4 of a wall, and it may overshoot that point by up to
  // one move. For a left wall at -5, a width of 2 and a move of 0.06, the lowest centre allowed is
  // -5 + 0.4 + 1 - 0.06 = -3.66.
  float lo = s.leftWall->x + 0.4f + w * 0.5f - move, hi = s.rightWall->x - 0.4f - w * 0.5f + move;
  bool sawLeft = false, sawRight = false;
  int lastDirection = s.direction;
  for (int f = 0; f < 50 * 20; ++f) {
    float before = s.obstacle->localPosition.x;
    Steps(scene, 1);
    float after = s.obstacle->localPosition.x;
    // This holds on turning steps too: the slider is neither clamped at the limit nor held there
    // for a step.
    EXPECT_NEAR(std::fabs(after - before), move, 1e-4f) << "one move a step";
    EXPECT_GE(after, lo - 1e-4f);
    EXPECT_LE(after, hi + 1e-4f);
    // A change to direction 1 means it has just turned away from the left wall; a change to the
    // other value, from the right one.
    if (s.direction != lastDirection) (s.direction == 1 ? sawLeft : sawRight) = true;
    lastDirection = s.direction;
  }
  EXPECT_TRUE(sawLeft && sawRight) << "it went to both walls and back";
}

TEST(MovingObstacles, APusherPausesFiveSecondsAtEachEndAndTurns) {
  PlayfieldScene scene;
  PusherStg4& p = scene.field.pushers[0];
  ASSERT_TRUE(p.obstacle);
  float speed = scene.stage.stg4PusherSpeed;
  // A reference, so later reads of y see the obstacle's current height, and assigning to it moves
  // the obstacle.
  float& y = p.obstacle->localPosition.y;
  // Halfway between the ends, three moves can be measured before a pause interferes.
  y = (p.yMin + p.yMax) / 2;
  p.pusherMovingUpBool = false;
  p.pusherPausedBool = false;
  float before = y;
  Steps(scene, 3);
  EXPECT_NEAR(y, before - 3 * k * speed, 1e-4f) << "one move of the stage's pusher speed a step";

  // The limit is 15000 steps, or 300 s of play, so a pusher that never arrives fails the assertion
  // below instead of hanging the test.
  int steps = 0;
  while (!p.pusherPausedBool && steps++ < 50 * 300) Steps(scene, 1);
  ASSERT_TRUE(p.pusherPausedBool);
  // It pauses after the move that reaches the end, so it may rest slightly below yMin.
  EXPECT_LE(y, p.yMin);
  float bottom = y;
  // The two runs bracket the pause: still waiting after 4.9 s, moving again by 5.1 s.
  scene.Run(4.9);
  EXPECT_EQ(y, bottom) << "it waits";
  scene.Run(0.2);
  EXPECT_FALSE(p.pusherPausedBool);
  EXPECT_TRUE(p.pusherMovingUpBool) << "stopped at the bottom, it turns up";
  EXPECT_GT(y, bottom);
  PusherState saved = scene.field.Stage4Pusher(0);
  EXPECT_EQ(saved.localY, y);
  EXPECT_TRUE(saved.movingUp);
}

TEST(MovingObstacles, APusherStartingAboveItsTopPausesAtOnceThenMovesDown) {
  PlayfieldScene scene;
  PusherStg4& p = scene.field.pushers[1];
  float speed = scene.stage.stg4PusherSpeed;
  float& y = p.obstacle->localPosition.y;
  y = p.yMax + 1;
  p.pusherMovingUpBool = true;
  p.pusherPausedBool = false;
  Steps(scene, 1);
  EXPECT_TRUE(p.pusherPausedBool);
  // Read after the first step, so the check below does not depend on whether that step moved the
  // pusher before pausing it.
  float first = y;
  scene.Run(5.1);
  EXPECT_FALSE(p.pusherMovingUpBool) << "above the top, the pause turns it down";
  // About 0.1 s is left after the pause, room for several steps, yet only one move is made: being
  // still above yMax pauses it again.
  EXPECT_NEAR(y, first - k * speed, 1e-4f) << "a step down, and still above the top it pauses again";
  EXPECT_TRUE(p.pusherPausedBool);
}

TEST(MovingObstacles, ABumperPushesABallAlongItsBounce) {
  // The same drop onto the big bumper of stage 3, with and without its push.
  float rebound[2];
  for (int withPush = 0; withPush < 2; ++withPush) {
    PlayfieldScene scene;
    scene.Unlock(4);
    Bumper* big = nullptr;
    for (Bumper& b : scene.field.bumpers)
      if (b.obstacle->index == 5) big = &b;
    ASSERT_TRUE(big);
    // Zero gives the plain bounce as a baseline. The force is set before the drop, so it applies
    // to the first hit.
    big->bumperForce = withPush ? 55.f : 0.f;
    Vec2 top = big->obstacle->WorldPosition();
    int slot = scene.Drop(0, {top.x + 0.3f, top.y + 3}, 1);
    // The ball is falling at first, so the maximum starts far below any real speed; the highest
    // upward speed seen in the second that follows is the rebound.
    float best = -1e9f;
    for (int f = 0; f < 60; ++f) {
      scene.game.Frame(1.0 / 60);
      best = std::max(best, scene.field.BallVelocity(slot).y);
    }
    rebound[withPush] = best;
  }
  EXPECT_GT(rebound[1], rebound[0] * 1.5f) << rebound[0] << " without, " << rebound[1] << " with the push";
}

}  // namespace
}  // namespace halvane
