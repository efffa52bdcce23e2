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
  if (gameFrameRate > 0 && gameFrameRate < 60) fps = fps > 0 ? std::min(fps, gameFrameRate) : gameFrameRate;
  // Nothing on screen paces a hidden window: it keeps to the display's usual rate at most.
  if (hidden) fps = fps > 0 ? std::min(fps, 60) : 60;
  plan.minFrameSeconds = fps > 0 ? 1.0 / fps : 0;
  return plan;
}

void FitScreen(sdl::SceneRenderer& renderer, Game& game, int outputWidth, int outputHeight) {
  bool changed = renderer.Fit(outputWidth, outputHeight);
  Vec2 screen = renderer.ScreenSize();
  if (changed || game.scene.screenHeight != screen.y || game.scene.screenWidth != screen.x)
    game.uiManager.Layout(screen.x, screen.y);
}

void RunWindow(sdl::SdlWindow& window, Game& game, const std::function<void()>& firstFrame) {
  game.sounds.soundPlayer = &window.Audio();
  game.music.musicPlayer = &window.Audio();
  Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  std::string capText;
  FrameCap cap;
  bool shown = false;
  while (!game.quitRequested) {
    window.PollEvents(game.scene);
    if (window.CloseRequested()) game.Quit();
    if (game.quitRequested) break;
    if (std::string now = game.platform.prefs.GetString(kFrameCapPref, "vsync"); now != capText) {
      capText = now;
      cap = ParseFrameCap(now).value_or(FrameCap{});
    }
    window.WantTextInput(game.scene.keyboard.textWanted);
    FramePlan plan = PlanFrame(cap, game.targetFrameRate, window.Hidden());
    int dw = 0, dh = 0;
    window.OutputSize(dw, dh);
    FitScreen(window.Renderer(), game, dw, dh);
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / freq;
    last = now;
    if (dt > 0.25) dt = 0.25;  // a stall (dragging the window, a breakpoint) is not game time
    game.Frame(dt);
    if (plan.draw) {
      window.SetVsync(plan.vsync);
      window.Renderer().Draw(game.scene, game.main.mainCamera);
      window.Present();
      if (!shown && firstFrame) firstFrame();
      shown = true;
    }
    window.Audio().Update();
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    if (spent < plan.minFrameSeconds - 0.001) SDL_Delay(static_cast<Uint32>((plan.minFrameSeconds - spent) * 1000));
  }
  game.sounds.soundPlayer = nullptr;
  game.music.musicPlayer = nullptr;
}

}  // namespace halvane
