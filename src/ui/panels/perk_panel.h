#pragma once
// The perk panel: the three kinds on offer while a pick waits, the next rung while none does, and every perk taken.
#include <array>

#include "platform/routines.h"
#include "ui/panel.h"

namespace halvane {

class PerkPanel : public Panel {
 public:
  using Panel::Panel;
  static constexpr int kKinds = 12;
  Node* perkPanelLevelText = nullptr;
  Node* perkPanelPicksText = nullptr;
  Node* perkNotReadyCover = nullptr;
  Node* perkNextRequirementText = nullptr;
  Node* perkWorldValueText = nullptr;
  std::array<Node*, 3> perkChoiceButton{};
  std::array<Node*, 3> perkChoiceText{};
  std::array<Node*, 3> perkChoiceIcon{};
  std::array<Node*, kKinds> perkActiveObject{};
  std::array<Node*, kKinds> perkActiveText{};
  Node* perkNoneTakenText = nullptr;
  RoutineHandle routine;

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;
  bool IsOpen() const override;
  Routine UpdateFunction();
  // The offer and taken texts of every kind, from the localized names and the effects now.
  void DescriptionsLoad();
};

// The look of a perk kind, shared by the panel and the bar.
struct PerkLook {
  uint32_t glyph;
  Color color;
};
PerkLook PerkLookOf(int kind);

}  // namespace halvane
