#pragma once
// The ball specialization panel: which ball type card 17 speeds up, one tile per type.
#include <array>

#include "core/main.h"
#include "ui/panel.h"

namespace halvane {

class BallSpecializationPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  std::array<Node*, kBallTypes> ballSpecializationBallObject{}, ballSpecializationLockObject{};
  std::array<Node*, kBallTypes> ballSpecializationBallImage{}, ballSpecializationTileImage{};
  std::array<Node*, kBallTypes> ballSpecializationButton{};
  Node* ballSpecializationDescription = nullptr;

  void Build() override;
  void Open() override;
  void Close() override;
  // The tiles and the top-bar icon, from card 17 and the chosen type.
  void Update() override;
  void Pick();  // the tile whose number is in IntSelect.ballSpecializationInt
  bool IsOpen() const override { return openBool; }
};

}  // namespace halvane
