#pragma once
// The rating request: once the player has come a little way, we ask for a rating on the store page.
#include "ui/panel.h"

namespace halvane {

class RatePanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  Node* rateYesButton = nullptr;
  Node* rateLaterButton = nullptr;

  void Build() override;
  void Open() override;   // silent: it comes by itself over what the player is doing
  void Close() override;  // silent
  bool IsOpen() const override { return openBool; }
  void RateYes();
};

}  // namespace halvane
