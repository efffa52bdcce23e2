/*
 * Renders strings with SDL_ttf and keeps them as textures under a key made of everything that
 * changes their look. Prepare stops at a CPU surface; Get looks among the textures, then takes a
 * prepared surface, then renders, and marks the entry with the current frame. Both build their key
 * through KeyFor, which is how a prepared text is found again. EndFrame advances the frame count
 * that decides which textures have gone unused. The mutex covers the font work alone, not the
 * maps.
 */
#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <filesystem>

#include "platform/sdl/font_library.h"

namespace halvane::sdl {

FontFiles FontFiles::Find() {
  namespace fs = std::filesystem;
  // The first path that exists wins, so the order is the preference. When none exists the result
  // is empty, and Font then gives null for that style.
  auto first = [](std::initializer_list<const char*> paths) -> std::string {
    for (const char* p : paths)
      if (fs::exists(p)) return p;
    return {};
  };
  FontFiles f;
  f.regular = first({"/usr/share/fonts/opentype/inter/Inter-Medium.otf", "/usr/share/fonts/opentype/inter/Inter-Regular.otf",
                     "/usr/share/fonts/truetype/inter/Inter-Regular.ttf"});
  f.bold = first({"/usr/share/fonts/opentype/inter/Inter-ExtraBold.otf", "/usr/share/fonts/opentype/inter/Inter-Bold.otf",
                  "/usr/share/fonts/truetype/inter/Inter-Bold.ttf"});
  f.icons = first({"/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"});
  if (f.bold.empty()) f.bold = f.regular;
  return f;
}

std::mutex& TtfMutex() {
  static std::mutex m;
  return m;
}

// Must run while the renderer still exists, because destroying the renderer frees its textures as
// well.
TextCache::~TextCache() {
  for (auto& [k, img] : images_)
    if (img.texture) SDL_DestroyTexture(img.texture);
  for (auto& [k, p] : prepared_) SDL_FreeSurface(p.surface);
  std::lock_guard lock(TtfMutex());
  for (auto& [k, f] : fonts_)
    if (f) Fonts().CloseFont(f);
}

// The caller holds TtfMutex, as Render does. A font that fails to open is stored as null too, so
// it is not tried again for each text.
TTF_Font* TextCache::Font(FontStyle style, int pixelSize) {
  auto key = std::make_pair(static_cast<int>(style), pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const std::string& path = style == FontStyle::Icons ? files_.icons : style == FontStyle::Bold ? files_.bold : files_.regular;
  const FontLibrary& ttf = Fonts();
  TTF_Font* f = path.empty() || !ttf.Loaded() ? nullptr : ttf.OpenFont(path.c_str(), pixelSize);
  if (f) ttf.SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
  return f;
}

bool TextCache::KeyFor(FontStyle style, int& pixelSize, const std::string& text, int wrapWidth, TextAlign align,
                       int& outline, SDL_Color color, Key& key) {
  if (text.empty() || pixelSize < 2) return false;
  // The limits are written back through the references, so what is rendered matches the key:
  // requests for sizes 500 and 1000 both become 400 and share one entry.
  pixelSize = std::min(pixelSize, 400);
  outline = std::clamp(outline, 0, 64);
  // Red is widened before the shift, since a value of 128 or more moved up 24 bits does not fit a
  // signed int.
  uint32_t packed = (static_cast<uint32_t>(color.r) << 24) | (color.g << 16) | (color.b << 8) | color.a;
  key = std::make_tuple(static_cast<int>(style), pixelSize, wrapWidth, static_cast<int>(align), outline, packed, text);
  return true;
}

SDL_Surface* TextCache::Render(FontStyle style, int pixelSize, const std::string& text, int wrapWidth, TextAlign align,
                               int outline, SDL_Color color) {
  SDL_Surface* s = nullptr;
  {
    std::lock_guard lock(TtfMutex());
    TTF_Font* font = Font(style, pixelSize);
    if (!font) return nullptr;
    const FontLibrary& ttf = Fonts();
    SDL_Color white{255, 255, 255, 255};
    // The font object is shared by all texts of its style and size, so the outline is set for this
    // one and put back to 0 afterwards.
    ttf.SetFontOutline(font, outline);
    if (wrapWidth > 0) {
      ttf.SetFontWrappedAlign(font, align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                    : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_LEFT);
      s = ttf.RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth));
    } else {
      s = ttf.RenderUTF8_Blended(font, text.c_str(), white);
    }
    ttf.SetFontOutline(font, 0);
  }
  if (!s) return nullptr;
  const bool white = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
  // Coloured once here, so that each frame copies it as it is: a tinted copy is several times slower.
  if (!white && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return nullptr;
    s = argb;
  }
  if (!white && SDL_LockSurface(s) == 0) {
    for (int y = 0; y < s->h; ++y) {
      // Rows are stepped by pitch, which may be larger than the width times four.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        uint32_t p = row[x];
        // Each channel is scaled by the colour's and rounded down: an edge pixel of alpha 100
        // under a colour alpha of 128 becomes 100 * 128 / 255 = 50.
        uint32_t a = (p >> 24) * color.a / 255, r = ((p >> 16) & 0xFF) * color.r / 255,
                 g = ((p >> 8) & 0xFF) * color.g / 255, b = (p & 0xFF) * color.b / 255;
        row[x] = (a << 24) | (r << 16) | (g << 8) | b;
      }
    }
    SDL_UnlockSurface(s);
  }
  return s;
}

