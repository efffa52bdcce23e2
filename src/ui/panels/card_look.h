#pragma once
// What the card panels share: a card's rarity colour and its stars.
#include <string>

#include "platform/scene.h"
#include "progression/cards/cards.h"
#include "ui/ui_style.h"

namespace halvane::card_look {

inline Color RarityColor(int rarity) {
  return rarity == kEpic ? style::kCardEpic : rarity == kRare ? style::kCardRare : style::kCardCommon;
}

// Level 1..5 shows as many stars; the top level shows five in the top colour.
inline std::string Stars(int level) {
  const int n = level >= kCardMaxLevel ? 5 : (level < 0 ? 0 : level);
  std::string s;
  for (int i = 0; i < n; ++i) s += style::Glyph(style::icon::kStar);
  return s;
}

inline Color StarColor(int level, Color below) { return level >= kCardMaxLevel ? style::kStarMax : below; }

}  // namespace halvane::card_look
