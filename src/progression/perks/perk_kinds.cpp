// The twelve perk kinds: how each effect grows with the number of picks.
#include <fmt/format.h>

#include "progression/perks/perks.h"

namespace halvane {
namespace {

// Price discounts (T) and requirement cuts (R) by pick count; multiball chance (M) in points.
constexpr float kDiscountValue[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
const char* const kDiscountText[] = {nullptr, "- 20%", "- 40%", "- 60%", "- 80%"};
const char* const kRequirementText[] = {nullptr, "20%", "40%", "60%", "80%"};
constexpr float kMultiballValue[] = {0, 5, 10, 15, 20, 25, 30};
const char* const kMultiballText[] = {nullptr, "+ 5%", "+ 10%", "+ 15%", "+ 20%", "+ 25%", "+ 30%"};

PerkEffect Multiplier(float perPick, int count, int decimals) {
  float v = 1.0f + perPick * static_cast<float>(count);
  return {v, decimals == 1 ? fmt::format("x {:.1f}", v) : fmt::format("x {:.2f}", v)};
}

template <size_t N>
PerkEffect FromTable(const float (&values)[N], const char* const (&texts)[N], int count) {
  if (count < 0 || count >= static_cast<int>(N)) return {};
  PerkEffect e{values[count], std::nullopt};
  if (texts[count]) e.text = texts[count];
  return e;
}

}  // namespace

PerkEffect Perks::PerkEffectAt(int kind, int c) {
  switch (kind) {
    case 0: return Multiplier(0.2f, c, 2);
    case 1: return Multiplier(0.25f, c, 2);
    case 2:
    case 3:
    case 4:
    case 5: return FromTable(kDiscountValue, kDiscountText, c);
    case 6: return Multiplier(0.15f, c, 2);
    case 7: {
      float v = 2.0f * static_cast<float>(c);
      return {v, fmt::format("+ {:.0f}%", v)};
    }
    case 8: return Multiplier(0.5f, c, 1);
    case 9: return FromTable(kDiscountValue, kRequirementText, c);
    case 10: return Multiplier(0.2f, c, 2);
    case 11: return FromTable(kMultiballValue, kMultiballText, c);
    default: return {};
  }
}

}  // namespace halvane
