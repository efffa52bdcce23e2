#include "platform/routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace halvane {
namespace {

// Steps the way the game frame does: advance game time by one frame, run due waits, then frame waiters.
struct Clocked {
  Routines routines;
  double t = 0;
  void Frames(double fps, double seconds, float timeScale = 1) {
    long n = std::lround(seconds * fps);
    for (long i = 0; i < n; ++i) {
      t += timeScale / fps;
      routines.RunDue(t);
      routines.RunFrameWaiters();
    }
  }
};

Routine Ticker(int& steps, double period) {
  for (;;) {
    ++steps;
    co_await Wait(period);
  }
}

TEST(Routines, StepRateDoesNotDependOnFrameRate) {
  for (double fps : {20.0, 30.0, 60.0, 144.0}) {
    Clocked c;
    int steps = 0;
    c.routines.Start(Ticker(steps, 0.025));
    c.Frames(fps, 10);
    // One step at start, then one every 0.025 s of game time.
    EXPECT_NEAR(steps, 401, 1) << fps << " fps";
  }
}

Routine SpawnCircle(float& timer, float maxTime, int& spawns) {
  for (;;) {
    if (timer >= maxTime) {
      ++spawns;
      timer = 0;
    }
    timer += 1.0f;  // time scale 1, spawn speed 1
    co_await Wait(0.025);
  }
}

TEST(Routines, SpawnCircleFillsInItsIntervalAtThirtyAndSixtyFps) {
  for (double fps : {30.0, 60.0}) {
    Clocked c;
    float timer = 0;
    int spawns = 0;
    c.routines.Start(SpawnCircle(timer, 40 * 3.0f, spawns));  // a 3 s ball
    c.Frames(fps, 30.05);
    EXPECT_EQ(spawns, 10) << fps << " fps";
  }
}

Routine RecordTimes(std::vector<double>& at, Routines& r) {
  for (int i = 0; i < 3; ++i) {
    co_await Wait(0.5);
    at.push_back(r.Time());
  }
}

TEST(Routines, WaitResumesAtItsExactDueTimeEvenWithinALongFrame) {
  Clocked c;
  std::vector<double> at;
  c.routines.Start(RecordTimes(at, c.routines));
  c.Frames(1, 2);  // one frame a second: two waits fall due inside the first frame
  ASSERT_EQ(at.size(), 3u);
  EXPECT_DOUBLE_EQ(at[0], 0.5);
  EXPECT_DOUBLE_EQ(at[1], 1.0);
  EXPECT_DOUBLE_EQ(at[2], 1.5);
}

TEST(Routines, TimeScaleZeroHoldsEveryWait) {
  Clocked c;
  int steps = 0;
  c.routines.Start(Ticker(steps, 1));
  c.Frames(60, 5, 0);
  EXPECT_EQ(steps, 1);
  c.Frames(60, 2.01, 1);
  EXPECT_EQ(steps, 3);
}

Routine SelfStopping(Routines& r, RoutineHandle& self, int& steps) {
  for (;;) {
    ++steps;
    if (steps == 3) r.Stop(self);
    co_await Wait(1);
  }
}

TEST(Routines, StopEndsARoutineFromOutsideAndFromInside) {
  Clocked c;
  int a = 0, b = 0;
  RoutineHandle ha = c.routines.Start(Ticker(a, 1));
  RoutineHandle hb;
  hb = c.routines.Start(SelfStopping(c.routines, hb, b));
  c.Frames(10, 1.05);
  c.routines.Stop(ha);
  EXPECT_FALSE(ha);
  c.Frames(10, 5);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c.routines.Count(), 0u);
  c.routines.Stop(ha);  // stopping a stopped routine is harmless
}

Routine Finishes(int& steps) {
  ++steps;
  co_return;
}

TEST(Routines, ARoutineThatNeverWaitsRunsOnceAndLeavesNoHandle) {
  Routines r;
  int steps = 0;
  RoutineHandle h = r.Start(Finishes(steps));
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(h);
  EXPECT_EQ(r.Count(), 0u);
}

Routine AwaitsResult(AsyncResult<int> result, int& got) { got = co_await result; }

TEST(Routines, AwaitingAnAsyncResultResumesWithItsValue) {
  Clocked c;
  AsyncResult<int> result;
  int got = 0;
  c.routines.Start(AwaitsResult(result, got));
  c.Frames(60, 0.5);
  EXPECT_EQ(got, 0);
  result.Complete(42);
  c.Frames(60, 1.0 / 60);
  EXPECT_EQ(got, 42);
}

