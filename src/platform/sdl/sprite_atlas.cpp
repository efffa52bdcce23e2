/*
 * Paints the sprites by formula into one 1024x1024 pixel buffer and makes an SDL texture of it,
 * with regions looked up by name. Lay gives each cell its place and paint function; Paint runs
 * those functions on several threads, or reads the kept pixels back, and then stamps the dollar
 * signs. Build calls Lay again for the regions and uploads the pixels, which may come from
 * PaintAhead on another thread: the two fit because the layout takes no input and comes out the
 * same each time. FillRest belongs after Build, as it uploads the rows Build left out and frees
 * the pixels.
 */
#include "platform/sdl/sprite_atlas.h"

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "platform/sdl/font_library.h"
#include "platform/sdl/made_once.h"
#include "platform/sdl/text_cache.h"

namespace halvane::sdl {
namespace {

constexpr int kAtlasSize = 1024;

// Components run from 0 to 1 and the colour is not multiplied by alpha. The default value is fully
// transparent, so the paint functions return Rgba{} for points outside their shape.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

// One cell of the atlas, painted by a function of the point (-1..1 both ways) with 4x4 supersampling.
class Painter {
 public:
  // Keeps a reference, so the buffer must outlive the painter and hold kAtlasSize * kAtlasSize
  // pixels; Paint indexes it without a check.
  explicit Painter(std::vector<uint32_t>& px) : px_(px) {}
  void Paint(int x0, int y0, int size, const std::function<Rgba(float, float)>& f) {
    constexpr int kSs = 4;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        Rgba acc;
        for (int sy = 0; sy < kSs; ++sy)
          for (int sx = 0; sx < kSs; ++sx) {
            // Samples lie at the centres of a 4x4 grid inside the pixel. Rows count downwards
            // while v points up, hence the flip: in a cell of 128 the very first sample has u =
            // -0.998 and v = 0.998.
            float u = ((x + (sx + 0.5f) / kSs) / size) * 2 - 1;
            float v = 1 - ((y + (sy + 0.5f) / kSs) / size) * 2;
            Rgba c = f(u, v);
            // Colour is weighted by alpha, so that empty samples, which are black, do not darken
            // the edges. With 8 of 16 samples opaque white, acc.r and acc.a are both 8: the pixel
            // becomes white at alpha 0.5, not grey.
            acc.r += c.r * c.a;
            acc.g += c.g * c.a;
            acc.b += c.b * c.a;
            acc.a += c.a;
          }
        float n = kSs * kSs;
        float a = acc.a / n;
        Rgba out{a > 0 ? acc.r / acc.a : 0, a > 0 ? acc.g / acc.a : 0, a > 0 ? acc.b / acc.a : 0, a};
        auto q = [](float c) { return static_cast<uint32_t>(std::clamp(c, 0.f, 1.f) * 255.f + 0.5f); };
        // Alpha in the top byte and red in the lowest is SDL_PIXELFORMAT_ABGR8888, the format
        // StampDollars and Build name for this buffer; the three must change together.
        px_[(y0 + y) * kAtlasSize + x0 + x] = (q(out.a) << 24) | (q(out.b) << 16) | (q(out.g) << 8) | q(out.r);
      }
  }

 private:
  std::vector<uint32_t>& px_;
};

// Linear from a (t = 0) to b (t = 1). t is not clamped here, so callers clamp it themselves.
Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A lit sphere in grey, so that a colour tint keeps the shading.
Rgba Sphere(float u, float v) {
  float d = std::sqrt(u * u + v * v);
  if (d > 0.96f) return {};
  // The height of a unit sphere above this point serves as the normal's third part, with the light
  // coming from the upper left. In the middle nz is 1, so light is 0.55 + 0.45 * 0.7 = 0.865.
  float nz = std::sqrt(std::max(0.f, 1 - d * d));
  float light = 0.55f + 0.45f * std::clamp(-0.45f * u + 0.55f * v + 0.7f * nz, 0.f, 1.f);
  // A highlight centred on (-0.35, 0.4) that fades to nothing at a distance of 1 / 2.6, about
  // 0.38.
  float shine = std::pow(std::clamp(1 - std::hypot(u + 0.35f, v - 0.4f) * 2.6f, 0.f, 1.f), 2.f);
  float rim = d > 0.86f ? 0.78f : 1.f;
  float g = std::min(1.f, light * rim + shine * 0.6f);
  return {g, g, g, 1};
}

Rgba Ring(float u, float v, float inner, float outer) {
  float d = std::sqrt(u * u + v * v);
  return d >= inner && d <= outer ? Rgba{1, 1, 1, 1} : Rgba{};
}

// Counts the edges crossed by a ray from the point to the right; an odd number means inside. j
// starts at the last corner, which closes the outline. The first test skips level edges and so
// also keeps the division from meeting zero. For the triangle (-1,-1), (1,-1), (0,1) and the point
// (0,0) the sloping edges are crossed at x = -0.5 and 0.5; only the second lies to the right, so
// the point is inside.
bool InPolygon(float x, float y, const std::vector<std::pair<float, float>>& p) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    if (((p[i].second > y) != (p[j].second > y)) &&
        (x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first))
      in = !in;
  }
  return in;
}

}  // namespace

