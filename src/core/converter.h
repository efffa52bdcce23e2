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

  // The shared formatter; the game has exactly one.
  static Converter* instance;
  static Converter* Instance() { return instance; }
  void CreateInstance();

  std::string GetNumberIntoString(double valueToConvert, bool twoDecimals) const;
};

}  // namespace halvane
