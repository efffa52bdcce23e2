#pragma once
// The bottom bar: five buttons, one per bottom panel, lit while their panel is open and dimmed
// while the game has not unlocked them yet.
#include <array>
#include <string>

#include "platform/routines.h"
#include "platform/scene.h"
#include "ui/ui_limits.h"

namespace halvane {

class UIManager;

class BottomBar {
 public:
  explicit BottomBar(UIManager& ui) : ui(ui) {}
  UIManager& ui;

  void Build();
  void Paint();  // colours for open and closed, dimmed while locked
  // A press on button i: its panel, or while it is locked the tooltip saying what unlocks it.
  void Press(int i);
  void Press0() { Press(0); }
  void Press1() { Press(1); }
  void Press2() { Press(2); }
  void Press3() { Press(3); }
  void Press4() { Press(4); }
  // What still keeps button i locked, as the localized text; empty once it is unlocked.
  std::string LockText(int i) const;
  void AvailabilityCheck();  // `available` from the rules' state, repainted when it changed
  Routine AvailabilityFunction();

  std::array<Node*, kBottomButtons> buttons{};
  std::array<Node*, kBottomButtons> image{};
  std::array<Node*, kBottomButtons> iconImage{};
  std::array<Color, kBottomButtons> activeColors{};
  Color inactiveColor;
  std::array<std::string, kBottomButtons> iconActiveSprites{};
  std::array<std::string, kBottomButtons> iconInactiveSprites{};
  Color outlineInactiveColor;
  Color whiteColor{1, 1, 1, 1};
  std::array<bool, kBottomButtons> available{true, true, false, false, false};
  RoutineHandle availabilityRoutine;

 private:
  bool PanelOpen(int i) const;
};

}  // namespace halvane
