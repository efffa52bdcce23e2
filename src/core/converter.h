#pragma once
// The one number formatter every shown amount goes through.
#include <string>

namespace halvane {

struct Game;
class SavedFields;

class Converter {
 public:
  explicit Converter(Game& game);
  Game& game;
  bool sciNotationBool = false;  // the player's choice in settings; saved
  void DeclareSaved(SavedFields& s);

  // The game has exactly one formatter, reached through the scene as `game.converter`.
  std::string GetNumberIntoString(double valueToConvert, bool twoDecimals) const;
};

}  // namespace halvane
