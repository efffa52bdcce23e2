#pragma once
// Text with SDL2_ttf: fonts by style and pixel size, and rendered strings kept while they are in use.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "platform/scene.h"

namespace halvane::sdl {

struct FontFiles {
  std::string regular, bold, icons;
  // Inter from fonts-inter and the Material icons from fonts-material-design-icons-iconfont.
  static FontFiles Find();
};

struct TextImage {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  uint64_t lastUsed = 0;
};

class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, FontFiles files) : renderer_(renderer), files_(std::move(files)) {}
  ~TextCache();
  // Text in `color` (white to be tinted when drawn); wrapWidth > 0 breaks lines at that many pixels.
  // With an `outline` of n pixels: the glyphs' outline alone, n pixels wider on every side than the text.
  const TextImage* Get(FontStyle style, int pixelSize, const std::string& text, int wrapWidth, TextAlign align,
                       int outline = 0, SDL_Color color = {255, 255, 255, 255});
  // Ends a frame: strings unused for a while give their textures back.
  void EndFrame();
  size_t Size() const { return images_.size(); }
  const FontFiles& Files() const { return files_; }

 private:
  TTF_Font* Font(FontStyle style, int pixelSize);
  SDL_Renderer* renderer_;
  FontFiles files_;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  std::map<std::tuple<int, int, int, int, int, uint32_t, std::string>, TextImage> images_;
  uint64_t frame_ = 0;
};

}  // namespace halvane::sdl
