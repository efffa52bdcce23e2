#pragma once
// Prestige: ends the world for a permanent bonus on every ball value, sized by the world's value.
#include <array>
#include <string>

#include "platform/date_time.h"
#include "platform/routines.h"

namespace halvane {

struct Game;
class SavedFields;

constexpr int kPrestigeTiers = 87;  // tiers 0 to 86
constexpr double kPrestigeRequirement = 1e7;  // the world value a prestige is offered from
constexpr int kDoublePrestigeGems = 50;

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

  RoutineHandle passiveCashRestartRoutine;

  void Initialization();
  void CalculateWorldValue();
  void CalculatePrestigeReward();
  // Ends the world for the bonus; the confirmation buttons, challenges, tournaments and gift codes call it.
  void PrestigeStart();
  // Pays the gems and prestiges with the reward counted twice; refused without the gems.
  void DoublePrestigeStart();
  void PrestigeAreYouSurePanelOpen();
  void PrestigeAreYouSurePanelClose();
  void DoublePrestigePanelOpen();
  void DoublePrestigePanelClose();
  Routine PassiveCashRestart();

  // Whether the prestige panel offers a prestige now: enough world value, no challenge, no tournament.
  bool PrestigeOffered() const;
  bool DoublePrestigeAffordable() const;
  // Saved figures outside their ranges are brought back, each change logged.
  void ClampLoaded();

  // The tier a world value falls in (0 below 1e7, 86 for anything past the last boundary).
  static int TierOf(double worldValue);

};

}  // namespace halvane
