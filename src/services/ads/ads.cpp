#include "services/ads/ads.h"

#include "game/game.h"
#include "platform/fields.h"

namespace halvane {

void Ads::RewardedVideoAvailabilityChangedEvent(bool available) {
  adAvailableBool = available;
  game.Log(std::string("Ad available = ") + (available ? "True" : "False"));
}

void Ads::Reflect(FieldRegistry& r) {
  r.Controller("Ads");
  r.Field("adsWatchedTotal", adsWatchedTotal);
  r.Field("adAvailableBool", adAvailableBool);
}

}  // namespace halvane
