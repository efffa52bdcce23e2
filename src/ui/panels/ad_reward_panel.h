#pragma once
// The free gift: 4 gems or an amount of cash, claimed with one button, opened from the gift icon.
#include "ui/panel.h"

namespace halvane {

class AdRewardPanel : public Panel {
 public:
  using Panel::Panel;
  Node* adRewardPanelText = nullptr;
  Node* adRewardClaimButton = nullptr;
  Node* adRewardGemObject = nullptr;
  Node* adRewardGemText = nullptr;
  Node* adRewardCashObject = nullptr;
  Node* adRewardCashText = nullptr;

  void Build() override;
  // Open and Close keep the gift's state with the boost controller: they go through it.
  void Open() override;
  void Close() override;
  void Claim();
};

}  // namespace halvane
