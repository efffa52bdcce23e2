// The seven looks: a background colour and one colour per ball type each.
#include <cstdint>

#include "progression/themes/themes.h"

namespace halvane {
namespace {

ThemePalette Palette(const uint32_t (&hex)[kThemeBallColors]) {
  ThemePalette p{};
  for (int i = 0; i < kThemeBallColors; ++i) p[i] = Rgb(hex[i]);
  return p;
}

}  // namespace

void LoadThemePalettes(Themes& t) {
  // 0 MAIN: the standard look of the playfield.
  t.BG0 = Rgb(0x1B2233);
  t.ballColor0 = Palette({0xF94144, 0xF3722C, 0xF8961E, 0xF9C74F, 0x90BE6D, 0x43AA8B, 0x4D908E, 0x577590,
                          0x277DA1, 0x9B5DE5, 0xF15BB5, 0xFFFFFF});
  // 1 SWEETIE: candy pastels on pink.
  t.BG1 = Rgb(0xFCE4EC);
  t.ballColor1 = Palette({0xFF8FAB, 0xFFB3C6, 0xFB6F92, 0xC77DFF, 0xA0C4FF, 0x9BF6FF, 0xCAFFBF, 0xFDFFB6,
                          0xFFD6A5, 0xFFADAD, 0xBDB2FF, 0xE0AAFF});
  // 2 MAIN DARK: the standard colours, deeper, on near-black.
  t.BG2 = Rgb(0x0B0D12);
  t.ballColor2 = Palette({0xC1121F, 0xD9480F, 0xE67700, 0xE0B000, 0x5C940D, 0x2B8A3E, 0x087F5B, 0x1864AB,
                          0x1C3D8C, 0x5F3DC4, 0xA61E4D, 0xCED4DA});
  // 3 GRAY SCALE: light to dark greys.
  t.BG3 = Rgb(0x2B2B2B);
  t.ballColor3 = Palette({0xF8F9FA, 0xE9ECEF, 0xDEE2E6, 0xCED4DA, 0xADB5BD, 0x9AA1A8, 0x868E96, 0x737B82,
                          0x606870, 0x4E555C, 0x3E444A, 0xFFFFFF});
  // 4 DARK NEON: glowing colours on black.
  t.BG4 = Rgb(0x050505);
  t.ballColor4 = Palette({0xFF073A, 0xFF6EC7, 0xFE53BB, 0xF5D300, 0x08F7FE, 0x09FBD3, 0x39FF14, 0x7DF9FF,
                          0xBC13FE, 0xFF9933, 0x00FFEF, 0xFFFFFF});
  // 5 PEAR: greens and yellows on soft green.
  t.BG5 = Rgb(0xD8E9A8);
  t.ballColor5 = Palette({0x4E9F3D, 0x1E5128, 0x8FB339, 0xB7CE63, 0xC7E8A3, 0xF2E394, 0xE3B23C, 0xA47E3B,
                          0x6B4F2A, 0x3A5A40, 0x588157, 0xA3B18A});
  // 6 DONUTS: icing colours on cream.
  t.BG6 = Rgb(0xFFF1DC);
  t.ballColor6 = Palette({0xF48FB1, 0x8D6E63, 0xFFCC80, 0xCE93D8, 0x80DEEA, 0xA5D6A7, 0xFFF59D, 0xEF9A9A,
                          0x5D4037, 0x90CAF9, 0xFFAB91, 0xFFFFFF});

  for (int i = 0; i < kThemeBallColors; ++i) {
    t.donutSprite[i] = "donut";
    t.donutVIPSprite[i] = "donut_vip";
    t.donutPromotionSprite[i] = "donut_promotion";
  }
}

}  // namespace halvane
