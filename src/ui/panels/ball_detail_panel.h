#pragma once
// The ball detail panel over the ball upgrade panel: one ball type's figures and its on/off switch.
#include <array>

#include "platform/routines.h"
#include "ui/panel.h"

namespace halvane {

class BallDetailPanel : public Panel {
 public:
  using Panel::Panel;
  Node* ballDetailPanelNameText = nullptr;
  Node* ballDetailPanelBallImage = nullptr;
  Node* ballDetailPanelActivateButtonImage = nullptr;
  Color ballDetailPanelActivateButtonColorActive;
  Color ballDetailPanelActivateButtonColorInactive;
  Node* ballDetailPanelActivateButtonText = nullptr;
  Node* ballDetailActivateButton = nullptr;
  std::array<Node*, 7> ballDetailStatText{};
  RoutineHandle routine;

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;
  Routine UpdateFunction();
  void RightButton();  // the next unlocked type, or the first
  void LeftButton();   // the previous unlocked type, or the last
};

}  // namespace halvane
