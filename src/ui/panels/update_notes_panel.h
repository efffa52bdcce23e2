#pragma once
// What changed since an old save, for players coming back after an update.
#include "ui/panel.h"

namespace halvane {

class UpdateNotesPanel : public Panel {
 public:
  using Panel::Panel;

  void Build() override;
  void Open() override;
  void Close() override;
};

}  // namespace halvane