const TextImage* TextCache::Prepare(FontStyle style, int pixelSize, const std::string& text, int wrapWidth,
                                    TextAlign align, int outline, SDL_Color color) {
  Key key;
  if (!KeyFor(style, pixelSize, text, wrapWidth, align, outline, color, key)) return nullptr;
  // Answering from images_ does not touch lastUsed, so preparing a text again does not keep its
  // texture alive.
  if (auto it = images_.find(key); it != images_.end()) return &it->second;
  if (auto it = prepared_.find(key); it != prepared_.end()) return &it->second.size;
  SDL_Surface* s = Render(style, pixelSize, text, wrapWidth, align, outline, color);
  if (!s) return nullptr;
  Prepared& p = prepared_[key];
  p.surface = s;
  p.size.w = s->w;
  p.size.h = s->h;
  return &p.size;
}

const TextImage* TextCache::Get(FontStyle style, int pixelSize, const std::string& text, int wrapWidth, TextAlign align,
                                int outline, SDL_Color color) {
  Key key;
  if (!KeyFor(style, pixelSize, text, wrapWidth, align, outline, color, key)) return nullptr;
  auto it = images_.find(key);
  if (it != images_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  SDL_Surface* s = nullptr;
  if (auto ready = prepared_.find(key); ready != prepared_.end()) {
    // The surface changes owner here: its entry is erased so that EndFrame cannot free it as well,
    // and it is freed below once the texture is made.
    s = ready->second.surface;
    prepared_.erase(ready);
    ++takenPrepared_;
  } else {
    s = Render(style, pixelSize, text, wrapWidth, align, outline, color);
    if (!s) return nullptr;
    ++renderedWhenDrawn_;
  }
  TextImage img;
  img.texture = SDL_CreateTextureFromSurface(renderer_, s);
  img.w = s->w;
  img.h = s->h;
  img.lastUsed = frame_;
  SDL_FreeSurface(s);
  if (!img.texture) return nullptr;
  SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(img.texture, SDL_ScaleModeLinear);
  // Map entries do not move when others are added, so the pointer holds until EndFrame drops the
  // entry.
  return &(images_[key] = img);
}

void TextCache::EndFrame() {
  ++frame_;
  // What was prepared for the first frame and not drawn in it is not kept: it may never be asked for.
  for (auto& [k, p] : prepared_) SDL_FreeSurface(p.surface);
  prepared_.clear();
  // Old textures are looked for on every 30th frame only. One last drawn at frame 5 is 85 frames
  // old at frame 90 and stays; at 120 it is 115 old and goes.
  if (frame_ % 30 != 0) return;
  for (auto it = images_.begin(); it != images_.end();) {
    if (frame_ - it->second.lastUsed > 90) {
      SDL_DestroyTexture(it->second.texture);
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace halvane::sdl
