/*
 * Runs the game loop of a window and decides how long each frame lasts. RunFrames polls input,
 * turns the player's cap, the game's own rate and the window's visibility into a plan, steps the
 * game, draws if the plan says so, then sleeps off the unused time. PresentPacer feeds back
 * measured present times, so the loop stays bounded even when vsync does not block. The loop talks
 * only to the FrameWindow interface; RunWindow supplies the SDL one and lends the game the
 * window's audio while the loop runs.
 */
#include "run/frame_driver.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "game/game.h"
#include "platform/sdl/sdl_window.h"

namespace halvane {

std::optional<FrameCap> ParseFrameCap(std::string_view value) {
  if (value == "vsync") return FrameCap{true, 0};
  if (value == "30") return FrameCap{false, 30};
  if (value == "60") return FrameCap{false, 60};
  if (value == "unlimited") return FrameCap{false, 0};
  return std::nullopt;
}

FramePlan PlanFrame(const FrameCap& cap, int gameFrameRate, bool hidden) {
  FramePlan plan;
  plan.draw = !hidden;
  plan.vsync = cap.vsync && !hidden;
  int fps = cap.fps;
  // Zero means no cap on either side, so a plain minimum would let it win. A cap of 60 with a game
  // rate of 30 gives 30, while vsync or unlimited with 30 also gives 30.
  if (gameFrameRate > 0 && gameFrameRate < 60) fps = fps > 0 ? std::min(fps, gameFrameRate) : gameFrameRate;
  // Nothing on screen paces a hidden window: it keeps to the display's usual rate at most.
  if (hidden) fps = fps > 0 ? std::min(fps, 60) : 60;
  plan.minFrameSeconds = fps > 0 ? 1.0 / fps : 0;
  return plan;
}

void FitScreen(sdl::SceneRenderer& renderer, Game& game, int outputWidth, int outputHeight) {
  bool changed = renderer.Fit(outputWidth, outputHeight);
  Vec2 screen = renderer.ScreenSize();
  // The scene's own size is compared as well, so a game that has not been laid out for this
  // renderer gets its layout even when Fit reports no change.
  if (changed || game.scene.screenHeight != screen.y || game.scene.screenWidth != screen.x)
    game.uiManager.Layout(screen.x, screen.y);
}

void PresentPacer::Observe(bool vsync, double presentSeconds, double sinceLastPresent, int refreshHz) {
  period_ = 1.0 / (refreshHz > 0 ? refreshHz : 60);
  if (!vsync) {
    pacing_ = false;
    fastFrames_ = 0;
    return;
  }
  // While pacing, the loop's own sleep stretches the time between presents, so only the length of
  // the present itself can show that the display blocks again. At 60 Hz that takes more than about
  // 4.2 ms.
  if (pacing_) {
    // A present that waits a good part of a refresh is the display pacing us again.
    if (presentSeconds > period_ / 4) {
      pacing_ = false;
      fastFrames_ = 0;
    }
    return;
  }
  // The fast frames must come in a row: at 60 Hz, three intervals under about 8.3 ms start the
  // pacing, and one slower interval resets the count.
  fastFrames_ = sinceLastPresent < period_ / 2 ? fastFrames_ + 1 : 0;
  if (fastFrames_ >= kFastFramesToPace) pacing_ = true;
}

void RunFrames(FrameWindow& window, Game& game, const std::function<void()>& firstFrame, bool firstStepTaken) {
  double last = window.Now();
  double lastPresent = last;
  std::string capText;
  FrameCap cap;
  PresentPacer pacer;
  bool shown = false;
  bool wasHidden = false;
  while (!game.quitRequested) {
    window.PollEvents(game);
    if (window.CloseRequested()) game.Quit();
    if (game.quitRequested) break;
    // A minimised window is the player away: their notifications wait on the desktop until they return.
    if (window.Hidden() != wasHidden) {
      wasHidden = !wasHidden;
      game.notifications.WindowHidden(wasHidden);
    }
    // The text is compared first so the value is parsed only when it changes. An unknown value
    // falls back to the default cap, which is vsync.
    if (std::string now = game.platform.prefs.GetString(kFrameCapPref, "vsync"); now != capText) {
      capText = now;
      cap = ParseFrameCap(now).value_or(FrameCap{});
    }
    FramePlan plan = PlanFrame(cap, game.targetFrameRate, window.Hidden());
    window.Fit(game);
    double now = window.Now();
    double dt = now - last;
    last = now;
    if (dt > 0.25) dt = 0.25;  // a stall (dragging the window, a breakpoint) is not game time
    // Skips one step only; the clock was still read above, so the next frame's dt starts from
    // here.
    if (firstStepTaken) firstStepTaken = false;
    else game.Frame(dt);
    double minFrame = plan.minFrameSeconds;
    if (plan.draw) {
      window.SetVsync(plan.vsync);
      window.Draw(game);
      double before = window.Now();
      window.Present();
      double after = window.Now();
      pacer.Observe(plan.vsync, after - before, after - lastPresent, window.RefreshRate());
      lastPresent = after;
      // Presents that do not wait for the display must not let the driver queue frames without end.
      if (!plan.vsync || pacer.Pacing()) window.FinishDrawing();
      minFrame = std::max(minFrame, pacer.MinFrameSeconds());
      if (!shown && firstFrame) firstFrame();
      shown = true;
    }
    window.AfterFrame();
    // Counts from the start of the step, so drawing and a blocking present use up the same budget.
    // Less than a millisecond left is not worth a sleep.
    double spent = window.Now() - now;
    if (spent < minFrame - 0.001) window.Sleep(minFrame - spent);
  }
}

namespace {

class SdlFrameWindow final : public FrameWindow {
 public:
  explicit SdlFrameWindow(sdl::SdlWindow& w) : w_(w), freq_(static_cast<double>(SDL_GetPerformanceFrequency())) {}
  void PollEvents(Game& game) override {
    w_.PollEvents(game.scene);
    w_.WantTextInput(game.scene.keyboard.textWanted);
  }
  bool CloseRequested() const override { return w_.CloseRequested(); }
  bool Hidden() const override { return w_.Hidden(); }
  void Fit(Game& game) override {
    int dw = 0, dh = 0;
    w_.OutputSize(dw, dh);
    FitScreen(w_.Renderer(), game, dw, dh);
  }
  void SetVsync(bool on) override { w_.SetVsync(on); }
  void Draw(Game& game) override {
    game.PrepareDraw();
    w_.Renderer().Draw(game.scene, game.main.mainCamera);
  }
  void Present() override { w_.Present(); }
  void FinishDrawing() override { w_.FinishDrawing(); }
  void AfterFrame() override { w_.Audio().Update(); }
  int RefreshRate() const override { return w_.RefreshRate(); }
  double Now() override { return static_cast<double>(SDL_GetPerformanceCounter()) / freq_; }
  // Truncates to whole milliseconds, so 11.67 ms sleeps for 11: a frame would sooner end early
  // than be asked to sleep too long.
  void Sleep(double seconds) override { SDL_Delay(static_cast<Uint32>(seconds * 1000)); }

 private:
  sdl::SdlWindow& w_;
  double freq_;
};

}  // namespace

void RunWindow(sdl::SdlWindow& window, Game& game, const std::function<void()>& firstFrame, bool firstStepTaken) {
  game.sounds.soundPlayer = &window.Audio();
  game.music.musicPlayer = &window.Audio();
  SdlFrameWindow frames(window);
  RunFrames(frames, game, firstFrame, firstStepTaken);
  // The game outlives the loop, so it must not keep pointers to audio that belongs to the window.
  game.sounds.soundPlayer = nullptr;
  game.music.musicPlayer = nullptr;
}

}  // namespace halvane
