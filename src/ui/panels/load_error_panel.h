#pragma once
// The save could not be read: told once, over the new game.
#include "ui/panel.h"

namespace halvane {

class LoadErrorPanel : public Panel {
 public:
  using Panel::Panel;

  void Build() override;
  void Open() override;
  void Close() override;
};

}  // namespace halvane
