#pragma once
// Boosts: the permanent value boost, the spawn rate boost, the cash windfall, the free gift and the
// gems earned on the outside offerwall.
#include <array>
#include <string>

#include "platform/date_time.h"
#include "platform/offerwall.h"
#include "platform/routines.h"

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
  int offerwallCompleteGems = 0;         // the gems the offerwall complete panel reports
  bool offerwallSpendPendingBool = false;  // a spend at the service waits for its answer
  float offerwallTimer = 0;              // how long the offerwall content has been waited for

  RoutineHandle spawnRateRoutine, adCheckerRoutine, offerwallBalanceRoutine, offerwallDelayRoutine;

  static constexpr double kSpawnRateBoostSeconds = 1800;
  static constexpr int kAdRewardGems = 4;
  static constexpr const char* kOfferwallPlacement = "Offerwall";

  void Initialization();
  void SpawnRateBoostStart();
  void SpawnRateStart();
  Routine SpawnRateFunction();
  // What the panel shows: never more than was left at the last check, so a clock moved back adds nothing.
  TimeSpan SpawnRateTimeLeft() const;
  void CalculateCashWindfallAmount();
  void CashWindfall();
  Routine AdCheckerFunction();
  void AdAvailable();
  void AdRewardPanelOpen();
  void AdRewardPanelClose();
  void AdRewardClaim();

  Routine OfferwallBalanceCheckFunction();
  void HandleGetCurrencyBalanceResponse(const std::string& currencyName, int balance);
  void SpendBalance(int balance);
  void OfferwallCompletePanelOpen(int balance);
  void OfferwallCompletePanelClose();
  void OfferwallOpen();
  Routine OfferwallFunctionDelay();
  void OfferwallReadCheck();
  void OfferwallNoInternetPanelOpen();
  void OfferwallNoInternetPanelClose();

 private:
  OfferwallService& Offerwall();
  void OfferwallSpent(int balance, bool spent);
  void KeepSpawnBoostFromGrowing();
  LocalOfferwall localOfferwall_;  // when the platform brings no offerwall service
  double spawnBoostLeftSeen_ = kSpawnRateBoostSeconds;
  double spendAskedAt_ = 0;  // game time of the pending spend
};

}  // namespace halvane
