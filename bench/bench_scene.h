#pragma once
// What the frame bench stands on: a headless game with every stage and ball type open and spawning,
// and the same bodies copied into a Box2D world of their own, stepped with nothing around them.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "run/session.h"

namespace benchmark {
class State;
}
class b2World;
class b2Body;

namespace halvane::bench {

// A data folder of its own, so the run starts a new game whatever saves lie around; in memory when the
// machine has a memory-backed folder.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
};

struct BenchGame {
  TempDir dir;
  HeadlessSession session;
  Game& game;

  // The first `stagesOpen` stages open (the others locked, with their price tags shown, as in a real game)
  // and the first `ballTypes` ball types spawning.
  explicit BenchGame(int maxBalls, int stagesOpen = kStages, int ballTypes = kBallTypes);
  // Runs until the pool holds `balls` and then some more, so every stage carries its share.
  void WarmUp(int balls);
  void Frame(double dt);
};

// The same bodies, shapes, sensors and settings (gravity, continuous collision, 8 and 3 iterations, no
// sub-steps) in a Box2D world of their own, with no game around it. It keeps Box2D's own do-nothing contact
// listener: the game's listener only notes the contacts that began, and what that costs is the game's own
// work, held against the game in the verdict.
//
// What it leaves out: geyser forces, bumper and pusher impulses and nudges. Moving obstacles keep the
// velocity they had when copied and are turned back at the ends of their tracks (sliders between their
// walls, pushers between their two heights, without the pushers' pause), so they do not drift away.
class BareWorld {
 public:
  // Balls that pass the bottom of the last open stage come back at the top, as the game's gates take them.
  explicit BareWorld(const Playfield& field, int stagesOpen = kStages);
  ~BareWorld();
  size_t Balls() const { return balls_.size(); }
  // How free pool balls are kept out of the step, for weighing the ways against each other: destroyed and made
  // again (what the game does), switched off in the world (Box2D's SetEnabled), or parked asleep far away.
  enum class FreeBodies { Destroyed, Disabled, Parked };
  // Adds `free` pool balls kept out in that way; from then on Recycle frees a fallen ball and brings a
  // pool ball in its place, as the game despawns and spawns.
  void AddPool(int free, FreeBodies how);
  // Balls that dropped out of the last stage come back, each at its own type's spawn point, as the game
  // would respawn them. Returns how many came back.
  int Recycle();
  b2Body* Ball(size_t i) const { return balls_[i]; }
  int BallType(size_t i) const { return types_[i]; }
  void Step();  // one step of 0.02 s
  // A moving obstacle kept on its track: turned back at either end of it, along x (a slider) or y (a pusher).
  struct Track {
    b2Body* body;
    bool vertical;
    float lo, hi;
    float At() const;  // where it is along its track now
  };
  const std::vector<Track>& Tracks() const { return tracks_; }

 private:
  std::unique_ptr<b2World> world_;
  std::vector<b2Body*> balls_;
  std::vector<b2Body*> free_;  // Disabled or Parked pool balls
  int destroyed_ = 0;          // Destroyed pool balls: made again from the first ball's template
  FreeBodies how_ = FreeBodies::Destroyed;
  bool pooled_ = false;
  b2Body* Respawn();
  void Despawn(b2Body* b);
  std::vector<Track> tracks_;
  void KeepOnTracks();
  std::array<Vec2, kBallTypes> spawns_{};
  std::vector<int> types_;  // each ball's type, as the game's ball it copies had it
  float bottom_ = -300;
};

// What the bare copy does not do, for the benches to print beside its figures.
extern const char* const kBareLeavesOut;

// Where the game's autosaves go while it is timed, for the benches to say so.
std::string SavesWhere(const BenchGame& g);

// Whether Box2D's profiling timer runs in this program, for the benches to say so.
const char* EngineTimerState();

// Steps the copy once for every benchmark iteration, timing only the step; a few steps first settle it.
void TimeBareSteps(benchmark::State& state, BareWorld& bare);

}  // namespace halvane::bench
