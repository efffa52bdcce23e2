// The theme choice, over the boost panel or settings; its contents come with the themes.
#include "game/game.h"
#include "ui/panels/theme_panel.h"
#include "ui/ui_manager.h"

namespace halvane {

void ThemePanel::Open() {
  game.sounds.Sound0();
  Show(true);
  ui.menuOpen = true;
}

void ThemePanel::Close() {
  game.sounds.Sound0();
  Show(false);
  ui.menuOpen = false;
}

}  // namespace halvane
