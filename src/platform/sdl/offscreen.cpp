#include "platform/sdl/offscreen.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

namespace halvane::sdl {

SdlLibraries::SdlLibraries() {
  ok = SDL_Init(0) == 0 && (TTF_WasInit() || TTF_Init() == 0);
  IMG_Init(IMG_INIT_PNG);
}

SdlLibraries::~SdlLibraries() {
  IMG_Quit();
  if (TTF_WasInit()) TTF_Quit();
  SDL_Quit();
}

Offscreen::Offscreen(int width, int height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error_ = SDL_GetError();
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    error_ = SDL_GetError();
    return;
  }
  scene_ = std::make_unique<SceneRenderer>(renderer_);
  if (!scene_->Init()) {
    error_ = std::string("sprites: ") + SDL_GetError();
    scene_.reset();
  }
}

Offscreen::~Offscreen() {
  scene_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool Offscreen::SavePng(const std::string& path) const {
  SDL_RenderPresent(renderer_);
  return IMG_SavePNG(surface_, path.c_str()) == 0;
}

}  // namespace halvane::sdl