// The atlas must go before its renderer, since SDL_DestroyRenderer frees that renderer's textures
// itself.
SpriteAtlas::~SpriteAtlas() {
  if (texture_) SDL_DestroyTexture(texture_);
}

// Null for an unknown name. The pointer leads into regions_, so it does not outlast another Build.
const SpriteRegion* SpriteAtlas::Find(const std::string& name) const {
  auto it = regions_.find(name);
  return it == regions_.end() ? nullptr : &it->second;
}

// A cell to paint: placed first, painted afterwards, side by side on every core (each owns its pixels).
struct SpriteAtlas::Cell {
  int x0, y0, size;
  std::function<Rgba(float, float)> f;
};

// Every sprite's place in the atlas and how it is painted.
void SpriteAtlas::Lay(Layout& layout, std::vector<Cell>& jobs) {
  auto& regions_ = layout.regions;
  auto& white_ = layout.white;
  auto& corner_ = layout.corner;
  int cursorX = 0, cursorY = 0, rowH = 0;
  auto cell = [&](const std::string& name, int size, const std::function<Rgba(float, float)>& f) {
    // Each cell takes a pixel of empty border on every side, hence size + 2. The white cell and
    // seven cells of 128 bring the cursor to 10 + 7 * 130 = 920; the next would end at 1050, so it
    // starts a new row 130 pixels lower.
    if (cursorX + size + 2 > kAtlasSize) {
      cursorX = 0;
      cursorY += rowH + 2;
      rowH = 0;
    }
    int x0 = cursorX + 1, y0 = cursorY + 1;
    jobs.push_back(Cell{x0, y0, size, f});
    float s = static_cast<float>(kAtlasSize);
    // The region runs between the centres of the outermost texels, so that linear filtering does
    // not mix the empty border into a sprite's edge. A cell of 128 at x0 = 11 gets u from 11.5 /
    // 1024 to 138.5 / 1024.
    SpriteRegion r{(x0 + 0.5f) / s, (y0 + 0.5f) / s, (x0 + size - 0.5f) / s, (y0 + size - 0.5f) / s};
    regions_[name] = r;
    cursorX += size + 2;
    rowH = std::max(rowH, size);
    return std::pair<int, int>{x0, y0};
  };

  // A solid texel block for plain rectangles and gradients.
  auto w = cell("white", 8, [](float, float) { return Rgba{1, 1, 1, 1}; });
  float s = static_cast<float>(kAtlasSize);
  // All four coordinates name one point in the middle of the block, so a rectangle of any size
  // samples nothing but white.
  white_ = {(w.first + 4) / s, (w.second + 4) / s, (w.first + 4) / s, (w.second + 4) / s};
  // Radius 1 instead of the disc's 0.96: the quarters have to reach the cell's edges to meet the
  // straight sides of a rounded rectangle.
  cell("corner", 128, [](float u, float v) { return std::hypot(u, v) <= 1.f ? Rgba{1, 1, 1, 1} : Rgba{}; });
  corner_ = regions_["corner"];
  cell("disc", 128, [](float u, float v) { return std::hypot(u, v) <= 0.96f ? Rgba{1, 1, 1, 1} : Rgba{}; });
  cell("ball", 128, Sphere);
  cell("ring", 128, [](float u, float v) { return Ring(u, v, 0.74f, 0.96f); });
  cell("ring_track", 128, [](float u, float v) { return Ring(u, v, 0.74f, 0.96f); });
  cell("tap_ring", 128, [](float u, float v) {
    float d = std::hypot(u, v);
    if (d > 0.96f) return Rgba{};
    if (d > 0.84f) return Rgba{1, 1, 1, 1};
    return Rgba{1, 1, 1, 0.12f + 0.2f * d};
  });
  cell("glow", 128, [](float u, float v) {
    float d = std::hypot(u, v);
    float a = std::pow(std::clamp(1 - d, 0.f, 1.f), 1.8f);
    return Rgba{1, 1, 1, a};
  });
  // The marks of special balls, drawn untinted over the ball.
  cell("mark_vip", 128, [](float u, float v) {
    float d = std::hypot(u, v);
    Rgba gold{1.0f, 0.80f, 0.2f, 1};
    if (d <= 0.98f && d >= 0.78f) return Mix(gold, Rgba{1, 0.95f, 0.6f, 1}, std::clamp(v * 0.5f + 0.5f, 0.f, 1.f));
    // A five-pointed star in the middle.
    float ang = std::atan2(v, u) - 3.14159265f / 2;
    // The cosine peaks five times in a turn, moving the star's radius between 0.10 and 0.42.
    // Taking a quarter turn off the angle puts one point straight up.
    float k = std::cos(5 * ang);
    float rr = 0.26f + 0.16f * k;
    return d < rr ? Rgba{1, 0.95f, 0.55f, 1} : Rgba{};
  });
  cell("mark_gem", 128, [](float u, float v) {
    std::vector<std::pair<float, float>> diamond{{0, 0.5f}, {0.42f, 0.12f}, {0, -0.55f}, {-0.42f, 0.12f}};
    if (InPolygon(u, v, diamond)) {
      float shade = v > 0.12f ? 1.f : 0.75f + 0.25f * (u > 0 ? 1.f : 0.f);
      return Rgba{0.55f * shade, 0.95f * shade, 1.0f * shade, 1};
    }
    float d = std::hypot(u, v);
    return d <= 0.98f && d >= 0.84f ? Rgba{0.45f, 0.92f, 1, 1} : Rgba{};
  });
  cell("mark_promotion", 128, [](float u, float v) {
    std::vector<std::pair<float, float>> arrow{{0, 0.55f}, {0.42f, 0.05f}, {0.16f, 0.05f}, {0.16f, -0.5f},
                                               {-0.16f, -0.5f}, {-0.16f, 0.05f}, {-0.42f, 0.05f}};
    if (InPolygon(u, v, arrow)) return Rgba{1, 1, 1, 1};
    float d = std::hypot(u, v);
    return d <= 0.98f && d >= 0.84f ? Rgba{0.7f, 1, 0.6f, 1} : Rgba{};
  });
  cell("gem", 128, [](float u, float v) {
    std::vector<std::pair<float, float>> gem{{-0.55f, 0.35f}, {-0.3f, 0.72f}, {0.3f, 0.72f}, {0.55f, 0.35f}, {0, -0.8f}};
    if (!InPolygon(u, v, gem)) return Rgba{};
    Rgba base{0.30f, 0.85f, 1.0f, 1};
    if (v > 0.35f) base = {0.65f, 0.97f, 1.0f, 1};
    else if (u < -0.12f) base = {0.22f, 0.68f, 0.95f, 1};
    else if (u > 0.12f) base = {0.18f, 0.55f, 0.88f, 1};
    return base;
  });
  cell("coin", 128, [](float u, float v) {
    float d = std::hypot(u, v);
    if (d > 0.96f) return Rgba{};
    Rgba outer{0.93f, 0.66f, 0.12f, 1}, inner{1.0f, 0.82f, 0.3f, 1};
    if (d > 0.8f) return outer;
    return Mix(inner, Rgba{1, 0.92f, 0.55f, 1}, std::clamp(v * 0.5f + 0.3f, 0.f, 1.f));
  });
  cell("ball_cash", 128, [](float u, float v) {
    Rgba g = Sphere(u, v);
    // Points outside the sphere go back untouched, because the tinted colour below has alpha 1 and
    // would fill the cell's corners.
    if (g.a == 0) return g;
    return Rgba{0.25f * g.r, 0.85f * g.g, 0.42f * g.b, 1};
  });
  // Splatters: blobs of overlapping circles, each shape seeded differently.
  for (int k = 0; k < 4; ++k) {
    // Fixed seeds give the same four shapes on every start. The generator relies on unsigned
    // arithmetic wrapping at 32 bits.
    uint32_t seed = 1234567u + 7919u * k;
    auto rnd = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.f;
    };
    struct Blob {
      float x, y, r;
    };
    std::vector<Blob> blobs{{0, 0, 0.45f}};
    for (int i = 0; i < 9; ++i) {
      // A blob's centre lies 0.3 to 0.75 from the middle and its radius is 0.08 to 0.24, so the
      // farthest reach is 0.99 and no blob is cut off by the cell.
      float a = rnd() * 6.2831853f, d = 0.3f + rnd() * 0.45f;
      blobs.push_back({std::cos(a) * d, std::sin(a) * d, 0.08f + rnd() * 0.16f});
    }
    // The blobs are captured by value: the function is stored in jobs and runs after this loop's
    // variables are gone.
    cell("splatter" + std::to_string(k), 128, [blobs](float u, float v) {
      for (auto& b : blobs)
        if (std::hypot(u - b.x, v - b.y) <= b.r) return Rgba{1, 1, 1, 1};
      return Rgba{};
    });
  }
  cell("circle", 128, [](float u, float v) {
    float d = std::hypot(u, v);
    if (d > 0.97f) return Rgba{};
    float g = d > 0.84f ? 1.0f : 0.78f + 0.18f * std::clamp(v * 0.5f + 0.5f, 0.f, 1.f);
    return Rgba{g, g, g, 1};
  });
  cell("wedge_right", 128, [](float u, float v) {
    std::vector<std::pair<float, float>> t{{-1, -1}, {1, 0}, {-1, 1}};
    return InPolygon(u, v, t) ? Rgba{1, 1, 1, 1} : Rgba{};
  });
  cell("wedge_left", 128, [](float u, float v) {
    std::vector<std::pair<float, float>> t{{1, -1}, {1, 1}, {-1, 0}};
    return InPolygon(u, v, t) ? Rgba{1, 1, 1, 1} : Rgba{};
  });
  // A geyser's plume: streaks that thin out upwards.
  cell("geyser", 128, [](float u, float v) {
    // up goes from 0 at the bottom to 1 at the top, where the plume keeps 15% of its strength.
    // Sideways it fades to nothing shortly before the cell's edge.
    float up = (v + 1) * 0.5f;
    float streak = 0.5f + 0.5f * std::sin(u * 19.f + std::sin(v * 7.f) * 1.5f);
    float edge = std::clamp(1 - std::fabs(u) * 1.05f, 0.f, 1.f);
    float a = edge * (1 - up * 0.85f) * (0.35f + 0.65f * streak * streak);
    return Rgba{1, 1, 1, std::clamp(a, 0.f, 1.f)};
  });
  cell("triangle", 128, [](float u, float v) {
    std::vector<std::pair<float, float>> t{{-1, -1}, {1, -1}, {0, 1}};
    return InPolygon(u, v, t) ? Rgba{1, 1, 1, 1} : Rgba{};
  });
  // The 22 cells of 128 and the white one fill four rows, so this is 390 + 128 + 2 = 520.
  layout.height = std::min(kAtlasSize, cursorY + rowH + 2);
}

