// The stages flow: with all ten open, every ball that drops in reaches the bottom gates, at any stage level
// and on narrow, usual and wide screens.
#include <gtest/gtest.h>

#include "playfield_scene.h"

namespace halvane {
namespace {

using test::PlayfieldScene;

TEST(Drain, EveryBallReachesTheBottomGates) {
  struct Case {
    int level;
    int screenWidth;  // camera pixels over a height of 1920
    int balls;
  } cases[] = {{0, 1080, 400}, {55, 1080, 300}, {25, 1080, 300}, {0, 880, 300}, {0, 1420, 300},
               {40, 1200, 300}, {80, 1200, 300}, {10, 1000, 300}};
  for (const Case& c : cases) {
    PlayfieldScene scene;
    Main& m = scene.main;
    m.mainCamera.pixelWidth = c.screenWidth;
    m.ScreenCalcs();
    m.SetUpWalls();
    scene.Unlock(kStageCount);
    scene.stage.stageUpgradeLevel.fill(c.level);
    scene.stage.StageSet();
    // Every ball is worth 1 and every last gate pays 1, so stage 9's takings count the balls that reached it.
    scene.stage.gateMultiplier[9] = {1, 1, 1};
    for (int n = 0; n < kBallTypes; ++n) {
      m.ballUnlocked[n] = true;
      m.ballValue[n] = 1;
      m.ballTime[n] = 0.1f;
      m.StartSpawnFunction(n);
    }
    m.maxBallsOnScreen = c.balls;
    scene.Run(15);
    m.StopAllSpawnFunctions();
    float spawned = m.ballsSpawnedThisWorld;
    ASSERT_GE(spawned, c.balls) << "the playfield filled up";
    for (int i = 0; i < 24 && m.ballsOnScreen > 0; ++i) scene.Run(5);
    EXPECT_EQ(scene.Active(), 0) << "level " << c.level << ", width " << c.screenWidth;
    EXPECT_EQ(m.ballsOnScreen, 0);
    EXPECT_EQ(scene.stage.cashEarnedFromStageThisWorld[9], spawned) << "level " << c.level << ", width " << c.screenWidth;
  }
}

}  // namespace
}  // namespace halvane
