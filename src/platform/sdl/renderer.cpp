#include "platform/sdl/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace halvane::sdl {

namespace {
constexpr float kNarrowest = 9.f / 21.f;  // width over height of the tallest phone the screen follows
constexpr float kWidest = 3.f / 4.f;      // past this the game is pillarboxed
constexpr float kScreenUnits = 1080;

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
uint32_t Pack(SDL_Color c) {
  return (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | uint32_t{c.a};
}
// Shapes smaller than this stay in the batch: small triangles are cheap, and a copy is a draw call.
constexpr float kMinCachedArea = 64 * 64;
constexpr float kMinFilledArea = 24 * 24;
constexpr long kMinSheetArea = 256 * 256;
constexpr long kMinCoverArea = 96 * 96;  // smaller opaque parts are not worth looking under
}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), text_(std::make_unique<TextCache>(renderer, FontFiles::Find())), shapes_(renderer) {
  vertices_.reserve(1 << 15);
  indices_.reserve(1 << 16);
}

SceneRenderer::~SceneRenderer() {
  for (auto& [node, pic] : steady_)
    if (pic.texture) SDL_DestroyTexture(pic.texture);
  for (auto& [key, t] : balls_) SDL_DestroyTexture(t);
}

void SceneRenderer::SetRenderer(SDL_Renderer* renderer) {
  renderer_ = renderer;
  shapes_.SetRenderer(renderer);
  text_->SetRenderer(renderer);
}

bool SceneRenderer::Init(const std::string& keepDir, std::future<std::vector<uint32_t>>* sprites) {
  // The shape textures pay on the software renderer only: a graphics card fills a gradient quad for
  // nothing, while painting each shape into a texture of its own costs a target switch on the first frame.
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return atlas_.Build(renderer_, text_->Files().bold, keepDir, sprites);
}

bool SceneRenderer::Fit(int outputWidth, int outputHeight) {
  outputW_ = std::max(1, outputWidth);
  outputH_ = std::max(1, outputHeight);
  float aspect = static_cast<float>(outputW_) / static_cast<float>(outputH_);
  float a = std::clamp(aspect, kNarrowest, kWidest);
  float w, h;
  if (aspect > a) {  // too wide: full height, bars at the sides
    h = static_cast<float>(outputH_);
    w = h * a;
  } else {           // too tall: full width, bars above and below
    w = static_cast<float>(outputW_);
    h = w / a;
  }
  viewport_ = {(outputW_ - w) * 0.5f, (outputH_ - h) * 0.5f, w, h};
  unit_ = w / kScreenUnits;
  float screenH = std::round(kScreenUnits / a);
  bool changed = screenH != screenH_;
  screenW_ = kScreenUnits;
  screenH_ = screenH;
  return changed;
}

Vec2 SceneRenderer::ToScreen(float px, float py) const {
  return {(px - viewport_.x) / unit_, screenH_ - (py - viewport_.y) / unit_};
}

Vec2 SceneRenderer::Device(Vec2 s) const { return {viewport_.x + s.x * unit_, viewport_.y + (screenH_ - s.y) * unit_}; }

SDL_Color SceneRenderer::ToColor(Color c, Tint t, float alphaScale) {
  return {Byte(c.r * t.r), Byte(c.g * t.g), Byte(c.b * t.b), Byte(c.a * t.a * alphaScale)};
}

void SceneRenderer::Flush() {
  if (indices_.empty()) return;
  SDL_RenderGeometry(renderer_, current_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
  stats_.drawCalls += 1;
  stats_.vertices += static_cast<int>(vertices_.size());
  vertices_.clear();
  indices_.clear();
}

void SceneRenderer::Use(SDL_Texture* texture) {
  if (texture != current_) {
    Flush();
    current_ = texture;
  }
}

void SceneRenderer::Quad(SDL_Texture* tex, const Affine& m, float x0, float y0, float x1, float y1, float u0, float v0,
                         float u1, float v1, SDL_Color top, SDL_Color bottom) {
  const SpriteRegion& wh = atlas_.White();
  if (tex == atlas_.Texture() && u0 == wh.u0 && v0 == wh.v0 && u1 == wh.u1 && v1 == wh.v1 && SameColor(top, bottom) &&
      SolidRect(m, x0, y0, x1, y1, top))
    return;
  if (SameColor(top, bottom) && PlainCopy(tex, m, x0, y0, x1, y1, u0, v0, u1, v1, top)) return;
  Use(tex);
  int base = static_cast<int>(vertices_.size());
  auto v = [&](float x, float y, float u, float w, SDL_Color c) {
    Vec2 d = Device(m.Apply({x, y}));
    vertices_.push_back(SDL_Vertex{{d.x, d.y}, c, {u, w}});
  };
  v(x0, y1, u0, v0, top);
  v(x1, y1, u1, v0, top);
  v(x1, y0, u1, v1, bottom);
  v(x0, y0, u0, v1, bottom);
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

// An upright quad that lands on the pixels at the texture's own size is a plain copy: the software
// renderer blits it several times faster than it fills the two triangles.
bool SceneRenderer::PlainCopy(SDL_Texture* tex, const Affine& m, float x0, float y0, float x1, float y1, float u0,
                              float v0, float u1, float v1, SDL_Color c) {
  if (!tex || m.b != 0 || m.c != 0) return false;
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
  float sx = u0 * tw, sy = v0 * th, sw = (u1 - u0) * tw, sh = (v1 - v0) * th;
  auto whole = [](float v) { return std::fabs(v - std::round(v)) < 0.01f; };
  if (!whole(sx) || !whole(sy) || !whole(sw) || !whole(sh) || sw < 1 || sh < 1) return false;
  Vec2 a = Device(m.Apply({x0, y1})), b = Device(m.Apply({x1, y0}));
  if (std::fabs((b.x - a.x) - sw) > 0.5f || std::fabs((b.y - a.y) - sh) > 0.5f) return false;
  SDL_Rect src{static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)), static_cast<int>(std::lround(sw)),
               static_cast<int>(std::lround(sh))};
  SDL_Rect dst{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)), src.w, src.h};
  if (Covered(dst)) return true;
  Flush();
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_RenderCopy(renderer_, tex, &src, &dst);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  stats_.drawCalls += 1;
  return true;
}

// A rounded rectangle of size w x h centred on the local origin, from the quarters of a disc.
void SceneRenderer::RoundRect(const Affine& m, float w, float h, float radius, SDL_Color top, SDL_Color bottom) {
  radius = std::clamp(radius, 0.f, std::min(w, h) * 0.5f);
  if (radius <= 0.01f) {
    const SpriteRegion& wh = atlas_.White();
    if (SameColor(top, bottom) || !CachedRoundRect(m, w, h, 0, top, bottom))
      Quad(atlas_.Texture(), m, -w / 2, -h / 2, w / 2, h / 2, wh.u0, wh.v0, wh.u1, wh.v1, top, bottom);
    return;
  }
  if (CachedRoundRect(m, w, h, radius, top, bottom)) return;
  Use(atlas_.Texture());
  RoundRectMesh([&](float x, float y) { return Device(m.Apply({x, y})); }, w, h, radius, top, bottom);
}

