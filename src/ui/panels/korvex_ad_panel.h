#pragma once
// Korvex's ad for our other game, shown once after the third prestige.
#include "ui/panel.h"

namespace halvane {

class KorvexAdPanel : public Panel {
 public:
  using Panel::Panel;
  Node* korvexAdButton = nullptr;  // the whole picture: a tap opens Korvex's store page

  void Build() override;
  void Open() override;
  void Close() override;
  void KorvexBigAdOpen();
};

}  // namespace halvane
