// The walk over switched-on slots: every one, once, in slot order, wherever the slots fall among the
// blocks it reads at a time.
#include <gtest/gtest.h>

#include <vector>

#include "playfield/ball_pool.h"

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

TEST(ForEachActive, AFullPoolIsWalkedWhole) {
  std::array<bool, kPoolSize> on{};
  on.fill(true);
  std::vector<int> all;
  for (int s = 0; s < kPoolSize; ++s) all.push_back(s);
  EXPECT_EQ(Walk(on), all);
}

}  // namespace
}  // namespace halvane
