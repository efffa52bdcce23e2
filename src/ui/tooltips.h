#pragma once
// Tooltips: what a top-bar icon means, shown for a few seconds next to the finger.
#include <string>

#include "platform/routines.h"
#include "platform/scene.h"

namespace halvane {

class UIManager;
class Widgets;

class Tooltips {
 public:
  explicit Tooltips(UIManager& ui) : ui(ui) {}
  UIManager& ui;

  Node* toolTip = nullptr;
  Node* toolTipText = nullptr;
  std::string toolTipString;
  Vec2 tapLocation;
  Node* tooltipLocation = nullptr;
  float xOffset = 0;
  float yOffset = 0;
  RoutineHandle tooltipRoutine;

  void Build(Widgets& w, Node& overlay);
  void TopRightIconTooltip();  // reads IntSelect.tooltipInt
  // What unlocks a dimmed bottom button, above the bar at the button's x (screen pixels from the middle).
  void BottomBarTooltip(const std::string& text, float buttonX);
  void CloseToolTip();
  Routine TooltipFunction();

 private:
  bool overBottomBar_ = false;
};

}  // namespace halvane
