#pragma once
// DailyGift: 10 gems once a day from 8 in the morning, local time.
#include <array>
#include <string>

#include "platform/date_time.h"
#include "platform/scene.h"

namespace halvane {

struct Game;
class SavedFields;

class DailyGift {
 public:
  explicit DailyGift(Game& game) : game(game) {}
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  DateTime lastGiftDate;  // local
  bool dailyGiftAvailableBool = false;
  Node* dailyGiftPanel = nullptr;
  bool dailyGiftPanelOpenBool = false;

};

}  // namespace halvane
