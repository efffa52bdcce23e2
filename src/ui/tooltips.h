#pragma once
// Tooltips: what a top-bar icon means, shown for a few seconds next to the finger.
#include <string>
#include <array>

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
  // Icons beyond the five numbered ones explain themselves with a term of their own.
  void IconTooltip(const std::string& termKey);
  // A click on a top-bar icon explains it (icons that open a panel may leave that to the panel).
  void ExplainIcon(const Node* icon);
  // The mouse resting on a top-bar icon explains it too, whatever the icon does when clicked.
  void HoverStep(float seconds);
  static constexpr float kHoverSeconds = 0.6f;
  // What unlocks a dimmed bottom button, above the bar at the button's x (screen pixels from the middle).
  void BottomBarTooltip(const std::string& text, float buttonX);
  void CloseToolTip();
  Routine TooltipFunction();

 private:
  struct Explained {
    Node* icon;
    int number;           // the tooltip number, or -1 for a term of its own
    const char* termKey;  // with no number
  };
  void Explain(const Explained& e);
  std::array<Explained, 9> Table() const;
  static constexpr float kRecheckSeconds = 0.2f;
  Node* hoverIcon_ = nullptr;
  Vec2 hoverAt_{-1e9f, -1e9f};  // where the pointer was when the icons under it were last looked up
  float recheckSeconds_ = 0;
  float hoverSeconds_ = 0;
  bool hoverShown_ = false;
  bool overBottomBar_ = false;
};

}  // namespace halvane
