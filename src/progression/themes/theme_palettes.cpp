// The seven looks, read from the content file: a name, a background colour and one colour per ball type
// each (but the standard look, whose colours are the playfield's).
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/assets.h"
#include "progression/themes/themes.h"

namespace halvane {
namespace {

using nlohmann::json;

Color ReadHexColor(const json& j, const std::string& where) {
  std::string text = j.is_string() ? j.get<std::string>() : j.dump();
  bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
            text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!ok) throw std::runtime_error(where + ": \"" + text + "\" is not a colour like \"#1B2233\"");
  uint32_t rgb = static_cast<uint32_t>(std::stoul(text.substr(1, 6), nullptr, 16));
  float a = text.size() == 9 ? static_cast<float>(std::stoul(text.substr(7, 2), nullptr, 16)) / 255.f : 1.f;
  return Rgb(rgb, a);
}

}  // namespace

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
  std::ifstream in(path);
  if (!in) return path + ": cannot be opened";
  try {
    json root = json::parse(in);
    const json& themes = root.at("themes");
    if (!themes.is_array() || themes.size() != kThemeCount)
      return path + ": " + std::to_string(kThemeCount) + " themes expected";
    for (int n = 0; n < kThemeCount; ++n) {
      const json& theme = themes[n];
      std::string where = path + ": theme " + std::to_string(n);
      try {
        t.themeNameString[n] = theme.at("name").get<std::string>();
        *backgrounds[n] = ReadHexColor(theme.at("background"), where + " background");
        // The standard look has no palette here: its ball colours are the playfield's own.
        if (n == 0 && !theme.contains("ballColors")) continue;
        const json& colors = theme.at("ballColors");
        if (!colors.is_array() || colors.size() != kThemeBallColors)
          return where + ": " + std::to_string(kThemeBallColors) + " ball colours expected";
        for (int i = 0; i < kThemeBallColors; ++i)
          (*palettes[n])[i] = ReadHexColor(colors[i], where + " ball colour " + std::to_string(i));
      } catch (const json::exception& e) {
        return where + ": " + e.what();
      }
    }
  } catch (const std::exception& e) {
    return std::string(e.what()).starts_with(path) ? e.what() : path + ": " + e.what();
  }
  return "";
}

}  // namespace halvane
