/*
 * Fills one game to the pool's size, then times drawing it, stepping it and stepping a bare copy
 * of it, and prints each result with its range over the rounds. The runs are registered as lambdas
 * over this function's locals and share the one game, so each draw or game step moves it on for
 * the next run. Rounds collects the results, and the printing reads them from there. A window that
 * cannot be opened only drops its own run; a missing offscreen surface or playfield ends the bench
 * with 1.
 */
#include "frame_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_scene.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_window.h"
#include "playfield/playfield_view.h"
#include "rounds.h"
#include "run/frame_driver.h"

namespace halvane {

namespace {

using WallClock = std::chrono::steady_clock;
double SecondsSince(WallClock::time_point t0) { return std::chrono::duration<double>(WallClock::now() - t0).count(); }

constexpr double kBudgetMs = 1000.0 / 60;  // one frame at 60 fps

// The scale turns the values into the printed unit: 0.004, 0.005 and 0.007 s with a scale of 1000
// and "ms" give "5.000 ms [4.000-7.000]".
std::string Range(const std::vector<double>& v, double scale, const char* unit) {
  char s[120];
  std::snprintf(s, sizeof s, "%.3f %s [%.3f-%.3f]", bench::Median(v) * scale, unit, bench::Min(v) * scale,
                bench::Max(v) * scale);
  return s;
}

}  // namespace

int RunFrameBench(std::ostream& out, int rounds) {
  constexpr int kWidth = 1080, kHeight = 1920;
  sdl::SdlLibraries libs;
  sdl::Offscreen screen(kWidth, kHeight);
  if (!libs.ok || !screen.Ok()) {
    out << "bench frame: cannot draw offscreen: " << screen.Error() << '\n';
    return 1;
  }
  // The window's renderer as a player gets it: on the display when there is one, else SDL's offscreen
  // video driver (no display needed; it then draws with SDL's software renderer).
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  sdl::SdlWindow window;
  // Asks for 540x960, half the surface each way; the size in the report is read back from the
  // window.
  const bool haveWindow = window.Open("Halvane bench", kWidth / 2, kHeight / 2);
  if (haveWindow) window.SetVsync(false);  // the present is timed, not the wait for the display
  bench::BenchGame bench(kPoolSize);
  Game& game = bench.game;
  if (!game.playfield.built) {
    out << "bench frame: the playfield could not be built\n";
    return 1;
  }
  FitScreen(screen.Scene(), game, kWidth, kHeight);
  bench.WarmUp(kPoolSize);
  Main& m = game.main;
  // The panel and the pop-ups come after WarmUp, whose 25 or more game seconds would otherwise
  // pass before the first draw.
  m.CameraZoom4();
  game.uiManager.StageUpgradePanelOpen();
  for (int i = 0; i < 30; ++i) game.cashPopUp.CashPopUpStart(i * 37, i % kBallTypes, 1234.5 * i);
  out << "bench frame: " << m.ballsOnScreen << " balls live on the playfield; " << rounds
      << " rounds, the four runs taking turns\n";
  out << "bench frame: " << bench::EngineTimerState() << '\n';
  int windowW = 0, windowH = 0;
  std::string windowName = "none";
  if (haveWindow) {
    window.OutputSize(windowW, windowH);
    // Zeroed first, so if the query fails the name is null and prints as "?".
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(window.Renderer().Renderer(), &info);
    windowName = std::string(info.name ? info.name : "?") + " renderer on SDL's " + SDL_GetCurrentVideoDriver() +
                 " video driver, " + std::to_string(windowW) + "x" + std::to_string(windowH);
  } else {
    out << "bench frame: no window: " << window.Error() << '\n';
  }

  // The balls the physics moves lie over all ten stages; for the drawing every one of them is put in
  // view after the frame, as a crowded screen would show them.
  PlayfieldLayout layout = PlayfieldLayout::Of(game);
  // The places come from the fractional parts of i times two constants, so the crowd is the same
  // for each frame without a random generator. Ball 0 lands in the bottom left corner; ball 1 gets
  // fx 0.618 and fy 0.755, which is 0.24 of the way from the middle to the right limit and 0.51 of
  // the way from the camera's height to the top.
  auto crowd = [&] {
    const Camera& cam = m.mainCamera;
    BallBatch& b = *game.playfield.view.ballBatch->balls;
    for (int i = 0; i < b.count; ++i) {
      float fx = std::fmod(i * 0.618034f, 1.f), fy = std::fmod(i * 0.7548777f, 1.f);
      b.position[i] = {(fx * 2 - 1) * (layout.halfWidth - 0.6f), cam.position.y + (fy * 2 - 1) * cam.orthographicSize};
    }
  };
  // Each draw lays the scene out for its own output first (the two differ in size), then draws what the game
  // stepped; only the drawing (and the window's present) is timed.
  auto timeDraw = [&](benchmark::State& state, sdl::SceneRenderer& r, int w, int h, sdl::SdlWindow* present) {
    FitScreen(r, game, w, h);
    for (auto _ : state) {
      bench.Frame(1.0 / 60);
      // The picture's own preparation counts as drawing; spreading the balls over the screen does not.
      auto t0 = WallClock::now();
      game.PrepareDraw();
      const double prepared = SecondsSince(t0);
      crowd();
      auto t1 = WallClock::now();
      r.Draw(game.scene, m.mainCamera);
      if (present) present->Present();
      // Two stretches are added, with crowd between them left out: 1.5 ms of preparation and 4 ms
      // of drawing count as 5.5 ms.
      state.SetIterationTime(prepared + SecondsSince(t1));
    }
    state.counters["balls drawn"] = r.Stats().balls;
    state.counters["balls covered"] = r.Stats().ballsCovered;
    state.counters["draw calls"] = r.Stats().drawCalls;
  };
  // Fixed counts move the shared game on by the same amount in each round: 60 draws are 1 game
  // second, 200 steps are 4.
  constexpr int kDraws = 60, kSteps = 200;
  benchmark::RegisterBenchmark("frame/draw_surface", [&](benchmark::State& state) {
    timeDraw(state, screen.Scene(), kWidth, kHeight, nullptr);
  })->Iterations(kDraws)->UseManualTime()->Unit(benchmark::kMillisecond);
  if (haveWindow)
    benchmark::RegisterBenchmark("frame/draw_window", [&](benchmark::State& state) {
      timeDraw(state, window.Renderer(), windowW, windowH, &window);
    })->Iterations(kDraws)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("frame/game_step", [&](benchmark::State& state) {
    for (auto _ : state) {
      auto t0 = WallClock::now();
      // The same 0.02 s that BareWorld::Step uses, so the ratio below sets one step against one
      // step.
      bench.Frame(0.02);
      state.SetIterationTime(SecondsSince(t0));
    }
    state.counters["balls"] = m.ballsOnScreen;
  })->Iterations(kSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("frame/bare_box2d_step", [&](benchmark::State& state) {
    // Built inside the run but outside the timed loop, so each round copies the scene as it stands
    // then and the copying costs nothing in the figures.
    bench::BareWorld bare(game.playfield);
    bench::TimeBareSteps(state, bare);
  })->Iterations(kSteps)->UseManualTime()->Unit(benchmark::kMillisecond);

  bench::Rounds runs;
  std::vector<std::string> order{"frame/draw_surface", "frame/game_step", "frame/bare_box2d_step"};
  // Index 1 puts the window right after the surface and leaves the game step and the bare step
  // next to each other.
  if (haveWindow) order.insert(order.begin() + 1, "frame/draw_window");
  runs.Run(order, rounds);
  // The registered lambdas refer to locals of this function, so they must be gone before it
  // returns. The results stay in runs.
  benchmark::ClearRegisteredBenchmarks();
  FitScreen(screen.Scene(), game, kWidth, kHeight);

  char line[400];
  auto drawRow = [&](const char* what, const std::string& name) {
    const auto& r = runs.Of(name);
    // Without a window its run has no results, and the row is left out.
    if (r.empty()) return;
    std::vector<double> s = bench::Seconds(r), share;
    // 0.005 s is 5 ms, or 30% of the 16.7 ms budget.
    for (double x : s) share.push_back(x * 1000 / kBudgetMs);
    const auto& c = r.back().counters;
    std::snprintf(line, sizeof line,
                  "bench frame: %s: %s, %.0f%% [%.0f-%.0f%%] of the %.1f ms budget of a frame at 60 fps; "
                  "%.0f balls drawn, %.0f more in view under the panel (left out), %.0f draw calls\n",
                  what, Range(s, 1000, "ms").c_str(), bench::Median(share) * 100, bench::Min(share) * 100,
                  bench::Max(share) * 100, kBudgetMs, c.count("balls drawn") ? c.at("balls drawn") : 0,
                  c.count("balls covered") ? c.at("balls covered") : 0, c.count("draw calls") ? c.at("draw calls") : 0);
    out << line;
  };
  drawRow("software surface (what `shot` draws)", "frame/draw_surface");
  drawRow(("the window's " + windowName + ", with its present").c_str(), "frame/draw_window");
  const auto& game1 = runs.Of("frame/game_step");
  const auto& bare = runs.Of("frame/bare_box2d_step");
  std::vector<double> ratio;
  // Divided round by round, so a slowdown that hits both cancels out: 3 ms over 2 ms and 6 ms over
  // 4 ms both give 1.5.
  for (size_t r = 0; r < game1.size() && r < bare.size(); ++r)
    ratio.push_back(game1[r].secondsPerIteration / bare[r].secondsPerIteration);
  out << "bench frame: game step " << Range(bench::Seconds(game1), 1000, "ms") << ", bare Box2D step "
      << Range(bench::Seconds(bare), 1000, "ms") << ", game / bare " << Range(ratio, 1, "x") << '\n';
  out << "bench frame: " << bench::kBareLeavesOut << '\n';
  // The ratio is only reported; no goal is checked here, so a slow game still returns 0.
  return 0;
}

}  // namespace halvane
