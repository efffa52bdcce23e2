#include "services/ads/ads.h"

#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

void Ads::RewardedVideoAvailabilityChangedEvent(bool available) {
  adAvailableBool = available;
  game.Log(std::string("Ad available = ") + (available ? "True" : "False"));
}

void Ads::DeclareSaved(SavedFields& s) {
  s.Controller("Ads");
  s.Field(&PlayerData::adsWatchedTotal, adsWatchedTotal).ResetOn(ResetBy::Full);
}

}  // namespace halvane
