/*
 * Sets the world running and handles zoom, pausing and the application going to the background.
 * Initialization copies the catalogue, has the derived figures worked out and replaces the spawn
 * and cash ball routines. Start applies the zoom kept in cameraZoomInt, repairs an unusable cash
 * balance and launches the watchers still needed. OnApplicationPause stamps oldDate on the way
 * out, and IdleCalcs measures the absence from it on return.
 */
#include "core/main.h"

#include <cmath>

#include "core/ball_catalogue.h"
#include "game/game.h"

namespace halvane {

Main::Main(Game& game) : game(game) {
  ball.body.fill(-1);
  ball.scale.fill(1);
}

// The game core's start behaviour, once before the first frame.
void Main::Start() {
  MoveSpawnCircles();
  if (cameraZoomInt == 0) CameraZoom1();
  else if (cameraZoomInt == 1) CameraZoom2();
  else if (cameraZoomInt == 2) CameraZoom3();
  else CameraZoom4();
  cashPerSecRoutine = game.routines.Start(CalculateCashPerSecRoutine(), "CalculateCashPerSecRoutine");

  if (cash < 0) {
    cash = 0;
    game.view.Mark(View::Cash);
    game.Log("Cash went negative");
  } else if (cash > 1e300) {
    cash = 1e60;
    game.Log("Cash over 1e300");
  }
  // NaN fails both comparisons above, so it needs a test of its own.
  if (std::isnan(cash)) {
    cash = 199;
    game.Log("Cash detected NaN, reset");
  }

  if (ballUnlocked[2] && !vipFirstTimeBoolSave) vipIntroRoutine = game.routines.Start(VIPBallIntroRoutine(), "VIPBallIntroRoutine");
  if (ballUnlocked[2] && !gemFirstTimeBoolSave) gemIntroRoutine = game.routines.Start(GemBallIntroRoutine(), "GemBallIntroRoutine");
  if (!playerExceeded1000CashBool) cashChecker1000Routine = game.routines.Start(CashChecker1000(), "CashChecker1000");
}

void Main::Initialization() {
  ScreenCalcs();
  // Bodies and renderers of the pool are the slots of `ball`; nothing to cache.
  ballUnlocked[0] = true;
  maxBallsOnScreen = 1200;

  const BallCatalogue& catalogue = ShippedBallCatalogue();
  for (int i = 0; i < kBallTypes; ++i) {
    ballBaseValue[i] = catalogue.baseValue[i];
    ballBaseTime[i] = catalogue.baseTime[i];
    ballBaseValueUpgradeCost[i] = catalogue.baseValueUpgradeCost[i];
  }
  // Prices derive in a chain, so the order matters: a base value cost of 50 gives a time cost of
  // 100 and an unlock price of 100.
  for (int i = 0; i < kTypeSlots; ++i) ballBaseTimeUpgradeCost[i] = 2 * ballBaseValueUpgradeCost[i];
  for (int i = 0; i < kTypeSlots; ++i) ballUnlockPrice[i] = ballBaseTimeUpgradeCost[i];

  for (int i = 1; i < kBallTypes; ++i)
    if (ballUnlocked[i] && !ballDeactivatedBool[i] && ballFillTimerObject[i]) ballFillTimerObject[i]->Show(true);

  MoveSpawnCircles();
  PlaceAllBalls();
  BuyMultiplierBallCheck();
  game.stage.BuyMultiplierStageCheck();
  BallValueCalc();
  BallTimeCalc();
  CountBallsOnScreen();
  GravityChange();
  CalculateVIPChance();
  CalculateMultiballChance();
  game.cards.BallSizeCheckAll();
  SpawnSpeedAdjustment();

  // Old spawn loops go first, so running Initialization again does not leave two loops for one
  // type.
  StopAllSpawnFunctions();
  for (int n = 0; n < kBallTypes; ++n)
    if (ballUnlocked[n] && !ballDeactivatedBool[n]) StartSpawnFunction(n);

  if (cashBallActiveBool && cashBallObject) {
    cashBallObject->position = {cashBallXPosition, cashBallYPosition};
    cashBallObject->Show(true);
  }
  game.routines.Stop(cashBallRoutine);
  cashBallRoutine = game.routines.Start(CashBallFunction(), "CashBallFunction");
}

void Main::ScreenCalcs() {
  // orthographicSize is half the visible height. A size of 10 on 1080 by 1920 pixels gives height
  // 20, width 11.25 and aspect ratio 0.5625.
  worldScreenHeight = mainCamera.orthographicSize * 2;
  worldScreenWidth = worldScreenHeight / static_cast<float>(mainCamera.pixelHeight) * static_cast<float>(mainCamera.pixelWidth);
  aspectRatio = worldScreenWidth / worldScreenHeight;
}

void Main::ApplyZoom(int zoomInt, float halfHeight, float labelScale) {
  mainCamera.orthographicSize = halfHeight;
  // Gate labels and cash pop-ups read the label scale when they are placed.
  zoomLabelScale = labelScale;
  for (Node* n : ballFillTimerObject)
    if (n) n->scale = {labelScale, labelScale};
  cameraZoomInt = zoomInt;
  game.view.Mark(View::GateLabels);
  MoveSpawnCircles();
  game.sounds.Sound0();
}

// The first argument is the saved cameraZoomInt, which Start maps back to these methods, so both
// must change together.
void Main::CameraZoom1() { ApplyZoom(0, kNormalZoomHalfHeight, 1.0f); }
void Main::CameraZoom2() { ApplyZoom(1, 19.6f, 0.75f); }
void Main::CameraZoom3() { ApplyZoom(2, 26.0f, 0.5f); }
void Main::CameraZoom4() { ApplyZoom(3, 52.0f, 0.25f); }

// Resuming sets the scale to 1, whatever positive value it had before the pause.
void Main::PauseGame() { game.timeScale = game.timeScale > 0 ? 0.0f : 1.0f; }

void Main::OnApplicationPause(bool paused) {
  if (paused) {
    oldDate = game.Now();
    game.saveLoad.Save();
    game.notifications.NewPushNotificationScheduled();
    return;
  }
  // A set flag makes this one resume skip IdleCalcs, then is cleared so that the next resume
  // counts its absence.
  if (!game.saveLoad.idleCalcFromSaveLoadBool) {
    IdleCalcs();
    game.notifications.CancelNotifications();
  } else {
    game.saveLoad.idleCalcFromSaveLoadBool = false;
  }
}

// Checks about 2, 14, 26 seconds after starting, and so on. The flag it sets is saved, so Start
// does not launch it again.
Routine Main::CashChecker1000() {
  for (;;) {
    co_await Wait(2);
    if (cash >= 1000) {
      playerExceeded1000CashBool = true;
      game.gameAnalytic.Milestone1000Cash();
      game.Log("Exceed 1000 cash for first time");
      co_return;
    }
    co_await Wait(10);
  }
}

}  // namespace halvane
