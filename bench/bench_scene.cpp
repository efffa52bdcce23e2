/*
 * Sets up two loads to be timed against each other: a headless game filled with balls, and a Box2D
 * world holding copies of that game's bodies. BenchGame opens stages and starts the spawns, and
 * WarmUp fills the field. BareWorld reads the game's bodies once, in its constructor, so the
 * warm-up has to come before it. A bench then alternates Recycle and Step; an AddPool before that
 * changes how Recycle replaces a ball. balls_ and types_ share their index, which Recycle
 * preserves.
 */
#include "bench_scene.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <unordered_map>

#include "platform/physics.h"

namespace halvane::bench {

namespace {
// A memory-backed folder when the machine has one: the game's autosave flushes its file to disk twice every
// 40 game seconds, and on a busy disk one flush waited longer than a thousand steps take, which is the
// disk's queue, not the frame's work.
std::filesystem::path BenchRoot() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}
}  // namespace

TempDir::TempDir() {
  std::random_device rd;
  path = (BenchRoot() / ("halvane-bench-" + std::to_string(rd()))).string();
  std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
  // A destructor must not throw, so a failed removal is ignored and at worst leaves the folder
  // behind.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

namespace {
SessionOptions Options(const std::string& dataDir) {
  SessionOptions o;
  o.dataDir = dataDir;
  o.logToStderr = false;
  o.savesOnWorker = true;  // as the window game writes them
  o.seed = 11;
  o.start = DateTime(2026, 1, 1, 12, 0, 0, DateTimeKind::Local);
  return o;
}
}  // namespace

// dir is declared before session, so the folder exists when Options takes its path and is removed
// only after the session is destroyed.
BenchGame::BenchGame(int maxBalls, int stagesOpen, int ballTypes) : session(Options(dir.path)), game(session.game) {
  session.Start();
  Main& m = game.main;
  Stage& st = game.stage;
  for (int s = 0; s < kStages; ++s) st.stageUnlocked[s] = s < stagesOpen;
  st.GatesSetup();
  st.CalculateGateMultipliers();
  // The first VIP, gem and cash balls would stop game time for their introductions.
  m.vipFirstTimeBoolSave = m.gemFirstTimeBoolSave = true;
  m.cashBallsTappedTotal = std::max(m.cashBallsTappedTotal, 1);
  for (int n = 0; n < kBallTypes; ++n) m.ballUnlocked[n] = n < ballTypes;
  m.BallValueCalc();
  m.BallTimeCalc();
  for (int n = 0; n < ballTypes; ++n) m.ballTime[n] = 0.05f;
  m.maxBallsOnScreen = maxBalls;
  m.StopAllSpawnFunctions();
  for (int n = 0; n < ballTypes; ++n) m.StartSpawnFunction(n);
}

void BenchGame::WarmUp(int balls) {
  // Gives up after 7200 frames (120 game seconds) if the count is not reached, so the loop cannot
  // hang. Another 1500 frames, 25 game seconds, follow either way.
  for (int i = 0; i < 60 * 120 && game.main.ballsOnScreen < balls; ++i) Frame(1.0 / 60);
  for (int i = 0; i < 60 * 25; ++i) Frame(1.0 / 60);
}

void BenchGame::Frame(double dt) {
  session.platform.clock.Advance(dt);
  game.Frame(dt);
}

const char* const kBareLeavesOut =
    "the bare copy leaves out geyser forces, bumper and pusher impulses and nudges; its moving obstacles keep "
    "the velocity they had when copied and turn back at the ends of their tracks (the pushers without their pause)";

std::string SavesWhere(const BenchGame& g) {
  // With a start position of 0, rfind can match only at the front, which makes this a prefix test.
  return g.dir.path.rfind("/dev/shm/", 0) == 0
             ? "the game's autosaves go to a memory-backed folder (/dev/shm): their disk flush is left out"
             : "the game's autosaves go to " + g.dir.path + " on disk: their flushes are in the game's figures";
}

const char* EngineTimerState() {
  return Physics::EngineTimerRuns() ? "Box2D's step timer runs (gettimeofday several times per island)"
                                    : "Box2D's step timer is a no-op in this program, for the game and the bare copy alike";
}

BareWorld::BareWorld(const Playfield& field, int stagesOpen) : world_(std::make_unique<b2World>(b2Vec2(0, field.physics.Gravity().y))) {
  world_->SetContinuousPhysics(field.physics.Continuous());  // the same world: continuous collision as the game has it
  std::unordered_map<int32_t, b2Body*> copies;  // the game's body id -> its copy
  for (const Physics::BodyCopy& c : field.physics.Snapshot()) {
    b2BodyDef bd;
    bd.type = c.def.type == BodyType::Static ? b2_staticBody
              : c.def.type == BodyType::Kinematic ? b2_kinematicBody
                                                  : b2_dynamicBody;
    bd.position.Set(c.def.position.x, c.def.position.y);
    bd.angle = c.def.angle;
    // Moving obstacles keep the velocity they have now, turned back at the ends of their tracks.
    bd.linearVelocity.Set(c.velocity.x, c.velocity.y);
    bd.angularVelocity = c.angularVelocity;
    bd.awake = c.awake;
    bd.bullet = c.def.bullet;
    bd.fixedRotation = c.def.fixedRotation;
    bd.linearDamping = c.def.linearDamping;
    bd.angularDamping = c.def.angularDamping;
    bd.gravityScale = c.def.gravityScale;
    b2Body* b = world_->CreateBody(&bd);
    for (const Physics::ShapeCopy& s : c.shapes) {
      b2FixtureDef fd;
      fd.density = s.material.density;
      fd.friction = s.material.friction;
      fd.restitution = s.material.restitution;
      fd.isSensor = s.material.sensor;
      if (s.kind == Physics::ShapeCopy::Circle) {
        b2CircleShape cs;
        cs.m_radius = s.radius;
        cs.m_p.Set(s.points[0].x, s.points[0].y);
        fd.shape = &cs;
        b->CreateFixture(&fd);
      } else if (s.kind == Physics::ShapeCopy::Polygon) {
        b2Vec2 pts[b2_maxPolygonVertices];
        int n = 0;
        for (const Vec2& p : s.points) pts[n++].Set(p.x, p.y);
        b2PolygonShape ps;
        ps.Set(pts, n);
        fd.shape = &ps;
        b->CreateFixture(&fd);
      } else {
        b2EdgeShape es;
        es.SetTwoSided(b2Vec2(s.points[0].x, s.points[0].y), b2Vec2(s.points[1].x, s.points[1].y));
        fd.shape = &es;
        b->CreateFixture(&fd);
      }
    }
    // Box2D has worked out mass and inertia from the fixtures' densities; here the game's mass
    // replaces that, with the inertia scaled alike. If the fixtures give mass 2 and inertia 0.5
    // and the game says 3, the inertia becomes 0.75. A computed mass of 0 is skipped, as it cannot
    // be divided by.
    if (c.mass > 0) {
      b2MassData md;
      b->GetMassData(&md);
      if (md.mass > 0) {
        md.I *= c.mass / md.mass;
        md.mass = c.mass;
        b->SetMassData(&md);
      }
    }
    // Cash balls get a body in the copy like the rest, but stay out of balls_, so they are neither
    // counted nor recycled.
    if (c.def.tag == BodyTag::Ball && c.def.user != kCashBallNumber) {
      balls_.push_back(b);
      const int slot = c.def.user;
      // A slot outside the pool counts as type 0, and the clamp keeps the type a valid index into
      // spawns_.
      const int type = slot >= 0 && slot < kPoolSize ? field.game.main.ball.ballColorInt[static_cast<size_t>(slot)] : 0;
      types_.push_back(std::clamp(type, 0, kBallTypes - 1));
    }
    copies[c.id] = b;
  }
  // The ends of each moving obstacle's track, as the game turns it: a slider short of its walls, a pusher
  // at its two heights (given in its stage's frame).
  for (const MoveBackForth& s : field.sliders) {
    auto it = s.obstacle ? copies.find(s.obstacle->body) : copies.end();
    if (it == copies.end() || !s.leftWall || !s.rightWall) continue;
    // Half the slider's width plus a gap of 0.4: with a width of 2 and walls at -5 and 5, its
    // centre runs from -3.6 to 3.6.
    const float half = s.obstacle->scale.x * 0.5f + 0.4f;
    tracks_.push_back({it->second, false, s.leftWall->x + half, s.rightWall->x - half});
  }
  for (const PusherStg4& p : field.pushers) {
    auto it = p.obstacle ? copies.find(p.obstacle->body) : copies.end();
    if (it == copies.end()) continue;
    const float origin = p.obstacle->stageOrigin.y;
    tracks_.push_back({it->second, true, origin + p.yMin, origin + p.yMax});
  }
  for (int i = 0; i < kBallTypes; ++i) spawns_[i] = field.layout.spawnPoints[i];
  // Clamped before the 1 is taken off, so 4 open stages give index 3 and a count of 0 still gives
  // the first stage.
  const size_t last = static_cast<size_t>(std::clamp(stagesOpen, 1, static_cast<int>(field.layout.stages.size()))) - 1;
  bottom_ = field.layout.stages[last].origin.y - 29.4f;
}

// Defined here because the header only declares b2World, and unique_ptr needs the complete type to
// delete it.
BareWorld::~BareWorld() = default;

// Call it between steps: Box2D does not let bodies be created, destroyed or moved while its world
// is stepping.
int BareWorld::Recycle() {
  int back = 0;
  for (size_t i = 0; i < balls_.size(); ++i) {
    // A reference, so a replacement body lands in the same place and still matches its entry in
    // types_.
    b2Body*& b = balls_[i];
    if (b->GetPosition().y > bottom_) continue;
    ++back;
    if (pooled_) {
      Despawn(b);
      b = Respawn();
    }
    // Its own type's spawn point: at the ball cap the game's spawns do not take turns over the types (the
    // first types' timers take most freed places), and where the balls come in decides how closely they
    // fall together.
    Vec2 s = spawns_[static_cast<size_t>(types_[i])];
    b->SetTransform(b2Vec2(s.x, s.y), 0);
    b->SetLinearVelocity(b2Vec2(0, 0));
    b->SetAngularVelocity(0);
    // Setting a zero velocity does not wake a body, so without this a parked ball would stay
    // asleep at its spawn point.
    b->SetAwake(true);
  }
  return back;
}

namespace {
// The first ball's body, shapes and mass, to make pool balls like it.
struct BallTemplate {
  b2BodyDef def;
  std::vector<std::pair<b2FixtureDef, b2CircleShape>> fixtures;
  b2MassData mass{};
  void From(const b2Body* b) {
    def.type = b->GetType();
    def.linearDamping = b->GetLinearDamping();
    def.angularDamping = b->GetAngularDamping();
    def.gravityScale = b->GetGravityScale();
    def.fixedRotation = b->IsFixedRotation();
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      if (f->GetType() != b2Shape::e_circle) continue;
      b2FixtureDef fd;
      fd.density = f->GetDensity();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.isSensor = f->IsSensor();
      fixtures.push_back({fd, *static_cast<const b2CircleShape*>(f->GetShape())});
    }
    b->GetMassData(&mass);
  }
  b2Body* Make(b2World& w, b2Vec2 at) const {
    b2BodyDef d = def;
    d.position = at;
    b2Body* b = w.CreateBody(&d);
    // Each pair is copied, so fd.shape points at a live local shape and the template stays
    // unchanged; CreateFixture clones the shape.
    for (auto [fd, shape] : fixtures) {
      fd.shape = &shape;
      b->CreateFixture(&fd);
    }
    // Comes last, because adding a fixture with density makes Box2D compute the mass anew.
    b->SetMassData(&mass);
    return b;
  }
};
// One template serves the whole program: the latest AddPool decides what Make builds, for any
// BareWorld still in use.
BallTemplate& Template() {
  static BallTemplate t;
  return t;
}
// A grid with 100 places to a row, 2 apart: index 250 is at (1100, 1004).
b2Vec2 ParkingPlace(size_t i) { return b2Vec2(1000.f + 2.f * static_cast<float>(i % 100), 1000.f + 2.f * static_cast<float>(i / 100)); }
}  // namespace

