/*
 * Loads SDL2_ttf at run time into a table of function pointers and starts it, once per process
 * through Fonts(). Quitting and restarting go by the opened flag, so neither loads the library.
 */
#include "platform/sdl/font_library.h"

#include <atomic>

#include "platform/late_library.h"

namespace halvane::sdl {

namespace {
std::atomic<bool> opened{false};
}

bool FontLibrary::Load(const char* soname) {
  if (!OpenLateLibrary(
          soname, kWithout,
          {HALVANE_LATE(Init, TTF_Init), HALVANE_LATE(Quit, TTF_Quit), HALVANE_LATE(WasInit, TTF_WasInit),
           HALVANE_LATE(OpenFont, TTF_OpenFont), HALVANE_LATE(CloseFont, TTF_CloseFont),
           HALVANE_LATE(SetFontHinting, TTF_SetFontHinting), HALVANE_LATE(SetFontOutline, TTF_SetFontOutline),
           HALVANE_LATE(SetFontWrappedAlign, TTF_SetFontWrappedAlign),
           HALVANE_LATE(RenderUTF8_Blended, TTF_RenderUTF8_Blended),
           HALVANE_LATE(RenderUTF8_Blended_Wrapped, TTF_RenderUTF8_Blended_Wrapped)},
          &error))
    return false;
  // TTF_Init returns 0 on success and -1 on failure, with the reason in SDL_GetError.
  if (Init() == 0) return true;
  error = std::string("it did not start: ") + SDL_GetError();
  ReportLateLibrary(soname, error, kWithout);
  // Loaded() tests this pointer alone, so clearing it marks the whole table unusable.
  OpenFont = nullptr;  // nothing may be asked of a library that did not start
  return false;
}

const FontLibrary& Fonts() {
  const FontLibrary& lib = OpenedOnce<FontLibrary>();
  opened = lib.Loaded();
  return lib;
}

std::string FontsMissing() {
  const FontLibrary& lib = Fonts();
  if (lib.Loaded()) return {};
  return LateLibraryLine(FontLibrary::kSoname, lib.error, FontLibrary::kWithout);
}

void QuitFontsIfOpened() {
  if (opened && Fonts().WasInit()) Fonts().Quit();
}

void RestartFontsIfOpened() {
  // WasInit is checked because TTF_Init counts its calls: a second start would need a second quit.
  if (opened && !Fonts().WasInit()) Fonts().Init();
}

}  // namespace halvane::sdl
