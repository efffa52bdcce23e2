// The bare copy the playfield bench holds the game against: its moving obstacles must stay where the
// game's go, or over a long round they drift out of the playfield and the copy gets cheaper to step.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <set>
#include <vector>

#include "bench_scene.h"

namespace halvane {
namespace {

TEST(BareCopy, ItsMovingObstaclesStayOnTheirTracksHoweverLongItRuns) {
  bench::BenchGame g(50, kStages, 6);
  g.WarmUp(50);
  bench::BareWorld bare(g.game.playfield, kStages);
  ASSERT_FALSE(bare.Tracks().empty()) << "every stage is open: its sliders and stage 4's pushers are there";
  // Two minutes of game time: a slider left to its copied velocity would be far past its walls by then.
  for (int i = 0; i < 6000; ++i) {
    bare.Recycle();
    bare.Step();
  }
  constexpr float kOneStepPast = 0.5f;
  for (const bench::BareWorld::Track& t : bare.Tracks()) {
    SCOPED_TRACE(t.vertical ? "a pusher" : "a slider");
    EXPECT_GE(t.At(), t.lo - kOneStepPast);
    EXPECT_LE(t.At(), t.hi + kOneStepPast);
  }
}

// Where the balls come in decides how closely they fall together, and so what a step costs: at the ball cap
// the game's spawns favour the first types, so a copy that dealt its balls over every spawn point in turn
// held fewer contacts between balls than the game it stands beside.
TEST(BareCopy, ABallThatDropsOutComesBackAtItsOwnTypesSpawnPoint) {
  bench::BenchGame g(50, kStages, 6);
  g.WarmUp(50);
  bench::BareWorld bare(g.game.playfield, kStages);
  ASSERT_EQ(bare.Balls(), 50u);
  const auto& spawns = g.game.playfield.layout.spawnPoints;
  std::set<int> types;
  int cameBack = 0;
  for (int step = 0; step < 3000 && cameBack < 30; ++step) {
    std::vector<b2Vec2> before;
    for (size_t i = 0; i < bare.Balls(); ++i) before.push_back(bare.Ball(i)->GetPosition());
    if (bare.Recycle() == 0) {
      bare.Step();
      continue;
    }
    for (size_t i = 0; i < bare.Balls(); ++i) {
      const b2Vec2 at = bare.Ball(i)->GetPosition();
      if (at.x == before[i].x && at.y == before[i].y) continue;
      const Vec2 home = spawns[static_cast<size_t>(bare.BallType(i))];
      EXPECT_FLOAT_EQ(at.x, home.x);
      EXPECT_FLOAT_EQ(at.y, home.y);
      types.insert(bare.BallType(i));
      ++cameBack;
    }
    bare.Step();
  }
  EXPECT_GE(cameBack, 30);
  EXPECT_GE(types.size(), 2u) << "balls of several types came back, each at its own point";
}

}  // namespace
}  // namespace halvane
