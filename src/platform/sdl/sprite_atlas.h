#pragma once
// The game's pictures, drawn once at start into one texture so that whole layers batch into few draw calls.
#include <SDL2/SDL.h>

#include <cstdint>
#include <future>
#include <map>
#include <vector>
#include <string>

namespace halvane::sdl {

struct SpriteRegion {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates
};

class SpriteAtlas {
 public:
  // Paints every sprite into a surface; `boldFontPath` (may be empty) prints the coin's and cash ball's "$".
  // With a `keepDir` the painted sprites are kept there and read back on the next start. `painting`:
  // the pixels from PaintAhead, painted while the window and its renderer were being made.
  bool Build(SDL_Renderer* renderer, const std::string& boldFontPath, const std::string& keepDir = "",
             std::future<std::vector<uint32_t>>* painting = nullptr);
  // The sprites' pixels (kept in `keepDir`, or painted and kept there) with their "$", made on a thread of their own.
  static std::future<std::vector<uint32_t>> PaintAhead(const std::string& keepDir, const std::string& boldFontPath);
  ~SpriteAtlas();
  // After the first frame: uploads the empty rows below the sprites, which Build left, and frees the
  // sprites' pixels.
  void FillRest();
  SDL_Texture* Texture() const { return texture_; }
  const SpriteRegion* Find(const std::string& name) const;
  const SpriteRegion& White() const { return white_; }
  const SpriteRegion& RoundCorner() const { return corner_; }  // a disc whose quarters make rounded corners

 private:
  struct Cell;
  struct Layout {
    std::map<std::string, SpriteRegion> regions;
    SpriteRegion white, corner;
    int height = 0;  // the rows the sprites take, from the top
  };
  static void Lay(Layout& layout, std::vector<Cell>& cells);
  static std::vector<uint32_t> Paint(const std::string& keepDir, const std::string& boldFontPath);
  SDL_Texture* texture_ = nullptr;
  std::vector<uint32_t> painted_;  // uploaded, and kept until FillRest
  int restFrom_ = -1;  // the first row not uploaded yet; -1 when none is left
  std::map<std::string, SpriteRegion> regions_;
  SpriteRegion white_, corner_;
};

}  // namespace halvane::sdl
