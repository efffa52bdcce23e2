/*
 * Keeps painted shapes as textures under a pixel budget, so that a repeated look costs a lookup
 * and a copy. Get paints a missing shape, GetFaded derives a copy with the alpha worked in, and
 * both register it through Keep. Each use stamps the shape with the frame counter that EndFrame
 * advances; Evict and the periodic sweep go by that stamp.
 */
#include "platform/sdl/shape_cache.h"

#include <algorithm>
#include <vector>

namespace halvane::sdl {

namespace {
constexpr long kMaxPixels = 24L << 20;  // about 96 MB of shapes at most
constexpr uint64_t kKeepFrames = 90;
}  // namespace

// The cache must go before its renderer, since SDL_DestroyRenderer frees the textures itself and
// would leave these pointers dangling.
ShapeCache::~ShapeCache() {
  for (auto& [k, s] : shapes_)
    if (s.texture) SDL_DestroyTexture(s.texture);
}

bool ShapeCache::Steady(const ShapeKey& key, Uint8 alpha) {
  auto [it, fresh] = seen_.try_emplace(key, Seen{alpha, frame_});
  if (fresh) return false;
  // Seen in frame 10, a shape with the same alpha is steady in frame 11 but not in 12; a second
  // query within one frame counts as well.
  bool steady = it->second.alpha == alpha && it->second.frame + 1 >= frame_;
  it->second = {alpha, frame_};
  return steady;
}

SDL_Texture* ShapeCache::Get(const ShapeKey& key, int texW, int texH, const std::function<void()>& paint,
                             Uint32 format) {
  auto it = shapes_.find(key);
  if (it != shapes_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  long pixels = static_cast<long>(texW) * texH;
  // One shape may take at most half the budget, so a huge one cannot push out everything else.
  if (pixels > kMaxPixels / 2) return nullptr;
  if (pixels_ + pixels > kMaxPixels) Evict(pixels);
  if (pixels_ + pixels > kMaxPixels) return nullptr;  // everything kept is in use this frame
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, texW, texH);
  if (!t) return nullptr;
  if (SDL_SetRenderTarget(renderer_, t) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  Uint8 r, g, b, a;
  SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
  // A new target texture has undefined contents, so it is cleared to transparent; the caller's
  // draw colour is put back before painting.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawColor(renderer_, r, g, b, a);
  paint();
  SDL_SetRenderTarget(renderer_, target);
  return Keep(key, t, pixels);
}

SDL_Texture* ShapeCache::Keep(const ShapeKey& key, SDL_Texture* texture, long pixels) {
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Both callers have looked the key up and missed, so no texture is overwritten and its pixels
  // are counted once.
  pixels_ += pixels;
  shapes_[key] = Shape{texture, pixels, frame_};
  return texture;
}

// Scaled by hand: the software renderer darkens the colours when it copies with an alpha.
SDL_Texture* ShapeCache::GetFaded(const ShapeKey& faded, const ShapeKey& full, Uint8 alpha, int texW, int texH,
                                  const std::function<void()>& paint) {
  auto it = shapes_.find(faded);
  if (it != shapes_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  // Get stamps the source with the current frame, which keeps the Evict below from destroying it
  // before it is read.
  SDL_Texture* source = Get(full, texW, texH, paint);
  if (!source) return nullptr;
  long pixels = static_cast<long>(texW) * texH;
  if (pixels_ + pixels > kMaxPixels) Evict(pixels);
  if (pixels_ + pixels > kMaxPixels) return nullptr;
  std::vector<Uint32> px(static_cast<size_t>(pixels));
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  bool read = SDL_SetRenderTarget(renderer_, source) == 0 &&
              SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), texW * 4) == 0;
  SDL_SetRenderTarget(renderer_, target);
  if (!read) return nullptr;
  for (Uint32& p : px) {
    // Adding 127 rounds to nearest: 255 at alpha 128 gives 32767 / 255 = 128. The colour bits
    // stay, as the blend mode expects straight alpha.
    Uint32 a = ((p >> 24) * alpha + 127) / 255;
    p = (a << 24) | (p & 0xFFFFFF);
  }
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, texW, texH);
  if (!t) return nullptr;
  if (SDL_UpdateTexture(t, nullptr, px.data(), texW * 4) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  return Keep(faded, t, pixels);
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
    // Erasing from a std::map leaves the other iterators in `order` valid.
    shapes_.erase(it);
  }
}

void ShapeCache::EndFrame() {
  ++frame_;
  // Sweeping every 30th frame means an unused shape goes 91 to 120 frames after its last use.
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
  // Alpha records are dropped by the same age, or keys no longer drawn would pile up.
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (frame_ - it->second.frame > kKeepFrames) it = seen_.erase(it);
    else ++it;
  }
}

}  // namespace halvane::sdl
