#include "platform/sdl/sdl_window.h"

#include <SDL2/SDL_ttf.h>

#include "game/game.h"

namespace halvane::sdl {

SdlWindow::~SdlWindow() {
  scene_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindow::Open(const std::string& title, int width, int height) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || (!TTF_WasInit() && TTF_Init() != 0)) {
    error_ = SDL_GetError();
    return false;
  }
  // A phone-shaped window that fits the desktop.
  SDL_Rect usable{0, 0, 1920, 1080};
  SDL_GetDisplayUsableBounds(0, &usable);
  if (height > usable.h - 40) {
    height = usable.h - 40;
    width = height * 9 / 16;
  }
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error_ = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 270, 480);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error_ = SDL_GetError();
    return false;
  }
  scene_ = std::make_unique<SceneRenderer>(renderer_);
  if (!scene_->Init()) {
    error_ = SDL_GetError();
    return false;
  }
  audio_.Open();
  return true;
}

Vec2 SdlWindow::PointerAt(int x, int y) const { return scene_->ToScreen(x * pixelRatio_, y * pixelRatio_); }

void SdlWindow::HandleEvent(Game& game, const SDL_Event& e) {
  PointerState& p = game.scene.pointer;
  switch (e.type) {
    case SDL_QUIT: game.Quit(); break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        p.position = PointerAt(e.button.x, e.button.y);
        p.down = p.held = true;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        p.position = PointerAt(e.button.x, e.button.y);
        p.held = false;
        p.up = true;
      }
      break;
    case SDL_MOUSEMOTION: p.position = PointerAt(e.motion.x, e.motion.y); break;
    case SDL_MOUSEWHEEL: p.wheel += e.wheel.preciseY; break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) p.backPressed = true;
      if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) game.scene.keyboard.enter = true;
      if (e.key.keysym.sym == SDLK_BACKSPACE) game.scene.keyboard.backspace = true;
      break;
    case SDL_TEXTINPUT: game.scene.keyboard.typed += e.text.text; break;
    case SDL_WINDOWEVENT:
      // Minimising is the app going to the background.
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !paused_) {
        paused_ = true;
        game.Pause(true);
      } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) && paused_) {
        paused_ = false;
        game.Pause(false);
      }
      break;
    default: break;
  }
}

void SdlWindow::Fit(Game& game) {
  int dw = 0, dh = 0;
  SDL_GetRendererOutputSize(renderer_, &dw, &dh);
  scene_->Fit(game, dw, dh);
}

void SdlWindow::Run(Game& game) {
  game.sounds.soundPlayer = &audio_;
  game.music.musicPlayer = &audio_;
  Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  while (!game.quitRequested) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(game, e);
    if (game.quitRequested) break;
    // Text input (and an on-screen keyboard where there is one) only while a text field wants it.
    if (game.scene.keyboard.textWanted != static_cast<bool>(SDL_IsTextInputActive())) {
      if (game.scene.keyboard.textWanted) SDL_StartTextInput();
      else SDL_StopTextInput();
    }
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    pixelRatio_ = ww > 0 ? static_cast<float>(dw) / ww : 1.f;
    scene_->Fit(game, dw, dh);
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / freq;
    last = now;
    if (dt > 0.25) dt = 0.25;  // a stall (dragging the window, a breakpoint) is not game time
    if (!paused_) game.Frame(dt);
    else game.scene.pointer.EndFrame();
    scene_->Draw(game);
    SDL_RenderPresent(renderer_);
    // Vsync paces to the display; the battery saver's 30 frames wait out the rest of each frame.
    int target = game.targetFrameRate > 0 ? game.targetFrameRate : 60;
    double frame = 1.0 / target;
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    if (spent < frame - 0.002) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000));
  }
  game.sounds.soundPlayer = nullptr;
  game.music.musicPlayer = nullptr;
}

}  // namespace halvane::sdl