void SceneRenderer::RoundRectMesh(const std::function<Vec2(float, float)>& place, float w, float h, float radius,
                                  SDL_Color top, SDL_Color bottom, float overlap) {
  const SpriteRegion& c = radius > 0 ? atlas_.RoundCorner() : atlas_.White();
  float xs[4] = {-w / 2, -w / 2 + radius, w / 2 - radius, w / 2};
  float ys[4] = {h / 2, h / 2 - radius, -h / 2 + radius, -h / 2};
  float cu = (c.u0 + c.u1) * 0.5f, cv = (c.v0 + c.v1) * 0.5f;
  float us[4] = {c.u0, cu, cu, c.u1};
  float vs[4] = {c.v0, cv, cv, c.v1};
  auto colorAt = [&](float y) {
    float t = std::clamp((h / 2 - y) / h, 0.f, 1.f);
    return SDL_Color{static_cast<Uint8>(top.r + (bottom.r - top.r) * t), static_cast<Uint8>(top.g + (bottom.g - top.g) * t),
                     static_cast<Uint8>(top.b + (bottom.b - top.b) * t), static_cast<Uint8>(top.a + (bottom.a - top.a) * t)};
  };
  if (overlap > 0) {
    // Copied into a clear picture, the nine quads each reach a little over their inner edges: the
    // rasterizer leaves no hairline gap between them, and a pixel written twice gets the same value.
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) {
        float x0 = xs[k] - (k > 0 ? overlap : 0), x1 = xs[k + 1] + (k < 2 ? overlap : 0);
        float y0 = ys[r] + (r > 0 ? overlap : 0), y1 = ys[r + 1] - (r < 2 ? overlap : 0);
        int base = static_cast<int>(vertices_.size());
        for (auto [x, y, u, v] : {std::tuple{x0, y0, us[k], vs[r]}, std::tuple{x1, y0, us[k + 1], vs[r]},
                                  std::tuple{x1, y1, us[k + 1], vs[r + 1]}, std::tuple{x0, y1, us[k], vs[r + 1]}}) {
          Vec2 d = place(x, y);
          vertices_.push_back(SDL_Vertex{{d.x, d.y}, colorAt(y), {u, v}});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
      }
    return;
  }
  int base = static_cast<int>(vertices_.size());
  for (int r = 0; r < 4; ++r) {
    float t = (h / 2 - ys[r]) / h;
    SDL_Color col{static_cast<Uint8>(top.r + (bottom.r - top.r) * t), static_cast<Uint8>(top.g + (bottom.g - top.g) * t),
                  static_cast<Uint8>(top.b + (bottom.b - top.b) * t), static_cast<Uint8>(top.a + (bottom.a - top.a) * t)};
    for (int k = 0; k < 4; ++k) {
      Vec2 d = place(xs[k], ys[r]);
      vertices_.push_back(SDL_Vertex{{d.x, d.y}, col, {us[k], vs[r]}});
    }
  }
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) {
      int a = base + r * 4 + k;
      for (int i : {a, a + 1, a + 5, a, a + 5, a + 4}) indices_.push_back(i);
    }
}

SDL_Rect SceneRenderer::ClipArea() const { return clips_.empty() ? SDL_Rect{0, 0, outputW_, outputH_} : clips_.back(); }

// After drawing into a texture of the shape cache: the screen's clip as it was.
void SceneRenderer::RestoreClip() { SDL_RenderSetClipRect(renderer_, clips_.empty() ? nullptr : &clips_.back()); }

