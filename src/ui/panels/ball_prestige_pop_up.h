#pragma once
// The pop-up that confirms a ball prestige: the type's figures before and after, for six seconds.
#include "platform/routines.h"
#include "ui/panel.h"

namespace halvane {

class BallPrestigePopUp : public Panel {
 public:
  using Panel::Panel;
  Node* prestigePanelPopUpBallImage = nullptr;
  Node* prestigePanelPopUpBallNumberText = nullptr;
  Node* prestigePanelPopUpBallPrestigeLvText = nullptr;
  Node* prestigePanelPopUpBallValueBeforeText = nullptr;
  Node* prestigePanelPopUpBallValueAfterText = nullptr;
  Node* prestigePanelPopUpTimeBeforeText = nullptr;
  Node* prestigePanelPopUpTimeAfterText = nullptr;
  RoutineHandle routine;

  void Build() override;
  void Start();
  void Open() override { Start(); }
  void Close() override;
  Routine Function();
};

}  // namespace halvane
