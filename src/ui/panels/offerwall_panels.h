#pragma once
// The two offerwall panels: the gems an offer earned, and the offers that could not be reached.
#include "ui/panel.h"

namespace halvane {

class OfferwallCompletePanel : public Panel {
 public:
  using Panel::Panel;
  Node* offerwallCompleteGemsText = nullptr;

  void Build() override;
  void Open() override;
  void Close() override;
};

class OfferwallNoInternetPanel : public Panel {
 public:
  using Panel::Panel;

  void Build() override;
  void Open() override;
  void Close() override;
};

}  // namespace halvane
