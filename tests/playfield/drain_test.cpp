// The stages flow: with all ten open, every ball that drops in reaches the bottom gates, at any stage level
// and on narrow, usual and wide screens.
#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "playfield_scene.h"

namespace halvane {
namespace {

using test::PlayfieldScene;

struct DrainCase {
  int screenWidth;  // camera pixels over a height of 1920
  int level;        // every stage's
  int balls;
  bool shuffled;    // the spawn points handed out to the types in another order
};

// Drops `balls` balls through all ten stages, then lets the playfield drain.
void ExpectTheyAllDrain(const DrainCase& c) {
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
  const auto points = m.spawnLocation;
  const int shift = (c.screenWidth / 7 + c.level) % kBallTypes;
  for (int n = 0; n < kBallTypes; ++n) {
    if (c.shuffled) m.spawnLocation[n] = points[(n * 5 + shift) % kBallTypes];
    m.ballUnlocked[n] = true;
    m.ballValue[n] = 1;
    m.ballTime[n] = 0.1f;
    m.StartSpawnFunction(n);
  }
  m.maxBallsOnScreen = c.balls;
  scene.Run(15);
  m.StopAllSpawnFunctions();
  const float spawned = m.ballsSpawnedThisWorld;
  ASSERT_GE(spawned, c.balls) << "the playfield filled up";
  for (int i = 0; i < 24 && m.ballsOnScreen > 0; ++i) scene.Run(5);

  std::ostringstream left;
  for (int i = 0; i < kPoolSize; ++i) {
    if (!m.ball.objectActive[i]) continue;
    Vec2 p = scene.field.physics.Position(m.ball.body[i]);
    left << " (" << p.x << ", " << p.y << ")";
  }
  const std::string where = "level " + std::to_string(c.level) + ", width " + std::to_string(c.screenWidth);
  EXPECT_EQ(scene.Active(), 0) << where << "; still on the playfield:" << left.str() << "; walls at " << m.wallLeft.x
                               << ", " << m.wallRight.x;
  EXPECT_EQ(m.ballsOnScreen, 0) << where;
  EXPECT_EQ(scene.stage.cashEarnedFromStageThisWorld[9], spawned) << where;
}

TEST(Drain, EveryBallReachesTheBottomGates) {
  const DrainCase cases[] = {{1080, 0, 400, false},  {1080, 55, 300, false}, {1080, 25, 300, false},
                             {880, 0, 300, false},   {1420, 0, 300, false},  {1200, 40, 300, false},
                             {1200, 80, 300, false}, {1000, 10, 300, false}};
  for (const DrainCase& c : cases) ExpectTheyAllDrain(c);
}

// Every width the window allows, every stage level a player can reach.
// Camera pixels over a height of 1920: the window's narrowest (9:21) to its widest (3:4) playfield.
constexpr int kWidths[] = {823, 880, 940, 1000, 1080, 1160, 1240, 1320, 1380, 1440};
// Level 16 hangs the stage-6 ramps straight down; 59 is the most ten-at-a-time buying can reach.
constexpr int kLevels[] = {0, 5, 10, 14, 16, 20, 25, 30, 36, 42, 48, 54, 59};

class DrainSweep : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(DrainSweep, NothingStaysOnThePlayfield) {
  const auto [width, level] = GetParam();
  ExpectTheyAllDrain({width, level, 300, true});
}

INSTANTIATE_TEST_SUITE_P(WidthsAndLevels, DrainSweep, testing::Combine(testing::ValuesIn(kWidths), testing::ValuesIn(kLevels)),
                         [](const testing::TestParamInfo<DrainSweep::ParamType>& info) {
                           return "width" + std::to_string(std::get<0>(info.param)) + "_level" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace halvane
