#pragma once
// Long press on a card tile: held for `requiredHoldTime`, it opens the card's details once per press.
#include <functional>

namespace halvane {

struct Game;

class TapAndHold {
 public:
  bool pointerDown = false;
  float pointerDownTimer = 0;
  float requiredHoldTime = 0.5f;
  int number = 0;              // the card number, or the slot number when activeCardBool
  bool activeCardBool = false;
  std::function<void()> onLongClick;

  // What the card controller answers for a tile.
  struct Cards {
    std::function<int(int slot)> slotCardInt;
    std::function<bool(int card)> showable;  // complete and unlocked
    std::function<void()> cardDetailPanelOpen;
  };

  void OnPointerDown(Game& game, const Cards& cards);
  void OnPointerUp() { Reset(); }
  void Reset() {
    pointerDown = false;
    pointerDownTimer = 0;
  }
  void Step(Game& game, const Cards& cards, float frameSeconds);
};

}  // namespace halvane
