// The walk over switched-on slots: every one, once, in slot order, wherever the slots fall among the
// blocks it reads at a time.
#include <gtest/gtest.h>

#include <vector>

#include "playfield/ball_pool.h"
#include "playfield_scene.h"

namespace halvane {
namespace {

std::vector<int> Walk(const std::array<bool, kPoolSize>& on) {
  std::vector<int> seen;
  ForEachActive(on, [&](int slot) { seen.push_back(slot); });
  return seen;
}

TEST(ForEachActive, VisitsEverySwitchedOnSlotOnceInOrder) {
  const std::vector<std::vector<int>> cases = {
      {},
      {0},
      {kPoolSize - 1},
      {7, 8},                          // either side of a word
      {39, 40},                        // either side of five words
      {0, 1, 2, 3, 4, 5, 6, 7},        // a whole word
      {41, 79, 80, 600, 1159, 1160},   // scattered, block edges among them
  };
  for (const auto& slots : cases) {
    std::array<bool, kPoolSize> on{};
    for (int s : slots) on[s] = true;
    EXPECT_EQ(Walk(on), slots);
  }
}

TEST(ForEachActive, BelowAnEndStopsThereEvenWithinAWord) {
  std::array<bool, kPoolSize> on{};
  for (int s : {3, 9, 10, 11, 40, kPoolSize - 1}) on[s] = true;
  const std::vector<std::pair<int, std::vector<int>>> cases = {
      {0, {}}, {4, {3}}, {10, {3, 9}}, {11, {3, 9, 10}}, {16, {3, 9, 10, 11}},
      {kPoolSize, {3, 9, 10, 11, 40, kPoolSize - 1}}, {kPoolSize + 50, {3, 9, 10, 11, 40, kPoolSize - 1}}, {-3, {}},
  };
  for (const auto& [end, want] : cases) {
    std::vector<int> seen;
    ForEachActiveBelow(on, end, [&](int slot) { seen.push_back(slot); });
    EXPECT_EQ(seen, want) << "end " << end;
  }
}

// The playfield walks only the slots below its highest ball: a ball far up the pool, or one left alone at
// the top when the balls below it go, still has its place read from the world after every step.
TEST(BallPoolWalk, BallsInHighSlotsStillFollowTheWorld) {
  test::PlayfieldScene scene;
  BallPool& pool = scene.main.ball;
  const float x = scene.main.wallLeft.x * 0.5f + scene.main.wallRight.x * 0.5f;
  auto fallsOn = [&](int slot) {
    const float y = pool.position[slot].y;
    scene.Run(0.1);
    return pool.position[slot].y < y - 0.01f;
  };
  const int low = scene.DropInSlot(0, 0, {x - 1, -2}, 1);
  const int high = scene.DropInSlot(1100, 0, {x + 1, -2}, 1);
  EXPECT_TRUE(fallsOn(low));
  EXPECT_TRUE(fallsOn(high));
  scene.field.DeactivateBall(low);
  EXPECT_TRUE(fallsOn(high)) << "alone at the top of the pool";
  scene.field.DeactivateBall(high);
  const int middle = scene.DropInSlot(700, 0, {x, -2}, 1);
  const int under = scene.DropInSlot(20, 0, {x - 1, -2}, 1);
  EXPECT_TRUE(fallsOn(middle)) << "below where the last high ball was";
  scene.field.DeactivateBall(middle);
  EXPECT_TRUE(fallsOn(under)) << "the top ball gone, one far below it stays";
  const int top = scene.DropInSlot(kPoolSize - 1, 0, {x + 1, -2}, 1);
  EXPECT_TRUE(fallsOn(top)) << "the last slot of the pool";
}

TEST(ForEachActive, AFullPoolIsWalkedWhole) {
  std::array<bool, kPoolSize> on{};
  on.fill(true);
  std::vector<int> all;
  for (int s = 0; s < kPoolSize; ++s) all.push_back(s);
  EXPECT_EQ(Walk(on), all);
}

}  // namespace
}  // namespace halvane
