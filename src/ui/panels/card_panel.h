#pragma once
// The card panel: the owned slots with the next slot's lock, the collection, the buy button and the intro bonus.
#include <array>

#include "platform/routines.h"
#include "playfield/touch_hold.h"
#include "progression/cards/cards.h"
#include "ui/panel.h"

namespace halvane {

class CardPanel : public Panel {
 public:
  using Panel::Panel;
  // One tile per slot: the lock button (the next slot's price), the empty cover and the card in it.
  std::array<Node*, kSlotCount> slotObject{}, slotLockObject{}, slotLockText{}, slotSelectObject{};
  std::array<Node*, kSlotCount> slotCardObject{}, slotCardName{}, slotCardValue{}, slotCardStars{};
  // One tile per card, laid out in card order among the cards in play.
  std::array<Node*, kCardSlots> cardObject{}, cardCover{}, cardNameText{}, cardValueText{}, cardCountText{};
  std::array<Node*, kCardSlots> cardStars{}, cardActiveMarker{};
  Node* buyCardButton = nullptr;
  Node* buyCardText = nullptr;
  Node* buyCardPrice = nullptr;
  Node* introPanel = nullptr;
  Node* introClaimButton = nullptr;
  Node* collectionTitle = nullptr;
  Node* list = nullptr;
  std::array<TapAndHold, kSlotCount> slotHold{};
  std::array<TapAndHold, kCardSlots> cardHold{};
  RoutineHandle routine;

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;
  bool IsOpen() const override;
  // Long presses on the tiles, every frame while the panel is open.
  void Step(float frameSeconds);
  Routine Function();

 private:
  TapAndHold::Cards Hooks();
  void BuildSlot(int s);
  void BuildCard(int c);
};

}  // namespace halvane
