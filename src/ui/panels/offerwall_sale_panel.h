#pragma once
// The offer-wall sale; its contents come with the shop.
#include "ui/panel.h"

namespace halvane {

class OfferwallSalePanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;

  void Build() override {}  // no nodes yet
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
};

}  // namespace halvane
