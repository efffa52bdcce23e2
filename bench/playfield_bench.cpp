#include "playfield_bench.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rounds.h"
#include "run/session.h"

namespace halvane {

namespace {

using WallClock = std::chrono::steady_clock;

double MsSince(WallClock::time_point t0) {
  return std::chrono::duration<double, std::milli>(WallClock::now() - t0).count();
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

// The same bodies, shapes, sensors and settings (gravity, continuous collision, 8 and 3 iterations, no
// sub-steps) in a Box2D world of their own, with no game around it. It keeps Box2D's own do-nothing contact
// listener: the game's listener only notes the contacts that began, and what that costs is the game's own
// work, held against the game in the verdict.
class BareWorld {
 public:
  explicit BareWorld(const Playfield& field) : world_(b2Vec2(0, field.physics.Gravity().y)) {
    world_.SetContinuousPhysics(field.physics.Continuous());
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
      bd.fixedRotation = c.def.fixedRotation;
      bd.linearDamping = c.def.linearDamping;
      bd.angularDamping = c.def.angularDamping;
      bd.gravityScale = c.def.gravityScale;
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


// One playfield per ball count, warmed up once and stepped on by every round.
BenchGame& WarmScene(int balls) {
  static std::map<int, std::unique_ptr<BenchGame>> scenes;
  auto& s = scenes[balls];
  if (!s) {
    s = std::make_unique<BenchGame>(balls);
    s->WarmUp(balls);
  }
  return *s;
}

std::string Name(int balls, const char* what) { return "playfield/" + std::to_string(balls) + "/" + what; }

// A game frame of exactly one fixed step: the step, its contacts and the game's logic.
void GameStep(benchmark::State& state, int balls) {
  BenchGame& g = WarmScene(balls);
  int fewest = kPoolSize;
  for (auto _ : state) {
    auto t0 = WallClock::now();
    g.Frame(0.02);
    state.SetIterationTime(MsSince(t0) / 1000);
    fewest = std::min(fewest, g.game.main.ballsOnScreen);
  }
  state.counters["balls"] = fewest;

}

// A fresh copy of the game's scene as it stands now, in a Box2D world of its own, stepped alone.
void BareCopy(benchmark::State& state, int balls) {
  BareWorld bare(WarmScene(balls).game.playfield);
  for (int i = 0; i < 5; ++i) {
    bare.Recycle();
    bare.Step();
  }
  for (auto _ : state) {
    bare.Recycle();
    state.SetIterationTime(bare.Step() / 1000);
  }
  state.counters["balls"] = static_cast<double>(bare.Balls());
}

// The game as `sim` runs it: frames of 1/60 s, physics steps as the game time calls for.
void GameAt60(benchmark::State& state, int balls) {
  BenchGame& g = WarmScene(balls);
  for (auto _ : state) {
    auto t0 = WallClock::now();
    g.Frame(1.0 / 60);
    state.SetIterationTime(MsSince(t0) / 1000);
  }
}

}  // namespace

int RunPlayfieldBench(std::ostream& out, int rounds, const std::vector<int>& ballCounts) {
  char line[400];
  out << "bench playfield: ten stages unlocked, every ball type spawning; " << rounds
      << " rounds, each game run followed by a fresh bare copy of its scene\n";
  if (ballCounts.empty() || !WarmScene(ballCounts[0]).game.playfield.built) {
    out << "bench playfield: the playfield could not be built\n";
    return 1;
  }
  bench::Rounds runs;
  std::vector<std::string> order;
  for (int balls : ballCounts) {
    // About a second of wall time a run, whatever the count.
    const int steps = balls <= 100 ? 4000 : 200;
    benchmark::RegisterBenchmark(Name(balls, "game_step").c_str(), GameStep, balls)
        ->Iterations(steps)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Name(balls, "bare_copy").c_str(), BareCopy, balls)
        ->Iterations(steps)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Name(balls, "game_60fps").c_str(), GameAt60, balls)
        ->Iterations(steps)->UseManualTime()->Unit(benchmark::kMicrosecond);
    WarmScene(balls);  // warmed before the clock starts
    for (const char* what : {"game_step", "bare_copy", "game_60fps"}) order.push_back(Name(balls, what));
  }
  runs.Run(order, rounds);

  out << "\nverdict (median over the rounds; range in brackets):\n";
  int failed = 0;
  for (int balls : ballCounts) {
    const auto& game = runs.Of(Name(balls, "game_step"));
    const auto& bare = runs.Of(Name(balls, "bare_copy"));
    const auto& at60 = runs.Of(Name(balls, "game_60fps"));
    std::vector<double> ratio, ceiling, speed;
    for (size_t r = 0; r < game.size() && r < bare.size() && r < at60.size(); ++r) {
      ratio.push_back(game[r].secondsPerIteration / bare[r].secondsPerIteration);
      ceiling.push_back(0.02 / bare[r].secondsPerIteration);
      speed.push_back((1.0 / 60) / at60[r].secondsPerIteration);
    }
    double c = bench::Median(ceiling), v = bench::Median(speed);
    std::snprintf(line, sizeof line,
                  "%4d balls: game step %.1f us, fresh bare copy %.1f us: ratio %.3f [%.3f-%.3f]\n", balls,
                  bench::Median(bench::Seconds(game)) * 1e6, bench::Median(bench::Seconds(bare)) * 1e6,
                  bench::Median(ratio), bench::Min(ratio), bench::Max(ratio));
    out << line;
    // Small fields are held to the ceiling bare physics allows; a full one to real time four times over.
    bool met = balls <= 100 ? v >= 0.85 * c : v >= 4;
    failed += met ? 0 : 1;
    std::snprintf(line, sizeof line,
                  "            %.1f game s per wall s at 60 fps [%.1f-%.1f]; bare-physics ceiling %.1f (%.2f of it); goal %s: %s\n",
                  v, bench::Min(speed), bench::Max(speed), c, c > 0 ? v / c : 0,
                  balls <= 100 ? "0.85 of the ceiling" : "4x real time", met ? "met" : "not met");
    out << line;
  }
  return failed == 0 ? 0 : 2;
}

}  // namespace halvane
