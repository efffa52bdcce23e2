#pragma once
// The prize band table as content: ranks, points, and gems and badges for each of the three leagues.
#include <vector>

namespace halvane {

class ContentFile;

struct PrizeBand {
  int startRank = 0, endRank = 0, points = 0;
  int gems[3] = {}, badges[3] = {};  // Copper, Silver, Gold
};

struct PrizeTable {
  std::vector<PrizeBand> bands;
};

// Throws ContentError naming the file and the band.
PrizeTable ReadPrizeTable(const ContentFile& file);
const PrizeTable& ShippedPrizeTable();

}  // namespace halvane
