#pragma once
// SDL2_ttf and the FreeType and HarfBuzz under it, opened by the first thread that renders text rather than
// by the loader before main: in the window game that is the game's own thread, while the renderer starts.
#include <SDL2/SDL_ttf.h>

#include <string>

namespace halvane::sdl {

struct FontLibrary {
  decltype(&TTF_Init) Init = nullptr;
  decltype(&TTF_Quit) Quit = nullptr;
  decltype(&TTF_WasInit) WasInit = nullptr;
  decltype(&TTF_OpenFont) OpenFont = nullptr;
  decltype(&TTF_CloseFont) CloseFont = nullptr;
  decltype(&TTF_SetFontHinting) SetFontHinting = nullptr;
  decltype(&TTF_SetFontOutline) SetFontOutline = nullptr;
  decltype(&TTF_SetFontWrappedAlign) SetFontWrappedAlign = nullptr;
  decltype(&TTF_RenderUTF8_Blended) RenderUTF8_Blended = nullptr;
  decltype(&TTF_RenderUTF8_Blended_Wrapped) RenderUTF8_Blended_Wrapped = nullptr;

  static constexpr const char* kSoname = "libSDL2_ttf-2.0.so.0";
  static constexpr const char* kWithout = "no text can be shown";
  // Opens the library and starts it; false (logged once) when either cannot be done.
  bool Load(const char* soname = kSoname);
  bool Loaded() const { return OpenFont != nullptr; }
  std::string error;  // why it is not loaded
};

// The process's SDL2_ttf, opened and started at the first call from any thread; not Loaded() when the
// machine has none.
const FontLibrary& Fonts();
// The one line a program that cannot go on without text says, or empty when the fonts' library is there.
std::string FontsMissing();
// Ends SDL2_ttf if it was ever opened, and starts it again for a later run in the same process; neither
// opens it.
void QuitFontsIfOpened();
void RestartFontsIfOpened();

}  // namespace halvane::sdl
