#pragma once
// The ball introduction: the first VIP ball, gem ball or cash ball, with the game paused.
#include "ui/panel.h"

namespace halvane {

class BallIntroPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  Node* ballIntroPanelTitleText = nullptr;
  Node* ballIntroPanelDescriptionText = nullptr;
  Node* ballIntroPanelBallImage = nullptr;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
};

}  // namespace halvane
