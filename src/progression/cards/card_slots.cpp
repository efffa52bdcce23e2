// Card slots: a card works only while it sits in one; more slots are bought with gems.
#include <string>

#include "game/game.h"
#include "progression/cards/cards.h"

namespace halvane {

int Cards::SlotPrice(int slots) {
  static constexpr int kPrice[] = {50, 100, 200, 300, 400, 500, 600, 750, 1000, 1250, 1500, 1750, 2000, 2250};
  return slots >= 1 && slots < kSlotCount ? kPrice[slots - 1] : 0;
}

void Cards::CalculateNewSlotCost() {
  if (const int price = SlotPrice(slotsUnlocked); price > 0) slotUnlockCost = price;
}

void Cards::SlotUnlock() {
  game.sounds.Sound0();
  // Fifteen slots are all there are: a sixteenth would have nowhere to hold its card.
  if (slotsUnlocked < 1 || slotsUnlocked >= kSlotCount) return;
  CalculateNewSlotCost();
  const std::string type = "card slot unlock " + std::to_string(slotsUnlocked);
  if (!game.main.SpendGems(slotUnlockCost, "card menu", type.c_str())) return;
  slotsUnlocked += 1;
  CardPanelUpdate();
  game.gameAnalytic.CardSlotUnlocked(slotsUnlocked);
}

void Cards::DetectEarliestSlot() {
  slotsFull = true;
  for (int s = 0; s < slotsUnlocked && s < kSlotCount; ++s) {
    if (slotCardAssignedBool[s]) continue;
    slotEarliestAvailableInt = s;
    slotsFull = false;
    game.Log("Earliest slot = " + std::to_string(s));
    return;
  }
}

void Cards::CardPickInventory() {
  game.sounds.Sound0();
  if (cardDetailPanelOpenBool) return;
  const int c = game.intSelect.cardInt;
  if (!Showable(c) || cardLevel[c] < 1) return;  // only a discovered card has an effect to give
  DetectEarliestSlot();
  if (!slotsFull && !cardActive[c]) {
    slotCardInt[slotEarliestAvailableInt] = c;
    slotCardAssignedBool[slotEarliestAvailableInt] = true;
    cardActive[c] = true;
  } else if (cardActive[c]) {
    for (int s = 0; s < slotsUnlocked && s < kSlotCount; ++s)
      if (slotCardAssignedBool[s] && slotCardInt[s] == c) slotCardAssignedBool[s] = false;
    cardActive[c] = false;
  } else {
    game.Log("Slots Are Full");
  }
  CardPanelUpdate();
}

void Cards::CardPickActive() {
  const int s = game.intSelect.cardInt;
  if (s >= 0 && s < slotsUnlocked && s < kSlotCount && slotCardAssignedBool[s]) {
    const int c = slotCardInt[s];
    if (c >= 0 && c < kCardSlots) cardActive[c] = false;
    slotCardAssignedBool[s] = false;
    CalculateBenefits();
    CardPanelUpdate();
  }
  game.sounds.Sound0();
}

}  // namespace halvane