namespace {
// The "$" of the coin and the cash ball, printed over the painted sprites.
void StampDollars(std::vector<uint32_t>& px, const std::map<std::string, SpriteRegion>& regions,
                  const std::string& boldFontPath) {
  // With no font path, no font library or no font that opens, the two sprites simply stay without
  // their sign.
  const FontLibrary& ttf = Fonts();
  if (boldFontPath.empty() || !ttf.Loaded()) return;
  // The surface wraps px without copying it, so the blits below write straight into the atlas
  // pixels.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kAtlasSize, kAtlasSize, 32, kAtlasSize * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) return;
  // Held until the font is closed, as this may run on PaintAhead's thread while a TextCache uses
  // fonts on another.
  std::lock_guard lock(TtfMutex());
  if (TTF_Font* font = ttf.OpenFont(boldFontPath.c_str(), 84)) {
    auto stamp = [&](const char* name, SDL_Color c) {
      auto r = regions.find(name);
      if (r == regions.end()) return;
      SDL_Surface* g = ttf.RenderUTF8_Blended(font, "$", c);
      if (!g) return;
      int cx = static_cast<int>((r->second.u0 + r->second.u1) * 0.5f * kAtlasSize),
          cy = static_cast<int>((r->second.v0 + r->second.v1) * 0.5f * kAtlasSize);
      SDL_Rect dst{cx - g->w / 2, cy - g->h / 2, g->w, g->h};
      SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(g, nullptr, surface, &dst);
      SDL_FreeSurface(g);
    };
    stamp("coin", SDL_Color{150, 90, 0, 255});
    stamp("ball_cash", SDL_Color{255, 255, 255, 255});
    ttf.CloseFont(font);
  }
  SDL_FreeSurface(surface);
}
}  // namespace

