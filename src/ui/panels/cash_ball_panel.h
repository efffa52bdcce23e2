#pragma once
// The cash ball's reward and its claim.
#include "ui/panel.h"

namespace halvane {

class CashBallPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  Node* cashBallRewardText = nullptr;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
};

}  // namespace halvane
