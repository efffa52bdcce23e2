#include "services/ads/ads.h"

#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

namespace {
constexpr const char* kRewardedVideoUnit = "REWARDED_VIDEO";
constexpr const char* kInterstitialUnit = "INTERSTITIAL";
}  // namespace

AdService& Ads::Service() { return game.platform.ads ? *game.platform.ads : local_; }

void Ads::Start() {
  if (started_) return;
  started_ = true;
  AdService& s = Service();
  const std::string& key = game.platform.settings.adServiceKey;
  // A service that fails to set up changes nothing: no reward depends on it.
  const bool video = s.Init(key, kRewardedVideoUnit);
  // Stored apart from the first result, so this unit is initialised even when the rewarded one
  // failed; joining the calls with && would skip it.
  const bool interstitial = s.Init(key, kInterstitialUnit);
  adsInitialisedBool = video && interstitial;
  if (!adsInitialisedBool) game.Log("Ad service not initialised");
  s.ValidateIntegration();
  s.SetAvailabilityHandler([this](bool available) { RewardedVideoAvailabilityChangedEvent(available); });
}

void Ads::OnApplicationPause(bool paused) {
  if (started_) Service().OnApplicationPause(paused);
}

void Ads::RewardedVideoAvailabilityChangedEvent(bool available) {
  adAvailableBool = available;
  game.Log(std::string("Ad available = ") + (available ? "True" : "False"));
}

void Ads::DeclareSaved(SavedFields& s) {
  s.Controller("Ads");
  s.Field(&PlayerData::adsWatchedTotal, adsWatchedTotal).ResetOn(ResetBy::Full);
}

}  // namespace halvane