// An unrotated one-colour rectangle as a fill: the software renderer fills rows, where a quad is sampled per pixel.
bool SceneRenderer::SolidRect(const Affine& m, float x0, float y0, float x1, float y1, SDL_Color c) {
  if (m.b != 0 || m.c != 0) return false;
  Vec2 a = Device(m.Apply({x0, y0})), b = Device(m.Apply({x1, y1}));
  float area = std::fabs((b.x - a.x) * (b.y - a.y));
  if (area < kMinFilledArea) return false;
  if (c.a == 0) return true;
  // The pixels a quad covers: those from the floor of its first edge to the floor of its last.
  long l = static_cast<long>(std::floor(std::min(a.x, b.x))), r = static_cast<long>(std::floor(std::max(a.x, b.x)));
  long t = static_cast<long>(std::floor(std::min(a.y, b.y))), d = static_cast<long>(std::floor(std::max(a.y, b.y)));
  SDL_Rect clip = ClipArea();
  l = std::max<long>(l, clip.x);
  t = std::max<long>(t, clip.y);
  r = std::min<long>(r, clip.x + clip.w);
  d = std::min<long>(d, clip.y + clip.h);
  if (r <= l || d <= t) return true;
  Flush();
  SDL_Rect rect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(d - t)};
  // A large fill is copied from a sheet of its colour: a see-through one blends with a constant alpha,
  // which runs far faster than a blended fill, and an opaque one is a row copy, three times faster than
  // the software renderer's fill.
  if (software_ && static_cast<long>(rect.w) * rect.h >= kMinSheetArea) {
    const bool opaque = c.a == 255;
    ShapeKey key;
    key.solid = true;
    key.copied = opaque;
    key.width = outputW_;  // a sheet covers the whole output, whatever its size now
    key.height = outputH_;
    key.top = key.bottom = Pack(SDL_Color{c.r, c.g, c.b, 255});
    SDL_Texture* sheet = shapes_.Get(
        key, outputW_, outputH_,
        [&] {
          SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
          SDL_RenderClear(renderer_);
        },
        opaque ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    if (sheet) {
      RestoreClip();
      SDL_SetTextureBlendMode(sheet, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(sheet, c.a);
      std::vector<SDL_Rect> parts;
      Uncovered(rect, parts);
      for (const SDL_Rect& p : parts) {
        SDL_Rect src{0, 0, p.w, p.h};
        SDL_RenderCopy(renderer_, sheet, &src, &p);
      }
      stats_.drawCalls += static_cast<int>(parts.size());
      return true;
    }
  }
  SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  std::vector<SDL_Rect> parts;
  Uncovered(rect, parts);
  if (!parts.empty()) SDL_RenderFillRects(renderer_, parts.data(), static_cast<int>(parts.size()));
  stats_.drawCalls += 1;
  return true;
}

// An unrotated rounded rectangle from its own texture, painted the first time with the same quads.
// A fading shape is copied from its full-strength texture with a falling alpha, so a fade makes no new textures.
bool SceneRenderer::CachedRoundRect(const Affine& m, float w, float h, float radius, SDL_Color top, SDL_Color bottom) {
  if (!software_ || m.b != 0 || m.c != 0 || w <= 0 || h <= 0) return false;
  Vec2 a = Device(m.Apply({-w / 2, h / 2})), b = Device(m.Apply({w / 2, -h / 2}));
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  float dw = std::fabs(b.x - a.x), dh = std::fabs(b.y - a.y);
  if (dw * dh < kMinCachedArea || dw * dh > 2.5f * outputW_ * outputH_) return false;
  if (a.y > b.y) std::swap(top, bottom);  // drawn upside down
  Uint8 alpha = std::max(top.a, bottom.a);
  if (alpha == 0) return true;
  SDL_Rect clip = ClipArea();
  if (x0 + dw <= clip.x || y0 + dh <= clip.y || x0 >= clip.x + clip.w || y0 >= clip.y + clip.h) return true;
  auto full = [alpha](SDL_Color c) { return SDL_Color{c.r, c.g, c.b, static_cast<Uint8>((c.a * 255 + alpha / 2) / alpha)}; };
  ShapeKey key;
  int ix = static_cast<int>(std::floor(x0)), iy = static_cast<int>(std::floor(y0));
  // Edges are kept to the quarter pixel below, so the covered pixels stay those of the exact shape.
  key.offsetX = static_cast<int>(std::floor((x0 - ix) * 4));
  key.offsetY = static_cast<int>(std::floor((y0 - iy) * 4));
  key.width = static_cast<int>(std::floor((x0 + dw - ix) * 4)) - key.offsetX;
  key.height = static_cast<int>(std::floor((y0 + dh - iy) * 4)) - key.offsetY;
  key.radiusX = static_cast<int>(std::lround(radius * dw / w * 4));
  key.radiusY = static_cast<int>(std::lround(radius * dh / h * 4));
  key.top = Pack(full(top));
  key.bottom = Pack(full(bottom));
  int texW = static_cast<int>(std::ceil((key.offsetX + key.width) / 4.f)) + 1;
  int texH = static_cast<int>(std::ceil((key.offsetY + key.height) / 4.f)) + 1;
  Flush();
  auto paint = [&] {
    // Copied, not blended, into the clear texture: the texture holds the shape's own colours and coverage.
    // An eighth of a pixel inside the kept edges, so rounding cannot move an edge across a pixel boundary.
    float ox = (key.offsetX + 0.5f) / 4.f, oy = (key.offsetY + 0.5f) / 4.f;
    float sx = key.width / 4.f / w, sy = key.height / 4.f / h;
    current_ = atlas_.Texture();
    SDL_SetTextureBlendMode(atlas_.Texture(), SDL_BLENDMODE_NONE);
    RoundRectMesh([&](float x, float y) { return Vec2{ox + (x + w / 2) * sx, oy + (h / 2 - y) * sy}; }, w, h, radius,
                  full(top), full(bottom), 0.6f / std::min(sx, sy));
    Flush();
    SDL_SetTextureBlendMode(atlas_.Texture(), SDL_BLENDMODE_BLEND);
  };
  // At rest the texture carries the shape's own alpha, which copies fastest; while it fades, the
  // full-strength one is copied with the alpha of the moment.
  SDL_Texture* tex = nullptr;
  ShapeKey exact = key;
  exact.top = Pack(top);
  exact.bottom = Pack(bottom);
  if (alpha == 255) {
    tex = shapes_.Get(key, texW, texH, paint);
  } else if (shapes_.Has(exact) || shapes_.Steady(key, alpha)) {
    tex = shapes_.GetFaded(exact, key, alpha, texW, texH, paint);
    alpha = 255;
  } else {
    tex = shapes_.Get(key, texW, texH, paint);
  }
  if (!tex) return false;
  RestoreClip();
  SDL_SetTextureAlphaMod(tex, alpha);
  SDL_Rect dst{ix, iy, texW, texH};
  SDL_Rect inner = OpaqueInside(x0, y0, dw, dh, radius, top, bottom);
  if (alpha < 255 || inner.w <= 0 || inner.h <= 0) {
    SDL_RenderCopy(renderer_, tex, nullptr, &dst);
    stats_.drawCalls += 1;
    return true;
  }
  // An opaque rectangle: its inside is a plain copy, only its edges are blended.
  SDL_Rect parts[5] = {inner,
                       {ix, iy, texW, inner.y - iy},
                       {ix, inner.y + inner.h, texW, iy + texH - inner.y - inner.h},
                       {ix, inner.y, inner.x - ix, inner.h},
                       {inner.x + inner.w, inner.y, ix + texW - inner.x - inner.w, inner.h}};
  std::vector<SDL_Rect> pieces;
  for (int i = 0; i < 5; ++i) {
    if (parts[i].w <= 0 || parts[i].h <= 0) continue;
    SDL_SetTextureBlendMode(tex, i == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    Uncovered(parts[i], pieces);
    for (const SDL_Rect& p : pieces) {
      SDL_Rect src{p.x - ix, p.y - iy, p.w, p.h};
      SDL_RenderCopy(renderer_, tex, &src, &p);
    }
    stats_.drawCalls += static_cast<int>(pieces.size());
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  return true;
}

// The pixels an unrotated shape at (x0, y0) of dw x dh output pixels covers fully and opaquely:
// none unless it is a plain rectangle of opaque colours; a pixel in from its edges, which are kept
// to the quarter pixel.
SDL_Rect SceneRenderer::OpaqueInside(float x0, float y0, float dw, float dh, float radius, SDL_Color top,
                                     SDL_Color bottom) {
  if (radius > 0.01f || top.a < 255 || bottom.a < 255) return {0, 0, 0, 0};
  int l = static_cast<int>(std::ceil(x0)) + 1, t = static_cast<int>(std::ceil(y0)) + 1;
  int r = static_cast<int>(std::floor(x0 + dw)) - 1, d = static_cast<int>(std::floor(y0 + dh)) - 1;
  if (r <= l || d <= t) return {0, 0, 0, 0};
  return {l, t, r - l, d - t};
}

// A sprite shown from 12 o'clock clockwise up to `fill` of a full turn.
void SceneRenderer::RadialFill(const Affine& m, float w, float h, const SpriteRegion& r, float fill, SDL_Color c) {
  fill = std::clamp(fill, 0.f, 1.f);
  if (fill <= 0) return;
  Use(atlas_.Texture());
  int segments = std::max(2, static_cast<int>(std::ceil(64 * fill)));
  int base = static_cast<int>(vertices_.size());
  auto vertex = [&](float lx, float ly) {
    float u = r.u0 + (lx / w + 0.5f) * (r.u1 - r.u0);
    float v = r.v0 + (0.5f - ly / h) * (r.v1 - r.v0);
    Vec2 d = Device(m.Apply({lx, ly}));
    vertices_.push_back(SDL_Vertex{{d.x, d.y}, c, {u, v}});
  };
  vertex(0, 0);
  for (int i = 0; i <= segments; ++i) {
    float ang = 6.2831853f * fill * i / segments;
    float sx = std::sin(ang), sy = std::cos(ang);
    float k = 1.f / std::max(std::fabs(sx), std::fabs(sy));
    vertex(sx * k * w * 0.5f, sy * k * h * 0.5f);
  }
  for (int i = 0; i < segments; ++i)
    for (int j : {0, i + 1, i + 2}) indices_.push_back(base + j);
}

void SceneRenderer::PushClip(const Node& n, const Affine& m) {
  Flush();
  Vec2 a = Device(m.Apply({-n.size.x / 2, n.size.y / 2})), b = Device(m.Apply({n.size.x / 2, -n.size.y / 2}));
  SDL_Rect r{static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))),
             static_cast<int>(std::ceil(std::fabs(b.x - a.x))), static_cast<int>(std::ceil(std::fabs(b.y - a.y)))};
  if (!clips_.empty()) {
    SDL_Rect out;
    if (!SDL_IntersectRect(&r, &clips_.back(), &out)) out = {r.x, r.y, 0, 0};
    r = out;
  }
  clips_.push_back(r);
  SDL_RenderSetClipRect(renderer_, &r);
}

