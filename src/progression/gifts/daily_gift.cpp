#include "progression/gifts/daily_gift.h"

#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

void DailyGift::DeclareSaved(SavedFields& s) {
  s.Controller("DailyGift");
  s.Field(&PlayerData::lastGiftDate, lastGiftDate).ResetOn(ResetBy::Full, [this] { return game.Now(); });
  s.Field(&PlayerData::dailyGiftAvailableBool, dailyGiftAvailableBool).ResetOn(ResetBy::Full);
}

void DailyGift::Start() {
  if (lastGiftDate < DateTime(2018, 1, 1, 0, 0, 0, DateTimeKind::Local)) {
    game.Log("Super early last gift dateTime detected, resetting to now");
    lastGiftDate = game.Now().AddDays(-2);
  }
  game.routines.Stop(dailyGiftCheckRoutine);
  dailyGiftCheckRoutine = game.routines.Start(DailyGiftCheckFunction(), "DailyGiftCheckFunction");
}

Routine DailyGift::DailyGiftCheckFunction() {
  for (;;) {
    DailyGiftCheck();
    co_await Wait(2);
  }
}

bool DailyGift::GiftDue(DateTime last, DateTime now) {
  if (now.Hour() < kFirstGiftHour) return false;
  // A claim dated after now means the clock was turned back: the day-of-year rule would pay that
  // claim's day again in an earlier year, so the gift waits until the clock has passed the claim.
  if (now < last) return false;
  if (last.DayOfYear() < now.DayOfYear()) return true;
  return now > last.AddHours(24);
}

void DailyGift::DailyGiftCheck() {
  const bool pastFirstMinutes = game.main.ballTimeLevel[1] > 1 || game.prestige.prestigeCount > 0;
  if (pastFirstMinutes && GiftDue(lastGiftDate, game.Now())) dailyGiftAvailableBool = true;
  game.view.Mark(View::DailyGiftIcon);
}

void DailyGift::DailyGiftPanelOpen() {
  // Only a gift that is due can be opened; the icon is there exactly then.
  if (!dailyGiftAvailableBool || dailyGiftPanelOpenBool) return;
  dailyGiftPanelOpenBool = true;
  game.view.Show(Screen::DailyGift, true);
  game.sounds.Sound0();
}

void DailyGift::ClaimGift() {
  // A second press, or a press on a closed panel, pays nothing.
  if (!dailyGiftPanelOpenBool || !dailyGiftAvailableBool) return;
  game.main.EarnGems(kDailyGiftGems, "daily gift", "daily gift");
  lastGiftDate = game.Now();
  DailyGiftPanelClose();
  game.sounds.Sound0();
}

void DailyGift::DailyGiftPanelClose() {
  dailyGiftPanelOpenBool = false;
  game.view.Show(Screen::DailyGift, false);
  dailyGiftAvailableBool = false;
  game.view.Mark(View::DailyGiftIcon);
  game.sounds.Sound0();
}

}  // namespace halvane
