#pragma once
// The daily gift: 10 gems, claimed with one button, opened from the gift icon of the top bar.
#include "ui/panel.h"

namespace halvane {

class DailyGiftPanel : public Panel {
 public:
  using Panel::Panel;
  Node* dailyGiftClaimButton = nullptr;
  Node* dailyGiftGemText = nullptr;

  void Build() override;
  // Open and Close keep the gift's state with the daily gift controller: they go through it.
  void Open() override;
  void Close() override;
  void Claim();
};

}  // namespace halvane
