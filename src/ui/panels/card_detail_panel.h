#pragma once
// The card detail panel: one card's picture, stars, rarity, description, its six levels and copies.
#include <array>

#include "progression/cards/cards.h"
#include "ui/panel.h"

namespace halvane {

class CardDetailPanel : public Panel {
 public:
  using Panel::Panel;
  Node* card = nullptr;  // the centred card the nodes sit on
  Node* bannerObject = nullptr;
  Node* bannerText = nullptr;
  Node* nameText = nullptr;
  Node* picture = nullptr;
  Node* starsText = nullptr;
  Node* rarityObject = nullptr;
  Node* rarityText = nullptr;
  Node* descriptionText = nullptr;
  Node* countText = nullptr;
  std::array<Node*, kCardMaxLevel> levelRow{}, levelLabel{}, levelValue{};
  int shownCard = -1;

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;
  bool IsOpen() const override;
};

}  // namespace halvane
