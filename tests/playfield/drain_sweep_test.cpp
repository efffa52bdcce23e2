// Every width the window allows, every stage level a player can reach: nothing stays on the playfield.
// The spawn points are handed out differently in each case, so the balls find different paths down.
#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "playfield_scene.h"

namespace halvane {
namespace {

using test::PlayfieldScene;

// Camera pixels over a height of 1920: the window's narrowest (9:21) to its widest (3:4) playfield.
constexpr int kWidths[] = {823, 880, 940, 1000, 1080, 1160, 1240, 1320, 1380, 1440};
// Level 16 hangs the stage-6 ramps straight down; 59 is the most ten-at-a-time buying can reach.
constexpr int kLevels[] = {0, 5, 10, 14, 16, 20, 25, 30, 36, 42, 48, 54, 59};

class DrainSweep : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(DrainSweep, NothingStaysOnThePlayfield) {
  const auto [width, level] = GetParam();
  PlayfieldScene scene;
  Main& m = scene.main;
  m.mainCamera.pixelWidth = width;
  m.ScreenCalcs();
  m.SetUpWalls();
  scene.Unlock(kStageCount);
  scene.stage.stageUpgradeLevel.fill(level);
  scene.stage.StageSet();
  scene.stage.gateMultiplier[9] = {1, 1, 1};
  const auto points = m.spawnLocation;
  const int shift = (width / 7 + level) % kBallTypes;
  for (int n = 0; n < kBallTypes; ++n) {
    m.spawnLocation[n] = points[(n * 5 + shift) % kBallTypes];
    m.ballUnlocked[n] = true;
    m.ballValue[n] = 1;
    m.ballTime[n] = 0.1f;
    m.StartSpawnFunction(n);
  }
  m.maxBallsOnScreen = 300;
  scene.Run(15);
  m.StopAllSpawnFunctions();
  const float spawned = m.ballsSpawnedThisWorld;
  ASSERT_GE(spawned, 300) << "the playfield filled up";
  for (int i = 0; i < 24 && m.ballsOnScreen > 0; ++i) scene.Run(5);

  std::ostringstream left;
  for (int i = 0; i < kPoolSize; ++i) {
    if (!m.ball.objectActive[i]) continue;
    Vec2 p = scene.field.physics.Position(m.ball.body[i]);
    left << " (" << p.x << ", " << p.y << ")";
  }
  EXPECT_EQ(scene.Active(), 0) << "still on the playfield:" << left.str() << "; walls at " << m.wallLeft.x << ", "
                               << m.wallRight.x;
  EXPECT_EQ(scene.stage.cashEarnedFromStageThisWorld[9], spawned);
}

INSTANTIATE_TEST_SUITE_P(WidthsAndLevels, DrainSweep, testing::Combine(testing::ValuesIn(kWidths), testing::ValuesIn(kLevels)),
                         [](const testing::TestParamInfo<DrainSweep::ParamType>& info) {
                           return "width" + std::to_string(std::get<0>(info.param)) + "_level" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace halvane
