// The bare copy the playfield bench holds the game against: its moving obstacles must stay where the
// game's go, or over a long round they drift out of the playfield and the copy gets cheaper to step.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace halvane
