// Dragging the playfield: small moves are taps, real drags ease the camera, limits hold, menu lists lock it.
#include <cmath>

#include "screen_fixture.h"

namespace halvane::test {
namespace {

// Plays pointer presses, moves and releases over the playfield and the menu lists, and checks
// whether each one taps, moves the camera, scrolls a list or does nothing. Drag lengths are given
// in world units and turned into screen units by Px, so the numbers hold at any zoom. A drag sets
// a target that the camera eases towards over later frames, so tests let time pass before they
// read the final position. Each test starts from the limits and camera position in SetUp.
struct CameraDrag : Screen {
  Camera& cam = game.main.mainCamera;
  CameraMove& mover = game.playfield.cameraMove;
  // Screen units for a world distance at the current zoom.
  float Px(float world) { return world * cam.pixelHeight / (2 * cam.orthographicSize); }
  Vec2 Middle() { return {cam.pixelWidth * 0.5f, cam.pixelHeight * 0.5f}; }
  // At -100 the camera has 100 units free above and 200 below, so ordinary drags stay clear of
  // both limits.
  void SetUp() override {
    mover.yMax = 0;
    mover.yMin = -300;
    cam.position = {0, -100};
  }
};

TEST_F(CameraDrag, ASmallMoveIsATapNotADrag) {
  Vec2 p = Middle();
  Press(p);
  // 0.05 world units is below the distance at which a press turns into a drag.
  MoveTo({p.x, p.y + Px(0.05f)});
  EXPECT_FALSE(mover.flag);
  Release();
  EXPECT_FLOAT_EQ(cam.position.y, -100);
  EXPECT_TRUE(game.playfield.tapCircleObject->shown) << "the release over the playfield taps";
  EXPECT_TRUE(game.playfield.tapCircleColliderEnabled);
  Seconds(0.2);
  EXPECT_FALSE(game.playfield.tapCircleObject->shown);
}

// The ring on the screen is the circle that catches balls: a radius set by name sizes both.
TEST_F(CameraDrag, TheTapRingHasTheRadiusOfTheCircle) {
  for (float radius : {1.1f, 2.5f}) {
    game.RunConsoleLine("set UIManager.tapCircleRadius " + std::to_string(radius));
    ASSERT_FLOAT_EQ(game.playfield.tapCircleRadius, radius) << "the old name reaches the playfield's radius";
    Vec2 p = Middle();
    Press(p);
    Release();
    ASSERT_TRUE(game.playfield.tapCircleObject->shown) << radius;
    // The size is the full width, twice the radius: 2.5 gives 5.
    EXPECT_FLOAT_EQ(game.playfield.tapCircleObject->size.x, 2 * radius);
    EXPECT_FLOAT_EQ(game.playfield.tapCircleObject->size.y, 2 * radius);
    // Lets the ring disappear, so the next radius cannot pass on a ring left from this one.
    Seconds(0.2);
  }
}

TEST_F(CameraDrag, TheCameraMovesTwoAndAHalfTimesAgainstTheFinger) {
  Vec2 p = Middle();
  Press(p);
  MoveTo({p.x, p.y + Px(2)});
  EXPECT_TRUE(mover.flag);
  // 2 units of finger travel times 2.5 is 5, and the finger going up takes the camera down: -100 -
  // 5 = -105.
  EXPECT_NEAR(mover.target_position.y, -105, 0.01);
  Release();
  Seconds(8);
  EXPECT_NEAR(cam.position.y, -105, 0.01);
  EXPECT_FLOAT_EQ(cam.position.x, 0);
}

TEST_F(CameraDrag, ADragPastTheTopStopsAtTheLimit) {
  cam.position = {0, -2};
  Vec2 p = Middle();
  Press(p);
  MoveTo({p.x, p.y - Px(4)});  // finger down: camera up by 10
  // Unlimited, the drag would end at -2 + 10 = 8. Checking after each step also catches an
  // overshoot that eases back later.
  for (int i = 0; i < 120; ++i) {
    Frames();
    ASSERT_LE(cam.position.y, mover.yMax);
  }
  Release();
  EXPECT_FLOAT_EQ(cam.position.y, 0);
}

TEST_F(CameraDrag, AReleaseWhileEasingTapsNothing) {
  Vec2 p = Middle();
  Press(p);
  MoveTo({p.x, p.y + Px(3)});
  // Two frames are too few to finish easing over 7.5 units, so the release comes while the camera
  // still moves.
  Frames(2);
  Release();
  EXPECT_TRUE(mover.cameraScrollingBool);
  EXPECT_FALSE(game.playfield.tapCircleColliderEnabled);
}

TEST_F(CameraDrag, MenuListDragsLockTheCameraForAWhileAfter) {
  ui.ballUpgrade.Open();
  Frames();
  Node& list = *ui.ballUpgrade.ballUpgradeList;
  Vec2 at = CentreOf(list);
  Press(at);
  MoveTo({at.x, at.y + 200});
  EXPECT_TRUE(game.playfield.cameraMove.menuScrollingBool);
  // Less than the 200 moved, which leaves room for the travel that starts a drag.
  EXPECT_GT(list.scrollOffset, 150);
  EXPECT_FALSE(mover.flag && mover.cameraScrollingBool && cam.position.y != -100);
  Release();
  float y = cam.position.y;
  // A playfield drag right after the list drag is ignored.
  Vec2 p{cam.pixelWidth * 0.5f, cam.pixelHeight - 500.f};
  Press(p);
  MoveTo({p.x, p.y + Px(3)});
  Release();
  // Had the drag been accepted, ten frames of easing would show in the position.
  Frames(10);
  EXPECT_FLOAT_EQ(cam.position.y, y);
  Seconds(0.7);
  EXPECT_FALSE(game.playfield.cameraMove.menuScrollingBool);
}

TEST_F(CameraDrag, ClicksGoToTheTopmostButtonAndDragsDoNotClick) {
  ui.ballUpgrade.Open();
  Frames();
  game.main.cash = 1e6;
  // The cash was raised after the panel opened, so the row buttons need this update before the
  // click.
  ui.BallUpgradePanelUpdate();
  Node& value = *ui.ballUpgrade.ballValueUpgradeButton[0];
  int level = game.main.ballValueLevel[0];
  Click(value);
  EXPECT_EQ(game.main.ballValueLevel[0], level + 1);
  Vec2 at = CentreOf(value);
  Press(at);
  MoveTo({at.x, at.y + 60});
  Release();
  EXPECT_EQ(game.main.ballValueLevel[0], level + 1) << "a drag that starts on a row button scrolls";
}

}  // namespace
}  // namespace halvane::test
