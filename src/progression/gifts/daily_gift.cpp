#include "progression/gifts/daily_gift.h"
#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

void DailyGift::DeclareSaved(SavedFields& s) {
  s.Controller("DailyGift");
  s.Field(&PlayerData::lastGiftDate, lastGiftDate).ResetOn(ResetBy::Full, [this] { return game.Now(); });
  s.Field(&PlayerData::dailyGiftAvailableBool, dailyGiftAvailableBool).ResetOn(ResetBy::Full);
}

}  // namespace halvane
