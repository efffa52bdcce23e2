// The challenge ladder read from its content file, checked entry by entry.
#include "challenge/challenge_ladder.h"

#include <cmath>

#include "platform/assets.h"
#include "platform/content.h"

namespace halvane {

int ChallengeLadder::TierOf(double worldValue) const {
  // NaN fails every >= test, so without this exit it would come out as tier 0.
  if (std::isnan(worldValue)) return -1;
  int tier = 0;
  // There is no early exit: the last bound reached wins, which is the highest one only because the
  // bounds rise. A value below the bound of tier 1, negatives included, stays at tier 0.
  for (size_t t = 1; t < tiers.size(); ++t)
    if (worldValue >= tiers[t].lo) tier = static_cast<int>(t);
  return tier;
}

ChallengeLadder ReadChallengeLadder(const std::string& path) {
  const ContentFile file = ContentFile::Read(path);
  ChallengeLadder ladder;
  const auto rows = file.Root()["tiers"].Exactly(kChallengeTopTier + 1, "tiers");
  for (int t = 0; t <= kChallengeTopTier; ++t) {
    const ContentValue& row = rows[t];
    if (row["tier"].Int() != t) row["tier"].Fail(std::to_string(t));
    ChallengeTier tier;
    const ContentValue lo = row["lo"];
    if (t == 0) {
      if (!lo.IsNull()) lo.Fail("null (tier 0 has no lower bound)");
    } else {
      tier.lo = lo.Double();
      // The negated test refuses NaN as well as zero and negatives. Tier 1 is compared with 0
      // alone, since tier 0 has no bound of its own.
      if (!(tier.lo > 0) || (t > 1 && tier.lo <= ladder.tiers.back().lo)) lo.Fail("a bound above the tier before");
    }
    tier.gems = row["gems"].IntIn(0, 1000000);
    tier.nextGems = row["nextGems"].IntIn(0, 1000000);
    const auto current = row["current"].Exactly(2, "labels");
    const auto next = row["next"].Exactly(2, "labels");
    for (int n = 0; n < 2; ++n) {
      tier.current[n] = current[n].String();
      tier.next[n] = next[n].String();
    }
    ladder.tiers.push_back(std::move(tier));
  }
  return ladder;
}

const ChallengeLadder& ShippedChallengeLadder() {
  // If the read throws, the static stays unset and the next call reads again.
  static const ChallengeLadder ladder = ReadChallengeLadder(AssetsDir() + "/challenge_tiers.json");
  return ladder;
}

}  // namespace halvane
