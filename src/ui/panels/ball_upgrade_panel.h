/*
 * Declares the ball upgrade panel, which keeps its nodes in arrays sharing one row index. Build()
 * fills them, Open() hands Function() to the UI manager as the refresh loop, and Function()
 * repeats Update() while openBool is true. Close() passes on the same flag and routine handle.
 */
#pragma once
// The ball upgrade panel: one row per ball type with value and speed upgrades, unlock and ball prestige.
#include <array>

#include "platform/routines.h"
#include "ui/panel.h"
#include "ui/ui_limits.h"

namespace halvane {

class BallUpgradePanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  // Null until Build() runs; Update() skips a row whose ballValue is null.
  std::array<Node*, kBallRows> ballValue{}, ballTime{};
  std::array<Node*, kBallRows> ballValueUpgradeButton{}, ballValueUpgradeText{}, ballValueLevelText{};
  std::array<Node*, kBallRows> ballTimeUpgradeButton{}, ballTimeUpgradeText{}, ballTimeLevelText{};
  std::array<Node*, kBallRows> ballUnlockObject{}, ballUnlockButton{}, ballUnlockText{};
  std::array<Node*, kBallRows> ballUpgradeBallImage{}, ballUnlockBallImage{};
  std::array<Node*, kBallRows> ballBadgeObject{}, ballBadgeText{};
  std::array<Node*, kBallRows> ballPrestigeButtonObject{}, ballPrestigeButton{}, ballPrestigeCostText{};
  std::array<Node*, kBallRows> ballUpgradePanelBallDeactivatedObject{};
  Node* buyMultiplierBallText = nullptr;
  Node* buyMultiplierBallObject = nullptr;
  Node* ballUpgradeList = nullptr;
  RoutineHandle routine;

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;
  bool IsOpen() const override { return openBool; }
  Routine Function();
};

}  // namespace halvane
