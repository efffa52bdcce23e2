/*
 * Turns the JSON ball table into arrays indexed by ball type, refusing a file whose rows are
 * miscounted, out of order or not positive; the shipped table is loaded on first use and shared
 * afterwards.
 */
#include "core/ball_catalogue.h"

#include "platform/assets.h"
#include "platform/content.h"

namespace halvane {

BallCatalogue ReadBallCatalogue(const std::string& path) {
  const ContentFile file = ContentFile::Read(path);
  BallCatalogue c;
  const auto balls = file.Root()["balls"].Exactly(BallCatalogue::kTypes);
  for (int i = 0; i < BallCatalogue::kTypes; ++i) {
    const ContentValue& b = balls[i];
    // The type number is written out so that a reordered or missing row is caught, not shifted.
    if (b["type"].Int() != i) b["type"].Fail(std::to_string(i));
    c.baseValue[i] = b["baseValue"].Double();
    c.baseTime[i] = b["baseTime"].Float();
    c.baseValueUpgradeCost[i] = b["baseValueUpgradeCost"].Double();
    // These tests are negated so that NaN fails too; a plain <= 0 would let it through.
    if (!(c.baseValue[i] > 0)) b["baseValue"].Fail("a number above 0");
    if (!(c.baseTime[i] > 0)) b["baseTime"].Fail("a number above 0");
    if (!(c.baseValueUpgradeCost[i] > 0)) b["baseValueUpgradeCost"].Fail("a number above 0");
  }
  return c;
}

const BallCatalogue& ShippedBallCatalogue() {
  static const BallCatalogue catalogue = ReadBallCatalogue(AssetsDir() + "/balls.json");
  return catalogue;
}

}  // namespace halvane
