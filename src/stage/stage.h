#pragma once
// Stage: the ten stages, their unlocking, stage and gate upgrades, obstacle shapes and the gate multipliers.
#include <array>
#include <string>
#include <vector>

#include "platform/routines.h"
#include "platform/scene.h"
#include "playfield/obstacles.h"

namespace halvane {

struct Game;
class SavedFields;

constexpr int kStages = 10;
constexpr int kStageSlots = 20;  // the multiplier grids keep 20 rows; 10 to 19 stay 0

class Stage {
 public:
  explicit Stage(Game& game) : game(game) {}
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);
  // Levels one press of the stage and gate upgrade buttons buys: switch 0, 1, 2 is 1, 5 or 10.
  int buyMultiplierStageInt = 0;
  int buyMultiplierStage = 1;
  void BuyMultiplierStageCheck();
  // Stage and gate upgrade prices again, after a level or unlock changed.
  void UpgradeFiguresCalc();  // the levels from the switch; a position outside 0 to 2 leaves them

  std::array<bool, kStages> stageUnlocked{};
  std::array<double, kStages> baseStageUpgradeCost{};
  std::array<double, kStages> stageUpgradeCost{};
  std::array<int, kStages> stageUpgradeLevel{};
  std::array<int, kStages> stageUpgradeLevelAfterCards{};
  std::array<double, kStages> gateUpgradeCost{};
  std::array<int, kStages> gateUpgradeLevel{};
  std::array<float, kStages> gateUpgradeBonus{};
  std::array<int, kStages> stageMaxLevel{};
  std::array<double, kStages> stageUnlockCost{};
  double totalStageLevelsUpgraded = 0;
  std::array<std::array<float, 3>, kStageSlots> gateMultiplierBase{};
  std::array<std::array<float, 3>, kStageSlots> gateMultiplier{};
  std::array<double, kStages> cashEarnedFromStageThisWorld{};
  int maxStageUnlocked = 0;
  double cashSpentOnStageUpgrades = 0;
  double cashSpentOnGateUpgrades = 0;
  double cashSpentOnStageUnlocks = 0;
  bool geysersOffBool = false;
  float stg4PusherSpeed = 0.027f;
  float stg4LeftPusherYPositionLoaded = 0;
  float stg4RightPusherYPositionLoaded = 0;

  // The obstacles of each stage (filled from the playfield when it is built) and their base shapes.
  std::vector<Obstacle*> stage0Circles;
  std::vector<float> stage0CircleScaleBase;
  std::vector<Obstacle*> stage0Spinner;
  std::vector<float> stage0SpinnerScaleBase;
  std::vector<Obstacle*> stage1Triangles;
  std::array<float, 10> stage1TrianglePositionXBase{};
  Obstacle* stage1MidTopTriangle = nullptr;
  Obstacle* stage1BotTriangle = nullptr;
  float stage1MidTopTriangleXBase = 3.5f;
  float stage1BotTriangleXBase = 2.48f;
  std::vector<Geyser*> stage2ParticleSystemObject;
  std::vector<Geyser*> stage2ParticleSystem;  // the emitters of those objects (their start speeds)
  std::vector<Obstacle*> stage2Sliders;
  std::vector<float> stage2SliderScaleBase;
  std::vector<Obstacle*> stage2TopHood;
  std::vector<Obstacle*> stage2TopRamp;
  float stage2HoodxScaleBase = 5.42f;
  float stage2RampxScaleBase = 11.2f;
  std::vector<Obstacle*> stg2BottomObjects;
  std::array<float, 6> stg2BottomXPosition{};
  std::vector<Obstacle*> stage3Bumpers;
  std::vector<float> stage3BumperScaleBase;
  Obstacle* stg3SpinnerObject = nullptr;
  float stg4PusherSpeedBase = 0.027f;
  Obstacle* stage4LeftBarObject = nullptr;
  Obstacle* stage4RightBarObject = nullptr;
  float stage4LeftBarXPositionBase = -2.5f;
  float stage4RightBarXPositionBase = 2.5f;
  Obstacle* stage4LeftPusher = nullptr;
  Obstacle* stage4RightPusher = nullptr;
  float stage4LeftPusherXPositionBase = -7;
  float stage4RightPusherXPositionBase = 7;
  std::vector<Obstacle*> stage5CircleObject;
  std::vector<Obstacle*> stage5CircleBigObject;
  std::vector<Rotate*> stg5RotateScript;
  float stage5CircleScaleBase = 1.25f;
  float stage5CircleBigScaleBase = 10;
  float stage5CircleSpeedBase = 0.65f;
  std::vector<Obstacle*> stg6RampObject;
  std::vector<Obstacle*> stg7TriangleObject;
  float stg7XscaleBase = 0.96f;
  float stg7YscaleBase = 1.92f;
  std::vector<Obstacle*> stg8Platform;
  float stg8XscaleBase = 10;
  std::vector<Obstacle*> stg9Triangle;
  float stg9XPositionBase = 4;
  float stg9XPosition = 4;

  std::array<Node*, 30> gateSR{};  // gate g of stage s is entry 3s + g
  Color gateColorActive{0.35f, 0.85f, 0.45f, 1};
  Color gateColorInactive{0.9f, 0.35f, 0.3f, 1};

  RoutineHandle stage2TopParticleSystemsRoutine;

  void Initialization();
  void StageSet();
  void GatesSetup();
  void CalculateGateMultipliers();
  void CalculateMaxStageUnlocked();
  void CalculateGateUpgradeBenefits();
  void TotalStageLevelsUpgradedCalc();
  void StageUpgradeCostCalc();
  void CalculateGateUpgradeCost();
  void StageUpgrade();
  void GateUpgrade();
  void StageUnlock();
  Routine Stage2TopParticleSystemsFunction();

  // Takes the obstacle lists and gate pictures from the built playfield.
  void BindScene();


 private:
  void SetBaseShapes();
  void OuterGeyserScreenRule(int l2);
};

}  // namespace halvane
