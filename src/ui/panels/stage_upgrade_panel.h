#pragma once
// The stage upgrade panel: one row per stage with obstacle and gate upgrades, or its unlock price.
#include <array>

#include "platform/routines.h"
#include "ui/panel.h"
#include "ui/ui_limits.h"

namespace halvane {

class StageUpgradePanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  std::array<Node*, kStageRows> stageUpgradeButton{}, stageUpgradeCostText{}, stageLevelText{};
  std::array<Node*, kStageRows> gateUpgradeButton{}, gateUpgradeCostText{}, gateLevelText{}, gateBonusText{};
  std::array<Node*, kStageRows> stageUnlockObject{}, stageUnlockButton{}, stageUnlockText{};
  std::array<Node*, kStageRows> stageBadge{}, stageUnlockBadge{};
  Node* buyMultiplierStageText = nullptr;
  Node* buyMultiplierStageObject = nullptr;
  Node* stageUpgradeList = nullptr;
  RoutineHandle routine;

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;
  bool IsOpen() const override { return openBool; }
  Routine Function();

 private:
  void PaintBadges();
};

}  // namespace halvane