void SceneRenderer::PopClip() {
  Flush();
  clips_.pop_back();
  if (clips_.empty()) SDL_RenderSetClipRect(renderer_, nullptr);
  else SDL_RenderSetClipRect(renderer_, &clips_.back());
}

void SceneRenderer::DrawImage(const Node& n, const Affine& m, Tint tint) {
  float w = n.size.x, h = n.size.y;
  if (w <= 0 || h <= 0) return;
  if (n.outlineColor.a > 0 && n.outlineWidth > 0) {
    SDL_Color oc = ToColor(n.outlineColor, tint);
    float ow = n.outlineWidth;
    RoundRect(m, w + 2 * ow, h + 2 * ow, n.cornerRadius > 0 ? n.cornerRadius + ow : 0, oc, oc);
  }
  if (n.color.a * tint.a <= 0.002f) return;
  SDL_Color top = ToColor(n.color, tint);
  SDL_Color bottom = n.color2.a > 0 ? ToColor(n.color2, tint) : top;
  if (n.sprite.empty()) {
    if (n.fill < 1 && n.fillMethod == FillMethod::Horizontal) {
      const SpriteRegion& wh = atlas_.White();
      Quad(atlas_.Texture(), m, -w / 2, -h / 2, -w / 2 + w * std::max(0.f, n.fill), h / 2, wh.u0, wh.v0, wh.u1, wh.v1,
           top, bottom);
      return;
    }
    RoundRect(m, w, h, n.cornerRadius, top, bottom);
    return;
  }
  // Boxes and gates are drawn as rounded rectangles so their corners stay crisp at any size.
  if (n.sprite == "box") {
    SDL_Color shade{static_cast<Uint8>(top.r * 0.8f), static_cast<Uint8>(top.g * 0.8f), static_cast<Uint8>(top.b * 0.8f), top.a};
    RoundRect(m, w, h, std::min(w, h) * 0.35f, top, shade);
    return;
  }
  if (n.sprite == "gate") {
    SDL_Color glow{top.r, top.g, top.b, static_cast<Uint8>(top.a * 0.25f)};
    RoundRect(m, w, h * 3.2f, std::min(w, h * 3.2f) * 0.4f, SDL_Color{top.r, top.g, top.b, 0}, glow);
    SDL_Color dark{static_cast<Uint8>(top.r * 0.65f), static_cast<Uint8>(top.g * 0.65f), static_cast<Uint8>(top.b * 0.65f), top.a};
    RoundRect(m, w, h, h * 0.5f, top, dark);
    return;
  }
  const std::string* name = &n.sprite;
  static const std::string kBall = "ball";
  const SpriteRegion* mark = nullptr;
  if (n.sprite == "ball_vip") mark = atlas_.Find("mark_vip");
  else if (n.sprite == "ball_gem") mark = atlas_.Find("mark_gem");
  else if (n.sprite == "ball_promotion") mark = atlas_.Find("mark_promotion");
  if (mark) name = &kBall;
  const SpriteRegion* r = *name == "white" ? &atlas_.White() : atlas_.Find(*name);  // the same white, as a point
  if (!r) {
    RoundRect(m, w, h, n.cornerRadius, top, bottom);
    return;
  }
  if (n.fill < 1) {
    if (n.fillMethod == FillMethod::Radial) {
      RadialFill(m, w, h, *r, n.fill, top);
    } else {
      float f = std::max(0.f, n.fill);
      Quad(atlas_.Texture(), m, -w / 2, -h / 2, -w / 2 + w * f, h / 2, r->u0, r->v0, r->u0 + (r->u1 - r->u0) * f, r->v1,
           top, bottom);
    }
    return;
  }
  Quad(atlas_.Texture(), m, -w / 2, -h / 2, w / 2, h / 2, r->u0, r->v0, r->u1, r->v1, top, bottom);
  if (mark) {
    SDL_Color white{255, 255, 255, top.a};
    Quad(atlas_.Texture(), m, -w / 2, -h / 2, w / 2, h / 2, mark->u0, mark->v0, mark->u1, mark->v1, white, white);
  }
}

void SceneRenderer::DrawText(const Node& n, const Affine& m, Tint tint) {
  if (n.text.empty() || n.color.a * tint.a <= 0.002f) return;
  float scale = std::sqrt(m.c * m.c + m.d * m.d) * unit_;  // output pixels per local unit, vertically
  if (scale <= 0.0001f) return;
  int px = static_cast<int>(std::lround(n.fontSize * scale));
  float boxW = n.size.x * scale, boxH = n.size.y * scale;
  bool multiLine = n.text.find('\n') != std::string::npos;
  // Text that is not fading is kept in its own colours; a fading one is tinted as it is drawn.
  const bool fading = tint.a < 1;
  const SDL_Color white{255, 255, 255, 255};
  auto image = [&](int wrap, int outline, SDL_Color c) {
    SDL_Color kept = fading ? white : c;
    return preparing_ ? text_->Prepare(n.font, px, n.text, wrap, n.align, outline, kept)
                      : text_->Get(n.font, px, n.text, wrap, n.align, outline, kept);
  };
  auto quad = [&](const TextImage* t, float x0, float y0, float x1, float y1, SDL_Color c) {
    if (!preparing_) Quad(t->texture, m, x0, y0, x1, y1, 0, 0, 1, 1, c, c);
  };
  auto shade = [&](SDL_Color c) { return fading ? c : white; };
  SDL_Color c = ToColor(n.color, tint);
  const TextImage* img = multiLine ? nullptr : image(0, 0, c);
  int wrapped = 0;
  if (multiLine || (img && boxW > 0 && img->w > boxW * 1.01f && boxH >= n.fontSize * scale * 1.9f)) {
    wrapped = static_cast<int>(std::max(8.f, boxW));
    img = image(wrapped, 0, c);
  }
  if (!img) return;
  float fit = 1;
  if (boxW > 0 && img->w > boxW) fit = boxW / img->w;  // a line too long for its box shrinks to fit
  float w = img->w * fit / scale, h = img->h * fit / scale;
  float x0 = -w / 2;
  if (n.align == TextAlign::Left && n.size.x > 0) x0 = -n.size.x / 2;
  else if (n.align == TextAlign::Right && n.size.x > 0) x0 = n.size.x / 2 - w;
  float y0 = -h / 2;
  if (n.outlineColor.a > 0 && n.outlineWidth > 0) {
    // An outline around the glyphs, the same text rendered with its edge grown by the outline's pixels.
    int ol = std::max(1, static_cast<int>(std::lround(n.outlineWidth * scale)));
    SDL_Color oc = ToColor(n.outlineColor, tint);
    if (const TextImage* edge = image(wrapped, ol, oc)) {
      float ow = edge->w * fit / scale, oh = edge->h * fit / scale;
      float cx = x0 + w / 2, cy = y0 + h / 2;
      quad(edge, cx - ow / 2, cy - oh / 2, cx + ow / 2, cy + oh / 2, shade(oc));
    }
  } else if (n.outlineColor.a > 0) {
    // Without a width, a soft shadow below and right of the text.
    SDL_Color sc = ToColor(n.outlineColor, tint);
    float off = std::max(2.f, n.fontSize * 0.06f);
    if (const TextImage* shadow = image(wrapped, 0, sc))
      quad(shadow, x0 + off * 0.5f, y0 - off, x0 + w + off * 0.5f, y0 + h - off, shade(sc));
  }
  quad(img, x0, y0, x0 + w, y0 + h, shade(c));
}

