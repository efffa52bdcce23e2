#pragma once
// SDL2_image, for writing PNGs only: opened at the first PNG rather than at program start.
#include <SDL2/SDL_image.h>

#include <string>

namespace halvane::sdl {

struct ImageLibrary {
  decltype(&IMG_Init) Init = nullptr;
  decltype(&IMG_Quit) Quit = nullptr;
  decltype(&IMG_SavePNG) SavePNG = nullptr;

  static constexpr const char* kSoname = "libSDL2_image-2.0.so.0";
  bool Load(const char* soname = kSoname);  // false (logged once) when it cannot be had
  bool Loaded() const { return SavePNG != nullptr; }
  std::string error;  // why it is not loaded
};

// The process's SDL2_image, opened at the first call; not Loaded() when the machine has none.
const ImageLibrary& Image();
// Ends SDL2_image's PNG support if it was ever opened; opens nothing.
void QuitImageIfOpened();

}  // namespace halvane::sdl
