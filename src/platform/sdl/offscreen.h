#pragma once
// A software surface with a renderer over it: the game drawn without any display.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/image_library.h"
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
  // False, with SDL_GetError() saying why, when the PNG cannot be written (SDL2_image missing too).
  bool SavePng(const std::string& path, const ImageLibrary& image = Image()) const;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  std::string error_;
};

// SDL for a run (SDL_ttf opens at the first text, SDL_image at the first PNG); safe to create more than once.
struct SdlLibraries {
  SdlLibraries();
  ~SdlLibraries();
  bool ok = false;
};

}  // namespace halvane::sdl
