#pragma once
// The challenge reward ("star") panel: the gems paid and one tile a ball type that got badges.
#include <array>

#include "challenge/challenge.h"
#include "platform/routines.h"
#include "ui/panel.h"

namespace halvane {

constexpr int kStarTiles = 12;  // one a ball type

class ChallengeStarPanel : public Panel {
 public:
  using Panel::Panel;
  Node* starPanelGemsText = nullptr;
  Node* starPanelNoResourceStarsTextObject = nullptr;
  std::array<Node*, kStarTiles> starPanelTile{};
  std::array<Node*, kStarTiles> starPanelResourceImage{};
  std::array<Node*, kStarTiles> starPanelStarCountText{};
  RoutineHandle routine;

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;  // the tiles of the last pick, shown one by one
  bool IsOpen() const override;
  Routine BadgeAssign();
};

}  // namespace halvane