std::vector<uint32_t> SpriteAtlas::Paint(const std::string& keepDir, const std::string& boldFontPath) {
  std::vector<uint32_t> px(kAtlasSize * kAtlasSize, 0);
  std::vector<Cell> jobs;
  Layout layout;
  Lay(layout, jobs);
  const std::string kept = MadeOncePath(keepDir, "sprites", HALVANE_BUILD_STAMP);
  if (!ReadMadeOnce(kept, px, px.size())) {
    Painter p(px);
    // hardware_concurrency may return 0, which the clamp turns into one thread. Thread t takes
    // every threads-th job: with 8 threads the first paints jobs 0, 8 and 16.
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
      workers.emplace_back([&, t] {
        for (size_t j = t; j < jobs.size(); j += threads) p.Paint(jobs[j].x0, jobs[j].y0, jobs[j].size, jobs[j].f);
      });
    // The workers use p, px and jobs by reference, so all must have ended before the pixels are
    // read or these locals go away.
    for (auto& w : workers) w.join();
    // Kept before the signs are stamped, so the kept pixels do not depend on the font and each
    // start stamps with the one it has.
    WriteMadeOnce(kept, px);
  }
  StampDollars(px, layout.regions, boldFontPath);
  return px;
}

// The strings are copied into the task, which may outlive the caller's. A future from std::async
// waits in its destructor, so dropping it unread still waits for the painting.
std::future<std::vector<uint32_t>> SpriteAtlas::PaintAhead(const std::string& keepDir, const std::string& boldFontPath) {
  return std::async(std::launch::async, [keepDir, boldFontPath] { return Paint(keepDir, boldFontPath); });
}

