#pragma once
// Our other games, from settings; its list comes later.
#include "ui/panel.h"

namespace halvane {

class OtherGamesPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;

  void Build() override {}  // no nodes yet
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
};

}  // namespace halvane