void BareWorld::AddPool(int free, FreeBodies how) {
  if (balls_.empty()) return;
  // From appends to the fixture list, so without this reset a second AddPool would give its balls
  // doubled fixtures.
  Template() = BallTemplate{};
  Template().From(balls_.front());
  how_ = how;
  pooled_ = true;
  for (int i = 0; i < free; ++i) {
    if (how == FreeBodies::Destroyed) {
      ++destroyed_;
      continue;
    }
    b2Body* b = Template().Make(*world_, ParkingPlace(free_.size()));
    Despawn(b);
  }
}

void BareWorld::Despawn(b2Body* b) {
  switch (how_) {
    case FreeBodies::Destroyed:
      world_->DestroyBody(b);
      ++destroyed_;
      return;
    case FreeBodies::Disabled:
      b->SetEnabled(false);
      break;
    case FreeBodies::Parked:
      // The size before the push is the ball's own index in free_, so parked balls do not share a
      // place.
      b->SetTransform(ParkingPlace(free_.size()), 0);
      b->SetLinearVelocity(b2Vec2(0, 0));
      b->SetAwake(false);
      break;
  }
  free_.push_back(b);
}

b2Body* BareWorld::Respawn() {
  if (how_ == FreeBodies::Destroyed || free_.empty()) {
    --destroyed_;
    return Template().Make(*world_, b2Vec2(0, 0));
  }
  // free_ is a stack, so the body Recycle has just despawned is the one it gets back. The cost of
  // taking it out and putting it in is still paid.
  b2Body* b = free_.back();
  free_.pop_back();
  if (how_ == FreeBodies::Disabled) b->SetEnabled(true);
  return b;
}

