#pragma once
// Korvex's ad for our other game, shown once after the third prestige.
#include "ui/panel.h"

namespace halvane {

class KorvexAdPanel : public Panel {
 public:
  using Panel::Panel;

  void Build() override {}  // no nodes yet
  void Open() override;
  void Close() override;
};

}  // namespace halvane
