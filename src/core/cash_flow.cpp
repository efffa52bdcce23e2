// The cash-per-second estimate, idle earnings on return, and passive income.
#include <cmath>

#include "core/main.h"
#include "game/game.h"

namespace halvane {

namespace {
constexpr double kIdleFractionEarly = 0.17000000178813934;  // 0.17f widened
constexpr double kIdleFractionLater = 0.10999999940395355;  // 0.11f widened
// Must equal the wait in PassiveCashFunction, or the income per second drifts from passiveIncome.
constexpr double kPassiveStep = 0.10000000149011612;        // 0.1f widened
}  // namespace

// Sums value per second over the unlocked types, then scales it. With maxStageUnlocked 0 the stage
// factor is 1.2, 10 stars give 1.8, and 100 stage levels give 1.35, so a type worth 10 every 2
// seconds counts as 5 * 1.2 * 1.8 * 1.35 = 14.58.
void Main::CalculateActiveCashPerSec() {
  double s = 0;
  float stageFactor = (static_cast<float>(game.stage.maxStageUnlocked) + 1.0f) * 1.2f;
  float starFactor = static_cast<float>(game.cards.totalActiveStarsForCalc) * 0.08f + 1.0f;
  for (int i = 0; i < kTypeSlots; ++i) {
    // Value and time both start at 0 in each slot, and 0 / 0 would turn the whole sum into NaN.
    if (!ballUnlocked[i]) continue;
    s = s + (ballValue[i] / ballTime[i]) * stageFactor * starFactor;
  }
  activeCashFromStageUpgrades = game.stage.totalStageLevelsUpgraded * 0.0035 + 1;
  activeCashPerSec = s * activeCashFromStageUpgrades;
}

Routine Main::CalculateCashPerSecRoutine() {
  for (;;) {
    CalculateActiveCashPerSec();
    co_await Wait(1);
  }
}

// Adds to cashEarnedWhileAway rather than setting it, so call it once per absence, after
// secondsSinceClose is set. At 100 per second, no prestige and 600 seconds away it adds about 17 *
// 600 = 10200.
void Main::CalculateCashPerSec() {
  CalculateActiveCashPerSec();
  idleCashPerSec = activeCashPerSec * (game.prestige.prestigeCount < 2 ? kIdleFractionEarly : kIdleFractionLater);
  cashEarnedWhileAway = cashEarnedWhileAway + idleCashPerSec * secondsSinceClose;
}

void Main::IdleCalcs() {
  currentDate = game.Now();
  difference = currentDate - oldDate;
  game.Log("Old Date = " + oldDate.ToDefaultString());
  secondsSinceClose = static_cast<float>(difference.TotalSeconds());
  // A device clock set back makes the difference negative, which would take cash out of the idle
  // sum.
  if (secondsSinceClose < 0) {
    secondsSinceClose = 0;
    game.Log("Seconds since close was negative!");
  }
  maxIdleTime = 14400;
  // Four hours is the most one absence pays. The cap has to come before CalculateCashPerSec, which
  // multiplies by these seconds.
  if (secondsSinceClose > 14400) secondsSinceClose = 14400;
  CalculateCashPerSec();
  game.challenge.IdleEarningsArrive(oldDate, idleCashPerSec, secondsSinceClose);
  // While the panel still offers an earlier absence, this one joins it, so nothing is paid twice.
  if (secondsSinceClose > 180 || game.view.IsShown(Screen::Idle)) {
    game.view.Show(Screen::Idle);
  } else {
    EarnCash(cashEarnedWhileAway);
    cashEarnedWhileAway = 0;
  }
}

// Clears the single amount along with the doubled one, so the same absence cannot be claimed
// again.
void Main::IdleCashClaimDouble() {
  EarnCash(cashEarnedWhileAwayDouble);
  cashEarnedWhileAway = 0;
  cashEarnedWhileAwayDouble = 0;
  game.view.Show(Screen::Idle, false);
}

void Main::PassiveCashStart() {
  passiveCashRunningBool = true;
  game.view.Mark(View::PassiveIncome);
  // Stops the earlier loop first, since two running at once would pay double.
  game.routines.Stop(passiveCashRoutine);
  passiveCashRoutine = game.routines.Start(PassiveCashFunction(), "PassiveCashFunction");
}

void Main::PassiveCashStop() { game.routines.Stop(passiveCashRoutine); }

Routine Main::PassiveCashFunction() {
  for (;;) {
    const Cards& cards = game.cards;
    if (!cards.cardActive[7]) {
      passiveCashRunningBool = false;
      game.view.Mark(View::PassiveIncome);
      co_return;
    }
    // The card benefit is a percentage, read anew each pass so a level change counts at the next
    // step. At 200 per second and a benefit of 5, passiveIncome is 10 and each step pays about 1.
    passiveIncome = activeCashPerSec * static_cast<double>(cards.cardBenefit[7][cards.cardLevel[7]] / 100.0f);
    EarnCash(passiveIncome * kPassiveStep);
    game.view.Mark(View::PassiveIncome);
    co_await Wait(0.1);
  }
}

}  // namespace halvane
