// The playfield runs without continuous collision: its walls and gate rows are sized so that a ball at the
// engine's top speed (its largest move in one step) can neither pass a wall nor a gate unnoticed.
#include <gtest/gtest.h>

#include "playfield_scene.h"

namespace halvane {
namespace {

using test::PlayfieldScene;

// Far faster than the engine lets anything move; it clamps the step's move.
constexpr float kFast = 500;

TEST(FastBalls, ABallAtTopSpeedIntoASideWallStaysOnThePlayfield) {
  struct Case {
    int side;       // -1 left, +1 right
    float angle;    // of the throw, in radians from straight at the wall
  };
  for (const Case c : {Case{-1, 0}, Case{1, 0}, Case{-1, 0.6f}, Case{1, -0.6f}}) {
    PlayfieldScene scene;
    Main& m = scene.main;
    float wall = c.side < 0 ? m.wallLeft.x : m.wallRight.x;
    int slot = scene.Drop(0, {wall - c.side * 1.0f, -3}, 1);
    Vec2 v{c.side * kFast * std::cos(c.angle), kFast * std::sin(c.angle)};
    scene.field.physics.SetVelocity(m.ball.body[slot], v);
    const float middle = scene.field.layout.wallThickness * 0.5f;
    for (int i = 0; i < 25; ++i) {
      scene.Run(0.02);
      ASSERT_TRUE(m.ball.objectActive[slot]);
      // Past the wall's middle the engine would push it out on the far side.
      EXPECT_LT(c.side * (m.ball.position[slot].x - wall), middle) << "side " << c.side << " angle " << c.angle << " step " << i;
    }
    EXPECT_LT(c.side * (m.ball.position[slot].x - wall), 0) << "back inside, side " << c.side << " angle " << c.angle;
  }
}

TEST(FastBalls, ABallAtTopSpeedThroughTheLowestGateRowIsPaid) {
  for (int gate = 0; gate < 3; ++gate) {
    PlayfieldScene scene;
    scene.Unlock(1);
    scene.main.cash = 0;
    Vec2 at = scene.field.physics.Position(scene.field.gates[gate].body);
    int slot = scene.Drop(0, {at.x, at.y + 4}, 100);
    scene.field.physics.SetVelocity(scene.main.ball.body[slot], {0, -kFast});
    ASSERT_TRUE(scene.RunUntilGone(slot, 2)) << "gate " << gate;
    EXPECT_EQ(scene.main.cash, 100 * static_cast<double>(scene.stage.gateMultiplier[0][gate])) << "gate " << gate;
  }
}

}  // namespace
}  // namespace halvane
