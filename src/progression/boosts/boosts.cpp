#include "progression/boosts/boosts.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "persistence/saved_fields.h"
#include "progression/kinds.h"

namespace halvane {

namespace {
// A spend the service never answers is asked again after this long; a late answer still credits once.
constexpr double kSpendAnswerSeconds = 30;
}  // namespace

Boosts::Boosts(Game& game) : game(game) {
}

OfferwallService& Boosts::Offerwall() { return game.platform.offerwall ? *game.platform.offerwall : localOfferwall_; }

void Boosts::Initialization() {
  boostCost[kBoostSpawnRate] = 10;
  boostCost[kBoostCashWindfall] = 25;
  boostActive[kBoostBallValue] = true;
  // A boost that ran out while the game was closed ends at its first check.
  if (boostActive[kBoostSpawnRate]) {
    // A start in the future (the clock was set back, or the file says so) would give more than 30 minutes.
    if (boostStartDate[kBoostSpawnRate] > game.Now()) {
      game.Log("Spawn rate boost started after now: its start is set to now");
      boostStartDate[kBoostSpawnRate] = game.Now();
    }
    spawnBoostLeftSeen_ = kSpawnRateBoostSeconds;
    SpawnRateStart();
  }
  if (lastAdDate < DateTime(2018, 1, 1)) {
    game.Log("Super early lastAd dateTime detected, resetting to now");
    lastAdDate = game.Now();
  }
  // A gift date after now (a clock set back) would hold every gift back until that date comes again.
  if (lastAdDate > game.Now()) {
    game.Log("Last gift date after now: set to now");
    lastAdDate = game.Now();
  }
  game.view.Mark(View::BoostIcons);
  game.routines.Stop(adCheckerRoutine);
  adCheckerRoutine = game.routines.Start(AdCheckerFunction(), "AdCheckerFunction");
  // The balance poll runs once per run, whatever resets come.
  if (!game.routines.Running(offerwallBalanceRoutine))
    offerwallBalanceRoutine = game.routines.Start(OfferwallBalanceCheckFunction(), "OfferwallBalanceCheckFunction");
}

void Boosts::SpawnRateBoostStart() {
  // Bought once while it runs; a second press (a double click) buys nothing.
  if (boostActive[kBoostSpawnRate]) return;
  if (!game.main.SpendGems(boostCost[kBoostSpawnRate], nullptr, nullptr)) {
    game.Log("Spawn rate boost not bought: not enough gems");
    return;
  }
  boostStartDate[kBoostSpawnRate] = game.Now();
  boostActive[kBoostSpawnRate] = true;
  spawnBoostLeftSeen_ = kSpawnRateBoostSeconds;
  game.view.Mark(View::BoostIcons);
  game.view.Mark(View::BoostPanel);
  game.main.BallTimeCalc();
  game.sounds.Sound0();
  SpawnRateStart();
  game.gameAnalytic.BallSpawnSpeedBoost();
  game.gameAnalytic.EconomyTransaction(-10, "boost menu", "spawn rate boost");
}

void Boosts::SpawnRateStart() {
  game.routines.Stop(spawnRateRoutine);
  spawnRateRoutine = game.routines.Start(SpawnRateFunction(), "SpawnRateFunction");
}

// The device clock may be moved back; the time left then stays what it was, by moving the start back with it.
void Boosts::KeepSpawnBoostFromGrowing() {
  DateTime& start = boostStartDate[kBoostSpawnRate];
  const double left = (start.AddSeconds(kSpawnRateBoostSeconds) - game.Now()).TotalSeconds();
  if (left > spawnBoostLeftSeen_ + 1e-6) {
    start = start.AddSeconds(-(left - spawnBoostLeftSeen_));
    game.Log("Device clock moved back: the spawn rate boost keeps its time left");
  } else {
    spawnBoostLeftSeen_ = std::max(0.0, left);
  }
}

Routine Boosts::SpawnRateFunction() {
  for (;;) {
    KeepSpawnBoostFromGrowing();
    if (game.Now() > boostStartDate[kBoostSpawnRate].AddSeconds(kSpawnRateBoostSeconds)) {
      boostActive[kBoostSpawnRate] = false;
      game.view.Mark(View::BoostIcons);
      game.view.Mark(View::BoostPanel);
      game.main.BallTimeCalc();
      co_return;
    }
    co_await Wait(1);
  }
}

TimeSpan Boosts::SpawnRateTimeLeft() const {
  if (!boostActive[kBoostSpawnRate]) return TimeSpan{};
  const double left = (boostStartDate[kBoostSpawnRate].AddSeconds(kSpawnRateBoostSeconds) - game.Now()).TotalSeconds();
  return TimeSpan::FromSeconds(std::clamp(left, 0.0, spawnBoostLeftSeen_));
}

void Boosts::CalculateCashWindfallAmount() {
  game.prestige.CalculateWorldValue();
  cashWindfallAmount = game.prestige.valueEverything * static_cast<double>(0.2f);
}

void Boosts::CashWindfall() {
  // Worked out again at the press, so a windfall bought from a script pays the fifth it names too.
  CalculateCashWindfallAmount();
  const double amount = cashWindfallAmount;
  if (!std::isfinite(amount) || amount < 0 || !std::isfinite(game.main.cash + amount)) {
    game.Log("Cash windfall not bought: it would pass the largest figure the game holds");
    return;
  }
  if (!game.main.SpendGems(boostCost[kBoostCashWindfall], nullptr, nullptr)) {
    game.Log("Cash windfall not bought: not enough gems");
    return;
  }
  game.gameAnalytic.EconomyTransaction(-25, "boost menu", "cash windfall");
  game.main.EarnCash(amount);
  game.view.Mark(View::BoostPanel);
  game.gameAnalytic.CashWindfallBoost();
}

Routine Boosts::AdCheckerFunction() {
  co_await Wait(1);
  for (;;) {
    const bool progressed =
        game.stage.stageUnlocked[1] || game.prestige.prestigeCount > 0 || game.main.ballUnlocked[2];
    if (progressed && game.Now() > lastAdDate.AddMinutes(4) && !adIconActive &&
        game.platform.random.Range(0, 100) < 20)
      AdAvailable();
    // A prestige clears the gift without the screen knowing; the icons follow at the next check.
    game.view.Mark(View::BoostIcons);
    co_await Wait(5);
  }
}

void Boosts::AdAvailable() {
  adIconActive = true;
  game.view.Mark(View::BoostIcons);
  if (game.platform.random.Range(0, 100) < 30) {
    adRewardIsGemsBool = true;
    return;
  }
  adRewardIsGemsBool = false;
  game.prestige.CalculateWorldValue();
  const Main& m = game.main;
  double factor = 260;
  if (m.ballUnlocked[3] || game.prestige.prestigeCount > 0) factor = m.ballValueLevel[0] >= 30 ? 160 : 180;
  adRewardCashAmount = m.activeCashPerSec * factor;
  const double floor = m.cash * static_cast<double>(0.05f);
  if (adRewardCashAmount < floor) {
    adRewardCashAmount = floor;
    game.Log("Ad reward was too low, setting to 5% of total cash");
  }
}

void Boosts::AdRewardPanelOpen() {
  // Only a gift that was drawn can be opened, and only once.
  if (!adIconActive || adRewardPanelBool) return;
  game.sounds.Sound0();
  adRewardPanelBool = true;
  game.view.Mark(View::BoostIcons);
  game.view.Show(Screen::AdReward, true);
}

void Boosts::AdRewardClaim() {
  if (!adRewardPanelBool) return;  // claimed already: a second press pays nothing
  if (adRewardIsGemsBool) game.main.EarnGems(kAdRewardGems, nullptr, nullptr);
  else game.main.EarnCash(adRewardCashAmount);
  lastAdDate = game.Now();
  AdRewardPanelClose();
}

void Boosts::AdRewardPanelClose() {
  game.sounds.Sound0();
  adRewardPanelBool = false;
  // Dismissing without claiming restarts the four-minute wait as well.
  lastAdDate = game.Now();
  adIconActive = false;
  game.view.Mark(View::BoostIcons);
  game.view.Show(Screen::AdReward, false);
}

Routine Boosts::OfferwallBalanceCheckFunction() {
  for (;;) {
    co_await Wait(3);
    OfferwallService& wall = Offerwall();
    if (wall.IsConnected())
      wall.RequestCurrencyBalance(
          [this](const std::string& currencyName, int balance) { HandleGetCurrencyBalanceResponse(currencyName, balance); });
  }
}

void Boosts::HandleGetCurrencyBalanceResponse(const std::string& currencyName, int balance) {
  if (balance <= 0) return;
  // The balance stands until the service confirms the spend; asking again meanwhile would count it twice.
  if (offerwallSpendPendingBool && game.GameTime() - spendAskedAt_ < kSpendAnswerSeconds) return;
  SpendBalance(balance);
}

// Gems are credited only once the service has taken the balance, so a slow or failed spend pays nothing twice.
void Boosts::SpendBalance(int balance) {
  if (balance <= 0) return;
  offerwallSpendPendingBool = true;
  spendAskedAt_ = game.GameTime();
  Offerwall().SpendCurrency(balance, [this, balance](bool spent) { OfferwallSpent(balance, spent); });
}

void Boosts::OfferwallSpent(int balance, bool spent) {
  offerwallSpendPendingBool = false;
  if (!spent) {
    game.Log("Offerwall balance of " + std::to_string(balance) + " not spent at the service: nothing credited");
    return;
  }
  if (!game.main.EarnGems(balance, "offerwall", "complete")) {
    game.Log("Offerwall gems spent at the service but not credited: " + std::to_string(balance));
    return;
  }
  OfferwallCompletePanelOpen(balance);
}

void Boosts::OfferwallCompletePanelOpen(int balance) {
  game.sounds.Sound0();
  offerwallCompleteGems = balance;
  game.view.Show(Screen::OfferwallComplete, true);
}

void Boosts::OfferwallCompletePanelClose() { game.view.Show(Screen::OfferwallComplete, false); }

void Boosts::OfferwallOpen() {
  game.routines.Stop(offerwallDelayRoutine);
  offerwallDelayRoutine = game.routines.Start(OfferwallFunctionDelay(), "OfferwallFunctionDelay");
}

Routine Boosts::OfferwallFunctionDelay() {
  OfferwallReadCheck();
  offerwallTimer = 0;
  for (;;) {
    OfferwallService& wall = Offerwall();
    if (wall.IsContentReady(kOfferwallPlacement)) {
      wall.ShowContent(kOfferwallPlacement);
      co_return;
    }
    if (offerwallTimer > 5) {
      OfferwallNoInternetPanelOpen();
      co_return;
    }
    co_await Wait(0.1);
    offerwallTimer += 0.1f;
  }
}

void Boosts::OfferwallReadCheck() {
  OfferwallService& wall = Offerwall();
  wall.CreatePlacement(kOfferwallPlacement);
  if (!wall.IsContentReady(kOfferwallPlacement)) wall.RequestContent(kOfferwallPlacement);
}

void Boosts::OfferwallNoInternetPanelOpen() {
  game.sounds.Sound0();
  game.view.Show(Screen::OfferwallNoInternet, true);
}

void Boosts::OfferwallNoInternetPanelClose() { game.view.Show(Screen::OfferwallNoInternet, false); }

void Boosts::DeclareSaved(SavedFields& s) {
  using R = ResetBy;
  using D = PlayerData;
  s.Controller("Boosts");
  s.Field(&D::boostActive, boostActive).ResetOn(R::Full);
  s.Field(&D::boostStartDate, boostStartDate);
  s.Field(&D::lastAdDate, lastAdDate);
  s.OnReset(R::Common, [this] { AdRewardPanelClose(); });
  s.OnReset(R::Full, [this] { Initialization(); });
}

}  // namespace halvane
