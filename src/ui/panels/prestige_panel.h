#pragma once
// The prestige panel: what the world is worth, the bonus now, this prestige's reward and the bonus after it.
#include <string>

#include "platform/routines.h"
#include "ui/panel.h"

namespace halvane {

class PrestigePanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  Node* prestigeButton = nullptr;
  Node* doublePrestigeButton = nullptr;
  Node* prestigeWorldValueText = nullptr;
  Node* prestigeCurrentBonusText = nullptr;
  Node* prestigeBonusEarnedThisPrestigeText = nullptr;
  Node* prestigeNewBonusText = nullptr;
  Node* prestigeRequirementTextObject = nullptr;
  Node* prestigeRequirementText = nullptr;
  Node* prestigeRequirementValueText = nullptr;
  Node* doublePrestigeCostText = nullptr;
  RoutineHandle routine;

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;
  bool IsOpen() const override { return openBool; }
  Routine UpdateFunction();
};

// A bonus figure as the prestige texts write it: two decimals below 1000, the number formatter above.
std::string BonusFigure(const Game& game, double value);

}  // namespace halvane