Routine ZeroWaits(int& steps) {
  for (;;) {
    ++steps;
    co_await Wait(0);
  }
}

TEST(Routines, AZeroWaitYieldsToTheNextFrame) {
  Clocked c;
  int steps = 0;
  c.routines.Start(ZeroWaits(steps));
  c.Frames(60, 1);
  EXPECT_EQ(steps, 61);
}

// Writes its name into the log at every step, with the game time it ran at.
Routine Logger(Routines& r, std::vector<std::pair<char, double>>& log, char name, std::vector<double> waits) {
  for (double w : waits) {
    log.push_back({name, r.Time()});
    co_await Wait(w);
  }
  log.push_back({name, r.Time()});
}

// Starts a routine from inside a due one, then waits again itself.
Routine Starter(Routines& r, std::vector<std::pair<char, double>>& log) {
  co_await Wait(0.1);
  log.push_back({'S', r.Time()});
  r.Start(Logger(r, log, 'n', {0.05, 0.05}));
  co_await Wait(0.02);
  log.push_back({'S', r.Time()});
}

TEST(Routines, DueWaitsRunInTimeOrderWithTiesInWaitingOrder) {
  Routines r;
  std::vector<std::pair<char, double>> log;
  r.Start(Logger(r, log, 'a', {0.1, 0.1, 0.3}));
  r.Start(Logger(r, log, 'b', {0.2, 0.05}));
  r.Start(Starter(r, log));
  r.Start(Logger(r, log, 'c', {0.1}));
  RoutineHandle stopped = r.Start(Logger(r, log, 'x', {0.15, 0.15}));
  r.RunDue(0.12);
  r.Stop(stopped);  // its queued wait must never run
  r.RunDue(1);
  const std::vector<std::pair<char, double>> want = {
      {'a', 0}, {'b', 0}, {'c', 0}, {'x', 0},
      // 0.1: a, the starter and c fell due at once; they run in the order they began waiting.
      {'a', 0.1}, {'S', 0.1}, {'n', 0.1}, {'c', 0.1},
      {'S', 0.12}, {'n', 0.15}, {'b', 0.2}, {'a', 0.2}, {'n', 0.2}, {'b', 0.25}, {'a', 0.5}};
  ASSERT_EQ(log.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(log[i].first, want[i].first) << i;
    EXPECT_NEAR(log[i].second, want[i].second, 1e-9) << i;
  }
  EXPECT_EQ(r.Count(), 0u);
}

TEST(Routines, AHandleOfAFinishedRoutineDoesNotNameTheOneInItsPlace) {
  Routines r;
  int a = 0, b = 0;
  RoutineHandle first = r.Start(Ticker(a, 1));
  RoutineHandle kept = first;
  r.Stop(first);
  RoutineHandle second = r.Start(Ticker(b, 1));
  EXPECT_FALSE(r.Running(kept));
  EXPECT_TRUE(r.Running(second));
  EXPECT_NE(kept, second);
  r.Stop(kept);  // stopping the old handle leaves the new routine alone
  EXPECT_TRUE(r.Running(second));
  r.RunDue(2.5);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(r.Count(), 1u);
}

Routine FailsAfter(double seconds) {
  co_await Wait(seconds);
  throw std::runtime_error("out of range");
}

// A failure is logged under the name the routine was started with, whether a literal or a made string, and
// a slot taken over by another routine carries the newcomer's name, not the last one's.
TEST(Routines, AFailureIsLoggedUnderTheNameItsRoutineWasStartedWith) {
  Routines r;
  std::vector<std::string> lines;
  r.Log([&](const std::string& line) { lines.push_back(line); });
  r.Start(FailsAfter(1), "CashPopUpFunction");
  r.RunDue(1.5);
  r.Start(FailsAfter(1), std::string("BallSpawnFunction") + std::to_string(3));  // in the freed slot
  r.RunDue(3);
  int n = 0;
  r.Start(Ticker(n, 1));  // no name at all
  r.Start(FailsAfter(0.5), std::string{});
  r.RunDue(4);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Routine CashPopUpFunction failed: out of range");
  EXPECT_EQ(lines[1], "Routine BallSpawnFunction3 failed: out of range");
  EXPECT_EQ(lines[2], "Routine  failed: out of range");
}

}  // namespace
}  // namespace halvane
