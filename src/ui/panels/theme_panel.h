#pragma once
// The theme choice, over the boost panel or settings; its contents come with the themes.
#include "ui/panel.h"

namespace halvane {

class ThemePanel : public Panel {
 public:
  using Panel::Panel;

  void Build() override {}  // no nodes yet
  void Open() override;
  void Close() override;
};

}  // namespace halvane
