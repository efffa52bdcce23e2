// The cash ball: when it shows up and what claiming it pays.
#include "core/main.h"
#include "game/game.h"

namespace halvane {

// Looks every 7 seconds. Neither this loop nor CashBallSpawn moves cashBallLastTime, so once the
// five minutes are over each pass may roll again until a ball appears.
Routine Main::CashBallFunction() {
  for (;;) {
    co_await Wait(7);
    bool gapPassed = game.Now() >= cashBallLastTime.AddMinutes(5);
    bool panelShown = game.view.IsShown(Screen::CashBall);
    if (gapPassed && bestBallUnlockedEver > 0 && !cashBallActiveBool && !panelShown &&
        game.platform.random.Range(0, 100) <= 10) {
      game.Log("Cash Ball Spawning");
      CashBallSpawn();
    }
  }
}

void Main::CashBallSpawn() {
  if (cashBallObject) {
    cashBallObject->position = cashBallSpawnLocation;
    cashBallObject->Show(true);
  }
  game.playfield.PlaceCashBall(cashBallSpawnLocation);
  // Keeps CashBallFunction from spawning a second ball while this one is out.
  cashBallActiveBool = true;
  // Counts taps, not spawns, so an untapped first ball brings the intro back at the next spawn.
  if (cashBallsTappedTotal == 0) {
    cashBallFirstTime = true;
    game.view.Show(Screen::BallIntro);
  }
}

void Main::CashBallRewardClaimAd() {
  game.sounds.Sound0();
  EarnCash(cashBallReward);
  game.view.Show(Screen::CashBall, false);
  cashBallCashEarnedThisWorld += cashBallReward;
  cashBallCashEarnedTotal += cashBallReward;
}

}  // namespace halvane
