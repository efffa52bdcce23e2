#pragma once
// Zoom, inside settings: the four camera zoom levels.
#include "ui/panel.h"

namespace halvane {

class ZoomPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
};

}  // namespace halvane
