#include "frame_bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "run/frame_driver.h"
#include "run/session.h"
#include "platform/fields.h"
#include "platform/sdl/offscreen.h"
#include "playfield/playfield_view.h"

namespace halvane {

namespace {

void SetBool(Game& game, const std::string& name, size_t i, bool v) {
  if (const FieldEntry* e = game.fields.FindField(name))
    if (auto ref = ElementAt(*e, i, std::nullopt))
      if (auto* b = std::get_if<bool*>(&*ref)) **b = v;
}

struct Timing {
  double mean = 0, worst = 0;
};

Timing Summarize(const std::vector<double>& ms) {
  Timing t;
  for (double v : ms) {
    t.mean += v;
    t.worst = std::max(t.worst, v);
  }
  t.mean /= std::max<size_t>(1, ms.size());
  return t;
}

}  // namespace

int RunFrameBench(std::ostream& out) {
  sdl::SdlLibraries libs;
  sdl::Offscreen screen(1080, 1920);
  if (!libs.ok || !screen.Ok()) {
    out << "bench frame: cannot draw offscreen: " << screen.Error() << '\n';
    return 1;
  }
  // A new game in a scratch folder, so no save of an earlier run is loaded.
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / ("halvane-bench-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  struct Remove {
    std::filesystem::path p;
    ~Remove() {
      std::error_code ec;
      std::filesystem::remove_all(p, ec);
    }
  } remove{dir};
  SessionOptions so;
  so.dataDir = dir.string();
  so.logToStderr = false;
  so.seed = 3;
  HeadlessSession session(so);
  Game& game = session.game;
  FitScreen(screen.Scene(), game, 1080, 1920);
  session.Start();
  auto& m = game.main;
  for (int s = 0; s < 10; ++s) SetBool(game, "Stage.stageUnlocked", s, true);
  for (int t = 0; t < kBallTypes; ++t) m.ballUnlocked[t] = true;
  m.CameraZoom4();
  // 1200 balls over the visible playfield, every type and mark; placed again after each game frame,
  // since the frame moves the pool to where the physics has its bodies.
  PlayfieldLayout layout = PlayfieldLayout::Of(game);
  const Camera& cam = m.mainCamera;
  auto placeBalls = [&] {
    for (int i = 0; i < kPoolSize; ++i) {
      float fx = std::fmod(i * 0.618034f, 1.f), fy = std::fmod(i * 0.7548777f, 1.f);
      m.ball.objectActive[i] = true;
      m.ballActive[i] = true;
      m.ball.position[i] = {(fx * 2 - 1) * (layout.halfWidth - 0.6f),
                            cam.position.y + (fy * 2 - 1) * cam.orthographicSize};
      m.ball.ballColorInt[i] = i % kBallTypes;
      m.ball.color[i] = m.ballColor[i % kBallTypes];
      m.ball.picture[i] = i % 50 == 0 ? BallPicture::Vip : i % 77 == 0 ? BallPicture::Gem : BallPicture::Plain;
      m.ball.scale[i] = 1;
    }
  };
  placeBalls();
  m.ballsOnScreen = kPoolSize;
  game.uiManager.StageUpgradePanelOpen();
  for (int i = 0; i < 30; ++i) game.cashPopUp.CashPopUpStart(i * 37, i % kBallTypes, 1234.5 * i);

  using Clock = std::chrono::steady_clock;
  const int kFrames = 240;
  std::vector<double> full, draw;
  for (int f = 0; f < kFrames + 10; ++f) {
    auto t0 = Clock::now();
    session.platform.clock.Advance(1.0 / 60);
    game.Frame(1.0 / 60);
    placeBalls();
    game.playfield.view.FillBallBatch(game);
    auto t1 = Clock::now();
    screen.Scene().Draw(game.scene, game.main.mainCamera);
    auto t2 = Clock::now();
    if (f < 10) continue;  // warm-up: glyphs and text textures
    full.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    draw.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  Timing a = Summarize(full), d = Summarize(draw);
  const auto& st = screen.Scene().Stats();
  out << "bench frame: " << kFrames << " frames at 1080x1920, software renderer, " << st.balls << " balls drawn, "
      << st.drawCalls << " draw calls, " << st.vertices << " vertices\n";
  out << "bench frame: full frame mean " << a.mean << " ms, worst " << a.worst << " ms\n";
  out << "bench frame: draw only mean " << d.mean << " ms, worst " << d.worst << " ms\n";
  return 0;
}

}  // namespace halvane
