#pragma once
// Large rounded panels drawn once into textures of their own and copied while they stay the same:
// the software renderer fills a big gradient quad pixel by pixel, a copy is far cheaper.
#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <tuple>

namespace halvane::sdl {

// A shape's look in output pixels; lengths in quarter pixels, colours as RGBA bytes.
struct ShapeKey {
  int offsetX = 0, offsetY = 0, width = 0, height = 0, radiusX = 0, radiusY = 0;
  uint32_t top = 0, bottom = 0;
  bool solid = false;   // an opaque sheet of one colour, laid over with the texture's alpha
  bool copied = false;  // such a sheet in the screen's own format, copied without blending
  auto Tie() const { return std::tie(offsetX, offsetY, width, height, radiusX, radiusY, top, bottom, solid, copied); }
  bool operator<(const ShapeKey& o) const { return Tie() < o.Tie(); }
};

class ShapeCache {
 public:
  explicit ShapeCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  void SetRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
  ~ShapeCache();
  ShapeCache(const ShapeCache&) = delete;
  ShapeCache& operator=(const ShapeCache&) = delete;
  // The texture of `key` (texW x texH pixels); a new one is cleared, made the render target and
  // handed to `paint`, the target going back to the screen afterwards. Null if none can be made.
  SDL_Texture* Get(const ShapeKey& key, int texW, int texH, const std::function<void()>& paint,
                   Uint32 format = SDL_PIXELFORMAT_ARGB8888);
  bool Has(const ShapeKey& key) const { return shapes_.count(key) != 0; }
  // The texture `faded`: the one of `full` (made by `paint` if need be) with its alpha scaled by alpha/255.
  SDL_Texture* GetFaded(const ShapeKey& faded, const ShapeKey& full, Uint8 alpha, int texW, int texH,
                        const std::function<void()>& paint);
  // Whether the shape `key` (at full strength) was shown with this alpha the frame before too: a shape
  // still fading is copied faded, one at rest gets a texture with its alpha in it, which copies faster.
  bool Steady(const ShapeKey& key, Uint8 alpha);
  // Ends a frame: shapes unused for a while give their textures back.
  void EndFrame();
  size_t Size() const { return shapes_.size(); }

 private:
  struct Shape {
    SDL_Texture* texture = nullptr;
    long pixels = 0;
    uint64_t lastUsed = 0;
  };
  void Evict(long neededPixels);
  SDL_Texture* Keep(const ShapeKey& key, SDL_Texture* texture, long pixels);
  SDL_Renderer* renderer_;
  struct Seen {
    Uint8 alpha = 0;
    uint64_t frame = 0;
  };
  std::map<ShapeKey, Shape> shapes_;
  std::map<ShapeKey, Seen> seen_;
  long pixels_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace halvane::sdl
