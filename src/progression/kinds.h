#pragma once
// The kinds the progression rules index by number, named where they are used.

namespace halvane {

// Card numbers (0..29); the numbers are the save file's indices.
enum CardKind : int {
  kCardBallValue = 0,
  kCardSpawnTime = 1,
  kCardGateMultiplier = 2,
  kCardVipChance = 3,
  kCardVipMultiplier = 4,
  kCardGravity = 5,
  kCardMultiball = 6,
  kCardPassiveIncome = 7,
  kCardHeavyValue = 8,        // ball value up, spawn time doubled
  kCardBallSize = 9,
  kCardSplit = 15,
  kCardTopStageGates = 16,
  kCardBallSpecialization = 17,
  kCardPromotion = 18,
  kCardLowObstacles = 19,     // ball value up, obstacles shaped 12 levels lower
  kCardUnfinishedEpic = 25,   // never drawn or shown
};

// Perk kinds (0..11).
enum PerkKind : int {
  kPerkBallValue = 0,
  kPerkSpawnTime = 1,
  kPerkValueUpgradePrice = 2,
  kPerkTimeUpgradePrice = 3,
  kPerkStageUpgradePrice = 4,
  kPerkGateUpgradePrice = 5,
  kPerkPrestigeReward = 6,
  kPerkVipChance = 7,
  kPerkVipMultiplier = 8,
  kPerkRequirement = 9,
  kPerkGateMultiplier = 10,
  kPerkMultiball = 11,
};

// Boost slots (0..4; 3 and 4 are not used).
enum BoostKind : int {
  kBoostBallValue = 0,
  kBoostSpawnRate = 1,
  kBoostCashWindfall = 2,
};

}  // namespace halvane
