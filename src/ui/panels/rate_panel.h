#pragma once
// The request to rate the game; above the other panels in the close order.
#include "ui/panel.h"

namespace halvane {

class RatePanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;

  void Build() override {}  // no nodes yet
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
};

}  // namespace halvane
