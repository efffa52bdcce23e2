#pragma once
// Ads: the rewarded-video service connection. No reward waits on it; only its counter is reported.
#include <string>

#include "platform/ads.h"

namespace halvane {

struct Game;
class SavedFields;

class Ads {
 public:
  explicit Ads(Game& game) : game(game) {}
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  int adsWatchedTotal = 0;      // reported as "AdsWatched"; nothing in the game raises it
  bool adAvailableBool = false; // the service's last word on a ready video
  bool adsInitialisedBool = false;  // the service took the app key

  // Set-up, once a run: both ad units with the app key, the integration check, the availability handler.
  void Start();
  void OnApplicationPause(bool paused);
  void RewardedVideoAvailabilityChangedEvent(bool available);

 private:
  AdService& Service();
  LocalAdService local_;  // when the platform brings no ad service
  bool started_ = false;
};

}  // namespace halvane
