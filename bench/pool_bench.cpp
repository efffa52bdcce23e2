/*
 * Compares three ways of keeping free pool balls out of a Box2D step. One warmed-up game supplies
 * the scene, and each run copies it into a BareWorld of its own, adds the free balls in its way
 * and times recycling and stepping together. The destroyed way is the base the others are divided
 * by.
 */
#include "pool_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench_scene.h"
#include "rounds.h"

namespace halvane {

int RunPoolBench(std::ostream& out, int rounds) {
  constexpr int kBalls = 50;
  bench::BenchGame game(kBalls, 4, 6);
  if (!game.game.playfield.built) {
    out << "bench pool: the playfield could not be built\n";
    return 1;
  }
  game.WarmUp(kBalls);
  using How = bench::BareWorld::FreeBodies;
  struct Way {
    const char* name;
    How how;
  };
  const Way ways[] = {{"pool/destroyed", How::Destroyed}, {"pool/disabled", How::Disabled}, {"pool/parked", How::Parked}};
  for (const Way& w : ways) {
    benchmark::RegisterBenchmark(w.name, [&game, w](benchmark::State& state) {
      // The 4 has to match the stages opened in the game above, since it decides how far a ball
      // falls before Recycle takes it.
      bench::BareWorld bare(game.game.playfield, 4);
      bare.AddPool(kPoolSize - static_cast<int>(bare.Balls()), w.how);
      uint64_t respawns = 0;
      for (int i = 0; i < 5; ++i) {
        bare.Recycle();
        bare.Step();
      }
      for (auto _ : state) {
        // The clock starts before Recycle, unlike in TimeBareSteps, because taking balls out and
        // bringing them back is part of what differs between the ways.
        auto t0 = std::chrono::steady_clock::now();
        respawns += bare.Recycle();
        bare.Step();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      }
      // The settling steps are not counted: 200 respawns over 4000 iterations give 0.050.
      state.counters["respawns per step"] = static_cast<double>(respawns) / static_cast<double>(state.iterations());
    })->Iterations(4000)->UseManualTime()->Unit(benchmark::kMicrosecond);
  }
  out << "bench pool: " << kBalls << " balls in play, " << kPoolSize - kBalls << " free, on a bare copy of four open stages; "
      << rounds << " rounds in turn\nbench pool: " << bench::EngineTimerState() << '\n';
  bench::Rounds runs;
  runs.Run({ways[0].name, ways[1].name, ways[2].name}, rounds);
  benchmark::ClearRegisteredBenchmarks();
  const auto base = bench::Seconds(runs.Of(ways[0].name));
  char line[300];
  for (const Way& w : ways) {
    const auto s = bench::Seconds(runs.Of(w.name));
    std::vector<double> ratio;
    for (size_t r = 0; r < s.size() && r < base.size(); ++r) ratio.push_back(s[r] / base[r]);
    const auto& c = runs.Of(w.name).back().counters;
    // The 5 skips "pool/" in the name.
    std::snprintf(line, sizeof line, "bench pool: %-15s %.1f us a step [%.1f-%.1f], %.2fx destroyed [%.2f-%.2f]; %.3f respawns a step\n",
                  w.name + 5, bench::Median(s) * 1e6, bench::Min(s) * 1e6, bench::Max(s) * 1e6, bench::Median(ratio),
                  bench::Min(ratio), bench::Max(ratio), c.count("respawns per step") ? c.at("respawns per step") : 0);
    out << line;
  }
  return 0;
}

}  // namespace halvane
