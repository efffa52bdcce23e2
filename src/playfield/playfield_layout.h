#pragma once
// The playfield as content: what assets/stages/*.json describe, read once at start.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"
#include "playfield/ball_pool.h"

namespace halvane {

// Shapes a collider and its picture can take, each filling a `size` box before the object's scale:
// a circle of diameter size.x, a box, a triangle with its apex up, a triangle pointing right or left.
enum class ShapeKind : uint8_t { Circle, Box, Triangle, WedgeRight, WedgeLeft };

struct ShapeContent {
  ShapeKind kind = ShapeKind::Box;
  Vec2 size{1, 1};
  Vec2 offset;      // from the object's pivot, before its scale
  float angle = 0;  // degrees, about the shape's centre
};

struct RotateContent {
  float rotateSpeed = 0;  // degrees per frame at time scale 1
  int rotateDirection = 0;
};
struct MoveBackForthContent {
  float speed = 0;  // world units per frame
  int direction = 0;
};
struct BumperContent {
  float bumperForce = 55;
};
struct PusherContent {
  float yMax = -162.76f, yMin = -220.7f;
  bool movingUp = false;
};

struct ObstacleContent {
  std::string group;  // the stage controller's name for the object list it belongs to
  int index = 0;      // its place in that list
  std::vector<ShapeContent> shapes;
  Vec2 at;            // local position in the stage
  float angle = 0;    // degrees
  Vec2 scale{1, 1};
  // -1 or 1: hung on the left or right wall, `at.x` then counts from that wall's inner face towards the
  // middle (negative: behind it), so the object meets the wall the same way on every screen width.
  int wallSide = 0;
  bool kinematic = false;
  Material material;
  Color color;
  std::optional<RotateContent> rotate;
  std::optional<MoveBackForthContent> moveBackForth;
  std::optional<BumperContent> bumper;
  std::optional<PusherContent> pusher;
};

// An upward force zone with a particle look; `lift` and `spread` turn the emitter's start speed into
// an upward and an outward acceleration of the balls inside it.
struct GeyserContent {
  int index = 0;
  Vec2 at;    // centre of the zone, local
  Vec2 size;  // the zone
  float startSpeed = 35;
  float lift = 0.4f;
  float spread = 0.15f;
  bool shown = true;  // how it starts; the top geysers are switched by their routine
};

struct GateContent {
  int gate = 0;
  Vec2 at;     // centre, local
  Vec2 size;   // the trigger
  Vec2 label;  // where its multiplier label sits, local
};

struct StageContent {
  int stage = 0;
  Vec2 origin;  // world position of the stage's frame
  std::vector<ObstacleContent> obstacles;
  std::vector<GeyserContent> geysers;
  std::array<GateContent, 3> gates{};
  Vec2 lockLabel;  // where the price of a locked stage is shown, local
};

// The playfield's own pictures behind and over the stages: a top-to-bottom colour pair each.
struct Gradient {
  Color top, bottom;
};
struct GlowContent {
  Color color;
  Vec2 at;         // 0..1 of the screen from its bottom left
  float size = 0;  // screen units
};
struct PlayfieldLook {
  Gradient backdrop{Rgb(0x1B2150), Rgb(0x070914)};
  std::vector<GlowContent> glows;
  Gradient bandOpen, bandLocked, lockedCover;
  Color stageNumberOpen, stageNumberLocked;
  Color rail;
  Color curtain;  // beyond the walls
  std::array<Color, 10> stageTints{};  // each stage's own colour, on its badge in the stage list
};

struct PlayfieldContent {
  float ballRadius = 0.25f;
  float ballMass = 1;
  Material ballMaterial;
  float cashBallRadius = 0.45f;
  std::array<Vec2, 12> spawnPoints{};
  Vec2 cashBallSpawn;
  float cameraYMax = 0, cameraYMin = -100;
  float wallTop = 10, wallBottom = -310, wallThickness = 1;
  std::array<Color, 12> ballColors{};
  Color gateColorActive, gateColorInactive;
  int splatterCount = 50;
  PlayfieldLook look;
  std::vector<StageContent> stages;  // ten, stage 0 first
};

// Reads assets/stages/playfield.json and the stage files it names; throws ContentError naming the file and entry.
PlayfieldContent LoadPlayfieldContent(const std::string& stagesDir);
std::string DefaultStagesDir();

}  // namespace halvane
