#pragma once
// The player's statistics, from settings; its contents come with the stats.
#include "ui/panel.h"

namespace halvane {

class StatsPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;

  void Build() override {}  // no nodes yet
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
};

}  // namespace halvane
