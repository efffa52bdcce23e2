#pragma once
// Our other games, inside settings: each tile opens the game's store page.
#include <array>

#include "ui/panel.h"

namespace halvane {

class OtherGamesPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  std::array<Node*, 3> gameButton{};  // Quobble, Dunmere, Korvex

  void Build() override;
  void Open() override;
  void Close() override;  // silent
  bool IsOpen() const override { return openBool; }
  void QuobbleLink();
  void DunmereLink();
  void KorvexLink();
};

}  // namespace halvane
