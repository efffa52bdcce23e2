#include "frame_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "bench_scene.h"
#include "platform/sdl/offscreen.h"
#include "playfield/playfield_view.h"
#include "run/frame_driver.h"

namespace halvane {

namespace {

using WallClock = std::chrono::steady_clock;
double SecondsSince(WallClock::time_point t0) { return std::chrono::duration<double>(WallClock::now() - t0).count(); }

// Keeps each benchmark's mean time per iteration while the console reporter prints them.
class Keep : public benchmark::ConsoleReporter {
 public:
  Keep() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) ms[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ms;
};

}  // namespace

int RunFrameBench(std::ostream& out) {
  constexpr int kWidth = 1080, kHeight = 1920;
  sdl::SdlLibraries libs;
  sdl::Offscreen screen(kWidth, kHeight);
  if (!libs.ok || !screen.Ok()) {
    out << "bench frame: cannot draw offscreen: " << screen.Error() << '\n';
    return 1;
  }
  bench::BenchGame bench(kPoolSize);
  Game& game = bench.game;
  if (!game.playfield.built) {
    out << "bench frame: the playfield could not be built\n";
    return 1;
  }
  FitScreen(screen.Scene(), game, kWidth, kHeight);
  bench.WarmUp(kPoolSize);
  Main& m = game.main;
  m.CameraZoom4();
  game.uiManager.StageUpgradePanelOpen();
  for (int i = 0; i < 30; ++i) game.cashPopUp.CashPopUpStart(i * 37, i % kBallTypes, 1234.5 * i);
  out << "bench frame: " << m.ballsOnScreen << " balls live on the playfield\n";

  // The balls the physics moves lie over all ten stages; for the drawing every one of them is put in
  // view after the frame, as a crowded screen would show them.
  PlayfieldLayout layout = PlayfieldLayout::Of(game);
  auto crowd = [&] {
    const Camera& cam = m.mainCamera;
    BallBatch& b = *game.playfield.view.ballBatch->balls;
    for (int i = 0; i < b.count; ++i) {
      float fx = std::fmod(i * 0.618034f, 1.f), fy = std::fmod(i * 0.7548777f, 1.f);
      b.position[i] = {(fx * 2 - 1) * (layout.halfWidth - 0.6f), cam.position.y + (fy * 2 - 1) * cam.orthographicSize};
    }
  };
  benchmark::RegisterBenchmark("frame/draw", [&](benchmark::State& state) {
    for (auto _ : state) {
      bench.Frame(1.0 / 60);
      crowd();
      auto t0 = WallClock::now();
      screen.Scene().Draw(game.scene, m.mainCamera);
      state.SetIterationTime(SecondsSince(t0));
    }
    state.counters["balls drawn"] = screen.Scene().Stats().balls;
    state.counters["draw calls"] = screen.Scene().Stats().drawCalls;
  })->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
  benchmark::RegisterBenchmark("frame/game_step", [&](benchmark::State& state) {
    for (auto _ : state) {
      auto t0 = WallClock::now();
      bench.Frame(0.02);
      state.SetIterationTime(SecondsSince(t0));
    }
    state.counters["balls"] = m.ballsOnScreen;
  })->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
  benchmark::RegisterBenchmark("frame/bare_box2d_step", [&](benchmark::State& state) {
    bench::BareWorld bare(game.playfield);
    bench::TimeBareSteps(state, bare);
  })->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

  Keep keep;
  keep.SetOutputStream(&out);
  keep.SetErrorStream(&out);
  benchmark::RunSpecifiedBenchmarks(&keep);
  benchmark::ClearRegisteredBenchmarks();

  double draw = keep.ms["frame/draw"], step = keep.ms["frame/bare_box2d_step"], gameStep = keep.ms["frame/game_step"];
  char line[300];
  std::snprintf(line, sizeof line, "bench frame: draw %.3f ms, game step %.3f ms, bare Box2D step %.3f ms\n", draw,
                gameStep, step);
  out << line;
  double ratio = step > 0 ? draw / step : 0;
  std::snprintf(line, sizeof line, "bench frame: draw / bare Box2D step = %.2f (goal at most 2: %s)\n", ratio,
                ratio <= 2 ? "met" : "not met");
  out << line;
  return 0;
}

}  // namespace halvane
