#pragma once
// Privacy consent: the game stands still until it is accepted.
#include "ui/panel.h"

namespace halvane {

class GDPRPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
  void EULAOpen();
  void PrivacyPolicyOpen();
};

}  // namespace halvane
