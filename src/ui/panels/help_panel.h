#pragma once
// Help, inside settings: how the game plays, a fixed text.
#include "ui/panel.h"

namespace halvane {

class HelpPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
};

}  // namespace halvane