namespace {
// A running hash of everything about a subtree that changes its pixels.
struct TreeHash {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T> void Add(const T& v) { Bytes(&v, sizeof v); }
  void Add(const std::string& v) {
    Add(v.size());
    Bytes(v.data(), v.size());
  }
  void Add(const Color& c) { Bytes(&c, sizeof c); }
  void Node(const halvane::Node& n) {
    Add(n.shown);
    Add(n.live);
    if (!n.shown || n.live) return;
    Add(n.kind);
    Add(n.alpha);
    Add(n.position);
    Add(n.size);
    Add(n.scale);
    Add(n.rotation);
    Add(n.anchor);
    Add(n.color);
    Add(n.color2);
    Add(n.outlineColor);
    Add(n.outlineWidth);
    Add(n.cornerRadius);
    Add(n.sprite);
    Add(n.text);
    Add(n.fontSize);
    Add(n.fill);
    Add(n.fillMethod);
    Add(n.align);
    Add(n.font);
    Add(n.interactable);
    Add(n.clip);
    Add(n.scrollOffset);
    Add(n.children.size());
    for (const halvane::Node* c : n.children) Node(*c);
  }
};
}  // namespace

bool SceneRenderer::DrawSteady(const Node& n, const Affine& parent, Tint tint) {
  Layer layer{&n, parent};
  const int painted = paintedThisFrame_;
  SteadyPicture* pic = PrepareSteady(&n, &layer, 1, tint);
  // A picture painted this frame is used from the next: this frame's survey of what covers what counted
  // the node's insides one by one, and drawn so they keep the order it gave everything after them.
  if (!pic || paintedThisFrame_ != painted) return false;
  CopySteady(*pic);
  DrawLive(n, parent, tint);
  return true;
}

void SceneRenderer::DrawLive(const Node& n, const Affine& parent, Tint tint) {
  if (painting_ > 0 || !n.shown || n.alpha <= 0.003f) return;
  if (n.live) {
    // In the drawing order where the picture is: what is drawn later still covers it.
    int order = order_;
    DrawTree(n, parent, tint);
    order_ = order;
    return;
  }
  if (n.children.empty()) return;
  Affine m = Enter(n, parent, tint);
  if (n.clip) PushClip(n, m);
  for (const Node* c : n.children) DrawLive(*c, m, tint);
  if (n.clip) PopClip();
}

uint64_t SceneRenderer::SteadyHash(const Layer* layers, size_t count, Tint tint) const {
  TreeHash th;
  th.Add(tint);
  th.Add(ClipArea());
  th.Add(outputW_);
  th.Add(outputH_);
  for (size_t i = 0; i < count; ++i) {
    th.Add(layers[i].parent);
    th.Node(*layers[i].node);
  }
  return th.h;
}

namespace {
constexpr int kPicturesPaintedPerFrame = 1;
constexpr int kTile = 32;
constexpr uint32_t kOpaqueEnough = 250;  // pictures are copied in tiles: empty ones skipped, opaque ones without blending
enum class TileKind : uint8_t { Empty, Partial, Opaque };
}  // namespace

