#pragma once
// Boosts: the permanent value boost, the spawn rate boost, the cash windfall and the free gift.
#include <array>
#include <string>

#include "platform/date_time.h"
#include "platform/routines.h"
#include "platform/scene.h"

namespace halvane {

struct Game;
class SavedFields;

constexpr int kBoostSlots = 5;  // slots 3 and 4 are not used

class Boosts {
 public:
  explicit Boosts(Game& game);
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  std::array<bool, kBoostSlots> boostActive{};
  std::array<int, kBoostSlots> boostCost{};
  std::array<DateTime, kBoostSlots> boostStartDate{};
  std::array<TimeSpan, kBoostSlots> boostTimeLeft{};
  double cashWindfallAmount = 0;
  DateTime lastAdDate;
  bool adIconActive = false;
  bool adRewardIsGemsBool = false;
  double adRewardCashAmount = 0;
  bool adRewardPanelBool = false;

  // The gift panel and the offerwall panels; the top-bar icons belong to the screen (UIManager).
  Node* adRewardPanel = nullptr;
  Node* adRewardClaimButton = nullptr;
  Node* adRewardGemObject = nullptr;
  Node* adRewardCashObject = nullptr;
  Node* adRewardCashText = nullptr;
  Node* offerwallCompletePanel = nullptr;
  Node* offerwallCompleteGemsText = nullptr;
  Node* offerwallNoInternetPanel = nullptr;
  Node* cashWindfallDescriptionText = nullptr;

  RoutineHandle spawnRateRoutine, adCheckerRoutine;

  static constexpr double kSpawnRateBoostSeconds = 1800;

  void Initialization();
  void SpawnRateStart();
  Routine SpawnRateFunction();
  void CalculateCashWindfallAmount();
  Routine AdCheckerFunction();
  void AdAvailable();
  void AdRewardPanelClose();

};

}  // namespace halvane
