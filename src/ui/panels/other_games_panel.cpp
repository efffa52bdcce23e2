// Our other games, inside settings: each tile opens the game's store page.
#include "ui/panels/other_games_panel.h"

#include <functional>

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Lays out three tiles from a local table that pairs text keys, an icon, a colour and a link
// method. A press runs that method, which reports a click to analytics and then opens a store
// address taken from the platform settings. The buttons are kept in gameButton in table order, and
// openBool records the last Open or Close.
void OtherGamesPanel::Build() {
  Node& card = ui.BuildModal("otherGamesCard", {920, 1100}, ui.Term("ui.otherGames"), [this] { Close(); });
  root = card.parent;
  struct Tile {
    const char* key;  // ui.game.<key> and ui.game.<key>Text
    uint32_t glyph;
    Color color;
    std::function<void()> link;
  };
  Tile tiles[] = {{"quobble", style::icon::kBubbles, style::kSpeed, [this] { QuobbleLink(); }},
                  {"dunmere", style::icon::kLayers, style::kUnlock, [this] { DunmereLink(); }},
                  {"korvex", style::icon::kBolt, style::kPrestige, [this] { KorvexLink(); }}};
  float y = -290;
  // Tiles are 240 high and the step is 270, which leaves a gap of 30: they sit at -290, -560 and
  // -830. The bound of 3 must match both the table and the size of gameButton.
  for (int i = 0; i < 3; ++i, y -= 270) {
    const Tile& t = tiles[i];
    std::string n = std::to_string(i);
    Node& b = w.Button("otherGamesButton" + n, &card, {0, y}, {820, 240}, style::kRow, Rgb(0x222648), 32, t.link,
                       {0, 0.5f});
    b.outlineColor = t.color;
    b.outlineWidth = 3;
    Node& art = w.Panel("otherGamesArt" + n, &b, {-300, 0}, {170, 170}, t.color, 36);
    // Keeps the coloured square from catching presses meant for the button beneath it.
    art.raycast = false;
    w.Icon("otherGamesIcon" + n, &art, {0, 0}, t.glyph, 110, style::kText);
    std::string key = std::string("ui.game.") + t.key;
    w.Label("otherGamesName" + n, &b, {90, 50}, {560, 70}, ui.Term(key), 46, style::kText, TextAlign::Left,
            FontStyle::Bold);
    w.Label("otherGamesText" + n, &b, {90, -35}, {560, 110}, ui.Term(key + "Text"), 30, style::kMuted,
            TextAlign::Left);
    gameButton[i] = &b;
  }
}

void OtherGamesPanel::Open() {
  Show(true);
  openBool = true;
  game.sounds.Sound0();
}

void OtherGamesPanel::Close() {
  Show(false);
  openBool = false;
}

void OtherGamesPanel::QuobbleLink() {
  game.gameAnalytic.QuobbleLink();
  game.OpenUrl(game.platform.settings.quobbleStoreUrl);
}

void OtherGamesPanel::DunmereLink() {
  game.gameAnalytic.DunmereLink();
  game.OpenUrl(game.platform.settings.dunmereStoreUrl);
}

// Reported as the Dunmere link, as the analytics have always counted it.
void OtherGamesPanel::KorvexLink() {
  game.gameAnalytic.DunmereLink();
  game.OpenUrl(game.platform.settings.korvexStoreUrl);
}

}  // namespace halvane
