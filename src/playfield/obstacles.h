#pragma once
// The objects of the stages: obstacles with their colliders, the components that move some of them,
// the geysers and the gates.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/routines.h"
#include "platform/scene.h"
#include "playfield/playfield_layout.h"

namespace halvane {

// A scene object of a stage. The stage controller changes its local placement, scale and visibility;
// the playfield carries those changes to the collider.
struct Obstacle {
  std::string group;
  int index = 0;
  int stage = 0;
  Node* node = nullptr;  // the pivot; its children draw the shapes
  int32_t body = -1;
  bool kinematic = false;
  std::vector<ShapeContent> shapes;
  Material material;

  // The placement the game sets, in the stage's frame (angle in degrees).
  Vec2 localPosition;
  float angle = 0;
  Vec2 scale{1, 1};
  bool shown = true;

  // What the collider was last built or placed with.
  Vec2 builtScale{0, 0};
  bool builtShown = false;
  Vec2 placedPosition;
  float placedAngle = 0;
  Vec2 stageOrigin;  // world position of the stage's frame
  int wallSide = 0;     // -1 or 1 when hung on a side wall
  float wallInset = 0;  // how far in from that wall's inner face

  Vec2 WorldPosition() const { return {stageOrigin.x + localPosition.x, stageOrigin.y + localPosition.y}; }
};

struct Bumper {
  Obstacle* obstacle = nullptr;
  float bumperForce = 55;
};

struct Rotate {
  Obstacle* obstacle = nullptr;
  float rotateSpeed = 0;      // degrees per frame at time scale 1
  int32_t rotateDirection = 0;  // non-zero turns clockwise
};

struct MoveBackForth {
  Obstacle* obstacle = nullptr;
  const Vec2* leftWall = nullptr;   // the side walls' placements
  const Vec2* rightWall = nullptr;
  int32_t direction = 0;            // 1 moving right, 0 moving left
  float speed = 0;                  // world units per frame
};

struct PusherStg4 {
  Obstacle* obstacle = nullptr;
  float yMax = -162.76f;
  float yMin = -220.7f;
  bool pusherPausedBool = false;
  bool pusherMovingUpBool = false;
  RoutineHandle pauseTimer;
};

// An upward force zone drawn as a particle emitter.
struct Geyser {
  int index = 0;
  Node* node = nullptr;  // shown while it blows
  Vec2 center;           // world
  Vec2 halfSize;
  float startSpeed = 35;  // the emitter's start speed; the push grows with it
  float lift = 0.4f;
  float spread = 0.15f;
};

struct Gate {
  int32_t body = -1;
  Node* node = nullptr;
  int numberSelect = 0;   // stage
  int numberSelect2 = 0;  // gate within the stage
};

}  // namespace halvane
