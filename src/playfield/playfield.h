#pragma once
// The playfield: physics world, stage obstacles, gates, balls' bodies and contacts.
#include "platform/scene.h"

namespace halvane {

struct Game;

class Playfield {
 public:
  explicit Playfield(Game& game) : game(game) {}
  Game& game;
  void Build() {}
  void FixedStep(float dt) { (void)dt; }
  void FrameStep(float dt) { (void)dt; }
  void PlaceCashBall(Vec2 local) { (void)local; }  // puts the cash ball's body at its spawn point
  void RemoveCashBall() {}
  void Tap(Vec2 world) { (void)world; }  // fires the tap circle there
  void DisableAllBalls() {}  // every pool body switched off
};

}  // namespace halvane
