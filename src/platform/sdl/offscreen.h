#pragma once
// A software surface with a renderer over it: the game drawn without any display.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/renderer.h"

namespace halvane::sdl {

class Offscreen {
 public:
  Offscreen(int width, int height);
  ~Offscreen();
  Offscreen(const Offscreen&) = delete;
  bool Ok() const { return renderer_ && scene_; }
  const std::string& Error() const { return error_; }
  SceneRenderer& Scene() { return *scene_; }
  SDL_Surface* Surface() const { return surface_; }
  bool SavePng(const std::string& path) const;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  std::string error_;
};

// SDL, SDL_ttf and SDL_image for a run; safe to create more than once.
struct SdlLibraries {
  SdlLibraries();
  ~SdlLibraries();
  bool ok = false;
};

}  // namespace halvane::sdl
