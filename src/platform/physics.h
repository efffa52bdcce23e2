#pragma once
// The 2D physics world as the game sees it: bodies by id, tags, shapes, forces, sleep, gravity, and the
// contacts of the last step. The engine behind it is hidden; contacts are only collected while it steps
// and handed to the game after the step, so nothing changes the world in the middle of one.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace halvane {

enum class BodyType : uint8_t { Static, Kinematic, Dynamic };

// What a body is to the game; the first three are the tags contact handlers look at.
enum class BodyTag : uint8_t { None, Ball, Gate, TapArea, Wall, Obstacle };
std::string_view TagName(BodyTag tag);  // "ball", "gate", "tapArea", ...

enum class ForceMode : uint8_t {
  Force,    // continuous: integrated over the next step (velocity changes by F / m × dt)
  Impulse,  // at once (velocity changes by F / m)
};

struct BodyDef {
  BodyType type = BodyType::Static;
  BodyTag tag = BodyTag::None;
  int32_t user = -1;  // the game's own number for the body (pool slot, gate index, ...)
  Vec2 position;
  float angle = 0;  // radians
  bool enabled = true;
  bool bullet = false;
  bool fixedRotation = false;
  float linearDamping = 0;
  float angularDamping = 0;
  float gravityScale = 1;
};

struct Material {
  float density = 1;
  float friction = 0.2f;
  float restitution = 0;
  bool sensor = false;  // a trigger: reports overlaps, never collides
};

// A contact that began during the last step. For a trigger contact `a` is the sensor's body.
struct ContactEvent {
  int32_t a = -1, b = -1;
  uint32_t serialA = 0, serialB = 0;  // each body's enable count when the contact began
  bool trigger = false;
};

class Physics {
 public:
  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  void SetGravity(Vec2 g);
  Vec2 Gravity() const;

  // Continuous collision (sweeping moving bodies against the static and moving obstacles between steps) is
  // off by default: it cost nearly half of a full playfield's step. The playfield's walls and gate rows
  // are sized instead so that a body moving its largest step (MaxStepMove) cannot pass them.
  void SetContinuous(bool on);
  bool Continuous() const;
  static float MaxStepMove();  // the farthest the engine moves a body in one step
  // Whether Box2D's profiling timer reads the clock in this program; the programs define it as a no-op.
  static bool EngineTimerRuns();

  // Bodies are never destroyed; a pool body is switched off with SetEnabled(false), which takes it out of
  // the simulation (kept aside with its state and shapes) until it is switched on again.
  int32_t CreateBody(const BodyDef& def);
  int32_t BodyCount() const;
  BodyTag Tag(int32_t body) const;
  int32_t User(int32_t body) const;
  BodyType Type(int32_t body) const;

  // Shapes in the body's own frame.
  void AddCircle(int32_t body, float radius, Vec2 center, const Material& m);
  void AddBox(int32_t body, Vec2 halfExtents, Vec2 center, float angle, const Material& m);
  void AddPolygon(int32_t body, std::span<const Vec2> points, const Material& m);  // convex, 3 to 8 points
  void AddEdge(int32_t body, Vec2 from, Vec2 to, const Material& m);
  void ClearShapes(int32_t body);
  // Resizes every circle of the body (a ball's size); keeps a fixed mass when one was set.
  void SetCircleRadius(int32_t body, float radius);
  void SetMass(int32_t body, float mass);  // a fixed mass regardless of shape size

  void SetEnabled(int32_t body, bool on);
  bool Enabled(int32_t body) const;
  uint32_t Serial(int32_t body) const;  // goes up each time the body is switched on

  void SetTransform(int32_t body, Vec2 position, float angle);
  Vec2 Position(int32_t body) const;
  float Angle(int32_t body) const;
  Vec2 Velocity(int32_t body) const;
  void SetVelocity(int32_t body, Vec2 v);
  float AngularVelocity(int32_t body) const;
  void SetAngularVelocity(int32_t body, float w);
  void ApplyForce(int32_t body, Vec2 force, ForceMode mode = ForceMode::Force);

  void SetAwake(int32_t body, bool awake);
  bool Awake(int32_t body) const;

  // Solid contacts are only reported when one of the two bodies asks for them; triggers always.
  void SetReportSolidContacts(int32_t body, bool on);

  // Steps the world; the contacts that began in this step replace those of the previous one.
  void Step(float dt, int velocityIterations = 8, int positionIterations = 3);
  std::span<const ContactEvent> Contacts() const;

  // A plain copy of the world (every enabled body and its shapes), for the bare-physics benchmark.
  struct ShapeCopy {
    enum Kind : uint8_t { Circle, Polygon, Edge } kind = Circle;
    float radius = 0;
    std::vector<Vec2> points;  // circle: the centre; polygon: the vertices; edge: the two ends
    Material material;
  };
  struct BodyCopy {
    int32_t id = -1;  // the body it copies
    BodyDef def;
    Vec2 velocity;
    float angularVelocity = 0;
    bool awake = true;
    float mass = 0;  // 0: from the shapes
    std::vector<ShapeCopy> shapes;
  };
  std::vector<BodyCopy> Snapshot() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace halvane
