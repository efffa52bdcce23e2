#include "playfield_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "rounds.h"
#include "run/session.h"

namespace halvane {

namespace {

using WallClock = std::chrono::steady_clock;

double MsSince(WallClock::time_point t0) {
  return std::chrono::duration<double, std::milli>(WallClock::now() - t0).count();
}

using bench::BareWorld;
using bench::BenchGame;

// A small field is a real game's: four stages open (the six locked ones show their price tags) and six
// ball types. A full one opens everything, so every stage carries its share of the balls.
bool Small(int balls) { return balls <= 100; }
int StagesOpen(int balls) { return Small(balls) ? 4 : kStages; }
int BallTypes(int balls) { return Small(balls) ? 6 : kBallTypes; }

// One playfield per ball count, warmed up once and stepped on by every round.
BenchGame& WarmScene(int balls) {
  static std::map<int, std::unique_ptr<BenchGame>> scenes;
  auto& s = scenes[balls];
  if (!s) {
    s = std::make_unique<BenchGame>(balls, StagesOpen(balls), BallTypes(balls));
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
  BareWorld bare(WarmScene(balls).game.playfield, StagesOpen(balls));
  bench::TimeBareSteps(state, bare);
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

// Turns a round is made of.
constexpr int kTurns = 20;

// The turns of each round taken together: the median turn, so a hiccup of the machine in one turn (another
// guest on the host, a page of the save written) does not move the round.
std::vector<bench::RoundResult> ByRound(const std::vector<bench::RoundResult>& turns) {
  std::vector<bench::RoundResult> rounds;
  for (size_t first = 0; first + kTurns <= turns.size(); first += kTurns) {
    std::vector<double> times;
    for (size_t t = first; t < first + kTurns; ++t) times.push_back(turns[t].secondsPerIteration);
    bench::RoundResult r;
    r.secondsPerIteration = bench::Median(times);
    rounds.push_back(r);
  }
  return rounds;
}

// Spread of the rounds around their median, as a share of it.
double Spread(const std::vector<double>& v) {
  double m = bench::Median(v);
  return m > 0 ? std::max(bench::Max(v) / m - 1, 1 - bench::Min(v) / m) : 0;
}

}  // namespace

int RunPlayfieldBench(std::ostream& out, int rounds, const std::vector<int>& ballCounts) {
  char line[500];
  out << "bench playfield: " << rounds << " rounds, the game and a fresh bare copy of its scene taking turns within each\n"
      << "bench playfield: " << bench::EngineTimerState() << "\n"
      << "bench playfield: " << bench::kBareLeavesOut << "\n";
  if (ballCounts.empty() || !WarmScene(ballCounts[0]).game.playfield.built) {
    out << "bench playfield: the playfield could not be built\n";
    return 1;
  }
  out << "bench playfield: " << bench::SavesWhere(WarmScene(ballCounts[0])) << "\n";
  bench::Rounds runs;
  std::vector<std::string> order;
  for (int balls : ballCounts) {
    // Some seconds of wall time a round: long enough that a busy machine's hiccups average out within it
    // (at 200 steps the 1200-ball rounds ranged over a factor of two).
    const int steps = Small(balls) ? 20000 : 6000;
    // Each round is kTurns short turns of the three, so a drift of the machine within the round weighs on
    // all of them alike, and each turn's bare copy is made from the game's scene as it stands then.
    const int perTurn = steps / kTurns;
    benchmark::RegisterBenchmark(Name(balls, "game_step").c_str(), GameStep, balls)
        ->Iterations(perTurn)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Name(balls, "bare_copy").c_str(), BareCopy, balls)
        ->Iterations(perTurn)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Name(balls, "game_60fps").c_str(), GameAt60, balls)
        ->Iterations(perTurn)->UseManualTime()->Unit(benchmark::kMicrosecond);
    WarmScene(balls);  // warmed before the clock starts
    std::snprintf(line, sizeof line, "bench playfield: %d balls on %d open stages%s, %d ball types spawning; a round is %d turns of %d steps each\n",
                  balls, StagesOpen(balls), StagesOpen(balls) < kStages ? " (the others locked)" : "", BallTypes(balls),
                  kTurns, perTurn);
    out << line;
    for (const char* what : {"game_step", "bare_copy", "game_60fps"}) order.push_back(Name(balls, what));
  }
  runs.Run(order, rounds * kTurns);

  out << "\nverdict (median over the rounds; range in brackets):\n";
  int failed = 0;
  for (int balls : ballCounts) {
    const auto game = ByRound(runs.Of(Name(balls, "game_step")));
    const auto bare = ByRound(runs.Of(Name(balls, "bare_copy")));
    const auto at60 = ByRound(runs.Of(Name(balls, "game_60fps")));
    std::vector<double> ratio, ceiling, speed, share;
    for (size_t r = 0; r < game.size() && r < bare.size() && r < at60.size(); ++r) {
      ratio.push_back(game[r].secondsPerIteration / bare[r].secondsPerIteration);
      ceiling.push_back(0.02 / bare[r].secondsPerIteration);
      speed.push_back((1.0 / 60) / at60[r].secondsPerIteration);
      share.push_back(speed.back() / ceiling.back());
    }
    const double c = bench::Median(ceiling), v = bench::Median(speed);
    std::snprintf(line, sizeof line,
                  "%4d balls: game step %.1f us, fresh bare copy %.1f us: ratio %.3f [%.3f-%.3f], rounds within +-%.0f%%\n",
                  balls, bench::Median(bench::Seconds(game)) * 1e6, bench::Median(bench::Seconds(bare)) * 1e6,
                  bench::Median(ratio), bench::Min(ratio), bench::Max(ratio), Spread(ratio) * 100);
    out << line;
    std::snprintf(line, sizeof line,
                  "            %.1f game s per wall s at 60 fps [%.1f-%.1f]; bare-physics ceiling %.1f [%.1f-%.1f]; "
                  "%.3f of it [%.3f-%.3f]\n",
                  v, bench::Min(speed), bench::Max(speed), c, bench::Min(ceiling), bench::Max(ceiling),
                  bench::Median(share), bench::Min(share), bench::Max(share));
    out << line;
    // A small field is held to the ceiling bare physics allows; a full one's step to the bare copy's.
    const bool met = Small(balls) ? bench::Median(share) >= 0.90 : bench::Median(ratio) <= 1.10;
    failed += met ? 0 : 1;
    std::snprintf(line, sizeof line, "            goal %s: %s\n",
                  Small(balls) ? "at least 0.90 of the ceiling" : "game step at most 1.10x the bare copy",
                  met ? "met" : "not met");
    out << line;
  }
  return failed == 0 ? 0 : 2;
}

}  // namespace halvane
