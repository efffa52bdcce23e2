#pragma once
// The ball catalogue as content (assets/balls.json): base value, spawn time and value-upgrade price per type.
#include <array>
#include <string>

namespace halvane {

struct BallCatalogue {
  static constexpr int kTypes = 12;
  std::array<double, kTypes> baseValue{};
  std::array<float, kTypes> baseTime{};
  std::array<double, kTypes> baseValueUpgradeCost{};
};

// Reads a catalogue file; throws ContentError naming the file and the entry.
BallCatalogue ReadBallCatalogue(const std::string& path);
// The shipped catalogue, read once; throws ContentError when it is damaged.
const BallCatalogue& ShippedBallCatalogue();

}  // namespace halvane
