#pragma once
// Credits, inside settings: who made the game, a fixed text.
#include "ui/panel.h"

namespace halvane {

class CreditsPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
  void TamselOpen();  // the music artist's page
};

}  // namespace halvane
