/*
 * Loads SDL2_image at the first call of Image() and remembers whether that worked.
 */
#include "platform/sdl/image_library.h"

#include <atomic>

#include "platform/late_library.h"

namespace halvane::sdl {

namespace {
std::atomic<bool> opened{false};
}

bool ImageLibrary::Load(const char* soname) {
  return OpenLateLibrary(soname, "no PNG can be written",
                         {HALVANE_LATE(Init, IMG_Init), HALVANE_LATE(Quit, IMG_Quit), HALVANE_LATE(SavePNG, IMG_SavePNG)},
                         &error);
}

const ImageLibrary& Image() {
  const ImageLibrary& lib = OpenedOnce<ImageLibrary>();
  opened = lib.Loaded();
  return lib;
}

void QuitImageIfOpened() {
  // The flag is tested first, as calling Image() could otherwise open the library just to quit it.
  if (opened) Image().Quit();
}

}  // namespace halvane::sdl