bool SpriteAtlas::Build(SDL_Renderer* renderer, const std::string& boldFontPath, const std::string& keepDir,
                        std::future<std::vector<uint32_t>>* painting) {
  std::vector<Cell> jobs;
  Layout layout;
  Lay(layout, jobs);
  regions_ = std::move(layout.regions);
  white_ = layout.white;
  corner_ = layout.corner;
  // get() empties the future, so it serves one Build; without a valid one the painting happens
  // here and the caller waits for it.
  std::vector<uint32_t> px = painting && painting->valid() ? painting->get() : Paint(keepDir, boldFontPath);
  if (px.size() != static_cast<size_t>(kAtlasSize) * kAtlasSize) return false;
  // The texture has the pixels' own format where the renderer takes it (as a copy of a surface of them
  // would), and only the rows the sprites fill are uploaded before the first frame: the empty rows below,
  // which nothing samples, follow after it (FillRest).
  SDL_RendererInfo info{};
  bool direct = false;
  if (SDL_GetRendererInfo(renderer, &info) == 0)
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) direct |= info.texture_formats[i] == SDL_PIXELFORMAT_ABGR8888;
  if (direct) {
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kAtlasSize, kAtlasSize);
    const SDL_Rect filled{0, 0, kAtlasSize, layout.height};
    // A failed upload drops the texture, so that Build returns false below instead of leaving an
    // atlas with undefined content.
    if (texture_ && SDL_UpdateTexture(texture_, &filled, px.data(), kAtlasSize * 4) != 0) {
      SDL_DestroyTexture(texture_);
      texture_ = nullptr;
    }
    restFrom_ = layout.height;
  } else {
    // This way copies all the rows at once, so restFrom_ is not set and FillRest has only the
    // pixels to free.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kAtlasSize, kAtlasSize, 32, kAtlasSize * 4,
                                                              SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return false;
    texture_ = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
  }
  if (!texture_) return false;
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  // These names have no cell of their own: they share the plain ball's texels, and the marks tell
  // them apart.
  regions_["ball_vip"] = regions_["ball"];
  regions_["ball_gem"] = regions_["ball"];
  regions_["ball_promotion"] = regions_["ball"];
  // Given back after the first frame too: unmapping four megabytes costs the first frame a millisecond.
  painted_ = std::move(px);
  return true;
}

void SpriteAtlas::FillRest() {
  // After a direct upload of 520 rows this sends rows 520 to 1023. A second call does nothing,
  // since restFrom_ is then -1 and the pixels are gone.
  if (texture_ && restFrom_ >= 0 && restFrom_ < kAtlasSize && painted_.size() == static_cast<size_t>(kAtlasSize) * kAtlasSize) {
    const SDL_Rect rest{0, restFrom_, kAtlasSize, kAtlasSize - restFrom_};
    SDL_UpdateTexture(texture_, &rest, painted_.data() + static_cast<size_t>(restFrom_) * kAtlasSize, kAtlasSize * 4);
  }
  restFrom_ = -1;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint32_t>().swap(painted_);
}

}  // namespace halvane::sdl
