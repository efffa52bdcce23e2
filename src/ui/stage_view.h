#pragma once
// What the screen reads of the stage controller, tolerant of a controller that is still growing its fields.
namespace halvane::stage_view {

inline constexpr double kBasePrice[10] = {250, 10000, 5e6, 1e9, 1e12, 1e15, 1e18, 1e22, 1e26, 1e31};
inline constexpr float kGateBase[10][3] = {{1, 1.5f, 1}, {1, 1.5f, 1}, {1.2f, 1, 1.2f}, {1, 1.5f, 1}, {1.5f, 1, 1.5f},
                                           {1.5f, 1, 1.5f}, {1, 1.5f, 1}, {1, 1.5f, 1}, {1, 1.5f, 1}, {1, 1.2f, 1.2f}};

template <class S> bool Unlocked(const S& s, int i) {
  if constexpr (requires { s.stageUnlocked[i]; }) return s.stageUnlocked[i];
  else return i == 0;
}
template <class S> float GateMultiplier(const S& s, int i, int g) {
  if constexpr (requires { s.gateMultiplier[i][g]; }) return s.gateMultiplier[i][g];
  else return kGateBase[i][g];
}
template <class S> double UnlockCost(const S& s, int i) {
  if constexpr (requires { s.stageUnlockCost[i]; }) return s.stageUnlockCost[i];
  else return kBasePrice[i];
}
template <class S> double UpgradeCost(const S& s, int i) {
  if constexpr (requires { s.stageUpgradeCost[i]; }) return s.stageUpgradeCost[i];
  else return kBasePrice[i];
}
template <class S> double GateCost(const S& s, int i) {
  if constexpr (requires { s.gateUpgradeCost[i]; }) return s.gateUpgradeCost[i];
  else return kBasePrice[i];
}
template <class S> int Level(const S& s, int i) {
  if constexpr (requires { s.stageUpgradeLevel[i]; }) return s.stageUpgradeLevel[i];
  else return 0;
}
template <class S> int GateLevel(const S& s, int i) {
  if constexpr (requires { s.gateUpgradeLevel[i]; }) return s.gateUpgradeLevel[i];
  else return 0;
}
template <class S> int MaxLevel(const S& s, int i) {
  if constexpr (requires { s.stageMaxLevel[i]; }) return s.stageMaxLevel[i];
  else return 50;
}
template <class S> float GateBonus(const S& s, int i) {
  if constexpr (requires { s.gateUpgradeBonus[i]; }) return s.gateUpgradeBonus[i];
  else return 0.f;
}
template <class S> void CostCalc(S& s) {
  if constexpr (requires { s.StageUpgradeCostCalc(); }) s.StageUpgradeCostCalc();
}
template <class S> void GateCostCalc(S& s) {
  if constexpr (requires { s.CalculateGateUpgradeCost(); }) s.CalculateGateUpgradeCost();
}
template <class S> void Upgrade(S& s) {
  if constexpr (requires { s.StageUpgrade(); }) s.StageUpgrade();
}
template <class S> void GateUpgrade(S& s) {
  if constexpr (requires { s.GateUpgrade(); }) s.GateUpgrade();
}
template <class S> void Unlock(S& s) {
  if constexpr (requires { s.StageUnlock(); }) s.StageUnlock();
}

}  // namespace halvane::stage_view
