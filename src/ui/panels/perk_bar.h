#pragma once
// The perk bar over the bottom bar: the perk button with its level, and the climb towards the next rung.
#include "ui/panel.h"

namespace halvane {

class PerkBar : public Panel {
 public:
  using Panel::Panel;
  static constexpr float kTrackWidth = 720;
  Node* perkBarObject = nullptr;
  Node* perkButton = nullptr;
  Node* perkButtonActiveImage = nullptr;
  Node* perkButtonInactiveImage = nullptr;
  Node* perkLevelText = nullptr;
  Node* perkPicksBadge = nullptr;
  Node* perkPicksText = nullptr;
  Node* perkProgressBar = nullptr;
  Node* perkProgressText = nullptr;

  void Build() override;
  // Always on the screen; opening and closing it mean nothing.
  void Open() override {}
  void Close() override {}
  void Update() override;
  bool IsOpen() const override { return true; }
};

}  // namespace halvane
