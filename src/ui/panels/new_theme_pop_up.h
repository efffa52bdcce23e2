#pragma once
// The announcement of a newly unlocked theme: its name, for six seconds or until closed.
#include "ui/panel.h"

namespace halvane {

class NewThemePopUp : public Panel {
 public:
  using Panel::Panel;
  Node* newThemePopUpNameText = nullptr;
  Node* tutorialArrow1 = nullptr;  // points at the boost button of the bottom bar

  void Build() override;
  // The announcement's state is the themes controller's: Open shows what it set, Close goes through it.
  void Open() override { Show(true); }
  void Close() override;
};

}  // namespace halvane
