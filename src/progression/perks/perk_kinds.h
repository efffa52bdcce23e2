#pragma once
// The twelve perk kinds as content (assets/perks.json): pick limits, growth figures, texts and tables.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace halvane {

constexpr int kPerkKinds = 12;

// How a kind's effect grows with its pick count c; the figures come from the file, the rules are here.
enum class PerkGrowth {
  Multiplier,  // 1 + perPick c, shown "x " with `decimals`
  Points,      // perPick c, shown "+ " ... "%" with `decimals`
  Table,       // the value and text of row c of a table; a count outside it changes nothing
};

struct PerkTable {
  std::vector<float> values;
  std::vector<std::optional<std::string>> texts;  // empty: the text is left as it was
};

struct PerkKindContent {
  int maxPicks = 0;
  PerkGrowth growth = PerkGrowth::Multiplier;
  float perPick = 0;
  int decimals = 0;
  int table = -1;  // index into PerkKindsTable::tables
  std::string onePickText;
  std::string offerTerm;  // localization term of its offer text
  uint32_t glyph = 0;     // its icon, a code point of the icon font
  Color color;            // the colour of its icon and bar
};

struct PerkKindsTable {
  std::vector<PerkKindContent> kinds;  // kPerkKinds, kind 0 first
  std::vector<std::string> tableNames;
  std::vector<PerkTable> tables;
};

// Reads a perk kinds file; throws ContentError naming the file and the entry.
PerkKindsTable ReadPerkKinds(const std::string& path);
// The shipped table, read once; throws ContentError when it is damaged.
const PerkKindsTable& ShippedPerkKinds();

}  // namespace halvane
