#pragma once
// Prestige: ends the world for a permanent bonus on every ball value, sized by the world's value.
#include <array>
#include <string>

#include "platform/date_time.h"

namespace halvane {

struct Game;
class SavedFields;

constexpr int kPrestigeTiers = 87;  // tiers 0 to 86

class Prestige {
 public:
  explicit Prestige(Game& game) : game(game) {}
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  int prestigeCount = 0;
  double prestigeBonus = 1;
  double valueEverything = 0;
  double highestValueWorld = 0;
  int prestigeTier = 0;
  double prestigeReward = 0;
  double prestigePointsDifference = 0;
  double partialRatio = 0;
  std::array<double, kPrestigeTiers> valueMin{};
  std::array<double, kPrestigeTiers> valueMax{};
  std::array<double, kPrestigeTiers> prestigeTierValueBase{};
  bool doublePrestigeBool = false;
  bool prestigeAreYouSurePanelOpenBool = false;
  bool doublePrestigePanelOpenBool = false;
  DateTime worldStartedDate;
  float prestigePoints = 0;  // kept in the save only

  void Initialization();
  void CalculateWorldValue();
  void CalculatePrestigeReward();

  // The tier a world value falls in (0 below 1e7, 86 for anything past the last boundary).
  static int TierOf(double worldValue);

};

}  // namespace halvane
