#pragma once
// Text with SDL2_ttf (opened late, font_library.h): fonts by style and pixel size, and rendered strings kept while they are in use.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <mutex>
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

// SDL_ttf (one FreeType library under every font) is not safe on two threads at once: whoever opens a
// font or renders glyphs holds this.
std::mutex& TtfMutex();

class TextCache {
 public:
  // `renderer` may come later (SetRenderer): until then only Prepare can be used.
  TextCache(SDL_Renderer* renderer, FontFiles files) : renderer_(renderer), files_(std::move(files)) {}
  ~TextCache();
  void SetRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
  // Text in `color` (white to be tinted when drawn); wrapWidth > 0 breaks lines at that many pixels.
  // With an `outline` of n pixels: the glyphs' outline alone, n pixels wider on every side than the text.
  const TextImage* Get(FontStyle style, int pixelSize, const std::string& text, int wrapWidth, TextAlign align,
                       int outline = 0, SDL_Color color = {255, 255, 255, 255});
  // The same text rendered ahead on the CPU alone (no renderer needed, any one thread): the Get of the same
  // text then only turns it into a texture. The image has its size and no texture; null as Get would be.
  const TextImage* Prepare(FontStyle style, int pixelSize, const std::string& text, int wrapWidth, TextAlign align,
                           int outline = 0, SDL_Color color = {255, 255, 255, 255});
  // Ends a frame: strings unused for a while give their textures back; texts prepared and not drawn go.
  void EndFrame();
  size_t Size() const { return images_.size(); }
  size_t PreparedWaiting() const { return prepared_.size(); }
  // Since the start: texts rendered when first drawn, and texts drawn from what was prepared.
  int RenderedWhenDrawn() const { return renderedWhenDrawn_; }
  int TakenPrepared() const { return takenPrepared_; }
  const FontFiles& Files() const { return files_; }

 private:
  using Key = std::tuple<int, int, int, int, int, uint32_t, std::string>;
  // The key a request is kept by, or false when it draws nothing.
  static bool KeyFor(FontStyle style, int& pixelSize, const std::string& text, int wrapWidth, TextAlign align,
                     int& outline, SDL_Color color, Key& key);
  SDL_Surface* Render(FontStyle style, int pixelSize, const std::string& text, int wrapWidth, TextAlign align,
                      int outline, SDL_Color color);
  TTF_Font* Font(FontStyle style, int pixelSize);
  struct Prepared {
    SDL_Surface* surface = nullptr;
    TextImage size;
  };
  SDL_Renderer* renderer_;
  FontFiles files_;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  std::map<Key, TextImage> images_;
  std::map<Key, Prepared> prepared_;
  uint64_t frame_ = 0;
  int renderedWhenDrawn_ = 0, takenPrepared_ = 0;
};

}  // namespace halvane::sdl
