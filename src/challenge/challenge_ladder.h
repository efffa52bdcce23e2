#pragma once
// The challenge ladder: 28 tiers of world value, each with its gems and its two labels.
#include <array>
#include <string>
#include <vector>

namespace halvane {

constexpr int kChallengeTopTier = 28;

struct ChallengeTier {
  double lo = 0;  // the tier holds from here to the next tier's lo; tier 0 has none
  int gems = 0;
  int nextGems = 0;
  std::array<std::string, 2> current;  // [plain, scientific]
  std::array<std::string, 2> next;
};

struct ChallengeLadder {
  std::vector<ChallengeTier> tiers;  // tier 0 to 28
  // The tier a world value falls in; -1 for a value that is not a number.
  int TierOf(double worldValue) const;
};

ChallengeLadder ReadChallengeLadder(const std::string& path);
const ChallengeLadder& ShippedChallengeLadder();

}  // namespace halvane
