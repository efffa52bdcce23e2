#include "services/ads/ads.h"

#include "game/game.h"

namespace halvane {

void Ads::RewardedVideoAvailabilityChangedEvent(bool available) {
  adAvailableBool = available;
  game.Log(std::string("Ad available = ") + (available ? "True" : "False"));
}

}  // namespace halvane
