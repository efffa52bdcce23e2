#include "progression/gifts/daily_gift.h"

#include "platform/fields.h"

namespace halvane {

void DailyGift::Reflect(FieldRegistry& r) {
  r.Controller("DailyGift");
  r.Field("lastGiftDate", lastGiftDate);
  r.Field("dailyGiftAvailableBool", dailyGiftAvailableBool);
  r.Field("dailyGiftPanelOpenBool", dailyGiftPanelOpenBool);
}

}  // namespace halvane
