#include "playfield_bench.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "run/session.h"

namespace halvane {

namespace {

using WallClock = std::chrono::steady_clock;

double MsSince(WallClock::time_point t0) {
  return std::chrono::duration<double, std::milli>(WallClock::now() - t0).count();
}

struct Timing {
  double mean = 0, p99 = 0, worst = 0;
};

Timing Summarize(std::vector<double> ms) {
  Timing t;
  if (ms.empty()) return t;
  for (double v : ms) t.mean += v;
  t.mean /= static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  t.p99 = ms[ms.size() * 99 / 100];
  t.worst = ms.back();
  return t;
}

// A data folder of its own, so the run starts a new game whatever saves lie around.
struct TempDir {
  std::string path;
  TempDir() {
    std::random_device rd;
    path = (std::filesystem::temp_directory_path() / ("halvane-bench-" + std::to_string(rd()))).string();
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// A headless game with every stage and ball type open, spawning as fast as the pool allows.
struct BenchGame {
  TempDir dir;
  HeadlessSession session;
  Game& game;

  static SessionOptions Options(const std::string& dataDir) {
    SessionOptions o;
    o.dataDir = dataDir;
    o.logToStderr = false;
    o.seed = 11;
    o.start = DateTime(2026, 1, 1, 12, 0, 0, DateTimeKind::Local);
    return o;
  }
  explicit BenchGame(int maxBalls) : session(Options(dir.path)), game(session.game) {
    session.Start();
    Main& m = game.main;
    Stage& st = game.stage;
    st.stageUnlocked.fill(true);
    st.GatesSetup();
    st.CalculateGateMultipliers();
    for (int n = 0; n < kBallTypes; ++n) m.ballUnlocked[n] = true;
    m.BallValueCalc();
    m.BallTimeCalc();
    for (int n = 0; n < kBallTypes; ++n) m.ballTime[n] = 0.05f;
    m.maxBallsOnScreen = maxBalls;
    m.StopAllSpawnFunctions();
    for (int n = 0; n < kBallTypes; ++n) m.StartSpawnFunction(n);
  }
  // Runs until the pool holds `balls` and then some more, so every stage carries its share.
  void WarmUp(int balls) {
    for (int i = 0; i < 60 * 120 && game.main.ballsOnScreen < balls; ++i) Frame(1.0 / 60);
    for (int i = 0; i < 60 * 25; ++i) Frame(1.0 / 60);
  }
  void Frame(double dt) {
    session.platform.clock.Advance(dt);
    game.Frame(dt);
  }
};

// The same bodies in a Box2D world of their own, with no listener and no game around it.
class BareWorld {
 public:
  explicit BareWorld(const Playfield& field) : world_(b2Vec2(0, field.physics.Gravity().y)) {
    for (const Physics::BodyCopy& c : field.physics.Snapshot()) {
      b2BodyDef bd;
      bd.type = c.def.type == BodyType::Static ? b2_staticBody
                : c.def.type == BodyType::Kinematic ? b2_kinematicBody
                                                    : b2_dynamicBody;
      bd.position.Set(c.def.position.x, c.def.position.y);
      bd.angle = c.def.angle;
      // Moving obstacles keep the velocity they have now; over one short window they barely drift.
      bd.linearVelocity.Set(c.velocity.x, c.velocity.y);
      bd.angularVelocity = c.angularVelocity;
      bd.awake = c.awake;
      bd.bullet = c.def.bullet;
      b2Body* b = world_.CreateBody(&bd);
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
      if (c.mass > 0) {
        b2MassData md;
        b->GetMassData(&md);
        if (md.mass > 0) {
          md.I *= c.mass / md.mass;
          md.mass = c.mass;
          b->SetMassData(&md);
        }
      }
      if (c.def.tag == BodyTag::Ball && c.def.user != kCashBallNumber) balls_.push_back(b);
    }
    for (int i = 0; i < kBallTypes; ++i) spawns_[i] = field.layout.spawnPoints[i];
    bottom_ = field.layout.stages.back().origin.y - 29.4f;
  }
  size_t Balls() const { return balls_.size(); }
  // Balls that dropped out of the last stage come back at the spawn points, as the game would respawn them.
  void Recycle() {
    for (b2Body* b : balls_) {
      if (b->GetPosition().y > bottom_) continue;
      Vec2 s = spawns_[next_++ % kBallTypes];
      b->SetTransform(b2Vec2(s.x, s.y), 0);
      b->SetLinearVelocity(b2Vec2(0, 0));
      b->SetAngularVelocity(0);
    }
  }
  double Step() {
    auto t0 = WallClock::now();
    world_.Step(0.02f, 8, 3);
    return MsSince(t0);
  }

 private:
  b2World world_;
  std::vector<b2Body*> balls_;
  std::array<Vec2, kBallTypes> spawns_{};
  float bottom_ = -300;
  size_t next_ = 0;
};

}  // namespace

int RunPlayfieldBench(std::ostream& out) {
  char line[400];
  out << "bench playfield: ten stages unlocked, every ball type spawning, pool of " << kPoolSize << " balls\n";

  BenchGame bench(kPoolSize);
  if (!bench.game.playfield.built) {
    out << "bench playfield: the playfield could not be built\n";
    return 1;
  }
  bench.WarmUp(kPoolSize);
  out << "balls on the playfield: " << bench.game.main.ballsOnScreen << '\n';

  // Each game frame is one fixed step; the engine's own step inside it is timed on its own. That is the
  // bare step of this very world, and the rest of the frame is what the game adds.
  constexpr int kFrames = 2000;
  std::vector<double> gameMs, stepMs;
  gameMs.reserve(kFrames);
  stepMs.reserve(kFrames);
  int minBalls = kPoolSize;
  for (int i = 0; i < kFrames; ++i) {
    auto t0 = WallClock::now();
    bench.Frame(0.02);
    gameMs.push_back(MsSince(t0));
    stepMs.push_back(bench.game.playfield.lastPhysicsStepMs);
    minBalls = std::min(minBalls, bench.game.main.ballsOnScreen);
  }
  // For comparison, fresh copies of the scene in a Box2D world of their own, stepped alone, each window
  // taking turns with the game so that whatever else the machine does weighs on both alike.
  constexpr int kWindows = 20, kWindow = 50, kSettle = 5;
  std::vector<double> copyMs, pairedGameMs;
  size_t copyBalls = 0;
  for (int w = 0; w < kWindows; ++w) {
    BareWorld bare(bench.game.playfield);
    copyBalls = bare.Balls();
    for (int i = 0; i < kSettle; ++i) {
      bare.Recycle();
      bare.Step();
    }
    for (int i = 0; i < kWindow; ++i) {
      bare.Recycle();
      copyMs.push_back(bare.Step());
      auto t0 = WallClock::now();
      bench.Frame(0.02);
      pairedGameMs.push_back(MsSince(t0));
    }
  }

  Timing g = Summarize(gameMs), b = Summarize(stepMs), c = Summarize(copyMs), pg = Summarize(pairedGameMs);
  std::snprintf(line, sizeof line,
                "game frame (step + contacts + logic): mean %.3f ms, 99th percentile %.3f ms, worst %.3f ms (fewest balls %d)\n",
                g.mean, g.p99, g.worst, minBalls);
  out << line;
  std::snprintf(line, sizeof line, "bare Box2D step of the same world: mean %.3f ms, 99th percentile %.3f ms, worst %.3f ms\n",
                b.mean, b.p99, b.worst);
  out << line;
  double ratio = b.mean > 0 ? g.mean / b.mean : 0;
  std::snprintf(line, sizeof line, "ratio game frame / bare step: %.3f (goal at most 1.10: %s)\n", ratio,
                ratio <= 1.10 ? "met" : "not met");
  out << line;
  std::snprintf(line, sizeof line,
                "fresh copy of the scene (%zu balls) in a Box2D world of its own, stepped alone: mean %.3f ms, "
                "the game's frames beside it %.3f ms (ratio %.3f)\n",
                copyBalls, c.mean, pg.mean, c.mean > 0 ? pg.mean / c.mean : 0);
  out << line;

  for (int balls : {100, 600, 1200}) {
    BenchGame run(balls);
    run.WarmUp(balls);
    const double gameSeconds = 20;
    auto t0 = WallClock::now();
    for (int i = 0; i < static_cast<int>(gameSeconds * 60); ++i) run.Frame(1.0 / 60);
    double wall = MsSince(t0) / 1000;
    std::snprintf(line, sizeof line, "%4d balls: %.1f game seconds per wall second\n", balls,
                  wall > 0 ? gameSeconds / wall : 0);
    out << line;
  }
  return 0;
}

}  // namespace halvane
