#pragma once
// The two questions over the prestige panel: prestige now, or prestige with the reward twice for gems.
#include "ui/panel.h"

namespace halvane {

class PrestigeAreYouSurePanel : public Panel {
 public:
  using Panel::Panel;
  Node* prestigeAreYouSureRewardText = nullptr;
  Node* prestigeAreYouSureConfirmButton = nullptr;

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;
  bool IsOpen() const override;
  // The confirm button: prestiges once, only while the question is open and a prestige is offered.
  void Confirm();
};

class DoublePrestigePanel : public Panel {
 public:
  using Panel::Panel;
  Node* doublePrestigeAmountText = nullptr;
  Node* doublePrestigeCostText = nullptr;
  Node* doublePrestigeConfirmButton = nullptr;

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;
  bool IsOpen() const override;
  // The confirm button: usable only with more than 49 gems; pays them and prestiges once.
  void Confirm();
};

}  // namespace halvane
