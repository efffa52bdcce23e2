#pragma once
// Ball specialization, from its top-bar icon; its contents come with specializations.
#include "ui/panel.h"

namespace halvane {

class BallSpecializationPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;

  void Build() override {}  // no nodes yet
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
};

}  // namespace halvane
