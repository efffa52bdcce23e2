#pragma once
// DailyGift: 10 gems once a day from 8 in the morning, local time.
#include <array>
#include <string>

#include "platform/date_time.h"
#include "platform/routines.h"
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

  static constexpr int kDailyGiftGems = 10;
  static constexpr int kFirstGiftHour = 8;  // local time

  DateTime lastGiftDate;  // local
  bool dailyGiftAvailableBool = false;
  Node* dailyGiftPanel = nullptr;
  bool dailyGiftPanelOpenBool = false;
  RoutineHandle dailyGiftCheckRoutine;

  // Start-up: repairs an impossible claim date and starts the check.
  void Start();
  Routine DailyGiftCheckFunction();
  void DailyGiftCheck();
  void DailyGiftPanelOpen();
  void DailyGiftPanelClose();
  void ClaimGift();
  // Whether a claim made at `last` makes a gift due at `now` (both local), by the day-of-year and 24-hour rules.
  static bool GiftDue(DateTime last, DateTime now);
};

}  // namespace halvane
