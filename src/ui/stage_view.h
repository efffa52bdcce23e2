/*
 * Thin inline forwarders over Stage: the getters take it const and return one array element, while
 * the operations take it mutable and carry no index, so Stage itself settles which stage they act
 * on. Nothing here checks an index, so callers must pass one that lies inside the arrays.
 */
#pragma once
// What the screen reads of the stage controller and the operations its buttons run.
#include "stage/stage.h"

namespace halvane::stage_view {

inline bool Unlocked(const Stage& s, int i) { return s.stageUnlocked[i]; }
// Needs two indices: i picks the row, g the entry within it.
inline float GateMultiplier(const Stage& s, int i, int g) { return s.gateMultiplier[i][g]; }
inline double UnlockCost(const Stage& s, int i) { return s.stageUnlockCost[i]; }
inline double UpgradeCost(const Stage& s, int i) { return s.stageUpgradeCost[i]; }
inline double GateCost(const Stage& s, int i) { return s.gateUpgradeCost[i]; }
inline int Level(const Stage& s, int i) { return s.stageUpgradeLevel[i]; }
inline int GateLevel(const Stage& s, int i) { return s.gateUpgradeLevel[i]; }
inline int MaxLevel(const Stage& s, int i) { return s.stageMaxLevel[i]; }
inline float GateBonus(const Stage& s, int i) { return s.gateUpgradeBonus[i]; }
inline void CostCalc(Stage& s) { s.StageUpgradeCostCalc(); }
inline void GateCostCalc(Stage& s) { s.CalculateGateUpgradeCost(); }
inline void Upgrade(Stage& s) { s.StageUpgrade(); }
inline void GateUpgrade(Stage& s) { s.GateUpgrade(); }
inline void Unlock(Stage& s) { s.StageUnlock(); }

}  // namespace halvane::stage_view
