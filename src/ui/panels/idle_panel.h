#pragma once
// The idle earnings: what the game earned while it was closed, and the double claim.
#include "ui/panel.h"

namespace halvane {

class IdlePanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  Node* idleTimeGoneText = nullptr;
  Node* idleCashEarnedText = nullptr;
  Node* idleDoubleCashText = nullptr;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
};

}  // namespace halvane
