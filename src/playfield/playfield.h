#pragma once
// The playfield: the physics world, the stages' obstacles, gates and geysers, the balls' bodies and
// what happens when a ball touches a gate, the tap circle or another ball.
#include <array>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"
#include "playfield/ball_pool.h"
#include "playfield/camera_controller.h"
#include "playfield/obstacles.h"
#include "playfield/playfield_layout.h"
#include "playfield/playfield_view.h"

namespace halvane {

struct Game;

// Where a stage-4 pusher is and which way it moves.
struct PusherState {
  float localY = 0;
  bool movingUp = false;
};

constexpr int kGateCount = kStageCount * 3;
constexpr double kTapSeconds = 0.15;  // how long the tap circle catches balls
constexpr float kFramesPerStep = 60 * 0.02f;  // moving obstacles' speeds are per frame at 60 fps

// std::remainder(x, period), without the library call when x already lies within half a period, as it does at
// nearly every step (the result is the same: x itself). A moving obstacle's engine angle runs far past a turn,
// so the rest is worked out in double: the quotient's rounding (to even at a tie) is the library's, and
// x - n * period is exact there, so the result is the same float.
inline float WrapAngle(float x, float period) {
  if (std::fabs(x) < period * 0.5f) return x;
  if (!(std::fabs(x) < 1e6f * std::fabs(period))) return std::remainder(x, period);
  const double n = std::nearbyint(static_cast<double>(x) / static_cast<double>(period));
  return static_cast<float>(static_cast<double>(x) - n * static_cast<double>(period));
}

class Playfield {
 public:
  explicit Playfield(Game& game);
  Game& game;

  Physics physics;
  PlayfieldContent layout;  // the content read from assets/stages
  bool built = false;
  PlayfieldView view;       // the nodes that picture the playfield, set after every frame

  // The scene, created once by Build.
  std::array<Node*, kStageCount> stageNodes{};
  std::deque<Obstacle> obstacles;
  std::deque<Bumper> bumpers;
  std::deque<Rotate> rotators;
  std::deque<MoveBackForth> sliders;
  std::array<PusherStg4, 2> pushers{};  // the two pushers of stage 4, left then right
  std::deque<Geyser> geysers;
  std::array<Gate, kGateCount> gates{};  // gate g of stage s is entry 3s + g
  std::array<Vec2, kGateCount> gateLabelAnchor{};  // world
  std::array<Vec2, kStageCount> stageLockAnchor{};  // world
  int32_t wallLeftBody = -1, wallRightBody = -1;
  Node* curtain[2] = {nullptr, nullptr};
  static constexpr float kCurtainWidth = 200, kCurtainHeight = 400;
  static constexpr int kRestCheckSteps = 50;  // once a second of game time
  static constexpr float kRestDistance = 0.05f, kNudgeSpeed = 2.5f;
  int32_t tapBody = -1;
  // The tap circle: its radius in world units, whether it catches balls now, and its ring on the screen.
  float tapCircleRadius = 1.1f;
  bool tapCircleColliderEnabled = false;
  Node* tapCircleObject = nullptr;
  CameraMove cameraMove;  // the camera over the playfield: drags, easing, limits
  int32_t cashBallBody = -1;
  Node* cashBallNode = nullptr;
  CashBallComponent cashBall;

  // Start-up: reads the content and creates every body and scene object (before the save is loaded).
  void Build();
  // Builds from content already in hand (tests and benchmarks).
  void Build(const PlayfieldContent& content);
  // One fixed physics step: the moving obstacles' targets, the step, then the contacts of that step.
  void FixedStep(float dt);
  // Once per frame: the moving obstacles' pictures.
  void FrameStep(float dt);

  // The ball component's operations.
  void GateContact(int number, const Gate& gate);
  void TapContact(int number);
  void Promotion(int number, int otherNumber);
  void BallDestroy(int number);

  // The pool, for spawning and clearing.
  void ActivateBall(int slot, Vec2 position);  // switched on, at rest, at that world point
  void DeactivateBall(int slot);
  void SetBallScale(int slot, float scale);
  void PushBall(int slot, Vec2 force);  // a continuous force over the next step
  void SleepBall(int slot);
  void DisableAllBalls();  // every pool body switched off
  Vec2 BallVelocity(int slot) const;

  // The cash ball.
  void PlaceCashBall(Vec2 local);  // puts the cash ball's body at its spawn point
  void RemoveCashBall();
  Vec2 CashBallPosition() const;  // the cash ball's local position

  void Tap(Vec2 world);            // fires the tap circle there (a script's tap: nothing is shown)
  void TapFromScreen(Vec2 world);  // the player's tap: shown, and nothing while the camera scrolls
  void EndTap();
  void PlaceWalls(float leftX, float rightX);
  void SetGravity(Vec2 g) { physics.SetGravity(g); }

  // Stage 4's pushers, 0 left and 1 right.
  PusherState Stage4Pusher(int side) const;
  void SetStage4PusherMovingUp(int side, bool up);
  Routine PauseTimer(int side);

  // Carries the obstacle changes the stage controller made to the colliders and pictures.
  void ApplyObstacleChanges();
  void ApplyObstacle(Obstacle& o);

  // The objects of one list of the stage controller, in index order.
  std::vector<Obstacle*> Group(const std::string& group);

  // Counters of this run, for tests and the benchmark.
  uint64_t fixedSteps = 0;

 private:
  void BuildStage(const StageContent& s);
  void BuildBallPool();
  void BuildCashBall();
  void BuildCurtains();
  void NudgeRestingBalls();
  void BuildShapes(Obstacle& o);
  void SyncTapArea();
  void SyncCashBall();
  void DriveKinematics(float dt);
  void ApplyGeysers();
  void PushThroughGeysers(int32_t body, Vec2 p);
  void StepMovingObstacles();
  void SyncObstacleNode(Obstacle& o);
  void ReadBallPositions();
  void DispatchContacts();
  void BumperContact(const Bumper& bumper, int32_t otherBody);
  bool BallBodyCurrent(int32_t body, uint32_t serial) const;
  int BallNumber(int32_t body) const;

  std::vector<int32_t> bodyBumper_;      // bumper index of each body, -1 for none
  std::vector<Obstacle*> kinematic_;
  std::vector<int32_t> slept_;           // balls put to sleep, woken after the next step
  std::array<float, kPoolSize> builtScale_{};           // the size each ball's collider was made for
  std::array<Vec2, kPoolSize> lastCheckedPosition_{};  // where each ball was at the last rest check
  // No ball in the world sits at this slot or above. Spawns take the lowest free slot, so the per-step
  // walks over the balls stop after a few words of flags instead of reading all 1200.
  int ballsEnd_ = 0;
  float tapRadiusBuilt_ = 0;
  Vec2 tapPlaced_;
  Vec2 tapWorld_;
  double tapUntil_ = -1;
  float geyserTop_ = 0, geyserBottom_ = 0;  // the band of heights that holds every geyser
};

}  // namespace halvane
