#pragma once
// Ads: the rewarded-video service connection. No reward waits on it; only its counter is reported.
#include <string>

namespace halvane {

struct Game;

class Ads {
 public:
  explicit Ads(Game& game) : game(game) {}
  Game& game;

  int adsWatchedTotal = 0;      // reported as "AdsWatched"; nothing in the game raises it
  bool adAvailableBool = false; // the service's last word on a ready video

  void RewardedVideoAvailabilityChangedEvent(bool available);

};

}  // namespace halvane
