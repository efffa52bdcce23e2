#pragma once
// The league panel: a promotion or demotion after a tournament, announced once.
#include "ui/panel.h"

namespace halvane {

class LeaguePanel : public Panel {
 public:
  using Panel::Panel;
  Node* leaguePromotionTitleText = nullptr;
  Node* leaguePromotionImage = nullptr;
  Node* leaguePromotionText = nullptr;
  Node* leaguePromotionDescriptionText = nullptr;

  void Build() override;
  void Open() override;   // LeaguePromotionPanelOpen
  void Close() override;  // LeaguePromotionPanelClose
};

}  // namespace halvane
