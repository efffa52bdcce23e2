// The seven looks, read from the content file: a name, a background colour and one colour per ball type
// each (but the standard look, whose colours are the playfield's).
#include "platform/assets.h"
#include "platform/content.h"
#include "progression/themes/themes.h"

namespace halvane {

std::string DefaultThemesFile() { return AssetsDir() + "/themes.json"; }

std::string LoadThemePalettes(Themes& t, const std::string& path) {
  for (int i = 0; i < kThemeBallColors; ++i) {
    t.donutSprite[i] = "donut";
    t.donutVIPSprite[i] = "donut_vip";
    t.donutPromotionSprite[i] = "donut_promotion";
  }
  Color* backgrounds[kThemeCount] = {&t.BG0, &t.BG1, &t.BG2, &t.BG3, &t.BG4, &t.BG5, &t.BG6};
  ThemePalette* palettes[kThemeCount] = {&t.ballColor0, &t.ballColor1, &t.ballColor2, &t.ballColor3,
                                         &t.ballColor4, &t.ballColor5, &t.ballColor6};
  try {
    const ContentFile file = ContentFile::Read(path);
    const auto themes = file.Root()["themes"].Exactly(kThemeCount, "themes");
    for (int n = 0; n < kThemeCount; ++n) {
      const ContentValue& theme = themes[n];
      t.themeNameString[n] = theme["name"].String();
      *backgrounds[n] = theme["background"].Colour();
      // The standard look has no palette here: its ball colours are the playfield's own.
      if (n == 0 && !theme.Has("ballColors")) continue;
      const auto colors = theme["ballColors"].Exactly(kThemeBallColors, "ball colours");
      for (int i = 0; i < kThemeBallColors; ++i) (*palettes[n])[i] = colors[i].Colour();
    }
  } catch (const ContentError& e) {
    return e.what();
  }
  return "";
}

}  // namespace halvane
