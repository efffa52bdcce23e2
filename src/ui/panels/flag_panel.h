#pragma once
// A panel that has no nodes yet, only its open flag and the way it opens: the statistics, our other
// games, the rate request, the offer-wall sale and ball specialization, until their contents come.
#include "ui/panel.h"

namespace halvane {

class FlagPanel : public Panel {
 public:
  struct Manner {
    bool soundOnOpen;
    bool soundOnClose;
    bool major;  // closes what is open first and holds the menu while it is open
  };
  FlagPanel(UIManager& ui, Manner manner) : Panel(ui), manner_(manner) {}
  bool openBool = false;

  void Build() override {}  // no nodes yet
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }

 private:
  Manner manner_;
};

}  // namespace halvane
