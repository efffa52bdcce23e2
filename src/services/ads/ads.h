#pragma once
// Ads: the rewarded-video service connection. No reward waits on it; only its counter is reported.
#include <string>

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

  void RewardedVideoAvailabilityChangedEvent(bool available);

};

}  // namespace halvane
