#pragma once
// Main: the world state, the ball catalogue, the economy, spawning, cash flow and the cash ball.
#include <array>
#include <cstdint>
#include <string>

#include "platform/camera.h"
#include "platform/date_time.h"
#include "platform/routines.h"
#include "platform/scene.h"
#include "playfield/ball_pool.h"

namespace halvane {

struct Game;
class SavedFields;
class FieldRegistry;

constexpr int kBallTypes = 12;
constexpr int kTypeSlots = 20;  // per-type arrays hold 20 entries; 12 to 19 belong to no type

class Main {
 public:
  explicit Main(Game& game);
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  // World state. Cash and gems change only through the door below.
  double cash = 0;
  int gems = 0;

  // Money's one door. Earning refuses what is not a finite, non-negative amount; spending refuses a
  // price the balance does not cover and then changes nothing. `spentTotal` is the world statistic the
  // price adds to (null: none). With a `context`, gem changes go to the publisher's analytics.
  bool EarnCash(double amount);
  bool SpendCash(double price, double* spentTotal = nullptr);
  bool EarnGems(int amount, const char* context = nullptr, const char* type = nullptr);
  bool SpendGems(int price, const char* context = nullptr, const char* type = nullptr);
  int maxBallsOnScreen = 1200;
  std::array<Vec2, kBallTypes> spawnLocation{};

  // The ball pool: ball components, objects, bodies, renderers and placements of every slot.
  BallPool ball;
  std::array<float, kPoolSize> ballPositionX{};
  std::array<float, kPoolSize> ballPositionY{};
  bool ballPicked = false;
  int ballInt = 0;
  int ballsOnScreen = 0;
  std::array<bool, kPoolSize> ballActive{};

  // The ball catalogue.
  std::array<double, kTypeSlots> ballBaseValue{};
  std::array<double, kTypeSlots> ballValue{};
  std::array<int, kTypeSlots> ballValueLevel{};
  std::array<float, kTypeSlots> ballBaseTime{};
  std::array<float, kTypeSlots> ballTime{};
  std::array<int, kTypeSlots> ballTimeLevel{};
  std::array<double, kTypeSlots> ballValueUpgradeCost{};
  std::array<double, kTypeSlots> ballTimeUpgradeCost{};
  std::array<double, kTypeSlots> ballBaseValueUpgradeCost{};
  std::array<double, kTypeSlots> ballBaseTimeUpgradeCost{};
  std::array<bool, kTypeSlots> ballUnlocked{};
  std::array<Color, kTypeSlots> ballColor{};
  float ballTimeUpgradeIncreaseFactor = 1.75f;
  std::array<double, kTypeSlots> ballUnlockPrice{};
  std::array<double, kTypeSlots> ballPrestigeCost{};
  std::array<int, kTypeSlots> ballPrestigeInt{};
  std::array<int, kTypeSlots> ballPrestigeAvailableInt{};
  std::array<bool, kTypeSlots> ballDeactivatedBool{};
  std::array<int, kTypeSlots> ballTypeActiveCount{};

  // Idle earnings and cash flow.
  DateTime currentDate;
  TimeSpan difference;
  DateTime oldDate;
  float secondsSinceClose = 0;
  float maxIdleTime = 14400;
  double activeCashPerSec = 0;
  double idleCashPerSec = 0;
  double cashEarnedWhileAway = 0;
  double cashEarnedWhileAwayDouble = 0;
  double activeCashFromStageUpgrades = 1;
  double passiveIncome = 0;
  bool passiveCashRunningBool = false;  // the passive income line shows while it pays
  // Levels one press of the ball upgrade buttons buys: switch 0, 1, 2 is 1, 5 or 10; saved with the world.
  int buyMultiplierBallInt = 0;
  int buyMultiplierBall = 1;
  void BuyMultiplierBallCheck();
  // Values, times, prices and prestige offers of every type again, after a level, unlock or reset changed.
  void BallFiguresCalc();  // the levels from the switch; a position outside 0 to 2 leaves them
  // A ball prestige's figures before it, for the pop-up that compares them.
  double prestigePanelPopUpValueBefore = 0;
  float prestigePanelPopUpTimeBefore = 0;

  // Statistics of this world and of the whole game.
  double cashSpentOnBallValueUpgrades = 0;
  double cashSpentOnBallTimeUpgrades = 0;
  double cashSpentOnBallUnlocks = 0;
  float ballsSpawnedTotal = 0;
  float ballsSpawnedThisWorld = 0;
  float ballsTappedTotal = 0;
  float ballsTappedThisWorld = 0;
  std::array<double, kTypeSlots> cashEarnedFromBallThisWorld{};
  std::array<float, kTypeSlots> ballSpecificSpawnedThisWorld{};
  double cashEarnedFromTappingBallsThisWorld = 0;
  int bestBallUnlockedEver = 0;
  int bestStageUnlockedEver = 0;

