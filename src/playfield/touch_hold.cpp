/*
 * Turns a press held over several frames into one long click: the press selects the card, and Step
 * adds up frame time until the hold is long enough.
 */
#include "playfield/touch_hold.h"

#include "game/game.h"

namespace halvane {

void TapAndHold::OnPointerDown(Game& game, const Cards& cards) {
  pointerDown = true;
  game.intSelect.cardInt = activeCardBool && cards.slotCardInt ? cards.slotCardInt(number) : number;
}

void TapAndHold::Step(Game& game, const Cards& cards, float frameSeconds) {
  if (!pointerDown) return;
  pointerDownTimer += frameSeconds;
  if (pointerDownTimer < requiredHoldTime) return;
  if (cards.showable && cards.showable(game.intSelect.cardInt) && cards.cardDetailPanelOpen) cards.cardDetailPanelOpen();
  if (onLongClick) onLongClick();
  // Ends the press, so holding on fires nothing more.
  pointerDown = false;
  pointerDownTimer = 0;
}

}  // namespace halvane
