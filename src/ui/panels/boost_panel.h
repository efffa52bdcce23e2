#pragma once
// The boost panel: the permanent value boost, the 30-minute spawn boost, the cash windfall and the offerwall.
#include <array>
#include <string>

#include "platform/date_time.h"
#include "platform/routines.h"
#include "ui/panel.h"

namespace halvane {

constexpr int kBoostRows = 3;  // boosts 0 to 2

class BoostPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  std::array<Node*, kBoostRows> boostButton{}, boostCostObject{}, boostCostText{}, boostTimeObject{}, boostTimeText{};
  Node* adBoostUnlockedTextObject = nullptr;
  Node* cashWindfallDescriptionText = nullptr;
  Node* offerwallButton = nullptr;
  Node* offerwallSaleTextObject = nullptr;  // shown while the offerwall runs a sale
  Node* list = nullptr;
  RoutineHandle routine;

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;
  bool IsOpen() const override { return openBool; }
  Routine UpdateFunction();
  // The gift icon and the two boost icons of the top bar, as the boost state has them.
  void TopIconsUpdate();
  // "59s" under a minute, else "12m 5s".
  static std::string TimeLeftText(TimeSpan left);
};

}  // namespace halvane
