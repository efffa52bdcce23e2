#pragma once
// The one number formatter every shown amount goes through.
#include <string>

namespace halvane {

struct Game;
class UIManager;

class Converter {
 public:
  explicit Converter(Game& game);
  Game& game;
  UIManager* uiManager = nullptr;  // read for the scientific-notation setting

  // The game has exactly one formatter, reached through the scene as `game.converter`.
  std::string GetNumberIntoString(double valueToConvert, bool twoDecimals) const;
};

}  // namespace halvane
