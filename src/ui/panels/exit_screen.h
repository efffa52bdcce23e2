#pragma once
// The exit screen: the back key with nothing open asks whether to leave.
#include "ui/panel.h"

namespace halvane {

class ExitScreen : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
  void ExitGame();
};

}  // namespace halvane
