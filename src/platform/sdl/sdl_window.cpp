#include "platform/sdl/sdl_window.h"


namespace halvane::sdl {

SdlWindow::~SdlWindow() {
  scene_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (glLoaded_) SDL_GL_UnloadLibrary();
}

bool SdlWindow::Open(const std::string& title, int width, int height, const std::string& keepDir, bool audioNow) {
  return OpenWindow(title, width, height, keepDir) && OpenRenderer(audioNow);
}

bool SdlWindow::OpenWindow(const std::string& title, int width, int height, const std::string& keepDir) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  keepDir_ = keepDir;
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
  // The GL library (with the driver and its compiler behind it) is loaded next, alone: beside the threads
  // that start below and in the game, which map and fault memory of their own, its loading ran much
  // slower. After the window, since some video drivers (KMS) make the display GL needs with the first
  // window; only for the renderer SDL picks by default, since a GLES one wants the library loaded for
  // its own profile. Without it the renderer falls back to software, as it would have anyway.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (!driver || !*driver || SDL_strcasecmp(driver, "opengl") == 0) glLoaded_ = SDL_GL_LoadLibrary(nullptr) == 0;
  scene_ = std::make_unique<SceneRenderer>(nullptr);
  // The sprites are painted (or read back) while the renderer is made.
  sprites_ = SpriteAtlas::PaintAhead(keepDir, scene_->Texts().Files().bold);
  SDL_SetWindowMinimumSize(window_, 270, 480);
  return true;
}

bool SdlWindow::OpenRenderer(bool audioNow) {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error_ = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name && SDL_strncmp(info.name, "opengl", 6) == 0)
    glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  // The renderer's device side only: the screen's fit and texts may still be in another thread's hands.
  scene_->SetRenderer(renderer_);
  if (!scene_->Init(keepDir_, &sprites_)) {
    error_ = SDL_GetError();
    return false;
  }
  if (audioNow) OpenAudio();
  return true;
}

void SdlWindow::OpenAudio() {
  if (audioOpened_) return;
  audioOpened_ = true;
  audio_.Open(keepDir_);
}

Vec2 SdlWindow::PointerAt(int x, int y) const { return scene_->ToScreen(x * pixelRatio_, y * pixelRatio_); }

void SdlWindow::PollEvents(Scene& scene) {
  PointerState& p = scene.pointer;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: closeRequested_ = true; break;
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
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) scene.keyboard.enter = true;
        if (e.key.keysym.sym == SDLK_BACKSPACE) scene.keyboard.backspace = true;
        // Ctrl+V pastes into the field that has the keys; the field keeps only what fits.
        if (e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) && scene.keyboard.textWanted &&
            SDL_HasClipboardText()) {
          if (char* clip = SDL_GetClipboardText()) {
            scene.keyboard.typed += clip;
            SDL_free(clip);
          }
        }
        break;
      case SDL_TEXTINPUT: scene.keyboard.typed += e.text.text; break;
      default: break;
    }
  }
}

bool SdlWindow::Hidden() const {
  Uint32 flags = SDL_GetWindowFlags(window_);
  return (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0 || (flags & SDL_WINDOW_SHOWN) == 0;
}

void SdlWindow::WantTextInput(bool wanted) {
  if (wanted == static_cast<bool>(SDL_IsTextInputActive())) return;
  if (wanted) SDL_StartTextInput();
  else SDL_StopTextInput();
}

void SdlWindow::OutputSize(int& width, int& height) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, &height);
  else SDL_GetWindowSizeInPixels(window_, &width, &height);
  pixelRatio_ = ww > 0 ? static_cast<float>(width) / ww : 1.f;
}

void SdlWindow::SetVsync(bool on) {
  if (vsync_ == static_cast<int>(on)) return;
  vsync_ = on;
  SDL_RenderSetVSync(renderer_, on ? 1 : 0);
}

void SdlWindow::Present() { SDL_RenderPresent(renderer_); }

void SdlWindow::FinishDrawing() {
  if (glFinish_) glFinish_();
}

int SdlWindow::RefreshRate() const {
  SDL_DisplayMode mode{};
  int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

}  // namespace halvane::sdl
