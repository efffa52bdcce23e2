#include "progression/boosts/boosts.h"

#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

namespace {
void ShowIf(Node* n, bool on) {
  if (n) n->Show(on);
}
}  // namespace

Boosts::Boosts(Game& game) : game(game) {
  game.uiManager.foreign.adReward = {[this] { return adRewardPanelBool; }, [this] { AdRewardPanelClose(); }};
}

void Boosts::Initialization() {
  boostCost[1] = 10;
  boostCost[2] = 25;
  boostActive[0] = true;
  ShowIf(game.uiManager.topIconAdBoostActive, true);
  // A boost that ran out while the game was closed ends at its first check.
  if (boostActive[1]) {
    ShowIf(game.uiManager.topIconSpawnBoostActive, true);
    SpawnRateStart();
  }
  if (lastAdDate < DateTime(2018, 1, 1)) {
    game.Log("Super early lastAd dateTime detected, resetting to now");
    lastAdDate = game.Now();
  }
  game.routines.Stop(adCheckerRoutine);
  adCheckerRoutine = game.routines.Start(AdCheckerFunction(), "AdCheckerFunction");
}

void Boosts::SpawnRateStart() {
  game.routines.Stop(spawnRateRoutine);
  spawnRateRoutine = game.routines.Start(SpawnRateFunction(), "SpawnRateFunction");
}

Routine Boosts::SpawnRateFunction() {
  for (;;) {
    if (game.Now() > boostStartDate[1].AddSeconds(kSpawnRateBoostSeconds)) {
      boostActive[1] = false;
      ShowIf(game.uiManager.topIconSpawnBoostActive, false);
      game.main.BallTimeCalc();
      co_return;
    }
    co_await Wait(1);
  }
}

void Boosts::CalculateCashWindfallAmount() {
  game.prestige.CalculateWorldValue();
  cashWindfallAmount = game.prestige.valueEverything * static_cast<double>(0.2f);
}

Routine Boosts::AdCheckerFunction() {
  co_await Wait(1);
  for (;;) {
    const bool progressed =
        game.stage.stageUnlocked[1] || game.prestige.prestigeCount > 0 || game.main.ballUnlocked[2];
    if (progressed && game.Now() > lastAdDate.AddMinutes(4) && !adIconActive &&
        game.platform.random.Range(0, 100) < 20)
      AdAvailable();
    co_await Wait(5);
  }
}

void Boosts::AdAvailable() {
  ShowIf(game.uiManager.topIconAd, true);
  adIconActive = true;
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

void Boosts::AdRewardPanelClose() {
  game.sounds.Sound0();
  ShowIf(adRewardPanel, false);
  adRewardPanelBool = false;
  // Dismissing without claiming restarts the four-minute wait as well.
  lastAdDate = game.Now();
  adIconActive = false;
}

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