  // Playfield set-up.
  Vec2 wallLeft;
  Vec2 wallRight;
  std::array<Node*, kBallTypes> ballFillTimer{};        // progress ring of each spawn circle
  std::array<Node*, kBallTypes> ballFillTimerObject{};  // the spawn circle itself
  std::string ballSprite = "ball";
  std::string ballSprite2 = "ball";
  std::string vipSprite = "ball_vip";
  std::string gemSprite = "ball_gem";
  std::string promotionBallSprite = "ball_promotion";

  // Special balls.
  int vipChance = 1;
  float vipMultiplier = 10;
  double cashEarnedFromVIPBallsThisWorld = 0;
  int VIPBallsSpawnedThisWorld = 0;
  int VIPBallsSpawnedTotal = 0;
  int multiballSpawnChance = 0;
  int gemBallsSpawnedThisWorld = 0;
  int gemBallsSpawnedTotal = 0;
  int promotionBallsSpawnedThisWorld = 0;
  int promotionBallsSpawnedTotal = 0;
  bool vipFirstTimeBool = false;
  bool gemFirstTimeBool = false;
  bool vipFirstTimeBoolSave = false;
  bool gemFirstTimeBoolSave = false;

  // The cash ball.
  Node* cashBallObject = nullptr;
  DateTime cashBallLastTime;
  double cashBallReward = 0;
  Vec2 cashBallSpawnLocation;
  bool cashBallActiveBool = false;
  float cashBallXPosition = 0;
  float cashBallYPosition = 0;
  bool cashBallFirstTime = false;
  int cashBallsTappedThisWorld = 0;
  int cashBallsTappedTotal = 0;
  double cashBallCashEarnedThisWorld = 0;
  double cashBallCashEarnedTotal = 0;

  DateTime gameStartedDate;
  float spawnSpeedAdjustment = 1;
  bool ratedBool = false;
  Camera mainCamera;
  int cameraZoomInt = 0;
  int theme1BallColorLength = kBallTypes;  // how many ball colours a theme replaces
  bool playerExceeded1000CashBool = false;
  bool ballDetailPanelOpenFirstTime = false;
  int tournamentPoints = 0;
  float worldScreenHeight = 0;
  float worldScreenWidth = 0;
  float aspectRatio = 0;
  float zoomLabelScale = 1;  // scale of gate labels, spawn-circle timers and cash pop-ups at this zoom

  // Handles of the routines this controller may need to stop.
  std::array<RoutineHandle, kBallTypes> spawnRoutine{};
  RoutineHandle cashPerSecRoutine, cashBallRoutine, cashChecker1000Routine, passiveCashRoutine;
  RoutineHandle vipIntroRoutine, gemIntroRoutine;

  // Start-up and lifecycle.
  void Start();  // the game core's start behaviour
  void Initialization();
  void ScreenCalcs();
  void CameraZoom1();
  void CameraZoom2();
  void CameraZoom3();
  void CameraZoom4();
  void PauseGame();
  void OnApplicationPause(bool paused);
  Routine CashChecker1000();

  // Ball economy.
  void BallValueCalc();
  void BallTimeCalc();
  void BallValueUpgradeCostCalc();
  void BallTimeUpgradeCostCalc();
  void BallPrestigeFiguresCalc();
  void BallValueUpgrade();
  void BallTimeUpgrade();
  void BallUnlock();
  void BallPrestige();

  // Spawning and special balls.
  Routine BallSpawnFunction(int n);
  void StartSpawnFunction(int n);
  void BallSpawn(int ballSpawnNumber);
  void MultiBallSpawn(int multiballPreviousInt);
  void GateSplitter(int ballIntPrevious);
  void StopAllSpawnFunctions();
  void SpawnSpeedAdjustment();
  void CalculateVIPChance();
  void CalculateVIPMultiplier();
  void CalculateMultiballChance();
  void GravityChange();
  void SetUpWalls();
  void ScreenResizedWalls();
  void MoveSpawnCircles();
  void PlaceAllBalls();
  void CountBallsOnScreen();
  void DestroyAllBalls();
  void BallActivateButton();
  void BallSleep();
  Routine VIPBallIntroRoutine();
  Routine GemBallIntroRoutine();

  // Cash flow and idle earnings.
  void CalculateActiveCashPerSec();
  Routine CalculateCashPerSecRoutine();
  void CalculateCashPerSec();
  void IdleCalcs();
  void IdleCashClaimDouble();
  void PassiveCashStart();
  void PassiveCashStop();
  Routine PassiveCashFunction();

  // The cash ball.
  Routine CashBallFunction();
  void CashBallSpawn();
  void CashBallRewardClaimAd();

  // Names the generated list cannot give: nested parts and simulated input.
  void Reflect(FieldRegistry& r);

 private:
  bool cashRefusalLogged_ = false;
  void ApplyZoom(int zoomInt, float halfHeight, float labelScale);
};

}  // namespace halvane
