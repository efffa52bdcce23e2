#include "platform/sdl/shape_cache.h"

#include <algorithm>
#include <vector>

namespace halvane::sdl {

namespace {
constexpr long kMaxPixels = 24L << 20;  // about 96 MB of shapes at most
constexpr uint64_t kKeepFrames = 90;
}  // namespace

ShapeCache::~ShapeCache() {
  for (auto& [k, s] : shapes_)
    if (s.texture) SDL_DestroyTexture(s.texture);
}

SDL_Texture* ShapeCache::Get(const ShapeKey& key, int texW, int texH, const std::function<void()>& paint) {
  auto it = shapes_.find(key);
  if (it != shapes_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  long pixels = static_cast<long>(texW) * texH;
  if (pixels > kMaxPixels / 2) return nullptr;
  if (pixels_ + pixels > kMaxPixels) Evict(pixels);
  if (pixels_ + pixels > kMaxPixels) return nullptr;  // everything kept is in use this frame
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, texW, texH);
  if (!t) return nullptr;
  if (SDL_SetRenderTarget(renderer_, t) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  Uint8 r, g, b, a;
  SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawColor(renderer_, r, g, b, a);
  paint();
  SDL_SetRenderTarget(renderer_, target);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  pixels_ += pixels;
  shapes_[key] = Shape{t, pixels, frame_};
  return t;
}

// Drops the shapes longest unused until `neededPixels` more fit; shapes drawn this frame stay.
void ShapeCache::Evict(long neededPixels) {
  std::vector<std::map<ShapeKey, Shape>::iterator> order;
  for (auto it = shapes_.begin(); it != shapes_.end(); ++it)
    if (it->second.lastUsed != frame_) order.push_back(it);
  std::sort(order.begin(), order.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
  for (auto it : order) {
    if (pixels_ + neededPixels <= kMaxPixels) break;
    SDL_DestroyTexture(it->second.texture);
    pixels_ -= it->second.pixels;
    shapes_.erase(it);
  }
}

void ShapeCache::EndFrame() {
  ++frame_;
  if (frame_ % 30 != 0) return;
  for (auto it = shapes_.begin(); it != shapes_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      SDL_DestroyTexture(it->second.texture);
      pixels_ -= it->second.pixels;
      it = shapes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace halvane::sdl