SceneRenderer::SteadyPicture* SceneRenderer::PrepareSteady(const void* key, const Layer* layers, size_t count, Tint tint) {
  struct {
    uint64_t h;
  } th{SteadyHash(layers, count, tint)};
  if (!usePictures_) return nullptr;
  SteadyPicture& pic = steady_[key];
  pic.lastUsed = frame_;
  // Kept as a picture only once it stood still for a frame: a sliding or changing subtree is drawn directly.
  if (th.h != pic.seen) {
    pic.seen = th.h;
    return nullptr;
  }
  // Painting a picture reads it back, which waits for the renderer to finish (2-5 ms on llvmpipe): the
  // playfield's thirteen at once held the second frame for 60-75 ms. One a frame; the rest are drawn
  // directly until their turn.
  const bool fresh = !pic.texture || pic.w != outputW_ || pic.h != outputH_;
  if ((fresh || pic.state != th.h) && paintedThisFrame_ >= kPicturesPaintedPerFrame) return nullptr;
  if (fresh) {
    if (pic.texture) SDL_DestroyTexture(pic.texture);
    pic = {};
    pic.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outputW_, outputH_);
    if (!pic.texture) return nullptr;
    pic.w = outputW_;
    pic.h = outputH_;
    pic.seen = th.h;
    pic.state = th.h + 1;
  }
  if (pic.state != th.h) {
    ++paintedThisFrame_;
    Flush();
    SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, pic.texture) != 0) return nullptr;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    RestoreClip();
    current_ = nullptr;
    ++painting_;  // a picture holds everything, whatever covers it this frame
    for (size_t i = 0; i < count; ++i) DrawTree(*layers[i].node, layers[i].parent, tint);
    --painting_;
    Flush();
    // Blending into a clear picture leaves each pixel's colour multiplied by its coverage; divided
    // back out, the picture lays over the screen as the shapes themselves would have.
    std::vector<uint32_t> px(static_cast<size_t>(outputW_) * outputH_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), outputW_ * 4) == 0;
    SDL_SetRenderTarget(renderer_, screen);
    RestoreClip();
    if (!read) return nullptr;
    int tilesX = (outputW_ + kTile - 1) / kTile, tilesY = (outputH_ + kTile - 1) / kTile;
    std::vector<uint8_t> seenAny(static_cast<size_t>(tilesX) * tilesY, 0), seenPart(seenAny.size(), 0);
    for (int y = 0; y < outputH_; ++y) {
      uint32_t* row = px.data() + static_cast<size_t>(y) * outputW_;
      uint8_t* any = seenAny.data() + static_cast<size_t>(y / kTile) * tilesX;
      uint8_t* part = seenPart.data() + static_cast<size_t>(y / kTile) * tilesX;
      for (int x = 0; x < outputW_; ++x) {
        uint32_t a = row[x] >> 24;
        if (a == 0) {
          part[x / kTile] = 1;
          continue;
        }
        any[x / kTile] = 1;
        if (a == 255) continue;
        uint32_t r = ((row[x] >> 16) & 0xFF) * 255 / a, g = ((row[x] >> 8) & 0xFF) * 255 / a, b = (row[x] & 0xFF) * 255 / a;
        // The blitter's alpha sums round down, so shapes laid over an opaque one leave it at 253 or so:
        // that is opaque, and copied as such rather than blended.
        if (a >= kOpaqueEnough)
          a = 255;
        else
          part[x / kTile] = 1;
        row[x] = (a << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
      }
    }
    SDL_UpdateTexture(pic.texture, nullptr, px.data(), outputW_ * 4);
    pic.state = th.h;
    // Runs of tiles of one kind along each tile row, grown downwards while the rows below repeat them.
    pic.blend.clear();
    pic.copy.clear();
    std::vector<std::pair<SDL_Rect, TileKind>> open, next;
    auto close = [&](const std::pair<SDL_Rect, TileKind>& r) {
      (r.second == TileKind::Opaque ? pic.copy : pic.blend).push_back(r.first);
    };
    for (int ty = 0; ty < tilesY; ++ty) {
      next.clear();
      int y0 = ty * kTile, h = std::min(kTile, outputH_ - y0);
      for (int tx = 0; tx < tilesX;) {
        size_t i = static_cast<size_t>(ty) * tilesX + tx;
        TileKind kind = !seenAny[i] ? TileKind::Empty : seenPart[i] ? TileKind::Partial : TileKind::Opaque;
        int end = tx + 1;
        while (end < tilesX) {
          size_t j = static_cast<size_t>(ty) * tilesX + end;
          TileKind k = !seenAny[j] ? TileKind::Empty : seenPart[j] ? TileKind::Partial : TileKind::Opaque;
          if (k != kind) break;
          ++end;
        }
        if (kind != TileKind::Empty) {
          int x0 = tx * kTile, x1 = std::min(end * kTile, outputW_);
          next.push_back({SDL_Rect{x0, y0, x1 - x0, h}, kind});
        }
        tx = end;
      }
      for (auto& r : next)
        for (auto it = open.begin(); it != open.end(); ++it)
          if (it->second == r.second && it->first.x == r.first.x && it->first.w == r.first.w) {
            r.first.y = it->first.y;
            r.first.h += it->first.h;
            open.erase(it);
            break;
          }
      for (auto& r : open) close(r);
      open.swap(next);
    }
    for (auto& r : open) close(r);
  }
  return &pic;
}

void SceneRenderer::CopySteady(const SteadyPicture& pic) {
  Flush();
  stats_.pictures += 1;
  // Opaque tiles are plain copies, far faster than blending; empty ones are not copied at all, nor
  // what something opaque drawn later covers.
  std::vector<SDL_Rect> parts;
  for (int pass = 0; pass < 2; ++pass) {
    SDL_SetTextureBlendMode(pic.texture, pass == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    for (const SDL_Rect& r : pass == 0 ? pic.copy : pic.blend) {
      Uncovered(r, parts);
      for (const SDL_Rect& p : parts) {
        SDL_RenderCopy(renderer_, pic.texture, &p, &p);
        if (pass == 1) stats_.blendedPixels += static_cast<long>(p.w) * p.h;
      }
      stats_.drawCalls += static_cast<int>(parts.size());
    }
  }
}

// The parts of `r` that nothing opaque drawn after the current node covers.
void SceneRenderer::Uncovered(const SDL_Rect& r, std::vector<SDL_Rect>& out) const {
  out.clear();
  out.push_back(r);
  if (painting_ > 0) return;
  std::vector<SDL_Rect> next;
  for (const Cover& c : covers_) {
    if (c.order <= order_) continue;
    next.clear();
    for (const SDL_Rect& p : out) {
      SDL_Rect in;
      if (!SDL_IntersectRect(&p, &c.rect, &in)) {
        next.push_back(p);
        continue;
      }
      if (in.y > p.y) next.push_back({p.x, p.y, p.w, in.y - p.y});                                   // above
      if (in.y + in.h < p.y + p.h) next.push_back({p.x, in.y + in.h, p.w, p.y + p.h - in.y - in.h});  // below
      if (in.x > p.x) next.push_back({p.x, in.y, in.x - p.x, in.h});                                   // left
      if (in.x + in.w < p.x + p.w) next.push_back({in.x + in.w, in.y, p.x + p.w - in.x - in.w, in.h});  // right
    }
    out.swap(next);
    if (out.empty()) return;
  }
}

bool SceneRenderer::Covered(const SDL_Rect& r) const {
  if (painting_ > 0) return false;
  for (const Cover& c : covers_)
    if (c.order > order_ && r.x >= c.rect.x && r.y >= c.rect.y && r.x + r.w <= c.rect.x + c.rect.w &&
        r.y + r.h <= c.rect.y + c.rect.h)
      return true;
  return false;
}



void SceneRenderer::DrawNode(const Node& n, const Affine& parent, Tint tint) {
  if (!n.shown || n.alpha <= 0.003f) return;
  if (n.live && painting_ > 0) return;  // drawn over the picture
  if (!underlay_.empty() && std::find(underlay_.begin(), underlay_.end(), &n) != underlay_.end()) return;
  ++order_;
  // A scroll view's content stays the same most frames: it is kept as a picture too.
  if ((n.steady || n.kind == NodeKind::ScrollView) && DrawSteady(n, parent, tint)) return;
  DrawTree(n, parent, tint);
}

Affine SceneRenderer::Place(const Node& n, const Affine& parent) {
  Vec2 parentSize = n.parent ? n.parent->size : Vec2{};
  Vec2 at{n.anchor.x * parentSize.x + n.position.x, n.anchor.y * parentSize.y + n.position.y};
  if (n.parent && n.parent->kind == NodeKind::ScrollView) at.y += n.parent->scrollOffset;
  if (n.rotation != 0) {
    float rad = n.rotation * 3.14159265358979f / 180.f;
    float cs = std::cos(rad), sn = std::sin(rad);
    return parent * Affine{cs * n.scale.x, sn * n.scale.x, -sn * n.scale.y, cs * n.scale.y, at.x, at.y};
  }
  return parent * Affine{n.scale.x, 0, 0, n.scale.y, at.x, at.y};
}

Affine SceneRenderer::Enter(const Node& n, const Affine& parent, Tint& tint) {
  tint.a *= n.alpha;
  if (n.kind == NodeKind::Button && !n.interactable) tint = {tint.r * 0.5f, tint.g * 0.52f, tint.b * 0.6f, tint.a};
  return Place(n, parent);
}

void SceneRenderer::PrepareTree(const Node& n, const Affine& parent, Tint tint) {
  if (!n.shown || n.alpha <= 0.003f) return;
  Affine m = Enter(n, parent, tint);
  if (n.kind == NodeKind::Text) DrawText(n, m, tint);
  for (const Node* c : n.children) PrepareTree(*c, m, tint);
}

void SceneRenderer::PrepareTexts(const Scene& scene, const Camera& cam) {
  preparing_ = true;
  const Affine world = WorldMap(cam);
  for (const Node* top : scene.Root().children) PrepareTree(*top, top->worldSpace ? world : Affine{}, {});
  preparing_ = false;
}

void SceneRenderer::DrawTree(const Node& n, const Affine& parent, Tint tint) {
  Affine m = Enter(n, parent, tint);
  switch (n.kind) {
    case NodeKind::Image:
    case NodeKind::Button: DrawImage(n, m, tint); break;
    case NodeKind::Text: DrawText(n, m, tint); break;
    case NodeKind::BallBatch: DrawBalls(n, m); break;
    default: break;
  }
  if (n.children.empty()) return;
  if (n.clip) PushClip(n, m);
  for (const Node* c : n.children) DrawNode(*c, m, tint);
  if (n.clip) PopClip();
}

// A sprite in one colour at one size in output pixels, painted once: balls are copied from it unscaled,
// which the software renderer does far faster than a scaled and tinted copy each.
SDL_Texture* SceneRenderer::BallPicture(const SpriteRegion& r, SDL_Color c, int size) {
  uint64_t key = (static_cast<uint64_t>(Pack(c)) << 32) | (static_cast<uint64_t>(size & 0xFFF) << 20) |
        (static_cast<uint64_t>(std::lround(r.u0 * 1023)) << 10) | static_cast<uint64_t>(std::lround(r.v0 * 1023));
  if (auto it = balls_.find(key); it != balls_.end()) return it->second;
  if (std::none_of(wantedBalls_.begin(), wantedBalls_.end(), [key](const WantedBall& w) { return w.key == key; }))
    wantedBalls_.push_back({key, r, c, size});
  return nullptr;
}

namespace {
// A ball's sprite in its colour on the size x size square at (x, y): its picture's painting and the
// frame that has no picture yet draw the same square.
void BallSquare(SDL_Renderer* renderer, SDL_Texture* atlas, const SpriteRegion& r, SDL_Color c, float x, float y, int size) {
  const float s = static_cast<float>(size);
  SDL_Vertex v[4] = {{{x, y}, c, {r.u0, r.v0}}, {{x + s, y}, c, {r.u1, r.v0}}, {{x + s, y + s}, c, {r.u1, r.v1}},
                     {{x, y + s}, c, {r.u0, r.v1}}};
  static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer, atlas, v, 4, kIdx, 6);
}
}  // namespace

