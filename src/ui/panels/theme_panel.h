#pragma once
// The theme choice, over the boost panel or settings: the seven looks, each applied with a click once unlocked.
#include <array>

#include "progression/themes/themes.h"
#include "ui/panel.h"

namespace halvane {

class ThemePanel : public Panel {
 public:
  using Panel::Panel;
  std::array<Node*, kThemeCount> themeButton{};
  std::array<Node*, kThemeCount> themeActiveMark{};
  std::array<Node*, kThemeCount> themeSwatch{}, themeNameText{};
  static constexpr int kSwatchBalls = 6;
  std::array<std::array<Node*, kSwatchBalls>, kThemeCount> themeSwatchBall{};
  std::array<Node*, kThemeCount> lockPanel{};      // Themes' lock covers, built here
  std::array<Node*, kThemeCount> lockPanelText{};
  Node* boostPanelThemeButton = nullptr;  // the panel's openers in the boost panel and in settings
  Node* tutorialArrow2 = nullptr;         // points at the boost panel's opener

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;
  void Pick(int theme);
};

}  // namespace halvane
