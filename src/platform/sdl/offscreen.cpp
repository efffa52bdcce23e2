/*
 * Draws the game into memory: the constructor builds a surface, a renderer over it and then the
 * scene, stopping at the first failure with the reason in error_. SavePng writes the surface out
 * as a PNG.
 */
#include "platform/sdl/offscreen.h"

#include "platform/sdl/font_library.h"
#include "platform/sdl/image_library.h"

namespace halvane::sdl {

SdlLibraries::SdlLibraries() {
  ok = SDL_Init(0) == 0;
  RestartFontsIfOpened();  // the fonts' library itself opens when the first text is made
}

SdlLibraries::~SdlLibraries() {
  QuitImageIfOpened();
  QuitFontsIfOpened();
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
  // A picture without its texts would pass for the game's: better none.
  if (std::string missing = FontsMissing(); !missing.empty()) {
    error_ = missing;
    return;
  }
  scene_ = std::make_unique<SceneRenderer>(renderer_);
  if (!scene_->Init()) {
    error_ = std::string("sprites: ") + SDL_GetError();
    scene_.reset();
  }
}

Offscreen::~Offscreen() {
  // The reverse of the building order: the scene's textures belong to the renderer, and the
  // renderer draws into the surface.
  scene_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool Offscreen::SavePng(const std::string& path, const ImageLibrary& image) const {
  // Carries out the drawing SDL still has queued, so the surface holds the whole picture before it
  // is read.
  SDL_RenderPresent(renderer_);
  if (!image.Loaded()) {
    SDL_SetError("%s is missing (%s)", ImageLibrary::kSoname, image.error.c_str());
    return false;
  }
  image.Init(IMG_INIT_PNG);
  return image.SavePNG(surface_, path.c_str()) == 0;
}

}  // namespace halvane::sdl