float BareWorld::Track::At() const { return vertical ? body->GetPosition().y : body->GetPosition().x; }

void BareWorld::KeepOnTracks() {
  for (const Track& t : tracks_) {
    b2Vec2 v = t.body->GetLinearVelocity();
    const float at = t.At();
    float& along = t.vertical ? v.y : v.x;
    // Sets the sign instead of flipping it. A body past lo that already moves at 2 keeps 2, and
    // one at -2 gets 2; a plain flip would reverse it again on each step it spent beyond the end.
    if (at <= t.lo) along = std::fabs(along);
    else if (at >= t.hi) along = -std::fabs(along);
    else continue;
    t.body->SetLinearVelocity(v);
  }
}

void BareWorld::Step() {
  KeepOnTracks();
  world_->Step(0.02f, 8, 3);
}

void TimeBareSteps(benchmark::State& state, BareWorld& bare) {
  // A new world has to build its contacts from nothing, so the first five steps are left untimed.
  // In the loop below Recycle stays outside the clock, while the turning of obstacles inside Step
  // is timed.
  for (int i = 0; i < 5; ++i) {
    bare.Recycle();
    bare.Step();
  }
  for (auto _ : state) {
    bare.Recycle();
    auto t0 = std::chrono::steady_clock::now();
    bare.Step();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["balls"] = static_cast<double>(bare.Balls());
}

}  // namespace halvane::bench
