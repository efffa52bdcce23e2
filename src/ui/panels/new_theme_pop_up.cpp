// The announcement of a newly unlocked theme: its name, for six seconds or until closed.
#include "ui/panels/new_theme_pop_up.h"

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {
constexpr uint32_t kArrowDownGlyph = 0xE5DB;
}  // namespace

void NewThemePopUp::Build() {
  Node& card = w.Panel("newThemePopUp", &game.scene.Overlay(), {0, -420}, {860, 300}, style::kPanel, 40,
                       style::kPanelBottom, {0, 0.5f});
  card.outlineColor = style::kPrestige;
  card.outlineWidth = 5;
  card.shown = false;
  root = &card;
  w.Icon("newThemePopUpIcon", &card, {-330, 30}, style::icon::kPalette, 96, style::kPrestige);
  w.Label("newThemePopUpTitle", &card, {40, 70}, {600, 60}, ui.Term("ui.newThemeUnlocked"), 40, style::kMuted,
          TextAlign::Left, FontStyle::Bold);
  newThemePopUpNameText = &w.Label("newThemePopUpNameText", &card, {40, 0}, {600, 80}, "", 60, style::kText,
                                   TextAlign::Left, FontStyle::Bold);
  w.TextButton("newThemePopUpClose", &card, {0, -92}, {300, 84}, Rgb(0x3B4272), Rgb(0x2C3260), ui.Term("ui.ok"), 38,
               [this] { Close(); });
  // Over the boost button: the themes are chosen from the boost panel.
  if (Node* boost = ui.bottomBar.buttons[3]) {
    Node& arrow = w.Icon("tutorialArrow1", boost, {0, 150}, kArrowDownGlyph, 110, style::kPrestige);
    arrow.raycast = false;
    arrow.shown = false;
    tutorialArrow1 = &arrow;
  }
}

void NewThemePopUp::Close() { game.themes.NewThemePopUpClose(); }

}  // namespace halvane
