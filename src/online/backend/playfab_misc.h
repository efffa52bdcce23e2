#pragma once
// PlayfabMisc: the backend account, the player statistics, support adjustments and the cheater flags.
#include <string>

namespace halvane {

struct Game;
class SavedFields;

class PlayfabMisc {
 public:
  explicit PlayfabMisc(Game& game) : game(game) {}
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  std::string MyPlayfabID;         // empty until the account info has arrived
  int cheaterBool = 0;
  int cheaterBoolManual = 0;       // cleared for good: the local rules can no longer flag the player
  int gemsChange = 0;
  int prestigeBonusChange = 0;
  int cheaterBoolChange = 0;       // support command 0 to 4
  int mostValuableGalaxyInt = 0;
  double mostValuableGalaxyDouble = 0;
  bool sortByYourScore = false;
  bool sortByTopScore = false;
  int statsSetCount = 0;

  // The "HighestWorldValue" statistic: trunc(ln(v) x 1000) for 1000 <= v < 1e200 and no cheater flag, else 0.
  static int EncodeWorldValue(double highestWorldValue, int cheaterBool);
  // The money amount a leaderboard shows for a statistic value.
  static double DecodeWorldValue(int statValue);

};

}  // namespace halvane