// Before anything of the frame is drawn, so switching to each picture's target costs only the picture.
void SceneRenderer::PaintWantedBalls() {
  if (wantedBalls_.empty()) return;
  if (balls_.size() + wantedBalls_.size() > 512) {
    for (auto& [k, t] : balls_) SDL_DestroyTexture(t);
    balls_.clear();
  }
  SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
  for (const WantedBall& w : wantedBalls_) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w.size, w.size);
    if (!t) continue;
    if (SDL_SetRenderTarget(renderer_, t) != 0) {
      SDL_DestroyTexture(t);
      continue;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Copied, not blended: the picture keeps the sprite's own coverage.
    SDL_SetTextureBlendMode(atlas_.Texture(), SDL_BLENDMODE_NONE);
    BallSquare(renderer_, atlas_.Texture(), w.region, w.color, 0, 0, w.size);
    SDL_SetTextureBlendMode(atlas_.Texture(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    balls_[w.key] = t;
  }
  SDL_SetRenderTarget(renderer_, screen);
  wantedBalls_.clear();
}

// Every ball of the batch copied from its colour's picture; the marks follow over them.
void SceneRenderer::DrawBalls(const Node& n, const Affine& m) {
  if (!n.balls) return;
  const BallBatch& b = *n.balls;
  std::vector<const SpriteRegion*> regions(b.sprites.size());
  for (size_t i = 0; i < b.sprites.size(); ++i) regions[i] = atlas_.Find(b.sprites[i]);
  Flush();
  SDL_Rect clip = ClipArea();
  float pixels = m.ScaleX() * unit_;  // output pixels per unit of the batch
  enum Outcome { OutOfView, Drawn, Hidden };  // Hidden: under an opaque panel, so left out
  auto copy = [&](const SpriteRegion& r, Vec2 p, float radius, SDL_Color c) {
    Vec2 centre = Device(m.Apply(p));
    float d = 2 * radius * pixels;
    if (centre.y + d < clip.y || centre.y - d > clip.y + clip.h) return OutOfView;
    int size = std::max(1, static_cast<int>(d));  // the pixels a quad of that size covers
    SDL_Texture* t = BallPicture(r, c, size);
    SDL_Rect dst{static_cast<int>(std::lround(centre.x - size * 0.5f)), static_cast<int>(std::lround(centre.y - size * 0.5f)),
                 size, size};
    if (Covered(dst)) return Hidden;
    if (t) {
      SDL_RenderCopy(renderer_, t, nullptr, &dst);
      return Drawn;
    }
    // No picture until the next frame: the sprite itself, tinted and scaled onto the same pixels.
    BallSquare(renderer_, atlas_.Texture(), r, c, static_cast<float>(dst.x), static_cast<float>(dst.y), size);
    return Drawn;
  };
  int count = std::min<int>(b.count, static_cast<int>(b.position.size()));
  auto region = [&](int id) -> const SpriteRegion* {
    return id >= 0 && id < static_cast<int>(regions.size()) ? regions[id] : nullptr;
  };
  int drawn = 0, hidden = 0;
  for (int i = 0; i < count; ++i) {
    const SpriteRegion* r = region(b.sprite[i]);
    if (!r) continue;
    const Color& c = b.color[i];
    Outcome o = copy(*r, b.position[i], b.radius[i], SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
    drawn += o == Drawn;
    hidden += o == Hidden;
  }
  for (int i = 0; i < count; ++i)
    if (const SpriteRegion* r = region(b.mark[i])) copy(*r, b.position[i], b.radius[i], SDL_Color{255, 255, 255, 255});
  stats_.balls += drawn;
  stats_.ballsCovered += hidden;
  stats_.drawCalls += 1;
}

// The steady subtrees that come first in the drawing order, the backdrop and whatever steady layers
// the world starts with, make one picture: one copy a frame while the camera stands still.
void SceneRenderer::DrawUnderlay(const Scene& scene, const Affine& world) {
  underlay_.clear();
  underlayLayers_.clear();
  std::vector<Layer> layers;
  auto plainGroup = [](const Node& n) {
    return n.kind == NodeKind::Group && !n.clip && n.alpha >= 1 && n.children.size() > 0;
  };
  bool open = true;
  for (const Node* top : scene.Root().children) {
    if (!open) break;
    if (!top->shown) continue;
    Affine base = top->worldSpace ? world : Affine{};
    if (top->steady) {
      layers.push_back({top, base});
      continue;
    }
    if (!plainGroup(*top)) break;
    Affine m = Place(*top, base);
    for (const Node* c : top->children) {
      if (!c->shown) continue;
      if (!c->steady) {
        open = false;
        break;
      }
      layers.push_back({c, m});
    }
  }
  underlayPicture_ = layers.empty() ? nullptr : PrepareSteady(&underlay_, layers.data(), layers.size(), {});
  if (!underlayPicture_) return;
  for (const Layer& l : layers) underlay_.push_back(l.node);
  underlayLayers_ = std::move(layers);
}

// Before drawing, the large opaque parts of the frame and when each is drawn: what lies under
// one of them and is drawn before it need not be drawn at all.
void SceneRenderer::Survey(const Node& n, const Affine& parent, Tint tint) {
  if (!n.shown || n.alpha <= 0.003f) return;
  if (!underlay_.empty() && std::find(underlay_.begin(), underlay_.end(), &n) != underlay_.end()) return;
  int order = ++order_;
  auto cover = [&](const SDL_Rect& r) {
    if (static_cast<long>(r.w) * r.h >= kMinCoverArea) covers_.push_back({r, order});
  };
  if (n.steady || n.kind == NodeKind::ScrollView) {
    Layer layer{&n, parent};
    uint64_t h = SteadyHash(&layer, 1, tint);
    auto it = steady_.find(&n);
    if (it != steady_.end() && it->second.texture && it->second.seen == h && it->second.state == h &&
        it->second.w == outputW_ && it->second.h == outputH_) {
      for (const SDL_Rect& r : it->second.copy) cover(r);
      return;  // drawn from its picture: nothing inside is drawn apart
    }
  }
  Affine m = Place(n, parent);
  tint.a *= n.alpha;
  if (n.kind == NodeKind::Button && !n.interactable) tint = {tint.r * 0.5f, tint.g * 0.52f, tint.b * 0.6f, tint.a};
  // An unrotated opaque rectangle of one colour: filled as it is, see SolidRect.
  if ((n.kind == NodeKind::Image || n.kind == NodeKind::Button) && (n.sprite.empty() || n.sprite == "white") &&
      n.fill >= 1 && n.cornerRadius <= 0.01f && m.b == 0 && m.c == 0 && n.size.x > 0 && n.size.y > 0) {
    SDL_Color top = ToColor(n.color, tint);
    SDL_Color bottom = n.color2.a > 0 ? ToColor(n.color2, tint) : top;
    if (top.a == 255 && !SameColor(top, bottom) && bottom.a == 255) {
      Vec2 a = Device(m.Apply({-n.size.x / 2, n.size.y / 2})), b = Device(m.Apply({n.size.x / 2, -n.size.y / 2}));
      float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y), dw = std::fabs(b.x - a.x), dh = std::fabs(b.y - a.y);
      SDL_Rect in = OpaqueInside(x0, y0, dw, dh, 0, top, bottom), clip = ClipArea(), out;
      // As CachedRoundRect draws it; a shape too large or too small for its texture takes another path.
      if (dw * dh >= kMinCachedArea && dw * dh <= 2.5f * outputW_ * outputH_ && SDL_IntersectRect(&in, &clip, &out))
        cover(out);
    } else if (top.a == 255 && SameColor(top, bottom)) {
      Vec2 a = Device(m.Apply({-n.size.x / 2, -n.size.y / 2})), b = Device(m.Apply({n.size.x / 2, n.size.y / 2}));
      long l = static_cast<long>(std::floor(std::min(a.x, b.x))), r = static_cast<long>(std::floor(std::max(a.x, b.x)));
      long t = static_cast<long>(std::floor(std::min(a.y, b.y))), d = static_cast<long>(std::floor(std::max(a.y, b.y)));
      SDL_Rect clip = ClipArea();
      l = std::max<long>(l, clip.x);
      t = std::max<long>(t, clip.y);
      r = std::min<long>(r, clip.x + clip.w);
      d = std::min<long>(d, clip.y + clip.h);
      if (r > l && d > t)
        cover({static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(d - t)});
    }
  }
  if (n.children.empty()) return;
  if (n.clip) PushClip(n, m);
  for (const Node* c : n.children) Survey(*c, m, tint);
  if (n.clip) PopClip();
}

Affine SceneRenderer::WorldMap(const Camera& cam) const {
  float k = screenH_ / (2 * cam.orthographicSize);
  return Affine{k, 0, 0, k, screenW_ * 0.5f - cam.position.x * k, screenH_ * 0.5f - cam.position.y * k};
}

void SceneRenderer::Draw(const Scene& scene, const Camera& cam) {
  stats_ = {};
  current_ = nullptr;
  paintedThisFrame_ = 0;
  if (++frame_ == 2) atlas_.FillRest();  // what the first frame did not need of the sprites' texture
  PaintWantedBalls();
  SDL_RenderSetClipRect(renderer_, nullptr);
  const Affine world = WorldMap(cam);
  Node clip;
  clip.size = {screenW_, screenH_};
  // The bars beside a letterboxed screen; the screen itself is covered by the scene's backdrop.
  if (viewport_.x > 0 || viewport_.y > 0) {
    SDL_SetRenderDrawColor(renderer_, 4, 5, 12, 255);
    SDL_RenderClear(renderer_);
  }
  PushClip(clip, Affine{1, 0, 0, 1, screenW_ * 0.5f, screenH_ * 0.5f});
  DrawUnderlay(scene, world);
  covers_.clear();
  order_ = 0;
  if (useOcclusion_)
    for (const Node* top : scene.Root().children) Survey(*top, top->worldSpace ? world : Affine{}, {});
  stats_.covers = static_cast<int>(covers_.size());
  order_ = 0;
  if (underlayPicture_) {
    CopySteady(*underlayPicture_);
    for (const Layer& l : underlayLayers_) DrawLive(*l.node, l.parent, {});
  }
  for (const Node* top : scene.Root().children) DrawNode(*top, top->worldSpace ? world : Affine{}, {});
  Flush();
  PopClip();
  underlay_.clear();
  underlayLayers_.clear();
  underlayPicture_ = nullptr;
  covers_.clear();
  text_->EndFrame();
  shapes_.EndFrame();
  for (auto it = steady_.begin(); it != steady_.end();) {
    if (frame_ - it->second.lastUsed > 120) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = steady_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace halvane::sdl
